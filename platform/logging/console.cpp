#include "console.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace tessaro {

namespace {

QMutex &sinkMutex()
{
    static QMutex mutex;
    return mutex;
}

ConsoleSink *&currentSink()
{
    static ConsoleSink *sink = nullptr;
    return sink;
}

} // namespace

namespace console {

void print(const QString &line)
{
    QMutexLocker lock(&sinkMutex());
    if (ConsoleSink *sink = currentSink()) {
        sink->writeLine(line);
        return;
    }
    const QByteArray utf8 = line.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

ConsoleSink *setSink(ConsoleSink *sink)
{
    QMutexLocker lock(&sinkMutex());
    ConsoleSink *previous = currentSink();
    currentSink() = sink;
    return previous;
}

} // namespace console

ConsoleCapture::ConsoleCapture()
    : m_previous(console::setSink(this))
{
}

ConsoleCapture::~ConsoleCapture()
{
    console::setSink(m_previous);
}

// Called with the sink mutex held, so the list needs no lock of its own for
// writers; readers run on the test thread after the work has finished.
void ConsoleCapture::writeLine(const QString &line)
{
    m_lines.append(line);
}

QStringList ConsoleCapture::lines() const
{
    QMutexLocker lock(&sinkMutex());
    return m_lines;
}

void ConsoleCapture::clear()
{
    QMutexLocker lock(&sinkMutex());
    m_lines.clear();
}

} // namespace tessaro
