#include "analytics_client.h"
#include "console.h"
#include "english_plurals.h"
#include "log_capture.h"
#include "statistics_log.h"

#include <QTest>
#include <QThread>

using namespace tessaro;

class TstLogging : public QObject {
    Q_OBJECT
private slots:
    // Counted texts read in English without translation files: every program
    // gets the forms when its application object is made.
    void countedTextsAgreeWithTheirNumber_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one") << "%n risk(s)" << 1 << "1 risk";
        QTest::newRow("none") << "%n risk(s)" << 0 << "0 risks";
        QTest::newRow("many") << "%n risk(s)" << 12 << "12 risks";
        QTest::newRow("two choices") << "%n (is|are) there, %n entit(y|ies)" << 1 << "1 is there, 1 entity";
        QTest::newRow("two choices, many") << "%n (is|are) there, %n entit(y|ies)" << 3
                                           << "3 are there, 3 entities";
        QTest::newRow("other parentheses stay") << "Cannot submit: %1 (%n issue(s))" << 1
                                                << "Cannot submit: %1 (1 issue)";
        QTest::newRow("not counted") << "Tap (s) to review" << -1 << "Tap (s) to review";
    }
    void countedTextsAgreeWithTheirNumber()
    {
        QFETCH(QString, source);
        QFETCH(int, n);
        QFETCH(QString, shown);
        const QByteArray utf8 = source.toUtf8();
        QCOMPARE(QCoreApplication::translate("Any", utf8.constData(), nullptr, n), shown);
        QVERIFY(tessaro::EnglishPlurals::resolve(QStringLiteral("No count (s)"), 2).isNull());
    }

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
