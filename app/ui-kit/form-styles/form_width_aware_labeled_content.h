#pragma once

#include <QWidget>

class QLabel;
class QHBoxLayout;

namespace tessaro::kit {

// The width a form tells its rows when no form has said otherwise.
inline constexpr qreal kDefaultFormWidth = 400;
// 35 % of the form's width, at most 220, so the value columns of all rows of
// one form line up.
int labelColumnWidth(qreal formWidth);

// The property a form carries with the width it tells its rows; a row shown
// inside such a form takes that width, also when it joins after the form did.
inline constexpr const char *kFormWidthProperty = "formWidth";

// Marks a row that already has its label column, so a form never wraps it again.
inline constexpr const char *kHasLabelProperty = "hasLabel";
bool hasLabel(const QWidget *row);

// A label in a left column of the form-width share and a value in a right
// column; at least 44 high, and clicks anywhere in the row belong to it.
class FormWidthAwareLabeledContent : public QWidget {
    Q_OBJECT
public:
    FormWidthAwareLabeledContent(const QString &label, QWidget *content, QWidget *parent = nullptr);
    FormWidthAwareLabeledContent(QWidget *label, QWidget *content, QWidget *parent = nullptr);

    qreal formWidth() const { return m_formWidth; }
    void setFormWidth(qreal width);

    QWidget *label() const { return m_label; }
    QWidget *content() const { return m_content; }
    int labelColumn() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    qreal m_formWidth = kDefaultFormWidth;
    QWidget *m_label;
    QWidget *m_content;
};

} // namespace tessaro::kit
