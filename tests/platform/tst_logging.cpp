#include "analytics_client.h"
#include "console.h"
#include "log_capture.h"
#include "statistics_log.h"

#include <QTest>
#include <QThread>

using namespace tessaro;

class TstLogging : public QObject {
    Q_OBJECT
private slots:
    void consoleCaptureReadsPrintedLinesAndRestoresPreviousSink()
    {
        ConsoleCapture outer;
        {
            ConsoleCapture inner;
            console::print(QStringLiteral("✅ saved"));
            QCOMPARE(inner.lines(), QStringList{QStringLiteral("✅ saved")});
            QVERIFY(outer.lines().isEmpty());
        }
        console::print(QStringLiteral("🔄 again"));
        QCOMPARE(outer.lines(), QStringList{QStringLiteral("🔄 again")});
    }

    void consoleLinesFromSeveralThreadsAreNeitherLostNorTorn()
    {
        ConsoleCapture capture;
        QList<QThread *> threads;
        for (int t = 0; t < 4; ++t) {
            threads.append(QThread::create([t] {
                for (int i = 0; i < 200; ++i)
                    console::print(QStringLiteral("💾 thread %1 line %2").arg(t).arg(i));
            }));
            threads.last()->start();
        }
        for (QThread *thread : threads) {
            thread->wait();
            delete thread;
        }
        const QStringList lines = capture.lines();
        QCOMPARE(lines.size(), 800);
        for (const QString &line : lines)
            QVERIFY2(line.startsWith(QStringLiteral("💾 thread ")), qPrintable(line));
    }

    void statisticsCategoryKeepsEmojiPrefixes()
    {
        LogCapture log;
        qCInfo(lcStatistics).noquote() << "📸 Loaded 3 screenshots";
        qCWarning(lcStatistics).noquote() << "❌ Save failed";
        QCOMPARE(log.messages(),
                 (QStringList{QStringLiteral("📸 Loaded 3 screenshots"), QStringLiteral("❌ Save failed")}));
        QCOMPARE(QLatin1String(lcStatistics().categoryName()), QLatin1String("statistics"));
    }

    void loggingAnalyticsClientWritesEventsToTheLogOnly()
    {
        LogCapture log;
        LoggingAnalyticsClient client;
        client.configure(QStringLiteral("dev.example.App"));
        client.logEvent(QStringLiteral("app_screenshots_view_appear"), {{QStringLiteral("screenshot_count"), 4}});
        QVERIFY(client.isConfigured());
        const QStringList messages = log.messages();
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.at(1),
                 QStringLiteral("📊 Event app_screenshots_view_appear {\"screenshot_count\":4}"));
    }

    void recordingAnalyticsClientKeepsEveryCall()
    {
        RecordingAnalyticsClient client;
        client.configure(QStringLiteral("id"));
        client.logEvent(QStringLiteral("a"));
        client.logEvent(QStringLiteral("b"), {{QStringLiteral("n"), 1}});
        QCOMPARE(client.configuredAppIds(), QStringList{QStringLiteral("id")});
        QCOMPARE(client.events().size(), 2);
        QCOMPARE(client.events().at(1).parameters.value(QStringLiteral("n")).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TstLogging)
#include "tst_logging.moc"
