#include "app_review_detail_view.h"
#include "date_text.h"
#include "app_test_flight_detail_view.h"
#include "application_state.h"
#include "asc_fixture.h"
#include "build_presentation.h"
#include "build_views.h"
#include "default_app_release_service.h"
#include "default_application_service.h"
#include "drawn_order.h"
#include "elided_label.h"
#include "field_frame.h"
#include "focus_ring.h"
#include "idle_work.h"
#include "kit_style.h"
#include "model_fixtures.h"
#include "modern_detail_view.h"
#include "modern_status_row.h"
#include "pending_changes_indicator.h"
#include "pop_motion.h"
#include "release_overview.h"
#include "release_type_option_row.h"
#include "section_header.h"
#include "status_badge.h"
#include "service_errors.h"
#include "symbol_view.h"
#include "tab_stops.h"
#include "tinted_button.h"
#include "tracked_date_picker.h"
#include "tracked_editable_field_row.h"
#include "tracked_form_container.h"
#include "tracked_option_selector.h"
#include "version_release.h"
#include "version_release_rules.h"
#include "version_release_view.h"
#include "vantro_save_prompt.h"
#include "unified_change_tracker.h"
#include "wait_for.h"
#include "event_turns.h"
#include "focus_walk.h"
#include "place_log.h"
#include "pointer_events.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>

using namespace tessaro;
using fixtures::AscFixture;
using tessaro::kit::PendingChangesIndicator;

Q_DECLARE_METATYPE(tessaro::AppBuild)
Q_DECLARE_METATYPE(tessaro::ColorRole)

namespace {

const QDateTime kNow(QDate(2026, 3, 10), QTime(14, 37, 52));

AppBuild appBuild(std::optional<QDateTime> expiration = std::nullopt, std::optional<bool> expired = std::nullopt)
{
    AppBuild build;
    build.id = QStringLiteral("b");
    build.attributes.expirationDate = expiration;
    build.attributes.expired = expired;
    return build;
}

AppStore::Build modelBuild(const QString &id, const QString &number, bool primary)
{
    AppStore::Build build;
    build.id = id;
    build.version = number;
    build.isPrimary = primary;
    build.processingState = QStringLiteral("VALID");
    build.uploadedDate = kNow.addDays(-2);
    build.expirationDate = kNow.addDays(60);
    build.buildAudienceType = QStringLiteral("APP_STORE_ELIGIBLE");
    return build;
}

QLineEdit *lineOf(QDateTimeEdit *edit)
{
    return edit->findChild<QLineEdit *>();
}

// Keys as the keyboard sends them: each to whichever control has the focus then.
// Calls back at each paint of the widget it watches.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(std::function<void()> painted)
        : m_painted(std::move(painted))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_painted;
};

void typeKeys(const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

// "HH:mm" of a UTC hour on a clock `offset` minutes east of UTC, or "h:mm AM"
// on a 12-hour clock, worked out here rather than by the field's own format.
QString wallClock(int utcHour, int offset, bool twelveHour = false)
{
    const int minutes = ((utcHour * 60 + offset) % 1440 + 1440) % 1440;
    if (twelveHour) {
        const int hour = minutes / 60 % 12 == 0 ? 12 : minutes / 60 % 12;
        return u"%1:%2 %3"_qs.arg(hour)
            .arg(minutes % 60, 2, 10, QLatin1Char('0'))
            .arg(minutes < 720 ? u"AM"_qs : u"PM"_qs);
    }
    return u"%1:%2"_qs.arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// A click that puts the cursor before character `index` of the control's text.
bool clickAtCharacter(QDateTimeEdit *edit, int index)
{
    QLineEdit *line = lineOf(edit);
    for (int x = 0; x < line->width(); ++x) {
        const QPoint at(x, line->height() / 2);
        if (line->cursorPositionAt(at) == index) {
            QTest::mouseClick(line, Qt::LeftButton, {}, at);
            return line->cursorPosition() == index;
        }
    }
    return false;
}

// Opens the control's calendar with its drop-down arrow and clicks a day of
// the month it shows (days of the months around it are left alone).
bool clickCalendarDay(QDateTimeEdit *edit, int day)
{
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 6, edit->height() / 2));
    QCalendarWidget *calendar = edit->calendarWidget();
    if (!QTest::qWaitFor([calendar] { return calendar->isVisible(); }))
        return false;
    auto *table = calendar->findChild<QTableView *>();
    QAbstractItemModel *model = table->model();
    // The previous month's last days open the first row, the next month's
    // first days close the last one.
    const int rows = model->rowCount();
    for (int i = 0; i < rows; ++i) {
        const int row = day < 15 ? i : rows - 1 - i;
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            if (model->data(index).toString() != QString::number(day))
                continue;
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
            return QTest::qWaitFor([calendar] { return !calendar->isVisible(); });
        }
    }
    return false;
}

// The review timeline's steps as shown, each its title and then its date if it has one.
QList<QStringList> timelineSteps(const QWidget &view)
{
    QList<QStringList> steps;
    for (const ReviewTimelineItem *item : view.findChildren<ReviewTimelineItem *>()) {
        QStringList texts;
        for (const QLabel *label : item->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                texts << label->text();
        steps << texts;
    }
    return steps;
}

QStringList timelineTitles(const QWidget &view)
{
    QStringList titles;
    for (const QStringList &step : timelineSteps(view))
        titles << step.value(0);
    return titles;
}

} // namespace

class TstReleaseViews : public QObject {
    Q_OBJECT

    AscFixture m_asc;

    // An editable version "v-1" of app "app-1" with builds 7 (attached) and 8, as
    // the service holds it.
    AppStore::AppPtr seedEditableApp(QList<AppStore::Build> builds, ReleaseType releaseType = ReleaseType::Manual)
    {
        m_asc.server->put(u"apps"_qs, u"app-1"_qs, QJsonObject{{"name", "Alpine"}});
        m_asc.server->put(u"appStoreVersions"_qs, u"v-1"_qs, QJsonObject{{"versionString", "1.1"}, {"platform", "IOS"}},
                          AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs));
        for (const AppStore::Build &build : builds)
            m_asc.server->put(u"builds"_qs, build.id, QJsonObject{{"version", build.version}});
        auto version = std::make_shared<AppStore::AppStoreVersion>(
            u"v-1"_qs, u"1.1"_qs, u"IOS"_qs, u"2026 Alpine"_qs, u"PREPARE_FOR_SUBMISSION"_qs, releaseType,
            std::nullopt, QList<AppStore::AppStoreVersionLocalization>{}, builds, std::nullopt);
        AppStore::AppPtr app = fixtures::app({version});
        app->setSelectedVersion(version);
        return app;
    }

    // App "app-1" loaded through the service: version "v-1" 1.1 with build 7
    // attached, build 8 to choose and build 9 still processing.
    AppStore::AppPtr loadedApp(DefaultApplicationService &service)
    {
        auto &s = *m_asc.server;
        s.put(u"apps"_qs, u"app-1"_qs, QJsonObject{{"name", "Alpine"}, {"bundleId", "com.example.alpine"}});
        s.put(u"preReleaseVersions"_qs, u"pre-1.1"_qs, QJsonObject{{"version", "1.1"}, {"platform", "IOS"}},
              AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs));
        for (const auto &[number, state] :
             {std::pair{"7", "VALID"}, std::pair{"8", "VALID"}, std::pair{"9", "PROCESSING"}}) {
            QJsonObject relationships = AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs);
            relationships.insert("preReleaseVersion",
                                 fakes::FakeAscServer::toOne(u"preReleaseVersions"_qs, u"pre-1.1"_qs));
            s.put(u"builds"_qs, u"b"_qs + QLatin1String(number),
                  QJsonObject{{"version", number},
                              {"processingState", state},
                              {"expired", false},
                              {"buildAudienceType", "APP_STORE_ELIGIBLE"},
                              {"uploadedDate", kNow.addDays(-1).toString(Qt::ISODate)}},
                  relationships);
        }
        QJsonObject relationships = AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs);
        relationships.insert("build", fakes::FakeAscServer::toOne(u"builds"_qs, u"b7"_qs));
        s.put(u"appStoreVersions"_qs, u"v-1"_qs,
              QJsonObject{{"versionString", "1.1"}, {"platform", "IOS"}, {"appVersionState", "PREPARE_FOR_SUBMISSION"}},
              relationships);
        testing::waitFor(service.loadApps());
        return testing::waitFor(service.populateAppDetails(u"app-1"_qs));
    }

private slots:
    void initTestCase()
    {
        qputenv("TZ", "UTC");
        tzset();
        // As the application does, for every case alike: the order they run in changes nothing.
        FocusRings::install();
    }
    void init() { QVERIFY(m_asc.start()); }
    void cleanup() { m_asc.stop(); }

    void processingStateBadge_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<ColorRole>("color");
        QTest::addColumn<QString>("text");
        QTest::newRow("processing") << "PROCESSING"
                                    << "gear" << ColorRole::Orange << "Processing";
        QTest::newRow("processing, lower case") << "processing"
                                                << "gear" << ColorRole::Orange << "Processing";
        QTest::newRow("invalid") << "INVALID"
                                 << "xmark.circle" << ColorRole::Red << "Invalid";
        QTest::newRow("valid") << "VALID"
                               << "checkmark.circle" << ColorRole::Green << "Valid";
        QTest::newRow("unknown") << "FAILED"
                                 << "questionmark.circle" << ColorRole::SecondaryText << "Failed";
        QTest::newRow("two words") << "NEEDS REVIEW"
                                   << "questionmark.circle" << ColorRole::SecondaryText << "Needs Review";
    }
    void processingStateBadge()
    {
        QFETCH(QString, state);
        QFETCH(QString, symbol);
        QFETCH(ColorRole, color);
        QFETCH(QString, text);
        const SymbolPresentation p = processingStatePresentation(state);
        QCOMPARE(p.symbol, symbol);
        QCOMPARE(p.color, color);
        QCOMPARE(p.text, text);
        BuildProcessingStateBadge badge(state);
        QCOMPARE(badge.text(), text);
    }

    void audience_data()
    {
        QTest::addColumn<QString>("audience");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<ColorRole>("color");
        QTest::addColumn<QString>("text");
        QTest::newRow("app store") << "APP_STORE_ELIGIBLE"
                                   << "app.badge.checkmark" << ColorRole::Green << "App Store";
        QTest::newRow("app store, lower case: text by table, symbol not")
            << "app_store_eligible"
            << "person.2" << ColorRole::Blue << "App Store";
        QTest::newRow("internal") << "INTERNAL_ONLY"
                                  << "person.2" << ColorRole::Blue << "Internal";
        QTest::newRow("external beta") << "EXTERNAL_BETA"
                                       << "person.2" << ColorRole::Blue << "External Beta";
        QTest::newRow("unlisted words") << "SOME_NEW_KIND"
                                        << "person.2" << ColorRole::Blue << "Some New Kind";
    }
    void audience()
    {
        QFETCH(QString, audience);
        QFETCH(QString, symbol);
        QFETCH(ColorRole, color);
        QFETCH(QString, text);
        const SymbolPresentation p = audiencePresentation(audience);
        QCOMPARE(p.symbol, symbol);
        QCOMPARE(p.color, color);
        QCOMPARE(p.text, text);
    }

    void expiry_data()
    {
        QTest::addColumn<AppBuild>("build");
        QTest::addColumn<bool>("expiring");
        QTest::newRow("expired, date a year ahead") << appBuild(kNow.addYears(1), true) << true;
        QTest::newRow("exactly 7 days ahead") << appBuild(kNow.addDays(7)) << true;
        QTest::newRow("8 days ahead") << appBuild(kNow.addDays(8)) << false;
        QTest::newRow("yesterday, not marked expired") << appBuild(kNow.addDays(-1), false) << true;
        QTest::newRow("no date, expired flag absent") << appBuild() << false;
        QTest::newRow("no date, expired") << appBuild(std::nullopt, true) << true;
    }
    void expiry()
    {
        QFETCH(AppBuild, build);
        QFETCH(bool, expiring);
        QCOMPARE(isExpiredOrExpiring(build, kNow), expiring);
    }

    void cardsShowOnlyTheDetailsABuildHas()
    {
        AppBuild bare;
        bare.id = u"bare"_qs;
        bare.attributes.minOsVersion = QString();
        bare.attributes.buildAudienceType = QString();
        SelectableBuildColumn headerOnly(bare, false, kNow);
        QVERIFY(!headerOnly.showsDetails());
        QVERIFY(!headerOnly.showsPrimaryIndicator());
        QCOMPARE(headerOnly.findChild<QLabel *>(u"buildNumber"_qs)->text(), u"Unknown"_qs);

        AppBuild uploaded = bare;
        uploaded.attributes.minOsVersion.reset();
        uploaded.attributes.buildAudienceType.reset();
        uploaded.attributes.uploadedDate = kNow.addDays(-3);
        SelectableBuildColumn card(uploaded, true, kNow);
        const QList<BuildInfoRow *> rows = card.findChildren<BuildInfoRow *>();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0]->iconName(), u"calendar.badge.plus"_qs);
        QCOMPARE(rows[0]->value(), u"3 days ago"_qs);
        QVERIFY(card.showsPrimaryIndicator());

        AppBuild expiring = uploaded;
        expiring.attributes.expirationDate = kNow.addDays(7);
        expiring.attributes.minOsVersion = QString();
        SelectableBuildColumn soon(expiring, false, kNow);
        const QList<BuildInfoRow *> soonRows = soon.findChildren<BuildInfoRow *>();
        QCOMPARE(soonRows.size(), 3);
        QCOMPARE(soonRows[1]->iconName(), u"calendar.badge.exclamationmark"_qs);
        QCOMPARE(soonRows[1]->iconColor(), theme::color(ColorRole::Red));
        QCOMPARE(soonRows[2]->value(), QString());

        QSignalSpy tapped(&soon, &SelectableBuildColumn::tapped);
        soon.resize(240, 160);
        QTest::mouseClick(&soon, Qt::LeftButton, {}, QPoint(100, 20));
        QCOMPARE(tapped.size(), 1);
        QVERIFY(!soon.isSelected());
    }

    // Tab follows what the eye sees: into the section from the field above,
    // the build cards first, then the version number and the copyright, the
    // release types and the date, and on to the field below; also when the
    // builds arrive after the page stands, as they do from a store that
    // answers late.
    void tabOrderFollowsTheLayout_data()
    {
        QTest::addColumn<bool>("buildsLate");
        QTest::addColumn<bool>("scheduled");
        QTest::newRow("builds at once") << false << false;
        QTest::newRow("builds late") << true << false;
        QTest::newRow("builds late, scheduled") << true << true;
    }
    void tabOrderFollowsTheLayout()
    {
        QFETCH(bool, buildsLate);
        QFETCH(bool, scheduled);
        const QList<AppStore::Build> builds{modelBuild(u"b7"_qs, u"7"_qs, true), modelBuild(u"b8"_qs, u"8"_qs, false)};
        AppStore::AppPtr app = seedEditableApp(buildsLate ? QList<AppStore::Build>{} : builds);
        if (scheduled)
            app->selectedVersion()->setReleaseType(ReleaseType::Scheduled);
        VersionRelease entity(app, std::make_shared<AppStoreConnectVersionReleaseRepository>(m_asc.provider),
                              [] { return kNow; });
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *above = new QLineEdit(&window);
        column->addWidget(above);
        auto *view = new VersionReleaseView(&entity, true, &window);
        column->addWidget(view);
        auto *below = new QLineEdit(&window);
        column->addWidget(below);
        window.resize(900, 1600);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (buildsLate) {
            app->selectedVersion()->setBuilds(builds);
            entity.loadData();
        }
        QTRY_COMPARE(view->buildCards().size(), 2);
        QTRY_COMPARE(view->datePicker()->isVisible(), scheduled);

        QList<QWidget *> expected{view->buildCards()[0], view->buildCards()[1], view->versionNumberRow()->inputWidget(),
                                  view->copyrightRow()->inputWidget()};
        for (ReleaseTypeOptionRow *row : view->releaseTypeRows())
            expected.append(row);
        if (scheduled)
            expected.append(view->datePicker()->dateEdit());
        expected.append(below);

        above->setFocus(Qt::TabFocusReason);
        QList<QWidget *> order;
        for (int i = 0; i < 40 && QApplication::focusWidget() != below; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // The date control takes Tab from section to section first.
            if (!order.isEmpty() && order.constLast() == QApplication::focusWidget())
                continue;
            QVERIFY2(!order.contains(QApplication::focusWidget()),
                     qPrintable(QApplication::focusWidget()->metaObject()->className()));
            order.append(QApplication::focusWidget());
        }
        qsizetype last = -1;
        for (QWidget *widget : std::as_const(expected)) {
            const qsizetype at = order.indexOf(widget);
            QVERIFY2(at > last,
                     qPrintable(u"%1 at %2 after %3"_qs.arg(widget->metaObject()->className()).arg(at).arg(last)));
            last = at;
        }
        // Shift+Tab goes back the same way.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), order.at(order.size() - 2));
    }

    // While text that reads as no date is typed in the date field, the
    // field marks it as the section's bar tells it, from the same rule: the
    // date typed cannot be used. Its red frame does not go as the bar says
    // it, neither from an empty field marked as required nor from a stored
    // date. The rule's words come under the field with the red, as the bar
    // says them, and stay as long as the text typed is unreadable, whatever
    // the focus does: back into the text, out again, a click elsewhere.
    void anUnreadableDateTypedIsMarkedAsTheBarTellsIt_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QSize>("size");
        for (const QSize size : {QSize(900, 600), QSize(720, 450)}) {
            const QByteArray at = ", " + QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
            QTest::newRow("over an empty field" + at) << false << size;
            QTest::newRow("over a stored date" + at) << true << size;
        }
    }
    void anUnreadableDateTypedIsMarkedAsTheBarTellsIt()
    {
        QFETCH(bool, stored);
        QFETCH(QSize, size);
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true)}, ReleaseType::Scheduled);
        if (stored)
            app->selectedVersion()->setEarliestReleaseDate(QDateTime(QDate(2026, 3, 20), QTime(15, 0), Qt::UTC));
        VersionRelease entity(app, std::make_shared<MockVersionReleaseRepository>(), [] { return kNow; });
        QWidget *section = makeVersionReleaseSectionView(&entity, true);
        auto *view = section->findChild<VersionReleaseView *>();
        QVERIFY(view);
        kit::ModernDetailView page(u"App Information"_qs, QString(), u"info.circle"_qs, section);
        page.resize(size);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        kit::TrackedDatePicker *picker = view->datePicker();
        QTRY_VERIFY(picker->isVisible());
        testing::scrollIntoView(picker);
        QTest::mouseClick(picker->dateEdit()->findChild<QLineEdit *>(), Qt::LeftButton);
        QTRY_VERIFY(picker->dateEdit()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        PendingChangesIndicator *bar = view->container()->pendingChanges();
        const QString title = u"Earliest Release Date: "_qs;
        const QColor red = theme::color(ColorRole::Red);
        // Key by key, each text that reads as no date yet.
        for (const QString &typed : {u"n"_qs, u"ne"_qs, u"nex"_qs, u"next"_qs, u"next "_qs, u"next f"_qs}) {
            QTest::keyClick(QApplication::focusWidget(), typed.back().toLatin1());
            QCOMPARE(picker->typedEntry()->text(), typed);
            QTRY_VERIFY(bar->isVisible());
            QTRY_VERIFY(bar->saveBlockerText().startsWith(title));
            QCOMPARE(bar->saveBlockerText().mid(title.size()), entity.earliestReleaseDate.validationResult().message());
            QVERIFY(picker->headerSymbol()->isVisible());
            QCOMPARE(picker->fieldFrame()->fieldStyle().validationColor, red);
            QCOMPARE(picker->fieldFrame()->fieldStyle().border, red);
            QVERIFY(motion::isRevealed(picker->messageLine()));
            QCOMPARE(picker->messageText(), bar->saveBlockerText().mid(title.size()));
        }
        // The typing ended, the field says in words what the bar says.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(!picker->isAncestorOf(QApplication::focusWidget()));
        QTRY_VERIFY(picker->messageLine()->isVisible());
        QCOMPARE(picker->messageText(), bar->saveBlockerText().mid(title.size()));
        QCOMPARE(picker->fieldFrame()->fieldStyle().border, kit::faded(red, 0.5));

        // The words stay while the text stays unreadable, as the bar's line does.
        QWidget *line = picker->messageLine();
        const auto saysTheRule = [&] {
            return motion::isRevealed(line) && line->isVisible() &&
                   picker->messageLineText().startsWith(bar->saveBlockerText().mid(title.size())) &&
                   bar->saveBlockerText().startsWith(title);
        };
        // Back into the text, out again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(picker->typedEntry()));
        QVERIFY(saysTheRule());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(!picker->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(saysTheRule());
        // Clicked into the text, then a click on another field.
        QTest::mouseClick(picker->typedEntry(), Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(picker->typedEntry()));
        QVERIFY(saysTheRule());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R);
        QCOMPARE(picker->typedEntry()->text(), u"next fr"_qs);
        QVERIFY(saysTheRule());
        auto *copyright = qobject_cast<QLineEdit *>(view->copyrightRow()->inputWidget());
        testing::scrollIntoView(copyright);
        QTest::mouseClick(copyright, Qt::LeftButton);
        QTRY_VERIFY(copyright->hasFocus());
        QVERIFY(saysTheRule());
        QCOMPARE(picker->typedEntry()->text(), u"next fr"_qs);
    }

    // Text the date field cannot keep: the section's bar and the save card
    // say what to do about it, in the rule's one wording, and the date they
    // give as the example is one the field takes when typed; Escape, as they
    // say, gives the text up.
    void anUnusableDateTypedSaysWhatToDoOnTheBarAndTheCard_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("stored");
        QTest::newRow("words, over an empty field") << u"next friday"_qs << false;
        QTest::newRow("no such day, over a stored date") << u"2027-13-45 25:00"_qs << true;
    }
    void anUnusableDateTypedSaysWhatToDoOnTheBarAndTheCard()
    {
        QFETCH(QString, typed);
        QFETCH(bool, stored);
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true)}, ReleaseType::Scheduled);
        const QDateTime storedDate(QDate(2026, 3, 20), QTime(15, 0), Qt::UTC);
        if (stored)
            app->selectedVersion()->setEarliestReleaseDate(storedDate);
        auto entity = std::make_shared<VersionRelease>(app, std::make_shared<MockVersionReleaseRepository>(),
                                                       [] { return kNow; });
        auto tracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        QVERIFY(tracker->registerEntity(entity));
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *page = new kit::ModernDetailView(u"App Information"_qs, QString(), u"info.circle"_qs,
                                               makeVersionReleaseSectionView(entity.get(), true));
        column->addWidget(page, 1);
        auto *card = new VantroSavePrompt(tracker, {}, &window);
        column->addWidget(card);
        window.resize(900, 760);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *view = page->findChild<VersionReleaseView *>();
        QVERIFY(view);
        kit::TrackedDatePicker *picker = view->datePicker();
        QTRY_VERIFY(picker->isVisible());
        testing::scrollIntoView(picker);
        QTest::mouseClick(picker->dateEdit()->findChild<QLineEdit *>(), Qt::LeftButton);
        QTRY_VERIFY(picker->dateEdit()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeKeys(typed);
        QCOMPARE(picker->typedEntry()->text(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        PendingChangesIndicator *bar = view->container()->pendingChanges();
        const QString title = u"Earliest Release Date: "_qs;
        QTRY_VERIFY(bar->isVisible() && bar->saveBlockerText().startsWith(title));
        const QString rule = entity->earliestReleaseDate.validationResult().message();
        QCOMPARE(bar->saveBlockerText(), title + rule);
        QTRY_VERIFY2(card->isVisible() && card->errorText().endsWith(rule), qPrintable(card->errorText()));
        // What to do, not only that something is wrong: how to type it and
        // how to go back.
        const QString told = bar->saveBlockerText();
        const QString like = u"Type it like "_qs;
        const QString back = u", or press Escape to go back."_qs;
        QVERIFY2(told.contains(u"release date typed cannot be used"_qs), qPrintable(told));
        const qsizetype from = told.indexOf(like);
        const qsizetype to = told.indexOf(back);
        QVERIFY2(from > 0 && to > from + like.size(), qPrintable(told));
        QString example = told.mid(from + like.size(), to - from - like.size());
        // Said as the field under it says it.
        QCOMPARE(picker->messageText(), rule);

        // Escape, as they say: the text is given up, and with it the reason.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(picker->typedEntry()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // (Nothing is left unsaved: the bar and the card go.)
        QTRY_VERIFY(!bar->isVisible() || !bar->saveBlockerText().startsWith(title + rule));
        QTRY_VERIFY(!card->isVisible() || !card->errorText().contains(rule));
        if (stored)
            QCOMPARE(entity->earliestReleaseDate.wrappedValue(), std::optional(storedDate));
        else
            QVERIFY(!entity->earliestReleaseDate.wrappedValue().has_value());

        // The example typed as given is a date the field keeps.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeKeys(example.replace(QChar(QChar::Nbsp), u' '));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        const std::optional<QDateTime> kept = entity->earliestReleaseDate.wrappedValue();
        QVERIFY2(kept && kept->isValid() && *kept > kNow, qPrintable(example));
        QVERIFY(entity->earliestReleaseDate.validationResult().isValid());
        QCOMPARE(picker->refusalText(), QString());
    }

    // The red of the date field and its words are one state: as unreadable
    // text is typed key by key and turned back into a date, the field is
    // never painted red (frame or symbol) without the words under it, from
    // one event turn to the next.
    void aRedDateFieldIsNeverWithoutItsWords_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("over an empty field") << false;
        QTest::newRow("over a stored date") << true;
    }
    void aRedDateFieldIsNeverWithoutItsWords()
    {
        QFETCH(bool, stored);
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true)}, ReleaseType::Scheduled);
        if (stored)
            app->selectedVersion()->setEarliestReleaseDate(QDateTime(QDate(2026, 3, 20), QTime(15, 0), Qt::UTC));
        VersionRelease entity(app, std::make_shared<MockVersionReleaseRepository>(), [] { return kNow; });
        QWidget *section = makeVersionReleaseSectionView(&entity, true);
        auto *view = section->findChild<VersionReleaseView *>();
        QVERIFY(view);
        kit::ModernDetailView page(u"App Information"_qs, QString(), u"info.circle"_qs, section);
        page.resize(900, 600);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        kit::TrackedDatePicker *picker = view->datePicker();
        QTRY_VERIFY(picker->isVisible());
        testing::scrollIntoView(picker);
        const QColor red = theme::color(ColorRole::Red);
        QStringList wordless;
        int paints = 0;
        const auto look = [&](const QString &when) {
            const kit::FieldStyle style = picker->fieldFrame()->fieldStyle();
            const bool marked = style.border == red || style.border == kit::faded(red, 0.5) ||
                                picker->headerSymbol()->isVisible();
            const bool said = motion::isRevealed(picker->messageLine()) && !picker->messageLineText().isEmpty();
            if (marked && !said)
                wordless << when + u" “"_qs + picker->typedEntry()->text() + u'”';
        };
        // At every paint of the frame.
        PaintWatch watch([&] {
            ++paints;
            look(u"painted"_qs);
        });
        picker->fieldFrame()->installEventFilter(&watch);
        QTest::mouseClick(picker->dateEdit()->findChild<QLineEdit *>(), Qt::LeftButton);
        QTRY_VERIFY(picker->dateEdit()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        const auto key = [&](auto... keyAndModifiers) {
            QTest::keyClick(QApplication::focusWidget(), keyAndModifiers...);
            look(u"typed"_qs);
            for (int turn = 0; turn < 4; ++turn) {
                testing::runQueuedWork(1);
                look(u"a turn after"_qs);
            }
        };
        // Into no date, back to the field's own, and on to a date typed whole.
        for (const QChar c : u"next"_qs)
            key(c.toLatin1());
        QVERIFY(!entity.earliestReleaseDate.validationResult().isValid());
        for (int i = 0; i < 4; ++i)
            key(Qt::Key_Backspace);
        for (const QChar c : u"20 Mar 2026 16:00"_qs)
            key(c.toLatin1());
        key(Qt::Key_Return);
        QVERIFY2(paints > 0, "the frame was never painted");
        QVERIFY2(wordless.isEmpty(), qPrintable(wordless.join(u", "_qs)));
    }

    // The field's words take one place of room kept for them under the
    // field: the rule the bar tells, why the typed text is not read with how
    // to type it, and the fix from a line of its own, wrapped in the field's
    // width and never cut, whole in its tooltip too. Nothing below the field
    // moves as they come (the field left with text it cannot read) or go
    // (the text given up).
    void anUnreadableDatesWordsMoveNothingBelowTheField_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("900x600") << QSize(900, 600);
        QTest::newRow("720x450") << QSize(720, 450);
    }
    void anUnreadableDatesWordsMoveNothingBelowTheField()
    {
        QFETCH(QSize, size);
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true)}, ReleaseType::Scheduled);
        app->selectedVersion()->setEarliestReleaseDate(QDateTime(QDate(2026, 3, 20), QTime(15, 0), Qt::UTC));
        VersionRelease entity(app, std::make_shared<MockVersionReleaseRepository>(), [] { return kNow; });
        QWidget *section = makeVersionReleaseSectionView(&entity, true);
        auto *view = section->findChild<VersionReleaseView *>();
        QVERIFY(view);
        kit::ModernDetailView page(u"App Information"_qs, QString(), u"info.circle"_qs, section);
        page.resize(size);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        kit::TrackedDatePicker *picker = view->datePicker();
        QTRY_VERIFY(picker->isVisible());
        auto *note = picker->findChild<QLabel *>(u"note"_qs);
        QVERIFY(note && note->isVisible());
        QWidget *line = picker->messageLine();
        QVERIFY(!line->isVisible());
        const int height = picker->height();
        const QRect noteAt = note->geometry();
        const QRect lineAt = line->geometry();
        const auto nothingMoved = [&] {
            return picker->height() == height && note->geometry() == noteAt && line->geometry() == lineAt;
        };
        // Three lines' room, in the field's width.
        const QFontMetrics caption(kit::font(TextStyle::Caption));
        QVERIFY(lineAt.height() >= 3 * caption.height());
        QVERIFY(lineAt.height() < 4 * caption.height());
        const QRect frameAt = picker->fieldFrame()->geometry();
        QVERIFY2(lineAt.left() >= frameAt.left() && lineAt.right() <= frameAt.right(),
                 qPrintable(u"line %1..%2, field %3..%4"_qs.arg(lineAt.left())
                                .arg(lineAt.right())
                                .arg(frameAt.left())
                                .arg(frameAt.right())));

        testing::scrollIntoView(picker);
        QTest::mouseClick(picker->dateEdit()->findChild<QLineEdit *>(), Qt::LeftButton);
        QTRY_VERIFY(picker->dateEdit()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeKeys(u"next friday"_qs);
        QCOMPARE(picker->typedEntry()->text(), u"next friday"_qs);
        PendingChangesIndicator *bar = view->container()->pendingChanges();
        QTRY_VERIFY(bar->isVisible());
        // (The page settles around the bar coming a turn later.)
        QTRY_VERIFY(nothingMoved());
        const QPoint barAt = bar->mapTo(section, QPoint(0, 0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(!picker->isAncestorOf(QApplication::focusWidget()));
        QTRY_VERIFY(line->isVisible());
        const QString rule = entity.earliestReleaseDate.validationResult().message();
        const QString whole = picker->messageLineText();
        QVERIFY2(whole.startsWith(rule), qPrintable(whole));
        // How to type it is said once, in the rule's words.
        QVERIFY2(!whole.contains(u"is not a date this field can read"_qs), qPrintable(whole));
        QVERIFY2(whole.contains(*entity.earliestReleaseDate.validationResult().suggestedFix()), qPrintable(whole));
        QVERIFY2(nothingMoved(), qPrintable(u"field %1 → %2 high, note at %3 → %4"_qs.arg(height)
                                                .arg(picker->height())
                                                .arg(noteAt.y())
                                                .arg(note->y())));
        QCOMPARE(bar->mapTo(section, QPoint(0, 0)), barAt);
        // None of it is cut: the words wrap in the field's width, the fix
        // from a line of its own, all within the room kept, each line as
        // wide as the real font draws it within the line's width.
        const QString fixText = *entity.earliestReleaseDate.validationResult().suggestedFix();
        auto *words = line->findChild<QWidget *>(u"message"_qs);
        QVERIFY(words && words->isVisible());
        const QStringList shown = picker->messageLinesShown();
        QVERIFY2(shown.join(u' ') == whole, qPrintable(shown.join(u" | "_qs)));
        const auto fixFrom = [&shown, picker] {
            for (qsizetype first = 1; first < shown.size(); ++first)
                if (shown.mid(first).join(u' ') == picker->suggestedFixLabel())
                    return true;
            return false;
        };
        QVERIFY2(fixFrom(), qPrintable(shown.join(u" | "_qs)));
        QVERIFY(shown.size() * caption.lineSpacing() <= words->height());
        for (const QString &drawn : shown)
            QVERIFY2(caption.horizontalAdvance(drawn) <= words->width(),
                     qPrintable(u"“%1” %2 wide in %3"_qs.arg(drawn).arg(caption.horizontalAdvance(drawn)).arg(words->width())));
        // How to type it is read, not only in the tooltip.
        QVERIFY2(shown.join(u' ').contains(u"Type it like "_qs), qPrintable(shown.join(u" | "_qs)));
        const int wrappedWords =
            caption
                .boundingRect(QRect(0, 0, words->width(), 10000), Qt::TextWordWrap,
                              whole.left(whole.size() - picker->suggestedFixLabel().size() - 1))
                .height();
        const int wrappedFix =
            caption.boundingRect(QRect(0, 0, words->width(), 10000), Qt::TextWordWrap, picker->suggestedFixLabel())
                .height();
        QVERIFY2(wrappedWords + wrappedFix <= words->height(),
                 qPrintable(u"%1 + %2 high in %3"_qs.arg(wrappedWords).arg(wrappedFix).arg(words->height())));
        QCOMPARE(picker->typedEntry()->accessibleDescription(), whole);
        QCOMPARE(picker->dateEdit()->accessibleDescription(), whole);
        QCOMPARE(line->accessibleName(), whole);
        // A pointer on it reads it whole too.
        QHelpEvent help(QEvent::ToolTip, words->rect().center(), words->mapToGlobal(words->rect().center()));
        QApplication::sendEvent(words, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), whole);
        QToolTip::hideText();

        // Given up: the words go, and nothing below moves either.
        QTest::mouseClick(picker->typedEntry(), Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(picker->typedEntry()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!line->isVisible());
        QVERIFY(nothingMoved());
    }

    // Tab across the section with its bar open follows what the eyes read,
    // as it is drawn: line by line from the top, each from left to right,
    // the date's own parts being the date, then the bar's Discard, the Save
    // beside it, and the line under them. With an unreadable date typed,
    // Save is off and the reason's link on the line under the buttons takes
    // its turn. On to the field below, and Shift+Tab back the same way; in a
    // page that scrolls, at a window's size and at the size a 2x screen
    // gives it.
    void tabCrossesTheSectionAndItsBarAsTheEyesRead_data()
    {
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<QSize>("size");
        for (const QSize size : {QSize(900, 600), QSize(720, 450)}) {
            const QByteArray at = QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
            QTest::newRow("a copyright changed, Save on, " + at) << false << size;
            QTest::newRow("an unreadable date typed, Save off, " + at) << true << size;
        }
    }
    void tabCrossesTheSectionAndItsBarAsTheEyesRead()
    {
        QFETCH(bool, unreadable);
        QFETCH(QSize, size);
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true)}, ReleaseType::Scheduled);
        app->selectedVersion()->setEarliestReleaseDate(QDateTime(QDate(2026, 3, 20), QTime(15, 0), Qt::UTC));
        VersionRelease entity(app, std::make_shared<MockVersionReleaseRepository>(), [] { return kNow; });
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        auto *above = new QLineEdit(content);
        column->addWidget(above);
        QWidget *section = makeVersionReleaseSectionView(&entity, true, content);
        column->addWidget(section);
        auto *below = new QLineEdit(content);
        column->addWidget(below);
        kit::ModernDetailView page(u"App Information"_qs, QString(), u"info.circle"_qs, content);
        page.resize(size);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        auto *view = section->findChild<VersionReleaseView *>();
        QVERIFY(view);
        QTRY_COMPARE(view->buildCards().size(), 1);
        kit::TrackedDatePicker *picker = view->datePicker();
        QTRY_VERIFY(picker->isVisible());
        PendingChangesIndicator *bar = view->container()->pendingChanges();
        if (unreadable) {
            testing::scrollIntoView(picker);
            QTest::mouseClick(picker->dateEdit()->findChild<QLineEdit *>(), Qt::LeftButton);
            QTRY_VERIFY(picker->dateEdit()->hasFocus());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            for (const QChar ch : u"next friday"_qs)
                QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
            QTRY_VERIFY(bar->isVisible());
            QVERIFY(!bar->saveButton()->isEnabled());
            QTRY_VERIFY(bar->saveBlockerLine()->isVisible());
            // The reason starts left of Discard, where the eyes take it first.
            QVERIFY(bar->saveBlockerLine()->mapTo(bar, QPoint(0, 0)).x() <
                    bar->discardButton()->mapTo(bar, QPoint(0, 0)).x());
        } else {
            auto *copyright = qobject_cast<QLineEdit *>(view->copyrightRow()->inputWidget());
            testing::scrollIntoView(copyright);
            QTest::mouseClick(copyright, Qt::LeftButton);
            QTRY_VERIFY(copyright->hasFocus());
            QTest::keyClick(copyright, Qt::Key_End);
            QTest::keyClicks(copyright, u" Inc."_qs);
            QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        }
        testing::scrollIntoView(above);
        QTest::mouseClick(above, Qt::LeftButton);
        QTRY_VERIFY(above->hasFocus());

        // Each stop as the eyes take it: the date's parts are the date.
        const auto stopOf = [picker](QWidget *focus) -> QWidget * {
            return focus && picker->isAncestorOf(focus) ? picker : focus;
        };
        const auto nameOf = [](const QWidget *widget) {
            if (!widget)
                return u"nothing"_qs;
            return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                  : widget->objectName();
        };
        QList<QWidget *> order;
        for (int i = 0; i < 60 && QApplication::focusWidget() != below; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *stop = stopOf(QApplication::focusWidget());
            if (!order.isEmpty() && order.constLast() == stop)
                continue;
            QVERIFY2(!order.contains(stop), qPrintable(nameOf(stop) + u" reached twice"_qs));
            order.append(stop);
        }
        QCOMPARE(QApplication::focusWidget(), below);
        QStringList names;
        for (const QWidget *stop : std::as_const(order))
            names << nameOf(stop);
        // Every stop of the section is reached...
        QList<QWidget *> expected{view->buildCards()[0], view->versionNumberRow()->inputWidget(),
                                  view->copyrightRow()->inputWidget()};
        for (ReleaseTypeOptionRow *row : view->releaseTypeRows())
            expected.append(row);
        expected << picker << bar->discardButton()
                 << (unreadable ? static_cast<QWidget *>(bar->saveBlockerLine()) : bar->saveButton());
        for (QWidget *widget : std::as_const(expected))
            QVERIFY2(order.contains(widget), qPrintable(nameOf(widget) + u" never reached in: "_qs + names.join(u", "_qs)));
        QVERIFY(!order.contains(unreadable ? static_cast<QWidget *>(bar->saveButton()) : bar->saveBlockerLine()));
        // ...in the order it is drawn.
        const QList<QWidget *> drawn = testing::drawnOrder(order, content);
        QVERIFY2(order == drawn, qPrintable(u"Tab: "_qs + names.join(u", "_qs) + u"\ndrawn: "_qs +
                                            testing::describePlaces(drawn, content)));
        const QList<QWidget *> tail = order.mid(order.indexOf(picker));

        // Shift+Tab goes back the same way, from the field below to the date.
        QList<QWidget *> back{below};
        for (int i = 0; i < 20 && back.constLast() != picker; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QWidget *stop = stopOf(QApplication::focusWidget());
            if (back.constLast() != stop)
                back.append(stop);
        }
        std::reverse(back.begin(), back.end());
        QStringList backNames;
        for (const QWidget *stop : std::as_const(back))
            backNames << nameOf(stop);
        QStringList tailNames;
        for (const QWidget *stop : std::as_const(tail))
            tailNames << nameOf(stop);
        QVERIFY2(back == tail, qPrintable(backNames.join(u", "_qs) + u" for "_qs + tailNames.join(u", "_qs)));
    }

    // The calendar's arrow takes no Tab of its own: with keys alone the
    // calendar opens from the date field (Tab there, Alt+Down or F4, as the
    // field's tooltip says), also over a date typed in, which is read first;
    // a day is chosen with the arrows, and Escape closes the calendar with
    // the keys back on the field, its date as it was.
    void theCalendarOpensAndClosesByKeysAlone_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("overTypedText");
        QTest::addColumn<QSize>("size");
        for (const QSize size : {QSize(900, 600), QSize(720, 450)}) {
            const QByteArray at = ", " + QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
            QTest::newRow("Alt+Down" + at) << int(Qt::Key_Down) << int(Qt::AltModifier) << false << size;
            QTest::newRow("F4" + at) << int(Qt::Key_F4) << int(Qt::NoModifier) << false << size;
            QTest::newRow("Alt+Down over typed text" + at) << int(Qt::Key_Down) << int(Qt::AltModifier) << true << size;
            QTest::newRow("F4 over typed text" + at) << int(Qt::Key_F4) << int(Qt::NoModifier) << true << size;
        }
    }
    void theCalendarOpensAndClosesByKeysAlone()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, overTypedText);
        QFETCH(QSize, size);
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true)}, ReleaseType::Scheduled);
        const QDateTime stored(QDate(2026, 3, 20), QTime(15, 0), Qt::UTC);
        app->selectedVersion()->setEarliestReleaseDate(stored);
        VersionRelease entity(app, std::make_shared<MockVersionReleaseRepository>(), [] { return kNow; });
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        auto *above = new QLineEdit(content);
        column->addWidget(above);
        column->addWidget(makeVersionReleaseSectionView(&entity, true, content));
        kit::ModernDetailView page(u"App Information"_qs, QString(), u"info.circle"_qs, content);
        page.resize(size);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        auto *view = content->findChild<VersionReleaseView *>();
        QVERIFY(view);
        kit::TrackedDatePicker *picker = view->datePicker();
        QTRY_VERIFY(picker->isVisible());
        QDateTimeEdit *edit = picker->dateEdit();

        // A pointer resting on the field, on its arrow too, is told the keys.
        testing::scrollIntoView(picker);
        for (const QPoint at : {QPoint(12, edit->height() / 2), QPoint(edit->width() - 6, edit->height() / 2)}) {
            QWidget *under = edit->childAt(at) ? edit->childAt(at) : edit;
            const QPoint local = under->mapFrom(edit, at);
            QHelpEvent help(QEvent::ToolTip, local, under->mapToGlobal(local));
            QApplication::sendEvent(under, &help);
            QTRY_VERIFY2(QToolTip::isVisible() && QToolTip::text().contains(u"Alt+Down"_qs) &&
                             QToolTip::text().contains(u"F4"_qs),
                         qPrintable(QToolTip::text()));
            QToolTip::hideText();
            QTRY_VERIFY(!QToolTip::isVisible());
        }

        QTest::mouseClick(above, Qt::LeftButton);
        QTRY_VERIFY(above->hasFocus());
        QVERIFY(testing::tabTo(edit));
        QDateTime expected = stored;
        if (overTypedText) {
            // A whole date typed over the field, still open as the key comes.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            expected = QDateTime(QDate(2026, 4, 2), QTime(15, 0), Qt::UTC);
            typeKeys(u"2026-04-02 "_qs + QLocale().toString(expected.toLocalTime().time(), u"HH:mm"_qs));
            QCOMPARE(QApplication::focusWidget(), picker->typedEntry());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCalendarWidget *calendar = edit->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        QVERIFY(picker->typedEntry()->isHidden());
        QCOMPARE(entity.earliestReleaseDate.wrappedValue(), std::optional(expected));
        QCOMPARE(calendar->selectedDate(), expected.toLocalTime().date());
        // The keys are the calendar's; Escape closes it: the keys are back on
        // the field, its date as it was.
        const auto calendarKeys = [] {
            return QApplication::activePopupWidget() ? QApplication::activePopupWidget()->focusWidget()
                                                     : QApplication::focusWidget();
        };
        QVERIFY(calendarKeys() && calendar->isAncestorOf(calendarKeys()));
        QTest::keyClick(calendarKeys(), Qt::Key_Escape);
        QTRY_VERIFY(!calendar->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(edit));
        QCOMPARE(entity.earliestReleaseDate.wrappedValue(), std::optional(expected));
        // Open again from there, a day is chosen with the arrows and Return.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        QTRY_VERIFY(calendar->isVisible());
        QVERIFY(calendarKeys() && calendar->isAncestorOf(calendarKeys()));
        QTest::keyClick(calendarKeys(), Qt::Key_Right);
        QTest::keyClick(calendarKeys(), Qt::Key_Return);
        QTRY_VERIFY(!calendar->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(edit));
        QCOMPARE(entity.earliestReleaseDate.wrappedValue(), std::optional(expected.addDays(1)));
    }

    // In the open calendar the arrows move its mark, not the field: nothing
    // is a change while the mark moves, Escape closes it over the field as it
    // was, with nothing pending, and Return or a click picks the marked day.
    void theCalendarsArrowsChangeNothingUntilADayIsPicked_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QSize>("size");
        for (const QSize size : {QSize(900, 600), QSize(720, 450)}) {
            const QByteArray at = ", " + QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
            for (const QString &ending : {u"Escape"_qs, u"Return"_qs, u"click"_qs})
                QTest::newRow(ending.toLatin1() + at) << ending << size;
        }
    }
    void theCalendarsArrowsChangeNothingUntilADayIsPicked()
    {
        QFETCH(QString, ending);
        QFETCH(QSize, size);
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true)}, ReleaseType::Scheduled);
        const QDateTime stored(QDate(2026, 3, 20), QTime(15, 0), Qt::UTC);
        app->selectedVersion()->setEarliestReleaseDate(stored);
        VersionRelease entity(app, std::make_shared<MockVersionReleaseRepository>(), [] { return kNow; });
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        auto *above = new QLineEdit(content);
        column->addWidget(above);
        column->addWidget(makeVersionReleaseSectionView(&entity, true, content));
        kit::ModernDetailView page(u"App Information"_qs, QString(), u"info.circle"_qs, content);
        page.resize(size);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        auto *view = content->findChild<VersionReleaseView *>();
        QVERIFY(view);
        kit::TrackedDatePicker *picker = view->datePicker();
        QTRY_VERIFY(picker->isVisible());
        QDateTimeEdit *edit = picker->dateEdit();
        PendingChangesIndicator *bar = view->container()->pendingChanges();
        testing::scrollIntoView(picker);
        QTest::mouseClick(above, Qt::LeftButton);
        QTRY_VERIFY(above->hasFocus());
        QVERIFY(testing::tabTo(edit));
        const QString shownBefore = edit->text();

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
        QCalendarWidget *calendar = edit->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        const auto calendarKeys = [] {
            return QApplication::activePopupWidget() ? QApplication::activePopupWidget()->focusWidget()
                                                     : QApplication::focusWidget();
        };
        QVERIFY(calendarKeys() && calendar->isAncestorOf(calendarKeys()));
        // Two days on, then a week on: the mark moves, the field does not.
        for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down}) {
            QTest::keyClick(calendarKeys(), key);
            QCOMPARE(entity.earliestReleaseDate.wrappedValue(), std::optional(stored));
            QVERIFY(!entity.earliestReleaseDate.hasChanged());
            QCOMPARE(edit->text(), shownBefore);
        }
        const QDate marked = stored.toLocalTime().date().addDays(9);
        QCOMPARE(calendar->selectedDate(), marked);
        QVERIFY(!bar->isVisible());

        if (ending == u"Escape"_qs) {
            QTest::keyClick(calendarKeys(), Qt::Key_Escape);
        } else if (ending == u"Return"_qs) {
            QTest::keyClick(calendarKeys(), Qt::Key_Return);
        } else {
            // A click on another day than the marked one: the click picks.
            auto *grid = calendar->findChild<QTableView *>();
            QVERIFY(grid);
            const QModelIndex current = grid->currentIndex();
            const int column = current.column() + 1 < grid->model()->columnCount() ? current.column() + 1
                                                                                  : current.column() - 1;
            const QModelIndex next = grid->model()->index(current.row(), column);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(next).center());
        }
        QTRY_VERIFY(!calendar->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(edit));
        if (ending == u"Escape"_qs) {
            QCOMPARE(entity.earliestReleaseDate.wrappedValue(), std::optional(stored));
            QVERIFY(!entity.earliestReleaseDate.hasChanged());
            QCOMPARE(edit->text(), shownBefore);
            QVERIFY(!bar->isVisible());
        } else {
            QVERIFY(entity.earliestReleaseDate.wrappedValue().has_value());
            QCOMPARE(entity.earliestReleaseDate.wrappedValue()->toLocalTime().date(),
                     ending == u"Return"_qs ? marked : calendar->selectedDate());
            QVERIFY(entity.earliestReleaseDate.wrappedValue()->toLocalTime().date() != stored.toLocalTime().date());
            QVERIFY(entity.earliestReleaseDate.hasChanged());
            QTRY_VERIFY(bar->isVisible());
        }
    }

    // Every control of the editor that Tab reaches shows that it has the
    // focus: text entries by their own border, the rest (build cards and
    // release type rows) by the shared focus ring drawn around its shape.
    void everyControlTabReachesShowsItsFocus()
    {
        AppStore::AppPtr app =
            seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true), modelBuild(u"b8"_qs, u"8"_qs, false)});
        VersionRelease entity(app, std::make_shared<AppStoreConnectVersionReleaseRepository>(m_asc.provider),
                              [] { return kNow; });
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *above = new QLineEdit(&window);
        column->addWidget(above);
        auto *view = new VersionReleaseView(&entity, true, &window);
        column->addWidget(view);
        window.resize(900, 1400);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        above->setFocus(Qt::TabFocusReason);
        QList<QWidget *> ringed;
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            if (focus == above)
                break;
            if (!view->isAncestorOf(focus) || qobject_cast<QLineEdit *>(focus) ||
                qobject_cast<QAbstractSpinBox *>(focus))
                continue;
            QCOMPARE(FocusRings::ringedWidget(), focus);
            ringed.append(focus);
            // The ring lies around the control's drawn shape, not at the
            // edge of the room it keeps for a shadow or a grown size.
            const QImage shown = focus->grab().toImage();
            const int y = focus->height() / 2;
            const QColor accent = theme::color(ColorRole::Accent);
            const auto near = [&accent](const QColor &c) {
                return std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green()) +
                           std::abs(c.blue() - accent.blue()) <
                       90;
            };
            int ringX = -1;
            for (int x = 0; x < focus->width() / 4 && ringX < 0; ++x)
                if (near(shown.pixelColor(x * shown.width() / focus->width(), y * shown.height() / focus->height())))
                    ringX = x;
            const int margin = qobject_cast<SelectableBuildColumn *>(focus) ? 8 : 2;
            QVERIFY2(ringX >= margin - 6 && ringX <= margin, qPrintable(QString::number(ringX)));
        }
        for (SelectableBuildColumn *card : view->buildCards())
            QVERIFY(ringed.contains(card));
        for (ReleaseTypeOptionRow *row : view->releaseTypeRows())
            QVERIFY(ringed.contains(row));
        // A click puts the mouse in charge: no ring.
        QTest::mouseClick(view->releaseTypeRows()[0], Qt::LeftButton, {}, QPoint(30, 10));
        QCOMPARE(FocusRings::ringedWidget(), nullptr);
    }

    // The road the user takes: pick a build, type the version and copyright,
    // schedule the release, save; then what went out.
    void editingAndSavingSendsOnePatch()
    {
        AppStore::AppPtr app =
            seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true), modelBuild(u"b8"_qs, u"8"_qs, false)});
        VersionRelease entity(app, std::make_shared<AppStoreConnectVersionReleaseRepository>(m_asc.provider),
                              [] { return kNow; });
        VersionReleaseView view(&entity, true);
        view.resize(900, 1400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.currentBuildTitle(), u"Current Build: 7"_qs);
        QCOMPARE(view.buildMessage(), QString());
        QCOMPARE(view.buildCards().size(), 2);
        QTRY_COMPARE(view.buildColumns(), 3);
        QVERIFY(view.buildCards()[0]->isSelected());
        PendingChangesIndicator *bar = view.container()->pendingChanges();
        QVERIFY(bar);
        QVERIFY(!bar->isVisible());

        // The chosen card stays chosen when clicked: a build is replaced, never removed.
        QTest::mouseClick(view.buildCards()[0], Qt::LeftButton, {}, QPoint(40, 20));
        QVERIFY(view.buildCards()[0]->isSelected());
        QVERIFY(!entity.hasUnsavedChanges());

        QTest::mouseClick(view.buildCards()[1], Qt::LeftButton, {}, QPoint(40, 20));
        QTRY_VERIFY(view.buildCards().size() == 2 && view.buildCards()[1]->isSelected());
        QVERIFY(!view.buildCards()[0]->isSelected());
        // The version still has build 7 until the save: 8 is the choice.
        QCOMPARE(view.currentBuildTitle(), u"Current Build: 7 (8 chosen, not saved yet)"_qs);
        QTRY_VERIFY(bar->isVisible());

        auto *version = qobject_cast<QLineEdit *>(view.versionNumberRow()->inputWidget());
        QVERIFY(version);
        version->selectAll();
        QTest::keyClicks(version, u"1.2"_qs);
        auto *copyright = qobject_cast<QLineEdit *>(view.copyrightRow()->inputWidget());
        copyright->selectAll();
        QTest::keyClick(copyright, Qt::Key_Delete);
        QCOMPARE(entity.copyright.wrappedValue(), QString());

        QCOMPARE(view.releaseTypeRows().size(), 3);
        QVERIFY(view.datePicker()->isHidden());
        QTest::mouseClick(view.releaseTypeRows()[2], Qt::LeftButton, {}, QPoint(30, 10));
        QCOMPARE(entity.releaseType.wrappedValue(), ReleaseType::Scheduled);
        QTRY_VERIFY(view.datePicker()->isVisible());
        QTRY_VERIFY(view.releaseTypeRows()[2]->isSelected());
        // The hour is what App Store Connect keeps: the minutes are neither shown nor written.
        view.datePicker()->dateEdit()->setDateTime(QDateTime(QDate(2026, 4, 1), QTime(9, 45)));
        QCOMPARE(entity.earliestReleaseDate.wrappedValue(), QDateTime(QDate(2026, 4, 1), QTime(9, 0)));
        QCOMPARE(view.datePicker()->dateEdit()->text(), u"1 Apr 2026 09:00"_qs);
        QVERIFY(!view.datePicker()->noteText().isEmpty());
        QCOMPARE(bar->detail(), entity.changeDescription());

        QVERIFY(bar->saveButton()->isEnabled());
        // While it is on its way the bar says where to, as the app's other
        // progress words do.
        m_asc.server->holdReplies(u"PATCH"_qs, u"/v1/appStoreVersions"_qs);
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(m_asc.server->heldReplies(), 1);
        QCOMPARE(bar->detail(), u"Saving to App Store Connect\u2026"_qs);
        m_asc.server->stopHolding();
        QTRY_VERIFY(!entity.hasUnsavedChanges());
        QTRY_COMPARE(view.currentBuildTitle(), u"Current Build: 8"_qs);
        const auto requests = m_asc.server->requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].path, u"/v1/appStoreVersions/v-1"_qs);
        QCOMPARE(requests[0].body.toObject(), QJsonDocument::fromJson(R"({"data":{"type":"appStoreVersions","id":"v-1",
                     "attributes":{"versionString":"1.2","copyright":null,"releaseType":"SCHEDULED",
                                   "earliestReleaseDate":"2026-04-01T09:00:00Z"},
                     "relationships":{"build":{"data":{"type":"builds","id":"b8"}}}}})")
                                                  .object());
        QTRY_VERIFY(!bar->isVisible());
        QCOMPARE(app->selectedVersion()->version(), u"1.2"_qs);
        QCOMPARE(app->selectedVersion()->copyright(), std::nullopt);

        // Another release type hides the date again; the entity keeps it.
        QTest::mouseClick(view.releaseTypeRows()[0], Qt::LeftButton, {}, QPoint(30, 10));
        QTRY_VERIFY(view.datePicker()->isHidden());
        QVERIFY(entity.earliestReleaseDate.wrappedValue().has_value());
    }

    // The copyright example names the year it is, not a year gone by.
    void copyrightExampleNamesTheCurrentYear()
    {
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true)});
        VersionRelease entity(app, std::make_shared<AppStoreConnectVersionReleaseRepository>(m_asc.provider),
                              [] { return QDateTime(QDate(2031, 6, 1), QTime(12, 0)); });
        VersionReleaseView view(&entity, true);
        auto *copyright = qobject_cast<QLineEdit *>(view.copyrightRow()->inputWidget());
        QVERIFY(copyright);
        QCOMPARE(copyright->placeholderText(), u"© 2031 Your Company Name"_qs);
    }

    // On a page scrolled down to the builds, picking one leaves the picked
    // card under the pointer.
    void pickingABuildKeepsTheCardUnderThePointer()
    {
        AppStore::AppPtr app =
            seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true), modelBuild(u"b8"_qs, u"8"_qs, false)});
        VersionRelease entity(app, std::make_shared<AppStoreConnectVersionReleaseRepository>(m_asc.provider),
                              [] { return kNow; });
        QScrollArea page;
        page.setWidgetResizable(true);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        auto *above = new QWidget;
        above->setFixedHeight(900);
        column->addWidget(above);
        auto *view = new VersionReleaseView(&entity, true);
        column->addWidget(view);
        page.setWidget(content);
        page.resize(900, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_COMPARE(view->buildCards().size(), 2);
        QTRY_VERIFY(page.verticalScrollBar()->maximum() > 0);
        page.verticalScrollBar()->setValue(page.verticalScrollBar()->maximum());
        SelectableBuildColumn *eight = view->buildCards()[1];
        QTRY_VERIFY(eight->isVisible());
        const int before = eight->mapTo(page.viewport(), QPoint(0, 0)).y();

        QTest::mouseClick(eight, Qt::LeftButton, {}, QPoint(40, 20));
        QTRY_VERIFY(view->buildCards().size() == 2 && view->buildCards()[1]->isSelected());
        QTRY_VERIFY(view->container()->pendingChanges()->isVisible());
        SelectableBuildColumn *picked = view->buildCards()[1];
        QTRY_VERIFY(picked->isVisible());
        QTRY_COMPARE(picked->mapTo(page.viewport(), QPoint(0, 0)).y(), before);
        QCoreApplication::processEvents();
        QCOMPARE(picked->mapTo(page.viewport(), QPoint(0, 0)).y(), before);
    }

    // On App Information's page, a build picked with the pointer at rest on
    // its card: the header naming the choice, the section's bar and the
    // build's message change around it, and the card stays under the
    // pointer at every frame, with the card in the view's upper or lower part.
    void aBuildPickedOnThePageStaysUnderThePointerAtEveryFrame_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("at"); // the card's top, as a share of the view's height
        QTest::newRow("upper part") << 900 << 0.1;
        QTest::newRow("lower part") << 900 << 0.5;
        // The header's longer title takes a second line.
        QTest::newRow("narrow, upper part") << 420 << 0.1;
        QTest::newRow("narrow, lower part") << 420 << 0.5;
    }
    void aBuildPickedOnThePageStaysUnderThePointerAtEveryFrame()
    {
        QFETCH(int, width);
        QFETCH(double, at);
        AppStore::AppPtr app =
            seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true), modelBuild(u"b8"_qs, u"8"_qs, false)});
        VersionRelease entity(app, std::make_shared<MockVersionReleaseRepository>(), [] { return kNow; });
        QWidget *section = makeVersionReleaseSectionView(&entity, true);
        auto *view = section->findChild<VersionReleaseView *>();
        QVERIFY(view);
        kit::ModernDetailView page(u"App Information"_qs, QString(), u"info.circle"_qs, section);
        page.resize(width, 600);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QTRY_COMPARE(view->buildCards().size(), 2);
        QVERIFY(testing::waitUntilIdle(&page).idle);
        SelectableBuildColumn *eight = view->buildCards()[1];
        QScrollBar *scroll = page.verticalScrollBar();
        scroll->setValue(eight->mapTo(page.widget(), QPoint()).y() - int(at * page.viewport()->height()));
        QVERIFY(testing::waitUntilIdle(&page).idle);
        QVERIFY(page.viewport()->rect().contains(QRect(eight->mapTo(page.viewport(), QPoint()), eight->size())));
        const QPoint pointer = eight->mapToGlobal(QPoint(40, 20));
        QCursor::setPos(pointer);
        QVERIFY(testing::waitUntilIdle(&page).idle);
        // Its top: the card grows at its foot as its capsule comes.
        testing::PlaceLog places(&page, testing::PlaceLog::At::frames, [view] {
            const QWidget *card = view->buildCards().value(1);
            return testing::PlaceLog::Places{
                {u"picked"_qs, card && card->isVisible() ? testing::Place(QRect(card->mapToGlobal(QPoint()), QSize(1, 1)))
                                                         : std::nullopt}};
        });
        QTest::mouseClick(eight, Qt::LeftButton, {}, eight->mapFromGlobal(pointer));
        QTRY_VERIFY(view->buildCards().size() == 2 && view->buildCards()[1]->isSelected());
        QTRY_VERIFY(view->container()->pendingChanges()->isVisible());
        const auto outcome = testing::waitUntilIdle(&page);
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        const QString moved = places.moves();
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
    }

    // A Save a broken rule keeps off says beside it which rule, naming the
    // field, though the field is out of sight; the field's name brings it
    // into sight with the keyboard in it.
    void aSaveARuleKeepsOffSaysWhyAndLeadsToTheField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("onMessage"); // clicked on the rule's words, not on the field's name
        const QString format = u"Version Number: Version must follow format like 1.0, 1.2.3, or 2.0.1"_qs;
        // The rule's message names the field itself: the name is said once.
        const QString required = versionNumberRule(QString()).message();
        QTest::newRow("not a version number") << u"2.0.1a"_qs << format << false;
        QTest::newRow("emptied") << QString() << required << false;
        QTest::newRow("not a version number, its words clicked") << u"2.0.1a"_qs << format << true;
        QTest::newRow("emptied, its words clicked") << QString() << required << true;
    }
    void aSaveARuleKeepsOffSaysWhyAndLeadsToTheField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        QFETCH(bool, onMessage);
        // A blinking caret is the only work left once the page has settled.
        const int flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        const auto restoreFlash = qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true)});
        VersionRelease entity(app, std::make_shared<MockVersionReleaseRepository>(), [] { return kNow; });
        QWidget *section = makeVersionReleaseSectionView(&entity, true);
        auto *view = section->findChild<VersionReleaseView *>();
        QVERIFY(view);
        kit::ModernDetailView page(u"App Information"_qs, QString(), u"info.circle"_qs, section);
        page.resize(900, 500);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        auto *version = qobject_cast<QLineEdit *>(view->versionNumberRow()->inputWidget());
        QVERIFY(testing::wheelIntoView(version));
        QTest::mouseClick(version, Qt::LeftButton);
        QTRY_VERIFY(version->hasFocus());
        // The whole number selected by keys, as the user selects it to type over it.
        QTest::keyClick(version, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(version->selectedText(), version->text());
        if (typed.isEmpty())
            QTest::keyClick(version, Qt::Key_Delete);
        else
            QTest::keyClicks(version, typed);
        QCOMPARE(entity.versionNumber.wrappedValue(), typed);
        kit::PendingChangesIndicator *bar = view->container()->pendingChanges();
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(!bar->saveButton()->isEnabled());
        QTRY_COMPARE(bar->saveBlockerText(), reason);
        QVERIFY(testing::waitUntilIdle(&page).idle);
        // Where the bar and its buttons stand while the reason shows: its
        // going moves none of them, nor what stands below the bar.
        const int barHeight = bar->height();
        const QPoint savePlace = bar->saveButton()->mapTo(bar, QPoint());
        const QPoint discardPlace = bar->discardButton()->mapTo(bar, QPoint());

        // Down to the bar, the field goes out of sight; the reason stays beside Save.
        QTest::mouseClick(page.viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        QScrollBar *scroll = page.verticalScrollBar();
        QTRY_VERIFY(scroll->maximum() > 0);
        // The wheel turned over the page's blank margin, notch by notch, down to its end.
        const QPoint wheelAt(4, 4);
        for (int notch = 0; notch < 64 && scroll->value() < scroll->maximum(); ++notch) {
            QWheelEvent wheel(wheelAt, page.viewport()->mapToGlobal(wheelAt), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(page.viewport(), &wheel);
        }
        QCOMPARE(scroll->value(), scroll->maximum());
        QLabel *line = bar->saveBlockerLine();
        const auto inSight = [&page](QWidget *widget) {
            return widget->isVisible() &&
                   page.viewport()->rect().contains(QRect(widget->mapTo(page.viewport(), QPoint()), widget->size()));
        };
        QTRY_VERIFY(inSight(line));
        QTRY_VERIFY(!inSight(version));
        QVERIFY(!version->hasFocus());

        // The whole red line is a link to the field: its field's name at its
        // start, and the rule's words after it, which read as one with it.
        const int middle = line->fontMetrics().height() / 2 + line->contentsRect().top();
        const int wordsEnd = line->contentsRect().left() + line->fontMetrics().horizontalAdvance(reason);
        const QPoint onName(line->contentsRect().left() + 6, middle);
        const QPoint onWords(std::min(wordsEnd, line->contentsRect().right()) - 12, middle);
        QVERIFY(onWords.x() > line->contentsRect().left() +
                                  line->fontMetrics().horizontalAdvance(u"Version Number: "_qs) + 12);
        const QPoint clickedAt = onMessage ? onWords : onName;
        // The pointer comes to it from along the line, wherever it rested before.
        QTest::mouseMove(line, clickedAt + QPoint(onMessage ? -24 : 24, 0));
        QTest::mouseMove(line, clickedAt);
        QTest::mouseClick(line, Qt::LeftButton, {}, clickedAt);
        QTRY_VERIFY(inSight(version));
        QTRY_VERIFY(version->hasFocus());
        QCOMPARE(entity.versionNumber.wrappedValue(), typed);

        // Mended, Save comes on and the bar says no more of it.
        QTest::keyClick(version, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(version->selectedText(), version->text());
        QTest::keyClicks(version, u"2.1"_qs);
        QTRY_VERIFY(bar->saveButton()->isEnabled());
        QCOMPARE(bar->saveBlockerText(), QString());
        QVERIFY(line->isHidden());
        QVERIFY(testing::waitUntilIdle(&page).idle);
        QCOMPARE(bar->height(), barHeight);
        QCOMPARE(bar->saveButton()->mapTo(bar, QPoint()), savePlace);
        QCOMPARE(bar->discardButton()->mapTo(bar, QPoint()), discardPlace);
    }

    // A date typed in a scheduled release's empty date field, then Tab: its
    // "required" line goes, the pending changes come, the field's refusal
    // comes, and the release type under a pointer at rest stays under it, so
    // a click there picks what the user aimed at.
    void typingADateMovesNoReleaseTypeFromUnderAStillPointer_data()
    {
        QTest::addColumn<int>("aimed"); // the release type row the pointer rests on
        QTest::addColumn<QString>("typed");
        QTest::newRow("unreadable, on Manual") << 0 << u"next friday"_qs;
        QTest::newRow("unreadable, on Automatic") << 1 << u"next friday"_qs;
        QTest::newRow("valid, on Manual") << 0 << u"2026-4-1 10:00"_qs;
        QTest::newRow("valid, on Automatic") << 1 << u"2026-4-1 10:00"_qs;
    }
    void typingADateMovesNoReleaseTypeFromUnderAStillPointer()
    {
        QFETCH(int, aimed);
        QFETCH(QString, typed);
        // A blinking caret is the only work left once the page has settled.
        const int flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        const auto restoreFlash = qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true)}, ReleaseType::Scheduled);
        VersionRelease entity(app, std::make_shared<MockVersionReleaseRepository>(), [] { return kNow; });
        QWidget *section = makeVersionReleaseSectionView(&entity, true);
        auto *view = section->findChild<VersionReleaseView *>();
        QVERIFY(view);
        kit::ModernDetailView page(u"App Information"_qs, QString(), u"info.circle"_qs, section);
        // A maximised window on a 900×600 screen: the section's bar, opening
        // beneath the field, does not fit in the view with it.
        page.resize(900, 560);
        // The pointer is brought to the page later, from wherever it was as the page came up.
        QCursor::setPos(QPoint(1, 1));
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QTRY_COMPARE(view->buildCards().size(), 1);
        QVERIFY(testing::waitUntilIdle(&page).idle);
        // The date field at the view's foot, as a user who turned the wheel down to it.
        QWidget *date = view->datePicker();
        QVERIFY(testing::wheelIntoView(date));
        QVERIFY(testing::waitUntilIdle(&page).idle);
        QVERIFY(page.viewport()->rect().contains(view->datePicker()->dateEdit()->geometry().translated(
            view->datePicker()->dateEdit()->parentWidget()->mapTo(page.viewport(), QPoint()))));
        QDateTimeEdit *field = view->datePicker()->dateEdit();
        QVERIFY(testing::clickWhenReachable(field));
        QTRY_VERIFY(field->hasFocus());
        // The keys go where the focus is, as a user's do: typing moves it
        // into the field's typed entry.
        const auto key = [](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
            QTest::keyClick(QApplication::focusWidget(), k, modifiers);
        };
        const QList<ReleaseTypeOptionRow *> rows = view->releaseTypeRows();
        const QPoint pointer = rows[aimed]->mapToGlobal(QPoint(120, rows[aimed]->height() - 6));
        QCursor::setPos(pointer);
        QVERIFY(testing::waitUntilIdle(&page).idle);
        const auto underPointer = [&] {
            QWidget *at = QApplication::widgetAt(pointer);
            for (int i = 0; i < rows.size(); ++i)
                if (at && (at == rows[i] || rows[i]->isAncestorOf(at)))
                    return i;
            return -1;
        };
        QCOMPARE(underPointer(), aimed);

        key(Qt::Key_A, Qt::ControlModifier);
        for (const QChar ch : typed)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        QTRY_VERIFY(view->container()->pendingChanges()->isVisible());
        const auto typedOut = testing::waitUntilIdle(&page);
        QVERIFY2(typedOut.idle, qPrintable(typedOut.report));
        QCOMPARE(underPointer(), aimed);
        // Left by a key, back to the release types above: the field's words
        // come and nothing moves. (Tab goes on into the bar, whose lowest
        // line, the reason Save is off, the view's foot hides; reaching it
        // the page brings it into sight, as the key asked.)
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(!view->datePicker()->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(testing::waitUntilIdle(&page).idle);
        QCOMPARE(underPointer(), aimed);
        // The click aimed there picks what was aimed at.
        QTest::mouseClick(page.viewport()->window()->windowHandle(), Qt::LeftButton, {},
                          page.window()->mapFromGlobal(pointer));
        QTRY_VERIFY(rows[aimed]->isSelected());
    }

    // A pick moves the choice between the cards in place: the same cards
    // stay, the picked one springs to its chosen size while its "Primary
    // Build" capsule pops in, and the one before lets its capsule go. A
    // release type moves its arrow the same way, and the date row comes and
    // goes with its fade.
    void choicesMoveInPlaceWithTheirMotion()
    {
        AppStore::AppPtr app =
            seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true), modelBuild(u"b8"_qs, u"8"_qs, false)});
        VersionRelease entity(app, std::make_shared<MockVersionReleaseRepository>(), [] { return kNow; });
        VersionReleaseView view(&entity, true);
        view.resize(900, 1200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_COMPARE(view.buildCards().size(), 2);
        const QList<SelectableBuildColumn *> cards = view.buildCards();
        QVERIFY(cards[0]->isSelected() && cards[0]->showsPrimaryIndicator());

        QTest::mouseClick(cards[1], Qt::LeftButton, {}, QPoint(40, 20));
        QCOMPARE(view.buildCards(), cards);
        QVERIFY(cards[1]->isSelected());
        QVERIFY(cards[1]->showsPrimaryIndicator());
        QVERIFY(cards[1]->scale() < 1.02);
        QVERIFY(!cards[0]->isSelected());
        QTRY_VERIFY(!cards[0]->showsPrimaryIndicator());
        QTRY_VERIFY(qAbs(cards[1]->scale() - 1.02) < 1e-6);

        const QList<ReleaseTypeOptionRow *> rows = view.releaseTypeRows();
        QTest::mouseClick(rows[2], Qt::LeftButton, {}, QPoint(30, 10));
        QCOMPARE(view.releaseTypeRows(), rows);
        QTRY_VERIFY(rows[2]->isSelected() && rows[2]->arrow()->isVisible());
        QCOMPARE(view.releaseTypeRows(), rows);
        QVERIFY(view.datePicker()->isVisible());
        QVERIFY(view.datePicker()->graphicsEffect());
        QTRY_VERIFY(!view.datePicker()->graphicsEffect() && !rows[0]->arrow()->isVisible());

        QTest::mouseClick(rows[1], Qt::LeftButton, {}, QPoint(30, 10));
        QVERIFY(view.datePicker()->isVisible());
        QTRY_VERIFY(view.datePicker()->isHidden());
        QTRY_VERIFY(!rows[2]->arrow()->isVisible());
    }

    // The release type is the shared option selector: its title carries the
    // changed dot while the choice differs from the saved one and the
    // validation symbol while none is chosen, with the message and its fix
    // below. The build header's symbol is mint.
    void theReleaseTypePickerShowsTheSelectorsMarks()
    {
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true)});
        VersionRelease entity(app, std::make_shared<MockVersionReleaseRepository>(), [] { return kNow; });
        VersionReleaseView view(&entity, true);
        view.resize(900, 1400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        TrackedOptionSelector *selector = view.releaseTypeSelector();
        QVERIFY(selector);
        QCOMPARE(view.releaseTypeRows().size(), 3);
        QVERIFY(!selector->showsChangedMark());
        QVERIFY(!selector->showsValidationRow());
        const kit::SymbolView *headerSymbol = nullptr;
        for (const kit::SectionHeader *header : view.findChildren<kit::SectionHeader *>())
            if (header->title().startsWith(u"Current Build: "_qs))
                headerSymbol = header->findChild<kit::SymbolView *>();
        QVERIFY(headerSymbol);
        QCOMPARE(headerSymbol->symbolName(), u"cube.box.fill"_qs);
        QCOMPARE(headerSymbol->color(), theme::color(ColorRole::Mint));

        QTest::mouseClick(view.releaseTypeRows()[1], Qt::LeftButton, {}, QPoint(30, 10));
        QCOMPARE(entity.releaseType.wrappedValue(), ReleaseType::AfterApproval);
        QTRY_VERIFY(selector->showsChangedMark());
        QVERIFY(!selector->showsValidationRow());
        // Back to the saved choice: no change, no dot.
        QTest::mouseClick(view.releaseTypeRows()[0], Qt::LeftButton, {}, QPoint(30, 10));
        QTRY_VERIFY(!selector->showsChangedMark());

        entity.releaseType.setWrappedValue(ReleaseType::None);
        QTRY_VERIFY(selector->showsValidationRow());
        QVERIFY(selector->showsChangedMark());
        QCOMPARE(selector->validationText(), u"Release type is required"_qs);
        QVERIFY(selector->validationAnimation());
    }

    // Build cards grow with their grid column up to 240 and no further, at
    // any width of the editor.
    void buildCardsStopAtTheirWidest_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("900") << 900;
        QTest::newRow("1100") << 1100;
        QTest::newRow("1600") << 1600;
    }
    void buildCardsStopAtTheirWidest()
    {
        QFETCH(int, width);
        AppStore::AppPtr app =
            seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true), modelBuild(u"b8"_qs, u"8"_qs, false)});
        VersionRelease entity(app, std::make_shared<MockVersionReleaseRepository>(), [] { return kNow; });
        VersionReleaseView view(&entity, true);
        view.resize(width, 1400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_COMPARE(view.buildCards().size(), 2);
        QTRY_VERIFY(view.buildColumns() >= 3);
        for (SelectableBuildColumn *card : view.buildCards()) {
            QVERIFY2(card->cardRect().width() <= 240, qPrintable(QString::number(card->cardRect().width())));
            QVERIFY2(card->cardRect().width() >= 220, qPrintable(QString::number(card->cardRect().width())));
        }
        // They stand at the leading edge of their columns, in order.
        QVERIFY(view.buildCards()[0]->x() < view.buildCards()[1]->x());
        // The chip of the chosen build stands inside its card with its words
        // whole, on a second line where one has not the room.
        SelectableBuildColumn *chosen = view.buildCards()[0];
        PrimaryBuildIndicator *chip = chosen->primaryIndicator();
        QTRY_VERIFY(chip->isVisible());
        const QRect chipRect(chip->mapTo(chosen, QPoint(0, 0)), chip->size());
        QVERIFY2(chosen->cardRect().contains(chipRect),
                 qPrintable(u"%1 %2"_qs.arg(chipRect.right()).arg(chosen->cardRect().right())));
        auto *text = qobject_cast<QLabel *>(chip->findChild<QWidget *>(u"primaryBuildText"_qs));
        QVERIFY(text);
        QCOMPARE(text->text(), u"Primary Build for Publishing"_qs);
        QVERIFY(chip->rect().contains(QRect(text->mapTo(chip, QPoint(0, 0)), text->size())));
        const QRect needed =
            text->fontMetrics().boundingRect(QRect(0, 0, text->width(), 1000), Qt::TextWordWrap, text->text());
        QVERIFY2(needed.width() <= text->width() && needed.height() <= text->height(),
                 qPrintable(u"%1x%2 in %3x%4"_qs.arg(needed.width())
                                .arg(needed.height())
                                .arg(text->width())
                                .arg(text->height())));
        const testing::IdleOutcome outcome = testing::waitUntilIdle(&view);
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
    }

    // Choosing a scheduled release brings the date row without moving the
    // page, also when the save prompt comes up over its foot a moment after
    // the choice: the row clicked stays under the pointer. The date row may
    // come under the prompt for now; Tab into it brings it clear.
    void aScheduledChoiceLeavesTheClickedRowInPlace()
    {
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true)});
        VersionRelease entity(app, std::make_shared<MockVersionReleaseRepository>(), [] { return kNow; });
        auto *view = new VersionReleaseView(&entity, true);
        kit::ModernDetailView page(u"App Information"_qs, QString(), u"info.circle"_qs, view);
        page.resize(900, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        ReleaseTypeOptionRow *scheduled = view->releaseTypeRows()[2];
        // Scroll so the row stands in sight clear of the cover to come, with
        // the date row's place beneath it under the cover.
        const QRect cover(page.viewport()->width() - 500, page.viewport()->height() - 150, 480, 130);
        page.verticalScrollBar()->setValue(scheduled->mapTo(page.widget(), QPoint()).y() - cover.top() +
                                           scheduled->height() + 40);
        QTRY_VERIFY(scheduled->mapTo(page.viewport(), QPoint()).y() >= 0 &&
                    scheduled->mapTo(page.viewport(), QPoint()).y() + scheduled->height() + 16 <= cover.top());
        const int before = scheduled->mapToGlobal(QPoint()).y();
        QList<int> scrolled;
        // Gone before `scrolled` is: the page, torn down last, appends to nothing.
        QObject listening;
        connect(page.verticalScrollBar(), &QScrollBar::valueChanged, &listening,
                [&scrolled](int value) { scrolled.append(value); });
        QTimer::singleShot(100, &page, [&page, cover] { page.setFloatingCover(QRegion(cover)); });
        QTest::mouseClick(scheduled, Qt::LeftButton, {}, QPoint(30, 10));
        QTRY_VERIFY(view->datePicker()->isVisible());
        QTRY_VERIFY(!page.floatingCover().isEmpty());
        const auto outcome = testing::waitUntilIdle(&page);
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        QVERIFY2(scrolled.isEmpty(), qPrintable(QString::number(scrolled.size())));
        QCOMPARE(scheduled->mapToGlobal(QPoint()).y(), before);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *date = view->datePicker()->dateEdit();
        QTRY_VERIFY2(date->hasFocus() || date->isAncestorOf(QApplication::focusWidget()),
                     QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        const auto placed = [&page, date] { return QRect(date->mapTo(page.viewport(), QPoint()), date->size()); };
        QTRY_VERIFY2(
            !page.floatingCover().intersects(placed()) && page.viewport()->rect().contains(placed()),
            qPrintable(
                u"%1,%2 %3x%4"_qs.arg(placed().x()).arg(placed().y()).arg(placed().width()).arg(placed().height())));
    }

    // App Information's page scrolled to its end and the pointer resting on a
    // release type: choosing it takes the date row away or brings it, and
    // the type clicked stays under the pointer all the while, the page's end
    // pulled up by the row gone included.
    void aTypeChosenAtThePageEndStaysUnderThePointer_data()
    {
        QTest::addColumn<bool>("savedScheduled");
        // The rows clicked in turn (0 manual, 1 automatic, 2 on a date); the
        // last is clicked with the page at its end.
        QTest::addColumn<QList<int>>("clicks");
        QTest::newRow("manual after a saved date") << true << QList<int>{0};
        QTest::newRow("automatic after a saved date") << true << QList<int>{1};
        QTest::newRow("a date after manual") << false << QList<int>{2};
        QTest::newRow("a date again after manual") << true << QList<int>{0, 2};
        // Back to the saved type: the section's bar closes with the row.
        QTest::newRow("manual again after a date") << false << QList<int>{2, 0};
    }
    void aTypeChosenAtThePageEndStaysUnderThePointer()
    {
        QFETCH(bool, savedScheduled);
        QFETCH(QList<int>, clicks);
        const int flash = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        const auto restoreFlash = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true)});
        if (savedScheduled) {
            app->selectedVersion()->setReleaseType(ReleaseType::Scheduled);
            app->selectedVersion()->setEarliestReleaseDate(QDateTime(QDate(2026, 3, 20), QTime(15, 0), Qt::UTC));
        }
        VersionRelease entity(app, std::make_shared<MockVersionReleaseRepository>(), [] { return kNow; });
        QWidget *section = makeVersionReleaseSectionView(&entity, true);
        auto *view = section->findChild<VersionReleaseView *>();
        QVERIFY(view);
        const auto page = std::make_unique<kit::ModernDetailView>(u"App Information"_qs, QString(), u"info.circle"_qs,
                                                                  section);
        page->resize(900, 600);
        page->show();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        QVERIFY(testing::waitUntilIdle(page.get()).idle);
        QScrollBar *scroll = page->verticalScrollBar();
        const QList<ReleaseTypeOptionRow *> rows = view->releaseTypeRows();
        // At the page's end, or as near it as keeps the row in sight.
        const auto rest = [&](ReleaseTypeOptionRow *row) {
            scroll->setValue(scroll->maximum());
            if (!testing::waitUntilIdle(page.get()).idle || scroll->value() != scroll->maximum())
                return false;
            const auto place = [&] { return QRect(row->mapTo(page->viewport(), QPoint()), row->size()); };
            if (place().top() < 0)
                scroll->setValue(scroll->value() + place().bottom() + 8 - page->viewport()->height());
            if (!testing::waitUntilIdle(page.get()).idle || !page->viewport()->rect().contains(place()))
                return false;
            QCursor::setPos(row->mapToGlobal(row->rect().center()));
            return testing::waitUntilIdle(page.get()).idle;
        };
        for (qsizetype i = 0; i + 1 < clicks.size(); ++i) {
            QVERIFY(rest(rows[clicks[i]]));
            QTest::mouseClick(rows[clicks[i]], Qt::LeftButton, {}, rows[clicks[i]]->rect().center());
            QTRY_COMPARE(view->datePicker()->isHidden(), rows[clicks[i]]->releaseType() != ReleaseType::Scheduled);
            QVERIFY(testing::waitUntilIdle(page.get()).idle);
            // On to the next row, as the user's pointer goes.
            QTest::mouseMove(page->viewport(), QPoint(4, 4));
        }
        ReleaseTypeOptionRow *clicked = rows[clicks.constLast()];
        QVERIFY2(rest(clicked), "the row clicked is not in sight near the page's end");
        const bool dated = clicked->releaseType() == ReleaseType::Scheduled;
        QCOMPARE(view->datePicker()->isHidden(), dated);
        const QPoint pointer = QCursor::pos();
        testing::PlaceLog places(page.get(), testing::PlaceLog::At::frames, [clicked] {
            return testing::PlaceLog::Places{{u"clicked"_qs, testing::placeOf(clicked)}};
        });
        QTest::mouseClick(clicked, Qt::LeftButton, {}, clicked->mapFromGlobal(pointer));
        QCOMPARE(entity.releaseType.wrappedValue(), clicked->releaseType());
        QTRY_COMPARE(view->datePicker()->isHidden(), !dated);
        const auto outcome = testing::waitUntilIdle(page.get());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        const QString moved = places.moves();
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
        QVERIFY(clicked->rect().contains(clicked->mapFromGlobal(pointer)));
        QCOMPARE(QApplication::widgetAt(pointer), static_cast<QWidget *>(clicked));
    }

    // A release type without a date chosen by a click at the page's end,
    // then Tab on and on across the section, at once while the date row
    // fades out or once it has gone: every stop is a control in sight that
    // shows its focus, never one inside the row that goes.
    void tabAfterTheDateRowGoesShowsEachStop_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("manual, row gone") << 0 << false;
        QTest::newRow("manual, row fading") << 0 << true;
        QTest::newRow("automatic, row gone") << 1 << false;
        QTest::newRow("automatic, row fading") << 1 << true;
    }
    void tabAfterTheDateRowGoesShowsEachStop()
    {
        QFETCH(int, chosen);
        QFETCH(bool, atOnce);
        const int flash = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        const auto restoreFlash = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true)});
        app->selectedVersion()->setReleaseType(ReleaseType::Scheduled);
        app->selectedVersion()->setEarliestReleaseDate(QDateTime(QDate(2026, 3, 20), QTime(15, 0), Qt::UTC));
        VersionRelease entity(app, std::make_shared<MockVersionReleaseRepository>(), [] { return kNow; });
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->addWidget(makeVersionReleaseSectionView(&entity, true));
        auto *below = new QLineEdit(u"https://example.com/privacy"_qs);
        column->addWidget(below);
        kit::ModernDetailView page(u"App Information"_qs, QString(), u"info.circle"_qs, content);
        page.resize(900, 600);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        auto *view = content->findChild<VersionReleaseView *>();
        QVERIFY(view);
        QVERIFY(testing::waitUntilIdle(&page).idle);
        page.verticalScrollBar()->setValue(page.verticalScrollBar()->maximum());
        QVERIFY(testing::waitUntilIdle(&page).idle);
        ReleaseTypeOptionRow *row = view->releaseTypeRows()[chosen];
        // As near the page's end as shows the row whole: the date's message
        // place under it may take the rest of the view.
        if (const int cut = -row->mapTo(page.viewport(), QPoint()).y(); cut > 0) {
            QVERIFY(testing::wheelBy(&page, -cut));
            QVERIFY(testing::waitUntilIdle(&page).idle);
        }
        QVERIFY(page.viewport()->rect().contains(QRect(row->mapTo(page.viewport(), QPoint()), row->size())));
        QCursor::setPos(row->mapToGlobal(row->rect().center()));
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        QCOMPARE(entity.releaseType.wrappedValue(), row->releaseType());
        if (!atOnce) {
            QTRY_VERIFY(view->datePicker()->isHidden());
            QVERIFY(testing::waitUntilIdle(&page).idle);
        } else {
            QVERIFY(view->datePicker()->isVisible());
        }
        const testing::TabStops walk = testing::walkTabStops(
            &page, 12, below, view->datePicker(),
            [&page](const QWidget *focus) {
                return page.viewport()->rect().contains(QRect(focus->mapTo(page.viewport(), QPoint()), focus->size()));
            },
            &FocusRings::ringedWidget);
        QVERIFY2(walk.faults.isEmpty(), qPrintable(walk.faults.join(u"; "_qs)));
        QVERIFY(!walk.stops.isEmpty());
        QVERIFY(!walk.stops.contains(row));
    }

    // A day clicked in the date's calendar is the end of the click that
    // opened it: the focus the calendar hands back as it closes finds the
    // field still the one clicked, and the section's bar opening (or
    // growing) beneath it leaves the page where the pointer left it, also
    // when that bar is cut by the view's foot. With no date yet and with a
    // stored one, on a page of 900×600.
    void aDayPickedInTheCalendarLeavesThePageStill_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("first date, bar open for the type") << false;
        QTest::newRow("stored date, bar opening") << true;
    }
    void aDayPickedInTheCalendarLeavesThePageStill()
    {
        QFETCH(bool, stored);
        // A blinking caret is no work of the page's own.
        const int flash = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        const auto restoreFlash = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true)});
        if (stored) {
            app->selectedVersion()->setReleaseType(ReleaseType::Scheduled);
            app->selectedVersion()->setEarliestReleaseDate(QDateTime(QDate(2026, 3, 20), QTime(15, 0), Qt::UTC));
        }
        VersionRelease entity(app, std::make_shared<MockVersionReleaseRepository>(), [] { return kNow; });
        auto *view = new VersionReleaseView(&entity, true);
        kit::ModernDetailView page(u"App Information"_qs, QString(), u"info.circle"_qs, view);
        page.resize(900, 600);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        kit::TrackedDatePicker *picker = view->datePicker();
        QDateTimeEdit *edit = picker->dateEdit();
        PendingChangesIndicator *bar = view->container()->pendingChanges();
        if (!stored) {
            ReleaseTypeOptionRow *scheduled = view->releaseTypeRows()[2];
            page.ensureWidgetVisible(scheduled, 50, 200);
            QTest::mouseClick(scheduled, Qt::LeftButton, {}, QPoint(30, 10));
            // The choice alone opens the bar, which cannot save without a date.
            QTRY_VERIFY(bar->isVisible() && !bar->saveButton()->isEnabled());
        }
        QTRY_VERIFY(picker->isVisible());
        // The field in the lower half of the view, the bar's place beneath it past the view's foot.
        QScrollBar *scroll = page.verticalScrollBar();
        const auto placed = [&page, edit] { return edit->mapTo(page.viewport(), QPoint()).y(); };
        QVERIFY(QTest::qWaitFor([&] {
            scroll->setValue(scroll->value() + placed() - page.viewport()->height() * 3 / 5);
            return testing::waitUntilIdle(&page).idle && placed() > page.viewport()->height() / 2 &&
                   placed() + edit->height() < page.viewport()->height();
        }));
        const int shownAt = edit->mapToGlobal(QPoint()).y();
        QList<int> scrolled;
        QObject listening;
        connect(scroll, &QScrollBar::valueChanged, &listening, [&scrolled](int value) { scrolled.append(value); });

        QVERIFY(clickCalendarDay(edit, 24));
        QCOMPARE(entity.earliestReleaseDate.wrappedValue()->date().day(), 24);
        // The hour the pick took is shown, and it is what a save sends.
        QCOMPARE(edit->dateTime(), *entity.earliestReleaseDate.wrappedValue());
        // The window behind the closed calendar is given back its keys, as a
        // window manager does.
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QTRY_VERIFY(bar->isVisible() && bar->height() > 0);
        const auto outcome = testing::waitUntilIdle(&page);
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        QStringList scrolledTo;
        for (const int value : std::as_const(scrolled))
            scrolledTo << QString::number(value);
        QVERIFY2(scrolled.isEmpty(), qPrintable(scrolledTo.join(u' ')));
        QCOMPARE(edit->mapToGlobal(QPoint()).y(), shownAt);
        QVERIFY2(edit->hasFocus(), QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                               : "no focus");
    }

    // The section's own Discard after a day picked in the calendar, its
    // question answered from the keyboard (Space on its Discard): the date
    // row goes with the scheduled release, and the keyboard stays in
    // Version & Release. The section below, whose link field comes next in
    // the Tab order, neither takes the focus nor has its text selected, and
    // the next key typed changes nothing there.
    void aSectionDiscardAnsweredByKeysKeepsTheKeyboardInTheSection()
    {
        // A blinking caret is no work of the page's own.
        const int flash = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        const auto restoreFlash = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true)});
        VersionRelease entity(app, std::make_shared<MockVersionReleaseRepository>(), [] { return kNow; });
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->addWidget(makeVersionReleaseSectionView(&entity, true));
        const QString link = u"https://example.com/privacy"_qs;
        auto *below = new QLineEdit(link);
        below->setObjectName(u"privacyPolicyURL"_qs);
        column->addWidget(below);
        kit::ModernDetailView page(u"App Information"_qs, QString(), u"info.circle"_qs, content);
        page.resize(900, 600);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        auto *view = content->findChild<VersionReleaseView *>();
        QVERIFY(view);
        ReleaseTypeOptionRow *scheduled = view->releaseTypeRows()[2];
        page.ensureWidgetVisible(scheduled, 50, 200);
        QVERIFY(testing::clickWhenReachable(scheduled));
        QTRY_COMPARE(entity.releaseType.wrappedValue(), ReleaseType::Scheduled);
        QDateTimeEdit *edit = view->datePicker()->dateEdit();
        QTRY_VERIFY(edit->isVisible());
        page.ensureWidgetVisible(edit, 50, 200);
        QVERIFY(testing::waitUntilIdle(&page).idle);
        QVERIFY(clickCalendarDay(edit, 24));
        QTRY_VERIFY(entity.earliestReleaseDate.wrappedValue().has_value());
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));

        PendingChangesIndicator *bar = view->container()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->discardButton()->isEnabled());
        page.ensureWidgetVisible(bar->discardButton(), 50, 200);
        QVERIFY(testing::waitUntilIdle(&page).idle);
        QVERIFY(testing::clickWhenReachable(bar->discardButton()));
        QPointer<QMessageBox> question;
        QTRY_VERIFY((question = view->container()->discardQuestion()) && question->isVisible());
        auto *confirm = question->findChild<QPushButton *>(u"confirmDiscardAll"_qs);
        QVERIFY(confirm);
        QVERIFY(QTest::qWaitForWindowActive(question));
        QTRY_VERIFY(question->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(testing::tabTo(confirm));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_VERIFY(!question || !question->isVisible());
        QTRY_COMPARE(entity.releaseType.wrappedValue(), ReleaseType::Manual);
        QTRY_VERIFY(view->datePicker()->isHidden());
        QTRY_COMPARE(QApplication::activeWindow(), &page);
        QVERIFY(testing::runQueuedWork());
        QVERIFY(testing::waitUntilIdle(&page).idle);
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QVERIFY2(view->isAncestorOf(focused), qPrintable(focused->objectName() + u' ' +
                                                         QString::fromLatin1(focused->metaObject()->className())));
        QVERIFY(!below->hasSelectedText());
        QTest::keyClick(page.windowHandle(), Qt::Key_X);
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(below->text(), link);
        QCOMPARE(entity.releaseType.wrappedValue(), ReleaseType::Manual);
        QVERIFY(!entity.hasUnsavedChanges());
    }

    // The section's own Discard pressed and answered from the keyboard, with
    // the date row at the view's top and the release types above it: the
    // control the keyboard lands on when the row goes is in sight.
    void aSectionDiscardByKeysLeavesTheFocusInSight()
    {
        // A blinking caret is no work of the page's own.
        const int flash = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        const auto restoreFlash = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true)});
        VersionRelease entity(app, std::make_shared<MockVersionReleaseRepository>(), [] { return kNow; });
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->addWidget(makeVersionReleaseSectionView(&entity, true));
        auto *below = new QLineEdit(u"https://example.com/privacy"_qs);
        column->addWidget(below);
        column->addSpacing(1200);
        kit::ModernDetailView page(u"App Information"_qs, QString(), u"info.circle"_qs, content);
        page.resize(900, 600);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        auto *view = content->findChild<VersionReleaseView *>();
        QVERIFY(view);
        ReleaseTypeOptionRow *scheduled = view->releaseTypeRows()[2];
        page.ensureWidgetVisible(scheduled, 50, 200);
        QVERIFY(testing::clickWhenReachable(scheduled));
        QTRY_COMPARE(entity.releaseType.wrappedValue(), ReleaseType::Scheduled);
        QDateTimeEdit *edit = view->datePicker()->dateEdit();
        QTRY_VERIFY(edit->isVisible());
        page.ensureWidgetVisible(edit, 50, 200);
        QVERIFY(testing::waitUntilIdle(&page).idle);
        QVERIFY(clickCalendarDay(edit, 24));
        QTRY_VERIFY(entity.earliestReleaseDate.wrappedValue().has_value());
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        PendingChangesIndicator *bar = view->container()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->discardButton()->isEnabled());
        // The date row at the view's top, every release type above it.
        QScrollBar *scroll = page.verticalScrollBar();
        QVERIFY(QTest::qWaitFor([&] {
            scroll->setValue(scroll->value() + view->datePicker()->mapTo(page.viewport(), QPoint()).y() - 8);
            return testing::waitUntilIdle(&page).idle &&
                   view->releaseTypeRows()[0]->mapTo(page.viewport(), QPoint()).y() +
                           view->releaseTypeRows()[0]->height() < 0;
        }));
        QCursor::setPos(page.mapToGlobal(QPoint(page.width() - 4, page.height() - 4)));
        QVERIFY(testing::tabTo(bar->discardButton()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QPointer<QMessageBox> question;
        QTRY_VERIFY((question = view->container()->discardQuestion()) && question->isVisible());
        auto *confirm = question->findChild<QPushButton *>(u"confirmDiscardAll"_qs);
        QVERIFY(confirm);
        QVERIFY(QTest::qWaitForWindowActive(question));
        QTRY_VERIFY(question->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(testing::tabTo(confirm));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_VERIFY(!question || !question->isVisible());
        QTRY_VERIFY(view->datePicker()->isHidden());
        QTRY_COMPARE(QApplication::activeWindow(), &page);
        QVERIFY(testing::runQueuedWork());
        QVERIFY(testing::waitUntilIdle(&page).idle);
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused && view->isAncestorOf(focused));
        const QRect shown(focused->mapTo(page.viewport(), QPoint()), focused->size());
        QVERIFY2(page.viewport()->rect().contains(shown),
                 qPrintable(u"%1 at %2..%3 in a view %4 high"_qs.arg(QString::fromLatin1(focused->metaObject()->className()))
                                .arg(shown.top()).arg(shown.bottom()).arg(page.viewport()->height())));
    }

    // Focus handed back to the date while its row fades out (a discard
    // putting it back) lands on the release type chosen last, however often
    // the type changed since; once the row has gone, the date hands none on.
    void focusGivenToAFadingDateGoesToTheTypeChosenLast_data()
    {
        QTest::addColumn<QList<int>>("chosen"); // rows clicked after Scheduled
        QTest::newRow("one change") << QList<int>{0};
        QTest::newRow("changed again while it fades") << QList<int>{0, 1};
        QTest::newRow("changed back and on") << QList<int>{1, 0};
    }
    void focusGivenToAFadingDateGoesToTheTypeChosenLast()
    {
        QFETCH(QList<int>, chosen);
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true)});
        VersionRelease entity(app, std::make_shared<MockVersionReleaseRepository>(), [] { return kNow; });
        auto *view = new VersionReleaseView(&entity, true);
        kit::ModernDetailView page(u"App Information"_qs, QString(), u"info.circle"_qs, view);
        page.resize(900, 600);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        const QList<ReleaseTypeOptionRow *> rows = view->releaseTypeRows();
        QTest::mouseClick(rows[2], Qt::LeftButton, {}, QPoint(30, 10));
        QTRY_VERIFY(view->datePicker()->isVisible());
        QVERIFY(testing::waitUntilIdle(&page).idle);
        for (const int row : chosen)
            QTest::mouseClick(rows[row], Qt::LeftButton, {}, QPoint(30, 10));
        QCOMPARE(entity.releaseType.wrappedValue(), rows[chosen.last()]->releaseType());
        QDateTimeEdit *edit = view->datePicker()->dateEdit();
        QVERIFY2(!view->datePicker()->isHidden(), "the date row was gone before the focus came back to it");
        edit->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(rows[chosen.last()]));
        QTRY_VERIFY(view->datePicker()->isHidden());
        QCOMPARE(edit->focusProxy(), nullptr);
    }

    void readOnlyDisablesEveryControl()
    {
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true)});
        VersionRelease entity(app, std::make_shared<MockVersionReleaseRepository>(), [] { return kNow; });
        VersionReleaseView view(&entity, false);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(!view.versionNumberRow()->inputWidget()->isEnabled());
        QVERIFY(!view.buildCards()[0]->isEnabled());
        QVERIFY(!view.releaseTypeRows()[0]->isEnabled());
        QTest::mouseClick(view.releaseTypeRows()[2], Qt::LeftButton, {}, QPoint(30, 10));
        QCOMPARE(entity.releaseType.wrappedValue(), ReleaseType::Manual);
        QVERIFY(!view.container()->pendingChanges() || !view.container()->pendingChanges()->isVisible());
    }

    void noBuildsShowsTheEmptyState()
    {
        AppStore::AppPtr app = seedEditableApp({});
        VersionRelease entity(app, std::make_shared<MockVersionReleaseRepository>(), [] { return kNow; });
        VersionReleaseView view(&entity, true);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.emptyBuildsView()->isVisible());
        QVERIFY(view.buildCards().isEmpty());
        QCOMPARE(view.currentBuildTitle(), u"Current Build: None"_qs);
        QCOMPARE(view.buildMessage(),
                 u"Builds is required • Apps must have a build attached to be submitted to App Store"_qs);
        // Release type "none" chooses no row and says it is required.
        entity.releaseType.setWrappedValue(ReleaseType::None);
        QTRY_VERIFY([&view] {
            const auto rows = view.releaseTypeRows();
            return std::none_of(rows.cbegin(), rows.cend(),
                                [](ReleaseTypeOptionRow *row) { return row->isSelected(); });
        }());
        QTRY_COMPARE(view.releaseTypeMessage(), u"Release type is required"_qs);
    }

    // A build just uploaded is shown while App Store Connect processes it,
    // with the reason it cannot be chosen yet; a click on it changes nothing.
    void aBuildStillProcessingIsShownButCannotBeChosen()
    {
        DefaultApplicationService service(m_asc.provider);
        const AppStore::AppPtr app = loadedApp(service);
        VersionRelease entity(app, std::make_shared<MockVersionReleaseRepository>(), [] { return kNow; });
        VersionReleaseView view(&entity, true);
        view.resize(900, 1400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_COMPARE(view.buildCards().size(), 3);
        SelectableBuildColumn *processing = nullptr;
        for (SelectableBuildColumn *card : view.buildCards()) {
            QCOMPARE(card->unavailableReason().isEmpty(), card->build().id != u"b9"_qs);
            if (card->build().id == u"b9"_qs)
                processing = card;
        }
        QVERIFY(processing);
        QVERIFY(processing->isVisible());
        QVERIFY(processing->unavailableReason().contains(u"processing"_qs));
        QVERIFY(processing->findChild<QLabel *>(u"unavailableReason"_qs)->isVisible());
        QVERIFY(!processing->isEnabled());

        QTest::mouseClick(processing, Qt::LeftButton, {}, QPoint(40, 20));
        QTest::qWait(50);
        QCOMPARE(entity.primaryBuild.wrappedValue()->id, u"b7"_qs);
        QVERIFY(!entity.hasUnsavedChanges());
        QVERIFY(!processing->isSelected());
    }

    // Only a card that can be chosen answers the pointer: one still
    // processing or refused stays as it is under it and when pressed.
    void onlyAChoosableBuildCardLightsUnderThePointer_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("choosable");
        QTest::newRow("valid") << u"VALID"_qs << true;
        QTest::newRow("processing") << u"PROCESSING"_qs << false;
        QTest::newRow("invalid") << u"INVALID"_qs << false;
    }

    void onlyAChoosableBuildCardLightsUnderThePointer()
    {
        QFETCH(QString, state);
        QFETCH(bool, choosable);
        AppStore::Build other = modelBuild(u"b8"_qs, u"8"_qs, false);
        other.processingState = state;
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true), other});
        VersionRelease entity(app, std::make_shared<AppStoreConnectVersionReleaseRepository>(m_asc.provider),
                              [] { return kNow; });
        VersionReleaseView view(&entity, true);
        view.resize(900, 1400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_COMPARE(view.buildCards().size(), 2);
        SelectableBuildColumn *card = view.buildCards()[1];
        QTRY_VERIFY(card->isVisible());
        QCOMPARE(card->unavailableReason().isEmpty(), choosable);

        QVERIFY(testing::enter(card));
        if (choosable) {
            QTRY_VERIFY(card->isHovered());
            QTRY_VERIFY(card->scale() > 1.0);
        } else {
            QTest::qWait(300);
            QVERIFY(!card->isHovered());
            QCOMPARE(card->scale(), 1.0);
            QTest::mousePress(card, Qt::LeftButton, {}, card->rect().center());
            QTest::qWait(300);
            QVERIFY(!card->isDown());
            QCOMPARE(card->scale(), 1.0);
            QTest::mouseRelease(card, Qt::LeftButton, {}, card->rect().center());
            QVERIFY(!entity.hasUnsavedChanges());
        }
    }

    // The builds list fails: the attached build still shows as the version's
    // own, readiness does not ask for one, and the picker says what failed
    // instead of claiming there are no builds.
    void aFailedBuildsListKeepsTheAttachedBuildAndSaysSo()
    {
        m_asc.server->failNext(u"GET"_qs, u"/v1/builds"_qs, 500);
        DefaultApplicationService service(m_asc.provider);
        const AppStore::AppPtr app = loadedApp(service);
        VersionRelease entity(app, std::make_shared<MockVersionReleaseRepository>(), [] { return kNow; });
        VersionReleaseView view(&entity, true);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.currentBuildTitle(), u"Current Build: 7"_qs);
        QCOMPARE(view.buildMessage(), QString());
        QCOMPARE(view.buildCards().size(), 1);
        QVERIFY(view.buildCards()[0]->isSelected());
        QVERIFY(!view.emptyBuildsView()->isVisible());
        QVERIFY2(view.buildsFailureText().startsWith(u"The builds to choose from could not be loaded"_qs),
                 qPrintable(view.buildsFailureText()));

        // A refresh that reads the list takes the message away.
        testing::waitFor(service.populateAppDetails(app->id()));
        QTRY_COMPARE(view.buildCards().size(), 3);
        QCOMPARE(view.buildsFailureText(), QString());
    }

    // A scheduled date that has passed warns where it is shown and blocks nothing:
    // the copyright still saves, and the date is not sent again.
    void aPastScheduledDateWarnsAndStillSaves()
    {
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true)});
        app->selectedVersion()->setReleaseType(ReleaseType::Scheduled);
        app->selectedVersion()->setEarliestReleaseDate(kNow.addDays(-2));
        VersionRelease entity(app, std::make_shared<AppStoreConnectVersionReleaseRepository>(m_asc.provider),
                              [] { return kNow; });
        VersionReleaseView view(&entity, true);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_COMPARE(view.dateWarning(),
                     u"Release date is in the past • Choose a future date or use manual release"_qs);
        // As every field says its warning: its validation symbol in the header and before the message.
        kit::TrackedDatePicker *picker = view.datePicker();
        QTRY_VERIFY(picker->headerSymbol()->isVisible());
        QVERIFY(picker->messageLine()->isVisible());
        auto *symbol = picker->messageLine()->findChild<kit::SymbolView *>();
        QVERIFY(symbol && symbol->isVisible());
        QVERIFY(symbol->geometry().right() < picker->messageLine()->findChild<QWidget *>(u"message"_qs)->x());
        // Shown is the whole UTC hour a save would send.
        QCOMPARE(picker->dateEdit()->dateTime(), truncatedToHour(kNow.addDays(-2)));
        entity.copyright.setWrappedValue(u"2027 Alpine"_qs);
        PendingChangesIndicator *bar = view.container()->pendingChanges();
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(bar->saveButton()->isEnabled());
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!entity.hasUnsavedChanges());
        QCOMPARE(m_asc.server->requests().last().body["data"]["attributes"].toObject(),
                 (QJsonObject{{"copyright", "2027 Alpine"}}));
    }

    // An empty field's first day takes its hour from the version's clock at
    // the moment the day is picked: the first hour the store keeps after
    // then, not one read when the field was shown or focused, nor the
    // computer's own clock. Its calendar marks no day as chosen until one is.
    void aPickedDayTakesTheNextHourWhenPicked_data()
    {
        QTest::addColumn<QByteArray>("zone");
        // The version's clock while the field is focused, and when the day is picked.
        QTest::addColumn<QDateTime>("focusedAt");
        QTest::addColumn<QDateTime>("pickedAt");
        QTest::addColumn<QDateTime>("expected");
        const auto utc = [](int month, int day, int hour, int minute) {
            return QDateTime(QDate(2027, month, day), QTime(hour, minute), Qt::UTC);
        };
        QTest::newRow("UTC") << QByteArray("UTC") << utc(1, 21, 17, 20) << utc(1, 21, 18, 10) << utc(1, 21, 19, 0);
        // 15:50 and 16:40 in India; 17:30 is the next hour kept.
        QTest::newRow("Kolkata") << QByteArray("Asia/Kolkata") << utc(1, 21, 10, 20) << utc(1, 21, 11, 10)
                                 << utc(1, 21, 12, 0);
        // 13:50 and 14:40 in Newfoundland's winter; 15:30 kept.
        QTest::newRow("St John's, standard time")
            << QByteArray("America/St_Johns") << utc(1, 21, 17, 20) << utc(1, 21, 18, 10) << utc(1, 21, 19, 0);
        // 14:50 and 15:40 in its summer; 16:30 kept.
        QTest::newRow("St John's, daylight time")
            << QByteArray("America/St_Johns") << utc(7, 21, 17, 20) << utc(7, 21, 18, 10) << utc(7, 21, 19, 0);
    }
    void aPickedDayTakesTheNextHourWhenPicked()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, focusedAt);
        QFETCH(QDateTime, pickedAt);
        QFETCH(QDateTime, expected);
        const QLocale before;
        QLocale::setDefault(QLocale(u"en_GB"_qs));
        qputenv("TZ", zone);
        tzset();
        const auto restore = qScopeGuard([before] {
            QLocale::setDefault(before);
            qputenv("TZ", "UTC");
            tzset();
        });
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true)});
        QDateTime now = focusedAt;
        VersionRelease entity(app, std::make_shared<MockVersionReleaseRepository>(), [&now] { return now; });
        VersionReleaseView view(&entity, true);
        view.resize(900, 1400);
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        kit::TrackedDatePicker *picker = view.datePicker();
        QDateTimeEdit *edit = picker->dateEdit();
        QTest::mouseClick(view.releaseTypeRows()[2], Qt::LeftButton, {}, QPoint(30, 10));
        QTRY_VERIFY(picker->isVisible());
        QTest::mouseClick(lineOf(edit), Qt::LeftButton);
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(edit->text(), u"No date chosen"_qs);

        // Opened with nothing chosen: no day is marked as the choice.
        QCalendarWidget *calendar = edit->calendarWidget();
        const auto chosenDays = [calendar] {
            QStringList days;
            auto *grid = calendar->findChild<QTableView *>();
            for (const QModelIndex &index : grid->selectionModel()->selectedIndexes())
                days << index.data().toString();
            return days;
        };
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 6, edit->height() / 2));
        QTRY_VERIFY(calendar->isVisible());
        QCOMPARE(chosenDays(), QStringList());
        // Nor on the next month's page, turned to with its button.
        auto *next = calendar->findChild<QToolButton *>(u"qt_calendar_nextmonth"_qs);
        QVERIFY(next);
        QTest::mouseClick(next, Qt::LeftButton);
        QTRY_COMPARE(calendar->monthShown(), expected.toLocalTime().date().addMonths(1).month());
        QCOMPARE(chosenDays(), QStringList());
        QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Escape);
        QTRY_VERIFY(!calendar->isVisible());
        QVERIFY(!entity.earliestReleaseDate.wrappedValue().has_value());

        // The hour turns while the field stands focused; then today is picked.
        now = pickedAt;
        QVERIFY(clickCalendarDay(edit, pickedAt.toLocalTime().date().day()));
        QCOMPARE(entity.earliestReleaseDate.wrappedValue(), std::optional(expected));
        QCOMPARE(edit->dateTime(), expected);
        QVERIFY2(edit->text().endsWith(expected.toLocalTime().toString(u"HH:mm"_qs)), qPrintable(edit->text()));
        QVERIFY2(picker->refusalText().isEmpty(), qPrintable(picker->refusalText()));

        // Once chosen, the calendar marks that day.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 6, edit->height() / 2));
        QTRY_VERIFY(calendar->isVisible());
        QCOMPARE(chosenDays(), QStringList{QString::number(expected.toLocalTime().date().day())});
        QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Escape);
        QTRY_VERIFY(!calendar->isVisible());
    }

    // What the date field shows, what the entity holds and what the service
    // was sent agree at every step: with no date, while a whole date is typed
    // and after, after a digit typed into the hour, after a day picked in the
    // calendar, and once read back. App Store Connect keeps whole UTC hours:
    // in zones half an hour off UTC the field shows their minutes. The
    // service answers late.
    void scheduledDateShownIsTheDateSent_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("zone");
        // December offsets, minutes east of UTC, as the zones' rules give them.
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("zoneText");
        // Dates and clocks are typed as each locale writes them: en_US has a
        // 12-hour clock and the month before the day.
        QTest::newRow("narrow, English month names, UTC") << 640 << u"en_US"_qs << QByteArray("UTC") << 0 << u"UTC"_qs;
        QTest::newRow("narrow, British, UTC") << 640 << u"en_GB"_qs << QByteArray("UTC") << 0 << u"UTC"_qs;
        QTest::newRow("wide, German month names, UTC") << 1300 << u"de_DE"_qs << QByteArray("UTC") << 0 << u"UTC"_qs;
        QTest::newRow("India") << 900 << u"en_US"_qs << QByteArray("Asia/Kolkata") << 330 << u"UTC+05:30"_qs;
        QTest::newRow("India, British") << 900 << u"en_GB"_qs << QByteArray("Asia/Kolkata") << 330 << u"UTC+05:30"_qs;
        QTest::newRow("Newfoundland") << 900 << u"en_US"_qs << QByteArray("America/St_Johns") << -210
                                      << u"UTC-03:30"_qs;
        QTest::newRow("Newfoundland, British") << 900 << u"en_GB"_qs << QByteArray("America/St_Johns") << -210
                                               << u"UTC-03:30"_qs;
    }
    void scheduledDateShownIsTheDateSent()
    {
        QFETCH(int, width);
        QFETCH(QString, locale);
        QFETCH(QByteArray, zone);
        QFETCH(int, offset);
        QFETCH(QString, zoneText);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        qputenv("TZ", zone);
        tzset();
        const auto restore = qScopeGuard([before] {
            QLocale::setDefault(before);
            qputenv("TZ", "UTC");
            tzset();
        });
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true)});
        m_asc.server->setLatency(std::chrono::milliseconds(400), u"/v1/appStoreVersions"_qs);
        VersionRelease entity(app, std::make_shared<AppStoreConnectVersionReleaseRepository>(m_asc.provider),
                              [] { return kNow; });
        VersionReleaseView view(&entity, true);
        view.resize(width, 1400);
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        kit::TrackedDatePicker *picker = view.datePicker();
        QDateTimeEdit *edit = picker->dateEdit();
        PendingChangesIndicator *bar = view.container()->pendingChanges();
        const bool american = locale == u"en_US"_qs;
        // The day as the row's date begins ("24 Dec", "24. Dez.", "Dec 24"), and the clock as worked out above.
        const auto dayOf = [american](int day) { return american ? u"Dec %1"_qs.arg(day) : QString::number(day); };
        const auto clockOf = [american, offset](int utcHour) { return wallClock(utcHour, offset, american); };
        const auto typedDay = [american](int day) {
            return american ? u"Dec %1, 2026 "_qs.arg(day) : u"%1 Dec 2026 "_qs.arg(day);
        };
        const auto shows = [edit](const QDateTime &date, const QString &day, const QString &clock) {
            const QString text = edit->text();
            return text.startsWith(day) && text.size() > day.size() && !text.at(day.size()).isDigit() &&
                   text.endsWith(u' ' + clock) && edit->dateTime() == date;
        };
        const auto at = [](int day, int hour) { return QDateTime(QDate(2026, 12, day), QTime(hour, 0), Qt::UTC); };

        // Scheduled with no date: none is shown, and the version cannot be saved without one.
        QTest::mouseClick(view.releaseTypeRows()[2], Qt::LeftButton, {}, QPoint(30, 10));
        QTRY_VERIFY(picker->isVisible());
        QCOMPARE(edit->text(), u"No date chosen"_qs);
        QCOMPARE(entity.earliestReleaseDate.wrappedValue(), std::nullopt);
        QCOMPARE(picker->messageText(), u"Earliest release date is required"_qs);
        QCOMPARE(view.dateWarning(), QString());
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(!bar->saveButton()->isEnabled());
        // The times are this computer's, named beside the field.
        QVERIFY2(picker->timeZoneText().contains(zoneText), qPrintable(picker->timeZoneText()));

        // A whole date, typed: a change as soon as it reads as a date.
        QTest::mouseClick(lineOf(edit), Qt::LeftButton);
        typeKeys(typedDay(24) + clockOf(9));
        QCOMPARE(entity.earliestReleaseDate.wrappedValue(), at(24, 9));
        QVERIFY(entity.hasUnsavedChanges());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(entity.earliestReleaseDate.wrappedValue(), at(24, 9));
        QVERIFY2(shows(at(24, 9), dayOf(24), clockOf(9)), qPrintable(edit->text()));
        QVERIFY(picker->refusalText().isEmpty());

        // Over the whole text again, after Ctrl+A.
        QTest::mouseClick(lineOf(edit), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeKeys(typedDay(23) + clockOf(8));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(entity.earliestReleaseDate.wrappedValue(), at(23, 8));
        QVERIFY2(shows(at(23, 8), dayOf(23), clockOf(8)), qPrintable(edit->text()));

        // Digits typed with the cursor inside the hour replace the hour; the
        // zone's minutes stay.
        QVERIFY(clickAtCharacter(edit, int(lineOf(edit)->text().indexOf(clockOf(8))) + 1));
        if (american) {
            // Five in the afternoon: the hour, then the half of the day.
            typeKeys(u"5"_qs);
            const QString text = lineOf(edit)->text();
            QVERIFY(clickAtCharacter(edit, int(text.lastIndexOf(u'M')) - 1));
            typeKeys(u"PM"_qs);
        } else {
            typeKeys(u"17"_qs);
        }
        const int minutes = ((offset % 60) + 60) % 60;
        const QDateTime hour =
            QDateTime(QDate(2026, 12, 23), QTime(17, minutes), Qt::OffsetFromUTC, offset * 60).toUTC();
        QCOMPARE(hour.time().minute(), 0);
        QCOMPARE(entity.earliestReleaseDate.wrappedValue(), hour);
        const QString seventeen = u"%1:%2%3"_qs.arg(american ? u"5"_qs : u"17"_qs)
                                      .arg(minutes, 2, 10, QLatin1Char('0'))
                                      .arg(american ? u" PM"_qs : QString());
        QVERIFY2(shows(hour, dayOf(23), seventeen), qPrintable(edit->text()));

        // A day from the calendar keeps the time.
        QVERIFY(clickCalendarDay(edit, 22));
        const QDateTime picked = hour.addDays(-1);
        QCOMPARE(entity.earliestReleaseDate.wrappedValue(), picked);
        QVERIFY2(shows(picked, dayOf(22), seventeen), qPrintable(edit->text()));

        QTRY_VERIFY(bar->saveButton()->isEnabled());
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!entity.hasUnsavedChanges(), 10000);
        const auto requests = m_asc.server->requests();
        QCOMPARE(requests.size(), 1);
        const QJsonObject sent = requests[0].body["data"]["attributes"].toObject();
        QCOMPARE(sent.value("releaseType"), u"SCHEDULED"_qs);
        QCOMPARE(sent.value("earliestReleaseDate"),
                 u"2026-12-22T%1:00:00Z"_qs.arg(picked.time().hour(), 2, 10, QLatin1Char('0')));
        QVERIFY(shows(picked, dayOf(22), seventeen));

        // Read back from the service, as a refresh does: the same date.
        const QString stored = m_asc.server->resource(u"appStoreVersions"_qs, u"v-1"_qs)
                                   ->value("attributes")["earliestReleaseDate"]
                                   .toString();
        app->selectedVersion()->setEarliestReleaseDate(QDateTime::fromString(stored, Qt::ISODate));
        entity.loadData();
        QVERIFY2(shows(picked, dayOf(22), seventeen), qPrintable(edit->text()));
        QVERIFY(!entity.hasUnsavedChanges());
    }

    // A date typed over the field and not yet confirmed is a change, and the
    // editor may go while it is typed (its window closed): the date stays
    // with the entity, to be saved or asked about, and the editor going
    // takes in nothing of what it hears on its way out.
    void anEditorClosedWhileADateIsTypedLeavesItPending()
    {
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true)});
        app->selectedVersion()->setReleaseType(ReleaseType::Scheduled);
        VersionRelease entity(app, std::make_shared<MockVersionReleaseRepository>(), [] { return kNow; });
        auto *view = new VersionReleaseView(&entity, true);
        view->resize(900, 1400);
        view->show();
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view));
        QDateTimeEdit *edit = view->datePicker()->dateEdit();
        QTRY_VERIFY(edit->isVisible());
        QTest::mouseClick(lineOf(edit), Qt::LeftButton);
        typeKeys(u"24 Dec 2026 09:00"_qs);
        QVERIFY(view->datePicker()->typedEntry()->hasFocus());
        delete view;
        const QDateTime typed(QDate(2026, 12, 24), QTime(9, 0));
        QCOMPARE(entity.earliestReleaseDate.wrappedValue(), typed);
        QVERIFY(entity.hasUnsavedChanges());
    }

    // A day before the earliest one is refused where it was picked, and the
    // field goes back to the date it holds; the change made before stays
    // pending. The reason goes once the field is given another value, and
    // text that is not a date stays to be mended until Escape.
    void refusedAndUnreadableDatesGoBackWithTheirReason()
    {
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true)});
        app->selectedVersion()->setReleaseType(ReleaseType::Scheduled);
        const QDateTime stored(QDate(2026, 3, 20), QTime(15, 0));
        app->selectedVersion()->setEarliestReleaseDate(stored);
        VersionRelease entity(app, std::make_shared<AppStoreConnectVersionReleaseRepository>(m_asc.provider),
                              [] { return kNow; });
        VersionReleaseView view(&entity, true);
        view.resize(900, 1400);
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        kit::TrackedDatePicker *picker = view.datePicker();
        QDateTimeEdit *edit = picker->dateEdit();
        PendingChangesIndicator *bar = view.container()->pendingChanges();
        QTRY_VERIFY(picker->isVisible());
        QCOMPARE(edit->dateTime(), stored);

        QVERIFY(clickCalendarDay(edit, 12));
        const QDateTime chosen(QDate(2026, 3, 12), QTime(15, 0));
        QCOMPARE(entity.earliestReleaseDate.wrappedValue(), chosen);
        QTRY_VERIFY(bar->isVisible());

        // The 5th is before the earliest day (the 10th): the calendar does not take it.
        QVERIFY(!clickCalendarDay(edit, 5));
        QCOMPARE(edit->calendarWidget()->minimumDate(), QDate(2026, 3, 10));
        QTest::keyClick(edit->calendarWidget()->findChild<QTableView *>(), Qt::Key_Escape);
        QTRY_VERIFY(!edit->calendarWidget()->isVisible());
        QCOMPARE(entity.earliestReleaseDate.wrappedValue(), chosen);
        // Typed, it is refused with why, and not left shown.
        QTest::mouseClick(lineOf(edit), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeKeys(u"5 Mar 2026 15:00"_qs);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY2(picker->refusalText().contains(u"cannot be chosen"_qs), qPrintable(picker->refusalText()));
        QCOMPARE(entity.earliestReleaseDate.wrappedValue(), chosen);
        QCOMPARE(edit->dateTime(), chosen);
        QVERIFY(bar->isVisible());
        QVERIFY(bar->saveButton()->isEnabled());

        // Discard gives the stored date back, and the reason no longer applies.
        QTest::mouseClick(bar->discardButton(), Qt::LeftButton);
        QMessageBox *question = nullptr;
        QTRY_VERIFY((question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())));
        QTest::mouseClick(question->findChild<QPushButton *>(u"confirmDiscardAll"_qs), Qt::LeftButton);
        QTRY_COMPARE(entity.earliestReleaseDate.wrappedValue(), stored);
        QCOMPARE(edit->dateTime(), stored);
        QCOMPARE(picker->refusalText(), QString());

        // Text that is no date is kept, with why, until the user gives it up:
        // a change that cannot be saved as long as it stands.
        QTest::mouseClick(lineOf(edit), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeKeys(u"next friday"_qs);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Why, and what to do, in the rule's words as the bar says them.
        const QString why = entity.earliestReleaseDate.validationResult().message();
        QVERIFY2(why.contains(u"cannot be used"_qs), qPrintable(why));
        QVERIFY2(picker->messageLineText().startsWith(why), qPrintable(picker->messageLineText()));
        QVERIFY(picker->typedEntry()->isVisible());
        QCOMPARE(picker->typedEntry()->text(), u"next friday"_qs);
        QVERIFY(entity.hasUnsavedChanges());
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(!bar->saveButton()->isEnabled());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!picker->typedEntry()->isVisible());
        QVERIFY(edit->isVisible());
        QCOMPARE(picker->refusalText(), QString());
        QCOMPARE(edit->dateTime(), stored);
        QVERIFY(!entity.hasUnsavedChanges());
    }

    // Text that is no date stands in a row that a release type without a
    // date hides: it then blocks nothing and is not sent, and it is kept, to
    // be judged again once Scheduled is chosen.
    void aHiddenDateRowNeitherBlocksNorSendsItsText()
    {
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true)});
        app->selectedVersion()->setReleaseType(ReleaseType::Scheduled);
        app->selectedVersion()->setEarliestReleaseDate(kNow.addDays(5));
        VersionRelease entity(app, std::make_shared<AppStoreConnectVersionReleaseRepository>(m_asc.provider),
                              [] { return kNow; });
        VersionReleaseView view(&entity, true);
        view.resize(900, 1400);
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        kit::TrackedDatePicker *picker = view.datePicker();
        PendingChangesIndicator *bar = view.container()->pendingChanges();
        QTRY_VERIFY(picker->isVisible());

        QTest::mouseClick(lineOf(picker->dateEdit()), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeKeys(u"next friday"_qs);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(!bar->saveButton()->isEnabled());

        ReleaseTypeOptionRow *manual = view.releaseTypeRows()[0];
        QTest::mouseClick(manual, Qt::LeftButton, {}, QPoint(30, 10));
        QCOMPARE(entity.releaseType.wrappedValue(), ReleaseType::Manual);
        QTRY_VERIFY(!picker->isVisible());
        QTRY_VERIFY(bar->saveButton()->isEnabled());
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!entity.hasUnsavedChanges());
        const QJsonObject sent = m_asc.server->requests().last().body["data"]["attributes"].toObject();
        QCOMPARE(sent.value("releaseType"), u"MANUAL"_qs);
        QVERIFY(!sent.contains("earliestReleaseDate"));

        QTest::mouseClick(view.releaseTypeRows()[2], Qt::LeftButton, {}, QPoint(30, 10));
        QTRY_VERIFY(picker->isVisible());
        QCOMPARE(picker->typedEntry()->text(), u"next friday"_qs);
        QVERIFY(!entity.isValid());
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(!bar->saveButton()->isEnabled());
    }

    // A refresh and a language switch load the stored values again, also an
    // equal one: the reason a pick was refused no longer stands, whether or
    // not another field holds an edit.
    void aReloadEndsARefusal_data()
    {
        QTest::addColumn<bool>("languageSwitch");
        QTest::addColumn<bool>("pendingEdit");
        QTest::newRow("refresh") << false << false;
        QTest::newRow("refresh with an edit") << false << true;
        QTest::newRow("language switch") << true << false;
        QTest::newRow("language switch with an edit") << true << true;
    }

    void aReloadEndsARefusal()
    {
        QFETCH(bool, languageSwitch);
        QFETCH(bool, pendingEdit);
        AppStore::AppPtr app = seedEditableApp({modelBuild(u"b7"_qs, u"7"_qs, true)});
        app->selectedVersion()->setReleaseType(ReleaseType::Scheduled);
        const QDateTime stored(QDate(2026, 3, 20), QTime(15, 0));
        app->selectedVersion()->setEarliestReleaseDate(stored);
        VersionRelease entity(app, std::make_shared<AppStoreConnectVersionReleaseRepository>(m_asc.provider),
                              [] { return kNow; });
        VersionReleaseView view(&entity, true);
        view.resize(900, 1400);
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        kit::TrackedDatePicker *picker = view.datePicker();
        QTRY_VERIFY(picker->isVisible());
        if (pendingEdit) {
            auto *copyright = qobject_cast<QLineEdit *>(view.copyrightRow()->inputWidget());
            QTest::mouseClick(copyright, Qt::LeftButton);
            QTest::keyClick(copyright, Qt::Key_End);
            QTest::keyClicks(copyright, u" Ltd"_qs);
            QVERIFY(entity.hasUnsavedChanges());
        }
        QTest::mouseClick(lineOf(picker->dateEdit()), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeKeys(u"5 Mar 2026 15:00"_qs);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY2(picker->refusalText().contains(u"cannot be chosen"_qs), qPrintable(picker->refusalText()));
        QCOMPARE(entity.earliestReleaseDate.wrappedValue(), stored);

        // What the service does once its answer is in: the same values again.
        if (languageSwitch) {
            app->appInfo()->setCurrentLocale(u"de-DE"_qs);
        } else {
            app->selectedVersion()->setEarliestReleaseDate(stored);
            emit app->detailsReloaded();
        }
        QTRY_COMPARE(picker->refusalText(), QString());
        QCOMPARE(picker->dateEdit()->dateTime(), stored);
        QCOMPARE(entity.hasUnsavedChanges(), pendingEdit);
        if (pendingEdit)
            QCOMPARE(entity.copyright.wrappedValue(), u"2026 Alpine Ltd"_qs);
    }

    void appReviewShowsTheSelectedAppsSubmissionsAndVersions()
    {
        auto &s = *m_asc.server;
        s.put(u"apps"_qs, u"app-1"_qs, QJsonObject{{"name", "Alpine"}});
        s.put(u"appStoreVersions"_qs, u"v-2"_qs,
              QJsonObject{{"versionString", "2.0"},
                          {"platform", "IOS"},
                          {"appVersionState", "WAITING_FOR_REVIEW"},
                          {"createdDate", "2026-03-01T10:00:00Z"}},
              AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs));
        s.put(u"appStoreVersions"_qs, u"v-1"_qs,
              QJsonObject{{"versionString", "1.0"}, {"platform", "IOS"}, {"appVersionState", "READY_FOR_SALE"}},
              AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs));
        QJsonObject forReview = AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs);
        forReview.insert("appStoreVersionForReview", fakes::FakeAscServer::toOne(u"appStoreVersions"_qs, u"v-2"_qs));
        s.put(u"reviewSubmissions"_qs, u"rs-old"_qs,
              QJsonObject{{"platform", "IOS"}, {"state", "COMPLETE"}, {"submittedDate", "2026-01-01T10:00:00Z"}},
              AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs));
        s.put(u"reviewSubmissions"_qs, u"rs-new"_qs,
              QJsonObject{
                  {"platform", "IOS"}, {"state", "WAITING_FOR_REVIEW"}, {"submittedDate", "2026-03-02T09:00:00Z"}},
              forReview);

        auto version = std::make_shared<AppStore::AppStoreVersion>(
            u"v-2"_qs, u"2.0"_qs, u"IOS"_qs, std::nullopt, u"WAITING_FOR_REVIEW"_qs, std::nullopt, std::nullopt,
            QList<AppStore::AppStoreVersionLocalization>{}, QList<AppStore::Build>{}, std::nullopt);
        AppStore::AppPtr app = fixtures::app({version});
        EnvironmentValues environment;
        environment.apiProvider = m_asc.provider;
        environment.applicationState = std::make_shared<ApplicationState>(app);

        AppReviewDetailView view(environment);
        view.resize(1000, 900);
        view.show();
        QTRY_COMPARE(view.state(), AppOverviewScreen::State::loaded);
        QCOMPARE(view.history().submissions.value(0).id, u"rs-new"_qs);
        auto *status = view.findChild<QWidget *>(u"reviewStatus"_qs);
        QVERIFY(status);
        QCOMPARE(status->findChild<QLabel *>(u"title"_qs)->text(), u"Waiting for Review"_qs);
        QCOMPARE(view.findChildren<ReviewTimelineItem *>().size(), 4);
        // Dates read as everywhere else, in the user's locale.
        QStringList shown;
        for (QLabel *label : view.findChildren<QLabel *>())
            shown.append(label->text());
        QVERIFY2(shown.contains(kit::mediumDateTimeText(QDateTime::fromString(u"2026-03-02T09:00:00Z"_qs, Qt::ISODate))),
                 qPrintable(shown.join(u'|')));
        const QList<ModernReviewVersionRow *> rows = view.findChildren<ModernReviewVersionRow *>();
        QCOMPARE(rows.size(), 2);
        const auto current =
            std::find_if(rows.cbegin(), rows.cend(), [](auto *row) { return row->showsCurrentBadge(); });
        QVERIFY(current != rows.cend());
        QCOMPARE((*current)->version().version, u"2.0"_qs);
        QCOMPARE((*current)->statusKey(), u"waiting_for_review"_qs);

        // A failed load says so where it happened and can be retried.
        s.failNext(u"GET"_qs, u"/v1/apps/app-1/appStoreVersions"_qs, 503);
        view.reload();
        QTRY_COMPARE(view.state(), AppOverviewScreen::State::failed);
        auto *retry = view.findChild<QPushButton *>(u"retry"_qs);
        QVERIFY(retry);
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(view.state(), AppOverviewScreen::State::loaded);
    }

    // With 2.0 in preparation and 1.9's review complete, the status says
    // which version it is for, and that 2.0 has not been submitted.
    void appReviewNamesTheVersionEachStatusIsFor()
    {
        auto &s = *m_asc.server;
        s.put(u"apps"_qs, u"app-1"_qs, QJsonObject{{"name", "Alpine"}});
        s.put(u"appStoreVersions"_qs, u"v-20"_qs,
              QJsonObject{{"versionString", "2.0"}, {"platform", "IOS"}, {"appVersionState", "PREPARE_FOR_SUBMISSION"}},
              AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs));
        s.put(u"appStoreVersions"_qs, u"v-19"_qs,
              QJsonObject{{"versionString", "1.9"}, {"platform", "IOS"}, {"appVersionState", "READY_FOR_SALE"}},
              AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs));
        QJsonObject forReview = AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs);
        forReview.insert("appStoreVersionForReview", fakes::FakeAscServer::toOne(u"appStoreVersions"_qs, u"v-19"_qs));
        s.put(u"reviewSubmissions"_qs, u"rs-19"_qs,
              QJsonObject{{"platform", "IOS"}, {"state", "COMPLETE"}, {"submittedDate", "2026-02-01T10:00:00Z"}},
              forReview);
        const auto version = [](const QString &id, const QString &number, const QString &state) {
            return std::make_shared<AppStore::AppStoreVersion>(
                id, number, u"IOS"_qs, std::nullopt, state, std::nullopt, std::nullopt,
                QList<AppStore::AppStoreVersionLocalization>{}, QList<AppStore::Build>{}, std::nullopt);
        };
        AppStore::AppPtr app = fixtures::app({version(u"v-20"_qs, u"2.0"_qs, u"PREPARE_FOR_SUBMISSION"_qs),
                                              version(u"v-19"_qs, u"1.9"_qs, u"READY_FOR_SALE"_qs)});
        QVERIFY(app->switchVersion(u"v-20"_qs));
        EnvironmentValues environment;
        environment.apiProvider = m_asc.provider;
        environment.applicationState = std::make_shared<ApplicationState>(app);
        AppReviewDetailView view(environment);
        view.resize(1000, 900);
        view.show();
        QTRY_COMPARE(view.state(), AppOverviewScreen::State::loaded);

        const auto status = [&view] { return view.findChild<QWidget *>(u"reviewStatus"_qs); };
        QCOMPARE(status()->findChild<QLabel *>(u"title"_qs)->text(), u"Ready for Sale"_qs);
        QCOMPARE(status()->findChild<QLabel *>(u"subtitle"_qs)->text(),
                 u"Version 1.9 · Your app has been approved and is available on the App Store"_qs);
        QLabel *note = nullptr;
        QTRY_VERIFY((note = view.findChild<QLabel *>(u"reviewVersionNote"_qs)) && note->isVisible());
        QCOMPARE(note->text(),
                 u"Version 2.0 has not been submitted for review yet; the status above is for version 1.9."_qs);

        // On 1.9 itself the status is its own: no note.
        QVERIFY(app->switchVersion(u"v-19"_qs));
        QTRY_VERIFY(!view.findChild<QLabel *>(u"reviewVersionNote"_qs));
        QCOMPARE(status()->findChild<QLabel *>(u"subtitle"_qs)->text(),
                 u"Version 1.9 · Your app has been approved and is available on the App Store"_qs);
    }

    // What App Review says follows the version's state as App Store Connect
    // gives it (both state fields, as an account holds them), with or without
    // a listed review submission; the service answers late.
    void appReviewFollowsTheVersionsState_data()
    {
        QTest::addColumn<QString>("versionState");
        QTest::addColumn<QString>("storeState");
        QTest::addColumn<QString>("submissionState");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("on sale, no submission listed")
            << u"READY_FOR_DISTRIBUTION"_qs << u"READY_FOR_SALE"_qs << QString() << u"Ready for Sale"_qs
            << u"checkmark.seal.fill"_qs
            << QStringList{"Submitted for Review", "In Review", "Approved", "Ready for Sale"};
        QTest::newRow("on sale, review complete")
            << u"READY_FOR_DISTRIBUTION"_qs << u"READY_FOR_SALE"_qs << u"COMPLETE"_qs << u"Ready for Sale"_qs
            << u"checkmark.seal.fill"_qs
            << QStringList{"Submitted for Review", "In Review", "Approved", "Ready for Sale"};
        QTest::newRow("rejected, review complete")
            << u"REJECTED"_qs << u"REJECTED"_qs << u"COMPLETE"_qs << u"Rejected"_qs << u"xmark.octagon.fill"_qs
            << QStringList{"Submitted for Review", "In Review", "Rejected"};
        QTest::newRow("metadata rejected, no submission listed")
            << u"METADATA_REJECTED"_qs << u"METADATA_REJECTED"_qs << QString() << u"Metadata Rejected"_qs
            << u"xmark.octagon.fill"_qs << QStringList{"Submitted for Review", "In Review", "Metadata Rejected"};
        // Withdrawn while it waited: App Review never looked at it.
        QTest::newRow("withdrawn") << u"DEVELOPER_REJECTED"_qs << u"DEVELOPER_REJECTED"_qs << u"COMPLETE"_qs
                                   << u"Developer Rejected"_qs << u"arrow.uturn.backward.circle"_qs
                                   << QStringList{"Submitted for Review", "Withdrawn from Review"};
        QTest::newRow("withdrawn, still canceling")
            << u"DEVELOPER_REJECTED"_qs << u"DEVELOPER_REJECTED"_qs << u"CANCELING"_qs << u"Developer Rejected"_qs
            << u"arrow.uturn.backward.circle"_qs << QStringList{"Submitted for Review", "Withdrawn from Review"};
        QTest::newRow("withdrawn, no submission listed")
            << u"DEVELOPER_REJECTED"_qs << u"DEVELOPER_REJECTED"_qs << QString() << u"Developer Rejected"_qs
            << u"arrow.uturn.backward.circle"_qs << QStringList{"Submitted for Review", "Withdrawn from Review"};
        QTest::newRow("waiting for review")
            << u"WAITING_FOR_REVIEW"_qs << u"WAITING_FOR_REVIEW"_qs << u"WAITING_FOR_REVIEW"_qs
            << u"Waiting for Review"_qs << u"clock"_qs
            << QStringList{"Submitted for Review", "Waiting for Review", "In Review", "Review Complete"};
        QTest::newRow("in preparation, nothing submitted")
            << u"PREPARE_FOR_SUBMISSION"_qs << u"PREPARE_FOR_SUBMISSION"_qs << QString() << u"No Review Submission"_qs
            << u"doc.badge.plus"_qs << QStringList{};
    }
    void appReviewFollowsTheVersionsState()
    {
        QFETCH(QString, versionState);
        QFETCH(QString, storeState);
        QFETCH(QString, submissionState);
        QFETCH(QString, title);
        QFETCH(QString, symbol);
        QFETCH(QStringList, steps);
        auto &s = *m_asc.server;
        s.setLatency(std::chrono::milliseconds(300));
        s.put(u"apps"_qs, u"app-1"_qs, QJsonObject{{"name", "Alpine"}});
        s.put(u"appStoreVersions"_qs, u"v-3"_qs,
              QJsonObject{{"versionString", "3.0"},
                          {"platform", "IOS"},
                          {"appVersionState", versionState},
                          {"appStoreState", storeState},
                          {"createdDate", "2026-01-20T10:00:00Z"}},
              AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs));
        if (!submissionState.isEmpty()) {
            QJsonObject forReview = AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs);
            forReview.insert("appStoreVersionForReview",
                             fakes::FakeAscServer::toOne(u"appStoreVersions"_qs, u"v-3"_qs));
            s.put(
                u"reviewSubmissions"_qs, u"rs-3"_qs,
                QJsonObject{{"platform", "IOS"}, {"state", submissionState}, {"submittedDate", "2026-02-01T10:00:00Z"}},
                forReview);
        }
        const QString v3 = m_asc.fetched(u"appStoreVersions"_qs, u"v-3"_qs).id;
        auto version = std::make_shared<AppStore::AppStoreVersion>(
            v3, u"3.0"_qs, u"IOS"_qs, std::nullopt, versionState, std::nullopt, std::nullopt,
            QList<AppStore::AppStoreVersionLocalization>{}, QList<AppStore::Build>{}, std::nullopt);
        AppStore::AppPtr app = fixtures::app({version});
        EnvironmentValues environment;
        environment.apiProvider = m_asc.provider;
        environment.applicationState = std::make_shared<ApplicationState>(app);
        AppReviewDetailView view(environment);
        view.resize(1000, 900);
        view.show();
        QTRY_COMPARE_WITH_TIMEOUT(view.state(), AppOverviewScreen::State::loaded, 10000);

        auto *status = view.findChild<kit::ModernStatusRow *>(u"reviewStatus"_qs);
        QVERIFY(status);
        QCOMPARE(status->findChild<QLabel *>(u"title"_qs)->text(), title);
        QCOMPARE(status->findChild<kit::SymbolView *>()->symbolName(), symbol);
        const QString subtitle = status->findChild<QLabel *>(u"subtitle"_qs)->text();
        QCOMPARE(subtitle.contains(u"not been submitted"_qs), submissionState.isEmpty() && steps.isEmpty());
        QCOMPARE(timelineTitles(view), steps);
    }

    // A state reads the same wherever the page names it in full (the version
    // history's rows and the status row's title) and wherever a badge names it
    // short (the rows' and the status row's badges, as the sidebar does); a
    // state the app does not know yet is written the same way.
    void appReviewNamesEachStateOneWay_data()
    {
        QTest::addColumn<QString>("versionState");
        QTest::addColumn<QString>("submissionState"); // empty: none listed
        QTest::addColumn<QString>("fullName");        // history row
        QTest::addColumn<QString>("shortName");       // badges of the version's state
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("badge");
        QTest::newRow("waiting") << u"WAITING_FOR_REVIEW"_qs << u"WAITING_FOR_REVIEW"_qs << u"Waiting for Review"_qs
                                 << u"Waiting for Review"_qs << u"Waiting for Review"_qs << u"Waiting for Review"_qs;
        QTest::newRow("export compliance")
            << u"WAITING_FOR_EXPORT_COMPLIANCE"_qs << QString() << u"Waiting for Export Compliance"_qs
            << u"Waiting for Export Compliance"_qs << u"Waiting for Export Compliance"_qs
            << u"Waiting for Export Compliance"_qs;
        QTest::newRow("on sale") << u"READY_FOR_DISTRIBUTION"_qs << u"COMPLETE"_qs << u"Ready for Sale"_qs
                                 << u"Ready"_qs << u"Ready for Sale"_qs << u"Ready"_qs;
        QTest::newRow("on sale, older name") << u"READY_FOR_SALE"_qs << QString() << u"Ready for Sale"_qs << u"Ready"_qs
                                             << u"Ready for Sale"_qs << u"Ready"_qs;
        QTest::newRow("pending release") << u"PENDING_DEVELOPER_RELEASE"_qs << u"COMPLETE"_qs
                                         << u"Pending Developer Release"_qs << u"Pending Developer Release"_qs
                                         << u"Pending Developer Release"_qs << u"Pending Developer Release"_qs;
        QTest::newRow("withdrawn") << u"DEVELOPER_REJECTED"_qs << u"COMPLETE"_qs << u"Developer Rejected"_qs
                                   << u"Developer Rejected"_qs << u"Developer Rejected"_qs << u"Developer Rejected"_qs;
        QTest::newRow("replaced") << u"REPLACED_WITH_NEW_VERSION"_qs << QString() << u"Replaced with New Version"_qs
                                  << u"Replaced with New Version"_qs << u"Replaced with New Version"_qs
                                  << u"Replaced with New Version"_qs;
        QTest::newRow("removed by the developer")
            << u"DEVELOPER_REMOVED_FROM_SALE"_qs << QString() << u"Developer Removed from Sale"_qs
            << u"Developer Removed from Sale"_qs << u"Developer Removed from Sale"_qs
            << u"Developer Removed from Sale"_qs;
        // The title tells the verdict; the badge still names the state.
        QTest::newRow("approved") << u"PENDING_APPLE_RELEASE"_qs << u"COMPLETE"_qs << u"Pending Apple Release"_qs
                                  << u"Pending Apple Release"_qs << u"Approved"_qs << u"Pending Apple Release"_qs;
        QTest::newRow("unknown submission state")
            << u"PREPARE_FOR_SUBMISSION"_qs << u"HELD_FOR_LEGAL_REVIEW"_qs << u"Prepare for Submission"_qs
            << u"Preparing"_qs << u"Held for Legal Review"_qs << u"Held for Legal Review"_qs;
    }
    void appReviewNamesEachStateOneWay()
    {
        QFETCH(QString, versionState);
        QFETCH(QString, submissionState);
        QFETCH(QString, fullName);
        QFETCH(QString, shortName);
        QFETCH(QString, title);
        QFETCH(QString, badge);
        auto &s = *m_asc.server;
        s.put(u"apps"_qs, u"app-1"_qs, QJsonObject{{"name", "Alpine"}});
        s.put(u"appStoreVersions"_qs, u"v-6"_qs,
              QJsonObject{{"versionString", "6.0"}, {"platform", "IOS"}, {"appVersionState", versionState}},
              AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs));
        if (!submissionState.isEmpty()) {
            QJsonObject forReview = AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs);
            forReview.insert("appStoreVersionForReview",
                             fakes::FakeAscServer::toOne(u"appStoreVersions"_qs, u"v-6"_qs));
            s.put(
                u"reviewSubmissions"_qs, u"rs-6"_qs,
                QJsonObject{{"platform", "IOS"}, {"state", submissionState}, {"submittedDate", "2026-02-01T10:00:00Z"}},
                forReview);
        }
        auto version = std::make_shared<AppStore::AppStoreVersion>(
            u"v-6"_qs, u"6.0"_qs, u"IOS"_qs, std::nullopt, versionState, std::nullopt, std::nullopt,
            QList<AppStore::AppStoreVersionLocalization>{}, QList<AppStore::Build>{}, std::nullopt);
        EnvironmentValues environment;
        environment.apiProvider = m_asc.provider;
        environment.applicationState = std::make_shared<ApplicationState>(fixtures::app({version}));
        AppReviewDetailView view(environment);
        view.resize(1000, 900);
        view.show();
        QTRY_COMPARE(view.state(), AppOverviewScreen::State::loaded);

        const QList<ModernReviewVersionRow *> rows = view.findChildren<ModernReviewVersionRow *>();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first()->version().status, fullName);
        QCOMPARE(rows.first()->findChild<QLabel *>(u"stateName"_qs)->text(), fullName);
        // Badges name the version's state short, as the sidebar's does.
        QCOMPARE(kit::StatusBadge::presentation(versionState).label, shortName);
        QCOMPARE(AppStore::stateDisplayName(versionState), shortName);
        auto *status = view.findChild<kit::ModernStatusRow *>(u"reviewStatus"_qs);
        QVERIFY(status);
        QCOMPARE(status->findChild<QLabel *>(u"title"_qs)->text(), title);
        QCOMPARE(status->findChild<kit::StatusBadge *>()->label(), badge);
    }

    // Submitted just now through the app's own requests: the timeline starts
    // with the submission and when it was made.
    void appReviewRightAfterASubmissionShowsItsStep()
    {
        auto &s = *m_asc.server;
        s.put(u"apps"_qs, u"app-1"_qs, QJsonObject{{"name", "Alpine"}});
        s.put(u"appStoreVersions"_qs, u"v-4"_qs,
              QJsonObject{{"versionString", "4.0"}, {"platform", "IOS"}, {"appVersionState", "PREPARE_FOR_SUBMISSION"}},
              AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs));
        DefaultAppReleaseService release(m_asc.provider);
        const AppVersion submitted{u"v-4"_qs, u"app-1"_qs, u"4.0"_qs, u"IOS"_qs, std::nullopt, QString(),
                                   u"PREPARE_FOR_SUBMISSION"_qs};
        QVERIFY(testing::waitFor(release.submitForReview(submitted, u"IOS"_qs)).has_value());

        auto version = std::make_shared<AppStore::AppStoreVersion>(
            u"v-4"_qs, u"4.0"_qs, u"IOS"_qs, std::nullopt, u"WAITING_FOR_REVIEW"_qs, std::nullopt, std::nullopt,
            QList<AppStore::AppStoreVersionLocalization>{}, QList<AppStore::Build>{}, std::nullopt);
        EnvironmentValues environment;
        environment.apiProvider = m_asc.provider;
        environment.applicationState = std::make_shared<ApplicationState>(fixtures::app({version}));
        AppReviewDetailView view(environment);
        view.resize(1000, 900);
        view.show();
        QTRY_COMPARE(view.state(), AppOverviewScreen::State::loaded);
        QCOMPARE(timelineTitles(view),
                 (QStringList{"Submitted for Review", "Waiting for Review", "In Review", "Review Complete"}));
        const QStringList first = timelineSteps(view).value(0);
        QCOMPARE(first.size(), 2);
        QVERIFY2(first.at(1).contains(QLocale().toString(QDate::currentDate(), u"yyyy"_qs)), qPrintable(first.at(1)));
    }

    // Right after a submission App Store Connect may still list it as it was
    // before: not yet submitted, or not at all. App Review shows it as the app
    // made it, dated as the service answered, also where the page was already
    // shown when the submission was made.
    void appReviewShowsASubmissionTheListingDoesNotShowYet_data()
    {
        // Whether the service has yet to apply the submit (else it lists no
        // submission yet at all), and whether the page was open before.
        QTest::addColumn<bool>("submitLate");
        QTest::addColumn<bool>("shownBefore");
        // A resubmission: the listing shows only an earlier submission of the
        // version, with its verdict, and the version's state as it then was.
        QTest::addColumn<QString>("earlierVerdict");
        QTest::addColumn<QString>("versionState");
        const QString preparing = u"PREPARE_FOR_SUBMISSION"_qs;
        QTest::newRow("listed as not yet submitted") << true << false << QString() << preparing;
        QTest::newRow("not listed yet") << false << false << QString() << preparing;
        QTest::newRow("shown before the submission") << false << true << QString() << preparing;
        QTest::newRow("an earlier one listed") << false << false << u"UNRESOLVED_ISSUES"_qs << preparing;
        QTest::newRow("an earlier one listed, the version rejected")
            << true << false << u"UNRESOLVED_ISSUES"_qs << u"REJECTED"_qs;
    }
    void appReviewShowsASubmissionTheListingDoesNotShowYet()
    {
        QFETCH(bool, submitLate);
        QFETCH(bool, shownBefore);
        QFETCH(QString, earlierVerdict);
        QFETCH(QString, versionState);
        auto &s = *m_asc.server;
        s.put(u"apps"_qs, u"app-1"_qs, QJsonObject{{"name", "Alpine"}});
        s.put(u"appStoreVersions"_qs, u"v-5"_qs,
              QJsonObject{{"versionString", "5.0"}, {"platform", "IOS"}, {"appVersionState", versionState}},
              AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs));
        auto version = std::make_shared<AppStore::AppStoreVersion>(
            u"v-5"_qs, u"5.0"_qs, u"IOS"_qs, std::nullopt, u"PREPARE_FOR_SUBMISSION"_qs, std::nullopt, std::nullopt,
            QList<AppStore::AppStoreVersionLocalization>{}, QList<AppStore::Build>{}, std::nullopt);
        EnvironmentValues environment;
        environment.apiProvider = m_asc.provider;
        environment.applicationState = std::make_shared<ApplicationState>(fixtures::app({version}));
        std::unique_ptr<AppReviewDetailView> page;
        const auto open = [&] {
            page = std::make_unique<AppReviewDetailView>(environment);
            page->resize(1000, 900);
            page->show();
            return QTest::qWaitFor([&] { return page->state() == AppOverviewScreen::State::loaded; });
        };
        if (shownBefore) {
            QVERIFY(open());
            QCOMPARE(timelineTitles(*page), QStringList{});
        }

        if (submitLate)
            s.setLateWrites(u"PATCH"_qs, u"/v1/reviewSubmissions/"_qs, std::chrono::seconds(30));
        DefaultAppReleaseService release(m_asc.provider);
        const AppVersion submitted{
            u"v-5"_qs, u"app-1"_qs, u"5.0"_qs, u"IOS"_qs, std::nullopt, QString(), u"PREPARE_FOR_SUBMISSION"_qs};
        const auto reply = testing::waitFor(release.submitForReview(submitted, u"IOS"_qs));
        QVERIFY(reply && reply->data.attributes && reply->data.attributes->submittedDate);
        const QDateTime answered = *reply->data.attributes->submittedDate;
        if (!earlierVerdict.isEmpty()) {
            const QJsonObject earlier{
                {"type", "reviewSubmissions"},
                {"id", "rs-earlier"},
                {"attributes", QJsonObject{{"platform", "IOS"},
                                           {"state", earlierVerdict},
                                           {"submittedDate",
                                            QDateTime::currentDateTimeUtc().addDays(-7).toString(Qt::ISODate)}}},
                {"relationships", QJsonObject{{"appStoreVersionForReview",
                                               fakes::FakeAscServer::toOne(u"appStoreVersions"_qs, u"v-5"_qs)}}}};
            const QJsonObject version{{"type", "appStoreVersions"},
                                      {"id", "v-5"},
                                      {"attributes", QJsonObject{{"platform", "IOS"}, {"versionString", "5.0"}}}};
            s.replyRawNext(u"GET"_qs, u"/v1/apps/app-1/reviewSubmissions"_qs, 200,
                           QJsonDocument(QJsonObject{{"data", QJsonArray{earlier}}, {"included", QJsonArray{version}}})
                               .toJson());
        } else if (!submitLate && !shownBefore) {
            s.replyRawNext(u"GET"_qs, u"/v1/apps/app-1/reviewSubmissions"_qs, 200, R"({"data": []})");
        }
        // As the submission bar keeps what the service answered.
        version->confirmSubmission(AppStore::ReviewSubmissionInfo{reply->data.id, reply->data.attributes->state,
                                                                  reply->data.attributes->platform, answered});
        if (!shownBefore)
            QVERIFY(open());
        const AppReviewDetailView &view = *page;
        // The listing as the page read it.
        if (!earlierVerdict.isEmpty()) {
            QCOMPARE(view.history().submissions.size(), 1);
            QCOMPARE(view.history().submissions.value(0).id, u"rs-earlier"_qs);
        } else if (submitLate) {
            QVERIFY(!view.history().submissions.value(0).submittedDate);
        } else if (!shownBefore) {
            QVERIFY(view.history().submissions.isEmpty());
        }

        // A page shown before shows it as soon as it is made; what it
        // showed before is gone by then.
        const auto statusTitle = [&view] {
            const auto *status = view.findChild<kit::ModernStatusRow *>(u"reviewStatus"_qs);
            return status ? status->findChild<QLabel *>(u"title"_qs)->text() : QString();
        };
        QTRY_COMPARE(statusTitle(), u"Waiting for Review"_qs);
        QCOMPARE(timelineTitles(view),
                 (QStringList{"Submitted for Review", "Waiting for Review", "In Review", "Review Complete"}));
        QCOMPARE(timelineSteps(view).value(0),
                 (QStringList{"Submitted for Review", kit::mediumDateTimeText(answered)}));
    }

    void testFlightShowsTheNewestBuildAndTheGroups()
    {
        auto &s = *m_asc.server;
        s.put(u"apps"_qs, u"app-1"_qs, QJsonObject{{"name", "Alpine"}});
        s.put(u"preReleaseVersions"_qs, u"pre"_qs, QJsonObject{{"version", "2.0"}, {"platform", "IOS"}});
        const auto build = [&](const QString &id, const QString &number, const QString &uploaded) {
            QJsonObject relationships = AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs);
            relationships.insert("preReleaseVersion", fakes::FakeAscServer::toOne(u"preReleaseVersions"_qs, u"pre"_qs));
            relationships.insert("betaAppReviewSubmission",
                                 fakes::FakeAscServer::toOne(u"betaAppReviewSubmissions"_qs, u"bar-"_qs + id));
            s.put(u"builds"_qs, id,
                  QJsonObject{{"version", number}, {"uploadedDate", uploaded}, {"minOsVersion", "17.0"}},
                  relationships);
            s.put(u"betaAppReviewSubmissions"_qs, u"bar-"_qs + id, QJsonObject{{"betaReviewState", "APPROVED"}});
        };
        build(u"b44"_qs, u"44"_qs, u"2026-03-01T10:00:00Z"_qs);
        build(u"b45"_qs, u"45"_qs, u"2026-03-05T10:00:00Z"_qs);
        // The newest build carries an app clip beside the app: the size shown
        // is the app's universal download.
        QJsonObject newest = *s.resource(u"builds"_qs, u"b45"_qs);
        QJsonObject newestRelationships = newest.value("relationships").toObject();
        newestRelationships.insert(
            "buildBundles", QJsonObject{{"data", QJsonArray{QJsonObject{{"type", "buildBundles"}, {"id", "bb-clip"}},
                                                            QJsonObject{{"type", "buildBundles"}, {"id", "bb-app"}}}}});
        newest.insert("relationships", newestRelationships);
        s.put(newest);
        s.put(u"buildBundles"_qs, u"bb-clip"_qs, QJsonObject{{"bundleType", "APP_CLIP"}});
        s.put(u"buildBundles"_qs, u"bb-app"_qs, QJsonObject{{"bundleType", "APP"}});
        const auto size = [&](const QString &id, const QString &bundle, const char *model, qint64 bytes) {
            s.put(u"buildBundleFileSizes"_qs, id, QJsonObject{{"deviceModel", model}, {"downloadBytes", bytes}},
                  QJsonObject{{"buildBundle", fakes::FakeAscServer::toOne(u"buildBundles"_qs, bundle)}});
        };
        size(u"fs-1"_qs, u"bb-app"_qs, "iPhone16,1", 20'400'000);
        size(u"fs-2"_qs, u"bb-app"_qs, "Universal", 12'500'000);
        size(u"fs-3"_qs, u"bb-clip"_qs, "Universal", 900'000);
        QJsonArray testers;
        for (int i = 0; i < 5; ++i) {
            const QString id = u"t-%1"_qs.arg(i);
            s.put(u"betaTesters"_qs, id, QJsonObject{{"email", id + u"@example.com"_qs}});
            testers.append(QJsonObject{{"type", "betaTesters"}, {"id", id}});
        }
        QJsonObject qaRelationships = AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs);
        qaRelationships.insert("betaTesters",
                               QJsonObject{{"data", QJsonArray{testers.at(0), testers.at(1), testers.at(2)}}});
        s.put(u"betaGroups"_qs, u"g1"_qs, QJsonObject{{"name", "QA Team"}, {"isInternalGroup", true}}, qaRelationships);
        QJsonObject externalRelationships = AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs);
        externalRelationships.insert("betaTesters", QJsonObject{{"data", testers}});
        s.put(u"betaGroups"_qs, u"g2"_qs,
              QJsonObject{{"name", "External Beta"}, {"isInternalGroup", false}, {"publicLinkEnabled", true}},
              externalRelationships);
        s.put(u"betaGroups"_qs, u"g3"_qs, QJsonObject{{"name", "Nobody Yet"}, {"isInternalGroup", true}},
              AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs));
        QJsonObject soloRelationships = AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs);
        soloRelationships.insert("betaTesters", QJsonObject{{"data", QJsonArray{testers.at(0)}}});
        s.put(u"betaGroups"_qs, u"g4"_qs, QJsonObject{{"name", "Solo"}, {"isInternalGroup", true}}, soloRelationships);

        EnvironmentValues environment;
        environment.apiProvider = m_asc.provider;
        environment.applicationState = std::make_shared<ApplicationState>(fixtures::app());
        AppTestFlightDetailView view(environment);
        view.show();
        QTRY_COMPARE(view.state(), AppOverviewScreen::State::loaded);
        QCOMPARE(view.overview().builds.size(), 2);
        auto *status = view.findChild<QWidget *>(u"buildStatus"_qs);
        QVERIFY(status);
        QCOMPARE(status->findChild<QLabel *>(u"title"_qs)->text(), u"Build 2.0 (45)"_qs);
        QCOMPARE(view.overview().builds.first().fileSize, 12'500'000);
        QVERIFY(!view.overview().builds.last().fileSize);
        QStringList texts;
        for (QLabel *label : view.findChildren<QLabel *>())
            texts.append(label->text());
        QVERIFY2(texts.contains(u"Uploaded "_qs +
                                kit::mediumDateTimeText(QDateTime::fromString(u"2026-03-05T10:00:00Z"_qs, Qt::ISODate))),
                 qPrintable(texts.join(u'|')));
        // The newest upload is not called the current build: App Information
        // calls the version's attached build that.
        QVERIFY(texts.contains(u"Newest Build"_qs));
        QVERIFY(!texts.contains(u"Current Build"_qs));
        const qsizetype fileSize = texts.indexOf(u"File Size"_qs);
        QVERIFY(fileSize >= 0);
        QCOMPARE(texts.value(fileSize + 1), QLocale().formattedDataSize(12'500'000, 1, QLocale::DataSizeSIFormat));
        QMap<QString, QString> captions;
        for (ModernTestingGroupRow *row : view.findChildren<ModernTestingGroupRow *>())
            captions.insert(row->group().name, row->findChild<QLabel *>(u"groupCaption"_qs)->text());
        QCOMPARE(captions.size(), 4);
        QCOMPARE(captions.value(u"QA Team"_qs), u"3 members · Members of your App Store Connect team"_qs);
        QCOMPARE(captions.value(u"External Beta"_qs), u"5 members · Invited testers and a public link"_qs);
        QCOMPARE(captions.value(u"Nobody Yet"_qs), u"0 members · Members of your App Store Connect team"_qs);
        QCOMPARE(captions.value(u"Solo"_qs), u"1 member · Members of your App Store Connect team"_qs);
        auto *review = view.findChild<QWidget *>(u"betaReviewStatus"_qs);
        QCOMPARE(review->findChild<QLabel *>(u"title"_qs)->text(), u"Approved for Beta Testing"_qs);

        // Without a selected app nothing is asked for.
        m_asc.server->clearRequests();
        environment.applicationState->setSelectedApp(nullptr);
        QTRY_COMPARE(view.state(), AppOverviewScreen::State::noApp);
        QVERIFY(m_asc.server->requests().isEmpty());
    }

    void appReviewShowsTheComplianceOfTheSelectedVersion_data()
    {
        QTest::addColumn<QJsonValue>("encryption"); // undefined: no build attached
        QTest::addColumn<QJsonValue>("idfa");       // undefined: not in the reply
        QTest::addColumn<QString>("exportCompliance");
        QTest::addColumn<QString>("advertising");
        QTest::newRow("answered") << QJsonValue(true) << QJsonValue(false) << "Uses Non-Exempt Encryption"
                                  << "No";
        QTest::newRow("exempt, uses the identifier")
            << QJsonValue(false) << QJsonValue(true) << "No Non-Exempt Encryption"
            << "Yes";
        QTest::newRow("build not answered")
            << QJsonValue(QJsonValue::Null) << QJsonValue(QJsonValue::Null) << "Not Answered"
            << "Not Answered";
        QTest::newRow("no build") << QJsonValue(QJsonValue::Undefined) << QJsonValue(QJsonValue::Undefined)
                                  << "No Build Attached"
                                  << "Not Answered";
    }

    void appReviewShowsTheComplianceOfTheSelectedVersion()
    {
        QFETCH(QJsonValue, encryption);
        QFETCH(QJsonValue, idfa);
        QFETCH(QString, exportCompliance);
        QFETCH(QString, advertising);
        auto &s = *m_asc.server;
        s.put(u"apps"_qs, u"app-1"_qs, QJsonObject{{"name", "Alpine"}});
        QJsonObject attributes{
            {"versionString", "2.0"}, {"platform", "IOS"}, {"appVersionState", "PREPARE_FOR_SUBMISSION"}};
        if (!idfa.isUndefined())
            attributes.insert("usesIdfa", idfa);
        QJsonObject relationships = AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs);
        if (!encryption.isUndefined()) {
            s.put(u"builds"_qs, u"b-7"_qs, QJsonObject{{"version", "7"}, {"usesNonExemptEncryption", encryption}});
            relationships.insert("build", fakes::FakeAscServer::toOne(u"builds"_qs, u"b-7"_qs));
        }
        s.put(u"appStoreVersions"_qs, u"v-2"_qs, attributes, relationships);
        // Another version's answers are not the selected one's.
        s.put(u"appStoreVersions"_qs, u"v-1"_qs,
              QJsonObject{{"versionString", "1.0"}, {"platform", "IOS"}, {"usesIdfa", true}},
              AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs));

        auto version = std::make_shared<AppStore::AppStoreVersion>(
            u"v-2"_qs, u"2.0"_qs, u"IOS"_qs, std::nullopt, u"PREPARE_FOR_SUBMISSION"_qs, std::nullopt, std::nullopt,
            QList<AppStore::AppStoreVersionLocalization>{}, QList<AppStore::Build>{}, std::nullopt);
        EnvironmentValues environment;
        environment.apiProvider = m_asc.provider;
        environment.applicationState = std::make_shared<ApplicationState>(fixtures::app({version}));
        AppReviewDetailView view(environment);
        view.resize(1000, 900);
        view.show();
        QTRY_COMPARE(view.state(), AppOverviewScreen::State::loaded);
        auto *compliance = view.findChild<QWidget *>(u"complianceInfo"_qs);
        QVERIFY(compliance);
        QStringList texts;
        for (QLabel *label : compliance->findChildren<QLabel *>())
            texts.append(label->text());
        const qsizetype exportRow = texts.indexOf(u"Export Compliance"_qs);
        const qsizetype advertisingRow = texts.indexOf(u"Advertising Identifier"_qs);
        QVERIFY(exportRow >= 0 && advertisingRow >= 0);
        QCOMPARE(texts.value(exportRow + 1), exportCompliance);
        QCOMPARE(texts.value(advertisingRow + 1), advertising);
    }

    // Member counts and bundle sizes are read like the rest: a failed one
    // fails the page, where it can be retried.
    void testFlightDetailFailureIsShownAndRetried()
    {
        auto &s = *m_asc.server;
        s.put(u"apps"_qs, u"app-1"_qs, QJsonObject{{"name", "Alpine"}});
        s.put(u"betaGroups"_qs, u"g1"_qs, QJsonObject{{"name", "QA Team"}, {"isInternalGroup", true}},
              AscFixture::to(u"app"_qs, u"apps"_qs, u"app-1"_qs));
        s.failNext(u"GET"_qs, u"/v1/betaGroups/g1/relationships/betaTesters"_qs, 503);
        EnvironmentValues environment;
        environment.apiProvider = m_asc.provider;
        environment.applicationState = std::make_shared<ApplicationState>(fixtures::app());
        AppTestFlightDetailView view(environment);
        view.show();
        QTRY_COMPARE(view.state(), AppOverviewScreen::State::failed);
        auto *retry = view.findChild<QPushButton *>(u"retry"_qs);
        QVERIFY(retry);
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(view.state(), AppOverviewScreen::State::loaded);
        QCOMPARE(view.overview().groups.value(0).memberCount, 0);
    }

    void aQuickAppSwitchShowsOnlyTheNewerAppsLoad_data()
    {
        QTest::addColumn<bool>("testFlight");
        QTest::newRow("App Review") << false;
        QTest::newRow("TestFlight") << true;
    }

    // The older app's reply comes last; the page keeps the newer app's data,
    // also when it is drawn again after a version switch.
    void aQuickAppSwitchShowsOnlyTheNewerAppsLoad()
    {
        QFETCH(bool, testFlight);
        auto &s = *m_asc.server;
        for (const char *id : {"app-1", "app-2"}) {
            const QString appId = QString::fromLatin1(id);
            s.put(u"apps"_qs, appId, QJsonObject{{"name", appId}});
            s.put(u"reviewSubmissions"_qs, u"rs-"_qs + appId,
                  QJsonObject{{"platform", "IOS"}, {"state", "COMPLETE"}, {"submittedDate", "2026-01-01T10:00:00Z"}},
                  AscFixture::to(u"app"_qs, u"apps"_qs, appId));
            s.put(u"betaGroups"_qs, u"g-"_qs + appId, QJsonObject{{"name", appId}, {"isInternalGroup", true}},
                  AscFixture::to(u"app"_qs, u"apps"_qs, appId));
        }
        const auto version = [](const QString &id, const QString &number) {
            return std::make_shared<AppStore::AppStoreVersion>(
                id, number, u"IOS"_qs, std::nullopt, u"PREPARE_FOR_SUBMISSION"_qs, std::nullopt, std::nullopt,
                QList<AppStore::AppStoreVersionLocalization>{}, QList<AppStore::Build>{}, std::nullopt);
        };
        const AppStore::AppPtr older = fixtures::app();
        const auto newer = std::make_shared<AppStore::App>(
            u"app-2"_qs, u"Newer"_qs, u"com.example.newer"_qs, u"SKU2"_qs, u"en-US"_qs, std::nullopt,
            std::make_shared<AppStore::AppInfo>(u"info-2"_qs, QList<AppStore::AppInfoLocalization>{}, std::nullopt,
                                                std::nullopt, std::nullopt, std::nullopt, std::nullopt),
            nullptr, QList<AppStore::AppStoreVersionPtr>{version(u"v-a"_qs, u"2.0"_qs), version(u"v-b"_qs, u"2.1"_qs)});

        EnvironmentValues environment;
        environment.apiProvider = m_asc.provider;
        environment.applicationState = std::make_shared<ApplicationState>(older);
        std::unique_ptr<AppOverviewScreen> view;
        if (testFlight)
            view = std::make_unique<AppTestFlightDetailView>(environment);
        else
            view = std::make_unique<AppReviewDetailView>(environment);
        const auto shownAppId = [&view, testFlight] {
            if (testFlight)
                return static_cast<AppTestFlightDetailView &>(*view).overview().groups.value(0).name;
            return static_cast<AppReviewDetailView &>(*view).history().submissions.value(0).id.mid(3);
        };

        s.setLatency(std::chrono::milliseconds(300), u"/v1/apps/app-1"_qs);
        view->show();
        const auto olderAsked = [&s] {
            const auto requests = s.requests();
            return std::any_of(requests.cbegin(), requests.cend(),
                               [](const auto &r) { return r.path.startsWith(u"/v1/apps/app-1"_qs); });
        };
        QTRY_VERIFY(olderAsked());
        environment.applicationState->setSelectedApp(newer);
        QTRY_COMPARE(view->state(), AppOverviewScreen::State::loaded);
        QCOMPARE(shownAppId(), u"app-2"_qs);

        // A later, slower read of the older app returns only once the
        // page's own older replies have come in and been handled.
        s.setLatency(std::chrono::milliseconds(600), u"/v1/apps/app-1"_qs);
        testing::waitFor(fetchReviewHistory(m_asc.provider, u"app-1"_qs));
        QCOMPARE(shownAppId(), u"app-2"_qs);
        QVERIFY(newer->switchVersion(u"v-b"_qs));
        QCOMPARE(view->state(), AppOverviewScreen::State::loaded);
        QCOMPARE(shownAppId(), u"app-2"_qs);
    }
};

QTEST_MAIN(TstReleaseViews)
#include "tst_release_views.moc"
