#pragma once

#include <QString>

#include <stdexcept>

namespace tessaro {

// A failure of the object store's operations. what() is the fixed English
// description the screens show.
class R2ServiceError : public std::runtime_error {
public:
    enum class Kind {
        connectionFailed, // "Connection failed: " + message
        uploadFailed,     // "Upload failed: " + message
        operationFailed,  // "Operation failed: " + message
        notConfigured,    // "R2 service is not configured"
        invalidEndpoint,  // "Invalid R2 endpoint URL"
        invalidInput,     // "Invalid input: " + message
    };

    explicit R2ServiceError(Kind kind, QString message = {});

    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }
    QString errorDescription() const;

    static QString describe(Kind kind, const QString &message);

private:
    Kind m_kind;
    QString m_message;
};

// An upload stopped at the user's request.
class R2UploadCancelled : public std::runtime_error {
public:
    R2UploadCancelled()
        : std::runtime_error("Upload cancelled")
    {
    }
};

// A request stopped at the user's request (a connection test, or everything
// when the application quits) before its answer came.
class R2RequestStopped : public std::runtime_error {
public:
    R2RequestStopped()
        : std::runtime_error("Stopped")
    {
    }
};

// No HTTP response at all (unreachable host, timeout, refused TLS): carries the
// network layer's own description.
class R2TransportError : public std::runtime_error {
public:
    explicit R2TransportError(const QString &description)
        : std::runtime_error(description.toStdString())
    {
    }
};

} // namespace tessaro
