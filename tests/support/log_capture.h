#pragma once

#include <QString>
#include <QStringList>
#include <QtMessageHandler>

// Collects the log messages of one category while alive and passes every
// message on to the handler that was installed before.
class LogCapture {
public:
    explicit LogCapture(QString category = QStringLiteral("statistics"));
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList messages() const;
    bool contains(const QString &message) const { return messages().contains(message); }
    void clear();

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);

    QString m_category;
    QtMessageHandler m_previous = nullptr;
};
