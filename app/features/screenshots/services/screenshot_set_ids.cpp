#include "screenshot_set_ids.h"

namespace tessaro {

std::optional<QString> ScreenshotSetIds::find(const QString &localizationId, ScreenshotDisplayType type) const
{
    const auto localization = m_entries.constFind(localizationId);
    if (localization == m_entries.cend())
        return std::nullopt;
    const auto entry = localization->constFind(type);
    return entry == localization->cend() ? std::nullopt : entry->id;
}

QSet<ScreenshotDisplayType> ScreenshotSetIds::typesOf(const QString &localizationId) const
{
    QSet<ScreenshotDisplayType> types;
    const auto localization = m_entries.constFind(localizationId);
    if (localization == m_entries.cend())
        return types;
    for (auto it = localization->cbegin(); it != localization->cend(); ++it)
        if (it->id)
            types.insert(it.key());
    return types;
}

void ScreenshotSetIds::noteRead(const QString &localizationId, const QMap<ScreenshotDisplayType, QString> &sets,
                                quint64 sentAt)
{
    QMap<ScreenshotDisplayType, Entry> &known = m_entries[localizationId];
    bool altered = false;
    QSet<ScreenshotDisplayType> types(sets.keyBegin(), sets.keyEnd());
    for (auto it = known.cbegin(); it != known.cend(); ++it)
        types.insert(it.key());
    for (ScreenshotDisplayType type : std::as_const(types)) {
        Entry &entry = known[type];
        if (entry.stamp > sentAt)
            continue;
        const std::optional<QString> read = sets.contains(type) ? std::optional<QString>(sets.value(type)) : std::nullopt;
        if (entry.id != read) {
            entry.id = read;
            altered = true;
        }
    }
    if (altered)
        emit changed(localizationId);
}

void ScreenshotSetIds::noteMade(const QString &localizationId, ScreenshotDisplayType type, const QString &id)
{
    set(localizationId, type, id);
}

void ScreenshotSetIds::noteGone(const QString &localizationId, ScreenshotDisplayType type, const QString &id)
{
    if (find(localizationId, type) == id)
        set(localizationId, type, std::nullopt);
}

void ScreenshotSetIds::set(const QString &localizationId, ScreenshotDisplayType type, std::optional<QString> id)
{
    Entry &entry = m_entries[localizationId][type];
    entry.stamp = ++m_clock;
    if (entry.id == id)
        return;
    entry.id = std::move(id);
    emit changed(localizationId);
}

void ScreenshotSetIds::endFinding(const QString &localizationId)
{
    m_finding.remove(localizationId);
    emit findingEnded(localizationId);
}

} // namespace tessaro
