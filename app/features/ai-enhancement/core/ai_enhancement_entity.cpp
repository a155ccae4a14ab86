#include "ai_enhancement_entity.h"

#include "ai_enhancement_error.h"
#include "local_ai_enhancement_repository.h"

#include <QPointer>
#include <QUuid>

namespace tessaro {

namespace {

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

vantro::ValidationResult baseURLRule(const QString &value)
{
    const std::optional<QString> problem = LocalAIEnhancementRepository::baseURLProblem(value);
    if (!problem)
        return vantro::ValidationResult::valid();
    return vantro::ValidationResult(false, vantro::ValidationSeverity::error, *problem,
                                    QStringLiteral("Use an https:// address, or leave the field empty"));
}

vantro::ValidationResult apiKeyRule(const QString &value)
{
    if (!hasLineBreak(value))
        return vantro::ValidationResult::valid();
    return vantro::ValidationResult(false, vantro::ValidationSeverity::error,
                                    QStringLiteral("The API key must be on one line"),
                                    QStringLiteral("Paste the key again without line breaks"));
}

} // namespace

QString defaultOpenAIEndpoint()
{
    return QStringLiteral("https://api.openai.com");
}

AIEnhancementEntity::AIEnhancementEntity(std::shared_ptr<LocalAIEnhancementRepository> repository, QObject *parent)
    : vantro::TrackableEntity(parent)
    , _openaiBaseURL(this, QStringLiteral("_openaiBaseURL"), defaultOpenAIEndpoint(), {baseURLRule})
    , _openaiAPIKey(this, QStringLiteral("_openaiAPIKey"), QString(), {apiKeyRule})
    , m_repository(std::move(repository))
    , m_entityId(QStringLiteral("ai-enhancement-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

bool AIEnhancementEntity::hasUnsavedChanges() const
{
    return _openaiBaseURL.hasChanged() || _openaiAPIKey.hasChanged();
}

QString AIEnhancementEntity::changeDescription() const
{
    QStringList changed;
    if (_openaiBaseURL.hasChanged())
        changed.append(QStringLiteral("OpenAI Base URL"));
    if (_openaiAPIKey.hasChanged())
        changed.append(QStringLiteral("OpenAI API Key"));
    return changed.isEmpty() ? QStringLiteral("no changes") : changed.join(QStringLiteral(", "));
}

vantro::ValidationResult AIEnhancementEntity::validationResult() const
{
    if (!_openaiBaseURL.validationResult().isValid())
        return _openaiBaseURL.validationResult();
    if (!_openaiAPIKey.validationResult().isValid())
        return _openaiAPIKey.validationResult();
    return vantro::ValidationResult::valid();
}

QCoro::Task<void> AIEnhancementEntity::saveChanges()
{
    if (!m_repository)
        throw AIEnhancementError::configurationError(QStringLiteral("No settings store"));
    const QString sentBase = openaiBaseURL();
    const QString sentKey = openaiAPIKey();
    const auto repository = m_repository;
    const QPointer<AIEnhancementEntity> self(this);
    co_await repository->save(*this);
    if (!self)
        co_return;
    _openaiBaseURL.markSaved(sentBase);
    _openaiAPIKey.markSaved(sentKey);
}

void AIEnhancementEntity::discardChanges()
{
    _openaiBaseURL.discardChanges();
    _openaiAPIKey.discardChanges();
}

QString AIEnhancementEntity::effectiveBaseURL() const
{
    const QString trimmed = openaiBaseURL().trimmed();
    return trimmed.isEmpty() ? defaultOpenAIEndpoint() : trimmed;
}

void AIEnhancementEntity::setAPIKeyUnavailable(bool unavailable)
{
    if (m_keyUnavailable == unavailable)
        return;
    m_keyUnavailable = unavailable;
    emit changed();
}

void AIEnhancementEntity::setKeyLeftInTheClear(std::optional<KeyLeftInTheClear> left)
{
    if (m_keyLeftInTheClear == left)
        return;
    m_keyLeftInTheClear = std::move(left);
    emit keyLeftInTheClearChanged();
}

void AIEnhancementEntity::setLoaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    emit loadedChanged();
}

} // namespace tessaro
