#include "validate_credentials_button.h"
#include "event_turns.h"
#include "pointer_events.h"
#include "multi_key_app_store_connect_settings_entity.h"
#include "connection_status_section.h"
#include "your_api_keys_section.h"
#include "key_details_section.h"
#include "app_store_connect_settings_view_multi_key.h"
// The main window on a screen that, magnified, offers less room than the
// window would like at least: all of it stays on the screen.
#include "api_key_checker.h"
#include "app_info_header.h"
#include "idle_work.h"
#include "memory_secret_store.h"
#include "root_window.h"
#include "scroll_bar_look.h"
#include "scroll_bar_reading.h"
#include "theme.h"
#include "key_page_states.h"
#include "sidebar_rows.h"
#include "signed_in_window.h"
#include "tessaro_app.h"
#include "user_settings.h"
#include "version_selector.h"
#include "wait_for.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

using namespace tessaro;

namespace {

// What of `page` does not fit its width: a scroll area that scrolls
// sideways, a shown widget whose right edge lies past the page's, or a
// label too narrow for its text.
QStringList overflowsOf(QWidget *page)
{
    QStringList found;
    const auto name = [](const QWidget *widget) {
        QString text;
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            text = label->text();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            text = button->text();
        return QStringLiteral("%1 \"%2\" \"%3\"")
            .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), text.left(40));
    };
    QList<QScrollArea *> strips;
    for (QScrollArea *scroll : page->findChildren<QScrollArea *>()) {
        // A strip that never scrolls up and down is made to scroll sideways:
        // what it holds reaches past its edge by design.
        if (scroll->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
            strips.append(scroll);
            continue;
        }
        if (scroll->isVisibleTo(page) && scroll->horizontalScrollBar()->maximum() > 0)
            found << QStringLiteral("%1 scrolls sideways by %2")
                         .arg(name(scroll))
                         .arg(scroll->horizontalScrollBar()->maximum());
    }
    for (QWidget *child : page->findChildren<QWidget *>()) {
        if (!child->isVisibleTo(page) || child->isWindow() ||
            std::any_of(strips.cbegin(), strips.cend(),
                        [child](QScrollArea *strip) { return strip->isAncestorOf(child); }))
            continue;
        const int right = child->mapTo(page, QPoint(child->width(), 0)).x();
        if (right > page->width())
            found << QStringLiteral("%1 reaches %2 of %3").arg(name(child)).arg(right).arg(page->width());
        // A label given less than its longest word (or its line, unwrapped)
        // cuts its text, and so does one that wraps into more lines than its
        // height shows.
        if (const auto *label = qobject_cast<const QLabel *>(child); label && !label->text().isEmpty()) {
            if (label->width() < label->minimumSizeHint().width())
                found << QStringLiteral("%1 is %2 of %3 wide")
                             .arg(name(child))
                             .arg(label->width())
                             .arg(label->minimumSizeHint().width());
            else if (label->wordWrap() && label->height() < label->heightForWidth(label->width()))
                found << QStringLiteral("%1 is %2 of %3 high")
                             .arg(name(child))
                             .arg(label->height())
                             .arg(label->heightForWidth(label->width()));
        }
    }
    return found;
}

} // namespace

class TstMagnifiedScreen : public QObject {
    Q_OBJECT
public:
    // A 1440×900 screen shown at twice the size: 720×450 of room.
    static void initMain()
    {
        const QString config = QDir::temp().filePath(
            QStringLiteral("tessaro-magnified-screen-%1.json").arg(QCoreApplication::applicationPid()));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly)) {
            const QJsonObject screen{{"name", "magnified"},  {"x", 0},        {"y", 0},
                                     {"width", 1440},        {"height", 900}, {"logicalDpi", 96},
                                     {"logicalBaseDpi", 96}, {"dpr", 1}};
            file.write(QJsonDocument(QJsonObject{{"screens", QJsonArray{screen}}}).toJson());
        }
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toLocal8Bit());
        qputenv("QT_SCALE_FACTOR", "2");
    }

private slots:
    void theWindowFitsTheScreen()
    {
        const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
        QVERIFY2(room.width() < 900 && room.height() < 600,
                 qPrintable(QStringLiteral("%1x%2").arg(room.width()).arg(room.height())));
        MemorySecretStore secrets;
        UserSettings settings(secrets);
        testing::waitFor(settings.load());
        TessaroApp app(settings);
        RootWindow window(app, [](QWidget *parent, std::function<void()>) { return new QWidget(parent); });
        app.handleAppear();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.minimumWidth() <= room.width());
        QVERIFY(window.minimumHeight() <= room.height());
        // Short of room as the screen is, the window still has sizes to
        // take: its minimum leaves room to grow in both directions.
        QVERIFY2(window.minimumWidth() + 40 < room.width() && window.minimumHeight() + 40 < room.height(),
                 qPrintable(QStringLiteral("minimum %1x%2").arg(window.minimumWidth()).arg(window.minimumHeight())));
        const QSize between = window.minimumSize() + QSize(30, 30);
        window.resize(between);
        QTRY_COMPARE(window.size(), between);
        // Made as small as it goes, the window is still wholly on the screen.
        window.resize(window.minimumSize());
        QTRY_COMPARE(window.size(), window.minimumSize());
        const QSize whole = window.frameGeometry().size();
        QVERIFY2(whole.width() <= room.width() && whole.height() <= room.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(whole.width()).arg(whole.height())));
    }

    // Signed in, the window opens inside the screen and every control of its
    // sidebar keeps the height it needs: the sidebar scrolls instead.
    void theSignedInWindowOpensInsideTheScreen()
    {
        fixtures::SignedInWindow shell;
        QVERIFY(shell.start());
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        const auto where = [&] {
            const QRect at = shell.window->frameGeometry();
            return QStringLiteral("%1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
        };
        QVERIFY2(available.contains(shell.window->frameGeometry()), qPrintable(where()));
        // A window system that tells the frame's size only some time after
        // the window shows (this one tells it at once) still finds room for
        // a title bar and borders: the window can be moved and made smaller.
        constexpr QSize titleBarAndBorders(8, 24);
        QVERIFY2(
            shell.window->minimumWidth() + titleBarAndBorders.width() <= available.width() &&
                shell.window->minimumHeight() + titleBarAndBorders.height() <= available.height(),
            qPrintable(
                QStringLiteral("minimum %1x%2").arg(shell.window->minimumWidth()).arg(shell.window->minimumHeight())));

        auto *selector = shell.view()->findChild<VersionSelector *>();
        QVERIFY(selector);
        QTRY_VERIFY(selector->isVisible());
        QTRY_VERIFY2(
            selector->height() >= selector->minimumSizeHint().height(),
            qPrintable(QStringLiteral("%1 of %2").arg(selector->height()).arg(selector->minimumSizeHint().height())));
        auto *scroll = shell.view()->findChild<QScrollArea *>(QStringLiteral("sidebarScroll"));
        QVERIFY(scroll);
        for (SidebarRow *row : shell.view()->sidebar()->rows()) {
            QVERIFY2(row->height() >= row->sizeHint().height(), qPrintable(row->text()));
            // Scrolled to, the row shows whole inside the window.
            scroll->ensureWidgetVisible(row, 0, 0);
            const QRect at(row->mapTo(shell.window.get(), QPoint(0, 0)), row->size());
            QVERIFY2(shell.window->rect().contains(at), qPrintable(row->text()));
        }
        shell.stop();
    }

    // Made as short as it goes after it first showed, and tall again, the
    // window keeps every sidebar row at the height it had: the sidebar
    // scrolls instead, far enough to show its last row, and the window comes
    // to rest.
    void theSidebarRowsKeepTheirHeightAsTheWindowResizes()
    {
        QApplication::setCursorFlashTime(0);
        fixtures::SignedInWindow shell;
        const auto stop = qScopeGuard([&] { shell.stop(); });
        QVERIFY(shell.start());
        const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
        const int width = shell.window->width();
        const int tallHeight = std::max(shell.window->minimumHeight(), room.height() - 30);
        const int shortHeight = shell.window->minimumHeight();
        QVERIFY2(shortHeight < tallHeight, qPrintable(QStringLiteral("%1 of %2").arg(shortHeight).arg(tallHeight)));
        const auto resizeWhole = [&](int height) {
            shell.window->resize(width, height);
            QTRY_COMPARE(shell.window->size(), QSize(width, height));
            const auto settled = testing::waitUntilIdle(shell.window.get());
            QVERIFY2(settled.idle, qPrintable(settled.report));
        };
        resizeWhole(tallHeight);
        if (QTest::currentTestFailed())
            return;
        const QList<int> heights = fixtures::sidebarRowHeights(shell.view());
        for (const SidebarRow *row : shell.view()->sidebar()->rows())
            QVERIFY2(row->height() >= row->sizeHint().height(), qPrintable(row->text()));
        for (const int height : {shortHeight, tallHeight, shortHeight}) {
            resizeWhole(height);
            if (QTest::currentTestFailed())
                return;
            const QString fault = fixtures::sidebarRowsFault(shell.window.get(), shell.view(), heights);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("at %1 high:\n%2").arg(height).arg(fault)));
            const auto settled = testing::waitUntilIdle(shell.window.get());
            QVERIFY2(settled.idle, qPrintable(settled.report));
        }
    }

    // Scrolled by a hand on its bar, the sidebar's thumb is where the list
    // stands and is what stands out on the bar: at the top at first, moving
    // the list on as it is dragged down, at the bottom at the list's end.
    void theSidebarsThumbReadsWhereTheListStands()
    {
        kit::ScrollBarLook::install(qApp); // as the application does
        const QPalette before = QApplication::palette();
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
        QApplication::setPalette(theme::applicationPalette(Appearance::Light));
        fixtures::SignedInWindow shell;
        const auto stop = qScopeGuard([&] { shell.stop(); });
        QVERIFY(shell.start());
        shell.window->resize(shell.window->width(), shell.window->minimumHeight());
        auto *scroll = shell.view()->findChild<QScrollArea *>(QStringLiteral("sidebarScroll"));
        QVERIFY(scroll);
        QScrollBar *bar = scroll->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible() && bar->maximum() > bar->pageStep() / 4);
        QVERIFY(testing::waitUntilIdle(shell.window.get()).idle);
        bar->setValue(0);

        const QString fault = testing::thumbReadingFault(bar);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // In the smallest window the compact minimum allows, every section lays
    // out in the width it is given: nothing scrolls sideways and nothing
    // reaches past the page's right edge; once laid out, the page rests.
    void everySectionFitsTheSmallestWindow_data()
    {
        QTest::addColumn<SidebarItem>("item");
        for (SidebarItem item : allSidebarItems())
            QTest::newRow(qPrintable(sidebarItemTitle(item))) << item;
    }

    void everySectionFitsTheSmallestWindow()
    {
        QFETCH(SidebarItem, item);
        QApplication::setCursorFlashTime(0);
        fixtures::SignedInWindow shell;
        // An issuer ID as long as the service gives out, shown on the key page.
        shell.issuer = QStringLiteral("57246542-96fe-1a63-e053-0824d011072a");
        QVERIFY(shell.start());
        // As narrow as the smallest page is asked to be; as tall as the screen lets.
        shell.window->resize(640, 480);
        QTRY_COMPARE(shell.window->width(), 640);
        QVERIFY(shell.open(item));
        QWidget *page = shell.view()->detail()->screen();
        QVERIFY(page);
        const auto settled = testing::waitUntilIdle(shell.window.get());
        QVERIFY2(settled.idle, qPrintable(settled.report));
        if (item == SidebarItem::appInformation) {
            // Each of its sections fits the width shown, so a fault names the section.
            QScrollArea *form = nullptr;
            for (QScrollArea *scroll : page->findChildren<QScrollArea *>())
                if (scroll->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && !form)
                    form = scroll;
            QVERIFY(form);
            const int shown = form->viewport()->width();
            for (QWidget *section : form->widget()->findChildren<QWidget *>()) {
                if (!section->objectName().startsWith(QLatin1String("section-")) || !section->isVisibleTo(page))
                    continue;
                QVERIFY2(section->minimumSizeHint().width() <= shown,
                         qPrintable(QStringLiteral("%1 needs %2 of %3")
                                        .arg(section->objectName())
                                        .arg(section->minimumSizeHint().width())
                                        .arg(shown)));
            }
        }
        const QStringList overflows = overflowsOf(page);
        QVERIFY2(overflows.isEmpty(), qPrintable(overflows.join(QLatin1Char('\n'))));
        shell.stop();
    }

    // The key page in the smallest window, in each state a user leaves it
    // in: nothing scrolls sideways, nothing is cut.
    void theKeyPageFitsTheSmallestWindowInEveryState_data()
    {
        QTest::addColumn<QString>("state");
        for (const QString &state : fixtures::keyPageStates())
            QTest::newRow(qPrintable(state)) << state;
    }
    void theKeyPageFitsTheSmallestWindowInEveryState()
    {
        QFETCH(QString, state);
        QApplication::setCursorFlashTime(0);
        fixtures::SignedInWindow shell;
        const auto stop = qScopeGuard([&] { fixtures::stopOnKeyPage(shell); });
        fixtures::startOnKeyPage(shell, state);
        if (QTest::currentTestFailed())
            return;
        QWidget *page = shell.view()->detail()->screen();
        QVERIFY(page);
        QVERIFY(testing::runQueuedWork());
        QStringList overflows;
        QTRY_VERIFY2((overflows = overflowsOf(page)).isEmpty(), qPrintable(overflows.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TstMagnifiedScreen)
#include "tst_magnified_screen.moc"
