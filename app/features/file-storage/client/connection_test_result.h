#pragma once

#include <QString>

namespace tessaro {

// The outcome of a connection test: success, or a failure with the text to show.
class ConnectionTestResult {
public:
    static ConnectionTestResult success() { return ConnectionTestResult(true, {}); }
    static ConnectionTestResult failure(QString message) { return ConnectionTestResult(false, std::move(message)); }
    // The store answered, with a refusal: it was reached.
    static ConnectionTestResult refusal(QString message)
    {
        ConnectionTestResult result(false, std::move(message));
        result.m_answered = true;
        return result;
    }

    bool isSuccess() const { return m_success; }
    // A failure in which the store did answer (with the status the message names).
    bool storeAnswered() const { return m_answered; }
    // Empty for a success.
    const QString &message() const { return m_message; }

private:
    ConnectionTestResult(bool success, QString message)
        : m_success(success)
        , m_message(std::move(message))
    {
    }

    bool m_success;
    bool m_answered = false;
    QString m_message;
};

} // namespace tessaro
