#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace tessaro {

// The failures of the AI service and its settings store, each with a fixed
// English description (what()).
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

    explicit AIEnhancementError(Kind kind, QString message = {});

    static AIEnhancementError configurationError(QString message)
    {
        return AIEnhancementError(Kind::configurationError, std::move(message));
    }
    static AIEnhancementError networkError(QString message)
    {
        return AIEnhancementError(Kind::networkError, std::move(message));
    }
    static AIEnhancementError apiError(QString message)
    {
        return AIEnhancementError(Kind::apiError, std::move(message));
    }

    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }
    QString description() const { return QString::fromUtf8(what()); }

    static QString describe(Kind kind, const QString &message);

private:
    Kind m_kind;
    QString m_message;
};

// A run stopped by the user. Not an error to show: whoever cancelled already knows.
class EnhancementCancelled : public std::exception {
public:
    const char *what() const noexcept override { return "Enhancement cancelled"; }
};

// The text to show for any failure of a run.
QString errorDescription(const std::exception &error);

} // namespace tessaro
