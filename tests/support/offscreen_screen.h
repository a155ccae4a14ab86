#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSize>
#include <QString>

namespace testing {

// Gives the offscreen platform one screen of `size` pixels at 96 dpi, for a
// test that needs a screen of its own size: called from the test's
// initMain(), before the application exists. `name` names the screen and
// the file the platform reads it from.
inline void useOffscreenScreen(const QString &name, QSize size)
{
    const QString config = QDir::temp().filePath(
        QStringLiteral("tessaro-%1-%2.json").arg(name).arg(QCoreApplication::applicationPid()));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly))
        file.write(QStringLiteral(R"({"screens": [{"name": "%1", "x": 0, "y": 0, "width": %2, "height": %3,
                           "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                       .arg(name)
                       .arg(size.width())
                       .arg(size.height())
                       .toUtf8());
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toLocal8Bit());
}

// The same screen magnified by QT_SCALE_FACTOR, when it is set (1 when not):
// `room` device-independent pixels of it at that scale.
inline void useOffscreenScreenMagnified(const QString &name, QSize room)
{
    const double scale =
        qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0;
    useOffscreenScreen(name, QSize(qRound(room.width() * scale), qRound(room.height() * scale)));
}

} // namespace testing
