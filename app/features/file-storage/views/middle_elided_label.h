#pragma once

#include <QWidget>

namespace tessaro {

// One line of a name, cut in the middle to the width it is given, so both the
// start and the extension stay readable; the whole name is its tooltip. It
// asks for little width, so a long name never widens what holds it.
class MiddleElidedLabel : public QWidget {
public:
    explicit MiddleElidedLabel(const QString &text, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    // The line as drawn at the current width.
    QString shownText() const;
    void setColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
    QColor m_color;
};

} // namespace tessaro
