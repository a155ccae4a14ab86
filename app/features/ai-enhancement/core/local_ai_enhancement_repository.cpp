#include "local_ai_enhancement_repository.h"

#include "ai_enhancement_entity.h"
#include "ai_enhancement_error.h"
#include "chat_completion_client.h"
#include "chat_error.h"
#include "secret_store.h"
#include "settings_store.h"
#include "statistics_log.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace tessaro {

namespace {

const QString kBaseURLMember = QStringLiteral("openaiBaseURL");
const QString kLegacyKeyMember = QStringLiteral("openaiAPIKey");

struct Record {
    QString baseURL;
    std::optional<QString> legacyKey;
};

// A JSON object whose members are all texts; nullopt (with the reason) otherwise.
std::optional<QJsonObject> decodeRecord(const QByteArray &data, QString *reason = nullptr)
{
    const auto refuse = [reason](const QString &why) -> std::optional<QJsonObject> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        return refuse(error.errorString());
    if (!document.isObject())
        return refuse(QStringLiteral("the record is not a JSON object"));
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return refuse(QStringLiteral("member \"%1\" is not a text").arg(it.key()));
    }
    return object;
}

// `legacyKey`, when given, is a key the keychain does not hold yet: the record keeps it.
QByteArray encodeRecord(const QString &baseURL, const QString &legacyKey = QString())
{
    QJsonObject object{{kBaseURLMember, baseURL}};
    if (!legacyKey.isEmpty())
        object.insert(kLegacyKeyMember, legacyKey);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString secretStoreReason(const SecretStoreError &error)
{
    return error.detail().isEmpty() ? QString::fromUtf8(error.what()) : error.detail();
}

} // namespace

LocalAIEnhancementRepository::LocalAIEnhancementRepository(std::shared_ptr<SettingsStore> defaults,
                                                           SecretStore &secrets, QString appId)
    : m_defaults(std::move(defaults))
    , m_secrets(secrets)
    , m_appId(std::move(appId))
    , m_http(std::make_shared<chat::ChatCompletionClient>(
          []() -> QCoro::Task<chat::ChatEndpoint> { co_return chat::ChatEndpoint{}; }))
{
}

LocalAIEnhancementRepository::~LocalAIEnhancementRepository() = default;

QString LocalAIEnhancementRepository::defaultsKey() const
{
    return QStringLiteral("ai_enhancement_") + m_appId;
}

QString LocalAIEnhancementRepository::keychainAccount() const
{
    return QStringLiteral("ai_enhancement_") + m_appId + QStringLiteral(".openaiAPIKey");
}

std::optional<QString> LocalAIEnhancementRepository::baseURLProblem(const QString &baseURL)
{
    if (baseURL.isEmpty())
        return std::nullopt;
    try {
        chat::checkedBaseUrl(baseURL);
    } catch (const chat::ChatError &error) {
        QString detail = error.detail();
        if (!detail.isEmpty())
            detail[0] = detail[0].toUpper();
        return detail;
    }
    return std::nullopt;
}

QUrl LocalAIEnhancementRepository::modelsAddress(const QString &baseURL)
{
    const QString base = baseURL.isEmpty() ? defaultOpenAIEndpoint() : baseURL;
    return chat::modelsUrl(QUrl(base.trimmed())).adjusted(QUrl::RemoveUserInfo);
}

QCoro::Task<void> LocalAIEnhancementRepository::load(AIEnhancementEntity &entity)
{
    const QPointer<AIEnhancementEntity> guard(&entity);
    const QString key = defaultsKey();
    if (!m_defaults->contains(key)) {
        qCInfo(lcStatistics).noquote()
            << QStringLiteral("📱 No saved AI enhancement settings found for app %1").arg(m_appId);
        entity.setLoaded();
        co_return;
    }
    QString reason;
    const std::optional<QJsonObject> record = decodeRecord(m_defaults->value(key).toByteArray(), &reason);
    if (!record) {
        qCCritical(lcStatistics).noquote()
            << QStringLiteral("❌ Failed to load AI enhancement settings: %1").arg(reason);
        entity.setLoaded();
        co_return;
    }

    QString baseURL = record->value(kBaseURLMember).toString();
    if (baseURL.isEmpty())
        baseURL = defaultOpenAIEndpoint();

    const QString account = keychainAccount();
    QString apiKey;
    bool keyUnavailable = false;
    bool recordMayDropLegacyKey = false;
    // Why the record's copy, if it has one, stays its only one.
    std::optional<AIEnhancementEntity::KeyLeftInTheClear> leftInTheClear;
    try {
        const std::optional<QByteArray> stored = co_await m_secrets.read(account);
        if (stored) {
            apiKey = QString::fromUtf8(*stored);
            recordMayDropLegacyKey = true;
        } else {
            const QString legacy = record->value(kLegacyKeyMember).toString();
            if (!legacy.isEmpty()) {
                apiKey = legacy;
                try {
                    co_await m_secrets.write(account, legacy.toUtf8());
                    recordMayDropLegacyKey = true;
                } catch (const SecretStoreError &error) {
                    // The record keeps the only copy until a later load or save can move it.
                    leftInTheClear = AIEnhancementEntity::KeyLeftInTheClear{secretStoreReason(error)};
                    qCCritical(lcStatistics).noquote()
                        << QStringLiteral("❌ Failed to move the AI API key to the keychain: %1").arg(error.detail());
                }
            } else {
                recordMayDropLegacyKey = true;
            }
        }
    } catch (const SecretStoreError &error) {
        keyUnavailable = true;
        if (!record->value(kLegacyKeyMember).toString().isEmpty())
            leftInTheClear = AIEnhancementEntity::KeyLeftInTheClear{secretStoreReason(error)};
        qCCritical(lcStatistics).noquote()
            << QStringLiteral("❌ Failed to read the AI API key from the keychain: %1").arg(error.detail());
    }

    if (!guard)
        co_return; // the screen that asked was closed meanwhile
    if (record->contains(kLegacyKeyMember) && recordMayDropLegacyKey) {
        m_defaults->setValue(key, encodeRecord(record->value(kBaseURLMember).toString()));
        m_defaults->sync();
    }

    entity._openaiBaseURL.load(baseURL);
    entity._openaiAPIKey.load(apiKey);
    entity.setAPIKeyUnavailable(keyUnavailable);
    entity.setKeyLeftInTheClear(leftInTheClear);
    entity.setLoaded();
    qCInfo(lcStatistics).noquote() << QStringLiteral("📱 Loaded AI enhancement settings for app %1").arg(m_appId);
}

QCoro::Task<void> LocalAIEnhancementRepository::save(AIEnhancementEntity &entity)
{
    const QPointer<AIEnhancementEntity> guard(&entity);
    const QString baseURL = entity.openaiBaseURL();
    const QString apiKey = entity.openaiAPIKey();
    const auto fail = [](const QString &detail) {
        qCCritical(lcStatistics).noquote()
            << QStringLiteral("❌ Failed to save AI enhancement settings: %1").arg(detail);
        return AIEnhancementError::configurationError(detail);
    };
    if (const auto problem = baseURLProblem(baseURL))
        throw fail(*problem);
    if (apiKey.contains(QLatin1Char('\n')) || apiKey.contains(QLatin1Char('\r')))
        throw fail(QStringLiteral("The API key must be on one line"));

    // Only a key the user typed is written: a keychain that fails would otherwise fail a
    // save of the base URL alone, and an unreadable one left the key unknown, so writing
    // the empty field back would erase the stored key. A key the record still holds, not
    // yet moved to the keychain, goes there now: the record written below drops it. When the
    // keychain could not be read, or does not take the key now, the record keeps its copy:
    // the key did not change, so its move never fails the save of the base URL.
    const std::optional<QJsonObject> stored = decodeRecord(m_defaults->value(defaultsKey()).toByteArray());
    const bool keyOnlyInRecord = stored && !stored->value(kLegacyKeyMember).toString().isEmpty();
    const bool keyTyped = entity._openaiAPIKey.hasChanged();
    bool keyWritten = false;
    std::optional<AIEnhancementEntity::KeyLeftInTheClear> leftInTheClear = entity.keyLeftInTheClear();
    // There, though no attempt has said why yet.
    if (keyOnlyInRecord && !leftInTheClear)
        leftInTheClear = AIEnhancementEntity::KeyLeftInTheClear{};
    if (keyTyped || (keyOnlyInRecord && !entity.isAPIKeyUnavailable())) {
        const QString account = keychainAccount();
        const QByteArray secret = apiKey.toUtf8();
        try {
            co_await m_secrets.write(account, secret);
            keyWritten = true;
        } catch (const SecretStoreError &error) {
            const QString detail = secretStoreReason(error);
            if (keyTyped)
                throw fail(detail);
            leftInTheClear = AIEnhancementEntity::KeyLeftInTheClear{detail};
            qCCritical(lcStatistics).noquote()
                << QStringLiteral("❌ Failed to move the AI API key to the keychain: %1").arg(detail);
        }
        if (keyWritten && guard)
            entity.setAPIKeyUnavailable(false);
    }
    const QString keptKey = keyOnlyInRecord && !keyWritten ? stored->value(kLegacyKeyMember).toString() : QString();
    m_defaults->setValue(defaultsKey(), encodeRecord(baseURL, keptKey));
    if (!m_defaults->sync())
        throw fail(QStringLiteral("The settings file could not be written"));
    if (guard)
        entity.setKeyLeftInTheClear(keptKey.isEmpty() ? std::nullopt : leftInTheClear);
    qCInfo(lcStatistics).noquote() << QStringLiteral("💾 Saving AI enhancement settings for app %1").arg(m_appId);
}

QCoro::Task<bool> LocalAIEnhancementRepository::testConnection(QString baseURL, QString apiKey)
{
    const int status = co_await testConnectionStatus(baseURL, apiKey);
    co_return status == 200;
}

QCoro::Task<int> LocalAIEnhancementRepository::testConnectionStatus(QString baseURL, QString apiKey)
{
    const QString base = baseURL.isEmpty() ? defaultOpenAIEndpoint() : baseURL;
    const auto http = m_http;
    int status = 0;
    try {
        status = co_await http->modelsStatus(base, apiKey, kConnectionTestTimeout);
    } catch (const chat::ChatError &error) {
        if (error.kind() == chat::ChatError::Kind::Configuration)
            throw AIEnhancementError::configurationError(error.detail());
        if (error.kind() == chat::ChatError::Kind::Timeout)
            throw AIEnhancementError::noAnswer();
        throw AIEnhancementError::networkError(error.detail());
    }
    qCInfo(lcStatistics).noquote()
        << QStringLiteral("Response: HTTP %1 from %2").arg(status).arg(modelsAddress(baseURL).toDisplayString());
    co_return status;
}

} // namespace tessaro
