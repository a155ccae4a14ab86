#pragma once

#include <QObject>

class QLineEdit;

namespace tessaro::kit {

// Keeps a line edit that is not being typed in showing the start of its
// text. A line edit scrolls to wherever its cursor is, and a text set from
// elsewhere puts the cursor at its end, so a value longer than its box would
// show its end with the start scrolled off. Leaving the field for another
// control, and a text set while it has no focus, show the start; the value
// is never touched, and the caret comes back where it was as soon as the
// field takes the focus or a key again. A menu opened over the field, or a
// switch to another window, leaves the field as it is.
class LineStartKeeper final : public QObject {
    Q_OBJECT
public:
    // The keeper belongs to `edit`.
    explicit LineStartKeeper(QLineEdit *edit);

    // For a text set with the edit's signals blocked, which the keeper does
    // not hear of by itself.
    void textSet();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showStart();
    void returnCaret();

    QLineEdit *m_edit;
    // Where the caret stood while the start is shown; -1 once nothing is
    // to be brought back.
    int m_caret = -1;
};

} // namespace tessaro::kit
