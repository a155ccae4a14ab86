// The storage screens driven through their widgets, headless, against s3rver.
#include "app_text_field.h"
#include "field_validation_indicator.h"
#include "file_list_section.h"
#include "file_row_view.h"
#include "file_upload_section_manager.h"
#include "file_upload_view.h"
#include "memory_secret_store.h"
#include "name_prompt_dialog.h"
#include "r2_manager.h"
#include "r2_settings_view.h"
#include "s3rver_process.h"
#include "screen_factory.h"
#include "settings_store.h"
#include "upload_options_view.h"
#include "upload_progress_row.h"
#include "wait_for.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace tessaro;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

bool requiredShown(kit::AppTextField *field)
{
    const auto *indicator = field->findChild<kit::FieldValidationIndicator *>();
    return indicator && indicator->isShown();
}

QStringList rowNames(FileUploadView &view)
{
    QStringList names;
    for (FileRowView *row : view.fileList()->rows())
        names << row->item().name;
    return names;
}

FileRowView *row(FileUploadView &view, const QString &name)
{
    for (FileRowView *candidate : view.fileList()->rows()) {
        if (candidate->item().name == name)
            return candidate;
    }
    return nullptr;
}

} // namespace

class TestFileStorageViews : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void settingsOnFirstLaunch();
    void settingsEditSaveTestAndReset();
    void aStoredSecretIsNeverRevealed();

    void browserNavigates();
    void browserCreatesRenamesAndDeletes();
    void deletingAFolderAsksWithItsCount();
    void uploadsShowProgressAndReload();
    void failuresShowInTheBanner();
    void theShellBuildsBothScreensOverOneModel();

private:
    std::unique_ptr<R2Manager> makeManager(const QString &bucket);
    QString put(R2Manager &manager, const QString &key);

    fakes::S3rverProcess m_server;
    QTemporaryDir m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<MemorySecretStore> m_secrets;
};

void TestFileStorageViews::initTestCase()
{
    QVERIFY2(m_server.start({"screens", "edits", "folders", "uploads"}), qPrintable(m_server.errorString()));
}

void TestFileStorageViews::init()
{
    QFile::remove(m_dir.filePath(QStringLiteral("settings.ini")));
    m_settings = std::make_unique<SettingsStore>(m_dir.filePath(QStringLiteral("settings.ini")));
    m_secrets = std::make_unique<MemorySecretStore>();
}

void TestFileStorageViews::cleanup()
{
    QTest::qWait(1); // let deferred deletes of closed dialogs run
    m_settings.reset();
    m_secrets.reset();
}

std::unique_ptr<R2Manager> TestFileStorageViews::makeManager(const QString &bucket)
{
    if (!bucket.isEmpty()) {
        m_settings->setValue(QStringLiteral("r2_endpoint"), m_server.endpoint());
        m_settings->setValue(QStringLiteral("r2_access_key_id"),
                             QString::fromLatin1(fakes::S3rverProcess::accessKeyId));
        m_settings->setValue(QStringLiteral("r2_bucket_name"), bucket);
        testing::waitFor(
            m_secrets->write(QStringLiteral("r2_secret_access_key"), fakes::S3rverProcess::secretAccessKey));
    }
    auto manager = std::make_unique<R2Manager>(*m_secrets, *m_settings);
    testing::waitFor(manager->loadSettings());
    return manager;
}

QString TestFileStorageViews::put(R2Manager &manager, const QString &key)
{
    DefaultR2StorageService seeder;
    seeder.setConfiguration(manager.currentConfiguration());
    const QString local = m_dir.filePath(QStringLiteral("seed"));
    writeFile(local, key.toUtf8());
    testing::waitFor(seeder.uploadFile(local, key));
    return key;
}

void TestFileStorageViews::settingsOnFirstLaunch()
{
    const auto manager = makeManager({});
    R2SettingsView view(*manager);
    view.show();
    for (kit::AppTextField *field : {view.endpointField(), view.bucketNameField(), view.accessKeyIdField(),
                                     static_cast<kit::AppTextField *>(view.secretAccessKeyField())})
        QVERIFY2(requiredShown(field), qPrintable(field->objectName()));
    QVERIFY(!requiredShown(view.regionField()));
    QVERIFY(!view.testButton()->isEnabled());
    QVERIFY(!view.saveButton()->isEnabled());
    QVERIFY(view.resetButton()->isEnabled());
    QVERIFY(!view.statusCard());
    QVERIFY(view.secretAccessKeyField()->lineEdit()->echoMode() == QLineEdit::Password);
}

void TestFileStorageViews::settingsEditSaveTestAndReset()
{
    const auto manager = makeManager({});
    R2SettingsView view(*manager);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QTest::keyClicks(view.endpointField()->lineEdit(), QStringLiteral("   "));
    QVERIFY(!requiredShown(view.endpointField())); // blanks are text to the hint...
    QVERIFY(view.saveButton()->isEnabled());
    view.endpointField()->lineEdit()->clear();
    QTest::keyClicks(view.endpointField()->lineEdit(), m_server.endpoint());
    QTest::keyClicks(view.bucketNameField()->lineEdit(), QStringLiteral("screens"));
    QTest::keyClicks(view.accessKeyIdField()->lineEdit(), QString::fromLatin1(fakes::S3rverProcess::accessKeyId));
    QVERIFY(!view.testButton()->isEnabled());
    QTest::keyClicks(view.secretAccessKeyField()->lineEdit(), QStringLiteral("S3RVER"));
    QVERIFY(view.testButton()->isEnabled()); // the region may stay empty
    QCOMPARE(manager->endpoint(), m_server.endpoint());

    QTest::mouseClick(view.testButton(), Qt::LeftButton);
    QTRY_VERIFY(view.statusCard());
    QCOMPARE(view.statusCard()->findChild<QLabel *>(QStringLiteral("statusHeadline"))->text(),
             QStringLiteral("Connected"));
    QCOMPARE(view.statusCard()->findChild<QLabel *>(QStringLiteral("statusMessage"))->text(),
             QStringLiteral("Connection successful!"));

    QTest::mouseClick(view.saveButton(), Qt::LeftButton);
    QTRY_VERIFY(!view.saveButton()->isEnabled());
    QCOMPARE(m_settings->value(QStringLiteral("r2_bucket_name")).toString(), QStringLiteral("screens"));
    QCOMPARE(m_secrets->items().value(QStringLiteral("r2_secret_access_key")), QByteArray("S3RVER"));

    view.accessKeyIdField()->lineEdit()->clear();
    QTest::keyClicks(view.accessKeyIdField()->lineEdit(), QStringLiteral("NOT-A-KEY"));
    QTest::mouseClick(view.testButton(), Qt::LeftButton);
    QTRY_COMPARE(view.statusCard() ? view.statusCard()->findChild<QLabel *>(QStringLiteral("statusHeadline"))->text()
                                   : QString(),
                 QStringLiteral("Connection Failed"));

    QTest::mouseClick(view.resetButton(), Qt::LeftButton);
    QTRY_VERIFY(!view.statusCard());
    QVERIFY(view.endpointField()->text().isEmpty());
    QVERIFY(view.secretAccessKeyField()->text().isEmpty());
    QVERIFY(!view.saveButton()->isEnabled());
    QVERIFY(requiredShown(view.endpointField()));
    QVERIFY(requiredShown(view.secretAccessKeyField()));
    QCOMPARE(m_settings->value(QStringLiteral("r2_bucket_name")).toString(), QStringLiteral("screens"));
}

void TestFileStorageViews::aStoredSecretIsNeverRevealed()
{
    const auto manager = makeManager(QStringLiteral("screens"));
    R2SettingsView view(*manager);
    view.show();
    QLineEdit *secret = view.secretAccessKeyField()->lineEdit();
    QCOMPARE(secret->echoMode(), QLineEdit::Password);
    QToolButton *eye = view.secretAccessKeyField()->visibilityToggle();
    QVERIFY(!eye->isEnabled());
    QTest::mouseClick(eye, Qt::LeftButton);
    QCOMPARE(secret->echoMode(), QLineEdit::Password);

    // A key typed here is the user's own to look at.
    secret->selectAll();
    QTest::keyClicks(secret, QStringLiteral("typed-key"));
    QVERIFY(eye->isEnabled());
    QTest::mouseClick(eye, Qt::LeftButton);
    QCOMPARE(secret->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(eye, Qt::LeftButton);
    QCOMPARE(secret->echoMode(), QLineEdit::Password);
}

void TestFileStorageViews::browserNavigates()
{
    const auto manager = makeManager(QStringLiteral("screens"));
    put(*manager, QStringLiteral("photos/2024/a.txt"));
    put(*manager, QStringLiteral("photos/b.png"));
    put(*manager, QStringLiteral("top.txt"));
    FileUploadView view(*manager);
    QCOMPARE(view.breadcrumbButtons().size(), 1);
    QCOMPARE(view.breadcrumbButtons().first()->text(), QStringLiteral("Root"));
    QVERIFY(!view.upButton()->isEnabled());
    view.show();
    QTRY_COMPARE(rowNames(view).size(), 2);
    QVERIFY(view.progressCard()->isHidden());
    QCOMPARE(view.navigationCard()->findChild<QLabel *>(QStringLiteral("subtitle"))->text(),
             QStringLiteral("Current location: Root"));
    QCOMPARE(view.filesCard()->findChild<QLabel *>(QStringLiteral("subtitle"))->text(), QStringLiteral("2 items"));
    QVERIFY(!view.fileList()->loadingRow()->isVisible());
    QVERIFY(view.fileList()->sortBar()->isVisible());

    FileRowView *photos = row(view, QStringLiteral("photos"));
    QVERIFY(photos && photos->openButton() && !photos->renameButton());
    QTest::mouseClick(photos->openButton(), Qt::LeftButton);
    QTRY_COMPARE(rowNames(view), QStringList({"2024", "b.png"}));
    QCOMPARE(view.fileManager().currentPath(), QStringLiteral("photos"));
    QVERIFY(view.upButton()->isEnabled());
    QTest::mouseClick(row(view, QStringLiteral("2024"))->openButton(), Qt::LeftButton);
    QTRY_COMPARE(rowNames(view), QStringList({"a.txt"}));
    QCOMPARE(view.filesCard()->findChild<QLabel *>(QStringLiteral("subtitle"))->text(), QStringLiteral("1 items"));
    QStringList crumbs;
    for (QPushButton *button : view.breadcrumbButtons())
        crumbs << button->text();
    QCOMPARE(crumbs, QStringList({"Root", "photos", "2024"}));
    QVERIFY(view.breadcrumbButtons().last()->property("isCurrent").toBool());

    QTest::mouseClick(view.breadcrumbButtons().at(1), Qt::LeftButton);
    QTRY_COMPARE(view.fileManager().currentPath(), QStringLiteral("photos"));
    QTest::mouseClick(view.upButton(), Qt::LeftButton);
    QTRY_COMPARE(rowNames(view).size(), 2);
    QCOMPARE(view.fileManager().currentPath(), QString());

    // Sorting from the menu: Size, then Size again reverses.
    view.fileManager().setSortOption(FileSortOption::size);
    QVERIFY(view.fileList()->sortMenuButton()->text().startsWith(QStringLiteral("Size")));
    view.fileManager().setSortOption(FileSortOption::type);
    QVERIFY(view.fileList()->sortMenuButton()->text().contains(QStringLiteral("(Folders first)")));
    QCOMPARE(rowNames(view).first(), QStringLiteral("photos"));
    QTRY_VERIFY(!view.fileManager().isBusy());
}

void TestFileStorageViews::browserCreatesRenamesAndDeletes()
{
    const auto manager = makeManager(QStringLiteral("edits"));
    put(*manager, QStringLiteral("report.pdf"));
    FileUploadView view(*manager);
    view.show();
    QTRY_COMPARE(rowNames(view), QStringList{"report.pdf"});

    QTest::mouseClick(view.newFolderButton(), Qt::LeftButton);
    QTRY_VERIFY(view.newFolderDialog() && view.newFolderDialog()->isVisible());
    QTest::keyClicks(view.newFolderDialog()->field(), QStringLiteral("albums"));
    QTest::mouseClick(view.newFolderDialog()->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(!view.newFolderDialog());
    QTest::mouseClick(view.newFolderButton(), Qt::LeftButton);
    QTRY_VERIFY(view.newFolderDialog());
    QCOMPARE(view.newFolderDialog()->field()->text(), QStringLiteral("albums")); // kept from before
    QTest::mouseClick(view.newFolderDialog()->acceptButton(), Qt::LeftButton);
    QTRY_COMPARE(rowNames(view), QStringList({"albums", "report.pdf"}));

    QTest::mouseClick(row(view, QStringLiteral("report.pdf"))->renameButton(), Qt::LeftButton);
    QTRY_VERIFY(view.renameDialog());
    QCOMPARE(view.renameDialog()->field()->text(), QStringLiteral("report.pdf"));
    QCOMPARE(view.selectedFileForRename()->key, QStringLiteral("report.pdf"));
    view.renameDialog()->field()->selectAll();
    QTest::keyClicks(view.renameDialog()->field(), QStringLiteral("annual report.pdf"));
    QTest::mouseClick(view.renameDialog()->acceptButton(), Qt::LeftButton);
    QTRY_COMPARE(rowNames(view), QStringList({"albums", "annual report.pdf"}));
    QVERIFY(!view.selectedFileForRename());

    // Files go without asking.
    QTest::mouseClick(row(view, QStringLiteral("annual report.pdf"))->deleteButton(), Qt::LeftButton);
    QTRY_COMPARE(rowNames(view), QStringList{"albums"});
    QVERIFY(view.fileList()->errorBanner()->isHidden());
    QTRY_VERIFY(!view.fileManager().isBusy());
}

void TestFileStorageViews::deletingAFolderAsksWithItsCount()
{
    const auto manager = makeManager(QStringLiteral("folders"));
    put(*manager, QStringLiteral("trip/a.jpg"));
    put(*manager, QStringLiteral("trip/day 2/b.jpg"));
    put(*manager, QStringLiteral("keep.txt"));
    FileUploadView view(*manager);
    view.show();
    QTRY_COMPARE(rowNames(view), QStringList({"keep.txt", "trip"}));

    QString question;
    const auto answer = [&question](bool accept) {
        QTimer::singleShot(0, [&question, accept] {
            auto *box = qApp->findChild<QMessageBox *>(QStringLiteral("deleteFolderConfirmation"));
            if (!box) {
                for (QWidget *widget : QApplication::topLevelWidgets()) {
                    if (auto *candidate = qobject_cast<QMessageBox *>(widget))
                        box = candidate;
                }
            }
            QVERIFY(box);
            question = box->text();
            for (QAbstractButton *button : box->buttons()) {
                if ((accept && button->text() == QStringLiteral("Delete")) ||
                    (!accept && box->buttonRole(button) == QMessageBox::RejectRole)) {
                    button->click();
                    return;
                }
            }
        });
    };
    QTimer poll;
    // The box appears after the folder's contents were counted: answer it when it shows.
    connect(&poll, &QTimer::timeout, this, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) {
                poll.stop();
                answer(poll.property("accept").toBool());
            }
        }
    });
    poll.setProperty("accept", false);
    poll.start(20);
    QTest::mouseClick(row(view, QStringLiteral("trip"))->deleteButton(), Qt::LeftButton);
    QTRY_VERIFY(!question.isEmpty());
    QCOMPARE(question, QStringLiteral("Delete the folder “trip” and the 2 items in it?"));
    QTest::qWait(200);
    QCOMPARE(rowNames(view), QStringList({"keep.txt", "trip"}));

    question.clear();
    poll.setProperty("accept", true);
    poll.start(20);
    QTest::mouseClick(row(view, QStringLiteral("trip"))->deleteButton(), Qt::LeftButton);
    QTRY_VERIFY(!question.isEmpty());
    QTRY_COMPARE(rowNames(view), QStringList{"keep.txt"});
    QCOMPARE(testing::waitFor(manager->r2Service().listAllKeys(QStringLiteral("trip/"))), QStringList());
    QTRY_VERIFY(!view.fileManager().isBusy());
}

void TestFileStorageViews::uploadsShowProgressAndReload()
{
    const auto manager = makeManager(QStringLiteral("uploads"));
    FileUploadView view(*manager);
    view.show();
    QTRY_VERIFY(view.fileList()->emptyState()->isVisible());
    QCOMPARE(view.filesCard()->findChild<QLabel *>(QStringLiteral("subtitle"))->text(),
             QStringLiteral("No files in this location"));

    QTest::mouseClick(view.uploadOptions()->uploadFilesButton(), Qt::LeftButton);
    QTRY_VERIFY(view.fileImporter() && view.fileImporter()->isVisible());
    QVERIFY(!view.folderImporter());
    view.fileImporter()->reject();

    const QString big = m_dir.filePath(QStringLiteral("big.bin"));
    const QString small = m_dir.filePath(QStringLiteral("note.txt"));
    writeFile(big, QByteArray(512 * 1024, 'b'));
    writeFile(small, "n");
    view.handleFilesChosen({big, small});
    QTRY_COMPARE(rowNames(view), QStringList({"big.bin", "note.txt"}));
    QVERIFY(view.progressCard()->isVisible());
    const QList<UploadProgressRow *> rows = view.progressRows();
    QCOMPARE(rows.size(), 2);
    QTRY_COMPARE(rows.at(0)->percentLabel()->text(), QStringLiteral("100%"));
    QCOMPARE(rows.at(0)->stateSymbol(), QStringLiteral("checkmark.circle.fill"));
    QCOMPARE(rows.at(0)->bar()->value(), rows.at(0)->bar()->maximum());

    QTemporaryDir local;
    // s3rver lists no common prefix for a folder that holds only folders, so
    // the set has a file of its own as well.
    writeFile(local.filePath(QStringLiteral("set/inner/c.txt")), "c");
    writeFile(local.filePath(QStringLiteral("set/d.txt")), "d");
    view.handleFolderChosen({local.filePath(QStringLiteral("set"))});
    QTRY_COMPARE(rowNames(view), QStringList({"big.bin", "note.txt", "set"}));
    QTRY_VERIFY(!view.fileManager().isBusy());
}

void TestFileStorageViews::failuresShowInTheBanner()
{
    const auto manager = makeManager(QStringLiteral("no-such-bucket"));
    FileUploadView view(*manager);
    view.show();
    QTRY_VERIFY(view.fileList()->errorBanner()->isVisible());
    QVERIFY(view.fileList()->errorText()->text().contains(QStringLiteral("NoSuchBucket")));
    QVERIFY(view.fileList()->emptyState()->isVisible());
    QTest::mouseClick(view.fileList()->dismissButton(), Qt::LeftButton);
    QVERIFY(view.fileList()->errorBanner()->isHidden());

    // A failed upload is shown on its record, with its error in place of the size.
    const QString file = m_dir.filePath(QStringLiteral("x.txt"));
    writeFile(file, "x");
    view.handleFilesChosen({file});
    QTRY_COMPARE(view.progressRows().size(), 1);
    QTRY_VERIFY(view.progressRows().first()->detailLabel()->text().startsWith(QStringLiteral("Error: ")));
    QCOMPARE(view.progressRows().first()->stateSymbol(), QStringLiteral("arrow.up.circle"));
    // The batch reloads after its uploads; let it end before the screen goes.
    QTRY_VERIFY(!view.fileManager().isBusy());
}

void TestFileStorageViews::theShellBuildsBothScreensOverOneModel()
{
    MemorySecretStore secrets;
    const ScreenFactory screens({nullptr, nullptr, &secrets});
    std::unique_ptr<QWidget> browser(screens(SidebarItem::fileStorage, EnvironmentValues{}));
    std::unique_ptr<QWidget> settings(screens(SidebarItem::r2Settings, EnvironmentValues{}));
    auto *fileView = qobject_cast<FileUploadView *>(browser.get());
    auto *settingsView = qobject_cast<R2SettingsView *>(settings.get());
    QVERIFY(fileView);
    QVERIFY(settingsView);
    QTest::keyClicks(settingsView->bucketNameField()->lineEdit(), QStringLiteral("shared"));
    QCOMPARE(fileView->fileManager().sharedManager().bucketName(), QStringLiteral("shared"));

    const ScreenFactory withoutKeychain;
    std::unique_ptr<QWidget> placeholder(withoutKeychain(SidebarItem::fileStorage, EnvironmentValues{}));
    QVERIFY(!qobject_cast<FileUploadView *>(placeholder.get()));
}

QTEST_MAIN(TestFileStorageViews)
#include "tst_file_storage_views.moc"
