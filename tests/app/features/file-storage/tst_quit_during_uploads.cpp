// Closing the main window while files go to the object store, in the whole
// application against the fake App Store Connect and a store that takes the
// files and never answers.
#include "../../shell/signed_in_window.h"
#include "default_r2_storage_service.h"
#include "event_turns.h"
#include "file_list_section.h"
#include "file_upload_section_manager.h"
#include "file_upload_view.h"
#include "s3rver_process.h"
#include "scripted_store.h"
#include "settings_store.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

using namespace tessaro;

namespace {

// Clicks the button called `text` of the next message box that shows, and keeps its question.
class ButtonAnswerer final : public QObject {
public:
    explicit ButtonAnswerer(const QString &text)
    {
        connect(&m_poll, &QTimer::timeout, this, [this, text] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(widget);
                if (!box || !box->isVisible())
                    continue;
                for (QAbstractButton *button : box->buttons()) {
                    if (button->text() == text) {
                        m_poll.stop();
                        question = box->text() + u'\n' + box->informativeText();
                        QTest::mouseClick(button, Qt::LeftButton);
                        return;
                    }
                }
            }
        });
        m_poll.start(10);
    }
    QString question;

private:
    QTimer m_poll;
};

// Sends the store one request of its own and waits for the answer. The store
// takes in what reached it earlier first: a connection broken off before it
// has been counted by then.
bool storeAnswers(const ScriptedStore &store)
{
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, quint16(QUrl(store.endpoint()).port()));
    probe.write("HEAD /probe HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n");
    QByteArray answer;
    const bool closed = QTest::qWaitFor([&] {
        answer += probe.readAll();
        return probe.state() == QAbstractSocket::UnconnectedState;
    });
    return closed && answer.startsWith("HTTP/1.1 ");
}

bool everyStoreIdle()
{
    const QList<DefaultR2StorageService *> services = DefaultR2StorageService::instances();
    return std::all_of(services.cbegin(), services.cend(), [](const DefaultR2StorageService *service) {
        return service->isIdle() && !service->hasRunningUploads();
    });
}

} // namespace

class TestQuitDuringUploads : public QObject {
    Q_OBJECT

private slots:
    void closingWhileUploadingAsksAndStopsThem_data();
    void closingWhileUploadingAsksAndStopsThem();
};

void TestQuitDuringUploads::closingWhileUploadingAsksAndStopsThem_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("files") << false;
    QTest::newRow("folder") << true;
}

void TestQuitDuringUploads::closingWhileUploadingAsksAndStopsThem()
{
    ScriptedStore stalled([](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {"404 Not Found", {}};
        if (method == "GET")
            return ScriptedStore::emptyListing();
        return {};
    });
    QCoreApplication::setOrganizationName(QStringLiteral("TessaroTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_quit_during_uploads"));
    {
        // Where the application keeps the object store's settings.
        SettingsStore settings;
        settings.setValue(QStringLiteral("r2_endpoint"), stalled.endpoint());
        settings.setValue(QStringLiteral("r2_access_key_id"), QString::fromLatin1(fakes::S3rverProcess::accessKeyId));
        settings.setValue(QStringLiteral("r2_bucket_name"), QStringLiteral("uploads"));
        QVERIFY(settings.sync());
    }
    fixtures::SignedInWindow shell;
    testing::waitFor(
        shell.secrets.write(QStringLiteral("r2_secret_access_key"), fakes::S3rverProcess::secretAccessKey));
    QVERIFY(shell.start());
    QVERIFY(shell.open(SidebarItem::fileStorage));
    FileUploadView *browser = shell.view()->detail()->findChild<FileUploadView *>();
    QVERIFY(browser);
    QTRY_VERIFY(browser->fileList()->emptyState()->isVisible());

    QFETCH(bool, folder);
    QTemporaryDir local;
    QVERIFY(QDir(local.path()).mkdir(QStringLiteral("set")));
    const QString first = local.filePath(QStringLiteral("set/first.bin"));
    const QString second = local.filePath(QStringLiteral("set/second.bin"));
    for (const QString &path : {first, second}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(256 * 1024, 'u'));
    }
    const QString firstPut =
        folder ? QStringLiteral("PUT /uploads/set/first.bin") : QStringLiteral("PUT /uploads/first.bin");
    if (folder)
        browser->handleFolderChosen({local.filePath(QStringLiteral("set"))});
    else
        browser->handleFilesChosen({first, second});
    QTRY_VERIFY(stalled.requests().contains(firstPut));

    // Keeping the uploads keeps the window.
    {
        ButtonAnswerer keep(QStringLiteral("Keep Uploading"));
        shell.window->close();
        QTRY_VERIFY(!keep.question.isEmpty());
        QVERIFY2(keep.question.contains(QStringLiteral("still being uploaded")), qPrintable(keep.question));
    }
    // What the answer set off has run, and the store has seen any upload
    // broken off before it: it answers a later connection only after that.
    QVERIFY(testing::runQueuedWork());
    QVERIFY(storeAnswers(stalled));
    QVERIFY(shell.window->isVisible());
    QCOMPARE(stalled.abandoned(), 0);
    QVERIFY(!everyStoreIdle());

    // Stopping them closes it, once every upload and request has ended:
    // nothing is left waiting for an answer when the application ends.
    ButtonAnswerer stop(QStringLiteral("Stop Uploads and Quit"));
    shell.window->close();
    QTRY_VERIFY(!shell.window->isVisible());
    QVERIFY(!stop.question.isEmpty());
    QVERIFY(everyStoreIdle());
    // Every operation of the screen has come to its end: none is left
    // suspended for the sanitizer to find at exit.
    QVERIFY(!browser->fileManager().isBusy());
    QTRY_VERIFY(stalled.abandoned() >= 1);
    QCOMPARE(stalled.requests().filter(QStringLiteral("PUT ")), QStringList{firstPut});
    shell.stop();
}

QTEST_MAIN(TestQuitDuringUploads)
#include "tst_quit_during_uploads.moc"
