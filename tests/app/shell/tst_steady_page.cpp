// App Information in a small maximised window, at the screen's own scale
// and magnified: the floating save prompt that typing brings finds room away
// from the field typed in, the field after it and the point clicked.
#include "app_essentials_section.h"
#include "app_store_information_view.h"
#include "application_service.h"
#include "detail_content_view.h"
#include "event_turns.h"
#include "focus_ring.h"
#include "form_layout.h"
#include "generic_module_view.h"
#include "idle_work.h"
#include "offscreen_screen.h"
#include "place_log.h"
#include "pointer_anchor.h"
#include "pointer_events.h"
#include "signed_in_window.h"
#include "submission_manager.h"
#include "tab_stops.h"
#include "tessaro_view.h"
#include "tracked_editable_field_row.h"
#include "pending_changes_indicator.h"
#include "release_type_option_row.h"
#include "tracked_date_picker.h"
#include "tracked_entity_frame.h"
#include "typing.h"
#include "vantro_save_prompt.h"
#include "version_release_view.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <memory>

using namespace tessaro;
using namespace Qt::StringLiterals;

class TstSteadyPage : public QObject {
    Q_OBJECT
public:
    // A 900×600 screen, at the scale the run gives (QT_SCALE_FACTOR): the
    // screen has that many times the pixels, so the window gets the same room.
    static void initMain() { testing::useOffscreenScreenMagnified(QStringLiteral("steady-page"), QSize(900, 600)); }

private:
    fixtures::SignedInWindow m_shell;

    AppStoreInformationView *screen() const
    {
        return qobject_cast<AppStoreInformationView *>(m_shell.view()->detail()->screen());
    }
    GenericModuleView *frame() const { return screen() ? screen()->moduleFrame() : nullptr; }
    kit::FormLayout *page() const { return frame()->page(); }

    // App Information shown, its loads done and the page settled.
    bool openInformation()
    {
        if (!m_shell.open(SidebarItem::appInformation))
            return false;
        return QTest::qWaitFor(
            [this] {
                return frame() && screen()->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow")) &&
                       screen()->findChild<VersionReleaseView *>() &&
                       !m_shell.app->applicationService()->isLoading();
            },
            10000);
    }

    // App Information opened afresh from App Review, `sample` logged at every
    // frame of the window from before it opens; none when it never opened.
    std::unique_ptr<testing::PlaceLog> openInformationAfresh(std::function<testing::PlaceLog::Places()> sample)
    {
        if (!m_shell.open(SidebarItem::appReview) || !testing::waitUntilIdle(m_shell.window.get()).idle)
            return nullptr;
        auto log =
            std::make_unique<testing::PlaceLog>(m_shell.window.get(), testing::PlaceLog::At::frames, std::move(sample));
        if (!openInformation())
            return nullptr;
        return log;
    }

    // The window maximised (no size) or at `size`.
    static void addWindowSizes()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("maximised") << QSize();
        QTest::newRow("640x480") << QSize(640, 480);
    }
    bool sizeWindow(QSize size)
    {
        if (!size.isValid())
            return true;
        m_shell.window->showNormal();
        m_shell.window->resize(size);
        return QTest::qWaitFor([&] { return m_shell.window->size() == size; }) && testing::waitUntilIdle(frame()).idle;
    }

    QRegion cards() const
    {
        return frame()->floatingBar()->mask().translated(frame()->floatingBar()->pos());
    }
    QRect onFrame(const QWidget *widget) const
    {
        return widget ? QRect(widget->mapTo(frame(), QPoint(0, 0)), widget->size()) : QRect();
    }

    // App Information opened afresh, its app name clicked (the keyboard on
    // the page) and, when `change`, typed in; then wheeled to the page's end
    // by a pointer resting over the view. Returns the lowest row in sight
    // then, the last of the checklist, a click on which is a change; none
    // when the page did not get there.
    QWidget *workOnThePageThenWheelToItsEnd(bool change)
    {
        if (!m_shell.open(SidebarItem::appReview) || !openInformation() || !testing::waitUntilIdle(frame()).idle)
            return nullptr;
        const QWidget *viewport = page()->viewport();
        auto *row = screen()->findChild<kit::TrackedEditableFieldRow *>(u"appNameRow"_s);
        auto *line = row ? qobject_cast<QLineEdit *>(row->inputWidget()) : nullptr;
        if (!line || !testing::wheelBy(page(), onFrame(row).top() - onFrame(viewport).top() - 8) ||
            !testing::waitUntilIdle(frame()).idle)
            return nullptr;
        QCursor::setPos(line->mapToGlobal(line->rect().center()));
        QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
        if (!QTest::qWaitFor([line] { return line->hasFocus(); }))
            return nullptr;
        if (change) {
            QTest::keyClick(line, Qt::Key_End);
            QTest::keyClick(line, Qt::Key_S);
            if (!QTest::qWaitFor([this] { return frame()->savePrompt()->isVisible(); }))
                return nullptr;
        }
        if (!testing::waitUntilIdle(frame()).idle)
            return nullptr;
        QScrollBar *scroll = page()->verticalScrollBar();
        const QPoint global = viewport->mapToGlobal(QPoint(viewport->width() / 2, viewport->height() / 3));
        QCursor::setPos(global);
        for (int turns = 0; turns < 200 && scroll->value() < scroll->maximum(); ++turns) {
            QWidget *under = QApplication::widgetAt(global);
            if (!under)
                return nullptr;
            QWheelEvent wheel(under->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QSpontaneKeyEvent::setSpontaneous(&wheel);
            qApp->notify(under, &wheel);
            if (!testing::runQueuedWork())
                return nullptr;
        }
        if (!testing::waitUntilIdle(frame()).idle || scroll->value() != scroll->maximum() || !line->hasFocus())
            return nullptr;
        QWidget *lowest = nullptr;
        for (auto *shown : page()->widget()->findChildren<QAbstractButton *>())
            if (shown->isVisible() && shown->isEnabled() && shown->objectName().startsWith(u"requirement-"_s) &&
                onFrame(viewport).contains(onFrame(shown)) &&
                (!lowest || onFrame(shown).top() > onFrame(lowest).top()))
                lowest = shown;
        return lowest;
    }

private slots:
    void initTestCase()
    {
        QApplication::setCursorFlashTime(0);
        // As the application does, for every case alike: the order they run in changes nothing.
        FocusRings::install();
        QVERIFY(m_shell.start());
        // Every field in order but the one a case breaks: the prompt then
        // names that field's own issue, at the length it has.
        QJsonObject info = *m_shell.server->resource(u"appInfoLocalizations"_s, u"a1-info-en"_s);
        QJsonObject attributes = info.value("attributes").toObject();
        attributes.insert("privacyPolicyUrl", "https://example.com/privacy");
        info.insert("attributes", attributes);
        m_shell.server->put(info);
        m_shell.window->showMaximized();
        const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
        QTRY_COMPARE(m_shell.window->frameGeometry().size(), room);
        m_shell.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_shell.window.get()));
        QVERIFY(openInformation());
    }

    void cleanupTestCase() { m_shell.stop(); }

    void cleanup()
    {
        if (AppStoreInformationView *shown = screen()) {
            shown->submissionManager()->discardAll();
            QTRY_VERIFY(!shown->submissionManager()->hasUnsavedChanges());
            // The next case starts from a page at rest, the prompt gone.
            QTRY_VERIFY(frame()->savePrompt()->isHidden());
            QVERIFY(testing::waitUntilIdle(frame()).idle);
        }
        // The maximised window every case starts from.
        if (!m_shell.window->isMaximized()) {
            m_shell.window->showMaximized();
            QTRY_COMPARE(m_shell.window->frameGeometry().size(),
                         QGuiApplication::primaryScreen()->availableGeometry().size());
            QVERIFY(testing::waitUntilIdle(frame()).idle);
        }
    }

    // One character typed into a field in sight: the save prompt that comes
    // up covers neither it nor the field after it, nor does it come up under
    // the pointer.
    void typingLeavesTheFieldAndTheNextClear_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("next");
        // Where the field stands: a share of the view's height above the
        // cards floating at its foot before anything is changed.
        QTest::addColumn<double>("above");
        QTest::newRow("app name, upper third") << u"appNameRow"_s << u"subtitleRow"_s << 0.66;
        QTest::newRow("app name, just above the cards") << u"appNameRow"_s << u"subtitleRow"_s << 0.0;
        QTest::newRow("subtitle, just above the cards") << u"subtitleRow"_s << u""_s << 0.0;
    }
    void typingLeavesTheFieldAndTheNextClear()
    {
        QFETCH(QString, field);
        QFETCH(QString, next);
        QFETCH(double, above);
        auto *row = screen()->findChild<kit::TrackedEditableFieldRow *>(field);
        QVERIFY(row);
        auto *line = qobject_cast<QLineEdit *>(row->inputWidget());
        QVERIFY(line);
        QVERIFY(frame()->savePrompt()->isHidden());
        const QWidget *viewport = page()->viewport();
        // The view may end above the cards: the band they stand in is not the page's.
        const int viewBottom = onFrame(viewport).bottom() + 1;
        const int clearBottom = cards().isEmpty() ? viewBottom : std::min(viewBottom, cards().boundingRect().top());
        // As high as asked, though never so high that the row's top leaves the view.
        const int bottom =
            std::max(int(clearBottom - 12 - above * clearBottom), onFrame(viewport).top() + row->height() + 8);
        QVERIFY(testing::wheelBy(page(), onFrame(row).bottom() - bottom));
        QVERIFY(testing::waitUntilIdle(frame()).idle);
        QVERIFY2(!cards().intersects(onFrame(row)) && onFrame(viewport).contains(onFrame(row)),
                 qPrintable(QStringLiteral("%1 of %2").arg(onFrame(row).bottom()).arg(clearBottom)));
        QTest::mouseMove(line);
        QTest::mouseClick(line, Qt::LeftButton);
        QTRY_VERIFY(line->hasFocus());
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClick(line, Qt::Key_S);
        QTRY_VERIFY(frame()->savePrompt()->isVisible());
        const auto outcome = testing::waitUntilIdle(frame());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        // Where the click went.
        QVERIFY(!cards().contains(onFrame(line).center()));
        QVERIFY(!cards().intersects(onFrame(row)));
        if (!next.isEmpty()) {
            auto *after = screen()->findChild<kit::TrackedEditableFieldRow *>(next);
            QVERIFY(after);
            // What of it is in sight; the view's end may cut it, as it did before.
            QVERIFY2(!cards().intersects(onFrame(after) & onFrame(viewport)),
                     qPrintable(QStringLiteral("%1..%2 under %3..%4")
                                    .arg(onFrame(after).top())
                                    .arg(onFrame(after).bottom())
                                    .arg(cards().boundingRect().top())
                                    .arg(cards().boundingRect().bottom())));
        }
    }

    // A small window keeps most of its height for the page: the band at its
    // foot takes what its cards need, side by side where they fit, whether
    // the prompt is up or still to come.
    void theBandLeavesMostOfASmallWindowToThePage_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("share");
        QTest::addColumn<bool>("prompt");
        QTest::newRow("900x600, nothing changed") << QSize(900, 600) << 0.55 << false;
        QTest::newRow("900x600, prompt up") << QSize(900, 600) << 0.55 << true;
    }
    void theBandLeavesMostOfASmallWindowToThePage()
    {
        QFETCH(QSize, size);
        QFETCH(double, share);
        QFETCH(bool, prompt);
        QWidget *window = m_shell.window.get();
        window->showNormal();
        window->resize(size);
        QTRY_COMPARE(window->size(), size);
        QVERIFY(testing::waitUntilIdle(frame()).idle);
        if (prompt) {
            auto *row = screen()->findChild<kit::TrackedEditableFieldRow *>(u"appNameRow"_s);
            QVERIFY(row);
            page()->ensureWidgetVisible(row->inputWidget());
            QVERIFY(testing::waitUntilIdle(frame()).idle);
            QVERIFY(testing::type(row->inputWidget(), u"s"_s));
            QTRY_VERIFY(frame()->savePrompt()->isVisible() && !frame()->savePrompt()->graphicsEffect());
        }
        const auto outcome = testing::waitUntilIdle(frame());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        const int view = page()->viewport()->height();
        const QString seen = QStringLiteral("view %1 of %2, band %3")
                                 .arg(view)
                                 .arg(window->height())
                                 .arg(page()->footRoom());
        QVERIFY2(view >= share * window->height(), qPrintable(seen));
        // What the band keeps is the cards' own: none of them reaches into the view.
        QVERIFY2(!cards().intersects(onFrame(page()->viewport())), qPrintable(seen));
    }

    // A key that makes the field invalid brings the prompt's issue line,
    // wrapped at this width: the page, the field and the band at its foot
    // stay where they are; a click on Details then shortens the view from
    // its foot, and still moves nothing on the page.
    void aKeyThatBringsTheIssueLineMovesNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        // Fields typed in first, each section's name then in the prompt's line.
        QTest::addColumn<QStringList>("before");
        // Whether Details is then opened, by a click, to list what blocks saving.
        QTest::addColumn<bool>("details");
        QTest::newRow("a comma after the keywords") << u"keywordsRow"_s << u","_s << QStringList() << false;
        QTest::newRow("a line of two sections")
            << u"keywordsRow"_s << u","_s << QStringList{u"appNameRow"_s} << false;
        QTest::newRow("Details opened") << u"keywordsRow"_s << u","_s << QStringList() << true;
        QTest::newRow("Details opened under two sections")
            << u"keywordsRow"_s << u","_s << QStringList{u"appNameRow"_s} << true;
    }
    void aKeyThatBringsTheIssueLineMovesNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, before);
        QFETCH(bool, details);
        const QWidget *viewport = page()->viewport();
        VantroSavePrompt *prompt = frame()->savePrompt();
        for (const QString &name : std::as_const(before)) {
            auto *first = screen()->findChild<kit::TrackedEditableFieldRow *>(name);
            QVERIFY(first);
            // At the view's top, clear of the prompt at its foot.
            QVERIFY(testing::wheelBy(page(), onFrame(first).top() - onFrame(viewport).top() - 8));
            QVERIFY(testing::waitUntilIdle(frame()).idle);
            QVERIFY(testing::type(first->inputWidget(), u"s"_s));
        }
        if (!before.isEmpty())
            QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect());
        auto *row = screen()->findChild<kit::TrackedEditableFieldRow *>(field);
        QVERIFY(row);
        QWidget *input = row->inputWidget();
        // The row's foot a little above the view's end, where the prompt stands.
        QScrollBar *scroll = page()->verticalScrollBar();
        QTRY_VERIFY(testing::wheelBy(page(), onFrame(row).bottom() - (onFrame(viewport).bottom() - 12)) &&
                    testing::waitUntilIdle(frame()).idle && onFrame(viewport).contains(onFrame(row)));
        const int scrolled = scroll->value();
        const int footRoom = page()->footRoom();
        testing::PlaceLog places(frame(), testing::PlaceLog::At::frames, [&] {
            return testing::PlaceLog::Places{{u"view"_s, testing::placeOf(page()->viewport())},
                                             {u"field"_s, testing::placeOf(input)}};
        });
        QVERIFY(testing::type(input, text));
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect() && prompt->isErrorRowShown());
        if (!before.isEmpty()) {
            // The key named one section more: the line tells both, by name
            // where the whole line fits the card, else counted.
            const QString line = prompt->messageText();
            QVERIFY2(line.contains(u"2 sections"_s) || line.contains(u" and "_s), qPrintable(line));
        }
        const auto outcome = testing::waitUntilIdle(frame());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        const QString moved = places.moves();
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
        QCOMPARE(scroll->value(), scrolled);
        QCOMPARE(page()->footRoom(), footRoom);
        // The band kept no more room than the prompt comes up with by itself:
        // the view reaches down to just above the cards and their shadows.
        const int gap = cards().boundingRect().top() - (onFrame(viewport).bottom() + 1);
        QVERIFY2(gap >= 0 && gap <= 16, qPrintable(u"%1 px of blank band above the cards"_s.arg(gap)));
        if (!details)
            return;
        // The list opens by the user's click on the prompt: the view gets
        // shorter from its foot by the list's room, and nothing on the page moves.
        const QPoint viewTop = onFrame(viewport).topLeft();
        testing::PlaceLog fieldPlaces(frame(), testing::PlaceLog::At::frames, [&] {
            return testing::PlaceLog::Places{{u"field"_s, testing::placeOf(input)}};
        });
        // A list opened in an earlier case closed once nothing was left
        // unsaved: it never comes up by itself with the issue row.
        QVERIFY(!prompt->isBlockerListShown());
        QVERIFY(testing::clickWhenReachable(prompt->detailsButton()));
        QTRY_VERIFY(prompt->isBlockerListShown());
        const auto opened = testing::waitUntilIdle(frame());
        QVERIFY2(opened.idle, qPrintable(opened.report));
        const QString fieldMoved = fieldPlaces.moves();
        QVERIFY2(fieldMoved.isEmpty(), qPrintable(fieldMoved));
        QCOMPARE(scroll->value(), scrolled);
        QCOMPARE(onFrame(viewport).topLeft(), viewTop);
        QCOMPARE(page()->footRoom(), footRoom + prompt->listRoom());
        QVERIFY2(!cards().intersects(onFrame(page()->viewport())), "the open list reaches over the view");
    }

    // App Information opened afresh, the prompt not yet come: the readiness
    // card stands from its first frame as tall as what it shows, not at the
    // height its parts asked for before they went compact, and the band at
    // the page's foot keeps that card's room and the prompt's, no more.
    void theReadinessCardAtRestStandsAtWhatItShows()
    {
        const auto cardOf = [this]() -> QWidget * {
            return frame() ? frame()->floatingBar()->findChild<QWidget *>(u"readinessSlot"_s) : nullptr;
        };
        const auto opening = openInformationAfresh([cardOf] {
            return testing::PlaceLog::Places{{u"card"_s, testing::placeOf(cardOf())}};
        });
        QVERIFY(opening);
        const auto outcome = testing::waitUntilIdle(frame());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        QWidget *bar = frame()->floatingBar();
        QWidget *card = cardOf();
        QVERIFY(card && card->isVisible());
        QVERIFY(frame()->savePrompt()->isHidden());
        const QString grew = opening->moves();
        QVERIFY2(grew.isEmpty(), qPrintable(grew));
        int shown = 0;
        for (QWidget *part : card->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (part->isVisible())
                shown = std::max(shown, part->height());
        QCOMPARE(card->height(), shown);
        QCOMPARE(bar->height(), bar->heightForWidth(bar->width()));
        const int foot = page()->viewport()->height();
        // The prompt coming moves neither the card nor the page's foot.
        testing::PlaceLog places(frame(), testing::PlaceLog::At::frames,
                                 [card] { return testing::PlaceLog::Places{{u"card"_s, testing::placeOf(card)}}; });
        auto *row = screen()->findChild<kit::TrackedEditableFieldRow *>(u"appNameRow"_s);
        QVERIFY(row);
        QCursor::setPos(m_shell.view()->sidebar()->mapToGlobal(QPoint(4, 4)));
        page()->ensureWidgetVisible(row->inputWidget());
        QVERIFY(testing::waitUntilIdle(frame()).idle);
        QVERIFY(testing::type(row->inputWidget(), u"s"_s));
        QTRY_VERIFY(frame()->savePrompt()->isVisible() && !frame()->savePrompt()->graphicsEffect());
        QVERIFY(testing::waitUntilIdle(frame()).idle);
        const QString moved = places.moves();
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
        QCOMPARE(page()->viewport()->height(), foot);
    }

    // The prompt up for one section, a field of another section clicked and
    // typed in: that section's own bar opens beneath it, with the prompt's
    // and the first section's up, and the field, the view and the cards
    // stay where they were under the pointer resting on the field.
    void anotherSectionsBarOpensUnderTheStillPointer_data()
    {
        QTest::addColumn<double>("above");
        QTest::newRow("mid-view") << 0.5;
        QTest::newRow("just above the cards") << 0.0;
    }
    void anotherSectionsBarOpensUnderTheStillPointer()
    {
        QFETCH(double, above);
        const QWidget *viewport = page()->viewport();
        QScrollBar *scroll = page()->verticalScrollBar();
        auto *first = screen()->findChild<kit::TrackedEditableFieldRow *>(u"appNameRow"_s);
        QVERIFY(first);
        QVERIFY(testing::wheelBy(page(), onFrame(first).top() - onFrame(viewport).top() - 8));
        QVERIFY(testing::waitUntilIdle(frame()).idle);
        QVERIFY(testing::type(first->inputWidget(), u"s"_s));
        QTRY_VERIFY(frame()->savePrompt()->isVisible() && !frame()->savePrompt()->graphicsEffect());
        QVERIFY(testing::waitUntilIdle(frame()).idle);

        auto *row = screen()->findChild<kit::TrackedEditableFieldRow *>(u"keywordsRow"_s);
        QVERIFY(row);
        QWidget *input = row->inputWidget();
        kit::TrackedEntityFrame *section = nullptr;
        for (QWidget *up = row->parentWidget(); up && !section; up = up->parentWidget())
            section = qobject_cast<kit::TrackedEntityFrame *>(up);
        QVERIFY(section && section->pendingChanges());
        QVERIFY(!section->isAncestorOf(first));
        QVERIFY(!section->pendingChanges()->isVisible());
        const int clearBottom = std::min(onFrame(viewport).bottom() + 1, cards().boundingRect().top());
        const int bottom =
            std::max(int(clearBottom - 12 - above * (clearBottom - onFrame(viewport).top())),
                     onFrame(viewport).top() + row->height() + 8);
        QVERIFY(testing::wheelBy(page(), onFrame(row).bottom() - bottom));
        QVERIFY(testing::waitUntilIdle(frame()).idle);
        QVERIFY(onFrame(viewport).contains(onFrame(row)) && !cards().intersects(onFrame(row)));
        QCursor::setPos(input->mapToGlobal(input->rect().center()));
        const int scrolled = scroll->value();
        testing::PlaceLog places(frame(), testing::PlaceLog::At::frames, [&] {
            return testing::PlaceLog::Places{
                {u"field"_s, testing::placeOf(input)},
                {u"cards"_s, testing::placeOf(frame()->floatingBar())},
                {u"view top"_s, testing::Place(QRect(viewport->mapToGlobal(QPoint(0, 0)), QSize(1, 1)))}};
        });
        QTest::mouseClick(input, Qt::LeftButton, {}, input->rect().center());
        QTRY_VERIFY(input->hasFocus());
        QTest::keyClick(input, Qt::Key_End);
        QTest::keyClick(input, Qt::Key_S);
        QTRY_VERIFY(section->pendingChanges()->isVisible());
        const auto outcome = testing::waitUntilIdle(frame());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        const QString moved = places.moves();
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
        QCOMPARE(scroll->value(), scrolled);
    }

    // App Information looked at, not typed in, wheeled down to its end: the
    // page's own blank after its last card stands where the prompt would
    // come, so the view reaches down to the readiness card with no band of
    // blank kept above it. Wheeled back up to a field, that field clicked
    // and typed in brings the prompt, and nothing under the pointer moves.
    void aPageWheeledToItsEndReachesDownToTheCard_data() { addWindowSizes(); }
    void aPageWheeledToItsEndReachesDownToTheCard()
    {
        QFETCH(QSize, size);
        QVERIFY(sizeWindow(size));
        // Opened afresh from another screen: the keyboard is not on the page.
        QVERIFY(m_shell.open(SidebarItem::appReview));
        QVERIFY(openInformation());
        QVERIFY(testing::waitUntilIdle(frame()).idle);
        QVERIFY(!page()->widget()->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(frame()->savePrompt()->isHidden());
        QVERIFY(!cards().isEmpty());
        const QWidget *viewport = page()->viewport();
        QScrollBar *scroll = page()->verticalScrollBar();
        const QPoint global = viewport->mapToGlobal(QPoint(viewport->width() / 2, viewport->height() / 3));
        QCursor::setPos(global);
        const auto turnWheel = [&](int delta) {
            QWidget *under = QApplication::widgetAt(global);
            if (!under)
                return false;
            QWheelEvent wheel(under->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QSpontaneKeyEvent::setSpontaneous(&wheel);
            qApp->notify(under, &wheel);
            return testing::runQueuedWork();
        };
        for (int turns = 0; turns < 200 && scroll->value() < scroll->maximum(); ++turns)
            QVERIFY(turnWheel(-120));
        QVERIFY(testing::waitUntilIdle(frame()).idle);
        QCOMPARE(scroll->value(), scroll->maximum());
        const int gap = cards().boundingRect().top() - (onFrame(viewport).bottom() + 1);
        QVERIFY2(gap >= 0 && gap <= 16,
                 qPrintable(u"%1 px of blank band above the cards, band %2"_s.arg(gap).arg(page()->footRoom())));

        // Wheeled back up to the lowest field that can be typed in, it
        // clicked and typed in where it stands.
        const auto lowestField = [&]() -> QLineEdit * {
            QLineEdit *lowest = nullptr;
            for (auto *field : page()->widget()->findChildren<QLineEdit *>())
                if (field->isVisible() && field->isEnabled() && !field->isReadOnly() &&
                    onFrame(viewport).contains(onFrame(field)) &&
                    (!lowest || onFrame(field).top() > onFrame(lowest).top()))
                    lowest = field;
            return lowest;
        };
        for (int turns = 0; turns < 200 && !lowestField() && scroll->value() > 0; ++turns)
            QVERIFY(turnWheel(120));
        QVERIFY(testing::waitUntilIdle(frame()).idle);
        QLineEdit *line = lowestField();
        QVERIFY(line);
        QCursor::setPos(line->mapToGlobal(line->rect().center()));
        QVERIFY(testing::waitUntilIdle(frame()).idle);
        const int scrolled = scroll->value();
        testing::PlaceLog places(frame(), testing::PlaceLog::At::frames, [&] {
            return testing::PlaceLog::Places{{u"field"_s, testing::placeOf(line)}};
        });
        QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
        QTRY_VERIFY(line->hasFocus());
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClick(line, Qt::Key_S);
        QTRY_VERIFY(frame()->savePrompt()->isVisible() && !frame()->savePrompt()->graphicsEffect());
        const auto outcome = testing::waitUntilIdle(frame());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        const QString moved = places.moves();
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
        QCOMPARE(scroll->value(), scrolled);
        QVERIFY(!cards().intersects(onFrame(line)));
        QVERIFY2(!cards().intersects(onFrame(viewport)), "a card reaches over the view");
    }

    // A change saved from the prompt while the view is at the page's end:
    // the section's own bar closing far above the view lifts nothing in
    // sight, and no blank is kept at the page's foot once it has closed.
    void aSaveAtThePageEndLeavesNoBlankAtItsFoot_data() { addWindowSizes(); }
    void aSaveAtThePageEndLeavesNoBlankAtItsFoot()
    {
        QFETCH(QSize, size);
        QVERIFY(sizeWindow(size));
        auto *row = screen()->findChild<kit::TrackedEditableFieldRow *>(u"appNameRow"_s);
        QVERIFY(row);
        page()->ensureWidgetVisible(row->inputWidget());
        QVERIFY(testing::waitUntilIdle(frame()).idle);
        QVERIFY(testing::type(row->inputWidget(), u"s"_s));
        VantroSavePrompt *prompt = frame()->savePrompt();
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect());
        QScrollBar *scroll = page()->verticalScrollBar();
        QVERIFY(testing::wheelBy(page(), scroll->maximum() - scroll->value()));
        QVERIFY(testing::waitUntilIdle(frame()).idle);
        QVERIFY2(!onFrame(row).intersects(onFrame(page()->viewport())), "the field saved is in sight");
        const auto pageEnd = [this] {
            const QRect content = onFrame(page()->content());
            return testing::Place(QRect(content.left(), content.bottom(), content.width(), 1));
        };
        const int blankBefore = onFrame(page()->viewport()).bottom() - pageEnd()->top();
        testing::PlaceLog places(frame(), testing::PlaceLog::At::frames,
                                 [&] { return testing::PlaceLog::Places{{u"page end"_s, pageEnd()}}; });
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        // On its way elsewhere: a pointer resting on the prompt keeps it up.
        testing::leave(prompt, m_shell.view()->sidebar());
        QTRY_VERIFY(prompt->isHidden());
        QTRY_VERIFY(!screen()->submissionManager()->hasUnsavedChanges());
        const auto outcome = testing::waitUntilIdle(frame());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        const QString moved = places.moves();
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
        QCOMPARE(page()->pointerAnchor()->heldRoom(), 0);
        QCOMPARE(onFrame(page()->viewport()).bottom() - pageEnd()->top(), blankBefore);
    }

    // The keyboard on the page, nothing changed, the page wheeled to its
    // end: below its last row there is the page's own end blank and no band
    // kept for a save card that is not there. That last row clicked (a
    // change) brings the card, and the view gets shorter from below over the
    // page's end blank only: nothing under the pointer resting on the row
    // moves, and the row stays whole in sight, clear of the cards.
    void aPageWorkedOnKeepsNoBandForTheCardAtItsEnd_data()
    {
        // The whole screen: a smaller window's view at the page's end shows none of its rows.
        QTest::addColumn<QSize>("size");
        QTest::newRow("maximised") << QSize();
    }
    void aPageWorkedOnKeepsNoBandForTheCardAtItsEnd()
    {
        QFETCH(QSize, size);
        QVERIFY(sizeWindow(size));
        QWidget *last = workOnThePageThenWheelToItsEnd(false);
        QVERIFY(last);
        QVERIFY(frame()->savePrompt()->isHidden());
        QVERIFY(!screen()->submissionManager()->hasUnsavedChanges());
        const QWidget *viewport = page()->viewport();
        const int gap = cards().boundingRect().top() - (onFrame(viewport).bottom() + 1);
        const int blank = cards().boundingRect().top() - (onFrame(last).bottom() + 1);
        const int pageBlank = onFrame(viewport).bottom() - onFrame(page()->content()).bottom();
        QVERIFY2(gap >= 0 && gap <= 16,
                 qPrintable(u"%1 px blank between the last row and the cards: %2 of the page's own, %3 of band (%4)"_s
                                .arg(blank)
                                .arg(pageBlank)
                                .arg(gap)
                                .arg(page()->footRoom())));
        QCursor::setPos(last->mapToGlobal(last->rect().center()));
        QVERIFY(testing::waitUntilIdle(frame()).idle);
        const QPoint pointer = QCursor::pos();
        testing::PlaceLog places(frame(), testing::PlaceLog::At::frames,
                                 [&] { return testing::PlaceLog::Places{{u"row"_s, testing::placeOf(last)}}; });
        QTest::mouseClick(last, Qt::LeftButton, {}, last->rect().center());
        QTRY_VERIFY(frame()->savePrompt()->isVisible() && !frame()->savePrompt()->graphicsEffect());
        const auto outcome = testing::waitUntilIdle(frame());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        const QString moved = places.moves();
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
        QCOMPARE(QApplication::widgetAt(pointer), last);
        QVERIFY2(onFrame(viewport).contains(onFrame(last)), "the row clicked is cut by the view's foot");
        QVERIFY2(!cards().intersects(onFrame(viewport)), "a card reaches over the view");
    }

    // A change saved by the Save key while the page stands at its end under
    // a pointer resting on its last row: from the press, the view's foot
    // stays where it is, whatever the prompt says on the way, until the
    // prompt has told the outcome and left; nothing under the pointer moves,
    // neither then nor as the room the prompt held goes with it.
    void aSaveByKeyKeepsOneFootUntilTheCardLeaves_data()
    {
        // The whole screen: a smaller window's view at the page's end shows none of its rows.
        QTest::addColumn<QSize>("size");
        QTest::newRow("maximised") << QSize();
    }
    void aSaveByKeyKeepsOneFootUntilTheCardLeaves()
    {
        QFETCH(QSize, size);
        QVERIFY(sizeWindow(size));
        QWidget *last = workOnThePageThenWheelToItsEnd(true);
        QVERIFY(last);
        VantroSavePrompt *prompt = frame()->savePrompt();
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect());
        QCursor::setPos(last->mapToGlobal(last->rect().center()));
        QVERIFY(testing::waitUntilIdle(frame()).idle);
        const QWidget *viewport = page()->viewport();
        const QPoint pointer = QCursor::pos();
        testing::PlaceLog rowPlaces(frame(), testing::PlaceLog::At::frames,
                                    [&] { return testing::PlaceLog::Places{{u"row"_s, testing::placeOf(last)}}; });
        // The view's foot while the prompt is up, as a place of its own.
        const auto footWhileUp = [&]() -> testing::Place {
            if (!prompt->isVisible())
                return std::nullopt;
            return QRect(viewport->mapToGlobal(QPoint(0, viewport->height())), QSize(1, 1));
        };
        testing::PlaceLog footPlaces(frame(), testing::PlaceLog::At::frames, [&] {
            return testing::PlaceLog::Places{{u"foot"_s, footWhileUp()}};
        });
        m_shell.server->holdReplies(u"PATCH"_s, u"/v1/appInfoLocalizations"_s);
        QTest::keySequence(QApplication::focusWidget(), QKeySequence::Save);
        QTRY_VERIFY(m_shell.server->heldReplies() > 0 && prompt->isSubmitting());
        footPlaces.mark(u"saving"_s);
        m_shell.server->stopHolding();
        QTRY_VERIFY(!screen()->submissionManager()->hasUnsavedChanges());
        QTRY_VERIFY_WITH_TIMEOUT(prompt->isHidden(), 20000);
        const auto outcome = testing::waitUntilIdle(frame());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        // The press may give the prompt the room of the outcome it is to
        // tell, once; after that the foot stays until the prompt has gone.
        QStringList feet;
        for (const QRect &at : footPlaces.trail(u"foot"_s))
            feet.append(QString::number(at.top()));
        QVERIFY2(feet.size() <= 2, qPrintable(u"the view's foot while the card is up: "_s + feet.join(u", "_s)));
        const QString moved = rowPlaces.moves();
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
        QCOMPARE(QApplication::widgetAt(pointer), last);
        QCOMPARE(page()->pointerAnchor()->heldRoom(), 0);
        QVERIFY2(!cards().intersects(onFrame(viewport)), "a card reaches over the view");
    }

    // The description typed in, its editor's foot cut by the view's foot and
    // the caret's line just above that foot: Save pressed by its key gives
    // the card the room of the outcome it is to tell, and the view, shorter
    // from below, keeps the line the caret stands on in sight.
    void aShorterViewKeepsTheCaretOfACutEditorInSight()
    {
        auto *row = screen()->findChild<kit::TrackedEditableFieldRow *>(u"descriptionRow"_s);
        QVERIFY(row);
        auto *edit = qobject_cast<QTextEdit *>(row->inputWidget());
        QVERIFY(edit);
        const QWidget *viewport = page()->viewport();
        VantroSavePrompt *prompt = frame()->savePrompt();
        // Its top a little above the view's foot.
        QVERIFY(testing::wheelBy(page(), onFrame(edit).top() - (onFrame(viewport).bottom() - 90)));
        QVERIFY(testing::waitUntilIdle(frame()).idle);
        const QPoint inside(edit->width() / 2, 20);
        QCursor::setPos(edit->mapToGlobal(inside));
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, edit->viewport()->mapFrom(edit, inside));
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_S);
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect());
        QVERIFY(testing::waitUntilIdle(frame()).idle);
        const auto caret = [&] {
            return QRect(edit->viewport()->mapTo(viewport, edit->cursorRect().topLeft()), edit->cursorRect().size());
        };
        // The caret's line just above the view's foot, the editor cut below it.
        QVERIFY(testing::wheelBy(page(), caret().bottom() - (viewport->height() - 6)));
        QVERIFY(testing::waitUntilIdle(frame()).idle);
        const auto seen = [&] {
            return u"caret %1..%2 of a view %3 tall, the editor to %4"_s.arg(caret().top())
                .arg(caret().bottom())
                .arg(viewport->height())
                .arg(edit->mapTo(viewport, QPoint(0, edit->height())).y());
        };
        QVERIFY2(caret().top() >= 0 && caret().bottom() < viewport->height() &&
                     edit->mapTo(viewport, QPoint(0, edit->height())).y() > viewport->height(),
                 qPrintable(seen()));
        const int before = viewport->height();
        m_shell.server->holdReplies(u"PATCH"_s, u"/v1/appStoreVersionLocalizations"_s);
        QTest::keySequence(edit, QKeySequence::Save);
        QTRY_VERIFY(m_shell.server->heldReplies() > 0 && prompt->isSubmitting());
        QTRY_VERIFY2(viewport->height() < before, qPrintable(seen()));
        QTRY_VERIFY2(caret().top() >= 0 && caret().bottom() < viewport->height(), qPrintable(seen()));
        m_shell.server->stopHolding();
        QTRY_VERIFY(!screen()->submissionManager()->hasUnsavedChanges());
    }

    // The page scrolled as far down as it goes with the release types in
    // sight clear of the cards, the pointer resting on one: choosing it takes
    // the date row away or brings it, the section's bar and the prompt come
    // or go around it, and the type clicked stays under the pointer.
    void aReleaseTypeChosenLowOnThePageStaysUnderThePointer_data()
    {
        // The rows clicked in turn (0 manual, 1 automatic, 2 on a date); the
        // pointer rests on the last as it is clicked.
        QTest::addColumn<QList<int>>("clicks");
        QTest::newRow("manual after a date") << QList<int>{2, 0};
        QTest::newRow("automatic after a date") << QList<int>{2, 1};
        QTest::newRow("a date") << QList<int>{2};
        QTest::newRow("a date after manual") << QList<int>{0, 2};
    }
    void aReleaseTypeChosenLowOnThePageStaysUnderThePointer()
    {
        QFETCH(QList<int>, clicks);
        auto *view = screen()->findChild<VersionReleaseView *>();
        QVERIFY(view);
        const QList<ReleaseTypeOptionRow *> rows = view->releaseTypeRows();
        QScrollBar *scroll = page()->verticalScrollBar();
        const QWidget *viewport = page()->viewport();
        // As far down as the row stays whole in the view, above the cards;
        // the band at the view's foot may grow as the page leaves its end.
        const auto rest = [&](ReleaseTypeOptionRow *row) {
            // The page's end moves up as the view grows down over the end
            // blank there: wheeled on until the page stands at its end.
            for (int turn = 0; turn < 4 && scroll->value() < scroll->maximum(); ++turn)
                testing::wheelBy(page(), scroll->maximum() - scroll->value());
            if (scroll->value() != scroll->maximum())
                return false;
            const auto inSight = [&] {
                return onFrame(viewport).contains(onFrame(row).adjusted(0, 0, 0, 8)) &&
                       !cards().intersects(onFrame(row).adjusted(0, 0, 0, 8));
            };
            for (int step = 0; step < 8 && !inSight(); ++step) {
                if (!testing::waitUntilIdle(frame()).idle)
                    return false;
                const int viewBottom = onFrame(viewport).bottom() + 1;
                const int clearBottom =
                    cards().isEmpty() ? viewBottom : std::min(viewBottom, cards().boundingRect().top());
                if (!testing::wheelBy(page(), onFrame(row).bottom() + 8 - clearBottom + 1))
                    return false;
            }
            if (!testing::waitUntilIdle(frame()).idle || !inSight())
                return false;
            QCursor::setPos(row->mapToGlobal(row->rect().center()));
            return testing::waitUntilIdle(frame()).idle;
        };
        for (qsizetype i = 0; i + 1 < clicks.size(); ++i) {
            ReleaseTypeOptionRow *row = rows[clicks[i]];
            QVERIFY(rest(row));
            QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
            QTRY_COMPARE(view->datePicker()->isHidden(), row->releaseType() != ReleaseType::Scheduled);
            QVERIFY(testing::waitUntilIdle(frame()).idle);
            QTest::mouseMove(page()->viewport(), QPoint(4, 4));
        }
        ReleaseTypeOptionRow *clicked = rows[clicks.constLast()];
        QVERIFY(rest(clicked));
        const bool dated = clicked->releaseType() == ReleaseType::Scheduled;
        const QPoint pointer = QCursor::pos();
        testing::PlaceLog places(frame(), testing::PlaceLog::At::frames, [clicked] {
            return testing::PlaceLog::Places{{u"clicked"_s, testing::placeOf(clicked)}};
        });
        QTest::mouseClick(clicked, Qt::LeftButton, {}, clicked->mapFromGlobal(pointer));
        QTRY_COMPARE(view->datePicker()->isHidden(), !dated);
        const auto outcome = testing::waitUntilIdle(frame());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        const QString moved = places.moves();
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
        QCOMPARE(QApplication::widgetAt(pointer), static_cast<QWidget *>(clicked));
    }

    // App Information opened afresh: its first frame is the settled one,
    // App Essentials whole at its final height, not a card that grows a
    // frame later as a row in it turns to stand its parts one above the other.
    void theFirstFrameShownIsTheSettledOne_data() { addWindowSizes(); }
    void theFirstFrameShownIsTheSettledOne()
    {
        QFETCH(QSize, size);
        QVERIFY(sizeWindow(size));
        const auto places = openInformationAfresh([this] {
            AppStoreInformationView *shown = screen();
            const auto *essentials = shown ? shown->findChild<AppEssentialsView *>() : nullptr;
            return testing::PlaceLog::Places{
                {u"App Essentials"_s, essentials ? testing::placeOf(essentials->parentWidget()) : std::nullopt}};
        });
        QVERIFY(places);
        const auto outcome = testing::waitUntilIdle(frame());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        const QString moved = places->moves();
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
        QVERIFY(!places->trail(u"App Essentials"_s).isEmpty());
    }

    // Manual chosen by a click low on the page after a date was, then Tab on
    // and on, at once while the date row fades out or once it has gone:
    // every stop is a control in sight, clear of the cards, that shows its
    // focus, never one inside the row that goes.
    void tabAfterTheDateRowGoesShowsEachStop_data()
    {
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("row gone") << false;
        QTest::newRow("row fading") << true;
    }
    void tabAfterTheDateRowGoesShowsEachStop()
    {
        QFETCH(bool, atOnce);
        auto *view = screen()->findChild<VersionReleaseView *>();
        QVERIFY(view);
        const QList<ReleaseTypeOptionRow *> rows = view->releaseTypeRows();
        QWidget *viewport = page()->viewport();
        // The row low in the view, above the cards.
        const auto placeLow = [&](QWidget *row) {
            const auto lowInSight = [&] {
                return onFrame(viewport).contains(onFrame(row)) && !cards().intersects(onFrame(row));
            };
            for (int step = 0; step < 8 && !lowInSight(); ++step) {
                const int viewBottom = onFrame(viewport).bottom() + 1;
                const int clearBottom =
                    cards().isEmpty() ? viewBottom : std::min(viewBottom, cards().boundingRect().top());
                if (!testing::wheelBy(page(), onFrame(row).bottom() + 8 - clearBottom + 1))
                    return false;
                if (!testing::waitUntilIdle(frame()).idle)
                    return false;
            }
            return lowInSight();
        };
        QVERIFY(placeLow(rows[2]));
        QVERIFY(testing::clickWhenReachable(rows[2]));
        QTRY_VERIFY(view->datePicker()->isVisible());
        QVERIFY(testing::waitUntilIdle(frame()).idle);
        QVERIFY(placeLow(rows[0]));
        QCursor::setPos(rows[0]->mapToGlobal(rows[0]->rect().center()));
        QTest::mouseClick(rows[0], Qt::LeftButton, {}, rows[0]->rect().center());
        QCOMPARE(rows[0]->releaseType(), ReleaseType::Manual);
        QTRY_VERIFY(rows[0]->isSelected());
        if (!atOnce) {
            QTRY_VERIFY(view->datePicker()->isHidden());
            QVERIFY(testing::waitUntilIdle(frame()).idle);
        }
        // Stops off the page (the window's own controls) need only be shown.
        const testing::TabStops walk = testing::walkTabStops(
            frame(), 8, nullptr, view->datePicker(),
            [&](const QWidget *focus) {
                return !page()->widget()->isAncestorOf(focus) ||
                       (onFrame(viewport).contains(onFrame(focus)) && !cards().intersects(onFrame(focus)));
            },
            &FocusRings::ringedWidget);
        QVERIFY2(walk.faults.isEmpty(), qPrintable(walk.faults.join(u"; "_s)));
        QVERIFY(!walk.stops.isEmpty());
    }
};

QTEST_MAIN(TstSteadyPage)
#include "tst_steady_page.moc"
