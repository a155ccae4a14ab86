#include "ai_enhancement_settings.h"

#include "secret_store.h"
#include "settings_store.h"
#include "statistics_log.h"

#include <QPointer>

namespace tessaro {

namespace {

const QString kKeyAccount = QStringLiteral("AISettings.openAIAPIKey");
const QString kBaseURL = QStringLiteral("AISettings.openAIBaseURL");
const QString kModel = QStringLiteral("AISettings.openAIModel");
const QString kMaxTokens = QStringLiteral("AISettings.openAIMaxTokens");
const QString kTemperature = QStringLiteral("AISettings.openAITemperature");
const QString kEnabled = QStringLiteral("AISettings.isAIEnhancementEnabled");
const QString kMode = QStringLiteral("AISettings.preferredEnhancementMode");
const QString kAutoDetect = QStringLiteral("AISettings.autoDetectLanguage");
const QString kConfidence = QStringLiteral("AISettings.showConfidenceScores");
const QString kAnalytics = QStringLiteral("AISettings.enableAnalytics");

AIEnhancementSettings *&sharedSlot()
{
    static AIEnhancementSettings *slot = nullptr;
    return slot;
}

// A stored value only when one is there and reads as the type; a stored zero is a value.
std::optional<qint64> storedInteger(const SettingsStore &store, const QString &key)
{
    if (!store.contains(key))
        return std::nullopt;
    bool ok = false;
    const qint64 value = store.value(key).toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<double> storedDouble(const SettingsStore &store, const QString &key)
{
    if (!store.contains(key))
        return std::nullopt;
    bool ok = false;
    const double value = store.value(key).toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

bool storedBool(const SettingsStore &store, const QString &key)
{
    return store.value(key, false).toBool();
}

} // namespace

QString AIEnhancementSettings::rawValue(EnhancementMode mode)
{
    switch (mode) {
    case EnhancementMode::conservative: return QStringLiteral("conservative");
    case EnhancementMode::balanced: return QStringLiteral("balanced");
    case EnhancementMode::creative: return QStringLiteral("creative");
    }
    return {};
}

std::optional<AIEnhancementSettings::EnhancementMode> AIEnhancementSettings::modeFromRawValue(const QString &raw)
{
    for (EnhancementMode mode : allModes())
        if (rawValue(mode) == raw)
            return mode;
    return std::nullopt;
}

QList<AIEnhancementSettings::EnhancementMode> AIEnhancementSettings::allModes()
{
    return {EnhancementMode::conservative, EnhancementMode::balanced, EnhancementMode::creative};
}

QString AIEnhancementSettings::displayName(EnhancementMode mode)
{
    switch (mode) {
    case EnhancementMode::conservative: return QStringLiteral("Conservative");
    case EnhancementMode::balanced: return QStringLiteral("Balanced");
    case EnhancementMode::creative: return QStringLiteral("Creative");
    }
    return {};
}

QString AIEnhancementSettings::description(EnhancementMode mode)
{
    switch (mode) {
    case EnhancementMode::conservative: return QStringLiteral("Minimal changes, high accuracy");
    case EnhancementMode::balanced: return QStringLiteral("Good balance of creativity and accuracy");
    case EnhancementMode::creative: return QStringLiteral("More creative suggestions, may be less accurate");
    }
    return {};
}

QString AIEnhancementSettings::defaultBaseURL()
{
    return QStringLiteral("https://api.openai.com/v1");
}

AIEnhancementSettings::AIEnhancementSettings(SettingsStore &defaults, SecretStore &secrets, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_secrets(secrets)
    , m_baseURL(defaultBaseURL())
    , m_model(QStringLiteral("gpt-4"))
{
    m_keyWrite.setSingleShot(true);
    m_keyWrite.setInterval(kKeyWriteDelayMs);
    connect(&m_keyWrite, &QTimer::timeout, this, &AIEnhancementSettings::writeAPIKeyNow);
}

AIEnhancementSettings::~AIEnhancementSettings()
{
    // A key typed just before the settings go away is not lost with the pause.
    if (m_keyWrite.isActive())
        writeAPIKeyNow();
}

void AIEnhancementSettings::writeAPIKeyNow()
{
    m_keyWrite.stop();
    auto task = writeKeyReportingFailure();
    Q_UNUSED(task);
}

QCoro::Task<void> AIEnhancementSettings::writeKeyReportingFailure()
{
    try {
        co_await writeKeyIfChanged();
    } catch (const SecretStoreError &) {
        // Reported through apiKeyWriteFailed while this object lives.
    }
}

AIEnhancementSettings *AIEnhancementSettings::shared()
{
    return sharedSlot();
}

void AIEnhancementSettings::installShared(AIEnhancementSettings *settings)
{
    sharedSlot() = settings;
}

QCoro::Task<void> AIEnhancementSettings::load()
{
    const QPointer<AIEnhancementSettings> self(this);
    QString key;
    bool unavailable = false;
    std::optional<QString> stored;
    try {
        const std::optional<QByteArray> item = co_await m_secrets.read(kKeyAccount);
        if (item) {
            key = QString::fromUtf8(*item);
            stored = key;
        } else if (m_defaults.contains(kKeyAccount)) {
            const QString legacy = m_defaults.value(kKeyAccount).toString();
            key = legacy;
            try {
                co_await m_secrets.write(kKeyAccount, legacy.toUtf8());
                stored = legacy;
                m_defaults.remove(kKeyAccount);
                m_defaults.sync();
            } catch (const SecretStoreError &error) {
                // The plain copy stays until a later start can move it.
                qCWarning(lcStatistics).noquote()
                    << QStringLiteral("Could not move the AI API key to the keychain: %1").arg(error.detail());
            }
        } else {
            stored = QString();
        }
    } catch (const SecretStoreError &error) {
        unavailable = true;
        qCWarning(lcStatistics).noquote()
            << QStringLiteral("Could not read the AI API key from the keychain: %1").arg(error.detail());
    }
    if (!self)
        co_return;
    m_apiKey = key;
    m_storedKey = stored;
    m_keyUnavailable = unavailable;
    m_keyEdited = false;
    m_baseURL = m_defaults.contains(kBaseURL) ? m_defaults.value(kBaseURL).toString() : defaultBaseURL();
    m_model = m_defaults.value(kModel, QStringLiteral("gpt-4")).toString();
    m_maxTokens = storedInteger(m_defaults, kMaxTokens).value_or(2048);
    m_temperature = storedDouble(m_defaults, kTemperature).value_or(0.7);
    m_enabled = storedBool(m_defaults, kEnabled);
    m_mode = modeFromRawValue(m_defaults.value(kMode).toString()).value_or(EnhancementMode::balanced);
    m_autoDetect = storedBool(m_defaults, kAutoDetect);
    m_showConfidence = storedBool(m_defaults, kConfidence);
    m_analytics = storedBool(m_defaults, kAnalytics);
    m_loaded = true;
    emit changed();
}

#define TESSARO_SETTER(Name, Type, member)                                                                             \
    void AIEnhancementSettings::Name(Type value)                                                                       \
    {                                                                                                                  \
        member = value;                                                                                                \
        emit changed();                                                                                                \
        save();                                                                                                        \
    }

TESSARO_SETTER(setOpenAIBaseURL, const QString &, m_baseURL)
TESSARO_SETTER(setOpenAIModel, const QString &, m_model)
TESSARO_SETTER(setOpenAIMaxTokens, qint64, m_maxTokens)
TESSARO_SETTER(setOpenAITemperature, double, m_temperature)
TESSARO_SETTER(setAIEnhancementEnabled, bool, m_enabled)
TESSARO_SETTER(setPreferredEnhancementMode, EnhancementMode, m_mode)
TESSARO_SETTER(setAutoDetectLanguage, bool, m_autoDetect)
TESSARO_SETTER(setShowConfidenceScores, bool, m_showConfidence)
TESSARO_SETTER(setEnableAnalytics, bool, m_analytics)

#undef TESSARO_SETTER

void AIEnhancementSettings::setOpenAIAPIKey(const QString &value)
{
    m_apiKey = value;
    m_keyEdited = true;
    emit changed();
    save();
}

void AIEnhancementSettings::save()
{
    m_defaults.setValue(kBaseURL, m_baseURL);
    m_defaults.setValue(kModel, m_model);
    m_defaults.setValue(kMaxTokens, m_maxTokens);
    m_defaults.setValue(kTemperature, m_temperature);
    m_defaults.setValue(kEnabled, m_enabled);
    m_defaults.setValue(kMode, rawValue(m_mode));
    m_defaults.setValue(kAutoDetect, m_autoDetect);
    m_defaults.setValue(kConfidence, m_showConfidence);
    m_defaults.setValue(kAnalytics, m_analytics);
    m_defaults.sync();
    // Restarted on every change: one keychain write once typing pauses.
    m_keyWrite.start();
}

QCoro::Task<void> AIEnhancementSettings::flushAPIKey()
{
    m_keyWrite.stop();
    co_await writeKeyIfChanged();
}

QCoro::Task<void> AIEnhancementSettings::writeKeyIfChanged()
{
    // An unknown key (unreadable keychain, or not read yet) is not replaced by the empty field.
    if ((m_keyUnavailable || !m_loaded) && !m_keyEdited)
        co_return;
    if (m_storedKey && *m_storedKey == m_apiKey)
        co_return;
    const QPointer<AIEnhancementSettings> self(this);
    const QString key = m_apiKey;
    const QByteArray secret = key.toUtf8();
    try {
        co_await m_secrets.write(kKeyAccount, secret);
    } catch (const SecretStoreError &error) {
        if (self)
            emit apiKeyWriteFailed(error.detail());
        throw;
    }
    if (!self)
        co_return;
    m_storedKey = key;
    m_keyUnavailable = false;
}

QList<SettingsValidationError> AIEnhancementSettings::validate() const
{
    using Severity = SettingsValidationError::ValidationSeverity;
    QList<SettingsValidationError> errors;
    if (!m_enabled)
        return errors;
    if (m_apiKey.isEmpty())
        errors.append({QStringLiteral("OpenAI API Key"),
                       QStringLiteral("API key is required for AI enhancement features"), Severity::error});
    if (!m_baseURL.startsWith(QStringLiteral("https://")))
        errors.append({QStringLiteral("OpenAI Base URL"), QStringLiteral("Base URL should use HTTPS for security"),
                       Severity::warning});
    if (m_maxTokens < 100 || m_maxTokens > 4000)
        errors.append({QStringLiteral("Max Tokens"), QStringLiteral("Max tokens should be between 100 and 4000"),
                       Severity::warning});
    if (m_temperature < 0.0 || m_temperature > 2.0)
        errors.append({QStringLiteral("Temperature"), QStringLiteral("Temperature should be between 0.0 and 2.0"),
                       Severity::warning});
    return errors;
}

void AIEnhancementSettings::resetToDefaults()
{
    setOpenAIAPIKey(QString());
    setOpenAIBaseURL(defaultBaseURL());
    setOpenAIModel(QStringLiteral("gpt-4"));
    setOpenAIMaxTokens(2048);
    setOpenAITemperature(0.7);
    setAIEnhancementEnabled(false);
    setPreferredEnhancementMode(EnhancementMode::balanced);
    // As a first start reads them: absent flags are off.
    setAutoDetectLanguage(false);
    setShowConfidenceScores(false);
    setEnableAnalytics(false);
}

} // namespace tessaro
