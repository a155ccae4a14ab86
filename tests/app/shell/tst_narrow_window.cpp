#include "offscreen_screen.h"
#include "validate_credentials_button.h"
#include "multi_key_app_store_connect_settings_entity.h"
#include "connection_status_section.h"
#include "your_api_keys_section.h"
#include "key_details_section.h"
#include "app_store_connect_settings_view_multi_key.h"
// The main window from its minimum width up: every section's texts are whole
// (or reachable by scrolling), nothing floating hides a field.
#include "app_store_information_view.h"
#include "app_store_section_container.h"
#include "detail_content_view.h"
#include "eliding_label.h"
#include "event_turns.h"
#include "field_frame.h"
#include "floating_card.h"
#include "form_layout.h"
#include "generic_module_view.h"
#include "idle_work.h"
#include "key_form_section.h"
#include "key_page_states.h"
#include "place_log.h"
#include "pointer_events.h"
#include "root_window.h"
#include "sidebar_item.h"
#include "sidebar_rows.h"
#include "sidebar_view.h"
#include "symbol_view.h"
#include "signed_in_window.h"
#include "submission_manager.h"
#include "tessaro_view.h"
#include "tracked_editable_field_row.h"
#include "typing.h"
#include "vantro_save_prompt.h"
#include "app_info_header.h"
#include "version_selector.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QWheelEvent>
#include <QWidgetAction>
#include <QTimer>
#include <QMenu>

using namespace tessaro;

namespace {

bool shownIn(const QWidget *widget, const QWidget *top)
{
    for (const QWidget *w = widget; w && w != top; w = w->parentWidget())
        if (w->isHidden())
            return false;
    return widget->isVisible();
}

// Why `label` is not wholly readable, or an empty string. Readable means: its
// text fits its width (a wrapped text: its height), and no ancestor up to
// `top` cuts it, unless that ancestor is a scroll area's page that scrolls to
// it in that direction.
QString cutOff(const QLabel *label, const QWidget *top)
{
    const QString text = label->text();
    if (text.isEmpty() || qobject_cast<const ElidingLabel *>(label))
        return {};
    const bool rich =
        label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    const QRect contents = label->contentsRect();
    if (!rich && !label->wordWrap()) {
        const int needed = label->fontMetrics().horizontalAdvance(text);
        if (needed > contents.width())
            return QStringLiteral("\"%1\" needs %2 px, has %3").arg(text).arg(needed).arg(contents.width());
    } else if (label->wordWrap()) {
        // The longest word must fit: a wrapped label breaks only between words.
        for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            if (!rich && label->fontMetrics().horizontalAdvance(word) > contents.width())
                return QStringLiteral("\"%1\": the word \"%2\" needs %3 px, has %4")
                    .arg(text, word)
                    .arg(label->fontMetrics().horizontalAdvance(word))
                    .arg(contents.width());
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height())
            return QStringLiteral("\"%1\" needs %2 px of height, has %3").arg(text).arg(needed).arg(label->height());
    }
    QRect rect(QPoint(0, 0), label->size());
    const QWidget *child = label;
    for (const QWidget *w = label->parentWidget(); w; child = w, w = w->parentWidget()) {
        rect.translate(child->pos());
        const QWidget *viewport = w->parentWidget();
        if (auto *area = qobject_cast<const QScrollArea *>(viewport ? viewport->parentWidget() : nullptr);
            area && area->widget() == w) {
            // A page: what lies beyond the viewport is reached by scrolling, if the page scrolls that way.
            const QRect page = w->rect();
            if (!page.contains(rect))
                return QStringLiteral("\"%1\" lies outside its page").arg(text);
            const bool scrollsAcross = area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
            const int viewportWidth = area->viewport()->width();
            if (!scrollsAcross && page.width() > viewportWidth && rect.right() >= viewportWidth)
                return QStringLiteral("\"%1\" lies beyond the viewport and the page does not scroll across").arg(text);
            return {};
        }
        if (!w->rect().contains(rect))
            return QStringLiteral("\"%1\" is cut by %2 (%3)")
                .arg(text, QString::fromLatin1(w->metaObject()->className()), w->objectName());
        if (w == top)
            break;
    }
    return {};
}

// The window sizes a user meets on a small screen, the window filling it.
QList<QSize> smallScreens()
{
    return {QSize(900, 600), QSize(640, 480)};
}

void addSmallScreens()
{
    QTest::addColumn<QSize>("size");
    for (const QSize size : smallScreens())
        QTest::addRow("%dx%d", size.width(), size.height()) << size;
}

QStringList cutOffLabels(const QWidget *top)
{
    QStringList found;
    for (const QLabel *label : top->findChildren<QLabel *>()) {
        if (!shownIn(label, top))
            continue;
        if (const QString why = cutOff(label, top); !why.isEmpty())
            found.append(why);
    }
    return found;
}

} // namespace

class TstNarrowWindow : public QObject {
    Q_OBJECT
public:
    // A screen with room for the window's own minimum, which on smaller
    // screens gives way to what the screen offers.
    static void initMain() { testing::useOffscreenScreen(QStringLiteral("narrow-window"), QSize(1920, 1200)); }

private:
    fixtures::SignedInWindow m_shell;

    TessaroView *view() const { return m_shell.view(); }

    void open(SidebarItem item) { QVERIFY(m_shell.open(item)); }

    // Lays the window out at `width` and lets everything settle.
    void resizeTo(int width, int height)
    {
        if (m_shell.window->size() == QSize(width, height))
            return;
        m_shell.window->resize(width, height);
        QTRY_COMPARE(m_shell.window->width(), width);
        settle();
    }

    // Waits until the window has come to rest: what is loading has arrived
    // and every ease has ended.
    void settle()
    {
        const auto outcome = testing::waitUntilIdle(m_shell.window.get());
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
    }

    // Lets the window go down to 640×480, as a screen short of room for the
    // usual minimum does; the guard gives the usual minimum back.
    [[nodiscard]] auto allowSmallWindow()
    {
        const QSize usual = m_shell.window->minimumSize();
        m_shell.window->setMinimumSize(640, 480);
        return qScopeGuard([this, usual] { m_shell.window->setMinimumSize(usual); });
    }

    // App Information opened afresh with every field in order (the server
    // holds the privacy link it asks for), so Save can run; the guard puts
    // back what the server held and leaves the page with nothing unsaved.
    [[nodiscard]] auto openSavableAppInformation()
    {
        const QString infoType = QStringLiteral("appInfoLocalizations");
        const QString infoId = QStringLiteral("a1-info-en");
        const std::optional<QJsonObject> storedInfo = m_shell.server->resource(infoType, infoId);
        QJsonObject withLink = storedInfo.value_or(QJsonObject());
        QJsonObject attributes = withLink.value(QStringLiteral("attributes")).toObject();
        attributes.insert(QStringLiteral("privacyPolicyUrl"), QStringLiteral("https://example.com/privacy"));
        withLink.insert(QStringLiteral("attributes"), attributes);
        m_shell.server->put(withLink);
        const auto reopen = [this](SidebarItem item) {
            if (auto *shown = qobject_cast<AppStoreInformationView *>(view()->detail()->screen())) {
                shown->submissionManager()->discardAll();
                QTRY_VERIFY(!shown->submissionManager()->hasUnsavedChanges());
            }
            open(item);
        };
        reopen(SidebarItem::appReview);
        open(SidebarItem::appInformation);
        return qScopeGuard([this, storedInfo, reopen] {
            if (storedInfo)
                m_shell.server->put(*storedInfo);
            reopen(SidebarItem::appReview);
        });
    }

    // The App Information field row named `name`, once the page shows it.
    kit::TrackedEditableFieldRow *appInformationRow(const QString &name)
    {
        auto *screen = qobject_cast<AppStoreInformationView *>(view()->detail()->screen());
        kit::TrackedEditableFieldRow *row = nullptr;
        if (screen && QTest::qWaitFor([&] { return (row = screen->findChild<kit::TrackedEditableFieldRow *>(name)); }))
            return row;
        return nullptr;
    }

    QScrollArea *sidebarScroll() const { return view()->findChild<QScrollArea *>(QStringLiteral("sidebarScroll")); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_shell.start());
        // A focused field's caret would keep the window from ever coming to rest.
        QApplication::setCursorFlashTime(0);
    }

    void cleanupTestCase() { m_shell.stop(); }

    // The identifiers, the language and the floating cards of App Information.
    void appInformationValuesAreWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("minimum width") << 0;
        QTest::newRow("900") << 900;
        QTest::newRow("1440") << 1440;
    }
    void appInformationValuesAreWhole()
    {
        QFETCH(int, width);
        resizeTo(width ? width : m_shell.window->minimumWidth(), 780);
        open(SidebarItem::appInformation);
        auto *screen = qobject_cast<AppStoreInformationView *>(view()->detail()->screen());
        QVERIFY(screen);
        QTRY_VERIFY(screen->moduleFrame());
        GenericModuleView *frame = screen->moduleFrame();
        settle();

        QStringList values;
        for (const QLabel *label : frame->page()->widget()->findChildren<QLabel *>(QStringLiteral("value")))
            values.append(label->text());
        for (const QString &expected :
             {QStringLiteral("com.example.alpine"), QStringLiteral("SKU-a1"), QStringLiteral("a1")})
            QVERIFY2(values.contains(expected), qPrintable(values.join(u", ")));
        // Settled: the readiness card fills in once its assessment is in.
        QStringList cut;
        QTRY_VERIFY2((cut = cutOffLabels(frame)).isEmpty(), qPrintable(cut.join(u"\n")));

        // The floating bar lies wholly inside the screen, and so do its cards.
        QWidget *bar = frame->floatingBar();
        QVERIFY(frame->rect().contains(bar->geometry()));
        for (QWidget *card : bar->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (card->isHidden())
                continue;
            QVERIFY2(bar->rect().contains(card->geometry()), qPrintable(card->objectName()));
            QVERIFY2(card->width() >= card->minimumSizeHint().width(), qPrintable(card->objectName()));
        }
    }

    // At the window's first size the App Name field, given the focus as the
    // page opens, shows whole and clear of the floating bar over the page.
    void theBarLeavesTheAppNameFieldClear_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("default size") << 1200 << 780;
        QTest::newRow("900") << 900 << 780;
        QTest::newRow("minimum size") << 0 << 0;
    }
    void theBarLeavesTheAppNameFieldClear()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        resizeTo(width ? width : m_shell.window->minimumWidth(), height ? height : m_shell.window->minimumHeight());
        open(SidebarItem::appInformation);
        auto *screen = qobject_cast<AppStoreInformationView *>(view()->detail()->screen());
        QVERIFY(screen);
        QTRY_VERIFY(screen->moduleFrame());
        GenericModuleView *frame = screen->moduleFrame();
        kit::TrackedEditableFieldRow *row = nullptr;
        QTRY_VERIFY((row = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"))));
        settle();
        QWidget *input = row->inputWidget();
        const QWidget *viewport = frame->page()->viewport();
        const auto field = [&] { return QRect(input->mapTo(frame, QPoint(0, 0)), input->size()); };
        const auto report = [&] {
            const QRect at = field();
            const QRect bar = frame->floatingBar()->geometry();
            return QStringLiteral("field %1,%2 %3x%4; bar %5,%6 %7x%8")
                .arg(at.x())
                .arg(at.y())
                .arg(at.width())
                .arg(at.height())
                .arg(bar.x())
                .arg(bar.y())
                .arg(bar.width())
                .arg(bar.height());
        };
        // As a Tab onto it does: the focus moves, then the page scrolls it into view.
        frame->page()->verticalScrollBar()->setValue(0);
        input->setFocus(Qt::TabFocusReason);
        frame->page()->ensureWidgetVisible(input);
        // The cards themselves; beside them the page shows through the bar's box.
        const auto cards = [frame] { return frame->floatingBar()->mask().translated(frame->floatingBar()->pos()); };
        QTRY_VERIFY2(!cards().intersects(field()) &&
                         QRect(viewport->mapTo(frame, QPoint(0, 0)), viewport->size()).contains(field()),
                     qPrintable(report()));
    }

    // App Name and Subtitle show the whole of what they hold on a small
    // screen, and the page does not scroll sideways for it.
    void theNameFieldsShowTheirWholeText_data() { addSmallScreens(); }
    void theNameFieldsShowTheirWholeText()
    {
        QFETCH(QSize, size);
        const auto usual = allowSmallWindow();
        resizeTo(size.width(), size.height());
        // Names as long as the store takes (30 characters), read from the
        // server as the page opens; what it held before back at the end.
        const QString infoType = QStringLiteral("appInfoLocalizations");
        const QString infoId = QStringLiteral("a1-info-en");
        const std::optional<QJsonObject> storedInfo = m_shell.server->resource(infoType, infoId);
        QVERIFY(storedInfo);
        QJsonObject longNames = *storedInfo;
        QJsonObject attributes = longNames.value(QStringLiteral("attributes")).toObject();
        attributes.insert(QStringLiteral("name"), QStringLiteral("Alpine Trails Hiking Maps Plus"));
        attributes.insert(QStringLiteral("subtitle"), QStringLiteral("Offline Routes Weather & More"));
        longNames.insert(QStringLiteral("attributes"), attributes);
        m_shell.server->put(longNames);
        const auto restoreServer = qScopeGuard([&] {
            m_shell.server->put(*storedInfo);
            open(SidebarItem::appReview);
        });
        open(SidebarItem::appReview);
        open(SidebarItem::appInformation);
        auto *screen = qobject_cast<AppStoreInformationView *>(view()->detail()->screen());
        QVERIFY(screen);
        QTRY_VERIFY(screen->moduleFrame());
        kit::ModernDetailView *page = screen->moduleFrame()->page();
        QList<QLineEdit *> lines;
        for (const QString &name : {QStringLiteral("appNameRow"), QStringLiteral("subtitleRow")}) {
            kit::TrackedEditableFieldRow *row = nullptr;
            QTRY_VERIFY2((row = screen->findChild<kit::TrackedEditableFieldRow *>(name)), qPrintable(name));
            auto *line = qobject_cast<QLineEdit *>(row->inputWidget());
            QVERIFY(line);
            QTRY_VERIFY2(line->text().size() >= 29, qPrintable(name + QStringLiteral(": ") + line->text()));
            lines.append(line);
        }
        settle();
        for (QLineEdit *line : std::as_const(lines)) {
            // What a line edit leaves for its words: its frame and text margins off.
            QStyleOptionFrame option;
            option.initFrom(line);
            option.rect = line->rect();
            option.lineWidth = line->hasFrame() ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, line) : 0;
            const QRect room = line->style()->subElementRect(QStyle::SE_LineEditContents, &option, line)
                                   .marginsRemoved(line->textMargins())
                                   .adjusted(2, 0, -2, 0);
            QVERIFY2(line->fontMetrics().horizontalAdvance(line->text()) <= room.width(),
                     qPrintable(QStringLiteral("%1 needs %2 px, has %3")
                                    .arg(line->text())
                                    .arg(line->fontMetrics().horizontalAdvance(line->text()))
                                    .arg(room.width())));
        }
        QCOMPARE(page->horizontalScrollBar()->maximum(), 0);
    }

    // Every section's texts are whole from the minimum width up.
    void everySectionsTextsAreWhole_data()
    {
        QTest::addColumn<SidebarItem>("item");
        QTest::addColumn<int>("width");
        for (const int width : {0, 900}) {
            for (const SidebarItem item : allSidebarItems())
                QTest::addRow("%s at %s", qPrintable(sidebarItemTitle(item)),
                              width ? qPrintable(QString::number(width)) : "minimum width")
                    << item << width;
        }
    }
    void everySectionsTextsAreWhole()
    {
        QFETCH(SidebarItem, item);
        QFETCH(int, width);
        resizeTo(width ? width : m_shell.window->minimumWidth(), 780);
        open(item);
        settle();
        QStringList cut;
        QTRY_VERIFY2((cut = cutOffLabels(view()->detail())).isEmpty(), qPrintable(cut.join(u"\n")));
    }

    // No page scrolls sideways at 900 px: its cards fit the column. A strip
    // that only scrolls across (a row of choices) is made to.
    void noPageScrollsSideways_data()
    {
        QTest::addColumn<SidebarItem>("item");
        for (const SidebarItem item : allSidebarItems())
            QTest::addRow("%s", qPrintable(sidebarItemTitle(item))) << item;
    }
    void noPageScrollsSideways()
    {
        QFETCH(SidebarItem, item);
        resizeTo(900, 600);
        open(item);
        settle();
        for (const QAbstractScrollArea *area : view()->detail()->findChildren<QAbstractScrollArea *>()) {
            if (!shownIn(area, view()->detail()) || area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ||
                area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                continue;
            QTRY_VERIFY2(area->horizontalScrollBar()->maximum() == 0,
                         qPrintable(QStringLiteral("%1 (%2) scrolls %3 px across")
                                        .arg(QString::fromLatin1(area->metaObject()->className()), area->objectName())
                                        .arg(area->horizontalScrollBar()->maximum())));
        }
    }

    // The key page at 640×480 in each state a user leaves it in: the page
    // never scrolls sideways, nothing on it reaches past its edge, and once
    // settled it rests (no layout feeding another).
    void theKeyPageFitsTheSmallWindowInEveryState_data()
    {
        QTest::addColumn<QString>("state");
        for (const QString &state : fixtures::keyPageStates())
            QTest::newRow(qPrintable(state)) << state;
    }
    void theKeyPageFitsTheSmallWindowInEveryState()
    {
        QFETCH(QString, state);
        QApplication::setCursorFlashTime(0);
        fixtures::SignedInWindow shell;
        const auto stop = qScopeGuard([&] { fixtures::stopOnKeyPage(shell); });
        fixtures::startOnKeyPage(shell, state);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(shell.window->size(), QSize(640, 480));
        auto *keys = shell.view()->detail()->findChild<AppStoreConnectSettingsView_MultiKey_Redesigned *>();
        if (state != QLatin1String("checking")) {
            const auto settled = testing::waitUntilIdle(shell.window.get());
            QVERIFY2(settled.idle, qPrintable(settled.report));
        }
        QVERIFY(testing::runQueuedWork());
        auto *page = keys->findChild<QScrollArea *>();
        QVERIFY(page);
        QTRY_VERIFY2(page->horizontalScrollBar()->maximum() == 0,
                     qPrintable(QStringLiteral("scrolls %1 px across").arg(page->horizontalScrollBar()->maximum())));
        const int right = page->viewport()->mapTo(shell.window.get(), QPoint(page->viewport()->width(), 0)).x();
        for (QWidget *widget : page->widget()->findChildren<QWidget *>()) {
            if (!shownIn(widget, page->widget()))
                continue;
            const int reaches = widget->mapTo(shell.window.get(), QPoint(widget->width(), 0)).x();
            QVERIFY2(reaches <= right, qPrintable(QStringLiteral("%1 \"%2\" reaches %3 of %4")
                                                      .arg(QString::fromLatin1(widget->metaObject()->className()),
                                                           widget->objectName())
                                                      .arg(reaches)
                                                      .arg(right)));
        }
        const QStringList cut = cutOffLabels(page->widget());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        if (state != QLatin1String("adding"))
            return;
        // The form's check, Cancel and Save are each wholly in sight once
        // scrolled to, however the row has to break.
        ValidationSectionWithCancel *actions = keys->formSection()->validationSection();
        for (QWidget *button : std::initializer_list<QWidget *>{actions->validateButton(), actions->cancelButton(),
                                                                actions->untouchedSaveButton()}) {
            QVERIFY2(button->isVisible(), qPrintable(button->objectName()));
            page->ensureWidgetVisible(button, 0, 0);
            const QRect at(button->mapTo(page->viewport(), QPoint(0, 0)), button->size());
            QTRY_VERIFY2(page->viewport()->rect().contains(QRect(button->mapTo(page->viewport(), QPoint(0, 0)),
                                                                 button->size())),
                         qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 of %6x%7")
                                        .arg(button->objectName())
                                        .arg(at.x())
                                        .arg(at.y())
                                        .arg(at.width())
                                        .arg(at.height())
                                        .arg(page->viewport()->width())
                                        .arg(page->viewport()->height())));
            // Nothing else of the form lies over it.
            const QPoint centre = button->mapTo(page->viewport(), button->rect().center());
            QWidget *hit = page->viewport()->childAt(centre);
            QVERIFY2(hit && (hit == button || button->isAncestorOf(hit)),
                     qPrintable(button->objectName() + QStringLiteral(" is covered by ") +
                                (hit ? QString::fromLatin1(hit->metaObject()->className()) : QStringLiteral("nothing"))));
        }
        // Scrolled to its buttons, the page rests again.
        const auto rested = testing::waitUntilIdle(shell.window.get());
        QVERIFY2(rested.idle, qPrintable(rested.report));
    }

    // The key's row clicked where a user clicks it, on its ">", with the
    // page scrolled so the row stands near the view's foot: its details open
    // below it, and nothing moves under the pointer meanwhile, not for a
    // moment. The row stays where it was, under the pointer.
    void openingAKeysDetailsMovesNothingUnderThePointer_data() { addSmallScreens(); }
    void openingAKeysDetailsMovesNothingUnderThePointer()
    {
        QFETCH(QSize, size);
        QApplication::setCursorFlashTime(0);
        fixtures::SignedInWindow shell;
        const auto stop = qScopeGuard([&] { shell.stop(); });
        QVERIFY(shell.start());
        shell.window->setMinimumSize(shell.window->minimumSize().boundedTo(size));
        shell.window->resize(size);
        QTRY_COMPARE(shell.window->size(), size);
        QVERIFY(shell.open(SidebarItem::appStoreConnect));
        auto *keys = shell.view()->detail()->findChild<AppStoreConnectSettingsView_MultiKey_Redesigned *>();
        QVERIFY(keys);
        auto *page = keys->findChild<QScrollArea *>();
        QVERIFY(page);
        QScrollBar *bar = page->verticalScrollBar();
        QTRY_VERIFY(!keys->keysSection()->rows().isEmpty());
        APIKeyRow *row = keys->keysSection()->rows().first();
        const auto settled = testing::waitUntilIdle(shell.window.get());
        QVERIFY2(settled.idle, qPrintable(settled.report));
        // As the user scrolls to the row: it stands near the view's foot, the
        // room below it, where the details open, out of sight.
        bar->setValue(row->mapTo(page->widget(), QPoint(0, 0)).y() + row->height() + 24 -
                      page->viewport()->height());
        QTRY_VERIFY(testing::reachable(row));
        QVERIFY(bar->value() > 0);
        QVERIFY(!keys->detailsSection());

        const kit::SymbolView *chevron = nullptr;
        for (const kit::SymbolView *symbol : row->findChildren<kit::SymbolView *>())
            if (symbol->symbolName() == QStringLiteral("chevron.right"))
                chevron = symbol;
        QVERIFY(chevron);
        const QPoint at = chevron->mapTo(row, chevron->rect().center());
        QCursor::setPos(row->mapToGlobal(at));
        QTest::mouseMove(row, at);
        const int rowAt = row->mapTo(page->viewport(), QPoint(0, 0)).y();
        testing::PlaceLog seen(row);
        QTest::mouseClick(row, Qt::LeftButton, {}, at);
        QTRY_VERIFY(keys->detailsSection() && keys->detailsSection()->isVisible());
        const auto opened = testing::waitUntilIdle(shell.window.get());
        QVERIFY2(opened.idle, qPrintable(opened.report));
        const QString moved = seen.moves();
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
        QCOMPARE(row->mapTo(page->viewport(), QPoint(0, 0)).y(), rowAt);
        QWidget *under = QApplication::widgetAt(QCursor::pos());
        QVERIFY(under && (under == row || row->isAncestorOf(under)));
        // The details are there for the user to scroll to.
        testing::scrollIntoView(keys->detailsSection()->editButton());
        QTRY_VERIFY(testing::reachable(keys->detailsSection()->editButton()));
    }

    // At 900×600 with the save prompt shown, and with the list of what keeps
    // it from saving open, the bars at the foot of App Information leave two
    // thirds of its page free, and only their drawn cards take clicks: the
    // room for a card's shadow belongs to the page.
    void theBarsLeaveMostOfTheNarrowPageFree_data()
    {
        QTest::addColumn<bool>("details");
        QTest::newRow("prompt") << false;
        QTest::newRow("details open") << true;
    }
    void theBarsLeaveMostOfTheNarrowPageFree()
    {
        QFETCH(bool, details);
        resizeTo(900, 600);
        open(SidebarItem::appInformation);
        auto *screen = qobject_cast<AppStoreInformationView *>(view()->detail()->screen());
        QVERIFY(screen);
        QTRY_VERIFY(screen->moduleFrame());
        GenericModuleView *frame = screen->moduleFrame();
        kit::TrackedEditableFieldRow *row = nullptr;
        QTRY_VERIFY((row = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"))));
        auto *line = qobject_cast<QLineEdit *>(row->inputWidget());
        QVERIFY(line);
        m_shell.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_shell.window.get()));
        QTest::mouseClick(line, Qt::LeftButton);
        QTest::keyClick(line, Qt::Key_End);
        // Past the name's limit, so something keeps the prompt from saving.
        const QString typed = details ? QString(40, u'x') : QStringLiteral(" Pro");
        QTest::keyClicks(line, typed);
        VantroSavePrompt *prompt = frame->savePrompt();
        QVERIFY(prompt);
        QTRY_VERIFY(prompt->isVisible());
        // Later tests find the page as the prompt row leaves it.
        const auto leave = qScopeGuard([&] {
            if (!details)
                return;
            if (prompt->isBlockerListShown())
                QTest::mouseClick(prompt->detailsButton(), Qt::LeftButton);
            QTest::keyClick(line, Qt::Key_End);
            for (int i = 0; i < typed.size(); ++i)
                QTest::keyClick(line, Qt::Key_Backspace);
        });
        if (details) {
            QTRY_VERIFY(prompt->detailsButton()->isVisible());
            QVERIFY(testing::clickWhenReachable(prompt->detailsButton()));
            QTRY_VERIFY(prompt->isBlockerListShown());
        }
        settle();

        QWidget *bar = frame->floatingBar();
        // The bars stand in a band under the page's view: of the page's whole height.
        const int page = frame->page()->height();
        const auto covered = [bar] { return bar->mask().boundingRect().height(); };
        // Open, Details shows at least its first line whole, which may take
        // the bars past their third of the page by up to that line.
        const int allowance = details ? prompt->blockerLines().value(0)->height() : 0;
        QTRY_VERIFY2(covered() <= page / 3 + allowance,
                     qPrintable(QStringLiteral("%1 of %2 px").arg(covered()).arg(page)));

        auto *card = frame->findChild<QWidget *>(QStringLiteral("readinessFloatingButton"));
        QVERIFY(card && card->isVisible());
        const QPoint drawnTop = card->mapTo(bar, QPoint(card->width() / 2, FloatingCard::kRoom + 2));
        const QPoint shadow = card->mapTo(bar, QPoint(card->width() / 2, FloatingCard::kRoom - 4));
        QVERIFY(bar->mask().contains(drawnTop));
        QVERIFY(!bar->mask().contains(shadow));
    }

    // In a 640 px window the language button over App Information keeps the
    // whole name of the language, wrapped onto at most two lines, and grows
    // to the height that takes: the name's lines and the count under them.
    void theLanguageButtonFitsItsNameOnAtMostTwoLinesAt640()
    {
        const auto usual = allowSmallWindow();
        resizeTo(640, 480);
        open(SidebarItem::appInformation);
        auto *screen = qobject_cast<AppStoreInformationView *>(view()->detail()->screen());
        QVERIFY(screen);
        QTRY_VERIFY(screen->moduleFrame());
        GenericModuleView *frame = screen->moduleFrame();
        QPushButton *button = nullptr;
        QTRY_VERIFY((button = frame->findChild<QPushButton *>(QStringLiteral("languageSwitcherButton"))) &&
                    button->isVisible());
        auto *name = button->findChild<QLabel *>(QStringLiteral("languageName"));
        QVERIFY(name);
        const auto lines = [name, button] {
            return QStringLiteral("\"%1\" %2 px high, %3 px wide; button %4 px high, %5 for its width")
                .arg(name->text())
                .arg(name->height())
                .arg(name->width())
                .arg(button->height())
                .arg(button->heightForWidth(button->width()));
        };
        QCOMPARE(name->text(), QStringLiteral("English (United States)"));
        // The page lays itself out over a few turns: the state it settles in.
        QTRY_VERIFY2(name->heightForWidth(name->width()) < 3 * name->fontMetrics().height() &&
                         name->height() >= name->heightForWidth(name->width()) &&
                         button->height() == button->heightForWidth(button->width()),
                     qPrintable(lines()));
    }

    // At 640×480 the language button, its name on two lines, stands beside
    // the compact Fix Issues card rather than above it, and neither cuts a
    // letter of what it says.
    void theLanguageButtonStandsBesideFixIssuesAt640()
    {
        const auto usual = allowSmallWindow();
        resizeTo(640, 480);
        open(SidebarItem::appInformation);
        auto *screen = qobject_cast<AppStoreInformationView *>(view()->detail()->screen());
        QVERIFY(screen);
        QTRY_VERIFY(screen->moduleFrame());
        GenericModuleView *frame = screen->moduleFrame();
        QPushButton *button = nullptr;
        QTRY_VERIFY((button = frame->findChild<QPushButton *>(QStringLiteral("languageSwitcherButton"))) &&
                    button->isVisible());
        QWidget *card = frame->findChild<QWidget *>(QStringLiteral("readinessFloatingButton"));
        QVERIFY(card);
        QTRY_VERIFY(card->isVisible());
        settle();
        const auto inFrame = [frame](const QWidget *widget) {
            return QRect(widget->mapTo(frame, QPoint(0, 0)), widget->size());
        };
        const auto places = [&] {
            return QStringLiteral("button %1,%2 %3x%4 (wants %5), card %6,%7 %8x%9 (wants %10)")
                .arg(inFrame(button).x())
                .arg(inFrame(button).y())
                .arg(button->width())
                .arg(button->height())
                .arg(button->sizeHint().width())
                .arg(inFrame(card).x())
                .arg(inFrame(card).y())
                .arg(card->width())
                .arg(card->height())
                .arg(card->sizeHint().width());
        };
        // Side by side: the button's whole height level with the card's, the button before it.
        QTRY_VERIFY2(inFrame(button).right() < inFrame(card).left() &&
                         inFrame(button).top() < inFrame(card).bottom() &&
                         inFrame(card).top() < inFrame(button).bottom(),
                     qPrintable(places()));
        auto *name = button->findChild<QLabel *>(QStringLiteral("languageName"));
        QVERIFY(name);
        QVERIFY2(name->heightForWidth(name->width()) < 3 * name->fontMetrics().height(), qPrintable(places()));
        QStringList cut;
        QTRY_VERIFY2((cut = cutOffLabels(frame->floatingBar())).isEmpty(), qPrintable(cut.join(u"\n")));
        QVERIFY(frame->rect().contains(frame->floatingBar()->geometry()));
    }

    // The sidebar takes one fixed width per width class of the window: the
    // usual one from 900 px up, a narrower one below, so that a small window
    // leaves most of its width to the page.
    void theSidebarWidthFollowsTheWindowsWidthClass_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("sidebar");
        QTest::newRow("640") << 640 << TessaroView::kCompactSidebarWidth;
        QTest::newRow("780") << 780 << TessaroView::kCompactSidebarWidth;
        QTest::newRow("899") << 899 << TessaroView::kCompactSidebarWidth;
        QTest::newRow("900") << 900 << TessaroView::kSidebarWidth;
        QTest::newRow("1440") << 1440 << TessaroView::kSidebarWidth;
    }
    void theSidebarWidthFollowsTheWindowsWidthClass()
    {
        QFETCH(int, width);
        QFETCH(int, sidebar);
        const auto usual = allowSmallWindow();
        resizeTo(width, 480);
        QTRY_COMPARE(sidebarScroll()->width(), sidebar);
        QVERIFY2(view()->detail()->width() >= width * 3 / 5,
                 qPrintable(QStringLiteral("the page has %1 of %2 px").arg(view()->detail()->width()).arg(width)));
    }

    // The sidebar keeps its width whatever it says, in a small window as in
    // a large one: a long app name wraps and a long status fits inside it, a
    // short one narrows nothing, and its scroll bar stays in sight beside the
    // content.
    void theSidebarKeepsItsWidth_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("state");
        for (const int width : {640, 900}) {
            QTest::addRow("long name at %d", width)
                << width << QStringLiteral("Alpine Weather Forecasts Pro X") << QString();
            QTest::addRow("waiting for review at %d", width)
                << width << QString() << QStringLiteral("WAITING_FOR_REVIEW");
            QTest::addRow("short name at %d", width)
                << width << QStringLiteral("Al") << QStringLiteral("READY_FOR_SALE");
        }
    }
    void theSidebarKeepsItsWidth()
    {
        QFETCH(int, windowWidth);
        QFETCH(QString, name);
        QFETCH(QString, state);
        const auto usual = allowSmallWindow();
        const int height = windowWidth < 900 ? 480 : 600;
        resizeTo(windowWidth, height);
        QTRY_COMPARE(m_shell.window->height(), height);
        auto *scroll = sidebarScroll();
        QVERIFY(scroll);
        QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
        const int width = scroll->width();
        AppStore::AppPtr app = m_shell.app->appState()->selectedApp();
        QVERIFY(app && app->currentVersion());
        const auto oldName = app->appInfo()->appInfoLocalizations();
        const auto oldState = app->currentVersion()->appVersionState();
        if (!name.isEmpty()) {
            // The name as a save of it leaves it: the primary language's.
            app->appInfo()->setAppInfoLocalizations(
                {{QStringLiteral("l-name"), name, QString(), app->primaryLanguage(), std::nullopt, std::nullopt}});
            QCOMPARE(app->displayName(), name);
        }
        if (!state.isEmpty())
            app->currentVersion()->setAppVersionState(state);
        // The sidebar has shown the new name and state and been laid out again.
        QVERIFY(testing::runQueuedWork());
        const auto restore = qScopeGuard([&] {
            app->appInfo()->setAppInfoLocalizations(oldName);
            app->currentVersion()->setAppVersionState(oldState);
        });
        QCOMPARE(scroll->width(), width);
        QVERIFY(scroll->verticalScrollBar()->isVisible());
        QWidget *content = scroll->widget();
        QCOMPARE(content->width(), scroll->viewport()->width());
        const auto problem = [content]() -> QString {
            for (QWidget *child : content->findChildren<QWidget *>()) {
                if (!child->isVisible())
                    continue;
                const QRect at(child->mapTo(content, QPoint(0, 0)), child->size());
                if (at.right() >= content->width())
                    return QStringLiteral("past the edge: %1").arg(child->metaObject()->className());
                if (child->width() < child->minimumSizeHint().width())
                    return QStringLiteral("squeezed: %1 (%2 of %3 px)")
                        .arg(QString::fromLatin1(child->metaObject()->className()))
                        .arg(child->width())
                        .arg(child->minimumSizeHint().width());
                // Nothing cut: a text that does not fit on its line wraps.
                auto *label = qobject_cast<QLabel *>(child);
                if (!label || label->text().isEmpty() || qobject_cast<ElidingLabel *>(label))
                    continue;
                const QRect room = label->contentsRect();
                const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 1000),
                                                                       label->wordWrap() ? Qt::TextWordWrap : 0,
                                                                       label->text());
                if (needed.width() > room.width() || needed.height() > room.height())
                    return QStringLiteral("cut: %1 (%2x%3 in %4x%5)")
                        .arg(label->text())
                        .arg(needed.width())
                        .arg(needed.height())
                        .arg(room.width())
                        .arg(room.height());
            }
            return {};
        };
        QTRY_VERIFY2(problem().isEmpty(), qPrintable(problem()));
    }

    // Made shorter after it first showed, and tall again, the window keeps
    // every sidebar row at the height it had: the sidebar scrolls instead,
    // far enough to show its last row, and the window comes to rest.
    void theSidebarRowsKeepTheirHeightAsTheWindowResizes_data()
    {
        QTest::addColumn<QSize>("tall");
        QTest::addColumn<QSize>("small");
        QTest::newRow("900 wide, to 600 high") << QSize(900, 1100) << QSize(900, 600);
        QTest::newRow("900 wide, to 480 high") << QSize(900, 1100) << QSize(900, 480);
        QTest::newRow("640 wide, to 480 high") << QSize(640, 1100) << QSize(640, 480);
        // Into the compact width class and out of it on the way.
        QTest::newRow("900 wide, to 640 by 480") << QSize(900, 1100) << QSize(640, 480);
        QTest::newRow("640 wide, to 900 by 600") << QSize(640, 1100) << QSize(900, 600);
    }
    void theSidebarRowsKeepTheirHeightAsTheWindowResizes()
    {
        QFETCH(QSize, tall);
        QFETCH(QSize, small);
        const auto usual = allowSmallWindow();
        const auto resizeWhole = [this](QSize size) {
            m_shell.window->resize(size);
            QTRY_COMPARE(m_shell.window->size(), size);
            settle();
        };
        resizeWhole(tall);
        if (QTest::currentTestFailed())
            return;
        const QList<int> heights = fixtures::sidebarRowHeights(view());
        for (const SidebarRow *row : view()->sidebar()->rows())
            QVERIFY2(row->height() >= row->sizeHint().height(), qPrintable(row->text()));
        for (const QSize size : {small, tall, small, tall}) {
            resizeWhole(size);
            if (QTest::currentTestFailed())
                return;
            const QString fault = fixtures::sidebarRowsFault(m_shell.window.get(), view(), heights);
            QVERIFY2(fault.isEmpty(),
                     qPrintable(QStringLiteral("at %1x%2:\n%3").arg(size.width()).arg(size.height()).arg(fault)));
            settle();
        }
    }

    // At 900×600 the wheel turned over the sidebar scrolls it until its last
    // row shows whole.
    void theWheelScrollsTheSidebar()
    {
        resizeTo(900, 600);
        QTRY_COMPARE(m_shell.window->height(), 600);
        auto *scroll = view()->findChild<QScrollArea *>(QStringLiteral("sidebarScroll"));
        QVERIFY(scroll);
        scroll->verticalScrollBar()->setValue(0);
        QWidget *last = view()->sidebar()->row(SidebarItem::appStoreConnect);
        const auto whole = [&] {
            const QRect at(last->mapTo(m_shell.window.get(), QPoint(0, 0)), last->size());
            const QRect shown(scroll->viewport()->mapTo(m_shell.window.get(), QPoint(0, 0)),
                              scroll->viewport()->size());
            return at.top() >= shown.top() && at.bottom() <= shown.bottom() && at.bottom() < m_shell.window->height();
        };
        QVERIFY2(!whole(), "the sidebar fits: nothing to scroll at this size");
        // Over the first row, as the window system delivers it: to the widget
        // under the pointer, passed on to its parents while none takes it.
        QWidget *first = view()->sidebar()->row(allSidebarItems().first());
        for (int turn = 0; turn < 20 && !whole(); ++turn) {
            const QPoint global = first->mapToGlobal(QPoint(first->width() / 2, first->height() / 2));
            QWidget *under = QApplication::widgetAt(global);
            QVERIFY(under);
            const QPointF at = under->mapFromGlobal(QPointF(global));
            QWheelEvent wheel(at, QPointF(global), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QSpontaneKeyEvent::setSpontaneous(&wheel);
            qApp->notify(under, &wheel);
            QVERIFY(testing::runQueuedWork());
        }
        settle();
        const QRect at(last->mapTo(m_shell.window.get(), QPoint(0, 0)), last->size());
        const QRect shown(scroll->viewport()->mapTo(m_shell.window.get(), QPoint(0, 0)), scroll->viewport()->size());
        QVERIFY2(whole(), qPrintable(QStringLiteral("scrolled to %1 of %2; row %3..%4, sidebar %5..%6, window %7")
                                         .arg(scroll->verticalScrollBar()->value())
                                         .arg(scroll->verticalScrollBar()->maximum())
                                         .arg(at.top())
                                         .arg(at.bottom())
                                         .arg(shown.top())
                                         .arg(shown.bottom())
                                         .arg(m_shell.window->height())));
        scroll->verticalScrollBar()->setValue(0);
    }

    // The form for a new key opens beside a sidebar the user scrolled down to
    // reach the key page's row: the sidebar stays where they left it, the
    // chosen row in sight, under a pointer that rests on the button.
    void openingTheKeyFormLeavesTheSidebarWhereItWas()
    {
        // Edits left by the tests before would ask before the page is left.
        if (auto *shown = qobject_cast<AppStoreInformationView *>(view()->detail()->screen())) {
            shown->submissionManager()->discardAll();
            QTRY_VERIFY(!shown->submissionManager()->hasUnsavedChanges());
        }
        resizeTo(900, 600);
        QTRY_COMPARE(m_shell.window->height(), 600);
        QScrollArea *scroll = sidebarScroll();
        QVERIFY(scroll);
        QScrollBar *bar = scroll->verticalScrollBar();
        bar->setValue(0);
        QTRY_VERIFY(bar->maximum() > 0);
        const auto restore = qScopeGuard([&] {
            if (auto *keys = view()->detail()->findChild<AppStoreConnectSettingsView_MultiKey_Redesigned *>())
                if (KeyFormSection *form = keys->formSection(); form && form->isVisible())
                    QTest::mouseClick(form->validationSection()->cancelButton(), Qt::LeftButton);
            open(SidebarItem::appInformation);
            sidebarScroll()->verticalScrollBar()->setValue(0);
        });
        for (int turn = 0; turn < 20 && bar->value() < bar->maximum(); ++turn) {
            const QPoint global = scroll->viewport()->mapToGlobal(scroll->viewport()->rect().center());
            QWidget *under = QApplication::widgetAt(global);
            QVERIFY(under);
            QWheelEvent wheel(under->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QSpontaneKeyEvent::setSpontaneous(&wheel);
            qApp->notify(under, &wheel);
            QVERIFY(testing::runQueuedWork());
        }
        QVERIFY(bar->value() > 0);
        QWidget *keysRow = view()->sidebar()->row(SidebarItem::appStoreConnect);
        QVERIFY(testing::clickWhenReachable(keysRow));
        QTRY_VERIFY2_WITH_TIMEOUT(view()->detail()->shownItem() == SidebarItem::appStoreConnect,
                                  qPrintable(QStringLiteral("the key page is not shown; a window over it: %1")
                                                 .arg(QApplication::activeModalWidget()
                                                          ? QApplication::activeModalWidget()->objectName()
                                                          : QStringLiteral("none"))),
                                  20000);
        auto *keys = view()->detail()->findChild<AppStoreConnectSettingsView_MultiKey_Redesigned *>();
        QVERIFY(keys);
        QAbstractButton *add = keys->keysSection()->addNewButton();
        QTRY_VERIFY((testing::scrollIntoView(add), testing::reachable(add)));
        settle();
        const int scrolled = bar->value();
        QVERIFY(scrolled > 0);
        const QPoint onAdd = add->mapToGlobal(add->rect().center());
        QCursor::setPos(onAdd);
        QVERIFY(testing::clickWhenReachable(add));
        QTRY_VERIFY(keys->formSection() && keys->formSection()->isVisible());
        settle();
        // Asked again: the main view may have been built anew meanwhile.
        QScrollArea *now = sidebarScroll();
        QCOMPARE(now->verticalScrollBar()->value(), scrolled);
        QWidget *chosen = view()->sidebar()->row(SidebarItem::appStoreConnect);
        const QRect at(chosen->mapTo(now->viewport(), QPoint(0, 0)), chosen->size());
        QVERIFY2(now->viewport()->rect().contains(at),
                 qPrintable(QStringLiteral("the chosen row at %1..%2 of a sidebar %3 tall")
                                .arg(at.top())
                                .arg(at.bottom())
                                .arg(now->viewport()->height())));
    }

    // The wheel turned over the band at the page's foot scrolls the page
    // wherever no card takes it: beside the cards and between them.
    void theWheelOverTheBandScrollsThePage_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("withinTheBar");
        for (const QSize size : smallScreens()) {
            QTest::addRow("%dx%d, beside the cards", size.width(), size.height()) << size << false;
            QTest::addRow("%dx%d, between the cards", size.width(), size.height()) << size << true;
        }
    }
    void theWheelOverTheBandScrollsThePage()
    {
        QFETCH(QSize, size);
        QFETCH(bool, withinTheBar);
        const auto usual = allowSmallWindow();
        resizeTo(size.width(), size.height());
        open(SidebarItem::appInformation);
        auto *screen = qobject_cast<AppStoreInformationView *>(view()->detail()->screen());
        QVERIFY(screen);
        QTRY_VERIFY(screen->moduleFrame());
        GenericModuleView *frame = screen->moduleFrame();
        QTRY_VERIFY(screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow")));
        settle();
        QScrollBar *scroll = frame->page()->verticalScrollBar();
        scroll->setValue(0);
        QVERIFY(scroll->maximum() > 0);
        const QWidget *viewport = frame->page()->viewport();
        const int bandTop = viewport->mapTo(frame, QPoint(0, viewport->height())).y();
        QWidget *bar = frame->floatingBar();
        // A point of the band that no card covers.
        QPoint at(-1, -1);
        const QRegion cards = bar->mask().translated(bar->pos());
        const QRect area = withinTheBar ? bar->geometry() : QRect(0, bandTop, bar->x(), frame->height() - bandTop);
        for (int y = std::max(area.top(), bandTop) + 2; y < area.bottom() && at.x() < 0; y += 4)
            for (int x = area.left() + 2; x < area.right(); x += 4)
                if (!cards.contains(QPoint(x, y))) {
                    at = QPoint(x, y);
                    break;
                }
        QVERIFY2(at.x() >= 0, "no free point in the band");
        const QPoint global = frame->mapToGlobal(at);
        QWidget *under = QApplication::widgetAt(global);
        QVERIFY(under);
        const int before = scroll->value();
        QWheelEvent wheel(under->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(under, &wheel);
        QTRY_VERIFY2(scroll->value() > before,
                     qPrintable(QStringLiteral("%1 at %2,%3 took the wheel")
                                    .arg(QString::fromLatin1(under->metaObject()->className()))
                                    .arg(at.x())
                                    .arg(at.y())));
        scroll->setValue(0);
    }

    // The save prompt's message shows whole where its room holds it, with
    // no tooltip repeating it; Save Changes reads whole in its button at
    // every turn of a save, the moment it ends included.
    void thePromptsTextsAreWhole_data() { addSmallScreens(); }
    void thePromptsTextsAreWhole()
    {
        QFETCH(QSize, size);
        const auto usual = allowSmallWindow();
        resizeTo(size.width(), size.height());
        const auto restore = openSavableAppInformation();
        auto *screen = qobject_cast<AppStoreInformationView *>(view()->detail()->screen());
        QVERIFY(screen);
        QTRY_VERIFY(screen->moduleFrame());
        GenericModuleView *frame = screen->moduleFrame();
        kit::TrackedEditableFieldRow *name = appInformationRow(QStringLiteral("appNameRow"));
        kit::TrackedEditableFieldRow *policy = appInformationRow(QStringLiteral("privacyPolicyURLRow"));
        QVERIFY(name && policy);
        QTRY_COMPARE(qobject_cast<QLineEdit *>(policy->inputWidget())->text(),
                     QStringLiteral("https://example.com/privacy"));
        auto *line = qobject_cast<QLineEdit *>(name->inputWidget());
        QVERIFY(line);
        m_shell.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_shell.window.get()));
        frame->page()->ensureWidgetVisible(line);
        QTest::mouseClick(line, Qt::LeftButton);
        QTRY_VERIFY(line->hasFocus());
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClick(line, Qt::Key_X);
        VantroSavePrompt *prompt = frame->savePrompt();
        QVERIFY(prompt);
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect() && prompt->saveButton()->isEnabled());
        settle();

        auto *message = prompt->findChild<QLabel *>(QStringLiteral("savePromptMessage"));
        QVERIFY(message);
        QCOMPARE(message->text(), QStringLiteral("You have unsaved changes to App Essentials."));
        // What the whole text needs at the message's width, measured apart.
        QLabel measure(message->text());
        measure.setFont(message->font());
        measure.setWordWrap(true);
        const int needed = measure.heightForWidth(message->contentsRect().width());
        QVERIFY2(needed <= message->height(),
                 qPrintable(QStringLiteral("needs %1 px, has %2 at %3 px wide")
                                .arg(needed)
                                .arg(message->height())
                                .arg(message->width())));
        QVERIFY2(!prompt->isMessageCut(), qPrintable(message->text()));

        // Save's label fits its button: text, icon and the button's padding.
        QPushButton *save = prompt->saveButton();
        QStringList clipped;
        const auto check = [&] {
            const int icon = save->icon().isNull() ? 0 : save->iconSize().width() + 4;
            const int wants = save->fontMetrics().horizontalAdvance(save->text()) + icon + 2 * 18;
            if (save->isVisible() && wants > save->width())
                clipped.append(QStringLiteral("\"%1\" needs %2 px, has %3").arg(save->text()).arg(wants).arg(save->width()));
        };
        check();
        // The moment the save ends, before any layout pass has run.
        connect(prompt, &VantroSavePrompt::saveFinished, this, check);
        QVERIFY(testing::clickWhenReachable(save));
        QTRY_VERIFY(prompt->isSubmitting());
        check();
        QTRY_VERIFY(!prompt->isSubmitting());
        QCOMPARE(prompt->messageText(), QStringLiteral("Your changes are saved."));
        check();
        QTRY_VERIFY(prompt->isHidden());
        disconnect(prompt, &VantroSavePrompt::saveFinished, this, nullptr);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u"; ")));
        // The name as the server held it, saved back.
        QTest::keyClick(line, Qt::Key_Backspace);
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect() && prompt->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY(prompt->isHidden());
    }

    // A save that fails in two sections at 640x480 cuts the issue line to
    // one line; Details shows the whole failure, each section on its line.
    void aCutFailureShowsWholeInDetails()
    {
        const auto usual = allowSmallWindow();
        resizeTo(640, 480);
        const auto restore = openSavableAppInformation();
        auto *screen = qobject_cast<AppStoreInformationView *>(view()->detail()->screen());
        QVERIFY(screen);
        QTRY_VERIFY(screen->moduleFrame());
        GenericModuleView *frame = screen->moduleFrame();
        kit::TrackedEditableFieldRow *name = appInformationRow(QStringLiteral("appNameRow"));
        kit::TrackedEditableFieldRow *promotion = appInformationRow(QStringLiteral("promotionalTextRow"));
        kit::TrackedEditableFieldRow *policy = appInformationRow(QStringLiteral("privacyPolicyURLRow"));
        QVERIFY(name && promotion && policy);
        QTRY_COMPARE(qobject_cast<QLineEdit *>(policy->inputWidget())->text(),
                     QStringLiteral("https://example.com/privacy"));
        m_shell.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_shell.window.get()));
        for (kit::TrackedEditableFieldRow *row : {name, promotion}) {
            auto *input = qobject_cast<QLineEdit *>(row->inputWidget());
            QVERIFY(input);
            frame->page()->ensureWidgetVisible(input);
            QTest::mouseClick(input, Qt::LeftButton);
            QTRY_VERIFY(input->hasFocus());
            QTest::keyClick(input, Qt::Key_End);
            QTest::keyClick(input, Qt::Key_X);
        }
        m_shell.server->failNext(QStringLiteral("PATCH"), QStringLiteral("/v1/appInfoLocalizations/a1-info-en"), 500);
        m_shell.server->failNext(QStringLiteral("PATCH"),
                                 QStringLiteral("/v1/appStoreVersionLocalizations/a1-v1-en"), 500);
        VantroSavePrompt *prompt = frame->savePrompt();
        QVERIFY(prompt);
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect() && prompt->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
        QTRY_VERIFY(!prompt->isSubmitting() && prompt->lastSaveError());
        const QStringList sections = prompt->lastSaveError()->split(u'\n');
        // A line per section, and what both end with said once after them.
        QCOMPARE(sections.size(), 3);
        QVERIFY2(sections.first().startsWith(QStringLiteral("App Essentials: ")), qPrintable(sections.first()));
        QVERIFY2(sections.at(1).startsWith(QStringLiteral("App Story & Description: ")), qPrintable(sections.at(1)));
        QCOMPARE(sections.last(), QStringLiteral("Your changes are kept. Try saving again."));
        QPushButton *details = prompt->detailsButton();
        QVERIFY(details);
        QTRY_VERIFY(details->isVisible());
        QVERIFY(testing::clickWhenReachable(details));
        QTRY_COMPARE(details->text(), QStringLiteral("Hide Details"));
        // The reason opens whole where it stands, under its headline, each
        // section on its own line, and is not listed a second time.
        auto *reason = prompt->findChild<QLabel *>(QStringLiteral("savePromptError"));
        QVERIFY(reason && reason->isVisible());
        QTRY_VERIFY2(reason->height() >= reason->heightForWidth(reason->width()),
                     qPrintable(QStringLiteral("%1 px high, needs %2")
                                    .arg(reason->height())
                                    .arg(reason->heightForWidth(reason->width()))));
        QTextDocument text;
        text.setHtml(reason->text());
        const QString shown = text.toPlainText();
        for (const QString &section : sections)
            QVERIFY2(shown.contains(section), qPrintable(shown));
        QVERIFY(!prompt->isBlockerListShown());
        QVERIFY(testing::clickWhenReachable(details));
        QTRY_COMPARE(details->text(), QStringLiteral("Details"));
        // Closed, it is cut to its lines again.
        QTRY_VERIFY(reason->height() < reason->heightForWidth(reason->width()) ||
                    reason->height() <= 2 * reason->fontMetrics().lineSpacing() + 4);
    }

    // Clicking into the App Name field moves nothing on the page: a second
    // click aimed at a field below lands on it.
    void focusingTheAppNameMovesNothing()
    {
        resizeTo(900, 780);
        open(SidebarItem::appInformation);
        auto *screen = qobject_cast<AppStoreInformationView *>(view()->detail()->screen());
        QVERIFY(screen);
        QTRY_VERIFY(screen->moduleFrame());
        GenericModuleView *frame = screen->moduleFrame();
        kit::TrackedEditableFieldRow *row = nullptr;
        QTRY_VERIFY((row = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"))));
        m_shell.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_shell.window.get()));
        // Somewhere else first, so the click gives the field the focus.
        m_shell.window->setFocus();
        frame->page()->verticalScrollBar()->setValue(0);
        settle();
        QList<QPointer<QWidget>> below;
        for (QWidget *w : frame->page()->widget()->findChildren<QWidget *>()) {
            if (w->isVisible() && (qobject_cast<QLineEdit *>(w) || w->objectName().endsWith(u"Selector")))
                below.append(w);
        }
        QVERIFY(below.size() > 2);
        const auto places = [&] {
            QStringList at;
            for (const QPointer<QWidget> &w : below)
                at.append(QStringLiteral("%1 %2,%3")
                              .arg(w ? w->objectName() : QString())
                              .arg(w ? w->mapTo(frame, QPoint(0, 0)).x() : -1)
                              .arg(w ? w->mapTo(frame, QPoint(0, 0)).y() : -1));
            return at;
        };
        const QStringList before = places();
        QTest::mouseClick(row->inputWidget(), Qt::LeftButton);
        QTRY_VERIFY(row->inputWidget()->hasFocus());
        // Past every ease a focus may start.
        settle();
        QCOMPARE(places(), before);
    }

    // A field reached by a line of the save prompt's Details shows whole,
    // clear of the prompt and the bars over the page.
    void detailsShowTheirFieldClearOfTheBars()
    {
        resizeTo(900, 600);
        open(SidebarItem::appInformation);
        auto *screen = qobject_cast<AppStoreInformationView *>(view()->detail()->screen());
        QVERIFY(screen);
        QTRY_VERIFY(screen->moduleFrame());
        GenericModuleView *frame = screen->moduleFrame();
        kit::TrackedEditableFieldRow *row = nullptr;
        QTRY_VERIFY((row = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("promotionalTextRow"))));
        m_shell.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_shell.window.get()));
        auto *input = qobject_cast<QLineEdit *>(row->inputWidget());
        QVERIFY(input);
        const QString original = input->text();
        frame->page()->ensureWidgetVisible(input);
        QTest::mouseClick(input, Qt::LeftButton);
        QTRY_VERIFY(input->hasFocus());
        QTest::keyClick(input, Qt::Key_End);
        QTest::keyClicks(input, QString(180, u'x'));
        VantroSavePrompt *prompt = frame->savePrompt();
        QTRY_VERIFY(prompt->isVisible() && prompt->detailsButton() && prompt->detailsButton()->isVisible());
        QTest::mouseClick(prompt->detailsButton(), Qt::LeftButton);
        QTRY_VERIFY(prompt->isBlockerListShown());
        QLabel *line = nullptr;
        for (QLabel *each : prompt->blockerLines())
            if (each->property("fieldName").toString() == QLatin1String("promotionalText"))
                line = each;
        QVERIFY(line);
        // Scrolled away from the field, to the page's top.
        frame->page()->verticalScrollBar()->setValue(0);
        QTRY_VERIFY(row->visibleRegion().isEmpty());
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(3, line->height() / 2));
        QTRY_COMPARE(QApplication::focusWidget(), input);
        const QWidget *viewport = frame->page()->viewport();
        // The box typed in and what the row says under it.
        const auto field = [&] {
            QRect at(row->fieldFrame()->mapTo(frame, QPoint(0, 0)), row->fieldFrame()->size());
            if (auto *message = row->findChild<QWidget *>(QStringLiteral("messageLine"));
                message && message->isVisible())
                at |= QRect(message->mapTo(frame, QPoint(0, 0)), message->size());
            return at;
        };
        const auto cards = [frame] { return frame->floatingBar()->mask().translated(frame->floatingBar()->pos()); };
        const auto report = [&] {
            const QRect at = field();
            const QRect over = cards().boundingRect();
            return QStringLiteral("field %1..%2, cards %3..%4, view %5")
                .arg(at.top())
                .arg(at.bottom())
                .arg(over.top())
                .arg(over.bottom())
                .arg(viewport->height());
        };
        QTRY_VERIFY2(!cards().intersects(field()) &&
                         QRect(viewport->mapTo(frame, QPoint(0, 0)), viewport->size()).contains(field()),
                     qPrintable(report()));
        // Leaves the page as it found it.
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(input, Qt::Key_Delete);
        QTest::keyClicks(input, original);
    }
    // Wherever App Information is scrolled to, no floating card lies over a
    // part of a field that is in sight: the cards stand clear of the page.
    void theFloatingCardsCoverNoField_data() { addSmallScreens(); }
    void theFloatingCardsCoverNoField()
    {
        QFETCH(QSize, size);
        const auto usual = allowSmallWindow();
        resizeTo(size.width(), size.height());
        open(SidebarItem::appInformation);
        auto *screen = qobject_cast<AppStoreInformationView *>(view()->detail()->screen());
        QVERIFY(screen);
        QTRY_VERIFY(screen->moduleFrame());
        GenericModuleView *frame = screen->moduleFrame();
        QTRY_VERIFY(screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("subtitleRow")));
        settle();
        kit::ModernDetailView *page = frame->page();
        QWidget *viewport = page->viewport();
        const auto cards = [frame] { return frame->floatingBar()->mask().translated(frame->floatingBar()->pos()); };
        QVERIFY(!cards().isEmpty());
        QScrollBar *scroll = page->verticalScrollBar();
        const int step = std::max(1, viewport->height() / 3);
        for (int value = 0;; value = std::min(value + step, scroll->maximum())) {
            scroll->setValue(value);
            QVERIFY(testing::runQueuedWork());
            const QRect view(viewport->mapTo(frame, QPoint(0, 0)), viewport->size());
            for (QWidget *field : page->widget()->findChildren<QWidget *>()) {
                if (!field->isVisible() || !field->isEnabled() || !(field->focusPolicy() & Qt::ClickFocus))
                    continue;
                const QRect seen = QRect(field->mapTo(frame, QPoint(0, 0)), field->size()) & view;
                QVERIFY2(seen.isEmpty() || !cards().intersects(seen),
                         qPrintable(QStringLiteral("%1 %2 at %3,%4 %5x%6 under the cards from %7 (scrolled %8)")
                                        .arg(QString::fromLatin1(field->metaObject()->className()),
                                             field->objectName())
                                        .arg(seen.x())
                                        .arg(seen.y())
                                        .arg(seen.width())
                                        .arg(seen.height())
                                        .arg(cards().boundingRect().top())
                                        .arg(value)));
            }
            if (value == scroll->maximum())
                break;
        }
    }

    // The first key typed into App Name brings the save prompt without
    // moving the page; the prompt covers neither App Name nor Subtitle under
    // it, and its buttons read whole.
    void typingInAppNameMovesNothing_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("how");
        for (const QSize size : smallScreens()) {
            for (const char *how : {"clicked at the top of the view", "clicked just above the cards",
                                    "tabbed to from the page's top"})
                QTest::addRow("%dx%d, %s", size.width(), size.height(), how) << size << QString::fromLatin1(how);
        }
    }
    void typingInAppNameMovesNothing()
    {
        QFETCH(QSize, size);
        QFETCH(QString, how);
        const auto usual = allowSmallWindow();
        resizeTo(size.width(), size.height());
        open(SidebarItem::appInformation);
        auto *screen = qobject_cast<AppStoreInformationView *>(view()->detail()->screen());
        QVERIFY(screen);
        QTRY_VERIFY(screen->moduleFrame());
        GenericModuleView *frame = screen->moduleFrame();
        kit::TrackedEditableFieldRow *name = nullptr;
        kit::TrackedEditableFieldRow *subtitle = nullptr;
        QTRY_VERIFY((name = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"))) &&
                    (subtitle = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("subtitleRow"))));
        auto *line = qobject_cast<QLineEdit *>(name->inputWidget());
        QVERIFY(line);
        m_shell.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_shell.window.get()));
        kit::ModernDetailView *page = frame->page();
        QScrollBar *scroll = page->verticalScrollBar();
        // App Name at the top of the view, Subtitle as far under it as the
        // view shows; or the field's foot a little above the cards at rest.
        const auto cards = [frame] { return frame->floatingBar()->mask().translated(frame->floatingBar()->pos()); };
        if (how.startsWith(QLatin1String("tabbed"))) {
            // From the control before it, at the page's top.
            scroll->setValue(0);
            QWidget *before = line->previousInFocusChain();
            while (before != line &&
                   !(before->isVisible() && before->isEnabled() && (before->focusPolicy() & Qt::TabFocus)))
                before = before->previousInFocusChain();
            QVERIFY(before != line);
            before->setFocus(Qt::OtherFocusReason);
            QTRY_VERIFY(before->hasFocus());
            QTest::keyClick(before, Qt::Key_Tab);
        } else {
            if (how.contains(QLatin1String("cards"))) {
                const int clearTo =
                    std::min(page->viewport()->mapTo(frame, QPoint(0, page->viewport()->height())).y(),
                             cards().boundingRect().top());
                scroll->setValue(scroll->value() + line->mapTo(frame, QPoint(0, line->height())).y() - (clearTo - 8));
            } else {
                scroll->setValue(name->mapTo(page->widget(), QPoint(0, 0)).y() - 8);
            }
            QVERIFY(testing::runQueuedWork());
            QTest::mouseClick(line, Qt::LeftButton);
        }
        QTRY_VERIFY(line->hasFocus());
        auto outcome = testing::waitUntilIdle(frame);
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        const int before = scroll->value();
        const QString original = line->text();
        const auto leave = qScopeGuard([&] {
            QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(line, original);
        });
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClick(line, Qt::Key_X);
        VantroSavePrompt *prompt = frame->savePrompt();
        QVERIFY(prompt);
        // Its Save can be clicked the moment it comes, before any layout
        // request has been dealt with: whole as it slides in.
        QVERIFY(prompt->isVisible());
        QVERIFY2(prompt->saveButton()->height() >= prompt->saveButton()->sizeHint().height(),
                 qPrintable(QStringLiteral("Save %1 px high").arg(prompt->saveButton()->height())));
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect());
        outcome = testing::waitUntilIdle(frame);
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        QCOMPARE(scroll->value(), before);

        const QRect view(page->viewport()->mapTo(frame, QPoint(0, 0)), page->viewport()->size());
        for (const QWidget *field : {name->inputWidget(), subtitle->inputWidget()}) {
            const QRect seen = QRect(field->mapTo(frame, QPoint(0, 0)), field->size()) & view;
            QVERIFY2(!cards().intersects(seen), qPrintable(field->parentWidget()->objectName()));
        }
        // Too narrow for the line beside its buttons, the prompt puts it above them.
        if (size.width() < 700) {
            const auto *message = prompt->findChild<QLabel *>(QStringLiteral("savePromptMessage"));
            QVERIFY(message);
            QVERIFY(!prompt->isMessageBesideButtons());
            QVERIFY2(message->mapTo(prompt, QPoint(0, message->height())).y() <=
                         prompt->saveButton()->mapTo(prompt, QPoint(0, 0)).y(),
                     qPrintable(message->text()));
        }
        for (const QPushButton *button : {prompt->saveButton(), prompt->discardButton()})
            QVERIFY2(button->width() >= button->sizeHint().width(),
                     qPrintable(QStringLiteral("\"%1\" %2 px wide, needs %3")
                                    .arg(button->text())
                                    .arg(button->width())
                                    .arg(button->sizeHint().width())));
    }

    // Away from App Information and back (another sidebar row, or another
    // version and back again), the page comes back where the user had
    // wheeled it to: the same section at the view's top, as far into it.
    void comingBackStartsWhereTheUserWas_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("byVersion");
        for (const QSize size : {QSize(900, 600), QSize(720, 450)}) {
            QTest::addRow("%dx%d, another row and back", size.width(), size.height()) << size << false;
            QTest::addRow("%dx%d, another version and back", size.width(), size.height()) << size << true;
        }
    }
    void comingBackStartsWhereTheUserWas()
    {
        QFETCH(QSize, size);
        QFETCH(bool, byVersion);
        const auto usual = allowSmallWindow();
        resizeTo(size.width(), size.height());
        open(SidebarItem::appInformation);
        const auto shownFrame = [this]() -> GenericModuleView * {
            auto *screen = qobject_cast<AppStoreInformationView *>(view()->detail()->screen());
            return screen && screen->viewState() == AppStoreInformationView::ViewState::loaded ? screen->moduleFrame()
                                                                                               : nullptr;
        };
        QTRY_VERIFY(shownFrame());
        settle();
        GenericModuleView *frame = shownFrame();
        QScrollBar *scroll = frame->page()->verticalScrollBar();
        QVERIFY(scroll->maximum() > 300);
        // The user's wheel over the page, the pointer brought there first.
        QWidget *viewport = frame->page()->viewport();
        const QPoint over = viewport->mapToGlobal(viewport->rect().center());
        QCursor::setPos(over);
        QTest::mouseMove(m_shell.window->windowHandle(), m_shell.window->mapFromGlobal(over));
        for (int turn = 0; turn < 3; ++turn) {
            QWidget *under = QApplication::widgetAt(over);
            QVERIFY(under);
            QWheelEvent wheel(under->mapFromGlobal(QPointF(over)), QPointF(over), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QSpontaneKeyEvent::setSpontaneous(&wheel);
            qApp->notify(under, &wheel);
        }
        QTRY_VERIFY(scroll->value() > 100);
        settle();
        // What stands at the view's top, as the eye finds it again.
        const auto topmost = [this](GenericModuleView *shown) {
            auto *screen = qobject_cast<AppStoreInformationView *>(view()->detail()->screen());
            QWidget *port = shown->page()->viewport();
            QStringList at;
            for (const AppStoreSectionPtr &section : screen->sections()) {
                QWidget *part = screen->sectionContainer()->viewOf(section->id());
                if (!part || !part->isVisible())
                    continue;
                const int top = part->mapTo(port, QPoint()).y();
                if (top + part->height() > 0 && top < port->height())
                    at.append(QStringLiteral("%1 at %2").arg(section->id()).arg(top));
            }
            return at;
        };
        const int wheeledTo = scroll->value();
        const QStringList seen = topmost(frame);
        QVERIFY(!seen.isEmpty());
        const QPointer<GenericModuleView> first(frame);
        if (byVersion) {
            const AppStore::AppPtr app = m_shell.app->appState()->selectedApp();
            QVERIFY(app && app->selectedVersion());
            const QString original = app->selectedVersion()->id();
            const auto choose = [this](const QString &wanted, bool other) {
                VersionSelector *selector = view()->header()->versionSelector();
                QTimer::singleShot(0, selector, [selector, wanted, other] {
                    QMenu *menu = selector->versionMenu();
                    QTRY_VERIFY(menu->isVisible());
                    QVERIFY(QTest::qWaitForWindowExposed(menu));
                    for (QAction *action : menu->actions()) {
                        const QString name = action->objectName();
                        if (!name.startsWith(QLatin1String("version:")))
                            continue;
                        if ((other && name != QLatin1String("version:") + wanted) ||
                            (!other && name == QLatin1String("version:") + wanted)) {
                            QTest::mouseClick(static_cast<QWidgetAction *>(action)->defaultWidget(), Qt::LeftButton);
                            return;
                        }
                    }
                });
                QTest::mouseClick(selector, Qt::LeftButton);
                QTRY_VERIFY(!selector->versionMenu()->isVisible());
            };
            choose(original, true);
            QTRY_VERIFY(app->selectedVersion() && app->selectedVersion()->id() != original);
            QTRY_VERIFY(shownFrame() && shownFrame() != first);
            settle();
            choose(original, false);
            QTRY_COMPARE(app->selectedVersion()->id(), original);
        } else {
            open(SidebarItem::appReview);
            settle();
            open(SidebarItem::appInformation);
        }
        QTRY_VERIFY(shownFrame() && shownFrame() != first);
        settle();
        GenericModuleView *again = shownFrame();
        QCOMPARE(topmost(again), seen);
        QCOMPARE(again->page()->verticalScrollBar()->value(), wheeledTo);
        // Back to the top by the user's wheel, for the cases after this one to open there.
        QScrollBar *againScroll = again->page()->verticalScrollBar();
        for (int notch = 0; notch < 200 && againScroll->value() > 0; ++notch) {
            testing::turnWheel(again->page(), -1);
            settle();
        }
        QCOMPARE(againScroll->value(), 0);
    }

    // After a save the prompt slides away; the first key typed again brings
    // it back into the room kept for it: the page and its foot stay, and the
    // prompt's buttons stand where they stand from the moment it shows.
    void theFirstKeyAfterASaveMovesNothing_data() { addSmallScreens(); }
    void theFirstKeyAfterASaveMovesNothing()
    {
        QFETCH(QSize, size);
        const auto usual = allowSmallWindow();
        resizeTo(size.width(), size.height());
        // Save runs only with every field in order: the server holds the
        // privacy link the editor asks for while this case runs, and what it
        // held before once it has ended, read again by the next one to open.
        const QString infoType = QStringLiteral("appInfoLocalizations");
        const QString infoId = QStringLiteral("a1-info-en");
        const std::optional<QJsonObject> storedInfo = m_shell.server->resource(infoType, infoId);
        QVERIFY(storedInfo);
        QJsonObject withLink = *storedInfo;
        QJsonObject attributes = withLink.value(QStringLiteral("attributes")).toObject();
        attributes.insert(QStringLiteral("privacyPolicyUrl"), QStringLiteral("https://example.com/privacy"));
        withLink.insert(QStringLiteral("attributes"), attributes);
        m_shell.server->put(withLink);
        // Away and back, with nothing left unsaved to ask about, so the page
        // reads the server again.
        const auto reopen = [this](SidebarItem item) {
            if (auto *shown = qobject_cast<AppStoreInformationView *>(view()->detail()->screen())) {
                shown->submissionManager()->discardAll();
                QTRY_VERIFY(!shown->submissionManager()->hasUnsavedChanges());
            }
            open(item);
        };
        const auto restoreServer = qScopeGuard([&] {
            m_shell.server->put(*storedInfo);
            reopen(SidebarItem::appReview);
        });
        reopen(SidebarItem::appReview);
        open(SidebarItem::appInformation);
        auto *screen = qobject_cast<AppStoreInformationView *>(view()->detail()->screen());
        QVERIFY(screen);
        QTRY_VERIFY(screen->moduleFrame());
        GenericModuleView *frame = screen->moduleFrame();
        kit::TrackedEditableFieldRow *name = nullptr;
        kit::TrackedEditableFieldRow *subtitle = nullptr;
        QTRY_VERIFY((name = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"))) &&
                    (subtitle = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("subtitleRow"))));
        auto *line = qobject_cast<QLineEdit *>(name->inputWidget());
        QVERIFY(line);
        m_shell.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_shell.window.get()));
        kit::ModernDetailView *page = frame->page();
        auto *policy = screen->findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("privacyPolicyURLRow"));
        QVERIFY(policy);
        QTRY_COMPARE(qobject_cast<QLineEdit *>(policy->inputWidget())->text(),
                     QStringLiteral("https://example.com/privacy"));
        page->verticalScrollBar()->setValue(name->mapTo(page->widget(), QPoint(0, 0)).y() - 8);
        QVERIFY(testing::runQueuedWork());
        QTest::mouseClick(line, Qt::LeftButton);
        QTRY_VERIFY(line->hasFocus());
        VantroSavePrompt *prompt = frame->savePrompt();
        QVERIFY(prompt);
        const auto save = [&] {
            QTRY_VERIFY2(prompt->isVisible() && !prompt->graphicsEffect() && prompt->saveButton()->isEnabled(),
                         qPrintable(QStringLiteral("shown %1, sliding %2, Save enabled %3 (%4)")
                                        .arg(prompt->isVisible())
                                        .arg(prompt->graphicsEffect() != nullptr)
                                        .arg(prompt->saveButton()->isEnabled())
                                        .arg(prompt->errorText())));
            QVERIFY(testing::clickWhenReachable(prompt->saveButton()));
            QTRY_VERIFY(prompt->isHidden());
            settle();
        };
        QVERIFY(testing::type(line, QStringLiteral("x")));
        // A save that goes through leaves the page at the field typed in.
        const int typedAt = page->verticalScrollBar()->value();
        save();
        if (QTest::currentTestFailed())
            return;
        // The server's App Name back as it was, whatever happens below.
        const auto leave = qScopeGuard([&] {
            if (!prompt->isVisible())
                QTest::keyClick(line, Qt::Key_Backspace);
            save();
        });
        QCOMPARE(page->verticalScrollBar()->value(), typedAt);

        const int footRoom = page->footRoom();
        const int scrolled = page->verticalScrollBar()->value();
        const auto fields = [&] {
            return QList<testing::Place>{testing::placeOf(line), testing::placeOf(subtitle->inputWidget())};
        };
        const QList<testing::Place> fieldsBefore = fields();
        testing::PlaceLog places(frame, testing::PlaceLog::At::frames, [&] {
            const QPushButton *button = prompt->saveButton();
            return testing::PlaceLog::Places{
                {QStringLiteral("view"), testing::placeOf(page->viewport())},
                {QStringLiteral("Save in the prompt"),
                 button->isVisible() ? testing::Place(QRect(button->mapTo(prompt, QPoint(0, 0)), button->size()))
                                     : testing::Place()}};
        });
        // The fields at every frame painted: a pass that moves them on its
        // way shows as well as one that stays.
        testing::PlaceLog fieldFrames(frame, testing::PlaceLog::At::frames, [&] {
            return testing::PlaceLog::Places{{QStringLiteral("App Name"), testing::placeOf(line)},
                                             {QStringLiteral("Subtitle"), testing::placeOf(subtitle->inputWidget())}};
        });
        QTest::keyClick(line, Qt::Key_Backspace);
        QVERIFY(prompt->isVisible());
        places.mark(QStringLiteral("the first key"));
        QTRY_VERIFY(prompt->isVisible() && !prompt->graphicsEffect());
        settle();
        // The room at the page's foot was the prompt's from the start.
        QCOMPARE(page->footRoom(), footRoom);
        QCOMPARE(page->verticalScrollBar()->value(), scrolled);
        QCOMPARE(fields(), fieldsBefore);
        const QString moved = places.moves();
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
        const QString fieldsMoved = fieldFrames.moves();
        QVERIFY2(fieldsMoved.isEmpty(), qPrintable(fieldsMoved));
        // The line it came with is the line it keeps: its buttons stay put.
        const QList<QRect> buttonTrail = places.trail(QStringLiteral("Save in the prompt"));
        QStringList seen;
        for (const QRect &at : buttonTrail)
            seen << QStringLiteral("%1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
        QVERIFY2(buttonTrail.size() == 1, qPrintable(seen.join(u"; ")));
    }
};

QTEST_MAIN(TstNarrowWindow)
#include "tst_narrow_window.moc"
