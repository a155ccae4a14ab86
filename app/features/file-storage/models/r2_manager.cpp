#include "r2_manager.h"

#include "chosen_folder.h"

#include "console.h"
#include "r2_service_error.h"
#include "secret_store.h"
#include "settings_store.h"

#include <array>

namespace tessaro {

namespace {

QString trimmedValue(const QString &value)
{
    return value.trimmed();
}

} // namespace

R2Manager::R2Manager(SecretStore &secrets, SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_secrets(secrets)
    , m_settings(settings)
    , m_service(new DefaultR2StorageService(this))
{
    m_loading.emplace(loadSettings());
}

void R2Manager::setValue(QString &field, const QString &value)
{
    // A result speaks for the values it tested, and these are no longer them.
    if (field != value)
        m_testResult.reset();
    field = value;
    m_unsaved = true;
    emit changed();
}

void R2Manager::setEndpoint(const QString &value)
{
    setValue(m_endpoint, value);
}

void R2Manager::setAccessKeyId(const QString &value)
{
    setValue(m_accessKeyId, value);
}

void R2Manager::setSecretAccessKey(const QString &value)
{
    m_secretEdited = true;
    m_secretFromKeychain = false;
    setValue(m_secretAccessKey, value);
}

void R2Manager::setBucketName(const QString &value)
{
    setValue(m_bucketName, value);
}

void R2Manager::setRegion(const QString &value)
{
    setValue(m_region, value);
}

QCoro::Task<void> R2Manager::loadSettings()
{
    m_secretReadFailed = false;
    m_secretEdited = false;
    m_secretFromKeychain = false;
    m_storageProblem.reset();

    QString secret;
    std::optional<QByteArray> stored;
    try {
        stored = co_await m_secrets.read(QString(secretAccessKeyKey));
    } catch (const std::exception &error) {
        m_secretReadFailed = true;
        m_storageProblem =
            tr("The secret access key could not be read from the keychain: %1").arg(QString::fromUtf8(error.what()));
        console::print(QStringLiteral("❌ Failed to read the R2 secret access key: ") + QString::fromUtf8(error.what()));
    }
    if (stored) {
        secret = QString::fromUtf8(*stored);
        m_secretFromKeychain = !secret.isEmpty();
    }
    const QString legacy = m_settings.value(secretAccessKeyKey).toString();
    if (!stored && !legacy.isEmpty()) {
        // An older version kept the secret in plain settings. Use it, and
        // remove the plain copy only once the keychain holds it.
        secret = legacy;
        if (!m_secretReadFailed) {
            try {
                co_await m_secrets.write(QString(secretAccessKeyKey), legacy.toUtf8());
                m_settings.remove(secretAccessKeyKey);
                m_settings.sync();
                m_secretFromKeychain = true;
                console::print(QStringLiteral("✅ Moved the R2 secret access key to the keychain"));
            } catch (const std::exception &error) {
                console::print(QStringLiteral("❌ Failed to move the R2 secret access key to the keychain: ") +
                               QString::fromUtf8(error.what()));
            }
        }
    }
    // All five values change together once the keychain has answered, so
    // nothing on screen pairs stored values with emptied ones in between.
    m_endpoint = m_settings.value(endpointKey).toString();
    m_accessKeyId = m_settings.value(accessKeyIdKey).toString();
    m_bucketName = m_settings.value(bucketNameKey).toString();
    m_region = m_settings.value(regionKey).toString();
    m_secretAccessKey = secret;
    m_unsaved = false;
    // What is stored is what the service uses: stored settings a store
    // cannot be reached with leave it none, not the ones it had.
    configureService(currentConfiguration());
    m_loaded = true;
    emit changed();
    emit loaded();
}

R2Configuration R2Manager::currentConfiguration() const
{
    return R2Configuration{trimmedValue(m_endpoint), trimmedValue(m_accessKeyId), trimmedValue(m_secretAccessKey),
                           trimmedValue(m_bucketName), trimmedValue(m_region)};
}

void R2Manager::configureService(const R2Configuration &configuration)
{
    if (configuration.isValid()) {
        m_service->setConfiguration(configuration);
        console::print(QStringLiteral("✅ R2 service configured with valid settings"));
    } else {
        m_service->removeConfiguration();
        console::print(QStringLiteral("⚠️ R2 service configuration removed - settings invalid or missing"));
    }
}

QCoro::Task<bool> R2Manager::saveSettings()
{
    m_saving = true;
    m_storageProblem.reset();
    // What is written now is what the service gets once stored, not edits
    // typed while the keychain answers; those stay unsaved.
    const R2Configuration saving = currentConfiguration();
    const std::array<QString, 5> written{m_endpoint, m_accessKeyId, m_secretAccessKey, m_bucketName, m_region};
    emit changed();
    m_settings.setValue(endpointKey, m_endpoint);
    m_settings.setValue(accessKeyIdKey, m_accessKeyId);
    m_settings.setValue(bucketNameKey, m_bucketName);
    m_settings.setValue(regionKey, m_region);
    bool stored = m_settings.sync();
    if (!stored)
        m_storageProblem = tr("The settings could not be written to disk.");

    // A secret that could not be read is unknown, not empty: only a newly
    // typed one replaces it.
    const bool writeSecret = !m_secretReadFailed || m_secretEdited;
    if (writeSecret) {
        const QString secret = m_secretAccessKey;
        try {
            if (secret.isEmpty())
                co_await m_secrets.remove(QString(secretAccessKeyKey));
            else
                co_await m_secrets.write(QString(secretAccessKeyKey), secret.toUtf8());
            m_secretReadFailed = false;
            if (m_settings.contains(secretAccessKeyKey)) {
                m_settings.remove(secretAccessKeyKey);
                m_settings.sync();
            }
        } catch (const std::exception &error) {
            stored = false;
            m_storageProblem =
                tr("The secret access key could not be saved to the keychain: %1").arg(QString::fromUtf8(error.what()));
        }
    }
    m_saving = false;
    if (stored) {
        // A secret that was not written is the unknown one nobody typed: a
        // save that leaves it alone sends nothing to the keychain and so
        // waits for nothing, and what is shown is what was written unless
        // typed while the keychain answered.
        const std::array<QString, 5> shown{m_endpoint, m_accessKeyId, m_secretAccessKey, m_bucketName, m_region};
        m_unsaved = shown != written;
        // Settings saved without what a store needs are removed settings:
        // the service sends nothing more with the ones it had.
        configureService(saving);
        console::print(QStringLiteral("✅ R2 settings saved successfully"));
    } else {
        console::print(QStringLiteral("❌ R2 settings were not saved: ") + m_storageProblem.value_or(QString()));
    }
    emit changed();
    co_return stored;
}

void R2Manager::resetToDefaults()
{
    m_endpoint.clear();
    m_accessKeyId.clear();
    m_secretAccessKey.clear();
    m_bucketName.clear();
    m_region.clear();
    m_secretFromKeychain = false;
    m_secretEdited = true;
    m_testResult.reset();
    // Emptied on screen but not in storage: until saved, that is a change the
    // user would lose by leaving.
    m_unsaved = true;
    emit changed();
}

QCoro::Task<void> R2Manager::testConnection()
{
    const R2Configuration configuration = currentConfiguration();
    if (!configuration.isValid()) {
        m_testResult = ConnectionTestResult::failure(QStringLiteral("Please fill in all required fields"));
        emit changed();
        co_return;
    }
    m_testing = true;
    m_testResult.reset();
    emit changed();
    std::optional<ConnectionTestResult> result;
    try {
        const std::optional<QString> problem = co_await m_service->connectionProblem(configuration);
        result = problem ? ConnectionTestResult::refusal(*problem) : ConnectionTestResult::success();
    } catch (const R2RequestStopped &) {
        // Stopped by the user: no outcome to show.
        console::print(QStringLiteral("⏹️ Connection test stopped"));
    } catch (const R2ServiceError &error) {
        // The headline already says the connection failed: the detail says why, as a sentence.
        QString reason =
            error.kind() == R2ServiceError::Kind::connectionFailed ? error.message() : error.errorDescription();
        if (!reason.isEmpty() && !reason.endsWith(u'.') && !reason.endsWith(u'!') && !reason.endsWith(u'?'))
            reason += u'.';
        result = ConnectionTestResult::failure(reason);
    } catch (const std::exception &error) {
        result = ConnectionTestResult::failure(QString::fromUtf8(error.what()));
    }
    m_testing = false;
    // Values edited while the test ran were not tested: their result stays open.
    if (result && currentConfiguration() == configuration)
        m_testResult = result;
    emit changed();
}

} // namespace tessaro

namespace tessaro {

void R2Manager::stopConnectionTest()
{
    if (m_testing)
        m_service->stopConnectionTest();
}

QString R2Manager::uploadFolder() const
{
    return lastChosenFolder(m_settings, uploadFolderKey);
}

void R2Manager::rememberUploadFolder(const QString &folder)
{
    rememberChosenFolder(m_settings, uploadFolderKey, folder);
}

} // namespace tessaro
