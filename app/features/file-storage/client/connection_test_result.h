#pragma once

#include <QString>

namespace tessaro {

// The outcome of a connection test: success, or a failure with the text to show.
class ConnectionTestResult {
public:
    static ConnectionTestResult success() { return ConnectionTestResult(true, {}); }
    static ConnectionTestResult failure(QString message) { return ConnectionTestResult(false, std::move(message)); }

    bool isSuccess() const { return m_success; }
    // Empty for a success.
    const QString &message() const { return m_message; }

private:
    ConnectionTestResult(bool success, QString message)
        : m_success(success)
        , m_message(std::move(message))
    {
    }

    bool m_success;
    QString m_message;
};

} // namespace tessaro
