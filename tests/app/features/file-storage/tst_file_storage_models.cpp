// The storage settings model and the file browser state: stored settings and
// the keychain, the connection test, and browsing a real S3-compatible server.
#include "console.h"
#include "file_upload_section_manager.h"
#include "memory_secret_store.h"
#include "object_names.h"
#include "r2_manager.h"
#include "r2_setting_checks.h"
#include "repeating_token_store.h"
#include "s3rver_process.h"
#include "settings_store.h"
#include "upload_attention.h"
#include "wait_for.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

using namespace tessaro;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // WriteOnly empties an existing file, so a second call replaces the contents.
    // uploadsRenamesAndDeletes() needs that to give report.pdf new bytes under the same name.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is closed when it goes out of scope at the end of the helper, which flushes the
    // bytes, so a caller can upload the file right away.
    file.write(bytes);
}

// For batches whose names are free: a question would be a fault, and its
// answer keeps what the folder holds.
QCoro::Task<FileUploadSectionManager::TakenNameAnswer> notAsked(QString name, QString, int)
{
    // qFail() records the failure without leaving the function. The usual macros end in a plain
    // return, which a coroutine cannot contain, so the answer below is still handed back.
    QTest::qFail(qPrintable(QStringLiteral("asked about ") + name), __FILE__, __LINE__);
    co_return FileUploadSectionManager::TakenNameAnswer{};
}

// Makes a listing entry without a server. The key is the name plus what the kind adds: "b" as an
// image gets the key "b.png", "c" as a folder gets "c/". The name itself stays bare, which is what
// sortOrder() compares.
R2FileItem entry(const QString &name, FileKind kind, qint64 size = 0, int minutes = 0)
{
    R2FileItem item;
    item.id = QUuid::createUuid();
    item.name = name;
    item.isFolder = kind == FileKind::folder;
    const char *extension = kind == FileKind::image ? ".png" : kind == FileKind::document ? ".pdf" : "";
    item.key = name + QString::fromLatin1(extension) + (item.isFolder ? QStringLiteral("/") : QString());
    item.size = size;
    // A fixed UTC start leaves the minutes alone to decide the date order, whatever the machine's
    // time zone: minutes = 2 is 00:02 on 1 January 2024.
    item.lastModified = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).addSecs(minutes * 60);
    return item;
}

} // namespace

// Tests the settings manager and the file browser on top of it against one local server that runs
// for the whole test program. Settings and secret start empty for each test, but objects stay in
// their buckets, so tests that write use a bucket of their own or build knowingly on what an
// earlier one left. Qt Test runs the slots in the order they are declared here, which makes that
// order matter.
class TestFileStorageModels : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, while init() and cleanup() run around each
    // test and around each row of a test with data.
    void initTestCase();
    void init();
    void cleanup();

    void loadsStoredSettingsAndConfiguresTheService();
    void movesAPlainSecretOnlyAfterTheKeychainHoldsIt();
    void aKeychainReadFailureNeverBlanksTheStoredSecret();
    void aFailedSaveKeepsTheEdits();
    void validityAndReset();
    void connectionTestResults();
    // Qt Test finds the rows of a test by the _data suffix, so both names must match and both must
    // be private slots.
    void reloadedSettingsAStoreCannotUseLeaveNoneInUse_data();
    void reloadedSettingsAStoreCannotUseLeaveNoneInUse();
    void settingChecks_data();
    void settingChecks();
    void aKeptCopyIsNumberedBeforeItsExtension_data();
    void aKeptCopyIsNumberedBeforeItsExtension();

    void browsesFoldersWithoutTheirOwnMarker();
    void showsEveryPageOfALargeFolder();
    // Must stay below showsEveryPageOfALargeFolder(), whose 1100 uploaded files serve as its slow
    // listing.
    void anOlderListingNeverReplacesANewerOne();
    void uploadsRenamesAndDeletes();
    void theUnseenCountFollowsTheReport();
    void aFolderUploadNamesTheFilesThatFailed();
    void failuresEndInTheErrorMessage();
    void failuresSpeakTheUsersLanguage_data();
    void failuresSpeakTheUsersLanguage();
    void sortOrder_data();
    void sortOrder();
    void pathsAndNames();

private:
    // Call it after the stores are filled, since the manager reads them as it starts. Tests keep
    // the result in a local variable, so it is gone before cleanup() drops the settings store it
    // was given.
    std::unique_ptr<R2Manager> makeManager();
    void storeValidSettings(const QString &bucket);

    fakes::S3rverProcess m_server;
    // Holds settings.ini and the local files to upload. It lasts for the whole run, so a file
    // written by one test is still there in the next.
    QTemporaryDir m_dir;
    // Held by pointer so that init() can open a new store on a removed file for each test.
    std::unique_ptr<SettingsStore> m_settings;
    // The keychain of these tests, kept in memory. failNext() makes a coming operation fail, and
    // items() shows what is really held, past whatever the manager reports.
    MemorySecretStore m_secrets;
};

void TestFileStorageModels::initTestCase()
{
    // These are the buckets the tests name in storeValidSettings(). failuresEndInTheErrorMessage()
    // counts on "no-such-bucket" not being among them. If the server does not start, Qt Test runs
    // none of the tests.
    QVERIFY2(m_server.start({"browse", "large", "changes", "uploads", "unseen"}), qPrintable(m_server.errorString()));
}

void TestFileStorageModels::init()
{
    // The file goes before the store is opened, or the store would read the values of the test
    // before.
    QFile::remove(m_dir.filePath(QStringLiteral("settings.ini")));
    m_settings = std::make_unique<SettingsStore>(m_dir.filePath(QStringLiteral("settings.ini")));
    // The secret store lives as long as the test object, so its one entry has to be removed by
    // hand. Left in place, it would turn up in tests that expect no secret.
    testing::waitFor(m_secrets.remove(QStringLiteral("r2_secret_access_key")));
}

void TestFileStorageModels::cleanup()
{
    // Closes the store while its file still exists, so that no open store is left on settings.ini
    // when the next init() removes it.
    m_settings.reset();
}

// The manager starts loading on its own when it is built, and the keychain is read asynchronously.
// This waits for that load, so that tests see the stored values and not the empty start.
std::unique_ptr<R2Manager> TestFileStorageModels::makeManager()
{
    auto manager = std::make_unique<R2Manager>(m_secrets, *m_settings);
    // If the load has already ended, its signal will not come again, and waiting for it would cost
    // the full five seconds. No event loop runs between this check and the spy, so the signal
    // cannot slip through in between.
    if (!manager->isLoaded()) {
        QSignalSpy loaded(manager.get(), &R2Manager::loaded);
        loaded.wait(5000);
    }
    return manager;
}

// Writes straight to the two stores, past the manager, as if an earlier run had saved the values.
// A test that needs one wrong value overwrites it after this call and before makeManager().
void TestFileStorageModels::storeValidSettings(const QString &bucket)
{
    m_settings->setValue(QStringLiteral("r2_endpoint"), m_server.endpoint());
    m_settings->setValue(QStringLiteral("r2_access_key_id"), QString::fromLatin1(fakes::S3rverProcess::accessKeyId));
    m_settings->setValue(QStringLiteral("r2_bucket_name"), bucket);
    m_settings->setValue(QStringLiteral("r2_region"), QString());
    testing::waitFor(m_secrets.write(QStringLiteral("r2_secret_access_key"), fakes::S3rverProcess::secretAccessKey));
}

void TestFileStorageModels::loadsStoredSettingsAndConfiguresTheService()
{
    storeValidSettings(QStringLiteral("browse"));
    const auto manager = makeManager();
    QCOMPARE(manager->endpoint(), m_server.endpoint());
    QCOMPARE(manager->bucketName(), QStringLiteral("browse"));
    QCOMPARE(manager->secretAccessKey(), QStringLiteral("S3RVER"));
    // storeValidSettings() put no secret into settings.ini, so the value can only have come from
    // the keychain.
    QVERIFY(manager->secretIsFromKeychain());
    QVERIFY(!manager->hasUnsavedChanges());
    QVERIFY(manager->r2Service().configuration());
    QCOMPARE(manager->r2Service().configuration()->bucketName, QStringLiteral("browse"));

    // Saved values are stored as typed; the secret only in the keychain.
    manager->setRegion(QStringLiteral(" eu-west-1 "));
    QVERIFY(manager->hasUnsavedChanges());
    // The awaited result is true only when everything was stored; aFailedSaveKeepsTheEdits() shows
    // the other outcome.
    QVERIFY(testing::waitFor(manager->saveSettings()));
    QVERIFY(!manager->hasUnsavedChanges());
    QCOMPARE(m_settings->value(QStringLiteral("r2_region")).toString(), QStringLiteral(" eu-west-1 "));
    // The two forms differ on purpose: storage keeps " eu-west-1 " with its blanks, while the
    // service gets the trimmed "eu-west-1". The service takes up the new region with the save.
    QCOMPARE(manager->r2Service().configuration()->region, QStringLiteral("eu-west-1"));
    QVERIFY(!m_settings->contains(QStringLiteral("r2_secret_access_key")));
}

// Loads twice from the same stores. In the first load the keychain refuses the write, so the
// secret is used but stays in the settings file; in the second the write succeeds, and only then
// is the plain entry removed.
void TestFileStorageModels::movesAPlainSecretOnlyAfterTheKeychainHoldsIt()
{
    m_settings->setValue(QStringLiteral("r2_secret_access_key"), QStringLiteral("plain-secret"));
    // The failure is used up by one write, so the second manager's attempt succeeds without any
    // reset.
    m_secrets.failNext(SecretStoreError::Operation::Write);
    {
        // The inner scope destroys the first manager, so the second one can learn the secret only
        // from the stores.
        const auto manager = makeManager();
        QCOMPARE(manager->secretAccessKey(), QStringLiteral("plain-secret"));
        // The keychain refused it: the only copy stays where it was.
        QVERIFY(m_settings->contains(QStringLiteral("r2_secret_access_key")));
    }
    const auto manager = makeManager();
    QCOMPARE(manager->secretAccessKey(), QStringLiteral("plain-secret"));
    QVERIFY(!m_settings->contains(QStringLiteral("r2_secret_access_key")));
    QCOMPARE(m_secrets.items().value(QStringLiteral("r2_secret_access_key")), QByteArray("plain-secret"));
}

// After a failed read the secret field is empty although the keychain holds a value. Saving must
// tell this emptiness from one the user chose, or changing the bucket would wipe the secret.
void TestFileStorageModels::aKeychainReadFailureNeverBlanksTheStoredSecret()
{
    storeValidSettings(QStringLiteral("browse"));
    m_secrets.failNext(SecretStoreError::Operation::Read, QStringLiteral("locked"));
    const auto manager = makeManager();
    QVERIFY(manager->secretAccessKey().isEmpty());
    QVERIFY(manager->storageProblem());
    // The store's own reason is passed on inside the message, so the user learns why the secret is
    // missing.
    QVERIFY(manager->storageProblem()->contains(QStringLiteral("locked")));

    // Changes a field other than the secret, so the save has work to do while the secret field is
    // still empty from the failed read.
    manager->setBucketName(QStringLiteral("other"));
    QVERIFY(testing::waitFor(manager->saveSettings()));
    QCOMPARE(m_secrets.items().value(QStringLiteral("r2_secret_access_key")), QByteArray("S3RVER"));

    // A secret typed by the user does replace it.
    manager->setSecretAccessKey(QStringLiteral("typed"));
    QVERIFY(testing::waitFor(manager->saveSettings()));
    QCOMPARE(m_secrets.items().value(QStringLiteral("r2_secret_access_key")), QByteArray("typed"));
}

void TestFileStorageModels::aFailedSaveKeepsTheEdits()
{
    const auto manager = makeManager();
    manager->setSecretAccessKey(QStringLiteral("new-secret"));
    m_secrets.failNext(SecretStoreError::Operation::Write, QStringLiteral("denied"));
    QVERIFY(!testing::waitFor(manager->saveSettings()));
    QVERIFY(manager->hasUnsavedChanges());
    QVERIFY(manager->storageProblem()->contains(QStringLiteral("denied")));
    QVERIFY(!m_secrets.items().contains(QStringLiteral("r2_secret_access_key")));
    // The same save again with no edit in between. It can succeed only because the first attempt
    // kept the typed secret, and its success also clears the reported problem.
    QVERIFY(testing::waitFor(manager->saveSettings()));
    QVERIFY(!manager->storageProblem());
}

// Follows three sets of values that may differ: the ones being edited, the ones in storage and the
// ones the service uses. Testing and resetting touch only the edited set.
void TestFileStorageModels::validityAndReset()
{
    storeValidSettings(QStringLiteral("browse"));
    const auto manager = makeManager();
    // A copy, because it is compared with the service's configuration after the reset; a reference
    // would only compare the configuration with itself.
    const R2Configuration before = *manager->r2Service().configuration();

    // Blanks alone count as no endpoint, so the configuration is incomplete even though the field
    // is not empty.
    manager->setEndpoint(QStringLiteral("   "));
    QVERIFY(!manager->currentConfiguration().isValid());
    // With a required value missing the test still ends with a result to show, and the testing
    // state is off again.
    testing::waitFor(manager->testConnection());
    QCOMPARE(manager->connectionTestResult()->message(), QStringLiteral("Please fill in all required fields"));
    QVERIFY(!manager->isTestingConnection());

    manager->resetToDefaults();
    QVERIFY(manager->endpoint().isEmpty() && manager->secretAccessKey().isEmpty() && manager->bucketName().isEmpty());
    QVERIFY(!manager->connectionTestResult());
    QVERIFY(manager->hasUnsavedChanges()); // not stored yet: leaving would lose it
    // The service keeps the last valid settings, and storage is untouched.
    QCOMPARE(*manager->r2Service().configuration(), before);
    QCOMPARE(m_settings->value(QStringLiteral("r2_endpoint")).toString(), m_server.endpoint());
}

void TestFileStorageModels::connectionTestResults()
{
    storeValidSettings(QStringLiteral("browse"));
    const auto manager = makeManager();
    QSignalSpy changes(manager.get(), &R2Manager::changed);
    bool sawTesting = false;
    // The state during the test is gone once waitFor() returns, so it is observed from the change
    // signal. It also checks that no result is shown while a test is running.
    connect(manager.get(), &R2Manager::changed, this, [&] {
        if (manager->isTestingConnection()) {
            sawTesting = true;
            QVERIFY(!manager->connectionTestResult());
        }
    });
    testing::waitFor(manager->testConnection());
    QVERIFY(sawTesting);
    QVERIFY(manager->connectionTestResult()->isSuccess());

    // The key is edited but not saved, and the refusal that follows shows that the connection test
    // uses the values on screen, not the stored ones.
    manager->setAccessKeyId(QStringLiteral("NOT-A-KEY"));
    testing::waitFor(manager->testConnection());
    // The store's reason, not only that it failed.
    const QString refused = manager->connectionTestResult()->message();
    QVERIFY2(refused.startsWith(QStringLiteral("The store answered with HTTP status 403: ")), qPrintable(refused));
    QVERIFY(manager->connectionTestResult()->storeAnswered());
    QVERIFY2(refused.contains(QStringLiteral("InvalidAccessKeyId")), qPrintable(refused));
    // A value edited afterwards clears the result: it no longer speaks for the values.
    manager->setAccessKeyId(QStringLiteral("NOT-A-KEY-EITHER"));
    QVERIFY(!manager->connectionTestResult());

    // Nothing is expected to listen on port 1 of this machine, so the connection is refused at
    // once and no timeout has to run out.
    manager->setEndpoint(QStringLiteral("http://127.0.0.1:1"));
    testing::waitFor(manager->testConnection());
    // The failure is said once, in the headline; the message is its reason, as a sentence.
    QCOMPARE(manager->connectionTestResult()->message(), QStringLiteral("Connection refused."));
    // The test neither saves nor reconfigures.
    QCOMPARE(manager->r2Service().configuration()->endpoint, m_server.endpoint());
    // The lambda holds references to local variables, but its connection is tied to the test
    // object, which outlives them. Cutting it here keeps a late signal from reaching variables
    // that are gone.
    disconnect(manager.get(), nullptr, this, nullptr);
}

// Each row names the one value to take away. The region has no row, since a configuration without
// it is still usable.
void TestFileStorageModels::reloadedSettingsAStoreCannotUseLeaveNoneInUse_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("endpoint") << QStringLiteral("r2_endpoint");
    QTest::newRow("access key id") << QStringLiteral("r2_access_key_id");
    QTest::newRow("bucket") << QStringLiteral("r2_bucket_name");
    QTest::newRow("secret") << QStringLiteral("r2_secret_access_key");
}

// Reloaded, as when the user discards edits, stored settings without what a
// store needs are what is in use: none, not the ones loaded before.
void TestFileStorageModels::reloadedSettingsAStoreCannotUseLeaveNoneInUse()
{
    QFETCH(QString, missing);
    storeValidSettings(QStringLiteral("browse"));
    const auto manager = makeManager();
    FileUploadSectionManager browser(*manager);
    // This first listing must succeed, so that what changes below can only come from the removed
    // value.
    testing::waitFor(browser.loadFiles());
    QVERIFY(!browser.needsConfiguration());
    QVERIFY(!browser.errorMessage());

    // storeValidSettings() keeps the secret in the keychain and the rest in the settings file, so
    // each value is removed from where it lives.
    if (missing == QStringLiteral("r2_secret_access_key"))
        testing::waitFor(m_secrets.remove(missing));
    else
        m_settings->remove(missing);
    // Reloads into the manager that is already in use. A new one would not show whether the
    // service drops the configuration it had before.
    testing::waitFor(manager->loadSettings());
    QVERIFY(!manager->currentConfiguration().isValid());
    QVERIFY(!manager->r2Service().configuration());
    // The next listing goes nowhere: it asks for settings.
    testing::waitFor(browser.loadFiles());
    QVERIFY(browser.needsConfiguration());
    QVERIFY(browser.files().isEmpty());
}

// Each row holds an endpoint and a bucket name that are checked apart from each other, each with
// its own expected outcome, so one row can cover two unrelated rules.
void TestFileStorageModels::settingChecks_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("bucket");
    QTest::addColumn<bool>("endpointFits");
    QTest::addColumn<bool>("bucketFits");
    QTest::newRow("an account endpoint and a plain name") << "https://0123abcd.r2.cloudflarestorage.com"
                                                          << "my-bucket-name" << true << true;
    QTest::newRow("surrounding blanks are not part of the value") << " https://s3.example.com:8443 "
                                                                  << " a.b-c " << true << true;
    QTest::newRow("not a url, spaces and capitals") << "not a url"
                                                    << "My Bucket!" << false << false;
    // Plain http passes only for this machine, as the loopback and localhost rows show. "ab" has
    // two characters, while "123" in the last row has three and fits.
    QTest::newRow("plain http to a remote host; too short") << "http://s3.example.com"
                                                            << "ab" << false << false;
    // The longest name that fits; the next row has one character more and is refused.
    QTest::newRow("http on loopback; 63 characters") << "http://127.0.0.1:4568" << QString(63, u'a') << true << true;
    QTest::newRow("no host; 64 characters") << "https://" << QString(64, u'a') << false << false;
    QTest::newRow("another scheme; a hyphen at the end") << "ftp://s3.example.com"
                                                         << "bucket-" << false << false;
    // Single dots are allowed, as "a.b-c" shows, but not two next to each other.
    QTest::newRow("localhost; two dots in a row") << "http://localhost:9000"
                                                  << "a..b" << true << false;
    // The name has only allowed characters and a fitting length; its form as an IPv4 address is
    // what rules it out. The endpoint shows that the IPv6 loopback address is accepted in
    // brackets.
    QTest::newRow("an IP address as name") << "https://[::1]:9000"
                                           << "192.168.5.4" << true << false;
    QTest::newRow("a reserved prefix") << "https://s3.example.com"
                                       << "xn--bucket" << true << false;
    QTest::newRow("a reserved suffix") << "https://s3.example.com"
                                       << "bucket-s3alias" << true << false;
    // Digits alone are fine, so the address above is refused for its four dotted parts and not for
    // lacking letters.
    QTest::newRow("digits only") << "https://s3.example.com"
                                 << "123" << true << true;
}

// Numbering starts at 2, because the file that already has the name counts as the first. The taken
// column lists only the numbered names that are in use.
void TestFileStorageModels::aKeptCopyIsNumberedBeforeItsExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "clip.mov" << QStringList{} << "clip 2.mov";
    // 2 and 3 are in use, so the search goes on to 4.
    QTest::newRow("next free") << "clip.mov" << QStringList{"clip 2.mov", "clip 3.mov"} << "clip 4.mov";
    QTest::newRow("dotted stem") << "my.report.pdf" << QStringList{} << "my.report 2.pdf";
    // A .tar before the last extension belongs to it, so the number goes before both parts.
    // "my.report.pdf" above shows that other dots stay in the stem.
    QTest::newRow("archive") << "backup.tar.gz" << QStringList{} << "backup 2.tar.gz";
    // The archive ending is recognised in capitals too, and keeps them.
    QTest::newRow("archive, capitals") << "Backup.TAR.XZ" << QStringList{} << "Backup 2.TAR.XZ";
    // With nothing in front of .tar.gz no stem would be left, so only .gz counts as the extension
    // and .tar is numbered.
    QTest::newRow("only an archive's suffix") << ".tar.gz" << QStringList{} << ".tar 2.gz";
    // A leading dot begins the name, not an extension, so the number goes at the end.
    QTest::newRow("dot file") << ".env" << QStringList{} << ".env 2";
    QTest::newRow("no extension") << "notes" << QStringList{} << "notes 2";
}

void TestFileStorageModels::aKeptCopyIsNumberedBeforeItsExtension()
{
    QFETCH(QString, name);
    QFETCH(QStringList, taken);
    QFETCH(QString, expected);
    // nextFreeName() knows nothing of the folder: it offers one candidate after another to the
    // callback and returns the first that is not taken.
    QCOMPARE(nextFreeName(name, [&taken](const QString &candidate) { return taken.contains(candidate); }), expected);
}

void TestFileStorageModels::settingChecks()
{
    QFETCH(QString, endpoint);
    QFETCH(QString, bucket);
    QFETCH(bool, endpointFits);
    QFETCH(bool, bucketFits);
    // The checks return a problem or nothing, so no problem means that the value fits.
    QCOMPARE(!endpointProblem(endpoint), endpointFits);
    QCOMPARE(!bucketNameProblem(bucket), bucketFits);
    // Emptiness is for the screen's "required" to report, not for these checks.
    QVERIFY(!endpointProblem(QString()) && !bucketNameProblem(QString()));
}

// Creating a folder stores an object whose key ends in a slash. The listing of photos/ would
// contain that object itself, and the browser has to leave it out while still showing it as an
// entry one level up.
void TestFileStorageModels::browsesFoldersWithoutTheirOwnMarker()
{
    storeValidSettings(QStringLiteral("browse"));
    const auto manager = makeManager();
    DefaultR2StorageService &service = manager->r2Service();
    testing::waitFor(service.createFolder(QStringLiteral("photos"), QString()));
    // The second argument is the parent folder, which gives the key photos/2024/.
    testing::waitFor(service.createFolder(QStringLiteral("2024"), QStringLiteral("photos")));
    const QString source = m_dir.filePath(QStringLiteral("beach.png"));
    writeFile(source, "png");
    testing::waitFor(service.uploadFile(source, QStringLiteral("photos/beach.png")));
    testing::waitFor(service.uploadFile(source, QStringLiteral("photos/2024/a.txt")));

    FileUploadSectionManager browser(*manager);
    testing::waitFor(browser.loadFiles());
    // All keys in this bucket begin with photos/, so the root shows one folder entry however many
    // objects lie below it. The other tests that use this bucket upload nothing to it.
    QCOMPARE(browser.files().size(), 1);
    QCOMPARE(browser.files().first().key, QStringLiteral("photos/"));
    QVERIFY(browser.files().first().isFolder);

    // Open the folder entry decoded from the listing.
    testing::waitFor(browser.openFolder(browser.files().first()));
    QCOMPARE(browser.currentPath(), QStringLiteral("photos"));
    QStringList keys;
    for (const R2FileItem &item : browser.files())
        keys << item.key;
    keys.sort();
    QCOMPARE(keys, QStringList({"photos/2024/", "photos/beach.png"}));
    QVERIFY(!browser.isLoading());

    // The entries are sorted by name at first, and "2024" comes before "beach.png", so the first
    // one is the folder.
    testing::waitFor(browser.openFolder(browser.sortedFiles().first()));
    QCOMPARE(browser.pathComponents(), QStringList({"Root", "photos", "2024"}));
    QCOMPARE(browser.currentFolderName(), QStringLiteral("2024"));
    QCOMPARE(browser.files().size(), 1);
    QCOMPARE(browser.files().first().key, QStringLiteral("photos/2024/a.txt"));

    testing::waitFor(browser.navigateUp());
    QCOMPARE(browser.currentPath(), QStringLiteral("photos"));
    testing::waitFor(browser.navigateUp());
    QCOMPARE(browser.currentPath(), QString());
    // The spy is made only at the root, so it counts nothing but the last call.
    QSignalSpy changes(&browser, &FileUploadSectionManager::changed);
    testing::waitFor(browser.navigateUp());
    QCOMPARE(changes.size(), 0); // at the root: nothing, no reload
}

// An S3 listing returns at most 1000 keys per answer, so 1100 files need a second request with a
// continuation token. A browser that stopped after the first page would show 1000.
void TestFileStorageModels::showsEveryPageOfALargeFolder()
{
    storeValidSettings(QStringLiteral("large"));
    const auto manager = makeManager();
    const QString source = m_dir.filePath(QStringLiteral("one"));
    writeFile(source, "1");
    // QCoro tasks start when they are called, so the uploads overlap instead of running one after
    // another. The vector keeps them alive until each has been awaited.
    std::vector<QCoro::Task<R2OperationResult>> uploads;
    // The number is padded to four digits, so 7 becomes many/0007.txt.
    for (int i = 0; i < 1100; ++i)
        uploads.push_back(
            manager->r2Service().uploadFile(source, QStringLiteral("many/%1.txt").arg(i, 4, 10, QLatin1Char('0'))));
    for (auto &upload : uploads)
        testing::waitFor(std::move(upload));
    FileUploadSectionManager browser(*manager);
    browser.setCurrentPath(QStringLiteral("many"));
    testing::waitFor(browser.loadFiles());
    QCOMPARE(browser.files().size(), 1100);
}

void TestFileStorageModels::anOlderListingNeverReplacesANewerOne()
{
    storeValidSettings(QStringLiteral("large"));
    const auto manager = makeManager();
    const QString source = m_dir.filePath(QStringLiteral("one"));
    writeFile(source, "1");
    testing::waitFor(manager->r2Service().uploadFile(source, QStringLiteral("small/only.txt")));
    FileUploadSectionManager browser(*manager);
    // The large folder needs two pages; the small one, opened after it, one.
    browser.setCurrentPath(QStringLiteral("many"));
    // The listing starts here but is not awaited yet, so it is still under way when the folder
    // changes.
    auto slow = browser.loadFiles();
    browser.setCurrentPath(QStringLiteral("small"));
    testing::waitFor(browser.loadFiles());
    // The older listing is run to its end before anything is checked. Otherwise the test could
    // pass simply because the late answer had not arrived.
    testing::waitFor(std::move(slow));
    QCOMPARE(browser.files().size(), 1);
    QCOMPARE(browser.files().first().key, QStringLiteral("small/only.txt"));
    // Neither listing may leave the loading state on, including the one whose result was dropped.
    QVERIFY(!browser.isLoading());
}

// One walk through a single bucket, where each step starts from the files the last one left:
// upload, refused replacement, renames, and then deleting the file and the folder.
void TestFileStorageModels::uploadsRenamesAndDeletes()
{
    storeValidSettings(QStringLiteral("changes"));
    const auto manager = makeManager();
    FileUploadSectionManager browser(*manager);
    testing::waitFor(browser.createFolder(QStringLiteral("docs")));
    testing::waitFor(browser.openFolder(browser.files().first()));
    const QString report = m_dir.filePath(QStringLiteral("report.pdf"));
    const QString notes = m_dir.filePath(QStringLiteral("notes.txt"));
    writeFile(report, "pdf");
    writeFile(notes, "txt");
    // The missing file stands in the middle, so the success of notes.txt shows that a failure does
    // not stop the batch.
    testing::waitFor(browser.uploadBatch(
        browser.queueFiles({report, m_dir.filePath(QStringLiteral("missing.txt")), notes}), notAsked));
    // Every file shows from the start; the unreadable one ends with why.
    QCOMPARE(browser.uploadProgress().size(), 3);
    // Progress entries keep the order in which the files were queued, so index 1 is missing.txt.
    QVERIFY(
        browser.uploadProgress().at(1).error->startsWith(QStringLiteral("Upload failed: Could not read the file: ")));
    QVERIFY(browser.uploadProgress().at(0).isCompleted() && browser.uploadProgress().at(2).isCompleted());
    // The line says why, then names the file once.
    QVERIFY2(browser.uploadReport()->startsWith(QStringLiteral("1 file not uploaded:\nCould not read the file: ")),
             qPrintable(*browser.uploadReport()));
    QVERIFY2(browser.uploadReport()->endsWith(QStringLiteral(" (1 file): missing.txt")),
             qPrintable(*browser.uploadReport()));
    QCOMPARE(browser.uploadReport()->count(QStringLiteral("missing.txt")), 1);
    QStringList keys;
    for (const R2FileItem &item : browser.sortedFiles())
        keys << item.key;
    QCOMPARE(keys, QStringList({"docs/notes.txt", "docs/report.pdf"}));

    // A caller with no question to ask about a taken name replaces nothing,
    // and tells the file as not sent: nobody pressed Cancel.
    const QString reportKey = QStringLiteral("docs/report.pdf");
    // The etag identifies the stored contents. The new local bytes would give another one, so an
    // equal etag after the batch means that the object was not replaced.
    const QByteArray stored = testing::waitFor(manager->r2Service().objectHead(reportKey))->etag;
    writeFile(report, "a newer pdf");
    testing::waitFor(browser.uploadBatch(browser.queueFiles({report}), {}));
    QCOMPARE(testing::waitFor(manager->r2Service().objectHead(reportKey))->etag, stored);
    QVERIFY2(browser.uploadReport()->contains(
                 QStringLiteral("Not sent: a file of that name is in the folder, and nobody was there "
                                "to answer whether to replace it (1 file): report.pdf")),
             qPrintable(*browser.uploadReport()));
    QVERIFY(!browser.cancelledReport() || !browser.cancelledReport()->contains(QStringLiteral("report.pdf")));

    // Rename keeps the entry's folder; an empty name does nothing.
    const R2FileItem target = browser.sortedFiles().last();
    QSignalSpy changes(&browser, &FileUploadSectionManager::changed);
    testing::waitFor(browser.renameFile(target.key, QString()));
    QCOMPARE(changes.size(), 0);
    testing::waitFor(browser.renameFile(target.key, QStringLiteral("final report.pdf")));
    keys.clear();
    for (const R2FileItem &item : browser.sortedFiles())
        keys << item.key;
    QCOMPARE(keys, QStringList({"docs/final report.pdf", "docs/notes.txt"}));

    // Renaming onto an existing name is refused, said once, and keeps both.
    testing::waitFor(browser.renameFile(QStringLiteral("docs/notes.txt"), QStringLiteral("final report.pdf")));
    QCOMPARE(browser.errorMessage(),
             QStringLiteral("Failed to rename file: An object named docs/final report.pdf already exists"));
    // Cleared so that a message found after the next step can only come from that step.
    browser.clearErrorMessage();
    // The name as it was is no rename: nothing is sent, nothing is said.
    {
        // An unchanged list would not show whether a request was sent, so the log is searched for
        // the line about a rename. The capture covers only this block.
        ConsoleCapture log;
        testing::waitFor(browser.renameFile(QStringLiteral("docs/notes.txt"), QStringLiteral("notes.txt")));
        QVERIFY(!browser.errorMessage());
        QVERIFY2(log.lines().filter(QStringLiteral("Renaming file")).isEmpty(), qPrintable(log.lines().join(u'\n')));
    }
    keys.clear();
    for (const R2FileItem &item : browser.sortedFiles())
        keys << item.key;
    QCOMPARE(keys, QStringList({"docs/final report.pdf", "docs/notes.txt"}));

    // The first entry is now "final report.pdf", so notes.txt remains for the folder deletion
    // below.
    testing::waitFor(browser.deleteFile(browser.sortedFiles().first().key));
    QCOMPARE(browser.files().size(), 1);

    // The folder with what is left in it.
    testing::waitFor(browser.navigateUp());
    // Deleting a folder takes two steps: the keys are read first, and that same list is then
    // handed to deleteFolder(). The folder's own marker docs/ is not among them.
    const std::optional<QStringList> contents = testing::waitFor(browser.folderContents(QStringLiteral("docs/")));
    QCOMPARE(*contents, QStringList{"docs/notes.txt"});
    testing::waitFor(browser.deleteFolder(QStringLiteral("docs/"), *contents));
    QVERIFY(browser.files().isEmpty());
    QVERIFY(!browser.errorMessage());
}

// Uploads three folders in turn: one with odd entries, one with a path that is too long, and an
// empty one. In the first two a single file fails and the others must still arrive.
void TestFileStorageModels::aFolderUploadNamesTheFilesThatFailed()
{
    storeValidSettings(QStringLiteral("uploads"));
    const auto manager = makeManager();
    FileUploadSectionManager browser(*manager);
    // A folder of its own, because everything inside is uploaded and files left in m_dir by other
    // tests must not join in.
    QTemporaryDir local;
    const QString trip = local.filePath(QStringLiteral("trip"));
    writeFile(trip + QStringLiteral("/a.txt"), "a");
    writeFile(trip + QStringLiteral("/sub/b.txt"), "b");
    writeFile(trip + QStringLiteral("/.hidden"), "h");
    // The carriage return makes this name one that is not uploaded, while the local file system
    // takes it.
    writeFile(trip + QStringLiteral("/bad\rname.txt"), "n");
    // A link is not followed: its target is uploaded once, as itself.
    QVERIFY(QFile::link(trip + QStringLiteral("/sub/b.txt"), trip + QStringLiteral("/link.txt")));
    testing::waitFor(browser.uploadBatch(browser.queueFolder(trip), notAsked));
    QCOMPARE(browser.files().size(), 1);
    QCOMPARE(browser.files().first().key, QStringLiteral("trip/"));
    QVERIFY(!browser.errorMessage());
    // Asks the server itself for all keys at any depth; the browser's list shows just trip/ at the
    // root. The missing trip/link.txt proves that the link was left out.
    QCOMPARE(testing::waitFor(manager->r2Service().listAllKeys(QStringLiteral("trip/"))),
             QStringList({"trip/.hidden", "trip/a.txt", "trip/sub/b.txt"}));
    // Named by its path in the folder, its line break shown escaped.
    QVERIFY(browser.uploadReport());
    QVERIFY2(browser.uploadReport()->endsWith(QStringLiteral(" (1 file): trip/bad\\rname.txt")),
             qPrintable(*browser.uploadReport()));
    // Empties the list of failures, so that the count of one after the next batch does not include
    // this file.
    browser.dismissUploadReport();

    // The whole key counts, not one segment of it: a path that would be
    // longer than the store takes is never sent.
    QTemporaryDir deep;
    QString tooDeep = deep.filePath(QStringLiteral("deep"));
    // Each level adds a slash and 200 letters, so six levels make 1206 characters. With "deep" in
    // front and "/x.txt" behind, the key has 1216, over the limit of 1024, though each segment is
    // short enough for a file name.
    for (int level = 0; level < 6; ++level)
        tooDeep += u'/' + QString(200, QChar(u'a' + level));
    writeFile(tooDeep + QStringLiteral("/x.txt"), "x");
    writeFile(deep.filePath(QStringLiteral("deep/ok.txt")), "o");
    testing::waitFor(browser.uploadBatch(browser.queueFolder(deep.filePath(QStringLiteral("deep"))), notAsked));
    const QList<DefaultR2StorageService::NotUploaded> &failed = manager->r2Service().notUploaded();
    QCOMPARE(failed.size(), 1);
    QVERIFY(failed.first().name.endsWith(QStringLiteral("/x.txt")));
    QVERIFY2(failed.first().reason.contains(QStringLiteral("1024")), qPrintable(failed.first().reason));
    QCOMPARE(testing::waitFor(manager->r2Service().listAllKeys(QStringLiteral("deep/"))),
             QStringList{"deep/ok.txt"});
    browser.dismissUploadReport();

    // An empty folder uploads nothing and reports nothing.
    QTemporaryDir empty;
    testing::waitFor(browser.uploadBatch(browser.queueFolder(empty.path()), notAsked));
    QVERIFY(!browser.uploadReport());
    QVERIFY(!browser.isUploading());
}

// What the sidebar's badge counts is the report as it stands: a file that
// fails again is still one file, and one uploaded later is none.
void TestFileStorageModels::theUnseenCountFollowsTheReport()
{
    storeValidSettings(QStringLiteral("unseen"));
    const auto manager = makeManager();
    FileUploadSectionManager browser(*manager);
    testing::waitFor(browser.loadFiles());
    // The counter is shared by the whole program and may hold failures from earlier tests, so the
    // checks compare with this starting value instead of zero.
    const int before = UploadAttention::instance().unseen();
    const QString later = m_dir.filePath(QStringLiteral("later.txt"));
    // The file has to be missing for the uploads below to fail.
    QFile::remove(later);
    // The same file fails twice, and the count must stay at before + 1 rather than reach before +
    // 2.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        testing::waitFor(browser.uploadBatch(browser.queueFiles({later}), notAsked));
        QCOMPARE(manager->r2Service().notUploaded().size(), 1);
        QCOMPARE(UploadAttention::instance().unseen(), before + 1);
    }
    // Now the file can be read, so the third upload succeeds, which takes its entry off the list
    // of failures and lowers the count again.
    writeFile(later, "x");
    testing::waitFor(browser.uploadBatch(browser.queueFiles({later}), notAsked));
    QVERIFY(manager->r2Service().notUploaded().isEmpty());
    QCOMPARE(UploadAttention::instance().unseen(), before);
}

// Goes through different ways for a listing to fail, each with a new manager. They separate what
// the user must set up, which is shown as missing settings, from what went wrong, which is shown
// as an error.
void TestFileStorageModels::failuresEndInTheErrorMessage()
{
    {
        // Without settings there is nothing to report as an error: the screen
        // asks for the settings instead.
        const auto unset = makeManager();
        FileUploadSectionManager browser(*unset);
        testing::waitFor(browser.loadFiles());
        QVERIFY(browser.needsConfiguration());
        QVERIFY(!browser.errorMessage());
        QVERIFY(!browser.isLoading());
    }
    {
        // A store that is not there: the message says what could not be reached.
        storeValidSettings(QStringLiteral("browse"));
        // Replaces the good endpoint that the call above has just stored, so it has to come
        // second.
        m_settings->setValue(QStringLiteral("r2_endpoint"), QStringLiteral("http://127.0.0.1:1"));
        const auto gone = makeManager();
        FileUploadSectionManager browser(*gone);
        testing::waitFor(browser.loadFiles());
        QCOMPARE(browser.errorMessage().value_or(QString()),
                 QStringLiteral("Could not reach the object store: Connection refused."));
    }
    {
        // A store that keeps sending the same continuation token.
        RepeatingTokenStore endless([](int) { return QStringLiteral("again"); });
        storeValidSettings(QStringLiteral("browse"));
        m_settings->setValue(QStringLiteral("r2_endpoint"), endless.endpoint());
        const auto looping = makeManager();
        FileUploadSectionManager browser(*looping);
        testing::waitFor(browser.loadFiles());
        QVERIFY(browser.errorMessage());
        QVERIFY2(browser.errorMessage()->contains(QStringLiteral("continuation token")),
                 qPrintable(*browser.errorMessage()));
        // The first request has no token and is answered with "again"; the second sends "again"
        // and gets it back. The browser sees the repeat and stops there instead of asking forever.
        QCOMPARE(endless.requestedTokens().size(), 2);
        QVERIFY(!browser.needsConfiguration());
        QVERIFY(!browser.isLoading());
    }
    // The server can be reached but has no such bucket, so the failure is an answer from the
    // store, and its error code must reach the message.
    storeValidSettings(QStringLiteral("no-such-bucket"));
    const auto manager = makeManager();
    FileUploadSectionManager browser(*manager);
    testing::waitFor(browser.loadFiles());
    QVERIFY(!browser.needsConfiguration());
    QVERIFY(browser.errorMessage());
    QVERIFY2(browser.errorMessage()->contains(QStringLiteral("NoSuchBucket")), qPrintable(*browser.errorMessage()));
    QVERIFY(!browser.isLoading());
    browser.clearErrorMessage();
    // An empty name is ignored without a message, which can be seen because the earlier error was
    // cleared first.
    testing::waitFor(browser.createFolder(QString()));
    QVERIFY(!browser.errorMessage());
    testing::waitFor(browser.createFolder(QStringLiteral("x")));
    QVERIFY(browser.errorMessage()->startsWith(QStringLiteral("Failed to create folder x: ")));
}

// The rows carry action names that the test turns into calls. A new row also needs its own branch
// there, because an unknown name falls through to the rename.
void TestFileStorageModels::failuresSpeakTheUsersLanguage_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("delete a file") << "deleteFile";
    QTest::newRow("count a folder to delete") << "folderContents";
    QTest::newRow("delete a folder") << "deleteFolder";
    QTest::newRow("create a folder") << "createFolder";
    QTest::newRow("create a folder of a refused name") << "createRefused";
    QTest::newRow("rename a file") << "renameFile";
}

// With the store out of reach, each action's failure is told in the user's
// language: the whole sentence goes through the translator.
void TestFileStorageModels::failuresSpeakTheUsersLanguage()
{
    QFETCH(QString, action);
    storeValidSettings(QStringLiteral("browse"));
    m_settings->setValue(QStringLiteral("r2_endpoint"), QStringLiteral("http://127.0.0.1:1"));
    const auto gone = makeManager();
    FileUploadSectionManager browser(*gone);
    // Translates by putting marks around the source text, so "Failed to ..." becomes "«Failed to
    // ...»". It answers only for the browser's own context; for others it returns a null string,
    // which makes Qt look no further here and use the source text.
    struct Marking final : QTranslator {
        QString translate(const char *context, const char *text, const char *, int) const override
        {
            return QLatin1String(context) == QLatin1String("tessaro::FileUploadSectionManager")
                       ? QStringLiteral("«%1»").arg(QLatin1String(text))
                       : QString();
        }
    } translator;
    // The text is translated while the action runs, so the translator is needed only until it
    // ends. It is removed before the check, which can return early, because it is a local object.
    QCoreApplication::installTranslator(&translator);
    if (action == u"deleteFile")
        testing::waitFor(browser.deleteFile(QStringLiteral("a.txt")));
    else if (action == u"folderContents")
        testing::waitFor(browser.folderContents(QStringLiteral("trip/")));
    else if (action == u"deleteFolder")
        testing::waitFor(browser.deleteFolder(QStringLiteral("trip/"), {}));
    else if (action == u"createFolder")
        testing::waitFor(browser.createFolder(QStringLiteral("trip")));
    else if (action == u"createRefused")
        testing::waitFor(browser.createFolder(QStringLiteral("a/b")));
    else
        testing::waitFor(browser.renameFile(QStringLiteral("a.txt"), QStringLiteral("b.txt")));
    QCoreApplication::removeTranslator(&translator);
    const QString message = browser.errorMessage().value_or(QString());
    // The opening mark must come right before "Failed to", which shows that the sentence itself
    // was translated and not just a reason placed inside it.
    QVERIFY2(message.startsWith(QStringLiteral("«Failed to ")), qPrintable(message));
}

// The choices column lists sort options in the order the user picks them. Picking the current
// option again turns the direction round, and picking another starts ascending.
void TestFileStorageModels::sortOrder_data()
{
    QTest::addColumn<QList<int>>("choices");
    QTest::addColumn<QStringList>("order");
    // Entries: b.png (image, 30, t=2), A.pdf (document, 10, t=3), c (folder, 0, t=1), d.png (image, 30, t=0)
    QTest::newRow("name ascending") << QList<int>{} << QStringList({"A", "b", "c", "d"});
    // Name is the option in use from the start, so a single pick already turns it to descending.
    QTest::newRow("name descending") << QList<int>{int(FileSortOption::name)} << QStringList({"d", "c", "b", "A"});
    QTest::newRow("type puts folders first")
        << QList<int>{int(FileSortOption::type)} << QStringList({"c", "b", "d", "A"});
    // Only the order of the kinds is reversed: document, image, folder. Among the images, b still
    // comes before d.
    QTest::newRow("type descending keeps names ascending within a kind")
        << QList<int>{int(FileSortOption::type), int(FileSortOption::type)} << QStringList({"A", "b", "d", "c"});
    // The sizes are c 0, A 10, and 30 for both b and d; b stands before d in the listing and so
    // stays first.
    QTest::newRow("size ascending, equal sizes keep listing order")
        << QList<int>{int(FileSortOption::size)} << QStringList({"c", "A", "b", "d"});
    QTest::newRow("size descending, equal sizes keep listing order")
        << QList<int>{int(FileSortOption::size), int(FileSortOption::size)} << QStringList({"b", "d", "A", "c"});
    QTest::newRow("date descending") << QList<int>{int(FileSortOption::dateModified), int(FileSortOption::dateModified)}
                                     << QStringList({"A", "b", "c", "d"});
}

void TestFileStorageModels::sortOrder()
{
    QFETCH(QList<int>, choices);
    QFETCH(QStringList, order);
    const auto manager = makeManager();
    FileUploadSectionManager browser(*manager);
    const QList<R2FileItem> files{entry("b", FileKind::image, 30, 2), entry("A", FileKind::document, 10, 3),
                                  entry("c", FileKind::folder, 0, 1), entry("d", FileKind::image, 30, 0)};
    for (const int choice : choices)
        browser.setSortOption(FileSortOption(choice));
    QList<R2FileItem> sorted = files;
    // compareFiles() puts neither of two equal sizes first, so the order of b and d rests on the
    // stable sort. With std::sort it would not be defined.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&browser](const R2FileItem &a, const R2FileItem &b) { return browser.compareFiles(a, b); });
    QStringList names;
    for (const R2FileItem &item : sorted)
        names << item.name;
    QCOMPARE(names, order);
}

// Path and sort state need no server, so no settings are stored here and nothing is listed.
void TestFileStorageModels::pathsAndNames()
{
    const auto manager = makeManager();
    FileUploadSectionManager browser(*manager);
    QCOMPARE(browser.currentFolderName(), QStringLiteral("Root"));
    QCOMPARE(browser.pathComponents(), QStringList{"Root"});
    // Empty segments are dropped, both from the doubled slash and from the one at the end.
    browser.setCurrentPath(QStringLiteral("photos//2024/"));
    QCOMPARE(browser.currentPath(), QStringLiteral("photos/2024"));
    // Component 0 is the root, so its path is empty; component n stands for the first n folders of
    // the path.
    QCOMPARE(browser.pathForComponent(0), QString());
    QCOMPARE(browser.pathForComponent(1), QStringLiteral("photos"));
    QCOMPARE(browser.pathForComponent(2), QStringLiteral("photos/2024"));
    browser.setSortOption(FileSortOption::size);
    QVERIFY(browser.isAscending());
    browser.setSortOption(FileSortOption::size);
    QVERIFY(!browser.isAscending());
    // Size was descending by now, yet changing to another option begins ascending again: the
    // direction is not carried over.
    browser.setSortOption(FileSortOption::name);
    QVERIFY(browser.isAscending());
}

// Gives the tests a QCoreApplication without a GUI, which supplies the event loop that the network
// requests and signals need. The include below is required because the Q_OBJECT class is defined
// in a source file, not a header.
QTEST_GUILESS_MAIN(TestFileStorageModels)
#include "tst_file_storage_models.moc"
