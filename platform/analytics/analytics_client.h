#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

namespace tessaro {

// Usage analytics: configured once at launch, then named events with parameters.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    virtual void configure(const QString &appId) = 0;
    virtual void logEvent(const QString &name, const QVariantMap &parameters = {}) = 0;
};

// The application's client: it writes each event to the log and sends nothing anywhere.
class LoggingAnalyticsClient final : public AnalyticsClient {
public:
    void configure(const QString &appId) override;
    void logEvent(const QString &name, const QVariantMap &parameters = {}) override;

    bool isConfigured() const { return !m_appId.isEmpty(); }

private:
    QString m_appId;
};

// Remembers every call, for tests.
class RecordingAnalyticsClient final : public AnalyticsClient {
public:
    struct Event {
        QString name;
        QVariantMap parameters;
    };

    void configure(const QString &appId) override { m_configuredAppIds.append(appId); }
    void logEvent(const QString &name, const QVariantMap &parameters = {}) override
    {
        m_events.append({name, parameters});
    }

    const QStringList &configuredAppIds() const { return m_configuredAppIds; }
    const QList<Event> &events() const { return m_events; }

private:
    QStringList m_configuredAppIds;
    QList<Event> m_events;
};

} // namespace tessaro
