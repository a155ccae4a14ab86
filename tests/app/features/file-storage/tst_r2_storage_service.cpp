// The object store operations against a real S3-compatible server (s3rver on
// loopback). s3rver checks the access key id but not V4 signatures; those are
// checked against botocore in tst_r2_request_signer.
#include "console.h"
#include "default_r2_storage_service.h"
#include "r2_service_error.h"
#include "repeating_token_store.h"
#include "s3rver_process.h"
#include "scripted_store.h"
#include "store_relay.h"
#include "wait_for.h"

#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

namespace {

// Runs the task to its end and returns the kind of the R2ServiceError it throws. Other exceptions
// pass through the catch, and a task that succeeds ends in std::runtime_error, so a comparison
// with an expected kind cannot pass when nothing failed.
template<typename T> R2ServiceError::Kind failureKind(QCoro::Task<T> task)
{
    try {
        // A QCoro::Task can only be moved, so the caller's task is consumed here and cannot be
        // awaited a second time.
        testing::waitFor(std::move(task));
    } catch (const R2ServiceError &error) {
        return error.kind();
    }
    throw std::runtime_error("the operation did not fail with R2ServiceError");
}

// Creates the parent folders first, so tests can pass nested paths such as "one/report.pdf".
// WriteOnly truncates, so writing to a path again replaces its old content.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The bytes are flushed when the QFile goes out of scope on return, so an upload started after
    // this call reads the complete file.
    file.write(bytes);
}

} // namespace

// One store process serves the whole run, while init() gives each test function, and each of its
// data rows, a service of its own. Tests that compare complete listings use buckets or prefixes of
// their own, because objects stored by one test are still there for the next. Qt Test calls the
// slots in the order they are declared.
class TestR2StorageService : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void listsOneLevelWithFoldersAndPages();
    void uploadsAndKeepsOneRecordPerUpload();
    void failedUploadEndsItsRecord();
    void createsFolderMarkers();
    void renameCopiesThenDeletesAndNeverOverwrites();
    void deletesObjectsAndWholeFolders();
    void refusedListingsAreFailures_data();
    void refusedListingsAreFailures();
    void aListingThatWouldNeverEndFails_data();
    void aListingThatWouldNeverEndFails();
    void connectionTest();
    void withoutConfigurationNothingIsSent();
    void lineBreaksNeverReachARequest();
    void keysThatWouldLeaveTheirFolderAreRefused_data();
    void keysThatWouldLeaveTheirFolderAreRefused();
    void aRenameDeletesOnlyAConfirmedCopy_data();
    void aRenameDeletesOnlyAConfirmedCopy();
    // Has to run before aCancelNeverRemovesALaterUploadOfTheSameName: both use the "cancels"
    // bucket, this one expects the whole bucket to become empty, and the later one leaves
    // "again/notes.bin" in it.
    void aCancelledUploadLeavesNothing();
    void aTimedOutUploadLeavesNothing_data();
    void aTimedOutUploadLeavesNothing();
    void anUploadCutPartWayIsToldAsLost_data();
    void anUploadCutPartWayIsToldAsLost();
    void aCancelNeverRemovesALaterUploadOfTheSameName();
    void failedConnectionTestsNameTheStoresReason_data();
    void failedConnectionTestsNameTheStoresReason();
    void aStoreThatNeverAnswersIsSaidSo();
    void aConnectionTestCanBeStopped();
    void stopEndsTheWholeFolder();
    void stoppingEverythingEndsEveryOperation();
    void stopBreaksOffWhatAnEndedUploadClearsUp_data();
    void stopBreaksOffWhatAnEndedUploadClearsUp();
    void anUploadMayOutliveItsService();

private:
    // Settings for the running test server. Tests that need a wrong key or another endpoint change
    // their own copy.
    R2Configuration config(const QString &bucket = QStringLiteral("media")) const;
    // Lists the full keys under a prefix through all levels and pages, unlike listFiles, which
    // gives one level and one page.
    QStringList keysIn(const QString &prefix);
    // Stores a small object and waits until the upload has ended. A failed upload throws out of
    // the calling test.
    void put(const QString &key, const QByteArray &bytes = "x");

    // Started once in initTestCase and kept until the test object is destroyed.
    fakes::S3rverProcess m_server;
    // Replaced before each test, so records, settings, timeouts and a stopped state do not carry
    // over.
    std::unique_ptr<DefaultR2StorageService> m_service;
    // Local source files for the uploads. The folder is shared by all tests, so the file names
    // inside it are kept apart from test to test, and it is removed with the test object.
    QTemporaryDir m_files;
};

// Reads the endpoint from the server, so the result is usable only after initTestCase has started
// it.
R2Configuration TestR2StorageService::config(const QString &bucket) const
{
    return R2Configuration{m_server.endpoint(),
                           QString::fromLatin1(fakes::S3rverProcess::accessKeyId),
                           QString::fromLatin1(fakes::S3rverProcess::secretAccessKey),
                           bucket,
                           {}};
}

void TestR2StorageService::initTestCase()
{
    // The buckets the tests count on. "no-such-bucket" and "stolen.mov" are left out on purpose:
    // tests below need them to be missing. When this check fails, Qt Test runs none of the test
    // functions.
    QVERIFY2(m_server.start({"media", "paging", "folders", "renames", "deletes", "escapes", "cancels"}),
             qPrintable(m_server.errorString()));
}

void TestR2StorageService::init()
{
    // A service that was told to stop everything refuses further requests, as
    // stoppingEverythingEndsEveryOperation shows, so one service could not be kept for all tests.
    m_service = std::make_unique<DefaultR2StorageService>();
    m_service->setConfiguration(config());
}

QStringList TestR2StorageService::keysIn(const QString &prefix)
{
    return testing::waitFor(m_service->listAllKeys(prefix));
}

void TestR2StorageService::put(const QString &key, const QByteArray &bytes)
{
    // The same local file is overwritten by each call. That works because waitFor returns only
    // after the upload has ended, so no earlier upload is still reading it.
    const QString path = m_files.filePath(QStringLiteral("put-source"));
    writeFile(path, bytes);
    testing::waitFor(m_service->uploadFile(path, key));
}

void TestR2StorageService::listsOneLevelWithFoldersAndPages()
{
    m_service->setConfiguration(config(QStringLiteral("paging")));
    put(QStringLiteral("top.txt"), "hello");
    put(QStringLiteral("photos/2024/a b+c.jpg"));
    put(QStringLiteral("photos/cover.png"));

    // No prefix and no token ask for the first page at the root of the bucket. Of the three keys
    // stored, "top.txt" is a file of this level, and the two below "photos/" fold into the single
    // prefix "photos/".
    const R2ListingResult root = testing::waitFor(m_service->listFiles(std::nullopt, std::nullopt));
    QCOMPARE(root.files.size(), 1);
    QCOMPARE(root.files.first().key, QStringLiteral("top.txt"));
    QCOMPARE(root.files.first().size, 5);
    // HTTP puts an entity tag in double quotes; the listing has to hand it out without them.
    QVERIFY(!root.files.first().etag.contains(u'"'));
    QCOMPARE(root.commonPrefixes, QStringList{"photos/"});

    // The prefix decoded from the reply is what the next request sends.
    const R2ListingResult photos = testing::waitFor(m_service->listFiles(root.commonPrefixes.first(), std::nullopt));
    QCOMPARE(photos.files.size(), 1);
    // The name is the part of the key after the folder, while the key itself stays complete.
    QCOMPARE(photos.files.first().name, QStringLiteral("cover.png"));
    QCOMPARE(photos.commonPrefixes, QStringList{"photos/2024/"});
    const R2ListingResult year = testing::waitFor(m_service->listFiles(photos.commonPrefixes.first(), std::nullopt));
    // A space and a plus are easily mistaken for each other in an encoded URL, so this key has
    // both and must come back unchanged after the upload, the prefix request and the listing.
    QCOMPARE(year.files.first().key, QStringLiteral("photos/2024/a b+c.jpg"));

    // More than one page: 1001 objects under one prefix, sent concurrently.
    const QString path = m_files.filePath(QStringLiteral("tiny"));
    writeFile(path, "1");
    // A QCoro task starts running when it is created, so all 1001 uploads are under way before the
    // first one is awaited. The vector keeps the tasks until then.
    std::vector<QCoro::Task<R2OperationResult>> uploads;
    // The numbers are padded to four digits, "many/0000.txt" to "many/1000.txt", so the store's
    // order by key is also the numeric order. S3 puts at most 1000 keys on a page, so 1001 is the
    // smallest count that needs a second one.
    for (int i = 0; i < 1001; ++i)
        uploads.push_back(m_service->uploadFile(path, QStringLiteral("many/%1.txt").arg(i, 4, 10, QLatin1Char('0'))));
    for (auto &upload : uploads)
        testing::waitFor(std::move(upload));
    const R2ListingResult first = testing::waitFor(m_service->listFiles(QStringLiteral("many/"), std::nullopt));
    QVERIFY(first.isTruncated);
    QVERIFY(first.continuationToken);
    // The prefix has to be sent again with the token; the token only says where the listing goes
    // on.
    const R2ListingResult second =
        testing::waitFor(m_service->listFiles(QStringLiteral("many/"), first.continuationToken));
    // Comparing the sum shows that no key was lost or listed twice at the page break, without
    // fixing how many keys the first page holds.
    QCOMPARE(first.files.size() + second.files.size(), 1001);
    QVERIFY(!second.isTruncated);
    QCOMPARE(second.files.last().key, QStringLiteral("many/1000.txt"));
    // listAllKeys must follow the continuation token by itself and arrive at the same 1001 keys.
    QCOMPARE(keysIn(QStringLiteral("many/")).size(), 1001);
}

void TestR2StorageService::uploadsAndKeepsOneRecordPerUpload()
{
    // Both local files are called "report.pdf" but are stored under different keys, which lets the
    // checks below tell a name taken from the key from one taken from the local path.
    const QString first = m_files.filePath(QStringLiteral("one/report.pdf"));
    const QString second = m_files.filePath(QStringLiteral("two/report.pdf"));
    writeFile(first, QByteArray(300 * 1024, 'a'));
    writeFile(second, "short");
    // Connected before the first upload, as the signal for an appended record would otherwise be
    // missed.
    QSignalSpy changes(m_service.get(), &DefaultR2StorageService::uploadProgressesChanged);

    const R2OperationResult result = testing::waitFor(m_service->uploadFile(first, QStringLiteral("docs/report.pdf")));
    QVERIFY(result.success);
    QCOMPARE(result.message, QStringLiteral("File uploaded successfully"));
    testing::waitFor(m_service->uploadFile(second, QStringLiteral("docs/report copy.pdf")));

    const QList<UploadProgress> records = m_service->uploadProgresses();
    QCOMPARE(records.size(), 2);
    QVERIFY(records[0].id != records[1].id);
    // Each record names what it stored, not the local file.
    QCOMPARE(records[0].fileName, QStringLiteral("report.pdf"));
    QCOMPARE(records[1].fileName, QStringLiteral("report copy.pdf"));
    // 300 * 1024 bytes is 307200, the size of the first file; "short" has 5.
    QCOMPARE(records[0].totalBytes, 300 * 1024);
    QCOMPARE(records[1].totalBytes, 5);
    for (const UploadProgress &record : records) {
        QVERIFY(record.isCompleted());
        QCOMPARE(record.uploadedBytes, record.totalBytes);
        QVERIFY(!record.error);
    }
    // Two uploads with two changes each make 4. Progress in between may add more signals, so only
    // the lower bound is fixed.
    QVERIFY(changes.size() >= 4); // an append and an end each, at least
    // The space (0x20) sorts before the dot (0x2E), which is why "report copy.pdf" comes ahead of
    // "report.pdf".
    QCOMPARE(keysIn(QStringLiteral("docs/")), QStringList({"docs/report copy.pdf", "docs/report.pdf"}));
}

void TestR2StorageService::failedUploadEndsItsRecord()
{
    // This bucket is not among those created at the start, so the store itself refuses the upload
    // with a 404.
    m_service->setConfiguration(config(QStringLiteral("no-such-bucket")));
    const QString path = m_files.filePath(QStringLiteral("lost.txt"));
    writeFile(path, "data");
    try {
        testing::waitFor(m_service->uploadFile(path, QStringLiteral("lost.txt")));
        QFAIL("an upload into a missing bucket succeeded");
    } catch (const R2ServiceError &error) {
        QCOMPARE(error.kind(), R2ServiceError::Kind::uploadFailed);
        // The store's own reason comes with it.
        // Said once, with what the store answered.
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("Upload failed: The store answered with HTTP status 404: "
                                "The specified bucket does not exist (NoSuchBucket)"));
    }
    const UploadProgress record = m_service->uploadProgresses().last();
    QVERIFY(!record.isCompleted());
    // A refused upload counts no bytes as uploaded, whatever part of the 4 bytes had gone out.
    QCOMPARE(record.uploadedBytes, 0);
    // The record keeps the same text as the exception, so a reader of the records learns the
    // store's reason without having awaited the upload.
    QVERIFY2(record.error->startsWith(QStringLiteral("Upload failed: The store answered with HTTP status 404")),
             qPrintable(*record.error));

    // A file that cannot be read fails before any record is made.
    const qsizetype before = m_service->uploadProgresses().size();
    QCOMPARE(failureKind(m_service->uploadFile(m_files.filePath(QStringLiteral("missing")), QStringLiteral("m"))),
             R2ServiceError::Kind::uploadFailed);
    QCOMPARE(m_service->uploadProgresses().size(), before);
}

void TestR2StorageService::createsFolderMarkers()
{
    m_service->setConfiguration(config(QStringLiteral("folders")));
    const R2OperationResult result =
        testing::waitFor(m_service->createFolder(QStringLiteral("new folder"), QStringLiteral("albums")));
    QCOMPARE(result.message, QStringLiteral("Folder created successfully"));
    testing::waitFor(m_service->createFolder(QStringLiteral("top"), QString()));
    const QStringList keys = keysIn(QString());
    QVERIFY2(keys.contains(QStringLiteral("albums/new folder/")), qPrintable(keys.join(',')));
    QVERIFY(keys.contains(QStringLiteral("top/")));
    const R2ListingResult albums = testing::waitFor(m_service->listFiles(QStringLiteral("albums/"), std::nullopt));
    // The marker's key goes on past "albums/" and ends in a slash, so a listing of one level shows
    // it as a folder and not as a file.
    QCOMPARE(albums.commonPrefixes, QStringList{"albums/new folder/"});
}

void TestR2StorageService::renameCopiesThenDeletesAndNeverOverwrites()
{
    m_service->setConfiguration(config(QStringLiteral("renames")));
    put(QStringLiteral("docs/old name.txt"), "original");
    put(QStringLiteral("docs/taken.txt"), "keep me");
    // value(0) gives an empty string when the listing is empty, so a missing object fails in the
    // comparison below instead of reading past the end of the list.
    const QString oldKey = keysIn(QStringLiteral("docs/old")).value(0);
    QCOMPARE(oldKey, QStringLiteral("docs/old name.txt"));

    // The source key holds a space and the new one a space and an "é", so both need encoding on
    // their way to the store and have to arrive unchanged.
    const R2OperationResult result =
        testing::waitFor(m_service->renameFile(oldKey, QStringLiteral("docs/new name é.txt")));
    QCOMPARE(result.message, QStringLiteral("File renamed successfully"));
    QCOMPARE(keysIn(QStringLiteral("docs/")),
             QStringList({QString::fromUtf8("docs/new name é.txt"), "docs/taken.txt"}));

    // Onto an existing object: refused, nothing changes. Onto itself: no
    // rename, and the object is still there.
    ConsoleCapture log;
    // The target "docs/taken.txt" was stored above with other content, so the rename must fail
    // before it copies anything.
    QCOMPARE(
        failureKind(m_service->renameFile(QString::fromUtf8("docs/new name é.txt"), QStringLiteral("docs/taken.txt"))),
        R2ServiceError::Kind::operationFailed);
    // A rename that started says how it ended.
    QVERIFY2(log.lines().size() >= 2 && log.lines().last().startsWith(QStringLiteral("❌ ")),
             qPrintable(log.lines().join(u'\n')));
    // Emptied so that the next check sees only what the rename onto itself writes.
    log.clear();
    QVERIFY(testing::waitFor(m_service->renameFile(QStringLiteral("docs/taken.txt"), QStringLiteral("docs/taken.txt")))
                .success);
    // No write, nothing to log.
    QCOMPARE(log.lines(), QStringList());
    // A copy that fails (no such source) deletes nothing.
    QCOMPARE(failureKind(m_service->renameFile(QStringLiteral("docs/missing.txt"), QStringLiteral("docs/x.txt"))),
             R2ServiceError::Kind::operationFailed);
    // Checked after the refused rename, the rename onto itself and the failed copy: the listing is
    // the same as after the one rename that succeeded.
    QCOMPARE(keysIn(QStringLiteral("docs/")),
             QStringList({QString::fromUtf8("docs/new name é.txt"), "docs/taken.txt"}));
}

void TestR2StorageService::deletesObjectsAndWholeFolders()
{
    m_service->setConfiguration(config(QStringLiteral("deletes")));
    put(QStringLiteral("single.txt"));
    // The marker "album/" is an object of its own, so it appears in listings and counts among the
    // deleted keys further down.
    testing::waitFor(m_service->createFolder(QStringLiteral("album"), QString()));
    put(QStringLiteral("album/a.jpg"));
    put(QStringLiteral("album/deep/b.jpg"));
    // Begins with "album" but not with "album/". A deletion that matched without the slash would
    // take this object too.
    put(QStringLiteral("albums-other/c.jpg"));

    const R2OperationResult deleted = testing::waitFor(m_service->deleteFile(QStringLiteral("single.txt")));
    QCOMPARE(deleted.message, QStringLiteral("File deleted successfully"));
    // What was put in a folder after its contents were listed stays, and so does the folder.
    const QStringList listed = testing::waitFor(m_service->listAllKeys(QStringLiteral("album/")));
    put(QStringLiteral("album/deep/late.jpg"));
    const DefaultR2StorageService::FolderDeletion kept =
        testing::waitFor(m_service->deleteFolder(QStringLiteral("album/"), listed));
    // Three keys were listed but only the two files are deleted: the marker "album/" stays,
    // because "late.jpg" still needs its folder.
    QCOMPARE(kept.deleted, 2);
    QCOMPARE(kept.added, QStringList{"album/deep/late.jpg"});
    QCOMPARE(keysIn(QString()), QStringList({"album/", "album/deep/late.jpg", "albums-other/c.jpg"}));

    // The inner listing runs to its end before deleteFolder is called, so this time the list
    // matches what the store holds.
    const DefaultR2StorageService::FolderDeletion folder = testing::waitFor(m_service->deleteFolder(
        QStringLiteral("album/"), testing::waitFor(m_service->listAllKeys(QStringLiteral("album/")))));
    // The marker and "album/deep/late.jpg" make 2. With nothing added since the listing, the
    // marker goes as well.
    QCOMPARE(folder.deleted, 2);
    QVERIFY(folder.added.isEmpty());
    QCOMPARE(keysIn(QString()), QStringList{"albums-other/c.jpg"});
}

void TestR2StorageService::refusedListingsAreFailures_data()
{
    QTest::addColumn<QString>("bucket");
    QTest::addColumn<QString>("accessKeyId");
    QTest::addColumn<QString>("code");
    // The bucket exists and only the key id is wrong, while the next row has a valid key and a
    // bucket that does not exist, so each row can fail for one reason only.
    QTest::newRow("unknown access key") << "media"
                                        << "NOT-A-KEY"
                                        << "InvalidAccessKeyId";
    QTest::newRow("missing bucket") << "no-such-bucket" << fakes::S3rverProcess::accessKeyId << "NoSuchBucket";
}

void TestR2StorageService::refusedListingsAreFailures()
{
    QFETCH(QString, bucket);
    QFETCH(QString, accessKeyId);
    QFETCH(QString, code);
    R2Configuration configuration = config(bucket);
    configuration.accessKeyId = accessKeyId;
    m_service->setConfiguration(configuration);
    // Starts before the listing, so that what the failed request writes to the console can be
    // checked below.
    ConsoleCapture capture;
    try {
        testing::waitFor(m_service->listFiles(std::nullopt, std::nullopt));
        QFAIL("a refused listing was read as a folder");
    } catch (const R2ServiceError &error) {
        QCOMPARE(error.kind(), R2ServiceError::Kind::operationFailed);
        QVERIFY2(error.message().contains(code), qPrintable(error.message()));
    }
    for (const QString &line : capture.lines()) {
        // The string to sign begins with the algorithm name and a line break. In an Authorization
        // header the same name is followed by a space, so the break is what marks the signing
        // text.
        QVERIFY2(!line.contains(QStringLiteral("AWS4-HMAC-SHA256\n")), qPrintable(line));
        QVERIFY(!line.contains(configuration.secretAccessKey));
    }
}

void TestR2StorageService::aListingThatWouldNeverEndFails_data()
{
    QTest::addColumn<QStringList>("tokens"); // the token of each page the store sends
    QTest::addColumn<QStringList>("asked");  // the tokens the client may send before it stops
    // The first request carries no token and is noted as "". Its answer gives "same", the second
    // request sends "same" and is given "same" again, and there the client has to stop: two
    // requests.
    QTest::newRow("the same token again") << QStringList(10, QStringLiteral("same")) << QStringList{"", "same"};
    // The third request, sent with "b", is answered with "a", which was used before. A check
    // against only the previous token would miss this and go round forever.
    QTest::newRow("an earlier token again")
        << QStringList{"a", "b", "a", "b", "a", "b", "a", "b", "a", "b"} << QStringList{"", "a", "b"};
    // The page says that more follows but not from where, so there is nothing to send and the
    // listing fails after one request.
    QTest::newRow("a truncated page without a token") << QStringList(10, QString()) << QStringList{""};
}

void TestR2StorageService::aListingThatWouldNeverEndFails()
{
    QFETCH(QStringList, tokens);
    QFETCH(QStringList, asked);
    // Ten tokens are more than any row needs. A client that went on would show up as extra entries
    // in requestedTokens(); past the tenth page value() gives an empty token.
    RepeatingTokenStore store([tokens](int index) { return tokens.value(index); });
    R2Configuration configuration = config();
    configuration.endpoint = store.endpoint();
    m_service->setConfiguration(configuration);
    try {
        const QStringList keys = testing::waitFor(m_service->listAllKeys(QStringLiteral("trip/")));
        QFAIL(qPrintable(QStringLiteral("an endless listing ended with %1 keys").arg(keys.size())));
    } catch (const R2ServiceError &error) {
        QCOMPARE(error.kind(), R2ServiceError::Kind::operationFailed);
        QVERIFY2(error.message().contains(QStringLiteral("continuation token")), qPrintable(error.message()));
    }
    // Compares the exact requests: the listing must follow each new token and stop at the first
    // one that brings nothing new.
    QCOMPARE(store.requestedTokens(), asked);
}

void TestR2StorageService::connectionTest()
{
    QVERIFY(testing::waitFor(m_service->testConnection(config())));

    ConsoleCapture capture;
    R2Configuration wrong = config();
    wrong.accessKeyId = QStringLiteral("NOT-A-KEY");
    // A store that answers with a refusal gives false. Only a store that cannot be asked at all
    // throws, as the end of this test checks.
    QVERIFY(!testing::waitFor(m_service->testConnection(wrong)));
    const QString log = capture.lines().join(u'\n');
    QVERIFY(log.contains(QStringLiteral("❌ Response body: ")));
    QVERIFY2(log.contains(QStringLiteral("InvalidAccessKeyId")), qPrintable(log));
    QVERIFY(!log.contains(wrong.secretAccessKey));

    // A store that echoes the string to sign and the signature it was given:
    // neither reaches the log.
    QTcpServer echoing;
    QVERIFY(echoing.listen(QHostAddress::LocalHost));
    // The server is the context of the outer connection and the socket that of the inner one, so
    // neither handler can run after its object has gone.
    connect(&echoing, &QTcpServer::newConnection, &echoing, [&echoing] {
        QTcpSocket *socket = echoing.nextPendingConnection();
        connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->readAll();
            // Three elements repeat signing data: the string to sign, the signature and the
            // canonical request. The error code beside them is harmless and should still be
            // logged.
            const QByteArray body = "<Error><Code>SignatureDoesNotMatch</Code><StringToSign>AWS4-HMAC-SHA256\n"
                                    "20251215T201023Z</StringToSign><SignatureProvided>feedface</SignatureProvided>"
                                    "<CanonicalRequest>GET\n/media</CanonicalRequest></Error>";
            // The length is computed from the body, so the body can be edited without breaking the
            // reply.
            socket->write("HTTP/1.1 403 Forbidden\r\nContent-Type: application/xml\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    });
    R2Configuration echoed = config();
    echoed.endpoint = QStringLiteral("http://127.0.0.1:%1").arg(echoing.serverPort());
    // Drops the lines of the wrong-key test, so the checks below read only what the echoing store
    // caused.
    capture.clear();
    QVERIFY(!testing::waitFor(m_service->testConnection(echoed)));
    const QString echoLog = capture.lines().join(u'\n');
    // Shows that the body was logged with its code. Without this, the three checks below would
    // also pass if nothing had been logged.
    QVERIFY2(echoLog.contains(QStringLiteral("SignatureDoesNotMatch")), qPrintable(echoLog));
    QVERIFY(!echoLog.contains(QStringLiteral("feedface")));
    QVERIFY(!echoLog.contains(QStringLiteral("AWS4-HMAC-SHA256\n")));
    QVERIFY(!echoLog.contains(QStringLiteral("GET\n/media")));

    // Listening and closing again yields a port that was free a moment ago and where nothing
    // answers now, so the connection is refused at once.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    R2Configuration unreachable = config();
    unreachable.endpoint = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    try {
        testing::waitFor(m_service->testConnection(unreachable));
        QFAIL("an unreachable store passed the test");
    } catch (const R2ServiceError &error) {
        QCOMPARE(error.kind(), R2ServiceError::Kind::connectionFailed);
        QVERIFY(QString::fromUtf8(error.what()).startsWith(QStringLiteral("Connection failed: ")));
    }
    R2Configuration notUrl = config();
    // An endpoint that is no URL is a fault of the settings and gets its own kind, apart from a
    // store that cannot be reached.
    notUrl.endpoint = QStringLiteral("not a url");
    QCOMPARE(failureKind(m_service->testConnection(notUrl)), R2ServiceError::Kind::invalidEndpoint);
}

void TestR2StorageService::withoutConfigurationNothingIsSent()
{
    m_service->setConfiguration(std::nullopt);
    QCOMPARE(failureKind(m_service->listFiles(std::nullopt, std::nullopt)), R2ServiceError::Kind::notConfigured);
    QCOMPARE(failureKind(m_service->deleteFile(QStringLiteral("a"))), R2ServiceError::Kind::notConfigured);
    try {
        testing::waitFor(m_service->createFolder(QStringLiteral("a"), QString()));
        QFAIL("created a folder without settings");
    } catch (const R2ServiceError &error) {
        // Without settings the user sees this text, although the kind compared above is
        // notConfigured.
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Invalid R2 endpoint URL"));
    }
    QTemporaryDir empty;
    writeFile(empty.filePath(QStringLiteral("f.txt")), "x");
    // A batch needs its records before it runs: each pair is a key and its size in bytes, and the
    // returned ids tie the files below to their records.
    const QList<QUuid> records = m_service->queueUploads({{QStringLiteral("f.txt"), 1}});
    const QList<DefaultR2StorageService::BatchFile> files{
        {empty.filePath(QStringLiteral("f.txt")), QStringLiteral("f.txt"), records.first(), {}, "f.txt", false, {}}};
    // A batch does not throw as the single operations do. It ends with 0 and leaves the file in
    // notUploaded().
    QCOMPARE(testing::waitFor(m_service->runBatch(m_service->beginBatch(), files)), 0);
    QCOMPARE(m_service->notUploaded().size(), 1);
}

void TestR2StorageService::lineBreaksNeverReachARequest()
{
    R2Configuration injected = config();
    // The key id is part of the Authorization header, where CR LF ends the line: sent as it is,
    // "X-Injected: yes" would become a header of its own.
    injected.accessKeyId = QStringLiteral("S3RVER\r\nX-Injected: yes");
    m_service->setConfiguration(injected);
    QCOMPARE(failureKind(m_service->listFiles(std::nullopt, std::nullopt)), R2ServiceError::Kind::invalidInput);
    // The connection test takes its settings as an argument instead of using the stored ones, so
    // it has to make the same check itself.
    QCOMPARE(failureKind(m_service->testConnection(injected)), R2ServiceError::Kind::invalidInput);
    // Valid settings again, so that the next refusal can only come from the line break in the
    // folder name.
    m_service->setConfiguration(config());
    QCOMPARE(failureKind(m_service->createFolder(QStringLiteral("a\nb"), QString())),
             R2ServiceError::Kind::invalidInput);
}

void TestR2StorageService::keysThatWouldLeaveTheirFolderAreRefused_data()
{
    QTest::addColumn<QString>("key");
    // In the bucket "escapes" the request path would be "/escapes/photos/../../stolen.mov".
    // Resolved, the two parents remove "photos" and "escapes" and leave "/stolen.mov", which names
    // a bucket instead of an object.
    QTest::newRow("parent of the folder") << "photos/../../stolen.mov";
    QTest::newRow("parent at the start") << "../escape/";
    QTest::newRow("parent alone") << "..";
    QTest::newRow("parent at the end") << "photos/..";
    QTest::newRow("current folder") << "photos/./clip.mov";
    QTest::newRow("current folder alone") << ".";
}

void TestR2StorageService::keysThatWouldLeaveTheirFolderAreRefused()
{
    QFETCH(QString, key);
    m_service->setConfiguration(config(QStringLiteral("escapes")));
    // The bucket is kept between the data rows, so the object is stored for the first row only.
    // Later rows thereby also rely on the earlier ones having left it alone.
    if (keysIn(QString()).isEmpty())
        put(QStringLiteral("photos/clip.mov"), "movie");
    const QString local = m_files.filePath(QStringLiteral("escape-source"));
    writeFile(local, "payload");

    // The key is tried as the target of a rename, an upload, a folder name, a deletion and the
    // source of a rename, since each of these puts it into a request path.
    QCOMPARE(failureKind(m_service->renameFile(QStringLiteral("photos/clip.mov"), key)),
             R2ServiceError::Kind::invalidInput);
    QCOMPARE(failureKind(m_service->uploadFile(local, key)), R2ServiceError::Kind::invalidInput);
    QCOMPARE(failureKind(m_service->createFolder(key, QStringLiteral("photos"))), R2ServiceError::Kind::invalidInput);
    QCOMPARE(failureKind(m_service->deleteFile(key)), R2ServiceError::Kind::invalidInput);
    QCOMPARE(failureKind(m_service->renameFile(key, QStringLiteral("photos/other.mov"))),
             R2ServiceError::Kind::invalidInput);
    // Nothing moved, nothing was deleted, and no other bucket was made.
    QCOMPARE(keysIn(QString()), QStringList{"photos/clip.mov"});
    // The first row's path would resolve to this name. Listing it must still fail, which shows
    // that no such bucket came into being.
    m_service->setConfiguration(config(QStringLiteral("stolen.mov")));
    QCOMPARE(failureKind(m_service->listFiles(std::nullopt, std::nullopt)), R2ServiceError::Kind::operationFailed);
}

void TestR2StorageService::aRenameDeletesOnlyAConfirmedCopy_data()
{
    // S3 can answer a copy with status 200 and still report an error in the body, so the status
    // alone does not prove that the copy exists. None of these bodies confirms one.
    QTest::addColumn<QByteArray>("copyAnswer");
    QTest::newRow("no body") << QByteArray();
    QTest::newRow("another document") << QByteArray("<?xml version=\"1.0\"?><Done/>");
    QTest::newRow("not XML") << QByteArray("OK");
}

void TestR2StorageService::aRenameDeletesOnlyAConfirmedCopy()
{
    QFETCH(QByteArray, copyAnswer);
    // A HEAD answered with 404 tells the service that the target name is free, so the rename goes
    // on to its copy. The last answer would let a DELETE succeed, should one be sent.
    ScriptedStore store([copyAnswer](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {"404 Not Found", {}};
        if (method == "PUT")
            return {"200 OK", copyAnswer};
        return {"204 No Content", {}};
    });
    R2Configuration configuration = config();
    configuration.endpoint = store.endpoint();
    m_service->setConfiguration(configuration);
    QCOMPARE(failureKind(m_service->renameFile(QStringLiteral("docs/a.txt"), QStringLiteral("docs/b.txt"))),
             R2ServiceError::Kind::operationFailed);
    // The whole exchange is the look at the target and the copy. A DELETE of "docs/a.txt" in this
    // list would mean the only copy had been given up.
    QCOMPARE(store.requests(), QStringList({"HEAD /media/docs/b.txt", "PUT /media/docs/b.txt"}));
}

void TestR2StorageService::aCancelledUploadLeavesNothing()
{
    m_service->setConfiguration(config(QStringLiteral("cancels")));
    const QString path = m_files.filePath(QStringLiteral("large.bin"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Sets the size to 256 MiB without building the content in memory. The file must be large
        // enough for the upload to be still running when the cancel arrives.
        QVERIFY(file.resize(256LL * 1024 * 1024));
    }
    // Cancelled as soon as bytes are on their way, as a user's click would.
    connect(m_service.get(), &DefaultR2StorageService::uploadRecordChanged, this, [this] {
        for (const UploadProgress &record : m_service->uploadProgresses()) {
            // A cancelled record is no longer running, so further signals do not cancel it a
            // second time.
            if (record.isRunning() && record.uploadedBytes > 0)
                m_service->cancelUpload(record.id);
        }
    });
    try {
        testing::waitFor(m_service->uploadFile(path, QStringLiteral("large.bin")));
        QFAIL("a cancelled upload completed");
    } catch (const R2UploadCancelled &) {
    }
    // Removes the handler above before the rest of the test looks at the records.
    m_service->disconnect(this);
    const UploadProgress record = m_service->uploadProgresses().last();
    QVERIFY(record.isCancelled());
    QVERIFY(!record.isCompleted());
    QVERIFY(!record.isRunning());
    QCOMPARE(record.state, UploadState::cancelled);
    QVERIFY(record.uploadedBytes < record.totalBytes);
    // Clearing up may go on after the task has ended, so the bucket is polled for up to 10 seconds
    // instead of being read once.
    QTRY_VERIFY_WITH_TIMEOUT(keysIn(QString()).isEmpty(), 10000);
    // The record has ended: cancelling again changes nothing.
    m_service->cancelUpload(record.id);
    QCOMPARE(m_service->uploadProgresses().last().state, UploadState::cancelled);
}

void TestR2StorageService::aTimedOutUploadLeavesNothing_data()
{
    QTest::addColumn<bool>("firstLookTimesOut");
    QTest::newRow("the transfer timed out") << false;
    // The store is still out of reach when the clean-up first looks.
    QTest::newRow("its first look timed out too") << true;
}

// The store stops taking the file part way and the upload fails on its
// timeout, as nobody stopped it: what the store kept of the file is removed
// all the same, as after a Cancel, or its name would read as taken.
void TestR2StorageService::aTimedOutUploadLeavesNothing()
{
    QFETCH(bool, firstLookTimesOut);
    // The relay stands between the service and the real store: it notes the requests and can hold
    // or stall chosen ones, while the others are answered by s3rver.
    StoreRelay relay(quint16(m_server.port()));
    R2Configuration tested = config(QStringLiteral("cancels"));
    tested.endpoint = relay.endpoint();
    m_service->setConfiguration(tested);
    // One second, so that the stalled transfer ends soon.
    m_service->setTransferTimeout(1000);
    const QString key = QStringLiteral("timed-out/big1.bin");
    const QString path = m_files.filePath(QStringLiteral("big1.bin"));
    writeFile(path, QByteArray(1024 * 1024, 'b'));
    // The file has 1 MiB and the relay stops taking it after 256 KiB. This has to be set before
    // the upload starts.
    relay.stallBodyAfter(QStringLiteral("PUT /cancels/") + key, 256 * 1024);

    QCoro::Task<R2OperationResult> upload = m_service->uploadFile(path, key);
    QTRY_VERIFY(relay.requests().contains(QStringLiteral("PUT /cancels/") + key));
    // Set only once the PUT has been seen, so the hold meets the look of the clean-up and not a
    // HEAD that came before the transfer.
    if (firstLookTimesOut)
        relay.holdFrom(QStringLiteral("HEAD /cancels/") + key);
    try {
        testing::waitFor(std::move(upload));
        QFAIL("an upload the store stopped taking succeeded");
    } catch (const R2TransportError &error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("did not answer in time")), error.what());
    }
    QCOMPARE(m_service->uploadProgresses().last().state, UploadState::failed);
    if (firstLookTimesOut) {
        // The hold may change only after the first look has been caught by it; changed earlier,
        // this row would test the same as the other one.
        QTRY_VERIFY(relay.held().contains(QStringLiteral("HEAD /cancels/") + key));
        relay.holdFrom(QString());
    }
    QTRY_VERIFY_WITH_TIMEOUT(relay.requests().contains(QStringLiteral("DELETE /cancels/") + key), 10000);
    // The relay notes the DELETE when it is sent, which may be before the store has carried it
    // out, hence the repeated listing.
    QTRY_COMPARE(keysIn(QStringLiteral("timed-out/")), QStringList());
}

void TestR2StorageService::anUploadCutPartWayIsToldAsLost_data()
{
    QTest::addColumn<bool>("answeredFirst");
    // The socket is left to tell an "Unknown error".
    QTest::newRow("answered and reset part way") << true;
    // The connection is reset, the body is sent again and refused.
    QTest::newRow("gone part way") << false;
}

// The store drops an upload while its body is on the way: what the user lost
// is the transfer, whatever the socket was left to say of it.
void TestR2StorageService::anUploadCutPartWayIsToldAsLost()
{
    QFETCH(bool, answeredFirst);
    // The store has an answer ready for the PUT, yet the test expects the text about the lost
    // connection in both rows.
    ScriptedStore store([](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {"404 Not Found", {}};
        if (method == "PUT")
            return {"400 Bad Request", "<Error><Code>EntityTooLarge</Code></Error>"};
        return {"204 No Content", {}};
    });
    // Either the store answers once 1 MiB of the body has arrived, or it holds the body until
    // goAway() is called below.
    if (answeredFirst)
        store.answerPartWay(QStringLiteral("PUT /media/cut.bin"), 1024 * 1024);
    else
        store.holdBodyOf(QStringLiteral("PUT /media/cut.bin"));
    R2Configuration tested = config();
    tested.endpoint = store.endpoint();
    m_service->setConfiguration(tested);
    const QString path = m_files.filePath(QStringLiteral("cut.bin"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Far more than the connection buffers while the store takes nothing.
        QVERIFY(file.resize(qint64(64) << 20));
    }
    QCoro::Task<R2OperationResult> upload = m_service->uploadFile(path, QStringLiteral("cut.bin"));
    if (!answeredFirst) {
        // The store goes away only after the request has arrived and bytes have been counted. Any
        // earlier, the loss would not fall into the sending of the body.
        QTRY_VERIFY(store.requests().contains(QStringLiteral("PUT /media/cut.bin")));
        QTRY_VERIFY(m_service->uploadProgresses().last().uploadedBytes > 0);
        store.goAway();
    }
    const QString lost = QStringLiteral("The connection to the store was lost while sending");
    try {
        testing::waitFor(std::move(upload));
        QFAIL("an upload the store dropped succeeded");
    } catch (const std::exception &error) {
        // Only the text matters here, so any exception type that carries it is accepted.
        QVERIFY2(QString::fromUtf8(error.what()).contains(lost), error.what());
    }
    const UploadProgress record = m_service->uploadProgresses().last();
    QCOMPARE(record.state, UploadState::failed);
    // The error is looked into only if there is one; value_or keeps the failure message itself
    // from reading an empty optional.
    QVERIFY2(record.error && record.error->contains(lost), qPrintable(record.error.value_or(QString())));
    // What the upload started behind it has to end while the local store still exists to answer
    // it.
    QTRY_VERIFY(m_service->isIdle());
}

void TestR2StorageService::aCancelNeverRemovesALaterUploadOfTheSameName()
{
    m_service->setConfiguration(config(QStringLiteral("cancels")));
    const QString large = m_files.filePath(QStringLiteral("big/notes.bin"));
    // Writes an empty file so that the folder "big" exists; the block below then gives the file
    // its size.
    writeFile(large, {});
    {
        QFile file(large);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(256LL * 1024 * 1024));
    }
    const QString small = m_files.filePath(QStringLiteral("small/notes.bin"));
    writeFile(small, "newer");
    const QString key = QStringLiteral("again/notes.bin");

    connect(m_service.get(), &DefaultR2StorageService::uploadRecordChanged, this, [this] {
        for (const UploadProgress &record : m_service->uploadProgresses()) {
            // The size limit spares the second upload, which has only the 5 bytes of "newer".
            // Without it, this handler could cancel that one too.
            if (record.isRunning() && record.uploadedBytes > 0 && record.totalBytes > 1024)
                m_service->cancelUpload(record.id);
        }
    });
    // The task runs from here on and is awaited only after the second upload, so the two overlap
    // on the same key.
    QCoro::Task<R2OperationResult> cancelled = m_service->uploadFile(large, key);
    // The user uploads the same name again as soon as the cancel shows, while
    // the cancelled upload is still clearing up behind it.
    QTRY_VERIFY(!m_service->uploadProgresses().isEmpty() && m_service->uploadProgresses().first().isCancelled());
    m_service->disconnect(this);
    QVERIFY(testing::waitFor(m_service->uploadFile(small, key)).success);
    try {
        testing::waitFor(std::move(cancelled));
        QFAIL("a cancelled upload completed");
    } catch (const R2UploadCancelled &) {
    }
    const R2ListingResult listing = testing::waitFor(m_service->listFiles(QStringLiteral("again/"), std::nullopt));
    QCOMPARE(listing.files.size(), 1);
    QCOMPARE(listing.files.first().key, key);
    // 5 bytes are the content "newer". The object is the later upload, neither removed by the
    // first one's clean-up nor replaced by its data.
    QCOMPARE(listing.files.first().size, qint64(5));
}

void TestR2StorageService::failedConnectionTestsNameTheStoresReason_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("problem");
    // An empty status makes the test ask the real server with a wrong key id; the other rows use
    // the scripted answers.
    QTest::newRow("refused key") << QByteArray() << QByteArray()
                                 << "The store answered with HTTP status 403: The AWS Access Key Id you provided does "
                                    "not exist in our records. (InvalidAccessKeyId)";
    QTest::newRow("internal error")
        << QByteArray("500 Internal Server Error")
        << QByteArray("<Error><Code>InternalError</Code><Message>We encountered an internal error.</Message></Error>")
        << "The store is unavailable at the moment (HTTP 500: InternalError); trying again later may help";
    // The body is not an error document of the store, so the text names only the status and
    // repeats nothing of the page.
    QTest::newRow("page of a proxy")
        << QByteArray("500 Internal Server Error") << QByteArray("<html>oops</html>")
        << "The store is unavailable at the moment (HTTP 500); trying again later may help";
}

void TestR2StorageService::failedConnectionTestsNameTheStoresReason()
{
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, problem);
    // The store answered: the text says what, not that nothing was reached.
    ScriptedStore answering([&](const QByteArray &, const QString &) -> ScriptedStore::Answer {
        return {status, body};
    });
    R2Configuration tested = config();
    if (status.isEmpty())
        tested.accessKeyId = QStringLiteral("NOT-A-KEY");
    else
        tested.endpoint = answering.endpoint();
    // Gives the reason as text, or nullopt when the store accepts the settings, as the last line
    // of the test checks.
    const std::optional<QString> found = testing::waitFor(m_service->connectionProblem(tested));
    QCOMPARE(found, std::optional<QString>(problem));
    QVERIFY(!found->contains(tested.secretAccessKey));
    QCOMPARE(testing::waitFor(m_service->connectionProblem(config())), std::nullopt);
}

void TestR2StorageService::aStoreThatNeverAnswersIsSaidSo()
{
    ScriptedStore silent([](const QByteArray &, const QString &) -> ScriptedStore::Answer { return {}; });
    R2Configuration tested = config();
    tested.endpoint = silent.endpoint();
    m_service->setConfiguration(tested);
    // 1000 milliseconds appear in the messages below as "within 1 second".
    m_service->setTransferTimeout(1000);
    try {
        testing::waitFor(m_service->listFiles(std::nullopt, std::nullopt));
        QFAIL("a listing nobody answered succeeded");
    } catch (const R2TransportError &error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("The store did not answer in time (within 1 second); trying again may help"));
    }
    try {
        // There is no answer to report, so this throws instead of returning a text, and the
        // message gains the prefix "Connection failed: ".
        testing::waitFor(m_service->connectionProblem(tested));
        QFAIL("a test nobody answered succeeded");
    } catch (const R2ServiceError &error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("Connection failed: The store did not answer in time (within 1 second); trying again may help"));
    }
}

void TestR2StorageService::aConnectionTestCanBeStopped()
{
    ScriptedStore silent([](const QByteArray &, const QString &) -> ScriptedStore::Answer { return {}; });
    R2Configuration tested = config();
    tested.endpoint = silent.endpoint();
    QCoro::Task<std::optional<QString>> test = m_service->connectionProblem(tested);
    // Stopping makes sense only once the request is out; otherwise the store would have nothing to
    // see abandoned.
    QTRY_COMPARE(silent.requests().size(), 1);
    m_service->stopConnectionTest();
    QVERIFY_THROWS_EXCEPTION(R2RequestStopped, testing::waitFor(std::move(test)));
    // The store must see the connection dropped. A client that only stopped waiting would leave
    // the request open.
    QTRY_COMPARE(silent.abandoned(), 1);
    QVERIFY(m_service->isIdle());
}

void TestR2StorageService::stopEndsTheWholeFolder()
{
    // Takes every file and never answers: each upload runs until stopped.
    ScriptedStore stalled([](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {"404 Not Found", {}};
        return {};
    });
    R2Configuration tested = config();
    tested.endpoint = stalled.endpoint();
    m_service->setConfiguration(tested);
    QTemporaryDir local;
    for (const char *name : {"set/a.txt", "set/b.txt", "set/c.txt"})
        writeFile(local.filePath(QString::fromLatin1(name)), "x");
    QList<QPair<QString, qint64>> queued;
    for (const char *name : {"a.txt", "b.txt", "c.txt"})
        queued.append({QStringLiteral("set/") + QString::fromLatin1(name), 1});
    // Makes the records for all three files before any of them is sent.
    const QList<QUuid> records = m_service->queueUploads(queued);
    QList<DefaultR2StorageService::BatchFile> files;
    // mid(4) cuts off "set/", so "set/a.txt" is shown as "a.txt", the name notUploaded() gives
    // back below.
    for (qsizetype i = 0; i < records.size(); ++i)
        files.append({local.filePath(queued.at(i).first), queued.at(i).first, records.at(i), "set",
                      queued.at(i).first.mid(4), false, {}, int(i)});
    // The batch runs up to its first wait inside this call, so the first record has already left
    // the queue when the loop below reads the records.
    QCoro::Task<int> folder = m_service->runBatch(m_service->beginBatch(), files);
    // Every file of the folder has its record from the start, those after
    // the first waiting.
    QStringList keys;
    QStringList waiting;
    for (const UploadProgress &record : m_service->uploadProgresses()) {
        keys << record.key;
        if (record.isQueued())
            waiting << record.key;
    }
    QCOMPARE(keys, QStringList({"set/a.txt", "set/b.txt", "set/c.txt"}));
    QCOMPARE(waiting, QStringList({"set/b.txt", "set/c.txt"}));
    // The stop has to hit a transfer in progress, so the test waits until the store has the first
    // PUT.
    QTRY_VERIFY(stalled.requests().contains(QStringLiteral("PUT /media/set/a.txt")));
    QVERIFY(m_service->hasRunningUploads());
    m_service->stopUploads();
    QCOMPARE(testing::waitFor(std::move(folder)), 0);
    QStringList failed;
    QStringList reasons;
    for (const DefaultR2StorageService::NotUploaded &file : m_service->notUploaded()) {
        failed << file.name;
        reasons << file.reason;
    }
    // The file that was being sent and the two that had not started are all reported, in the order
    // they were queued.
    QCOMPARE(failed, QStringList({"a.txt", "b.txt", "c.txt"}));
    QCOMPARE(reasons, QStringList({"Stopped", "Stopped", "Stopped"}));
    // Nothing after the stop was sent.
    QCOMPARE(stalled.requests().filter(QStringLiteral("PUT ")).size(), 1);
    QVERIFY(!m_service->hasRunningUploads());
    for (const UploadProgress &record : m_service->uploadProgresses())
        QCOMPARE(record.state, UploadState::stopped);
    QTRY_VERIFY(m_service->isIdle());
}

void TestR2StorageService::stoppingEverythingEndsEveryOperation()
{
    ScriptedStore stalled([](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {"404 Not Found", {}};
        return {};
    });
    R2Configuration tested = config();
    tested.endpoint = stalled.endpoint();
    m_service->setConfiguration(tested);
    const QString path = m_files.filePath(QStringLiteral("stalled.bin"));
    writeFile(path, QByteArray(64 * 1024, 's'));
    QCoro::Task<R2OperationResult> upload = m_service->uploadFile(path, QStringLiteral("stalled.bin"));
    // Only queued, with no upload started for it, so the stop meets a running upload, a running
    // listing and a waiting record.
    const QUuid waitingRecord = m_service->queueUploads({{QStringLiteral("next.bin"), 1}}).constFirst();
    QCoro::Task<R2ListingResult> listing = m_service->listFiles(std::nullopt, std::nullopt);
    QTRY_VERIFY(stalled.requests().contains(QStringLiteral("PUT /media/stalled.bin")));
    QTRY_VERIFY(stalled.requests().contains(QStringLiteral("GET /media")));
    QVERIFY(!m_service->isIdle());
    QSignalSpy idle(m_service.get(), &DefaultR2StorageService::idle);
    m_service->stopEverything();
    // The two operations end with different exceptions: a stopped upload counts as cancelled, a
    // stopped listing as a stopped request.
    QVERIFY_THROWS_EXCEPTION(R2UploadCancelled, testing::waitFor(std::move(upload)));
    QVERIFY_THROWS_EXCEPTION(R2RequestStopped, testing::waitFor(std::move(listing)));
    QTRY_VERIFY(!idle.isEmpty());
    QVERIFY(m_service->isIdle());
    QVERIFY(!m_service->hasRunningUploads());
    // The record that was waiting ended with the rest: nothing is sent for it.
    const QList<DefaultR2StorageService::BatchFile> next{
        {path, QStringLiteral("next.bin"), waitingRecord, {}, QStringLiteral("next.bin"), false, {}}};
    QCOMPARE(testing::waitFor(m_service->runBatch(m_service->beginBatch(), next)), 0);
    // Nothing more is sent once the application quits.
    const qsizetype sent = stalled.requests().size();
    // Refused without a request, which the unchanged count confirms. The stop also covers whatever
    // is asked of this service afterwards.
    QVERIFY_THROWS_EXCEPTION(R2RequestStopped, testing::waitFor(m_service->listFiles(std::nullopt, std::nullopt)));
    QCOMPARE(stalled.requests().size(), sent);
}

void TestR2StorageService::stopBreaksOffWhatAnEndedUploadClearsUp_data()
{
    QTest::addColumn<bool>("removal");
    QTest::newRow("Stop") << false;
    QTest::newRow("settings removed") << true;
}

// A file of the batch is cancelled while it is sent, and its clean-up looks
// at the key through a store that never answers: the batch goes on to its
// next file without waiting for it, and a Stop (or the settings removed)
// then ends the whole batch at once, its clean-up too, rather than leave it
// waiting for the transfer timeout.
void TestR2StorageService::stopBreaksOffWhatAnEndedUploadClearsUp()
{
    QFETCH(bool, removal);
    StoreRelay relay(quint16(m_server.port()));
    R2Configuration tested = config(QStringLiteral("cancels"));
    tested.endpoint = relay.endpoint();
    m_service->setConfiguration(tested);
    QTemporaryDir local;
    QList<QPair<QString, qint64>> queued;
    for (const char *name : {"held/a.bin", "held/b.bin"}) {
        writeFile(local.filePath(QString::fromLatin1(name)), QByteArray(64 * 1024, 'h'));
        queued.append({QString::fromLatin1(name), 64 * 1024});
    }
    const QList<QUuid> records = m_service->queueUploads(queued);
    QList<DefaultR2StorageService::BatchFile> files;
    for (qsizetype i = 0; i < records.size(); ++i)
        files.append({local.filePath(queued.at(i).first), queued.at(i).first, records.at(i), "held",
                      queued.at(i).first.mid(5), true, std::nullopt, int(i)});
    // Keeps the first file in its transfer until the test cancels it.
    relay.holdFrom(QStringLiteral("PUT /cancels/held/a.bin"));
    QCoro::Task<int> batch = m_service->runBatch(m_service->beginBatch(), files);
    QTRY_COMPARE(relay.held(), QStringList{"PUT /cancels/held/a.bin"});
    // Replaced only after the first PUT has been caught. From now on the clean-up's look at a.bin
    // and the transfer of b.bin are held instead.
    relay.holdFrom(QStringLiteral("HEAD /cancels/held/a.bin"));
    relay.alsoHoldFrom(QStringLiteral("PUT /cancels/held/b.bin"));
    m_service->cancelUpload(records.first());
    // Both being held at once proves that the batch reached b.bin while the clean-up of a.bin was
    // still waiting for its answer.
    QTRY_VERIFY(relay.held().contains(QStringLiteral("HEAD /cancels/held/a.bin")));
    QTRY_VERIFY(relay.held().contains(QStringLiteral("PUT /cancels/held/b.bin")));
    QVERIFY(!m_service->isIdle());

    if (removal)
        m_service->removeConfiguration();
    else
        m_service->stopUploads();
    QTRY_VERIFY_WITH_TIMEOUT(m_service->isIdle(), 5000);
    QCOMPARE(testing::waitFor(std::move(batch)), 0);
    QVERIFY(!m_service->hasRunningUploads());
    // Ended by the stop and not by a cancel of its own, so its state is stopped, unlike that of
    // a.bin.
    QCOMPARE(m_service->record(records.last())->state, UploadState::stopped);
    // b.bin never reached the store (what its stopped transfer may have
    // left is looked for behind it), and nothing more was held.
    QVERIFY2(relay.requests().filter(QStringLiteral("PUT /cancels/held/b.bin")).isEmpty(),
             qPrintable(relay.requests().join(u' ')));
    QStringList held = relay.held();
    // The look at a.bin and the transfer of b.bin may arrive in either order, so the list is
    // sorted before it is compared.
    held.sort();
    QCOMPARE(held, QStringList({"HEAD /cancels/held/a.bin", "PUT /cancels/held/a.bin", "PUT /cancels/held/b.bin"}));
}

void TestR2StorageService::anUploadMayOutliveItsService()
{
    // Takes the file and never answers; the cancelled upload then looks for
    // what it left, pausing between looks.
    ScriptedStore stalled([](const QByteArray &method, const QString &) -> ScriptedStore::Answer {
        if (method == "HEAD")
            return {"404 Not Found", {}};
        return {};
    });
    R2Configuration tested = config();
    tested.endpoint = stalled.endpoint();
    // Held by a plain pointer so that the test can delete it at a chosen moment while the upload
    // is still unfinished.
    auto *service = new DefaultR2StorageService;
    service->setConfiguration(tested);
    const QString path = m_files.filePath(QStringLiteral("outlived.bin"));
    writeFile(path, QByteArray(64 * 1024, 'o'));
    QCoro::Task<R2OperationResult> upload = service->uploadFile(path, QStringLiteral("outlived.bin"));
    QTRY_VERIFY(stalled.requests().contains(QStringLiteral("PUT /media/outlived.bin")));
    service->cancelUpload(service->uploadProgresses().first().id);
    // The service goes while the upload pauses (half a second) before its next look.
    // Its third look answered and no request out: the upload is pausing.
    QTRY_VERIFY(stalled.requests().filter(QStringLiteral("HEAD ")).size() >= 3 &&
                service->findChildren<QNetworkReply *>().isEmpty());
    delete service;
    // The task belongs to the test and not to the service. Resumed after its pause, it has to find
    // the service gone and end as cancelled.
    QVERIFY_THROWS_EXCEPTION(R2UploadCancelled, testing::waitFor(std::move(upload)));
}

// Gives the tests a QCoreApplication, whose event loop the network classes need, without requiring
// a display. The include below is there because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestR2StorageService)
#include "tst_r2_storage_service.moc"
