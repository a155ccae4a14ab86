#pragma once

#include "api_key_profile.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

namespace tessaro {

class ActionPillLabel;
class KeyInfoRow;
class ValidateCredentialsButton;

// The details of the selected key: its identifiers (hidden until the eye is
// pressed), dates, and the actions Verify and Activate (for an inactive key),
// Edit and Delete. The message of the key's last failed check shows under the
// actions.
class KeyDetailsSection : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onMakeActive;
        std::function<void()> onValidate;
        std::function<void()> onEdit;
        std::function<void()> onDelete;
    };

    KeyDetailsSection(const APIKeyProfile &key, bool isActive, Actions actions, QWidget *parent = nullptr);

    // Redraws for a new value of the same key; the eye keeps its state.
    // `unjudgedAt`: the newest word on the key is that it could not be
    // checked, and when that was. `checking`: a check of the key runs now;
    // Verify and the status show it running.
    void setKey(const APIKeyProfile &key, bool isActive, const std::optional<QString> &checkError,
                const std::optional<QDateTime> &unjudgedAt = std::nullopt, bool checking = false);

    const APIKeyProfile &key() const { return m_key; }
    bool isShowingDetails() const { return m_showingDetails; }
    bool isValidating() const { return m_validating; }
    // The rows shown: a key not checked yet has no row for its last check.
    QList<KeyInfoRow *> infoRows() const;
    ValidateCredentialsButton *verifyButton() const { return m_verify; }
    ActionPillLabel *activateButton() const { return m_activate; }
    ActionPillLabel *editButton() const { return m_edit; }
    ActionPillLabel *deleteButton() const { return m_delete; }
    QToolButton *eyeButton() const { return m_eye; }
    QString checkErrorText() const;

signals:
    void identifiersShownChanged(bool shown);

private:
    void rebuildRows();
    QString keyStatusText() const;
    // Not checked, could not be checked, verified, refused: for a key in use or not.
    static QStringList keyStatusTexts(bool isActive);
    void verify();

    APIKeyProfile m_key;
    bool m_isActive;
    std::optional<QDateTime> m_unjudgedAt;
    Actions m_actions;
    bool m_showingDetails = false;
    bool m_validating = false;
    QLabel *m_title = nullptr;
    QWidget *m_rowsHost = nullptr;
    // Built once and told each new value in place: rows made anew come
    // into the layout a turn after the old ones go, and what lies below
    // them would move up and back.
    QList<KeyInfoRow *> m_infoRows;
    // The outcome of the last check; its room is kept while there is none.
    KeyInfoRow *m_checkRow = nullptr;
    ValidateCredentialsButton *m_verify = nullptr;
    ActionPillLabel *m_activate = nullptr;
    ActionPillLabel *m_edit = nullptr;
    ActionPillLabel *m_delete = nullptr;
    QToolButton *m_eye = nullptr;
    QLabel *m_checkError = nullptr;
};

} // namespace tessaro
