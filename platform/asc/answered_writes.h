#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <list>

namespace tessaro {

// Reads that do not undo writes the service has answered. App Store Connect
// may confirm a PATCH before every copy it reads from holds it: a read made
// a moment later can still show the value the write replaced, and whoever
// takes that read for the truth shows the older text as saved although the
// service holds the new one a moment later.
//
// A write is noted when it is sent. Only once its answer shows the value
// sent does the note count: for a while after, an attribute it set that a
// read shows with a value the app knew before the write (what it last read,
// or what an earlier write set) is taken as not arrived yet and handed on
// with the written value. A read showing the written value leaves the note
// as it is (another copy may still be behind); one showing any other value
// is newer, from elsewhere, ends the note and is handed on as it is. After
// the while, reads are taken as they are. A write that fails or is never
// answered leaves the service's state unknown: its notes are dropped and
// reads are the truth again. Nothing is read again for it, so no read loops
// waiting for a write.
//
// What an answer shows a write made of fields it did not send (a submission's
// state once it is cancelled) holds the same way against reads older than it.
//
// Only attributes are kept: a relationship a read shows is handed on as read.
class AnsweredWrites {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // How long after its answer a write can still be missing from a read.
    static constexpr std::chrono::seconds kSettleTime{30};
    // How many resources' last read values are kept to know what a write replaces.
    static constexpr qsizetype kSeenResources = 512;

    explicit AnsweredWrites(std::chrono::milliseconds settleTime = kSettleTime, Clock clock = {});

    // A write of `method` with the JSON `requestBody` is being sent.
    void sent(const QByteArray &method, const QByteArray &requestBody);
    // It was answered with success and `responseBody`.
    void answered(const QByteArray &method, const QByteArray &requestBody, const QByteArray &responseBody);
    // It failed, was refused or was never answered.
    void failed(const QByteArray &method, const QByteArray &requestBody);
    // A successful read's body as it is to be taken: the same bytes when it
    // shows no write older than one answered.
    QByteArray read(const QByteArray &responseBody);

private:
    struct Note {
        QJsonValue written{QJsonValue::Undefined};
        // Values the write replaced, as the app knew them.
        QList<QJsonValue> older;
        std::chrono::steady_clock::time_point until;
        // What the last answered write set, while a later one is on its way:
        // it still holds against reads older than it.
        QJsonValue held{QJsonValue::Undefined};
        // Counts only once the answer showed the written value.
        bool answered = false;
        bool seenWritten = false;
    };
    // What one resource of a read body becomes; whether it changed.
    bool take(QJsonObject &resource);
    void see(const QJsonObject &resource);
    const QJsonObject *seenOf(const QString &key) const;
    void forgetExpired(std::chrono::steady_clock::time_point now);

    std::chrono::milliseconds m_settleTime;
    Clock m_clock;
    // By "type/id", then by attribute.
    QHash<QString, QHash<QString, Note>> m_notes;
    // Last read attributes by "type/id", least recently read first.
    struct Seen {
        QString key;
        QJsonObject attributes;
    };
    std::list<Seen> m_seenOrder;
    QHash<QString, std::list<Seen>::iterator> m_seen;
};

} // namespace tessaro
