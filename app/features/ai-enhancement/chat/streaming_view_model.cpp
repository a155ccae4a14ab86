#include "streaming_view_model.h"

#include <QTimer>

#include <algorithm>

namespace tessaro {

StreamingViewModel::StreamingViewModel(int scrollChunkSize, QObject *parent)
    : QObject(parent)
    , m_chunkSize(std::max(1, scrollChunkSize))
{
}

void StreamingViewModel::setAutoScrollEnabled(bool enabled)
{
    m_autoScroll = enabled;
}

void StreamingViewModel::setShouldScrollToBottom(bool value)
{
    m_shouldScroll = value;
    emit shouldScrollToBottomChanged();
}

void StreamingViewModel::setScrollChunkSize(int size)
{
    // Below 1 no chunk could ever be taken and the release loop would not end.
    m_chunkSize = std::max(1, size);
}

qint64 StreamingViewModel::lastNumber() const
{
    if (!m_pending.isEmpty())
        return m_pending.last().lineNumber;
    if (!m_visible.isEmpty())
        return m_visible.last().lineNumber;
    return 0;
}

void StreamingViewModel::appendLine(const QString &text)
{
    m_pending.append({text, lastNumber() + 1, QUuid::createUuid()});
    if (m_pending.size() >= m_chunkSize)
        flushNextChunk();
}

void StreamingViewModel::appendLines(const QStringList &texts)
{
    const qint64 base = lastNumber();
    for (qsizetype i = 0; i < texts.size(); ++i)
        m_pending.append({texts.at(i), base + 1 + i, QUuid::createUuid()});
    while (m_pending.size() >= m_chunkSize)
        flushNextChunk();
}

void StreamingViewModel::flushNextChunk()
{
    if (m_pending.isEmpty())
        return;
    const qsizetype count = std::min<qsizetype>(m_chunkSize, m_pending.size());
    m_visible.append(m_pending.mid(0, count));
    m_pending.remove(0, count);
    emit visibleLinesChanged();
    requestScroll();
}

void StreamingViewModel::flushAllPending()
{
    if (m_pending.isEmpty())
        return;
    m_visible.append(m_pending);
    m_pending.clear();
    emit visibleLinesChanged();
    requestScroll();
}

void StreamingViewModel::requestScroll()
{
    if (!m_autoScroll)
        return;
    // Posted, so the view has drawn the new lines before it scrolls to them.
    QTimer::singleShot(0, this, [this] { setShouldScrollToBottom(true); });
}

} // namespace tessaro
