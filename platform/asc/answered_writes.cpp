#include "answered_writes.h"

#include "asc_request_provider.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <iterator>

namespace tessaro {

namespace {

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

} // namespace

AnsweredWrites::AnsweredWrites(std::chrono::milliseconds settleTime, Clock clock)
    : m_settleTime(settleTime)
    , m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); }))
{
}

void AnsweredWrites::answered(const QByteArray &method, const QByteArray &requestBody, const QByteArray &responseBody)
{
    const QJsonObject sent = objectOf(requestBody).value(QLatin1String("data")).toObject();
    const QString key = keyOf(sent);
    if (method == "POST") {
        // A resource made: its answer is what the service holds of it.
        see(objectOf(responseBody).value(QLatin1String("data")).toObject());
        return;
    }
    if (method != "PATCH" || key.isEmpty())
        return;
    const QJsonObject attributes = sent.value(QLatin1String("attributes")).toObject();
    if (attributes.isEmpty())
        return;
    const auto now = m_clock();
    // Writes of resources not read since are forgotten once they had time to settle.
    for (auto resource = m_notes.begin(); resource != m_notes.end();) {
        resource->removeIf([now](const auto &note) { return note.value().until <= now; });
        resource = resource->isEmpty() ? m_notes.erase(resource) : std::next(resource);
    }
    QJsonObject &seen = m_seen[key];
    QHash<QString, Note> &notes = m_notes[key];
    const auto until = now + m_settleTime;
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it) {
        Note &note = notes[it.key()];
        // What the app knows of the field is the last write answered, when
        // there was one: with two writes before either shows, a read of
        // either earlier value is still older than the last.
        if (seen.contains(it.key()) && !note.older.contains(seen.value(it.key())))
            note.older.append(seen.value(it.key()));
        note.older.removeAll(it.value());
        note.written = it.value();
        note.until = until;
        seen.insert(it.key(), it.value());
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
        QJsonObject attributes = resource.value(QLatin1String("attributes")).toObject();
        const auto now = m_clock();
        for (auto it = notesOf->begin(); it != notesOf->end();) {
            if (!attributes.contains(it.key())) {
                ++it;
                continue;
            }
            const QJsonValue held = attributes.value(it.key());
            if (held != it->written && now < it->until && it->older.contains(held)) {
                qCInfo(lcAsc).noquote() << QStringLiteral("A read of %1 shows %2 as it was before a write answered; "
                                                          "the answered value is kept")
                                               .arg(key, it.key());
                attributes.insert(it.key(), it->written);
                changed = true;
                ++it;
                continue;
            }
            // Arrived, or newer from elsewhere, or too long ago to tell.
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

void AnsweredWrites::see(const QJsonObject &resource)
{
    const QString key = keyOf(resource);
    const QJsonObject attributes = resource.value(QLatin1String("attributes")).toObject();
    if (key.isEmpty() || attributes.isEmpty())
        return;
    QJsonObject &seen = m_seen[key];
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it)
        seen.insert(it.key(), it.value());
}

QByteArray AnsweredWrites::read(const QByteArray &responseBody)
{
    QJsonObject document = objectOf(responseBody);
    if (document.isEmpty())
        return responseBody;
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
