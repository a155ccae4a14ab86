#pragma once

#include <QTextEdit>

namespace tessaro::kit {

// A plain-text editor whose height follows its text between two bounds, then
// scrolls. Rich text pasted into it arrives as plain text.
class GrowingTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit GrowingTextEdit(QWidget *parent = nullptr);

    // Bounds of the text area's height; a minimum above the maximum is raised to it.
    void setHeightRange(int minHeight, int maxHeight);
    void setLineRange(int minLines, int maxLines);
    // Space on the trailing side kept free of text, for a control laid over
    // the editor's corner.
    void setTrailingInset(int inset);
    int trailingInset() const { return m_trailingInset; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void fit();

    int m_min = 40;
    int m_max = 200;
    int m_trailingInset = 0;
};

} // namespace tessaro::kit
