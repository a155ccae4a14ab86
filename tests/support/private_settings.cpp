// Linked into every test and preview program: each run keeps its per-user
// settings in a folder of its own, removed when it ends, so nothing a test or
// a preview stores (checklist ticks, bucket names, model choices) reaches the
// developer's real settings or the next run.
#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

namespace {

void usePrivateSettings()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/tessaro-settings-XXXXXX"));
    if (!folder.isValid())
        qFatal("no private settings folder: %s", qPrintable(folder.errorString()));
    const QString config = folder.filePath(QStringLiteral("config"));
    QDir().mkpath(config);
    // Programs started from here (servers, helpers) look there too.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, config);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(usePrivateSettings)
