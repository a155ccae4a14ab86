#pragma once

#include <QString>
#include <QUrl>

#include <exception>
#include <stdexcept>

namespace tessaro {

// The failures of the AI service and its settings store, each with a fixed
// English description (what()). A failure of a service other than the public
// OpenAI API names that service by its address (`service`) instead.
class AIEnhancementError : public std::runtime_error {
public:
    enum class Kind {
        configurationError,
        networkError,
        apiError,
        invalidURL,
        noResponse,
        rateLimitExceeded,
        tokenLimitExceeded,
    };

    explicit AIEnhancementError(Kind kind, QString message = {}, QString service = {});

    static AIEnhancementError configurationError(QString message)
    {
        return AIEnhancementError(Kind::configurationError, std::move(message));
    }
    static AIEnhancementError networkError(QString message)
    {
        return AIEnhancementError(Kind::networkError, std::move(message));
    }
    static AIEnhancementError apiError(QString message, QString service = {})
    {
        return AIEnhancementError(Kind::apiError, std::move(message), std::move(service));
    }
    // The service gave no answer in time, said as every service says it.
    static AIEnhancementError noAnswer();
    // How a failure's text names the AI service as its subject.
    static QString serviceSubject();

    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }
    // The service's address as messages name it; empty for the public OpenAI API.
    const QString &service() const { return m_service; }
    QString description() const { return QString::fromUtf8(what()); }

    static QString describe(Kind kind, const QString &message, const QString &service = {});

private:
    Kind m_kind;
    QString m_message;
    QString m_service;
};

// How messages name the chat service an address (base or endpoint) belongs to:
// empty for the public OpenAI API, else its host and any port
// ("llm.example.com", "127.0.0.1:8080").
QString chatServiceName(const QUrl &address);
// The same for a base URL as entered (empty: the default endpoint).
QString chatServiceName(const QString &baseURL);

// A run stopped by the user. Not an error to show: whoever cancelled already knows.
class EnhancementCancelled : public std::exception {
public:
    const char *what() const noexcept override { return "Enhancement cancelled"; }
};

// The text to show for any failure of a run.
QString errorDescription(const std::exception &error);

} // namespace tessaro
