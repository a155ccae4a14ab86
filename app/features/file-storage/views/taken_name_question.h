#pragma once

#include <QDialog>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;

namespace tessaro {

// The room between a question's last line of text and its buttons, for
// every question the file screens ask, whatever dialog it is built on.
inline constexpr int kRoomAboveAnswers = 16;

// "Replace File?": what to do with a file whose name is already taken in the
// folder it goes to — Replace, Keep Both (under `alternative`) or Cancel, and,
// when more of the batch's names are taken, the same for those.
// Its size does not depend on the names it shows: a name never breaks across
// lines, one too long for a line is cut in the middle (whole in the
// tooltip), and the room the texts take is that of the longest name that
// fits. So the questions of one batch, each the same size, can open where
// the one before was and leave its buttons under the pointer.
class TakenNameQuestion final : public QDialog {
    Q_OBJECT
public:
    TakenNameQuestion(const QString &name, const QString &alternative, int othersTaken, QWidget *parent);

    QLabel *textLabel() const { return m_text; }
    QLabel *informativeLabel() const { return m_informative; }
    QPushButton *replaceButton() const { return m_replace; }
    QPushButton *keepBothButton() const { return m_keepBoth; }
    QPushButton *cancelButton() const { return m_cancel; }
    // "Do the same for the other …"; nullptr when no other name is taken.
    QCheckBox *sameForOthers() const { return m_sameForOthers; }
    // The button that closed it; nullptr when it was closed otherwise (Escape, the window's close).
    QAbstractButton *clickedButton() const { return m_clicked; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_text;
    QLabel *m_informative;
    QPushButton *m_replace;
    QPushButton *m_keepBoth;
    QPushButton *m_cancel;
    QCheckBox *m_sameForOthers = nullptr;
    QAbstractButton *m_clicked = nullptr;
};

} // namespace tessaro
