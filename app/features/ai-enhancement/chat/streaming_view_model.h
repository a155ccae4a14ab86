#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

namespace tessaro {

struct StreamingLine {
    QString text;
    qint64 lineNumber = 0;
    QUuid id;
};

// Collects streamed lines and releases them to a view in chunks, so a fast
// stream redraws once per chunk. A chunk size below 1 is treated as 1.
class StreamingViewModel final : public QObject {
    Q_OBJECT
public:
    explicit StreamingViewModel(int scrollChunkSize = 5, QObject *parent = nullptr);

    const QList<StreamingLine> &visibleLines() const { return m_visible; }
    const QList<StreamingLine> &pendingLines() const { return m_pending; }
    bool isAutoScrollEnabled() const { return m_autoScroll; }
    void setAutoScrollEnabled(bool enabled);
    bool shouldScrollToBottom() const { return m_shouldScroll; }
    void setShouldScrollToBottom(bool value);
    int scrollChunkSize() const { return m_chunkSize; }
    void setScrollChunkSize(int size);

    void appendLine(const QString &text);
    void appendLines(const QStringList &texts);
    void flushNextChunk();
    void flushAllPending();

signals:
    void visibleLinesChanged();
    void shouldScrollToBottomChanged();

private:
    qint64 lastNumber() const;
    void requestScroll();

    QList<StreamingLine> m_visible;
    QList<StreamingLine> m_pending;
    bool m_autoScroll = true;
    bool m_shouldScroll = false;
    int m_chunkSize;
};

} // namespace tessaro
