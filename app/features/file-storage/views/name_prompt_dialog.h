#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tessaro {

// A small window-modal prompt for one name: "Create New Folder" and "Rename File".
class NamePromptDialog : public QDialog {
    Q_OBJECT
public:
    NamePromptDialog(const QString &title, const QString &placeholder, const QString &acceptLabel, const QString &text,
                     QWidget *parent);

    QString text() const;
    QLineEdit *field() const { return m_field; }
    QPushButton *acceptButton() const { return m_accept; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QLineEdit *m_field;
    QPushButton *m_accept;
    QPushButton *m_cancel;
};

} // namespace tessaro
