#include "openai_enhancement_service.h"

#include "ai_enhancement_entity.h"
#include "chat_completion_client.h"
#include "chat_error.h"
#include "local_ai_enhancement_repository.h"
#include "service_failure.h"
#include "statistics_log.h"

#include <QElapsedTimer>

namespace tessaro {

namespace {

std::shared_ptr<OpenAIEnhancementService> &sharedSlot()
{
    static std::shared_ptr<OpenAIEnhancementService> slot;
    return slot;
}

bool isTokenLimit(const chat::ChatError &error)
{
    const QString code = error.serviceCode();
    const QString message = error.serviceMessage();
    return code == u"context_length_exceeded" || code == u"string_above_max_length" ||
           message.contains(QStringLiteral("maximum context length"), Qt::CaseInsensitive) ||
           message.contains(QStringLiteral("too many tokens"), Qt::CaseInsensitive) || error.status() == 413;
}

// The service's own failures, told apart so the user knows whether to fix the
// key, wait, or shorten the text.
AIEnhancementError translate(const chat::ChatError &error)
{
    using Kind = chat::ChatError::Kind;
    const QString serviceMessage = error.serviceMessage();
    const QString service = chatServiceName(error.address());
    // A named service is named once, ahead of the message.
    const QString from = service.isEmpty() ? QStringLiteral(" from OpenAI") : QString();
    switch (error.kind()) {
    case Kind::Configuration: return AIEnhancementError::configurationError(error.detail());
    case Kind::Transport: return AIEnhancementError::networkError(error.detail());
    case Kind::Timeout: return AIEnhancementError::noAnswer();
    case Kind::Decoding:
        return AIEnhancementError::apiError(QStringLiteral("Failed to get response%1 (unreadable reply)").arg(from),
                                            service);
    case Kind::Cancelled:
    case Kind::Http: break;
    }
    if (error.status() == 401)
        return AIEnhancementError::apiError(
            QStringLiteral("The API key was rejected (HTTP 401)") +
                (serviceMessage.isEmpty() ? QString() : QStringLiteral(": ") + serviceMessage),
            service);
    const ServiceFailure failure = serviceFailureOf(error.status());
    if (failure == ServiceFailure::Busy)
        return AIEnhancementError(AIEnhancementError::Kind::rateLimitExceeded);
    // A failing service refused nothing: the same request may pass later.
    if (failure == ServiceFailure::Unavailable)
        return AIEnhancementError::apiError(
            serviceFailureText(ServiceFailure::Unavailable, AIEnhancementError::serviceSubject(),
                               QStringLiteral(" (HTTP %1%2)")
                                   .arg(error.status())
                                   .arg(serviceMessage.isEmpty() ? QString() : QStringLiteral(": ") + serviceMessage)),
            service);
    if (isTokenLimit(error))
        return AIEnhancementError(AIEnhancementError::Kind::tokenLimitExceeded);
    // The status alone ("HTTP 404") does not tell a wrong address from a
    // wrong model: the address asked goes with it.
    return AIEnhancementError::apiError(
        QStringLiteral("Failed to get response%1 (HTTP %2 for %3%4)")
            .arg(from)
            .arg(error.status())
            .arg(error.address().toDisplayString(QUrl::RemoveUserInfo))
            .arg(serviceMessage.isEmpty() ? QString() : QStringLiteral(": ") + serviceMessage),
        service);
}

} // namespace

OpenAIEnhancementService::OpenAIEnhancementService(std::shared_ptr<LocalAIEnhancementRepository> repository,
                                                   OpenAIConfiguration configuration,
                                                   std::chrono::milliseconds transferTimeout)
    : m_repository(std::move(repository))
    , m_configuration(std::move(configuration))
    , m_transferTimeout(transferTimeout)
{
    buildClient();
}

OpenAIEnhancementService::~OpenAIEnhancementService() = default;

std::shared_ptr<OpenAIEnhancementService> OpenAIEnhancementService::shared()
{
    return sharedSlot();
}

void OpenAIEnhancementService::installShared(std::shared_ptr<OpenAIEnhancementService> service)
{
    sharedSlot() = std::move(service);
}

void OpenAIEnhancementService::buildClient()
{
    if (!m_repository) {
        m_client.reset();
        return;
    }
    // Each request reads the saved settings afresh through a new entity.
    std::weak_ptr<LocalAIEnhancementRepository> weak = m_repository;
    m_client = std::make_shared<chat::ChatCompletionClient>(
        [weak]() -> QCoro::Task<chat::ChatEndpoint> {
            const auto repository = weak.lock();
            if (!repository)
                throw AIEnhancementError::configurationError(QStringLiteral("OpenAI client not initialized"));
            AIEnhancementEntity entity(repository);
            co_await repository->load(entity);
            if (entity.isAPIKeyUnavailable())
                throw AIEnhancementError::configurationError(
                    QStringLiteral("The API key could not be read from the keychain"));
            co_return chat::ChatEndpoint{entity.openaiBaseURL(), entity.openaiAPIKey()};
        },
        m_transferTimeout);
}

void OpenAIEnhancementService::reconfigure(const OpenAIConfiguration &configuration)
{
    m_configuration = configuration;
    buildClient();
}

QString OpenAIEnhancementService::systemPrompt(const EnhancementRequest &request)
{
    QString sentence;
    if (request.enhancementType == u"translation")
        sentence =
            QStringLiteral("Translate the following text while maintaining App Store optimization best practices.");
    else if (request.enhancementType == u"seo")
        sentence =
            QStringLiteral("Optimize the following content for App Store search visibility and keyword ranking.");
    else if (request.enhancementType == u"marketing")
        sentence = QStringLiteral("Enhance the following content to maximize conversion rates and user engagement.");
    else if (request.enhancementType == u"grammar")
        sentence = QStringLiteral("Improve the grammar and clarity while maintaining the original meaning and tone.");
    else
        sentence = QStringLiteral("Enhance the following content for better clarity and impact.");
    QString text = QStringLiteral("You are a professional App Store content optimizer. ") + sentence;
    if (request.targetLanguage)
        text += QStringLiteral(" Target language: ") + *request.targetLanguage + QLatin1Char('.');
    return text;
}

QString OpenAIEnhancementService::userPrompt(const EnhancementRequest &request)
{
    if (!request.context)
        return request.prompt;
    return QStringLiteral("Context: ") + *request.context + QStringLiteral("\n\nContent to enhance:\n") +
           request.prompt;
}

QCoro::Task<EnhancementResponse> OpenAIEnhancementService::enhance(EnhancementRequest request,
                                                                   chat::CancellationToken cancellation)
{
    QElapsedTimer clock;
    clock.start();
    const QString system = systemPrompt(request);
    const QString user = userPrompt(request);
    const Completion completion = co_await chatCompletion(system, user, cancellation);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    qCInfo(lcStatistics).noquote()
        << QStringLiteral("    Enhancement completed:\n    - Type: %1\n    - Model: %2\n    - Time: %3s")
               .arg(request.enhancementType, completion.model, QString::asprintf("%.2f", seconds));
    co_return EnhancementResponse{completion.content, completion.model, seconds};
}

QCoro::Task<QString> OpenAIEnhancementService::enhance(QString text)
{
    EnhancementRequest request;
    request.prompt = text;
    request.enhancementType = QStringLiteral("general");
    const chat::CancellationToken none;
    const EnhancementResponse response = co_await enhance(request, none);
    co_return response.enhancedText;
}

QCoro::Task<bool> OpenAIEnhancementService::testConnection()
{
    const int status = co_await testConnectionStatus();
    co_return status == 200;
}

QCoro::Task<int> OpenAIEnhancementService::testConnectionStatus()
{
    if (!m_repository)
        throw AIEnhancementError::configurationError(QStringLiteral("OpenAI client not initialized"));
    const auto repository = m_repository;
    AIEnhancementEntity entity(repository);
    co_await repository->load(entity);
    if (entity.isAPIKeyUnavailable())
        throw AIEnhancementError::configurationError(QStringLiteral("The API key could not be read from the keychain"));
    const QString base = entity.openaiBaseURL();
    const QString key = entity.openaiAPIKey();
    co_return co_await repository->testConnectionStatus(base, key);
}

QCoro::Task<OpenAIEnhancementService::Completion>
OpenAIEnhancementService::chatCompletion(QString systemPrompt, QString userPrompt, chat::CancellationToken cancellation)
{
    const std::shared_ptr<chat::ChatCompletionClient> client = m_client;
    if (!client)
        throw AIEnhancementError::configurationError(QStringLiteral("OpenAI client not initialized"));
    chat::ChatCompletionRequest request;
    request.messages = {chat::ChatMessage::system(systemPrompt), chat::ChatMessage::user(userPrompt)};
    request.model = m_configuration.model;
    chat::ChatCompletionReply reply;
    try {
        reply = co_await client->complete(request, cancellation);
    } catch (const chat::ChatError &error) {
        if (error.kind() == chat::ChatError::Kind::Cancelled)
            throw EnhancementCancelled();
        throw translate(error);
    }
    if (cancellation && cancellation->isCancelled())
        throw EnhancementCancelled();
    const QString service = chatServiceName(reply.address);
    if (reply.choices.isEmpty() || !reply.choices.first().content)
        throw AIEnhancementError(AIEnhancementError::Kind::noResponse, {}, service);
    // An answer of blanks only is no answer: it must never become an empty
    // text that "Use Enhanced" writes into a field.
    const QString content = reply.choices.first().content->trimmed();
    if (content.isEmpty())
        throw AIEnhancementError(AIEnhancementError::Kind::noResponse, {}, service);
    co_return Completion{content, reply.model};
}

} // namespace tessaro
