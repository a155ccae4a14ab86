#include "answered_writes.h"

#include "asc_request_provider.h"
#include "json_api.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <iterator>

namespace tessaro {

namespace {

// Only the types the app writes can have their last read values replaced by
// a write, so only they are kept, and a read that shows none of them is
// handed on without being parsed. The list is the one the write bodies are
// made from.
bool isWritten(const QString &type)
{
    for (const QLatin1StringView written : asc::writtenTypeNames())
        if (type == written)
            return true;
    return false;
}

bool mentionsWritten(const QByteArray &body)
{
    for (const QLatin1StringView written : asc::writtenTypeNames())
        if (body.contains('"' + QByteArray(written.data(), written.size()) + '"'))
            return true;
    return false;
}

QString keyOf(const QJsonObject &resource)
{
    const QString type = resource.value(QLatin1String("type")).toString();
    const QString id = resource.value(QLatin1String("id")).toString();
    return type.isEmpty() || id.isEmpty() ? QString() : type + u'/' + id;
}

QJsonObject objectOf(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return document.isObject() ? document.object() : QJsonObject();
}

QJsonObject attributesOf(const QJsonObject &resource)
{
    return resource.value(QLatin1String("attributes")).toObject();
}

} // namespace

AnsweredWrites::AnsweredWrites(std::chrono::milliseconds settleTime, Clock clock)
    : m_settleTime(settleTime)
    , m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); }))
{
}

void AnsweredWrites::sent(const QByteArray &method, const QByteArray &requestBody)
{
    if (method != "PATCH")
        return;
    const QJsonObject resource = objectOf(requestBody).value(QLatin1String("data")).toObject();
    const QString key = keyOf(resource);
    const QJsonObject attributes = attributesOf(resource);
    if (key.isEmpty() || attributes.isEmpty())
        return;
    forgetExpired(m_clock());
    const QJsonObject *seen = seenOf(key);
    QHash<QString, Note> &notes = m_notes[key];
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it) {
        Note &note = notes[it.key()];
        // With two writes before either shows, a read of either earlier value
        // is still older than the last.
        const auto replaced = [&note](const QJsonValue &value) {
            if (!value.isUndefined() && !note.older.contains(value))
                note.older.append(value);
        };
        if (note.answered)
            note.held = note.written;
        replaced(note.written);
        if (seen)
            replaced(seen->value(it.key()));
        note.older.removeAll(it.value());
        note.written = it.value();
        note.answered = false;
        note.seenWritten = false;
    }
}

void AnsweredWrites::answered(const QByteArray &method, const QByteArray &requestBody, const QByteArray &responseBody)
{
    const QJsonObject answer = objectOf(responseBody).value(QLatin1String("data")).toObject();
    if (method == "POST") {
        // A resource made: its answer is what the service holds of it.
        see(answer);
        return;
    }
    if (method != "PATCH")
        return;
    const QJsonObject sentResource = objectOf(requestBody).value(QLatin1String("data")).toObject();
    const QString key = keyOf(sentResource);
    const QJsonObject sentAttributes = attributesOf(sentResource);
    if (key.isEmpty() || sentAttributes.isEmpty())
        return;
    const QJsonObject answered = keyOf(answer) == key ? attributesOf(answer) : QJsonObject();
    const QJsonObject *seen = seenOf(key);
    const auto until = m_clock() + m_settleTime;
    const auto notesOf = m_notes.find(key);
    if (notesOf != m_notes.end()) {
        for (auto it = sentAttributes.constBegin(); it != sentAttributes.constEnd(); ++it) {
            const auto note = notesOf->find(it.key());
            // Dropped since by a write that failed, or a later write of the
            // field is on its way and decides.
            if (note == notesOf->end() || note->written != it.value())
                continue;
            // An answer that does not show what was sent is the service's word
            // on the field: nothing is held against later reads.
            if (answered.value(it.key()) != it.value()) {
                notesOf->erase(note);
                continue;
            }
            // A read made while the write was on its way is older than its answer.
            if (seen && seen->contains(it.key()) && seen->value(it.key()) != it.value() &&
                !note->older.contains(seen->value(it.key())))
                note->older.append(seen->value(it.key()));
            note->answered = true;
            note->held = QJsonValue(QJsonValue::Undefined);
            note->until = until;
        }
        if (notesOf->isEmpty())
            m_notes.erase(notesOf);
    }
    // A write whose answer shows none of the fields it sent is an action
    // (submitting or cancelling a submission): what its answer shows changed
    // is its effect, the service's answer as well, and a read still showing
    // such a field as it was before is older. The fields a value write did
    // not send (a screenshot's delivery state) move on by themselves and are
    // read as they come.
    bool action = !answered.isEmpty();
    for (auto it = sentAttributes.constBegin(); it != sentAttributes.constEnd() && action; ++it)
        action = !answered.contains(it.key());
    if (seen && action) {
        QHash<QString, Note> &notes = m_notes[key];
        for (auto it = answered.constBegin(); it != answered.constEnd(); ++it) {
            // A field the app had not read yet was empty before the write.
            const QJsonValue seenBefore = seen->value(it.key());
            const QJsonValue before = seenBefore.isUndefined() ? QJsonValue(QJsonValue::Null) : seenBefore;
            if (sentAttributes.contains(it.key()) || notes.contains(it.key()) || before == it.value())
                continue;
            Note &note = notes[it.key()];
            note.written = it.value();
            note.older = {before};
            note.answered = true;
            note.until = until;
        }
        if (notes.isEmpty())
            m_notes.remove(key);
    }
    see(answer);
}

void AnsweredWrites::failed(const QByteArray &method, const QByteArray &requestBody)
{
    if (method != "PATCH")
        return;
    const QJsonObject resource = objectOf(requestBody).value(QLatin1String("data")).toObject();
    const auto notesOf = m_notes.find(keyOf(resource));
    if (notesOf == m_notes.end())
        return;
    // Whether the service applied it is unknown: reads are the truth again.
    const QJsonObject attributes = attributesOf(resource);
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it) {
        const auto note = notesOf->find(it.key());
        // A later write of the field is on its way and decides.
        if (note != notesOf->end() && note->written == it.value())
            notesOf->erase(note);
    }
    if (notesOf->isEmpty())
        m_notes.erase(notesOf);
}

void AnsweredWrites::forgetExpired(std::chrono::steady_clock::time_point now)
{
    for (auto resource = m_notes.begin(); resource != m_notes.end();) {
        for (auto note = resource->begin(); note != resource->end();) {
            if (!note->answered) {
                if (!note->held.isUndefined() && now >= note->until)
                    note->held = QJsonValue(QJsonValue::Undefined);
                ++note;
                continue;
            }
            if (now < note->until) {
                ++note;
                continue;
            }
            if (!note->seenWritten)
                qCInfo(lcAsc).noquote()
                    << QStringLiteral(
                           "A write of %1 %2 never showed in a read within %3 ms; reads are taken as they are")
                           .arg(resource.key(), note.key())
                           .arg(m_settleTime.count());
            note = resource->erase(note);
        }
        resource = resource->isEmpty() ? m_notes.erase(resource) : std::next(resource);
    }
}

bool AnsweredWrites::take(QJsonObject &resource)
{
    const QString key = keyOf(resource);
    if (key.isEmpty())
        return false;
    bool changed = false;
    const auto notesOf = m_notes.find(key);
    if (notesOf != m_notes.end()) {
        QJsonObject attributes = attributesOf(resource);
        for (auto it = notesOf->begin(); it != notesOf->end();) {
            if (!attributes.contains(it.key())) {
                ++it;
                continue;
            }
            if (!it->answered) {
                // A later write is on its way: a read older than the one
                // answered before it still shows what that one set.
                const QJsonValue shown = attributes.value(it.key());
                if (!it->held.isUndefined() && shown != it->held && shown != it->written &&
                    it->older.contains(shown)) {
                    qCInfo(lcAsc).noquote()
                        << QStringLiteral("A read of %1 shows %2 as it was before a write answered; "
                                          "the answered value is kept")
                               .arg(key, it.key());
                    attributes.insert(it.key(), it->held);
                    changed = true;
                }
                ++it;
                continue;
            }
            const QJsonValue held = attributes.value(it.key());
            if (held == it->written) {
                // This copy has it; another may still be behind.
                it->seenWritten = true;
                ++it;
                continue;
            }
            if (it->older.contains(held)) {
                qCInfo(lcAsc).noquote() << QStringLiteral("A read of %1 shows %2 as it was before a write answered; "
                                                          "the answered value is kept")
                                               .arg(key, it.key());
                attributes.insert(it.key(), it->written);
                changed = true;
                ++it;
                continue;
            }
            // Newer, from elsewhere.
            it = notesOf->erase(it);
        }
        if (notesOf->isEmpty())
            m_notes.erase(notesOf);
        if (changed)
            resource.insert(QLatin1String("attributes"), attributes);
    }
    see(resource);
    return changed;
}

const QJsonObject *AnsweredWrites::seenOf(const QString &key) const
{
    const auto found = m_seen.constFind(key);
    return found == m_seen.constEnd() ? nullptr : &(*found)->attributes;
}

void AnsweredWrites::see(const QJsonObject &resource)
{
    const QString key = keyOf(resource);
    const QJsonObject attributes = attributesOf(resource);
    if (key.isEmpty() || attributes.isEmpty() || !isWritten(resource.value(QLatin1String("type")).toString()))
        return;
    const auto found = m_seen.constFind(key);
    if (found == m_seen.constEnd()) {
        m_seenOrder.push_back({key, {}});
        m_seen.insert(key, std::prev(m_seenOrder.end()));
        if (m_seen.size() > kSeenResources) {
            m_seen.remove(m_seenOrder.front().key);
            m_seenOrder.pop_front();
        }
    } else {
        m_seenOrder.splice(m_seenOrder.end(), m_seenOrder, *found);
    }
    // The list's elements stay where they are; the hash's may move.
    QJsonObject &seen = m_seenOrder.back().attributes;
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it)
        seen.insert(it.key(), it.value());
}

QByteArray AnsweredWrites::read(const QByteArray &responseBody)
{
    // Nothing in it can be written, so nothing in it is kept or held back.
    if (!mentionsWritten(responseBody))
        return responseBody;
    QJsonObject document = objectOf(responseBody);
    if (document.isEmpty())
        return responseBody;
    forgetExpired(m_clock());
    bool changed = false;
    const auto takeAll = [this, &changed](QJsonValue value) {
        if (value.isObject()) {
            QJsonObject resource = value.toObject();
            changed = take(resource) || changed;
            return QJsonValue(resource);
        }
        if (!value.isArray())
            return value;
        QJsonArray resources = value.toArray();
        for (qsizetype i = 0; i < resources.size(); ++i) {
            QJsonObject resource = resources.at(i).toObject();
            if (take(resource)) {
                resources.replace(i, resource);
                changed = true;
            }
        }
        return QJsonValue(resources);
    };
    const QJsonValue data = takeAll(document.value(QLatin1String("data")));
    const QJsonValue included = takeAll(document.value(QLatin1String("included")));
    if (!changed)
        return responseBody;
    document.insert(QLatin1String("data"), data);
    if (document.contains(QLatin1String("included")))
        document.insert(QLatin1String("included"), included);
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

} // namespace tessaro
