#include "analytics_client.h"

#include "statistics_log.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tessaro {

void LoggingAnalyticsClient::configure(const QString &appId)
{
    m_appId = appId;
    qCInfo(lcStatistics).noquote() << "📊 Analytics configured for" << appId;
}

void LoggingAnalyticsClient::logEvent(const QString &name, const QVariantMap &parameters)
{
    if (!isConfigured()) {
        qCWarning(lcStatistics).noquote() << "📊 Analytics event before configuration:" << name;
    }
    const QByteArray params = QJsonDocument(QJsonObject::fromVariantMap(parameters)).toJson(QJsonDocument::Compact);
    qCInfo(lcStatistics).noquote() << "📊 Event" << name << QString::fromUtf8(params);
}

} // namespace tessaro
