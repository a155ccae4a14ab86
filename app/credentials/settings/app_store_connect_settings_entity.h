#pragma once

#include "trackable_entity.h"
#include "tracked.h"
#include "validation_error.h"

#include <QCoroTask>

#include <optional>

namespace tessaro {

class APIKeyChecker;
class UserSettings;

// The editing entity of the single stored key (key ID, issuer ID, private
// key). A check sends one test request with the entered values and writes
// nothing; Save refuses values that have not passed a check.
class AppStoreConnectSettingsEntity final : public vantro::TrackableEntity {
    Q_OBJECT
public:
    // Loads the stored values as its saved values.
    AppStoreConnectSettingsEntity(UserSettings &userSettings, APIKeyChecker &checker, QObject *parent = nullptr);

    vantro::Tracked<QString> keyID{this, QStringLiteral("_keyID"), QString()};
    vantro::Tracked<QString> issuerID{this, QStringLiteral("_issuerID"), QString()};
    vantro::Tracked<QString> privateKey{this, QStringLiteral("_privateKey"), QString()};

    bool isValidatingCredentials() const { return m_isValidating; }
    bool credentialsValidated() const { return m_validated; }
    const std::optional<QString> &validationError() const { return m_validationError; }

    bool isComplete() const;
    // Never throws.
    QCoro::Task<void> validateCredentials();
    void resetValidationState();

    QString entityId() const override { return m_entityId; }
    QString entityName() const override;
    bool hasUnsavedChanges() const override;
    QString changeDescription() const override;
    vantro::ValidationResult validationResult() const override;
    // Throws ValidationError before a passed check, SecretStoreError
    // when the keychain refuses a write.
    QCoro::Task<void> saveChanges() override;
    void discardChanges() override;
    QCoro::Task<void> willSave() override;
    QCoro::Task<void> didSave() override;

signals:
    void validationStateChanged();

private:
    void setCheckState(bool validating, bool validated, std::optional<QString> error);

    const QString m_entityId;
    UserSettings &m_settings;
    APIKeyChecker &m_checker;
    bool m_isValidating = false;
    bool m_validated = false;
    std::optional<QString> m_validationError;
    quint64 m_checkGeneration = 0;
};

} // namespace tessaro
