#pragma once

#include "api_key_profile.h"
#include "trackable_entity.h"
#include "tracked.h"
#include "validation_error.h"

#include <QDateTime>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace tessaro {

class APIKeyChecker;
class UserSettings;

// The form in which a key profile is added or edited. It never writes the
// stored list: Save hands the built profile to `onSaveCompleted`, and only a
// profile whose entered values passed a check is handed over. The check sends
// the entered values without touching the stored profile, so a mistyped key
// never replaces a working one before Save.
class APIKeyProfileFormEntity final : public vantro::TrackableEntity {
    Q_OBJECT
public:
    // Awaited by Save; a failure (thrown) keeps the form open with its values.
    using SaveCallback = std::function<QCoro::Task<void>(APIKeyProfile)>;

    APIKeyProfileFormEntity(UserSettings &userSettings, APIKeyChecker &checker,
                            std::optional<APIKeyProfile> editingProfile = std::nullopt, QObject *parent = nullptr);

    vantro::Tracked<QString> name{this, QStringLiteral("_name"), QString()};
    vantro::Tracked<QString> keyID{this, QStringLiteral("_keyID"), QString()};
    vantro::Tracked<QString> issuerID{this, QStringLiteral("_issuerID"), QString()};
    vantro::Tracked<QString> privateKey{this, QStringLiteral("_privateKey"), QString()};

    bool isValidatingCredentials() const { return m_isValidating; }
    bool credentialsValidated() const { return m_validated; }
    const std::optional<QString> &validationError() const { return m_validationError; }
    // False when the error is a check the service could not answer (no
    // connection, a failing or busy service): no refusal of the values.
    bool validationErrorJudged() const { return m_validationErrorJudged; }
    const std::optional<APIKeyProfile> &editingProfile() const { return m_editingProfile; }

    bool isComplete() const;
    // Which of the four fields stop the save, empty or of the wrong form, as
    // a sentence naming them in the form's order; nothing when none does, or
    // when one malformed value alone does (formProblem() tells it).
    std::optional<QString> missingFields() const;
    // What the first malformed key value lacks (key ID, issuer ID, private
    // key); nothing when all are well formed.
    std::optional<QString> formProblem() const;
    // Whether Save needs a passed check first: always for a new key, and for
    // a stored one only when its key ID, issuer ID or private key changed.
    bool needsCheck() const;
    bool canSave() const { return isComplete() && (m_validated || !needsCheck()) && hasUnsavedChanges(); }
    // "Please validate credentials before saving" while complete, well-formed
    // values wait for the check that Save needs; nothing otherwise.
    std::optional<QString> checkReminder() const;

    // Never throws; the outcome shows in the three check fields.
    QCoro::Task<void> validateCredentials();
    // The profile Save hands over. It carries the check result only when the
    // entered values are the ones that passed the check.
    APIKeyProfile makeProfile() const;
    void resetValidationState();

    SaveCallback onSaveCompleted;
    std::function<void()> onDiscardCompleted;

    QString entityId() const override { return m_entityId; }
    QString entityName() const override;
    bool hasUnsavedChanges() const override;
    QString changeDescription() const override;
    vantro::ValidationResult validationResult() const override;
    QCoro::Task<void> saveChanges() override;
    void discardChanges() override;
    QCoro::Task<void> willSave() override;
    QCoro::Task<void> didSave() override;

signals:
    void validationStateChanged();

private:
    struct Values {
        QString name, keyID, issuerID, privateKey;
        bool operator==(const Values &) const = default;
    };
    Values currentValues() const;
    void setCheckState(bool validating, bool validated, std::optional<QString> error, bool errorJudged = true);

    const QString m_entityId;
    UserSettings &m_settings;
    APIKeyChecker &m_checker;
    std::optional<APIKeyProfile> m_editingProfile;
    bool m_isValidating = false;
    bool m_validated = false;
    std::optional<QString> m_validationError;
    bool m_validationErrorJudged = true;
    // The key values the last successful check accepted, and when.
    std::optional<Values> m_checkedValues;
    QDateTime m_checkedAt;
    quint64 m_checkGeneration = 0;
};

} // namespace tessaro
