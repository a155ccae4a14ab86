// screenshots_preview runs the screen against its own fake service and upload
// host: its walk uploads end to end, and kept open it runs until closed.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/types.h>

class TestScreenshotsPreview : public QObject {
    Q_OBJECT

private slots:
    void theWalkUploadsToItsOwnHost();
    void keptOpenItRunsUntilClosed();
};

void TestScreenshotsPreview::theWalkUploadsToItsOwnHost()
{
    QTemporaryDir pictures;
    QVERIFY(pictures.isValid());
    QProcess preview;
    preview.setProcessChannelMode(QProcess::MergedChannels);
    preview.start(QStringLiteral(SCREENSHOTS_PREVIEW), {pictures.path()});
    QVERIFY2(preview.waitForStarted(), qPrintable(preview.errorString()));
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT((output += preview.readAll(), preview.state() == QProcess::NotRunning), 120000);
    output += preview.readAll();
    QVERIFY2(output.contains("upload: completed"), output.constData());
    QCOMPARE(preview.exitStatus(), QProcess::NormalExit);
    QCOMPARE(preview.exitCode(), 0);
    // The walk went on past the upload to its last picture.
    QVERIFY2(QFile::exists(pictures.filePath(QStringLiteral("07-no-app.png"))), output.constData());
}

void TestScreenshotsPreview::keptOpenItRunsUntilClosed()
{
    QProcess preview;
    preview.setProcessChannelMode(QProcess::MergedChannels);
    preview.start(QStringLiteral(SCREENSHOTS_PREVIEW), {QStringLiteral("--stay-open")});
    QVERIFY2(preview.waitForStarted(), qPrintable(preview.errorString()));
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT((output += preview.readAll(), output.contains("screenshot files to drop or choose") ||
                                                               preview.state() == QProcess::NotRunning),
                             60000);
    QVERIFY2(output.contains("screenshot files to drop or choose"), output.constData());
    // Shown, it waits for the user: nothing of its own ends it.
    QTest::qWait(3000);
    output += preview.readAll();
    QVERIFY2(preview.state() == QProcess::Running, output.constData());
    // Closed as a window manager or terminal ends it.
    QCOMPARE(::kill(pid_t(preview.processId()), SIGTERM), 0);
    QTRY_COMPARE_WITH_TIMEOUT(preview.state(), QProcess::NotRunning, 30000);
}

QTEST_GUILESS_MAIN(TestScreenshotsPreview)
#include "tst_screenshots_preview.moc"
