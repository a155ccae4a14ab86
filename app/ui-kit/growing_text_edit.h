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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void fit();

    int m_min = 40;
    int m_max = 200;
};

} // namespace tessaro::kit
