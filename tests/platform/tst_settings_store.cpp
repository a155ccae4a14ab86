#include "settings_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

class TstSettingsStore : public QObject {
    Q_OBJECT

    static void useApplicationIdentity()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Tessaro"));
        QCoreApplication::setApplicationName(QStringLiteral("Tessaro"));
    }

private slots:
    void keysAreStoredExactlyAsNamedAndSurviveReopening()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        {
            SettingsStore store(path);
            store.setValue(QStringLiteral("AISettings.model"), QStringLiteral("gpt-4o"));
            store.setValue(QStringLiteral("r2_bucket_name"), QStringLiteral("assets"));
            store.setValue(QStringLiteral("checklist.123"), QVariantList{true, false});
            QVERIFY(store.sync());
        }
        SettingsStore reopened(path);
        QCOMPARE(reopened.value(QStringLiteral("AISettings.model")).toString(), QStringLiteral("gpt-4o"));
        QCOMPARE(reopened.value(QStringLiteral("r2_bucket_name")).toString(), QStringLiteral("assets"));
        QCOMPARE(reopened.value(QStringLiteral("checklist.123")).toList().size(), 2);
        QVERIFY(!reopened.contains(QStringLiteral("AISettings")));
        reopened.remove(QStringLiteral("r2_bucket_name"));
        QVERIFY(!reopened.contains(QStringLiteral("r2_bucket_name")));
        QCOMPARE(reopened.value(QStringLiteral("r2_region"), QStringLiteral("auto")).toString(), QStringLiteral("auto"));
    }

    // Test and preview programs keep the default store to themselves: one
    // run stores a value the way the application does, the next run does
    // not find it, and the user's own settings folder is never written.
    void eachRunHasPrivateDefaultSettings()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        environment.insert(QStringLiteral("TESSARO_SETTINGS_PROBE"), QStringLiteral("1"));
        for (const char *step : {"probeStoresAValue", "probeFindsNoEarlierValue"}) {
            QProcess run;
            run.setProcessEnvironment(environment);
            run.setProcessChannelMode(QProcess::MergedChannels);
            run.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(step)});
            QVERIFY(run.waitForFinished(60000));
            QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, run.readAll().constData());
        }
        QVERIFY2(!QDir(home.filePath(QStringLiteral(".config"))).exists(), "a run wrote into $HOME/.config");
    }

    void probeStoresAValue()
    {
        if (qEnvironmentVariableIsEmpty("TESSARO_SETTINGS_PROBE"))
            QSKIP("run by eachRunHasPrivateDefaultSettings");
        useApplicationIdentity();
        SettingsStore store;
        store.setValue(QStringLiteral("checklist.app-1"), true);
        QVERIFY(store.sync());
        QVERIFY(QFile::exists(store.fileName()));
    }

    void probeFindsNoEarlierValue()
    {
        if (qEnvironmentVariableIsEmpty("TESSARO_SETTINGS_PROBE"))
            QSKIP("run by eachRunHasPrivateDefaultSettings");
        useApplicationIdentity();
        SettingsStore store;
        QVERIFY2(!store.contains(QStringLiteral("checklist.app-1")), qPrintable(store.fileName()));
    }

    void unwritableStoreReportsFailure()
    {
        SettingsStore store(QStringLiteral("/proc/tessaro-cannot-write/settings.ini"));
        store.setValue(QStringLiteral("key"), 1);
        QVERIFY(!store.sync());
    }
};

QTEST_GUILESS_MAIN(TstSettingsStore)
#include "tst_settings_store.moc"
