#pragma once

#include <QString>
#include <QStringList>

namespace tessaro {

// Destination of the lines the system prints to standard output. Tests install
// a recording sink to read them; the default writes to stdout.
class ConsoleSink {
public:
    virtual ~ConsoleSink() = default;
    virtual void writeLine(const QString &line) = 0;
};

namespace console {

// Thread-safe: the validation cache may print from its worker.
void print(const QString &line);

// Installs `sink` (nullptr restores stdout) and returns the previous one.
// The caller keeps ownership and must restore the previous sink before the
// installed one is destroyed.
ConsoleSink *setSink(ConsoleSink *sink);

} // namespace console

// Records printed lines while alive; restores the previous sink on destruction.
class ConsoleCapture final : public ConsoleSink {
public:
    ConsoleCapture();
    ~ConsoleCapture() override;
    ConsoleCapture(const ConsoleCapture &) = delete;
    ConsoleCapture &operator=(const ConsoleCapture &) = delete;

    void writeLine(const QString &line) override;
    QStringList lines() const;
    void clear();

private:
    ConsoleSink *m_previous = nullptr;
    QStringList m_lines;
};

} // namespace tessaro
