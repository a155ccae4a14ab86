#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tessaro {

class UserSettings;

// Shown on the welcome while keys are stored but none is the one the
// application connects with (several keys, none active): lists them so one can
// be made active, instead of asking for a key file App Store Connect lets a
// user download once. Hidden otherwise.
class StoredKeysPanel : public QWidget {
    Q_OBJECT
public:
    explicit StoredKeysPanel(UserSettings &settings, QWidget *parent = nullptr);

    // The "Use This Key" button of the stored key, while listed.
    QPushButton *useButton(const QUuid &id) const;
    QString noticeText() const;
    QString errorText() const;

private:
    void rebuild();
    void use(const QUuid &id);

    UserSettings &m_settings;
    QLabel *m_notice = nullptr;
    QLabel *m_error = nullptr;
    QVBoxLayout *m_rows = nullptr;
    bool m_activating = false;
};

} // namespace tessaro
