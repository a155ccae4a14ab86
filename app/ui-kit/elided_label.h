#pragma once

#include <QWidget>

class QFontMetrics;

namespace tessaro::kit {

// One line of plain text, cut with an ellipsis to the width it is given. A
// new text only repaints: the layout around it never recomputes, so a label
// that follows every keystroke stays cheap however long its text grows.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString shownLine() const;
    void reshape();

    QString m_text;
    QColor m_color;
    // The line as drawn, for the width it was cut to.
    QString m_shown;
    int m_shownWidth = -1;
};

// The least width at which `text`, wrapped between words, takes at most two
// lines: the narrowest split into a first and a second line, with a pixel
// spare so rounding never pushes a word onto a third.
int twoLineWidth(const QFontMetrics &metrics, const QString &text);

} // namespace tessaro::kit
