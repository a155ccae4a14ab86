#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tessaro {

// A small window-modal prompt for one name: "Create New Folder" and "Rename File".
class NamePromptDialog : public QDialog {
    Q_OBJECT
public:
    NamePromptDialog(const QString &title, const QString &placeholder, const QString &acceptLabel, const QString &text,
                     QWidget *parent);

    // Says why a text cannot be accepted (shown under the field, and the
    // accept button stays disabled), or nullopt when it can.
    using Check = std::function<std::optional<QString>(const QString &)>;
    void setCheck(Check check);

    QString text() const;
    QLabel *problemLabel() const { return m_problem; }
    void accept() override;
    QLineEdit *field() const { return m_field; }
    QPushButton *acceptButton() const { return m_accept; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QLineEdit *m_field;
    QPushButton *m_accept;
    QPushButton *m_cancel;
    QLabel *m_problem;
    Check m_check;

    void refreshProblem();
};

} // namespace tessaro
