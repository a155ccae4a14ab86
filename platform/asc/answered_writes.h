#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>

namespace tessaro {

// Reads that do not undo writes the service has answered. App Store Connect
// may confirm a PATCH before every copy it reads from holds it: a read made
// a moment later can still show the value the write replaced, and whoever
// takes that read for the truth shows the older text as saved although the
// service holds the new one a moment later.
//
// For a while after a write was answered, an attribute it set that a read
// shows with a value the app knew before the write (what it last read, or
// what an earlier answered write set) is taken as not arrived yet: the read
// is handed on with the answered value. A read showing the value written
// settles it; one showing any other value is newer, from elsewhere, and is
// handed on as it is. After the while, reads are taken as they are. Nothing
// is read again for it, so no read loops waiting for a write.
//
// Only attributes are kept: a relationship a read shows is handed on as read.
class AnsweredWrites {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // How long after its answer a write can still be missing from a read.
    static constexpr std::chrono::seconds kSettleTime{30};

    explicit AnsweredWrites(std::chrono::milliseconds settleTime = kSettleTime, Clock clock = {});

    // A write of `method` with the JSON `requestBody` was answered with success.
    void answered(const QByteArray &method, const QByteArray &requestBody, const QByteArray &responseBody);
    // A successful read's body as it is to be taken: the same bytes when it
    // shows no write older than one answered.
    QByteArray read(const QByteArray &responseBody);

private:
    struct Note {
        QJsonValue written;
        // Values the write replaced, as the app knew them.
        QList<QJsonValue> older;
        std::chrono::steady_clock::time_point until;
    };
    // What one resource of a read body becomes; whether it changed.
    bool take(QJsonObject &resource);
    void see(const QJsonObject &resource);

    std::chrono::milliseconds m_settleTime;
    Clock m_clock;
    // By "type/id", then by attribute.
    QHash<QString, QHash<QString, Note>> m_notes;
    QHash<QString, QJsonObject> m_seen;
};

} // namespace tessaro
