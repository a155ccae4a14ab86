#include "event_turns.h"
#include "app_card_icon.h"
#include "app_icon_loader.h"
#include "app_selection_card.h"
#include "app_selector_card.h"
#include "app_selector_sheet.h"
#include "application_state.h"
#include "detail_content_view.h"
#include "feature_placeholder_page.h"
#include "focus_ring.h"
#include "log_capture.h"
#include "navigation_text.h"
#include "pointer_events.h"
#include "shell_fixtures.h"
#include "shell_status_badge.h"
#include "sidebar_item.h"
#include "sidebar_view.h"
#include "theme.h"
#include "undefined_app_icon_view.h"
#include "version_selector.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QWidgetAction>

#include <httplib.h>

#include <functional>
#include <thread>
#include <utility>

using namespace tessaro;

namespace {

// Serves /icon.png as a 4x4 PNG, anything else as 404, on a loopback port.
class IconServer {
public:
    IconServer()
    {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        m_server.Get("/icon.png", [png](const httplib::Request &, httplib::Response &response) {
            response.set_content(png.toStdString(), "image/png");
        });
        m_server.Get("/broken.png", [](const httplib::Request &, httplib::Response &response) {
            response.set_content("not an image", "image/png");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~IconServer()
    {
        m_server.stop();
        m_thread.join();
    }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

QList<AppStore::AppPtr> sampleApps(int count)
{
    const QStringList names = {QStringLiteral("Weather Now"), QStringLiteral("Pocket Notes"),
                               QStringLiteral("Trail Maps"), QStringLiteral("Élan Music"),
                               QStringLiteral("Budget Buddy")};
    QList<AppStore::AppPtr> apps;
    for (int i = 0; i < count; ++i)
        apps.append(fixtures::app(QStringLiteral("app-%1").arg(i), names.at(i),
                                  QStringLiteral("com.example.item%1").arg(i),
                                  {fixtures::version(QStringLiteral("v-%1").arg(i), QStringLiteral("1.%1").arg(i))}));
    return apps;
}

// A screen in one colour whose first frame takes long to paint, as the
// largest editors' first frames do on a busy machine; it says when that
// frame is done.
// Calls `seen` for each event of one type that reaches `watched`.
class EventWatch final : public QObject {
public:
    EventWatch(QObject *watched, QEvent::Type type, std::function<void()> seen)
        : m_type(type)
        , m_seen(std::move(seen))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            m_seen();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_seen;
};

// A screen that is slow to show its first frame (it blocks inside that
// paint), or that goes on with heavy work a moment after it (loading and
// building its sections) before the event loop is free again.
class SlowFirstFrame final : public QWidget {
public:
    SlowFirstFrame(const QColor &color, std::function<void()> painted = nullptr, int stallInPaint = 0,
                   int stallAfterPaint = 0, std::function<void()> stalled = nullptr)
        : m_color(color)
        , m_painted(std::move(painted))
        , m_stallInPaint(stallInPaint)
        , m_stallAfterPaint(stallAfterPaint)
        , m_stalled(std::move(stalled))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), m_color);
        if (m_painted) {
            QThread::msleep(m_stallInPaint);
            if (m_stallAfterPaint > 0) {
                QTimer::singleShot(20, this, [this] {
                    QThread::msleep(m_stallAfterPaint);
                    if (m_stalled)
                        m_stalled();
                });
            }
            std::exchange(m_painted, nullptr)();
        }
    }

private:
    QColor m_color;
    std::function<void()> m_painted;
    int m_stallInPaint;
    int m_stallAfterPaint;
    std::function<void()> m_stalled;
};

// Moves the real pointer out of `area` onto `outside`, shown as a window of
// its own beside it; the caller keeps `outside` while the pointer stays out.
[[nodiscard]] bool movePointerOutOf(const QWidget &area, QWidget &outside)
{
    outside.setGeometry(area.geometry().translated(area.width() + 20, 0));
    outside.show();
    if (!QTest::qWaitForWindowExposed(&outside))
        return false;
    QTest::mouseMove(&outside, outside.rect().center());
    return true;
}

} // namespace

class TstShellViews : public QObject {
    Q_OBJECT
private slots:
    void statusBadgeLabelsAndColours_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("role");
        QTest::addColumn<double>("opacity");
        const int green = int(ColorRole::Green), gray = int(ColorRole::Gray);
        QTest::newRow("upper case") << "READY_FOR_SALE"
                                    << "Ready" << green << 0.9;
        QTest::newRow("mixed case") << "Ready_For_Sale"
                                    << "Ready" << green << 0.9;
        QTest::newRow("without underscores") << "readyforsale"
                                             << "Ready" << green << 0.9;
        QTest::newRow("distribution") << "READY_FOR_DISTRIBUTION"
                                      << "Ready" << green << 0.9;
        QTest::newRow("in review") << "IN_REVIEW"
                                   << "In Review" << int(ColorRole::Orange) << 0.9;
        QTest::newRow("preparing") << "PREPARE_FOR_SUBMISSION"
                                   << "Preparing" << int(ColorRole::Blue) << 0.9;
        QTest::newRow("rejected: colour, no label row") << "REJECTED"
                                                        << "Rejected" << int(ColorRole::Red) << 0.9;
        QTest::newRow("rejected lower case") << "rejected"
                                             << "Rejected" << int(ColorRole::Red) << 0.9;
        // As the App Review screen names and colours it.
        QTest::newRow("waiting for review") << "WAITING_FOR_REVIEW"
                                            << "Waiting for Review" << int(ColorRole::Orange) << 0.9;
        QTest::newRow("metadata rejected") << "METADATA_REJECTED"
                                           << "Metadata Rejected" << int(ColorRole::Red) << 0.9;
        QTest::newRow("unknown words") << "REPLACED_WITH_NEW_VERSION"
                                       << "Replaced with New Version" << gray << 0.9;
        QTest::newRow("spaces do not match") << "ready for sale"
                                             << "Ready for Sale" << gray << 0.9;
        QTest::newRow("leading blank kept") << " IN_REVIEW"
                                            << " In Review" << gray << 0.9;
        QTest::newRow("available at full") << "available"
                                           << "Available" << green << 1.0;
        QTest::newRow("setup required") << "requires_config"
                                        << "Setup Required" << int(ColorRole::Orange) << 1.0;
        QTest::newRow("coming soon gray full") << "coming_soon"
                                               << "Coming Soon" << gray << 1.0;
        QTest::newRow("empty") << ""
                               << "" << gray << 0.9;
    }
    void statusBadgeLabelsAndColours()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(int, role);
        QFETCH(double, opacity);
        QCOMPARE(StatusBadge::displayText(status), label);
        const QColor color = StatusBadge::statusColor(status);
        QCOMPARE(color.rgb(), theme::color(ColorRole(role)).rgb());
        QVERIFY(qAbs(color.alphaF() - opacity) < 0.01);
    }

    void dotBadgeIsEightPointsWithTheLabelAsTooltip()
    {
        StatusBadge dot(QStringLiteral("IN_REVIEW"), StatusBadge::Style::dot);
        QCOMPARE(dot.sizeHint(), QSize(8, 8));
        QCOMPARE(dot.toolTip(), QStringLiteral("In Review"));
        StatusBadge capsule(QStringLiteral("IN_REVIEW"), StatusBadge::Style::capsuleWithDot);
        QVERIFY(capsule.toolTip().isEmpty());
        QVERIFY(capsule.sizeHint().width() > capsule.sizeHint().height());
    }

    void placeholderIconIsFortyPointsSquare()
    {
        UndefinedAppIconView icon;
        QCOMPARE(icon.size(), QSize(40, 40));
    }

    void sidebarItemsKeepTheirOrderAndTitles()
    {
        QStringList titles;
        for (SidebarItem item : allSidebarItems())
            titles << sidebarItemTitle(item);
        QCOMPARE(titles, (QStringList{"AI Chat", "Screenshots", "App Review", "App Information", "TestFlight",
                                      "File Storage", "R2 Settings", "AI Enhancement", "App Store Connect"}));
        QCOMPARE(sidebarItemFromTitle(QStringLiteral("Screenshots")), SidebarItem::screenshots);
        QCOMPARE(sidebarItemFromTitle(QStringLiteral("screenshots")), std::nullopt);
        QCOMPARE(sidebarItemFromTitle(QStringLiteral("App  Review")), std::nullopt);
    }

    void selectVersionOnlySwitchesTheSelectedApp()
    {
        auto first = fixtures::version(QStringLiteral("v1"), QStringLiteral("1.0"));
        auto second = fixtures::version(QStringLiteral("v2"), QStringLiteral("2.0"));
        auto app = fixtures::app(QStringLiteral("a"), QStringLiteral("Alpha"), {}, {first, second});
        auto other = fixtures::app(QStringLiteral("b"), QStringLiteral("Beta"), {}, {first, second});
        auto stranger = fixtures::version(QStringLiteral("v9"), QStringLiteral("9.0"));
        ApplicationState state;

        state.selectVersion(*second, *app); // nothing selected
        QCOMPARE(app->selectedVersion(), nullptr);

        state.setSelectedApp(app);
        state.selectVersion(*second, *other); // another app
        QCOMPARE(app->selectedVersion(), nullptr);

        LogCapture log;
        state.selectVersion(*stranger, *app); // a version the app lacks
        QCOMPARE(app->selectedVersion(), nullptr);
        QVERIFY(log.contains(QStringLiteral("Failed to switch to version 9.0 for app Alpha")));

        state.selectVersion(*second, *app);
        QCOMPARE(app->selectedVersion(), second);
    }

    void navigationTitle_data()
    {
        QTest::addColumn<bool>("hasApp");
        QTest::addColumn<QString>("versionNumber");
        QTest::addColumn<QString>("title");
        QTest::newRow("no app") << false << QString() << "Select an App";
        QTest::newRow("no versions") << true << QString() << "Alpha";
        QTest::newRow("empty version string") << true << ""
                                              << "Alpha";
        QTest::newRow("with version") << true << "2.1"
                                      << "Alpha v2.1";
    }
    void navigationTitle()
    {
        QFETCH(bool, hasApp);
        QFETCH(QString, versionNumber);
        QFETCH(QString, title);
        QList<AppStore::AppStoreVersionPtr> versions;
        if (!versionNumber.isNull())
            versions.append(fixtures::version(QStringLiteral("v"), versionNumber));
        auto app = fixtures::app(QStringLiteral("a"), QStringLiteral("Alpha"), {}, versions);
        QCOMPARE(navigationTitleText(hasApp ? app.get() : nullptr), title);
    }

    void platformSymbol_data()
    {
        QTest::addColumn<std::optional<QString>>("platform");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("none") << std::optional<QString>() << "iphone";
        QTest::newRow("IOS") << std::optional<QString>("IOS") << "iphone";
        QTest::newRow("MAC_OS") << std::optional<QString>("MAC_OS") << "macbook";
        QTest::newRow("macOS") << std::optional<QString>("macOS") << "macbook";
        QTest::newRow("TV_OS") << std::optional<QString>("TV_OS") << "appletv";
        QTest::newRow("WATCH_OS") << std::optional<QString>("WATCH_OS") << "applewatch";
        QTest::newRow("VISION_OS") << std::optional<QString>("VISION_OS") << "visionpro";
        QTest::newRow("ANDROID") << std::optional<QString>("ANDROID") << "iphone";
        QTest::newRow("padded") << std::optional<QString>(" MAC_OS") << "iphone";
    }
    void platformSymbol()
    {
        QFETCH(std::optional<QString>, platform);
        QFETCH(QString, symbol);
        QCOMPARE(platformSymbolName(platform), symbol);
    }

    void pickerFilter_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("empty shows all in order") << "" << QStringList{"app-0", "app-1", "app-2", "app-3", "app-4"};
        QTest::newRow("name, other case") << "pocket" << QStringList{"app-1"};
        QTest::newRow("bundle id only") << "item3" << QStringList{"app-3"};
        QTest::newRow("keeps order") << "N" << QStringList{"app-0", "app-1", "app-3"};
        QTest::newRow("blanks are a search") << " " << QStringList{"app-0", "app-1", "app-2", "app-3", "app-4"};
        QTest::newRow("two blanks match nothing") << "  " << QStringList{};
        QTest::newRow("accents matter") << "elan" << QStringList{};
        QTest::newRow("nothing") << "zzz" << QStringList{};
    }
    void pickerFilter()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, ids);
        QStringList found;
        for (const auto &app : AppSelectorSheet::filteredApps(sampleApps(5), search))
            found << app->id();
        QCOMPARE(found, ids);
    }

    void pickerShowsSearchOnlyForMoreThanThreeApps()
    {
        ApplicationState state;
        AppSelectorSheet three(sampleApps(3), state, nullptr);
        QCOMPARE(three.searchBar(), nullptr);
        QCOMPARE(three.cards().size(), 3);
        AppSelectorSheet four(sampleApps(4), state, nullptr);
        QVERIFY(four.searchBar());
    }

    void pickerSearchFiltersAndClearRestoresAll()
    {
        ApplicationState state;
        AppSelectorSheet sheet(sampleApps(5), state, nullptr);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QTest::keyClicks(sheet.searchBar()->field(), QStringLiteral("TRAIL"));
        QCOMPARE(sheet.cards().size(), 1);
        QCOMPARE(sheet.cards().first()->app()->id(), QStringLiteral("app-2"));
        QVERIFY(sheet.emptyResults()->isHidden());

        sheet.searchBar()->field()->clear();
        QTest::keyClicks(sheet.searchBar()->field(), QStringLiteral("nothing like it"));
        QVERIFY(sheet.cards().isEmpty());
        QVERIFY(!sheet.emptyResults()->isHidden());
        QCOMPARE(sheet.emptyResults()->messageText(), QStringLiteral("No apps match \"nothing like it\""));

        QVERIFY(sheet.searchBar()->clearButton()->isVisible());
        QTest::mouseClick(sheet.searchBar()->clearButton(), Qt::LeftButton);
        QCOMPARE(sheet.cards().size(), 5);
        QVERIFY(sheet.searchBar()->field()->hasFocus());
        QVERIFY(!sheet.searchBar()->clearButton()->isVisible());
    }

    // Typing right after opening searches; Down walks the cards, Up from the
    // first goes back; Enter picks the only match.
    void pickerSearchByKeyboard()
    {
        const auto apps = sampleApps(5);
        ApplicationState state;
        AppSelectorSheet sheet(apps, state, nullptr);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QTRY_COMPARE(QApplication::focusWidget(), sheet.searchBar()->field());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), sheet.cards().at(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), sheet.cards().at(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), sheet.searchBar()->field());

        // Enter with several matches does nothing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!state.selectedApp());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("TRAIL"));
        QCOMPARE(sheet.cards().size(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(state.selectedApp());
        QCOMPARE(state.selectedApp()->id(), QStringLiteral("app-2"));
        QTRY_VERIFY(!sheet.isVisible());
    }

    // Lifted under the pointer, a row still fits its own rectangle: its
    // rounded ends are not cut off.
    void hoveredSidebarRowIsNotClipped()
    {
        ApplicationState state;
        SidebarView sidebar(state, nullptr);
        sidebar.resize(300, 600);
        sidebar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sidebar));
        SidebarRow *row = sidebar.row(SidebarItem::screenshots); // selected: its fill is strong
        QTest::mouseMove(row, row->rect().center());
        QTRY_VERIFY(row->isHovered());
        QTRY_COMPARE(row->hoverAmount(), 1.0); // the lift has ended
        // The row alone, on nothing: what it paints past its rounded ends shows.
        QImage image(row->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        row->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        for (int y = 0; y < image.height(); ++y) {
            QCOMPARE(qAlpha(image.pixel(0, y)), 0);
            QCOMPARE(qAlpha(image.pixel(image.width() - 1, y)), 0);
        }
    }

    // A wheel turned with the pointer resting on the sidebar moves its rows
    // under the pointer: the hover goes with what is under it now. From
    // there the pointer goes on to another row, or off the rows, and the row
    // lit for the scroll, which the window never saw entered, does not stay
    // lit.
    void aWheelScrollMovesTheHoverToTheRowUnderThePointer_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("on to the next row, then out of the sidebar") << QStringLiteral("next row");
        QTest::newRow("straight out of the sidebar") << QStringLiteral("out");
        QTest::newRow("beside the rows, still on the sidebar") << QStringLiteral("beside");
    }
    void aWheelScrollMovesTheHoverToTheRowUnderThePointer()
    {
        QFETCH(QString, then);
        ApplicationState state;
        QScrollArea scroll;
        auto *sidebar = new SidebarView(state, nullptr);
        scroll.setWidget(sidebar);
        scroll.setWidgetResizable(true);
        scroll.resize(300, 220);
        scroll.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scroll));
        QTRY_VERIFY(scroll.verticalScrollBar()->maximum() > 0);
        const auto rowAt = [&scroll, sidebar](QPoint at) -> SidebarRow * {
            QWidget *under = sidebar->childAt(sidebar->mapFrom(scroll.viewport(), at));
            while (under && !qobject_cast<SidebarRow *>(under))
                under = under->parentWidget();
            return qobject_cast<SidebarRow *>(under);
        };
        SidebarRow *first = sidebar->rows().constFirst();
        const QPoint at = first->mapTo(scroll.viewport(), first->rect().center());
        QTest::mouseMove(scroll.viewport(), at);
        QTRY_VERIFY(first->isHovered());

        QWheelEvent wheel(QPointF(first->rect().center()), QPointF(first->mapToGlobal(first->rect().center())),
                          QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(first, &wheel);
        QVERIFY(scroll.verticalScrollBar()->value() > 0);
        SidebarRow *now = rowAt(at);
        QVERIFY(now && now != first);
        QVERIFY(now->isHovered());
        QVERIFY(!first->isHovered());
        for (SidebarRow *other : sidebar->rows())
            QVERIFY2(other == now || !other->isHovered(), qPrintable(other->text()));

        if (then == QLatin1String("next row")) {
            SidebarRow *next = sidebar->rows().at(sidebar->rows().indexOf(now) + 1);
            QTest::mouseMove(scroll.viewport(), next->mapTo(scroll.viewport(), next->rect().center()));
            QTRY_VERIFY(next->isHovered());
            for (SidebarRow *other : sidebar->rows())
                QVERIFY2(other == next || !other->isHovered(), qPrintable(other->text()));
        }
        if (then == QLatin1String("beside")) {
            // The margin left of the rows is the sidebar's own.
            const QPoint beside(now->geometry().left() / 2, now->geometry().center().y());
            QVERIFY(!sidebar->childAt(beside));
            QTest::mouseMove(sidebar, beside);
        } else {
            QWidget outside;
            QVERIFY(movePointerOutOf(scroll, outside));
            QTRY_VERIFY(!sidebar->underMouse());
        }
        for (SidebarRow *other : sidebar->rows())
            QTRY_VERIFY2(!other->isHovered(), qPrintable(other->text()));
    }

    // The rows move under a pointer at rest (a wheel turned, the part above
    // them grown as a section loaded), and the pointer then goes on to the
    // row it was on before they moved: the window sees no crossing, the
    // pointer never having left that row as far as it knows. The light is
    // on the row under the pointer, never on one it is not on, and a click
    // there (a section chosen) leaves it so.
    void theHoverFollowsThePointerAfterTheRowsMovedUnderIt_data()
    {
        QTest::addColumn<QString>("moved");
        QTest::addColumn<bool>("backOnto");
        // On a row that stays in sight as the rows go up, or down.
        QTest::addColumn<SidebarItem>("on");
        QTest::newRow("a wheel turned, then a click on the row it was on")
            << QStringLiteral("wheel") << true << SidebarItem::r2Settings;
        QTest::newRow("the part above grown, pointer still")
            << QStringLiteral("grown") << false << SidebarItem::appReview;
        QTest::newRow("the part above grown, then a click on the row it was on")
            << QStringLiteral("grown") << true << SidebarItem::appReview;
    }
    void theHoverFollowsThePointerAfterTheRowsMovedUnderIt()
    {
        QFETCH(QString, moved);
        QFETCH(bool, backOnto);
        QFETCH(SidebarItem, on);
        ApplicationState state;
        QScrollArea scroll;
        auto *header = new QWidget;
        header->setFixedHeight(20);
        auto *sidebar = new SidebarView(state, header);
        scroll.setWidget(sidebar);
        scroll.setWidgetResizable(true);
        scroll.resize(300, 420);
        scroll.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scroll));
        QTRY_VERIFY(scroll.verticalScrollBar()->maximum() > 0);
        SidebarRow *before = sidebar->row(on);
        QVERIFY(before);
        const QPoint at = before->mapTo(scroll.viewport(), before->rect().center());
        QVERIFY(scroll.viewport()->rect().contains(at));
        // Onto the row from beside it: a window opened under a pointer that
        // rests at that very point hears no move there.
        QTest::mouseMove(scroll.viewport(), QPoint(2, at.y()));
        QCursor::setPos(scroll.viewport()->mapToGlobal(at));
        QTest::mouseMove(scroll.viewport(), at);
        QTRY_VERIFY(before->isHovered());

        if (moved == QLatin1String("wheel")) {
            QWheelEvent wheel(QPointF(before->rect().center()), QPointF(before->mapToGlobal(before->rect().center())),
                              QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QSpontaneKeyEvent::setSpontaneous(&wheel);
            qApp->notify(before, &wheel);
            QVERIFY(scroll.verticalScrollBar()->value() > 0);
        } else {
            header->setFixedHeight(20 + before->height() * 2);
        }
        QVERIFY(testing::runQueuedWork());
        QTRY_VERIFY(before->mapTo(scroll.viewport(), before->rect().center()) != at);
        const auto litRows = [sidebar] {
            QStringList lit;
            for (SidebarRow *row : sidebar->rows())
                if (row->isHovered())
                    lit << row->text();
            return lit;
        };
        const auto rowUnder = [sidebar](QPoint global) -> SidebarRow * {
            for (SidebarRow *row : sidebar->rows())
                if (row->isVisible() && row->rect().contains(row->mapFromGlobal(global)))
                    return row;
            return nullptr;
        };
        const QPoint restAt = scroll.viewport()->mapToGlobal(at);
        const QStringList underRest = rowUnder(restAt) ? QStringList{rowUnder(restAt)->text()} : QStringList{};
        QTRY_COMPARE(litRows(), underRest);

        if (backOnto) {
            const QPoint now = before->mapTo(scroll.viewport(), before->rect().center());
            QVERIFY(scroll.viewport()->rect().contains(now));
            QCursor::setPos(scroll.viewport()->mapToGlobal(now));
            QTest::mouseMove(scroll.viewport(), now);
            QTest::mouseClick(before, Qt::LeftButton, {}, before->rect().center());
            QTRY_COMPARE(state.selectedSidebarItem(), std::optional(on));
            QTRY_COMPARE(litRows(), QStringList{before->text()});
        }
    }

    // A sheet that opens over a lit row (the question a click on it asked)
    // takes the pointer: the row never hears it leave, and once the sheet
    // has closed with the pointer elsewhere, no row may stay lit.
    void aSheetOverALitRowPutsItsLightOut_data()
    {
        QTest::addColumn<QString>("whileUp");
        QTest::newRow("onto the sheet, then onto the page") << QStringLiteral("sheet");
        QTest::newRow("straight onto the page") << QStringLiteral("page");
    }
    void aSheetOverALitRowPutsItsLightOut()
    {
        QFETCH(QString, whileUp);
        ApplicationState state;
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *sidebar = new SidebarView(state, nullptr);
        layout->addWidget(sidebar);
        auto *page = new QWidget;
        page->setMinimumWidth(300);
        layout->addWidget(page, 1);
        window.resize(700, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SidebarRow *row = sidebar->row(SidebarItem::r2Settings);
        QVERIFY(row && row->isVisible());
        QTest::mouseMove(row, row->rect().center());
        QTRY_VERIFY(row->isHovered());

        QDialog sheet(&window);
        sheet.setWindowModality(Qt::WindowModal);
        sheet.setGeometry(QRect(window.mapToGlobal(QPoint(350, 100)), QSize(200, 120)));
        sheet.open();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        if (whileUp == QLatin1String("sheet"))
            QTest::mouseMove(&sheet, sheet.rect().center());
        else
            QTest::mouseMove(page, QPoint(page->width() / 2, page->height() - 40));
        sheet.close();
        QTRY_VERIFY(!sheet.isVisible());
        QTest::mouseMove(page, QPoint(page->width() / 2, page->height() - 20));
        QVERIFY(testing::runQueuedWork());
        for (SidebarRow *other : sidebar->rows())
            QTRY_VERIFY2(!other->isHovered(), qPrintable(other->text()));
    }

    // A wheel turned where the list cannot scroll moves nothing: a later
    // move of the rows for another reason (a scroll to a focused row) takes
    // no hover from where that wheel was turned.
    void aWheelThatScrolledNothingLeavesNoHoverBehind()
    {
        ApplicationState state;
        QScrollArea scroll;
        auto *sidebar = new SidebarView(state, nullptr);
        scroll.setWidget(sidebar);
        scroll.setWidgetResizable(true);
        scroll.resize(300, 220);
        scroll.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scroll));
        QTRY_VERIFY(scroll.verticalScrollBar()->maximum() > 0);
        SidebarRow *first = sidebar->rows().constFirst();
        QTest::mouseMove(scroll.viewport(), first->mapTo(scroll.viewport(), first->rect().center()));
        QTRY_VERIFY(first->isHovered());

        // Up, at the top already.
        QWheelEvent wheel(QPointF(first->rect().center()), QPointF(first->mapToGlobal(first->rect().center())),
                          QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(first, &wheel);
        QCOMPARE(scroll.verticalScrollBar()->value(), 0);
        QVERIFY(testing::runQueuedWork());
        // The pointer goes out of the sidebar; then the list scrolls without it.
        QWidget outside;
        QVERIFY(movePointerOutOf(scroll, outside));
        QTRY_VERIFY(!first->isHovered());
        scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum());
        QVERIFY(testing::runQueuedWork());
        for (SidebarRow *row : sidebar->rows())
            QVERIFY2(!row->isHovered(), qPrintable(row->text()));
    }

    void choosingACardSelectsAtOnceAndClosesShortlyAfter()
    {
        const auto apps = sampleApps(4);
        ApplicationState state;
        state.setSelectedApp(apps.at(0));
        AppSelectorSheet sheet(apps, state, nullptr);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QVERIFY(sheet.cards().at(0)->isSelected());
        QSignalSpy finished(&sheet, &QDialog::finished);
        QTest::mouseClick(sheet.cards().at(2), Qt::LeftButton);
        QCOMPARE(state.selectedApp(), apps.at(2));
        QVERIFY(sheet.cards().at(2)->isSelected());
        QVERIFY(!sheet.cards().at(0)->isSelected());
        QCOMPARE(finished.size(), 0);
        QVERIFY(finished.wait(2000));
    }

    // Keyboard only: Tab reaches the cards and shows a ring on the focused
    // one; Enter picks it as a click does.
    void theKeyboardPicksAnAppWithEnter()
    {
        FocusRings::install(); // as the application does
        const auto apps = sampleApps(4);
        ApplicationState state;
        state.setSelectedApp(apps.at(0));
        AppSelectorSheet sheet(apps, state, nullptr);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        sheet.searchBar()->field()->setFocus(Qt::TabFocusReason);
        AppSelectionCard *target = sheet.cards().at(2);
        for (int i = 0; i < 10 && QApplication::focusWidget() != target; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), target);
        QCOMPARE(FocusRings::ringedWidget(), target);
        const QImage focused = target->grab().toImage();
        // The same card a moment later without the focus looks otherwise.
        QTest::keyClick(target, Qt::Key_Backtab);
        QVERIFY(QApplication::focusWidget() != target);
        QTRY_VERIFY(target->grab().toImage() != focused);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), target);

        QSignalSpy finished(&sheet, &QDialog::finished);
        QTest::keyClick(target, Qt::Key_Return);
        QCOMPARE(state.selectedApp(), apps.at(2));
        QVERIFY(target->isSelected());
        QVERIFY(finished.wait(2000));
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    }

    void selectionOutranksHoverOnTheCard()
    {
        auto app = sampleApps(1).first();
        AppSelectionCard card(app, nullptr);
        card.setHovered(true);
        QCOMPARE(card.selectionMarkSymbol(), QStringLiteral("circle.fill"));
        card.setSelected(true);
        QCOMPARE(card.selectionMarkSymbol(), QStringLiteral("checkmark.circle.fill"));
        card.setHovered(false);
        card.setSelected(false);
        QCOMPARE(card.selectionMarkSymbol(), QStringLiteral("circle"));
        QCOMPARE(card.versionText(), QStringLiteral("v1.0"));

        // Every part of the version line gets the room its text needs.
        card.resize(520, card.sizeHint().height());
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        int checked = 0;
        for (QLabel *label : card.findChildren<QLabel *>()) {
            if (label->text() == QStringLiteral("v1.0") || label->text() == QStringLiteral("IOS")) {
                QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                         qPrintable(label->text()));
                ++checked;
            }
        }
        QCOMPARE(checked, 2);
    }

    // The pointer on a card lifts it to 1.02 and lets it down again when it
    // goes; a chosen card eases to its selected look at its own size; the
    // search field's ring fades in with the focus and out without it.
    void pickerCardsAndSearchEaseBetweenTheirLooks()
    {
        const auto apps = sampleApps(4);
        ApplicationState state;
        AppSelectorSheet sheet(apps, state, nullptr);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        AppSelectionCard *card = sheet.cards().at(1);
        AppSelectionCard *other = sheet.cards().at(2);
        QCOMPARE(card->paintedScale(), 1.0);

        SearchBar *search = sheet.searchBar();
        QCOMPARE(search->focusProgress(), 0.0);
        QTest::mouseClick(search->field(), Qt::LeftButton);
        QTRY_VERIFY(search->field()->hasFocus());
        QVERIFY(search->focusProgress() < 1);
        QTRY_COMPARE(search->focusProgress(), 1.0);
        // A click beside a card's painted shape takes the focus but chooses nothing.
        QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QVERIFY(!state.selectedApp());
        QVERIFY(!search->field()->hasFocus());
        QVERIFY(search->focusProgress() > 0);
        QTRY_COMPARE(search->focusProgress(), 0.0);

        testing::enter(card);
        QTRY_VERIFY(card->isHovered());
        QVERIFY(card->paintedScale() < 1.02);
        QTRY_COMPARE(card->paintedScale(), 1.02);
        testing::leave(card, other);
        QTRY_VERIFY(!card->isHovered());
        QTRY_COMPARE(card->paintedScale(), 1.0);
        QTRY_VERIFY(!card->isEasing());

        // Chosen with the pointer on it: the selected look wins and it settles
        // back to its own size. (The sheet closes shortly after; a busy
        // machine may close it before the ease ends.)
        testing::enter(card);
        QTRY_COMPARE(card->paintedScale(), 1.02);
        QTest::mouseClick(card, Qt::LeftButton);
        QVERIFY(card->isSelected());
        QVERIFY(card->selectionProgress() < 1);
        QTRY_COMPARE(card->selectionProgress(), 1.0);
        QCOMPARE(card->paintedScale(), 1.0);
    }

    void selectorCardWithoutAppInvitesASelection()
    {
        AppSelectorCard card(nullptr);
        QCOMPARE(card.titleText(), QStringLiteral("No App Selected"));
        QCOMPARE(card.subtitleText(), QStringLiteral("Select an app to continue"));
        QCOMPARE(card.iconView()->shown(), AppCardIcon::Shown::placeholder);
        card.setApp(fixtures::app(QStringLiteral("a"), QStringLiteral("Alpha")));
        QCOMPARE(card.titleText(), QStringLiteral("Alpha"));
        QVERIFY(card.subtitleText().isEmpty());
    }

    // The app's name is what the card is for: at the sidebar's narrowest a
    // name that fits on two lines takes the second line rather than being
    // cut; so does the sentence shown while no app is chosen.
    void selectorCardShowsTheWholeName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("a two-line name") << "Alpine Weather Pro"
                                         << "Alpine Weather Pro";
        QTest::newRow("no app chosen") << QString() << "Select an app to continue";
    }
    void selectorCardShowsTheWholeName()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        auto *card = new AppSelectorCard(nullptr);
        column->addWidget(card);
        column->addStretch(1);
        if (!name.isEmpty())
            card->setApp(fixtures::app(QStringLiteral("a"), name));
        card->setSelectable(true);
        host.resize(248, 300);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QLabel *title = nullptr;
        for (QLabel *label : card->findChildren<QLabel *>())
            if (label->text() == text)
                title = label;
        QVERIFY(title);
        QTRY_VERIFY(title->width() > 0);
        const QRect needed = title->fontMetrics().boundingRect(QRect(0, 0, title->width(), 1000), Qt::TextWordWrap,
                                                               title->text());
        QVERIFY2(needed.width() <= title->width() && needed.height() <= title->height(),
                 qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(title->width())
                                .arg(title->height())));
        // Drawn whole, not with an ellipsis in a label that has room.
        QVERIFY(title->wordWrap() || title->fontMetrics().horizontalAdvance(text) <= title->contentsRect().width());
        QVERIFY(card->rect().contains(QRect(title->mapTo(card, QPoint(0, 0)), title->size())));
    }

    // A name longer than two lines of the card ends in "…" on its second
    // line, whole in the tooltip: the card keeps the height a two-line name
    // gives it, at the compact sidebar's width and at the usual one, so
    // nothing below it moves when a longer name is saved.
    void selectorCardKeepsItsHeightForALongName_data()
    {
        QTest::addColumn<int>("width");
        // A name that takes two lines at that width.
        QTest::addColumn<QString>("twoLines");
        // The store's longest name, of wide letters.
        QTest::addColumn<QString>("name");
        QTest::newRow("compact, words") << 240 << "Alpine Weather" << "WMWMWMWMW MWMWMWMWM WMWMWMWMWM";
        QTest::newRow("usual, words") << 300 << "Alpine Weather Forecasts" << "WMWMWMWMW MWMWMWMWM WMWMWMWMWM";
        QTest::newRow("compact, one word") << 240 << "Alpine Weather" << "WMWMWMWMWMWMWMWMWMWMWMWMWMWMWM";
    }
    void selectorCardKeepsItsHeightForALongName()
    {
        QFETCH(int, width);
        QFETCH(QString, twoLines);
        QFETCH(QString, name);
        QCOMPARE(name.size(), 30);
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        // As the sidebar holds it.
        column->setContentsMargins(20, 16, 20, 12);
        auto *card = new AppSelectorCard(nullptr);
        column->addWidget(card);
        column->addStretch(1);
        card->setApp(fixtures::app(QStringLiteral("a"), twoLines, QStringLiteral("com.example.alpine")));
        card->setSelectable(true);
        host.resize(width, 400);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QLabel *title = nullptr;
        for (QLabel *label : card->findChildren<QLabel *>())
            if (label->text() == card->titleText())
                title = label;
        QVERIFY(title);
        const int lineHeight = title->fontMetrics().lineSpacing();
        QTRY_VERIFY2(title->height() >= 2 * lineHeight && title->height() < 3 * lineHeight,
                     qPrintable(QString::number(title->height())));
        const int twoLinesHigh = card->height();

        card->setApp(fixtures::app(QStringLiteral("a"), name, QStringLiteral("com.example.alpine")));
        QCOMPARE(title->text(), name);
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(card->height(), twoLinesHigh);
        QVERIFY2(title->height() < 3 * lineHeight, qPrintable(QString::number(title->height())));
        QVERIFY(card->rect().contains(QRect(title->mapTo(card, QPoint(0, 0)), title->size())));
        QVERIFY2(card->toolTip().contains(name), qPrintable(card->toolTip()));
        QCOMPARE(card->accessibleName(), name);
    }

    // At the compact sidebar's width a long bundle ID ends in "…" under the
    // name; the tooltip the pointer brings up gives it whole, as it gives the
    // whole name.
    void selectorCardToolTipGivesTheCutBundleIdWhole()
    {
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        // As the sidebar holds it.
        column->setContentsMargins(20, 16, 20, 12);
        auto *card = new AppSelectorCard(nullptr);
        column->addWidget(card);
        column->addStretch(1);
        const QString bundleId = QStringLiteral("com.example.alpineweather.forecasts");
        card->setApp(fixtures::app(QStringLiteral("a"), QStringLiteral("Alpine Weather"), bundleId));
        card->setSelectable(true);
        host.resize(240, 300);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QLabel *subtitle = nullptr;
        for (QLabel *label : card->findChildren<QLabel *>())
            if (label->text() == bundleId)
                subtitle = label;
        QVERIFY(subtitle);
        // The card really cuts it at this width.
        QTRY_VERIFY(subtitle->width() > 0);
        QVERIFY2(subtitle->fontMetrics().horizontalAdvance(bundleId) > subtitle->contentsRect().width(),
                 qPrintable(QString::number(subtitle->width())));
        QVERIFY2(card->toolTip().split(u'\n').contains(bundleId), qPrintable(card->toolTip()));
        QVERIFY2(card->toolTip().split(u'\n').contains(QStringLiteral("Alpine Weather")), qPrintable(card->toolTip()));
    }

    // A saved name that takes another count of lines is laid out in the
    // first frame that shows it, also where the window paints (an expose)
    // before the layout it posted has come: never the new text in the old
    // label's height, cut at top and bottom.
    void selectorCardPaintsANewNameLaidOut_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("one line to two") << 300 << "Alpine" << "Alpine Weather Forecasts";
        QTest::newRow("two lines to one") << 300 << "Alpine Weather Forecasts" << "Alpine";
        QTest::newRow("compact, one line to two") << 240 << "Alpine" << "Alpine Weather";
    }
    void selectorCardPaintsANewNameLaidOut()
    {
        QFETCH(int, width);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        column->setContentsMargins(20, 16, 20, 12);
        auto *card = new AppSelectorCard(nullptr);
        column->addWidget(card);
        column->addStretch(1);
        card->setApp(fixtures::app(QStringLiteral("a"), before, QStringLiteral("com.example.alpine")));
        host.resize(width, 400);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QLabel *title = nullptr;
        for (QLabel *label : card->findChildren<QLabel *>())
            if (label->text() == card->titleText())
                title = label;
        QVERIFY(title);
        QTRY_COMPARE(title->height(), title->heightForWidth(title->width()));
        const int heightBefore = title->height();

        struct FirstPaint : QObject {
            QLabel *label = nullptr;
            std::optional<QPair<int, int>> heightAndNeeded;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (watched == label && event->type() == QEvent::Paint && !heightAndNeeded)
                    heightAndNeeded = qMakePair(label->height(), label->heightForWidth(label->width()));
                return false;
            }
        } watch;
        watch.label = title;
        title->installEventFilter(&watch);
        card->setApp(fixtures::app(QStringLiteral("a"), after, QStringLiteral("com.example.alpine")));
        QCOMPARE(title->text(), after);
        // An expose the window system sends paints at once.
        host.repaint();
        QVERIFY(testing::runQueuedWork());
        QVERIFY(watch.heightAndNeeded);
        QVERIFY(watch.heightAndNeeded->second != heightBefore);
        QCOMPARE(watch.heightAndNeeded->first, watch.heightAndNeeded->second);
    }

    void iconAddress_data()
    {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<bool>("hasUrl");
        QTest::newRow("no build") << std::optional<QString>() << false;
        QTest::newRow("empty token") << std::optional<QString>("") << false;
        QTest::newRow("unparsable") << std::optional<QString>("http://exa mple.com/%zz") << false;
        QTest::newRow("https") << std::optional<QString>("https://example.com/i/120x120.png") << true;
    }
    void iconAddress()
    {
        QFETCH(std::optional<QString>, token);
        QFETCH(bool, hasUrl);
        auto app = fixtures::app(
            QStringLiteral("a"), QStringLiteral("Alpha"), {},
            {fixtures::version(QStringLiteral("v"), QStringLiteral("1"), std::nullopt, QStringLiteral("IOS"), token)});
        QCOMPARE(appIconUrl(app.get()).has_value(), hasUrl);
    }

    void iconShowsImageOrFallsBackToPlaceholder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("loopback");
        QTest::addColumn<int>("shown");
        QTest::newRow("image") << "/icon.png" << true << int(AppCardIcon::Shown::image);
        QTest::newRow("404") << "/missing.png" << true << int(AppCardIcon::Shown::placeholder);
        QTest::newRow("not an image") << "/broken.png" << true << int(AppCardIcon::Shown::placeholder);
        QTest::newRow("file scheme refused") << "file:///etc/hostname" << false << int(AppCardIcon::Shown::placeholder);
        QTest::newRow("data scheme refused")
            << "data:image/png;base64,AAAA" << false << int(AppCardIcon::Shown::placeholder);
    }
    void iconShowsImageOrFallsBackToPlaceholder()
    {
        QFETCH(QString, path);
        QFETCH(bool, loopback);
        QFETCH(int, shown);
        IconServer server;
        AppIconLoader loader;
        AppCardIcon view(60, 14, &loader);
        view.setIconUrl(QUrl(loopback ? server.url(path) : path));
        QCOMPARE(view.shown(), AppCardIcon::Shown::progress);
        QTRY_COMPARE_WITH_TIMEOUT(int(view.shown()), shown, 5000);
    }

    // Opens the selector's menu with the mouse and clicks the row of
    // `versionId` once the menu shows; returns the rows' texts as shown.
    static QStringList pickFromVersionMenu(VersionSelector &selector, const QString &versionId)
    {
        QStringList rows;
        QTimer::singleShot(0, &selector, [&selector, &rows, versionId] {
            QMenu *menu = selector.versionMenu();
            QTRY_VERIFY(menu->isVisible());
            QWidget *target = nullptr;
            for (QAction *action : menu->actions()) {
                QWidget *row = static_cast<QWidgetAction *>(action)->defaultWidget();
                QStringList texts;
                for (QLabel *label : row->findChildren<QLabel *>())
                    if (!label->text().isEmpty())
                        texts << label->text();
                rows << texts.join(QStringLiteral(" · "));
                if (action->objectName() == QStringLiteral("version:") + versionId)
                    target = row;
            }
            QVERIFY(target);
            QTest::mouseClick(target, Qt::LeftButton);
        });
        QTest::mouseClick(&selector, Qt::LeftButton);
        if (!QTest::qWaitFor([&selector] { return !selector.versionMenu()->isVisible(); }))
            rows << QStringLiteral("the menu stayed open");
        return rows;
    }

    static QString shownStatus(const VersionSelector &selector)
    {
        for (QLabel *label : selector.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
            if (label->text() == selector.statusText())
                return label->text();
        return {};
    }

    void versionSelectorShowsEachVersionsOwnState()
    {
        auto preparing = fixtures::version(QStringLiteral("v2"), QStringLiteral("2.0"));
        auto rejected = fixtures::version(QStringLiteral("v18"), QStringLiteral("1.8"), QStringLiteral("REJECTED"),
                                          QStringLiteral("MAC_OS"));
        auto live = fixtures::version(QStringLiteral("v17"), QStringLiteral("1.7"), QStringLiteral("READY_FOR_SALE"));
        auto stateless = fixtures::version(QStringLiteral("v0"), QStringLiteral("0.9"), std::nullopt);
        auto app =
            fixtures::app(QStringLiteral("a"), QStringLiteral("Alpha"), {}, {preparing, rejected, live, stateless});
        ApplicationState state;
        state.setSelectedApp(app);
        VersionSelector selector(state);
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector));

        selector.setApp(nullptr);
        QVERIFY(!selector.isEnabled());
        QCOMPARE(selector.versionText(), QStringLiteral("Select Version"));
        QCOMPARE(selector.statusText(), QStringLiteral("No version selected"));

        selector.setApp(app);
        QVERIFY(selector.isEnabled());
        QCOMPARE(selector.versionText(), QStringLiteral("2.0"));
        QCOMPARE(shownStatus(selector), QStringLiteral("Editable (Prepare for Submission)"));

        // The menu names states as the status badge does, and calls a version
        // editable exactly when the version box will.
        const QStringList rows = pickFromVersionMenu(selector, QStringLiteral("v18"));
        QCOMPARE(rows, (QStringList{QStringLiteral("2.0 · Preparing · ✏️ Editable"),
                                    QStringLiteral("1.8 · Rejected · ✏️ Editable"),
                                    QStringLiteral("1.7 · Ready · 👁️ Read-only"),
                                    QStringLiteral("0.9 · Unknown State · 👁️ Read-only")}));
        QCOMPARE(app->selectedVersion(), rejected);
        QCOMPARE(selector.platformText(), QStringLiteral("MAC_OS"));
        QCOMPARE(shownStatus(selector), QStringLiteral("Editable (Rejected)"));
        QVERIFY(selector.statusIsEditable());

        pickFromVersionMenu(selector, QStringLiteral("v17"));
        QCOMPARE(shownStatus(selector), QStringLiteral("Read-only (Ready)"));
        QVERIFY(!selector.statusIsEditable());

        // A state read back from the service shows at once.
        pickFromVersionMenu(selector, QStringLiteral("v2"));
        preparing->setAppVersionState(QStringLiteral("WAITING_FOR_REVIEW"));
        QCOMPARE(shownStatus(selector), QStringLiteral("Read-only (Waiting for Review)"));
        QVERIFY(!selector.statusIsEditable());
        // So does a number saved in Version & Release.
        preparing->setVersion(QStringLiteral("2.1"));
        QCOMPARE(selector.versionText(), QStringLiteral("2.1"));
    }

    // The menu ticks the version the box shows, before any was picked too:
    // an app's only version reads as the one there is, not as a menu of one
    // choice that answers nothing.
    void theVersionMenuTicksTheShownVersion_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("one version") << QStringList{QStringLiteral("3.1")};
        QTest::newRow("several, none picked yet")
            << QStringList{QStringLiteral("2.0"), QStringLiteral("1.9"), QStringLiteral("1.8")};
    }
    void theVersionMenuTicksTheShownVersion()
    {
        QFETCH(QStringList, numbers);
        QList<AppStore::AppStoreVersionPtr> versions;
        for (const QString &number : numbers)
            versions.append(fixtures::version(QStringLiteral("v") + number, number));
        auto app = fixtures::app(QStringLiteral("a"), QStringLiteral("Alpha"), {}, versions);
        ApplicationState state;
        state.setSelectedApp(app);
        VersionSelector selector(state);
        selector.setApp(app);
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        QVERIFY(selector.isEnabled());
        QCOMPARE(selector.versionText(), numbers.first());

        QStringList ticked;
        int rows = 0;
        QTimer::singleShot(0, &selector, [&] {
            QMenu *menu = selector.versionMenu();
            QTRY_VERIFY(menu->isVisible());
            for (QAction *action : menu->actions()) {
                ++rows;
                QWidget *row = static_cast<QWidgetAction *>(action)->defaultWidget();
                bool markShown = false;
                for (QLabel *label : row->findChildren<QLabel *>())
                    markShown = markShown || !label->pixmap().isNull();
                if (action->isChecked() && markShown)
                    ticked << row->findChild<QLabel *>()->text();
            }
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        QTest::mouseClick(&selector, Qt::LeftButton);
        QTRY_VERIFY(!selector.versionMenu()->isVisible());
        QCOMPARE(rows, numbers.size());
        QCOMPARE(ticked, QStringList{numbers.first()});
    }

    // The version box keeps one height in the sidebar's narrowest column
    // whatever it shows (no version, a version and its platform, a state on
    // one line or on two), so the sections listed under it stay in place.
    void theVersionBoxKeepsOneHeight()
    {
        auto preparing = fixtures::version(QStringLiteral("v2"), QStringLiteral("2.0"));
        auto live = fixtures::version(QStringLiteral("v17"), QStringLiteral("1.7"), QStringLiteral("READY_FOR_SALE"));
        auto app = fixtures::app(QStringLiteral("a"), QStringLiteral("Alpha"), {}, {preparing, live});
        ApplicationState state;
        state.setSelectedApp(app);
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        auto *selector = new VersionSelector(state);
        column->addWidget(selector);
        column->addStretch(1);
        host.resize(200, 400);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QList<int> heights;
        QStringList looks;
        const auto note = [&] {
            host.layout()->activate();
            heights.append(selector->height());
            looks.append(QStringLiteral("%1 \"%2\": %3")
                             .arg(selector->versionText(), shownStatus(*selector))
                             .arg(selector->height()));
        };
        selector->setApp(nullptr);
        note();
        selector->setApp(app);
        note();
        pickFromVersionMenu(*selector, QStringLiteral("v17"));
        note();
        QVERIFY2(std::all_of(heights.cbegin(), heights.cend(), [&](int h) { return h == heights.first(); }),
                 qPrintable(looks.join(QStringLiteral(", "))));
    }

    // The sidebar card follows the one model: a saved name, and an icon that
    // stays while the chosen version has no build of its own.
    void selectorCardFollowsTheAppModel()
    {
        auto fresh = fixtures::version(QStringLiteral("v2"), QStringLiteral("2.0"));
        auto live = fixtures::version(QStringLiteral("v1"), QStringLiteral("1.9"), QStringLiteral("READY_FOR_SALE"),
                                      QStringLiteral("IOS"), QStringLiteral("https://example.com/i/120x120.png"));
        auto app = fixtures::app(QStringLiteral("a"), QStringLiteral("Alpha"), QStringLiteral("com.example.alpha"),
                                 {fresh, live});
        app->appInfo()->setAppInfoLocalizations({{QStringLiteral("l-en"), QStringLiteral("Alpha"), QString(),
                                                  QStringLiteral("en-US"), std::nullopt, std::nullopt}});
        app->appInfo()->setCurrentLocale(QStringLiteral("en-US"));
        AppSelectorCard card(nullptr);
        card.setApp(app);
        QCOMPARE(card.titleText(), QStringLiteral("Alpha"));

        QVERIFY(app->switchVersion(QStringLiteral("v2")));
        QCOMPARE(appIconUrl(app.get()).value_or(QUrl()), QUrl(QStringLiteral("https://example.com/i/120x120.png")));

        auto localizations = app->appInfo()->appInfoLocalizations();
        localizations.first().appName = QStringLiteral("Alpha Pro");
        app->appInfo()->setAppInfoLocalizations(localizations);
        const auto labels = card.findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(),
                            [](const QLabel *label) { return label->text() == QStringLiteral("Alpha Pro"); }));
    }

    // A section whose first frame takes long, or that goes on loading after
    // it, still fades in whole: the picture of the screen left stands
    // untouched until the new screen's first frame, and a stall after that
    // frame does not eat the fade: it still shows in between frames after it.
    void theSectionFadeStartsWithTheNewScreensFirstFrame_data()
    {
        QTest::addColumn<int>("stallInPaint");
        QTest::addColumn<int>("stallAfterPaint");
        QTest::newRow("slow first frame") << 400 << 0;
        QTest::newRow("loading after the first frame") << 0 << 400;
    }
    void theSectionFadeStartsWithTheNewScreensFirstFrame()
    {
        QFETCH(int, stallInPaint);
        QFETCH(int, stallAfterPaint);
        QElapsedTimer clock;
        clock.start();
        qint64 firstFrame = -1;
        qint64 stallOver = -1;
        bool fadeStandingAtFirstFrame = false;
        QPointer<QWidget> fade;
        DetailContentView detail({}, [&](SidebarItem item, const EnvironmentValues &) -> QWidget * {
            if (item == SidebarItem::screenshots)
                return new SlowFirstFrame(Qt::red);
            return new SlowFirstFrame(
                Qt::blue,
                [&] {
                    firstFrame = clock.elapsed();
                    fadeStandingAtFirstFrame = bool(fade);
                },
                stallInPaint, stallAfterPaint, [&] { stallOver = clock.elapsed(); });
        });
        detail.resize(400, 300);
        detail.show();
        QVERIFY(QTest::qWaitForWindowExposed(&detail));
        // Something else in the window moves meanwhile (a busy indicator),
        // so the animation clock keeps running through the switch.
        QVariantAnimation elsewhere;
        elsewhere.setStartValue(0.0);
        elsewhere.setEndValue(1.0);
        elsewhere.setDuration(1000);
        elsewhere.setLoopCount(-1);
        elsewhere.start();
        QTest::qWait(50);

        detail.setSelection(SidebarItem::aiChat);
        // The picture of the screen left, over the new screen.
        for (QWidget *child : detail.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (child != detail.screen() && child->isVisible())
                fade = child;
        QVERIFY(fade);
        qint64 gone = -1;
        connect(fade, &QObject::destroyed, this, [&] { gone = clock.elapsed(); });
        // The frames of the fade shown once the screen is free again.
        int framesAfterStall = 0;
        EventWatch paints(fade, QEvent::Paint, [&] {
            if (stallAfterPaint == 0 || stallOver >= 0)
                ++framesAfterStall;
        });
        QTRY_VERIFY(firstFrame >= 0);
        QVERIFY(fadeStandingAtFirstFrame);
        QTRY_VERIFY(gone >= 0);
        QVERIFY2(gone - firstFrame >= 180, qPrintable(QStringLiteral("faded %1 ms").arg(gone - firstFrame)));
        if (stallAfterPaint > 0) {
            QVERIFY(stallOver >= 0);
            QVERIFY2(gone - stallOver >= 100,
                     qPrintable(QStringLiteral("faded %1 ms after the stall").arg(gone - stallOver)));
        }
        QVERIFY2(framesAfterStall >= 3, qPrintable(QString::number(framesAfterStall)));
        QCOMPARE(detail.grab().toImage().pixelColor(200, 150), QColor(Qt::blue));
    }

    // A section change completes whether or not the new screen paints itself:
    // one wholly covered by an opaque child (it is never painted, only its
    // child is) or one that paints nothing at all. Until the picture of the
    // screen left fades, a click on it does not reach the unseen screen.
    void aSectionChangeCompletesWhateverTheNewScreenPaints_data()
    {
        QTest::addColumn<bool>("paintsAtAll");
        QTest::newRow("covered by an opaque child") << true;
        QTest::newRow("paints nothing") << false;
    }
    void aSectionChangeCompletesWhateverTheNewScreenPaints()
    {
        QFETCH(bool, paintsAtAll);
        int pressesOnTheNewScreen = 0;
        QPointer<QWidget> newScreen;
        DetailContentView detail({}, [&](SidebarItem item, const EnvironmentValues &) -> QWidget * {
            if (item == SidebarItem::screenshots)
                return new SlowFirstFrame(Qt::red);
            auto *screen = new QWidget;
            auto *layout = new QVBoxLayout(screen);
            layout->setContentsMargins(0, 0, 0, 0);
            auto *cover = new QPushButton(QStringLiteral("Open Settings"));
            cover->setAutoFillBackground(true);
            cover->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            connect(cover, &QPushButton::pressed, this, [&] { ++pressesOnTheNewScreen; });
            layout->addWidget(cover);
            screen->setUpdatesEnabled(paintsAtAll);
            newScreen = screen;
            return screen;
        });
        detail.resize(400, 300);
        detail.show();
        QVERIFY(QTest::qWaitForWindowExposed(&detail));
        QTest::qWait(50);

        detail.setSelection(SidebarItem::fileStorage);
        QPointer<QWidget> fade = detail.findChild<QWidget *>(QStringLiteral("sectionFade"));
        QVERIFY(fade);
        // Through the window, as the user's click comes, to whatever lies there.
        QTest::mouseClick(detail.windowHandle(), Qt::LeftButton, {}, QPoint(200, 150));
        QCOMPARE(pressesOnTheNewScreen, 0);
        QTRY_VERIFY(!fade);
        QVERIFY(newScreen && newScreen->isVisible());
        QTest::mouseClick(detail.windowHandle(), Qt::LeftButton, {}, QPoint(200, 150), 600);
        QTRY_COMPARE(pressesOnTheNewScreen, 1);
    }

    void sidebarRowsDriveTheRouter()
    {
        ApplicationState state;
        SidebarView sidebar(state, nullptr);
        int built = 0;
        DetailContentView detail({}, [&](SidebarItem item, const EnvironmentValues &environment) {
            ++built;
            return makeDetailScreen(item, environment);
        });
        QObject::connect(&state, &ApplicationState::selectedSidebarItemChanged, &detail,
                         [&] { detail.setSelection(state.selectedSidebarItem()); });
        sidebar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sidebar));
        QCOMPARE(sidebar.rows().size(), 9);
        // Nothing chosen yet shows the screenshots, and the sidebar says so.
        for (SidebarRow *row : sidebar.rows())
            QCOMPARE(row->isSelected(), row->item() == SidebarItem::screenshots);
        QCOMPARE(detail.shownItem(), SidebarItem::screenshots);
        QCOMPARE(built, 1);

        // Nothing selected and "Screenshots" are one screen: no rebuild.
        QTest::mouseClick(sidebar.row(SidebarItem::screenshots), Qt::LeftButton);
        QCOMPARE(built, 1);
        QVERIFY(sidebar.row(SidebarItem::screenshots)->isSelected());

        QTest::mouseClick(sidebar.row(SidebarItem::aiEnhancement), Qt::LeftButton);
        QCOMPARE(state.selectedSidebarItem(), SidebarItem::aiEnhancement);
        QCOMPARE(detail.shownItem(), SidebarItem::aiEnhancement);
        QVERIFY(!sidebar.row(SidebarItem::screenshots)->isSelected());
        auto *page = qobject_cast<FeaturePlaceholderPage *>(detail.screen());
        QVERIFY(page);
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("placeholderTitle"))->text(),
                 QStringLiteral("AI Enhancement"));
        const QPointer<QWidget> first = detail.screen();

        QTest::mouseClick(sidebar.row(SidebarItem::aiChat), Qt::LeftButton);
        QTest::mouseClick(sidebar.row(SidebarItem::aiEnhancement), Qt::LeftButton);
        QTRY_VERIFY(!first); // the earlier screen and its state are gone
        QCOMPARE(built, 4);
    }
};

QTEST_MAIN(TstShellViews)
#include "tst_shell_views.moc"
