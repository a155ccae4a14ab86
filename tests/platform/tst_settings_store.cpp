#include "settings_store.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

class TstSettingsStore : public QObject {
    Q_OBJECT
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

    void unwritableStoreReportsFailure()
    {
        SettingsStore store(QStringLiteral("/proc/tessaro-cannot-write/settings.ini"));
        store.setValue(QStringLiteral("key"), 1);
        QVERIFY(!store.sync());
    }
};

QTEST_GUILESS_MAIN(TstSettingsStore)
#include "tst_settings_store.moc"
