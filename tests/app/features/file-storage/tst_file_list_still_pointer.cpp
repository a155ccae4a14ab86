#include "box_answerer.h"
#include "default_r2_storage_service.h"
#include "event_turns.h"
#include "file_list_section.h"
#include "file_row_view.h"
#include "file_upload_view.h"
#include "focus_ring.h"
#include "focus_walk.h"
#include "idle_work.h"
#include "memory_secret_store.h"
#include "offscreen_screen.h"
#include "place_log.h"
#include "r2_manager.h"
#include "s3rver_process.h"
#include "settings_store.h"
#include "wait_for.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QMessageBox>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace tessaro;

namespace {

FileRowView *row(FileUploadView &view, const QString &name)
{
    for (FileRowView *candidate : view.fileList()->rows()) {
        if (candidate->item().name == name)
            return candidate;
    }
    return nullptr;
}

// Calls `then` once `row` is hidden, out of the list, on the event loop's
// next pass (when `armed`): before the layouts that follow are all done.
class RowGone final : public QObject {
public:
    RowGone(QWidget *row, std::function<void()> then, bool armed)
        : m_then(std::move(then))
    {
        if (armed)
            row->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(this, m_then, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

// Sees a mouse release reach `window`, at its system window or at a widget
// in it, whether or not anything in it takes the click.
class ReleaseSeen final : public QObject {
public:
    explicit ReleaseSeen(QWidget *window)
        : m_window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ReleaseSeen() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (watched == m_window->windowHandle() || (widget && (widget == m_window || m_window->isAncestorOf(widget))))
            seen = true;
        return false;
    }

private:
    QWidget *m_window;
};

// The question a click delivered to `window` asks, once the click and the
// work it queued are done, answered with Cancel; empty when it asks none.
QString questionAfterClick(QWidget *window, QWidget *on, QPoint at)
{
    ReleaseSeen release(window);
    QTest::mouseClick(on, Qt::LeftButton, {}, at);
    if (!QTest::qWaitFor([&] { return release.seen; }) || !testing::runQueuedWork())
        return QStringLiteral("the click never arrived");
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
        return QString();
    const QString question = readerText(box->text());
    if (QAbstractButton *cancel = box->escapeButton())
        QTest::mouseClick(cancel, Qt::LeftButton);
    return question;
}

void restPointer(QWidget *view, QPoint at)
{
    QTest::mouseMove(view, at);
    QTRY_COMPARE(QCursor::pos(), view->mapToGlobal(at));
}

} // namespace

// The file list under a pointer that rests, in a window as tall as a desktop
// gives it: the whole window lies on the screen, where the still pointer's
// rules see it.
class TestFileListStillPointer : public QObject {
    Q_OBJECT
public:
    static void initMain() { testing::useOffscreenScreen(QStringLiteral("file-list-still-pointer"), QSize(1800, 1200)); }

private slots:
    void initTestCase();
    void init();
    void aClickWhereADeletedRowWasAsksNothing_data();
    void aClickWhereADeletedRowWasAsksNothing();
    void aDeleteByKeysMovesNothingAroundTheList_data();
    void aDeleteByKeysMovesNothingAroundTheList();

private:
    std::unique_ptr<R2Manager> makeManager();
    QStringList seedFiles(R2Manager &manager, int count);

    fakes::S3rverProcess m_server;
    QTemporaryDir m_dir;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<MemorySecretStore> m_secrets;
};

void TestFileListStillPointer::initTestCase()
{
    FocusRings::install();
    QVERIFY2(m_server.start({"still"}), qPrintable(m_server.errorString()));
}

void TestFileListStillPointer::init()
{
    QFile::remove(m_dir.filePath(QStringLiteral("settings.ini")));
    m_settings = std::make_unique<SettingsStore>(m_dir.filePath(QStringLiteral("settings.ini")));
    m_secrets = std::make_unique<MemorySecretStore>();
    // A pointer left over the page by the test before would hold it still.
    QCursor::setPos(-100, -100);
}

std::unique_ptr<R2Manager> TestFileListStillPointer::makeManager()
{
    m_settings->setValue(QStringLiteral("r2_endpoint"), m_server.endpoint());
    m_settings->setValue(QStringLiteral("r2_access_key_id"), QString::fromLatin1(fakes::S3rverProcess::accessKeyId));
    m_settings->setValue(QStringLiteral("r2_bucket_name"), QStringLiteral("still"));
    testing::waitFor(m_secrets->write(QStringLiteral("r2_secret_access_key"), fakes::S3rverProcess::secretAccessKey));
    auto manager = std::make_unique<R2Manager>(*m_secrets, *m_settings);
    testing::waitFor(manager->loadSettings());
    return manager;
}

// The bucket holding the files f00.txt, f01.txt … and nothing else; their names.
QStringList TestFileListStillPointer::seedFiles(R2Manager &manager, int count)
{
    DefaultR2StorageService store;
    store.setConfiguration(manager.currentConfiguration());
    for (const QString &key : testing::waitFor(store.listAllKeys(QString())))
        testing::waitFor(store.deleteFile(key));
    const QString local = m_dir.filePath(QStringLiteral("seed"));
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QString key = QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0'));
        QFile file(local);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(key.toUtf8());
        file.close();
        testing::waitFor(store.uploadFile(local, key));
        names << key;
    }
    return names;
}

void TestFileListStillPointer::aClickWhereADeletedRowWasAsksNothing_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<QSize>("window");
    // The click comes once the rows moved under the pointer, before the page
    // around them laid itself out: a pass of the event loop apart.
    QTest::addColumn<bool>("betweenTheLayouts");
    // The list holds every row: the rows below close up.
    QTest::newRow("a short list") << 4 << QSize(1100, 1190) << false;
    QTest::newRow("a short list, between the layouts") << 4 << QSize(1100, 1190) << true;
    // The list scrolls in its card: the rows below close up within it.
    QTest::newRow("a list that scrolls") << 30 << QSize(1100, 1190) << false;
    QTest::newRow("a list that scrolls, between the layouts") << 30 << QSize(1100, 1190) << true;
    QTest::newRow("a list that scrolls in a lower window") << 30 << QSize(1100, 900) << false;
    QTest::newRow("a list that scrolls in a lower window, between the layouts") << 30 << QSize(1100, 900) << true;
}

// A row deleted with the mouse, its question answered by keys: the rows below
// close up and the next one's Delete comes under the pointer that has not
// moved. A click there without moving was aimed at the row that went; once
// the pointer moves, a click on the new row's Delete asks about that row.
void TestFileListStillPointer::aClickWhereADeletedRowWasAsksNothing()
{
    QFETCH(int, files);
    QFETCH(QSize, window);
    QFETCH(bool, betweenTheLayouts);
    const auto manager = makeManager();
    const QStringList names = seedFiles(*manager, files);
    QVERIFY(names.size() == files);
    const QString removed = names.at(0);
    const QString next = names.at(1);
    FileUploadView view(*manager);
    view.move(0, 0);
    view.resize(window);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_VERIFY(row(view, next));
    QTRY_VERIFY(!view.fileManager().isBusy());
    QVERIFY(testing::waitUntilIdle(&view).idle);
    QAbstractButton *bin = row(view, removed)->deleteButton();
    const QPoint pointer = bin->mapTo(&view, bin->rect().center());
    QVERIFY(view.rect().contains(pointer));
    // Where the pointer rests, the window is what the screen shows.
    QCOMPARE(QApplication::topLevelAt(view.mapToGlobal(pointer)), static_cast<QWidget *>(&view));
    restPointer(&view, pointer);

    QCOMPARE(view.childAt(pointer), static_cast<QWidget *>(bin));
    QTest::mouseClick(bin, Qt::LeftButton, {}, bin->mapFrom(&view, pointer));
    QTRY_VERIFY(QApplication::activeModalWidget());
    auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    QVERIFY(question);
    QAbstractButton *remove = nullptr;
    for (QAbstractButton *button : question->buttons())
        if (question->buttonRole(button) == QMessageBox::DestructiveRole)
            remove = button;
    QVERIFY(remove);
    QTRY_VERIFY(question->isActiveWindow());
    QTRY_VERIFY(question->focusWidget());
    // Cancel has the focus: Shift+Tab goes to Delete, Space presses it.
    QTest::keyClick(question->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(question->focusWidget(), static_cast<QWidget *>(remove));
    // The row goes as the store answers: the moment the rows around it lay
    // themselves out, the click comes where it was, as a quick hand's would.
    bool ran = false;
    bool clicked = false;
    QString asked;
    QByteArray underThen = "nothing";
    RowGone gone(row(view, removed), [&] {
        QWidget *rows = view.fileList()->list()->widget();
        QCoreApplication::sendPostedEvents(rows, QEvent::LayoutRequest);
        ran = true;
        QWidget *under = view.childAt(pointer);
        underThen = under ? under->metaObject()->className() : "ran, nothing under";
        FileRowView *nextRow = row(view, next);
        if (!nextRow || under != nextRow->deleteButton())
            return;
        // questionAfterClick reads and cancels any question itself: nothing
        // else may answer it first and leave it unseen.
        asked = questionAfterClick(&view, under, under->mapFrom(&view, pointer));
        clicked = true;
    }, betweenTheLayouts);
    QTest::keyClick(remove, Qt::Key_Space);
    QTRY_VERIFY(!row(view, removed));
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTRY_VERIFY(!QApplication::activeModalWidget());
    if (betweenTheLayouts) {
        QTRY_VERIFY(ran);
        QVERIFY2(clicked, underThen.constData());
        QCOMPARE(asked, QString());
    }
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QVERIFY(testing::runQueuedWork());
    // What stands under the still pointer now: the next row's Delete.
    QTRY_COMPARE(view.childAt(pointer), static_cast<QWidget *>(row(view, next)->deleteButton()));

    {
        BoxAnswerer no(false);
        ran = true;
        QWidget *under = view.childAt(pointer);
        QCOMPARE(questionAfterClick(&view, under, under->mapFrom(&view, pointer)), QString());
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(no.question, QString());
        QVERIFY(!QApplication::activeModalWidget());
    }
    QVERIFY(row(view, next));

    // Moved onto it, a click is a click: the next row's own question.
    const QPoint moved = pointer + QPoint(2, 0);
    restPointer(&view, moved);
    BoxAnswerer no(false);
    QWidget *under = view.childAt(moved);
    QCOMPARE(under, static_cast<QWidget *>(row(view, next)->deleteButton()));
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&view, moved));
    QTRY_VERIFY(no.question.contains(next));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(row(view, next));
}

namespace {
// Where the pointer rests while a row is deleted by keys.
enum class Rest { overARowBelow, overARowAbove, besideTheList, awayFromTheWindow };
} // namespace
Q_DECLARE_METATYPE(Rest)

void TestFileListStillPointer::aDeleteByKeysMovesNothingAroundTheList_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("removed");
    QTest::addColumn<Rest>("rest");
    QTest::newRow("a short list, over a row below") << 4 << 0 << Rest::overARowBelow;
    QTest::newRow("a short list, beside the list") << 4 << 0 << Rest::besideTheList;
    QTest::newRow("a short list, its last row, over a row above") << 4 << 3 << Rest::overARowAbove;
    QTest::newRow("a list that scrolls, over a row below") << 30 << 0 << Rest::overARowBelow;
    QTest::newRow("a list that scrolls, over a row above") << 30 << 4 << Rest::overARowAbove;
    QTest::newRow("a list that scrolls, beside the list") << 30 << 0 << Rest::besideTheList;
    QTest::newRow("a list that scrolls, away from the window") << 30 << 0 << Rest::awayFromTheWindow;
}

// A row deleted by keys (Tab to its Delete, the question answered by keys)
// in the window a laptop gives the page: the rows close up within the list,
// and nothing around the list moves, wherever the pointer rests. The focus
// goes to the row that came in its place (the one before it, where the last
// went), in sight.
void TestFileListStillPointer::aDeleteByKeysMovesNothingAroundTheList()
{
    QFETCH(int, files);
    QFETCH(int, removed);
    QFETCH(Rest, rest);
    const auto manager = makeManager();
    const QStringList names = seedFiles(*manager, files);
    QVERIFY(names.size() == files);
    FileUploadView view(*manager);
    view.move(0, 0);
    view.resize(900, 600);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_VERIFY(row(view, names.at(1)));
    QTRY_VERIFY(!view.fileManager().isBusy());
    QVERIFY(testing::waitUntilIdle(&view).idle);
    QAbstractButton *bin = row(view, names.at(removed))->deleteButton();
    QVERIFY(testing::tabTo(bin));
    QVERIFY(testing::waitUntilIdle(&view).idle);
    QWidget *listView = view.fileList()->list()->viewport();
    QPoint pointer(-60, -60);
    if (rest == Rest::overARowBelow || rest == Rest::overARowAbove) {
        FileRowView *other = row(view, names.at(removed + (rest == Rest::overARowBelow ? 1 : -1)));
        pointer = other->mapTo(&view, QPoint(other->width() / 3, other->height() / 2));
        QVERIFY(listView->rect().contains(listView->mapFrom(&view, pointer)));
    } else if (rest == Rest::besideTheList) {
        // Over the page, on its side of the list's card.
        QWidget *pageView = listView->parentWidget();
        while (pageView && !qobject_cast<QAbstractScrollArea *>(pageView->parentWidget()))
            pageView = pageView->parentWidget();
        QVERIFY(pageView);
        pointer = pageView->mapTo(&view, QPoint(6, pageView->height() / 2));
        QVERIFY(!view.fileList()->rect().contains(view.fileList()->mapFrom(&view, pointer)));
    }
    restPointer(&view, pointer);
    const QString expected = names.at(removed + 1 < files ? removed + 1 : removed - 1);
    testing::PlaceLog log(view.fileList());
    QTest::keyClick(bin, Qt::Key_Space);
    QTRY_VERIFY(QApplication::activeModalWidget());
    auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    QVERIFY(question);
    QAbstractButton *remove = nullptr;
    for (QAbstractButton *button : question->buttons())
        if (question->buttonRole(button) == QMessageBox::DestructiveRole)
            remove = button;
    QVERIFY(remove);
    QTRY_VERIFY(question->isActiveWindow());
    QTRY_VERIFY(question->focusWidget());
    QTest::keyClick(question->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(question->focusWidget(), static_cast<QWidget *>(remove));
    QTest::keyClick(remove, Qt::Key_Space);
    QTRY_VERIFY(!row(view, names.at(removed)));
    QTRY_VERIFY(!view.fileManager().isBusy());
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(testing::waitUntilIdle(&view).idle);
    QCOMPARE(QCursor::pos(), view.mapToGlobal(pointer));
    QVERIFY2(log.farthest(Qt::Vertical) == 0, qPrintable(log.moves()));
    FileRowView *focused = row(view, expected);
    QVERIFY(focused);
    // The window the question closed over has the keyboard again.
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(focused));
    // Whole in the list's view, and the list's view in the window.
    QCOMPARE(focused->visibleRegion().boundingRect(), focused->rect());
}

QTEST_MAIN(TestFileListStillPointer)
#include "tst_file_list_still_pointer.moc"
