#pragma once

#include "ai_enhancement_error.h"
#include "chat_cancellation.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace tessaro {

namespace chat {
class ChatCompletionClient;
}

class LocalAIEnhancementRepository;

struct OpenAIConfiguration {
    QString model = QStringLiteral("gpt-4o-mini");
};

struct EnhancementRequest {
    QString prompt;
    std::optional<QString> context;
    // "translation", "seo", "marketing", "grammar"; anything else picks the general sentence.
    QString enhancementType;
    std::optional<QString> targetLanguage;
};

struct EnhancementResponse {
    QString enhancedText;
    // The model that answered, as the reply names it.
    QString model;
    double processingTime = 0;
};

// The one road from the enhancement kinds to the chat-completion service: one
// system and one user message per request, the first answer trimmed. The key
// and base URL are read from the settings store on every request, so settings
// saved meanwhile take effect at once.
class OpenAIEnhancementService {
public:
    explicit OpenAIEnhancementService(std::shared_ptr<LocalAIEnhancementRepository> repository,
                                      OpenAIConfiguration configuration = {},
                                      std::chrono::milliseconds transferTimeout = std::chrono::seconds(60));
    ~OpenAIEnhancementService();

    // The instance the kinds use; empty until the application installs one, in
    // which case every kind fails with "OpenAI client not initialized".
    static std::shared_ptr<OpenAIEnhancementService> shared();
    static void installShared(std::shared_ptr<OpenAIEnhancementService> service);

    void reconfigure(const OpenAIConfiguration &configuration);
    const OpenAIConfiguration &configuration() const { return m_configuration; }

    // Throws AIEnhancementError, or EnhancementCancelled once `cancellation` fires.
    QCoro::Task<EnhancementResponse> enhance(EnhancementRequest request, chat::CancellationToken cancellation = {});
    QCoro::Task<QString> enhance(QString text);
    // Tests the saved settings against the service's models listing.
    QCoro::Task<bool> testConnection();
    // The HTTP status of the same test.
    QCoro::Task<int> testConnectionStatus();

    struct Completion {
        QString content;
        QString model;
    };
    QCoro::Task<Completion> chatCompletion(QString systemPrompt, QString userPrompt,
                                           chat::CancellationToken cancellation = {});

    static QString systemPrompt(const EnhancementRequest &request);
    static QString userPrompt(const EnhancementRequest &request);

private:
    void buildClient();

    std::shared_ptr<LocalAIEnhancementRepository> m_repository;
    OpenAIConfiguration m_configuration;
    std::chrono::milliseconds m_transferTimeout;
    std::shared_ptr<chat::ChatCompletionClient> m_client;
};

} // namespace tessaro
