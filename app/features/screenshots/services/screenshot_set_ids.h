#pragma once

#include "screenshot_display_type.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace tessaro {

// The ids of the screenshot sets App Store Connect holds, by localization and display type,
// as last read, made or found gone. Kept by the repository, which outlives every screen, so
// that what one upload learns about a set is what every later one and every view goes by.
// Main thread.
class ScreenshotSetIds final : public QObject {
    Q_OBJECT
public:
    std::optional<QString> find(const QString &localizationId, ScreenshotDisplayType type) const;
    bool contains(const QString &localizationId, ScreenshotDisplayType type) const
    {
        return find(localizationId, type).has_value();
    }
    // The display types the localization is known to hold a set of.
    QSet<ScreenshotDisplayType> typesOf(const QString &localizationId) const;

    // A read of a localization's sets is about to be sent: its answer is noted with this.
    quint64 readStarts() const { return m_clock; }
    // What a read sent at `sentAt` found: every set of the localization, none beside them.
    // A set made or found gone after the read was sent is newer than its answer and stays.
    void noteRead(const QString &localizationId, const QMap<ScreenshotDisplayType, QString> &sets, quint64 sentAt);
    void noteMade(const QString &localizationId, ScreenshotDisplayType type, const QString &id);
    // A request naming set `id` was refused as naming no set. Forgotten only while it is
    // still the id known: another upload may have found or made its successor already.
    void noteGone(const QString &localizationId, ScreenshotDisplayType type, const QString &id);

    // The uploads that find their set gone look for its successor one at a time, so that a
    // batch reads the sets (and makes the set) once, not once a file.
    bool isFinding(const QString &localizationId) const { return m_finding.contains(localizationId); }
    void beginFinding(const QString &localizationId) { m_finding.insert(localizationId); }
    void endFinding(const QString &localizationId);

signals:
    // What is known of the localization's sets changed.
    void changed(const QString &localizationId);
    void findingEnded(const QString &localizationId);

private:
    struct Entry {
        std::optional<QString> id;
        quint64 stamp = 0;
    };
    void set(const QString &localizationId, ScreenshotDisplayType type, std::optional<QString> id);

    QHash<QString, QMap<ScreenshotDisplayType, Entry>> m_entries;
    quint64 m_clock = 0;
    QSet<QString> m_finding;
};

} // namespace tessaro
