// file_storage_preview runs a server of its own: however the preview ends,
// the server ends with it.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTest>

#include <csignal>

#include <sys/types.h>
#include <unistd.h>

namespace {

// Whether process `pid` still runs (a process that ended but was not yet
// collected by its parent runs no more).
bool runs(qint64 pid)
{
    if (::kill(pid_t(pid), 0) != 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true; // no /proc: what kill() says
    const QByteArray line = stat.readAll();
    const qsizetype state = line.lastIndexOf(')') + 2;
    return state >= 2 && state < line.size() && line.at(state) != 'Z' && line.at(state) != 'X';
}

bool listens(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    return socket.waitForConnected(2000);
}

} // namespace

class TestFileStoragePreview : public QObject {
    Q_OBJECT

private slots:
    void theServerEndsWithThePreview_data();
    void theServerEndsWithThePreview();
};

void TestFileStoragePreview::theServerEndsWithThePreview_data()
{
    QTest::addColumn<int>("signal"); // 0: the preview quits by itself, as when its window is closed
    QTest::newRow("terminated") << int(SIGTERM);
    QTest::newRow("interrupted") << int(SIGINT);
    QTest::newRow("its terminal closed") << int(SIGHUP);
    QTest::newRow("quits") << 0;
#ifdef Q_OS_LINUX
    // Nothing of the preview's own can run: the system ends the server.
    QTest::newRow("killed") << int(SIGKILL);
#endif
}

void TestFileStoragePreview::theServerEndsWithThePreview()
{
    QFETCH(int, signal);
    QProcess preview;
    preview.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{QStringLiteral("--empty")};
    if (signal == 0)
        arguments << QStringLiteral("--quit-after") << QStringLiteral("500");
    preview.start(QStringLiteral(FILE_STORAGE_PREVIEW), arguments);
    QVERIFY2(preview.waitForStarted(), qPrintable(preview.errorString()));

    static const QRegularExpression shown(QStringLiteral("against http://127\\.0\\.0\\.1:(\\d+) \\(server pid (\\d+)\\)"));
    QByteArray output;
    QRegularExpressionMatch match;
    const auto shownOrEnded = [&] {
        output += preview.readAll();
        match = shown.match(QString::fromUtf8(output));
        return match.hasMatch() || preview.state() == QProcess::NotRunning;
    };
    QTRY_VERIFY_WITH_TIMEOUT(shownOrEnded(), 60000);
    QVERIFY2(match.hasMatch(), output.constData());
    const int port = match.captured(1).toInt();
    const qint64 server = match.captured(2).toLongLong();
    QVERIFY(server > 0);
    // Whatever the outcome, no server of this test is left behind.
    const auto cleanUp = qScopeGuard([server] {
        if (runs(server))
            ::kill(pid_t(server), SIGKILL);
    });
    if (signal != 0) {
        QVERIFY(runs(server));
        QVERIFY(listens(port));
        QCOMPARE(::kill(pid_t(preview.processId()), signal), 0);
    }
    QTRY_COMPARE_WITH_TIMEOUT(preview.state(), QProcess::NotRunning, 30000);
    if (signal == SIGKILL) {
        // Its threads end one after another: the port closes with the last.
        QTRY_VERIFY_WITH_TIMEOUT(!runs(server) && !listens(port), 10000);
    } else {
        // The preview stopped its server before it ended.
        QVERIFY(!runs(server));
        if (signal != 0) {
            QCOMPARE(preview.exitStatus(), QProcess::CrashExit); // ended as the signal ends it
            QCOMPARE(preview.exitCode(), signal);
        }
    }
    QVERIFY(!listens(port));
}

QTEST_GUILESS_MAIN(TestFileStoragePreview)
#include "tst_file_storage_preview.moc"
