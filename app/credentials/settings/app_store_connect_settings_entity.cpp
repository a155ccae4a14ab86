#include "app_store_connect_settings_entity.h"

#include "api_key_checker.h"
#include "local_app_store_connect_repository.h"
#include "private_key_text.h"
#include "user_settings.h"

#include <QPointer>
#include <QUuid>

namespace tessaro {

namespace {

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

AppStoreConnectSettingsEntity::AppStoreConnectSettingsEntity(UserSettings &userSettings, APIKeyChecker &checker,
                                                             QObject *parent)
    : vantro::TrackableEntity(parent)
    , m_entityId(QStringLiteral("appstore-connect-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
    , m_settings(userSettings)
    , m_checker(checker)
{
    LocalAppStoreConnectRepository(userSettings).loadCredentials(*this);
}

QString AppStoreConnectSettingsEntity::entityName() const
{
    return tr("App Store Connect Settings");
}

bool AppStoreConnectSettingsEntity::isComplete() const
{
    return !blank(keyID.wrappedValue()) && !blank(issuerID.wrappedValue()) && !blank(privateKey.wrappedValue());
}

void AppStoreConnectSettingsEntity::setCheckState(bool validating, bool validated, std::optional<QString> error)
{
    m_isValidating = validating;
    m_validated = validated;
    m_validationError = std::move(error);
    emit validationStateChanged();
    emit changed();
}

void AppStoreConnectSettingsEntity::resetValidationState()
{
    ++m_checkGeneration;
    setCheckState(m_isValidating, false, std::nullopt);
}

QCoro::Task<void> AppStoreConnectSettingsEntity::validateCredentials()
{
    if (!isComplete()) {
        setCheckState(false, m_validated, tr("Please fill in all credential fields"));
        co_return;
    }
    setCheckState(true, false, std::nullopt);
    const quint64 generation = ++m_checkGeneration;
    KeyCredentials credentials{issuerID.wrappedValue(), keyID.wrappedValue(),
                               normalizedPrivateKey(privateKey.wrappedValue())};
    QPointer<AppStoreConnectSettingsEntity> self(this);
    std::optional<QString> failure;
    try {
        co_await m_checker.check(std::move(credentials));
    } catch (const std::exception &error) {
        failure = describeFailedKeyCheck(error);
    }
    if (!self)
        co_return;
    if (generation != m_checkGeneration) {
        // The values changed meanwhile: the outcome is not theirs.
        setCheckState(false, false, m_validationError);
        co_return;
    }
    if (failure)
        setCheckState(false, false, *failure);
    else
        setCheckState(false, true, std::nullopt);
}

bool AppStoreConnectSettingsEntity::hasUnsavedChanges() const
{
    return keyID.hasChanged() || issuerID.hasChanged() || privateKey.hasChanged();
}

QString AppStoreConnectSettingsEntity::changeDescription() const
{
    QStringList changed;
    if (keyID.hasChanged())
        changed << tr("Key ID");
    if (issuerID.hasChanged())
        changed << tr("Issuer ID");
    if (privateKey.hasChanged())
        changed << tr("Private Key");
    return changed.isEmpty() ? QStringLiteral("no changes") : changed.join(QStringLiteral(", "));
}

vantro::ValidationResult AppStoreConnectSettingsEntity::validationResult() const
{
    for (const vantro::Tracked<QString> *field : {&keyID, &issuerID, &privateKey}) {
        if (!field->validationResult().isValid())
            return field->validationResult();
    }
    return vantro::ValidationResult::valid();
}

QCoro::Task<void> AppStoreConnectSettingsEntity::saveChanges()
{
    if (!m_validated)
        throw ValidationError();
    const QString sentKeyID = keyID.wrappedValue();
    const QString sentIssuerID = issuerID.wrappedValue();
    const QString sentPrivateKey = privateKey.wrappedValue();
    QPointer<AppStoreConnectSettingsEntity> self(this);
    LocalAppStoreConnectRepository repository(m_settings);
    co_await repository.saveCredentials(sentKeyID, sentIssuerID, sentPrivateKey);
    if (!self)
        co_return;
    keyID.markSaved(sentKeyID);
    issuerID.markSaved(sentIssuerID);
    privateKey.markSaved(sentPrivateKey);
}

void AppStoreConnectSettingsEntity::discardChanges()
{
    keyID.discardChanges();
    issuerID.discardChanges();
    privateKey.discardChanges();
}

QCoro::Task<void> AppStoreConnectSettingsEntity::willSave()
{
    co_return;
}

QCoro::Task<void> AppStoreConnectSettingsEntity::didSave()
{
    co_return;
}

} // namespace tessaro
