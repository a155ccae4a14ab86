#include "log_capture.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex g_mutex;
LogCapture *g_active = nullptr;
QStringList g_messages;

} // namespace

LogCapture::LogCapture(QString category)
    : m_category(std::move(category))
{
    QMutexLocker lock(&g_mutex);
    g_active = this;
    g_messages.clear();
    m_previous = qInstallMessageHandler(&LogCapture::handle);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    QMutexLocker lock(&g_mutex);
    g_active = nullptr;
}

QStringList LogCapture::messages() const
{
    QMutexLocker lock(&g_mutex);
    return g_messages;
}

void LogCapture::clear()
{
    QMutexLocker lock(&g_mutex);
    g_messages.clear();
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QtMessageHandler previous = nullptr;
    {
        QMutexLocker lock(&g_mutex);
        if (!g_active)
            return;
        if (context.category && g_active->m_category == QLatin1String(context.category))
            g_messages.append(message);
        previous = g_active->m_previous;
    }
    if (previous)
        previous(type, context, message);
}
