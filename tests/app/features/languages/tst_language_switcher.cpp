#include "../app-information/app_information_fixture.h"
#include "../../ui-kit/fake_entity.h"
#include "app_language_aware.h"
#include "change_indicator.h"
#include "app_languages.h"
#include "app_story_description.h"
#include "settings_store.h"
#include "support_contact.h"
#include "theme.h"
#include "unified_change_tracker.h"
#include "event_turns.h"
#include "focus_ring.h"
#include "focus_walk.h"
#include "frozen_hand_over_clock.h"
#include "idle_work.h"
#include "key_hand_over.h"
#include "layout_now.h"
#include "language_list_sheet.h"
#include "language_manager.h"
#include "language_switch_guard.h"
#include "language_switcher.h"
#include "log_capture.h"
#include "mock_application_service.h"
#include "offscreen_screen.h"
#include "pending_changes_indicator.h"
#include "pointer_events.h"
#include "reveal_motion.h"
#include "tinted_button.h"
#include "tracked_form_container.h"
#include "save_discard_flow.h"
#include "tracked_save.h"

#include <QApplication>
#include <QCoroTimer>
#include <QCollator>
#include <QCursor>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace tessaro;

namespace {

std::shared_ptr<AppLanguages> languagesOf(const QStringList &locales, const QString &primary = QStringLiteral("en-US"))
{
    AppStore::AppLanguagesSeed seed;
    seed.appStoreVersionId = QStringLiteral("v-1");
    seed.appInfoId = QStringLiteral("info-1");
    seed.appId = QStringLiteral("app-1");
    seed.languageService = std::make_shared<MockApplicationService>();
    for (const QString &locale : locales)
        seed.availableLanguages.append(AppLanguage{QStringLiteral("vl-") + locale, locale, locale == primary});
    seed.primaryLanguage = AppLanguage{QStringLiteral("vl-") + primary, primary, true};
    seed.currentLanguage = seed.primaryLanguage;
    return std::make_shared<AppLanguages>(seed);
}

QStringList localesOf(const QList<AppLanguage> &languages)
{
    QStringList locales;
    for (const AppLanguage &language : languages)
        locales.append(language.locale);
    return locales;
}

template<typename Card> QStringList localesOf(const QList<Card *> &cards)
{
    QStringList locales;
    for (Card *card : cards)
        locales.append(card->locale());
    return locales;
}

// The sheet's card of this language, or null. The sheet rebuilds its cards
// whenever the languages change, so look a card up right before using it.
ActiveLanguageCard *activeCard(const LanguageSwitcherSheet *sheet, const QString &locale)
{
    for (ActiveLanguageCard *card : sheet->activeCards())
        if (card->locale() == locale)
            return card;
    return nullptr;
}

// The language of the sheet's card under this point, if any.
QString languageAt(const QWidget *sheet, const QPoint &global)
{
    for (QWidget *at = sheet->childAt(sheet->mapFromGlobal(global)); at; at = at->parentWidget()) {
        if (auto *card = qobject_cast<AvailableLanguageCard *>(at))
            return card->locale();
        if (auto *card = qobject_cast<ActiveLanguageCard *>(at))
            return card->locale();
    }
    return QString();
}

// Opens the sheet of `window`'s switcher button.
LanguageSwitcherSheet *openSheet(QWidget &window, const std::shared_ptr<AppLanguages> &languages)
{
    auto *button = new LanguageSwitcherButton(languages, &window);
    window.resize(400, 200);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window) || !testing::clickWhenReachable(button))
        return nullptr;
    if (!QTest::qWaitFor([button] { return button->sheet() && button->sheet()->isVisible(); }))
        return nullptr;
    LanguageSwitcherSheet *sheet = button->sheet();
    if (!QTest::qWaitForWindowExposed(sheet) ||
        !QTest::qWaitFor([sheet] { return !sheet->availableCards().isEmpty(); }) || !testing::runQueuedWork())
        return nullptr;
    return sheet;
}

// The scrolling view of a sheet's lists, not one the whole form scrolls in.
QScrollArea *listAreaOf(const QWidget *sheet)
{
    for (QScrollArea *area : sheet->findChildren<QScrollArea *>())
        if (area->isVisible() && area->widget() && !area->widget()->findChild<QScrollArea *>())
            return area;
    return nullptr;
}

// Puts the pointer at rest on `spot` and clicks there.
bool clickAtRest(QWidget *sheet, const QPoint &spot)
{
    QTest::mouseMove(sheet, sheet->mapFromGlobal(spot));
    if (!QTest::qWaitFor([spot] { return QCursor::pos() == spot; }))
        return false;
    QWindow *window = sheet->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(spot));
    return true;
}

// A name of the language shown whose save the user stops in a question of
// its own (answered "store nothing"), as a save may that asks the user.
class NameStoppedByChoice final : public vantro::TrackableEntity, public AppLanguageAware {
public:
    explicit NameStoppedByChoice(AppStore::AppPtr app)
        : m_app(std::move(app))
    {
        bindToShownLanguage(name, [](const AppStore::App &shown) -> std::optional<QString> {
            const auto localization = shown.currentAppInfoLocalization();
            return localization ? std::optional(localization->appName) : std::nullopt;
        });
        observeLanguageChanges(this);
    }
    AppStore::AppPtr app() const override { return m_app; }
    void loadData() override {}
    QString entityId() const override { return QStringLiteral("stoppedName"); }
    QString entityName() const override { return QStringLiteral("Name"); }
    bool hasUnsavedChanges() const override { return name.hasChanged(); }
    QString changeDescription() const override { return name.changeDescription(); }
    vantro::ValidationResult validationResult() const override { return vantro::ValidationResult::valid(); }
    void discardChanges() override { name.discardChanges(); }
    QCoro::Task<void> saveChanges() override
    {
        ++saves;
        QCoro::Task<> asking = QCoro::sleepFor(std::chrono::milliseconds(50));
        co_await std::move(asking);
        throw kit::SaveEndedByChoice();
    }

    vantro::Tracked<QString> name{this, QStringLiteral("_name")};
    int saves = 0;

private:
    AppStore::AppPtr m_app;
};

AvailableLanguageCard *availableCard(const LanguageSwitcherSheet *sheet, const QString &locale)
{
    for (AvailableLanguageCard *card : sheet->findChildren<AvailableLanguageCard *>())
        if (card->locale() == locale)
            return card;
    return nullptr;
}

// The Add Language section's cards as they show, those kept for languages
// just added among them.
qsizetype addCardsShown(const LanguageSwitcherSheet *sheet)
{
    qsizetype shown = 0;
    for (AvailableLanguageCard *card : sheet->findChildren<AvailableLanguageCard *>())
        shown += card->isVisible() ? 1 : 0;
    return shown;
}

// Answers the open confirmation with the button of this text.
void answerConfirmation(const QString &buttonText)
{
    QMessageBox *box = nullptr;
    QTRY_VERIFY((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) != nullptr);
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == buttonText) {
            QVERIFY(testing::clickWhenReachable(button));
            return;
        }
    }
    QFAIL("no such button");
}

// Hands every event the application delivers to `seen`, while it lives.
class EventSpy final : public QObject {
public:
    EventSpy(QObject *watched, std::function<void(QObject *, QEvent *)> seen)
        : m_watched(watched)
        , m_seen(std::move(seen))
    {
        watched->installEventFilter(this);
    }
    ~EventSpy() override
    {
        if (m_watched)
            m_watched->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        m_seen(watched, event);
        return false;
    }

private:
    QPointer<QObject> m_watched;
    std::function<void(QObject *, QEvent *)> m_seen;
};

// Adds `locale` in the manager as the user does: Add Language, the search,
// the locale's row.
void addInManager(LanguageManagerSheet *manager, const std::shared_ptr<AppLanguages> &languages,
                  const QString &locale)
{
    testing::scrollIntoView(manager->addLanguageButton());
    QVERIFY(testing::clickWhenReachable(manager->addLanguageButton()));
    QTRY_VERIFY(manager->addLanguageSelector() && manager->addLanguageSelector()->isVisible());
    QTest::keyClicks(manager->addLanguageSelector()->searchBar()->field(), locale);
    const auto pick = [manager, &locale]() -> AddLanguageRow * {
        for (AddLanguageRow *row : manager->addLanguageSelector()->rows())
            if (row->locale() == locale)
                return row;
        return nullptr;
    };
    QTRY_VERIFY(pick());
    testing::scrollIntoView(pick());
    QVERIFY(testing::clickWhenReachable(pick()));
    QTRY_VERIFY(!manager->addLanguageSelector());
    QTRY_VERIFY(languages->isPendingAddition(locale));
}

// The manager's tags of the row of `locale`; none without that row.
std::optional<QStringList> managerTags(const LanguageManagerSheet *manager, const QString &locale)
{
    for (LanguageRow *row : manager->rows())
        if (row->locale() == locale)
            return row->tags();
    return std::nullopt;
}

} // namespace

class TstLanguageSwitcher : public QObject {
    Q_OBJECT
public:
    // Run as it is, the program gets a screen as wide as the smallest the
    // window fits on whole, for the sheet's two rows of cards, and as tall as
    // the offscreen platform's own (800 by 800): the cases that pick a card
    // or a manager's row where it stands as the sheet opens need that height
    // to have it in sight. The runs that name a screen, or magnify, keep theirs.
    static void initMain()
    {
        if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen") &&
            !qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
            testing::useOffscreenScreen(QStringLiteral("language-switcher"), QSize(900, 800));
    }

private slots:
    void search_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("active");
        QTest::addColumn<int>("addable");
        QTest::addColumn<QString>("reader");
        // Every store locale not taken by en-US, de-DE, ja; the primary first.
        QTest::newRow("empty") << QString()
                               << QStringList{QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("ja")}
                               << 36 << QString();
        QTest::newRow("by code, any case") << QStringLiteral("ZH") << QStringList{} << 2 << QString();
        QTest::newRow("by own name") << QStringLiteral("deutsch") << QStringList{QStringLiteral("de-DE")} << 0 << QString();
        // The cards also name a locale in the reader's language.
        QTest::newRow("by the reader's name") << QStringLiteral("german") << QStringList{QStringLiteral("de-DE")} << 0 << QString();
        QTest::newRow("by the reader's name, addable") << QStringLiteral("French") << QStringList{} << 2 << QString();
        QTest::newRow("nothing") << QStringLiteral("qqq") << QStringList{} << 0 << QString();
        QTest::newRow("typed as is") << QStringLiteral(" ja") << QStringList{} << 0 << QString();
        // Whatever the reader's language, a language is also found by its English name.
        QTest::newRow("by English name, German reader")
            << QStringLiteral("Chinese") << QStringList{} << 2 << QStringLiteral("de_DE");
        QTest::newRow("by English name of an active one, French reader")
            << QStringLiteral("german") << QStringList{QStringLiteral("de-DE")} << 0 << QStringLiteral("fr_FR");
    }

    void search()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, active);
        QFETCH(int, addable);
        QFETCH(QString, reader);
        const QLocale before;
        QLocale::setDefault(reader.isEmpty() ? QLocale::c() : QLocale(reader));
        const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
        const auto languages = languagesOf({QStringLiteral("de-DE"), QStringLiteral("en-US"), QStringLiteral("ja")});
        QCOMPARE(localesOf(filteredActiveLanguages(*languages, search)), active);
        QCOMPARE(addableLocales(*languages, search).size(), addable);
    }

    // Both lists of the manager put names in the order people read them in:
    // case and accents no matter ("català" before "Deutsch", "čeština" among
    // the c's), where a plain comparison puts every capital first.
    void theManagersListsSortNamesAsTheyAreRead()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
        const auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("tr"), QStringLiteral("de-DE"),
                                            QStringLiteral("da"), QStringLiteral("ca")});
        QWidget window;
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *manager = new LanguageManagerSheet(languages, &window);
        manager->setAttribute(Qt::WA_DeleteOnClose);
        manager->open();
        QVERIFY(QTest::qWaitForWindowExposed(manager));
        QStringList shown;
        for (LanguageRow *row : manager->rows())
            shown.append(row->locale());
        // The primary first, the rest by name: català, dansk, Deutsch, Türkçe.
        QCOMPARE(shown, (QStringList{QStringLiteral("en-US"), QStringLiteral("ca"), QStringLiteral("da"),
                                     QStringLiteral("de-DE"), QStringLiteral("tr")}));

        testing::scrollIntoView(manager->addLanguageButton());
        QVERIFY(testing::clickWhenReachable(manager->addLanguageButton()));
        QTRY_VERIFY(manager->addLanguageSelector() && manager->addLanguageSelector()->isVisible());
        QStringList names;
        for (AddLanguageRow *row : manager->addLanguageSelector()->rows())
            names.append(localeDisplayName(row->locale()));
        QVERIFY(names.size() > 20);
        // The names in Latin letters come first, each starting with a letter,
        // read without its case or accent, no earlier than the one before.
        QChar last;
        bool latin = true;
        for (const QString &name : std::as_const(names)) {
            if (name.at(0).script() != QChar::Script_Latin) {
                latin = false;
                continue;
            }
            QVERIFY2(latin, qPrintable(name + QStringLiteral(" after another script in: ") + names.join(u',')));
            const QChar letter = name.left(1).normalized(QString::NormalizationForm_D).at(0).toCaseFolded();
            QVERIFY2(last.isNull() || last <= letter, qPrintable(names.join(u',')));
            last = letter;
        }
        manager->close();
    }

    // Typing right after opening searches; Down and Up walk the cards from
    // the field and back; Enter takes the only match. A search that finds
    // nothing says so, and the counts tell how many the search leaves of all.
    void sheetSearchByKeyboard()
    {
        const auto languages = languagesOf({QStringLiteral("de-DE"), QStringLiteral("en-US"), QStringLiteral("ja")});
        LanguageSwitcherSheet sheet(languages);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QTRY_COMPARE(QApplication::focusWidget(), sheet.searchBar()->field());

        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("fr"));
        QTRY_COMPARE(localesOf(sheet.availableCards()),
                     (QStringList{QStringLiteral("fr-FR"), QStringLiteral("fr-CA")}));
        QVERIFY(sheet.activeCards().isEmpty());
        QVERIFY2(sheet.addBadgeText().endsWith(QStringLiteral("2 of 36 languages")), qPrintable(sheet.addBadgeText()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), sheet.availableCards().at(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), sheet.availableCards().at(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), sheet.searchBar()->field());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // two matches: nothing taken
        QVERIFY(!languages->hasUnsavedChanges());

        // Back in the field its text is selected: typing replaces it.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("qq"));
        QLabel *none = nullptr;
        QTRY_VERIFY((none = sheet.findChild<QLabel *>(QStringLiteral("noLanguageFound"))) && none->isVisible());
        QVERIFY2(none->text().contains(QStringLiteral("\"qq\"")), qPrintable(none->text()));
        // Each further key that still finds nothing is quoted, not the one before it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q);
        QTRY_VERIFY2((none = sheet.findChild<QLabel *>(QStringLiteral("noLanguageFound"))) &&
                         none->text().contains(QStringLiteral("\"qqq\"")),
                     none ? qPrintable(none->text()) : "no message");

        sheet.searchBar()->field()->clear();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("german"));
        QTRY_COMPARE(localesOf(sheet.activeCards()), QStringList{QStringLiteral("de-DE")});
        QVERIFY(!sheet.findChild<QLabel *>(QStringLiteral("noLanguageFound")));
        QVERIFY2(sheet.activeBadgeText().endsWith(QStringLiteral("1 of 3 languages")),
                 qPrintable(sheet.activeBadgeText()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(languages->currentLanguage().locale, QStringLiteral("de-DE"));
        // The switch moves the selection in place; the count still says how
        // many of all the search leaves.
        QTRY_VERIFY2(sheet.activeBadgeText().startsWith(localeDisplayName(QStringLiteral("de-DE"))),
                     qPrintable(sheet.activeBadgeText()));
        QVERIFY2(sheet.activeBadgeText().endsWith(QStringLiteral("1 of 3 languages")),
                 qPrintable(sheet.activeBadgeText()));
    }

    // Each badge shows its tinted, rounded plate, whatever the sheet names
    // it after its place.
    void aBadgeShowsItsTint_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("the current languages") << QStringLiteral("activeBadge");
        QTest::newRow("the languages to add") << QStringLiteral("addBadge");
    }
    void aBadgeShowsItsTint()
    {
        QFETCH(QString, name);
        const auto languages = languagesOf({QStringLiteral("de-DE"), QStringLiteral("en-US"), QStringLiteral("ja")});
        LanguageSwitcherSheet sheet(languages);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        LanguageBadge *badge = nullptr;
        QTRY_VERIFY((badge = sheet.findChild<LanguageBadge *>(name)) && badge->isVisible());
        QVERIFY(testing::runQueuedWork());
        const QImage shot = sheet.grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        const auto pixelAt = [&](QPoint local) { return shot.pixelColor(badge->mapTo(&sheet, local) * ratio); };
        // In the padding before the globe, clear of the rounded ends, and
        // just beside the badge, on the sheet.
        const QColor inside = pixelAt(QPoint(6, badge->height() / 2));
        const QColor beside = pixelAt(QPoint(-3, badge->height() / 2));
        const QColor blue = theme::color(ColorRole::Blue);
        const auto blended = [&](int under, int over) { return under + (over - under) * 0.08; };
        const auto near = [](int a, double b) { return std::abs(a - b) <= 3; };
        QVERIFY2(inside != beside && near(inside.red(), blended(beside.red(), blue.red())) &&
                     near(inside.green(), blended(beside.green(), blue.green())) &&
                     near(inside.blue(), blended(beside.blue(), blue.blue())),
                 qPrintable(QStringLiteral("%1 in the badge, %2 beside it").arg(inside.name(), beside.name())));
    }

    // Enter in the search picks what the search leaves, once: the language
    // it adds is not switched to by the next Enter, whether that comes
    // before the lists are built again or after. A new search picks again.
    void enterInTheSearchPicksOnce_data()
    {
        QTest::addColumn<bool>("beforeTheRebuild");
        QTest::newRow("second enter at once") << true;
        QTest::newRow("second enter once rebuilt") << false;
    }

    void enterInTheSearchPicksOnce()
    {
        QFETCH(bool, beforeTheRebuild);
        const auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE")});
        LanguageSwitcherSheet sheet(languages);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QTRY_COMPARE(QApplication::focusWidget(), sheet.searchBar()->field());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("fr-FR"));
        QTRY_COMPARE(localesOf(sheet.availableCards()), QStringList{QStringLiteral("fr-FR")});
        QSignalSpy picked(sheet.availableCards().first(), &QAbstractButton::clicked);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(languages->isPendingAddition(QStringLiteral("fr-FR")));
        if (!beforeTheRebuild) {
            QTRY_COMPARE(localesOf(sheet.activeCards()), QStringList{QStringLiteral("fr-FR")});
            QVERIFY(sheet.availableCards().isEmpty());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The card picked, still listed before the rebuild, is not clicked again.
        QCOMPARE(picked.count(), 1);
        QTRY_COMPARE(localesOf(sheet.activeCards()), QStringList{QStringLiteral("fr-FR")});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(languages->currentLanguage().locale, QStringLiteral("en-US"));
        QCOMPARE(localesOf(languages->availableLanguages.wrappedValue()).count(QStringLiteral("fr-FR")), 1);

        // Searching anew, the card the user now sees is Enter's to pick.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R);
        QTRY_COMPARE(localesOf(sheet.activeCards()), QStringList{QStringLiteral("fr-FR")});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(languages->currentLanguage().locale, QStringLiteral("fr-FR"));
    }

    // Closing the sheet, however it closes, gives the keyboard back to the
    // field typed in before it opened, with its caret where it was.
    void closingGivesTheFocusBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("escape") << QStringLiteral("escape");
        QTest::newRow("close button") << QStringLiteral("close");
        QTest::newRow("switching by enter") << QStringLiteral("switch");
    }

    void closingGivesTheFocusBack()
    {
        QFETCH(QString, how);
        auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE")});
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *field = new QLineEdit(QStringLiteral("Weather for hikers"));
        column->addWidget(field);
        auto *button = new LanguageSwitcherButton(languages);
        column->addWidget(button);
        window.resize(500, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_Home);
        for (int i = 0; i < 7; ++i)
            QTest::keyClick(field, Qt::Key_Right);
        QCOMPARE(field->cursorPosition(), 7);

        QVERIFY(testing::clickWhenReachable(button));
        QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
        const QPointer<LanguageSwitcherSheet> sheet = button->sheet();
        QTRY_COMPARE(QApplication::focusWidget(), sheet->searchBar()->field());
        if (how == QLatin1String("escape")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (how == QLatin1String("close")) {
            QVERIFY(testing::clickWhenReachable(sheet->findChild<QToolButton *>(QStringLiteral("closeButton"))));
        } else {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("de-DE"));
            QTRY_COMPARE(localesOf(sheet->activeCards()), QStringList{QStringLiteral("de-DE")});
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTRY_COMPARE(languages->currentLanguage().locale, QStringLiteral("de-DE"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        QTRY_VERIFY(!sheet);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->cursorPosition(), 7);
        // The next key goes where the caret is.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
        QCOMPARE(field->text(), QStringLiteral("Weatherx for hikers"));
    }

    // A sheet that closes by itself, with its screen, while the user is in
    // another window leaves them there: its window does not come forward,
    // and the field typed in before is the one that has the keyboard once
    // they come back.
    void aSheetClosingByItselfLeavesTheUserWhereTheyAre()
    {
        auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE")});
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *field = new QLineEdit(QStringLiteral("Weather for hikers"));
        column->addWidget(field);
        auto *screen = new QWidget;
        column->addWidget(screen);
        auto *button = new LanguageSwitcherButton(languages, screen);
        window.resize(500, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QVERIFY(testing::clickWhenReachable(button));
        QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
        const QPointer<LanguageSwitcherSheet> sheet = button->sheet();

        QWidget elsewhere;
        elsewhere.resize(200, 100);
        elsewhere.show();
        QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));
        elsewhere.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &elsewhere);
        screen->hide();
        QTRY_VERIFY(!sheet);
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(QApplication::activeWindow(), &elsewhere);
        QCOMPARE(window.focusWidget(), field);
        window.activateWindow();
        QTRY_COMPARE(QApplication::focusWidget(), field);
    }

    // Every card shows its whole title, inside its painted body, while the
    // language waits for the save and once it is saved.
    void cardTitlesShowWholeInTheSheet()
    {
        // The search keeps the keyboard through the card's click: its caret
        // would keep the sheet from ever being idle.
        const int flash = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        const auto restoreFlash = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        LanguageSwitcherSheet sheet(languages);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        AvailableLanguageCard *portuguese = nullptr;
        for (AvailableLanguageCard *card : sheet.availableCards())
            portuguese = card->locale() == QLatin1String("pt-PT") ? card : portuguese;
        QVERIFY(portuguese);
        sheet.findChild<QScrollArea *>(QStringLiteral("languageScroll"))->ensureWidgetVisible(portuguese);
        QTest::mouseClick(portuguese, Qt::LeftButton);
        QTRY_VERIFY(activeCard(&sheet, QStringLiteral("pt-PT")));
        const auto titlesWhole = [&sheet](QString *report) {
            for (ActiveLanguageCard *card : sheet.activeCards()) {
                for (QLabel *label : card->findChildren<QLabel *>()) {
                    if (label->text().isEmpty() || !label->isVisible())
                        continue;
                    const QRect at(label->mapTo(card, QPoint(0, 0)), label->size());
                    // The card paints its body one pixel in from its edges.
                    const QRect body = card->rect().adjusted(0, 1, 0, -1);
                    const int needed =
                        label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
                    if (!body.contains(at) || label->height() < needed) {
                        *report = QStringLiteral("%1: '%2' %3+%4 of %5 (needs %6)")
                                      .arg(card->locale(), label->text())
                                      .arg(at.top())
                                      .arg(at.height())
                                      .arg(card->height())
                                      .arg(needed);
                        return false;
                    }
                }
            }
            return true;
        };
        // Checked once the sheet has settled, as it is looked at.
        sheet.findChild<QScrollArea *>(QStringLiteral("languageScroll"))->verticalScrollBar()->setValue(0);
        auto outcome = testing::waitUntilIdle(&sheet);
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        QString report;
        QVERIFY2(titlesWhole(&report), qPrintable(report));
        // With TESSARO_SCREENSHOT_DIR set, keeps what the sheet shows, to look at.
        if (const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR"); !folder.isEmpty())
            sheet.grab().save(folder + QStringLiteral("/language-cards-pending.png"));
        kit::PendingChangesIndicator *bar = sheet.formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!languages->hasUnsavedChanges(), 10000);
        QTRY_VERIFY(activeCard(&sheet, QStringLiteral("pt-PT")) &&
                    activeCard(&sheet, QStringLiteral("pt-PT"))->badges().isEmpty());
        outcome = testing::waitUntilIdle(&sheet);
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        QVERIFY2(titlesWhole(&report), qPrintable(report));
        QTest::keyClick(&sheet, Qt::Key_Escape);
        fixture.stop();
    }

    // A language's name shows whole on its card: on one line where there is
    // room, else wrapped with the card grown to hold every line. The room
    // kept for the hover actions is not taken from the name and its tags.
    void cardNamesShowWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("added");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("oneLine");
        const QString english = QStringLiteral("en-US");
        const QString german = QStringLiteral("de-DE");
        QTest::newRow("sheet width") << 900 << english << false << false << true;
        QTest::newRow("narrow card") << 200 << english << false << false << false;
        // A card in the sheet's two columns, with the "New" tag beside the name.
        QTest::newRow("half the sheet, new") << 420 << german << true << false << true;
        QTest::newRow("half the sheet, new, hovered") << 420 << german << true << true << true;
    }

    void cardNamesShowWhole()
    {
        QFETCH(int, width);
        QFETCH(QString, locale);
        QFETCH(bool, added);
        QFETCH(bool, hovered);
        QFETCH(bool, oneLine);
        const auto languages = added ? languagesOf({QStringLiteral("en-US")})
                                     : languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE")});
        if (added)
            languages->addLanguage(QStringLiteral("de-DE"));
        AppLanguage shown;
        for (const AppLanguage &language : languages->availableLanguages.wrappedValue())
            shown = language.locale == locale ? language : shown;
        QWidget holder;
        auto *column = new QVBoxLayout(&holder);
        auto *card = new ActiveLanguageCard(shown, languages, !added);
        column->addWidget(card);
        column->addStretch(1);
        holder.resize(width, 400);
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        QCOMPARE(card->badges().contains(QStringLiteral("New")), added);
        if (hovered) {
            QVERIFY(testing::enter(card));
            QTRY_VERIFY(card->removeButton() && card->removeButton()->isVisible());
        }
        auto *name = card->findChild<QLabel *>(QStringLiteral("activeLanguageName"));
        QVERIFY(name);
        QTRY_VERIFY2(name->height() >= name->heightForWidth(name->width()),
                     qPrintable(QStringLiteral("%1 < %2").arg(name->height()).arg(name->heightForWidth(name->width()))));
        const QRect inCard(name->mapTo(card, QPoint(0, 0)), name->size());
        QVERIFY(card->rect().contains(inCard));
        const int oneLineHeight =
            name->fontMetrics().lineSpacing() + name->contentsMargins().top() + name->contentsMargins().bottom();
        if (oneLine)
            QCOMPARE(name->height(), oneLineHeight);
        else
            QVERIFY2(name->height() > oneLineHeight,
                     "the narrow card must wrap the name for this case to mean anything");
    }

    // Escape in a search with text takes the search back and keeps the sheet
    // open; the next Escape closes it. Enter with several matches takes none
    // of them and says why, until the search changes.
    void searchKeysInTheSheet()
    {
        const auto languages = languagesOf({QStringLiteral("en-US")});
        QWidget window;
        auto *button = new LanguageSwitcherButton(languages, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
        const QPointer<LanguageSwitcherSheet> sheet = button->sheet();
        QLineEdit *field = sheet->searchBar()->field();
        QTRY_COMPARE(QApplication::focusWidget(), field);

        QTest::keyClicks(field, QStringLiteral("english (u"));
        QTRY_COMPARE(localesOf(sheet->activeCards()), QStringList{QStringLiteral("en-US")});
        QTRY_COMPARE(localesOf(sheet->availableCards()), QStringList{QStringLiteral("en-GB")});
        QVERIFY(sheet->searchBar()->hint().isEmpty());
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY2(sheet->searchBar()->hint().contains(QStringLiteral("2 languages match")),
                 qPrintable(sheet->searchBar()->hint()));
        auto *hint = sheet->searchBar()->findChild<QLabel *>(QStringLiteral("searchHint"));
        QVERIFY(hint && hint->isVisible());
        QVERIFY(testing::runQueuedWork());
        QVERIFY(!languages->hasUnsavedChanges());
        QCOMPARE(languages->currentLanguage().locale, QStringLiteral("en-US"));
        QVERIFY(sheet->isVisible());
        QTest::keyClick(field, Qt::Key_Backspace);
        QVERIFY(sheet->searchBar()->hint().isEmpty());
        // Nor does it outlive the lists it counted: an addition builds them
        // anew, with other cards than the Enter saw.
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(!sheet->searchBar()->hint().isEmpty());
        AvailableLanguageCard *toAdd = sheet->availableCards().value(0);
        QVERIFY(toAdd);
        const QString added = toAdd->locale();
        QVERIFY(testing::clickWhenReachable(toAdd));
        QTRY_VERIFY(languages->isPendingAddition(added));
        QTRY_VERIFY(activeCard(sheet, added));
        QVERIFY(testing::runQueuedWork());
        QVERIFY2(sheet->searchBar()->hint().isEmpty(), qPrintable(sheet->searchBar()->hint()));
        languages->discardChanges();
        QTRY_VERIFY(!activeCard(sheet, added));
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), field);

        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(testing::runQueuedWork());
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(field->text(), QString());
        QCOMPARE(QApplication::focusWidget(), field);
        QTRY_COMPARE(sheet->availableCards().size(), 38);
        QTest::keyClick(field, Qt::Key_Escape);
        QTRY_VERIFY(!sheet);
        QVERIFY(!languages->hasUnsavedChanges());
    }

    // An addition waits for Save inside the sheet; once the sheet is closed
    // the button still says so. A removal says what it does and what undoes it.
    void pendingChangesShowAfterClosing()
    {
        const auto languages = languagesOf({QStringLiteral("de-DE"), QStringLiteral("en-US")});
        QWidget window;
        auto *button = new LanguageSwitcherButton(languages, &window);
        window.resize(500, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!button->showsUnsavedChanges());
        // With a name longer than its count's line the button keeps its size
        // with the mark and without: what stands beside it in its bar does not
        // move as the mark comes and goes.
        const QSize hint = button->sizeHint();
        const int height = button->heightForWidth(hint.width());
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
        LanguageSwitcherSheet *sheet = button->sheet();

        ActiveLanguageCard *german = activeCard(sheet, QStringLiteral("de-DE"));
        QVERIFY(german);
        QVERIFY(testing::enter(german));
        QTRY_VERIFY(german->removeButton() && german->removeButton()->isVisible());
        QTest::mouseClick(german->removeButton(), Qt::LeftButton);
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) != nullptr);
        QVERIFY2(!box->text().contains(QStringLiteral("cannot be undone")), qPrintable(box->text()));
        QVERIFY2(box->text().contains(QStringLiteral("save")) && box->text().contains(QStringLiteral("Discard")),
                 qPrintable(box->text()));
        answerConfirmation(QStringLiteral("Cancel"));

        QTRY_VERIFY(!sheet->availableCards().isEmpty());
        AvailableLanguageCard *added = sheet->availableCards().first();
        const QString addedLocale = added->locale();
        QTest::mouseClick(added, Qt::LeftButton);
        QTRY_VERIFY(languages->hasUnsavedChanges());
        // A language not saved yet is not called active.
        const auto statusOf = [sheet](const QString &locale) {
            ActiveLanguageCard *card = activeCard(sheet, locale);
            QLabel *status = card ? card->findChild<QLabel *>(QStringLiteral("languageStatus")) : nullptr;
            return status ? status->text() : QString();
        };
        QTRY_COMPARE(statusOf(addedLocale), QStringLiteral("Not saved yet"));
        QCOMPARE(statusOf(QStringLiteral("de-DE")), QStringLiteral("Active"));
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!button->sheet());
        QVERIFY(button->showsUnsavedChanges());
        QVERIFY(button->findChild<QLabel *>(QStringLiteral("unsavedLanguageChanges"))->isVisible());
        QVERIFY(!button->toolTip().isEmpty());
        QCOMPARE(button->sizeHint(), hint);
        QCOMPARE(button->heightForWidth(hint.width()), height);
        languages->discardChanges();
        QTRY_VERIFY(!button->showsUnsavedChanges());
        QCOMPARE(button->sizeHint(), hint);
    }

    // The button keeps one width in its bar whichever language it shows,
    // with its Unsaved mark and without: what stands beside it does not move
    // as the user switches or adds. Italian's name is shorter than its
    // count's line with the mark, English's longer.
    void theButtonKeepsOneWidth()
    {
        const auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("it")});
        QWidget window;
        auto *bar = new QHBoxLayout(&window);
        bar->addStretch(1);
        auto *button = new LanguageSwitcherButton(languages);
        bar->addWidget(button);
        window.resize(800, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(testing::runQueuedWork());
        const int width = button->width();
        const auto shown = [&](const QString &locale) {
            QTRY_COMPARE(button->languageName(), localeDisplayName(locale));
            QVERIFY(testing::runQueuedWork());
            QVERIFY2(
                button->width() == width,
                qPrintable(QStringLiteral("%1 px with %2%3, %4 px with English")
                               .arg(button->width())
                               .arg(button->languageName(),
                                    button->showsUnsavedChanges() ? QStringLiteral(" and its Unsaved mark") : QString())
                               .arg(width)));
        };
        languages->setCurrentLanguage(QStringLiteral("it"));
        shown(QStringLiteral("it"));
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(languages->addLanguage(QStringLiteral("ja")));
        QTRY_VERIFY(button->showsUnsavedChanges());
        shown(QStringLiteral("it"));
        QVERIFY(!QTest::currentTestFailed());
        languages->setCurrentLanguage(QStringLiteral("en-US"));
        shown(QStringLiteral("en-US"));
    }

    // A language added from under a resting pointer leaves its place held:
    // what is under the pointer is not the next language moved up into it,
    // until the pointer moves, when the lists settle without it. With an
    // odd count of languages the added one's card fits the last row of
    // those the version has, and nothing else moves.
    void aPickedLanguageKeepsItsPlaceUnderTheStillPointer_data()
    {
        QTest::addColumn<QStringList>("locales");
        QTest::addColumn<QString>("search");
        QTest::newRow("two languages") << QStringList{QStringLiteral("en-US"), QStringLiteral("de-DE")} << QString();
        QTest::newRow("three languages") << QStringList{QStringLiteral("en-US"), QStringLiteral("de-DE"),
                                                        QStringLiteral("fr-FR")}
                                         << QString();
        QTest::newRow("a search that finds the picked one")
            << QStringList{QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("fr-FR")}
            << QStringLiteral("fr");
    }
    void aPickedLanguageKeepsItsPlaceUnderTheStillPointer()
    {
        QFETCH(QStringList, locales);
        QFETCH(QString, search);
        const auto languages = languagesOf(locales);
        QWidget window;
        auto *button = new LanguageSwitcherButton(languages, &window);
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(testing::clickWhenReachable(button));
        QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
        LanguageSwitcherSheet *sheet = button->sheet();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        if (!search.isEmpty()) {
            QTRY_COMPARE(QApplication::focusWidget(), sheet->searchBar()->field());
            QTest::keyClicks(QApplication::focusWidget(), search);
            QTRY_COMPARE(localesOf(sheet->availableCards()), addableLocales(*languages, search));
        }
        QPointer<AvailableLanguageCard> picked;
        QTRY_VERIFY(!sheet->availableCards().isEmpty() &&
                    testing::reachable((picked = sheet->availableCards().first())));
        const QString locale = picked->locale();
        QVERIFY(testing::runQueuedWork());
        const QPoint spot = picked->mapToGlobal(picked->rect().center());
        QWindow *sheetWindow = sheet->windowHandle();
        QTest::mouseMove(sheet, sheet->mapFromGlobal(spot));
        QTRY_COMPARE(QCursor::pos(), spot);
        QTest::mouseClick(sheetWindow, Qt::LeftButton, {}, sheetWindow->mapFromGlobal(spot));
        QTRY_VERIFY(languages->isPendingAddition(locale));
        QTRY_VERIFY(!picked);
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(QCursor::pos(), spot);
        const QString under = languageAt(sheet, spot);
        QVERIFY2(under.isEmpty() || under == locale, qPrintable(under));
        QVERIFY(!localesOf(sheet->availableCards()).contains(locale));
        // The badge counts the cards shown, the held place among them, which
        // it names apart; with none left to add, only a held place keeps
        // their section.
        const QStringList toAdd = addableLocales(*languages, search);
        const qsizetype held = under == locale ? 1 : 0;
        QCOMPARE(addCardsShown(sheet), toAdd.size() + held);
        QString counts;
        if (!toAdd.isEmpty() || held) {
            LanguageBadge counted(addCardsShown(sheet), std::nullopt);
            counted.setTotal(addableLocales(*languages, QString()).size() + held);
            counted.setAdded(held);
            counts = counted.text();
        }
        QCOMPARE(sheet->addBadgeText(), counts);
        // The pointer leaves the lists for the search: they settle, without
        // the language added among those to add.
        QWidget *searchField = sheet->findChild<QLineEdit *>();
        QVERIFY(searchField);
        QTest::mouseMove(searchField, searchField->rect().center());
        QTRY_VERIFY(!localesOf(sheet->findChildren<AvailableLanguageCard *>()).contains(locale));
        QTest::keyClick(sheet, Qt::Key_Escape);
    }

    // A language made primary says so on its card until the save: what the
    // sheet shows as settled is what App Store Connect holds. The section's
    // badge names the language shown in the editors, primary or not, before
    // the save and after it.
    void aPrimaryWaitingForTheSaveSaysSo()
    {
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        QWidget window;
        LanguageSwitcherSheet *sheet = openSheet(window, languages);
        QVERIFY(sheet);
        const QString shown = languages->currentLanguage().locale;
        const QString before = languages->primaryLanguage.wrappedValue().locale;
        QCOMPARE(shown, before);
        const auto status = [sheet](const QString &locale) {
            ActiveLanguageCard *card = activeCard(sheet, locale);
            auto *label = card ? card->findChild<QLabel *>(QStringLiteral("languageStatus")) : nullptr;
            return label ? label->text() : QString();
        };
        const QString badge = sheet->activeBadgeText();
        QVERIFY2(badge.startsWith(localeDisplayName(shown)), qPrintable(badge));
        ActiveLanguageCard *german = nullptr;
        QTRY_VERIFY((german = activeCard(sheet, QStringLiteral("de-DE"))) && german->setPrimaryButton());
        QCOMPARE(status(QStringLiteral("de-DE")), QStringLiteral("Active"));
        QVERIFY(testing::enter(german));
        QTRY_VERIFY(german->setPrimaryButton()->isVisible());
        QVERIFY(testing::clickWhenReachable(german->setPrimaryButton()));
        answerConfirmation(QStringLiteral("Set as Primary"));
        QTRY_COMPARE(status(QStringLiteral("de-DE")), QStringLiteral("Primary when saved"));
        QVERIFY(activeCard(sheet, QStringLiteral("de-DE"))->badges().contains(QStringLiteral("Primary")));
        QCOMPARE(status(before), QStringLiteral("Active"));
        QCOMPARE(sheet->activeBadgeText(), badge);
        kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(bar->saveButton()));
        QTRY_VERIFY_WITH_TIMEOUT(!languages->hasUnsavedChanges() && !languages->isSaveRunning(), 10000);
        QTRY_COMPARE(status(QStringLiteral("de-DE")), QStringLiteral("Active"));
        QVERIFY(activeCard(sheet, QStringLiteral("de-DE"))->badges().contains(QStringLiteral("Primary")));
        QCOMPARE(sheet->activeBadgeText(), badge);
        QTest::keyClick(sheet, Qt::Key_Escape);
        fixture.stop();
    }

    // A language is picked under the pointer only where the pointer rests on
    // its card as it shows: then its card keeps its place, saying "Added".
    // Picked from the keyboard while the pointer rests on a window lying
    // above the card, it was not picked under the pointer: the lists settle
    // at once, never showing a kept card.
    void aPickIsUnderThePointerOnlyWhereThePointerRestsOnTheCard_data()
    {
        QTest::addColumn<bool>("byClick");
        QTest::addColumn<bool>("overAWindowAbove");
        QTest::addColumn<bool>("pastTheViewsEdge");
        QTest::newRow("a click at rest on the card") << true << false << false;
        QTest::newRow("Space, the pointer resting on the card") << false << false << false;
        QTest::newRow("Space, the pointer on a window above the card") << false << true << false;
        QTest::newRow("Space, the pointer on the card's part past the view's edge") << false << false << true;
    }
    void aPickIsUnderThePointerOnlyWhereThePointerRestsOnTheCard()
    {
        QFETCH(bool, byClick);
        QFETCH(bool, overAWindowAbove);
        QFETCH(bool, pastTheViewsEdge);
        const bool kept = !overAWindowAbove && !pastTheViewsEdge;
        const auto languages = languagesOf({QStringLiteral("en-US")});
        QWidget window;
        LanguageSwitcherSheet *sheet = openSheet(window, languages);
        QVERIFY(sheet);
        AvailableLanguageCard *card = sheet->availableCards().constFirst();
        QPoint spot = card->mapToGlobal(card->rect().center());
        if (pastTheViewsEdge) {
            // A card below the view, scrolled up until its top shows: the
            // pointer rests on its lower part, below the view, on what lies
            // under the lists there.
            auto *area = sheet->findChild<QScrollArea *>(QStringLiteral("languageScroll"));
            QVERIFY(area);
            QWidget *viewport = area->viewport();
            const QList<AvailableLanguageCard *> cards = sheet->availableCards();
            const auto below = std::find_if(cards.begin(), cards.end(), [viewport](AvailableLanguageCard *each) {
                return each->mapTo(viewport, QPoint()).y() >= viewport->height();
            });
            QVERIFY(below != cards.end());
            card = *below;
            const int top = card->mapTo(viewport, QPoint()).y();
            QVERIFY(top >= viewport->height());
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + top - viewport->height() + 20);
            QTRY_COMPARE(card->mapTo(viewport, QPoint()).y(), viewport->height() - 20);
            spot = card->mapToGlobal(QPoint(card->width() / 2, 40));
            QVERIFY(!viewport->rect().contains(viewport->mapFromGlobal(spot)) &&
                    card->rect().contains(card->mapFromGlobal(spot)) && sheet->geometry().contains(spot));
        } else {
            QTRY_VERIFY(testing::reachable(card));
        }
        const QString picked = card->locale();
        QWidget cover;
        if (overAWindowAbove) {
            cover.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
            cover.setAttribute(Qt::WA_ShowWithoutActivating);
            cover.setGeometry(QRect(spot - QPoint(30, 20), QSize(60, 40)));
            cover.show();
            QVERIFY(QTest::qWaitForWindowExposed(&cover));
            QCursor::setPos(spot);
            QVERIFY(testing::enter(&cover));
            QTest::mouseMove(&cover, cover.mapFromGlobal(spot));
            QTRY_VERIFY(cover.underMouse());
        } else {
            QTest::mouseMove(sheet, sheet->mapFromGlobal(spot));
        }
        QTRY_COMPARE(QCursor::pos(), spot);
        QVERIFY(testing::runQueuedWork());
        // Every card shown on the way, kept or not.
        bool keptShown = false;
        EventSpy shows(qApp, [&keptShown](QObject *watched, QEvent *event) {
            if (event->type() == QEvent::Show)
                if (auto *shown = qobject_cast<AvailableLanguageCard *>(watched); shown && shown->showsAdded())
                    keptShown = true;
        });
        if (byClick) {
            QWindow *sheetWindow = sheet->windowHandle();
            QTest::mouseClick(sheetWindow, Qt::LeftButton, {}, sheetWindow->mapFromGlobal(spot));
        } else {
            sheet->activateWindow();
            QTRY_VERIFY(sheet->isActiveWindow());
            card->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(card->hasFocus());
            QTest::keyClick(card, Qt::Key_Space);
        }
        QTRY_VERIFY(languages->isPendingAddition(picked));
        QTRY_VERIFY(!availableCard(sheet, picked) || availableCard(sheet, picked)->showsAdded());
        QVERIFY(testing::runQueuedWork());
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(QCursor::pos(), spot);
        QCOMPARE(bool(availableCard(sheet, picked)), kept);
        QCOMPARE(keptShown, kept);
        QCOMPARE(sheet->addBadgeText().endsWith(QStringLiteral("1 added")), kept);
        QTest::keyClick(sheet, Qt::Key_Escape);
    }

    // On its way to the next card after a pick the pointer moves over the
    // Add Language section: nothing reflows under it, so the card it lands
    // on is the one it was aimed at, also a second pick's. Leaving the
    // section, or scrolling, lets the lists settle.
    void thePointerMovingOnFromAPickFindsTheCardsItSaw_data()
    {
        QTest::addColumn<QPoint>("step");
        QTest::addColumn<bool>("picksAgain");
        QTest::addColumn<QString>("leaveBy");
        QTest::newRow("a small move, then out") << QPoint(20, 4) << false << QStringLiteral("leave");
        QTest::newRow("onto the next card, then out") << QPoint(1, 0) << false << QStringLiteral("leave");
        QTest::newRow("onto the next card and a second pick, then out") << QPoint(1, 0) << true << QStringLiteral("leave");
        QTest::newRow("onto the next card, then a scroll") << QPoint(1, 0) << false << QStringLiteral("scroll");
        QTest::newRow("onto the next card, then Page Down") << QPoint(1, 0) << false << QStringLiteral("page down");
        QTest::newRow("onto the next card, then out of the sheet's window")
            << QPoint(1, 0) << false << QStringLiteral("out of the window");
    }
    void thePointerMovingOnFromAPickFindsTheCardsItSaw()
    {
        QFETCH(QPoint, step);
        QFETCH(bool, picksAgain);
        QFETCH(QString, leaveBy);
        const auto languages = languagesOf({QStringLiteral("en-US")});
        QWidget window;
        LanguageSwitcherSheet *sheet = openSheet(window, languages);
        QVERIFY(sheet);
        const QList<AvailableLanguageCard *> cards = sheet->availableCards();
        QVERIFY(cards.size() > 4);
        // Brought into sight first, as the user does where the sheet is too
        // small to show them as it opens (magnified, or on a small screen).
        testing::scrollIntoView(cards[1]);
        testing::scrollIntoView(cards[0]);
        QTRY_VERIFY(testing::reachable(cards[0]) && testing::reachable(cards[1]));
        QVERIFY(testing::runQueuedWork());
        auto *area = sheet->findChild<QScrollArea *>(QStringLiteral("languageScroll"));
        QVERIFY(area);
        const int scrolledTo = area->verticalScrollBar()->value();
        const QString first = cards[0]->locale();
        const QPoint spot = cards[0]->mapToGlobal(cards[0]->rect().center());
        // (1, 0) stands for the card beside it.
        const QPoint to = step == QPoint(1, 0) ? cards[1]->mapToGlobal(cards[1]->rect().center()) : spot + step;
        const QString aimed = languageAt(sheet, to);
        QVERIFY(!aimed.isEmpty());
        QVERIFY(clickAtRest(sheet, spot));
        QTRY_VERIFY(languages->isPendingAddition(first));
        QTRY_VERIFY(availableCard(sheet, first) && availableCard(sheet, first)->showsAdded());
        QVERIFY(testing::runQueuedWork());
        // The count is of the cards shown, with those kept for languages just
        // added named apart among them.
        const auto shownCards = [sheet] { return addCardsShown(sheet); };
        QCOMPARE(shownCards(), 38);
        QCOMPARE(sheet->addBadgeText(), QStringLiteral("38 languages · 1 added"));
        QTest::mouseMove(sheet, sheet->mapFromGlobal(to));
        QTRY_COMPARE(QCursor::pos(), to);
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(languageAt(sheet, to), aimed);
        QVERIFY(availableCard(sheet, first));
        if (picksAgain) {
            QWindow *sheetWindow = sheet->windowHandle();
            QTest::mouseClick(sheetWindow, Qt::LeftButton, {}, sheetWindow->mapFromGlobal(to));
            QTRY_VERIFY(languages->isPendingAddition(aimed));
            QTRY_VERIFY(availableCard(sheet, aimed) && availableCard(sheet, aimed)->showsAdded());
            QVERIFY(testing::runQueuedWork());
            QCOMPARE(languageAt(sheet, to), aimed);
            QCOMPARE(languageAt(sheet, spot), first);
            QCOMPARE(shownCards(), 38);
            QCOMPARE(sheet->addBadgeText(), QStringLiteral("38 languages · 2 added"));
            // A small move on the second card keeps both in place.
            QTest::mouseMove(sheet, sheet->mapFromGlobal(to + QPoint(0, 5)));
            QTRY_COMPARE(QCursor::pos(), to + QPoint(0, 5));
            QVERIFY(testing::runQueuedWork());
            QCOMPARE(languageAt(sheet, spot), first);
            QCOMPARE(languageAt(sheet, to + QPoint(0, 5)), aimed);
        }
        if (leaveBy == QLatin1String("leave")) {
            QWidget *search = sheet->findChild<QLineEdit *>();
            QVERIFY(search);
            QTest::mouseMove(search, search->rect().center());
        } else if (leaveBy == QLatin1String("out of the window")) {
            // Onto the window the sheet belongs to, beside the sheet where
            // the screen has room for it: the offscreen platform lays every
            // window at the screen's corner, the sheet over its window.
            const QRect sheetFrame = sheet->frameGeometry();
            if (window.screen()->geometry().contains(
                    QRect(sheetFrame.topRight() + QPoint(40, 0), window.frameGeometry().size()))) {
                window.move(sheetFrame.topRight() + QPoint(40, 0));
                QTRY_VERIFY(!sheetFrame.intersects(window.frameGeometry()));
            }
            const QPoint outside = window.mapToGlobal(window.rect().center());
            const bool offTheSheet = QApplication::topLevelAt(outside) == &window;
            bool left = false;
            EventSpy crossings(sheet->windowHandle(), [&left](QObject *, QEvent *event) {
                left = left || event->type() == QEvent::Leave;
            });
            QTest::mouseMove(&window, window.rect().center());
            QTRY_COMPARE(QCursor::pos(), outside);
            // Magnified, the offscreen platform looks for the window under
            // the pointer's device pixels among the windows' logical places,
            // and tells the sheet nothing of its leaving; a system does.
            if (offTheSheet && !left) {
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(sheet->windowHandle(), &leave);
            }
        } else if (leaveBy == QLatin1String("page down")) {
            QTest::keyClick(area, Qt::Key_PageDown);
            QTRY_VERIFY(area->verticalScrollBar()->value() > scrolledTo);
        } else {
            QWidget *viewport = area->viewport();
            QWheelEvent wheel(viewport->mapFromGlobal(QPointF(to)), QPointF(to), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            QTRY_VERIFY(area->verticalScrollBar()->value() > scrolledTo);
        }
        QTRY_VERIFY(!availableCard(sheet, first));
        QVERIFY(!picksAgain || !availableCard(sheet, aimed));
        QCOMPARE(sheet->addBadgeText(), picksAgain ? QStringLiteral("36 languages") : QStringLiteral("37 languages"));
        QTest::keyClick(sheet, Qt::Key_Escape);
    }

    // The card kept under the pointer for a language just added is no card
    // to press: it says Added, shows no hover as the pointer moves on it, no
    // hand, and a click on it adds nothing more.
    void theCardKeptForAPickReadsAsAdded()
    {
        const auto languages = languagesOf({QStringLiteral("en-US")});
        QWidget window;
        LanguageSwitcherSheet *sheet = openSheet(window, languages);
        QVERIFY(sheet);
        const QList<AvailableLanguageCard *> cards = sheet->availableCards();
        QVERIFY(!cards.isEmpty());
        testing::scrollIntoView(cards[0]);
        QTRY_VERIFY(testing::reachable(cards[0]));
        QVERIFY(testing::runQueuedWork());
        const QString picked = cards[0]->locale();
        const QPoint spot = cards[0]->mapToGlobal(cards[0]->rect().center());
        QVERIFY(clickAtRest(sheet, spot));
        QTRY_VERIFY(languages->isPendingAddition(picked));
        QTRY_VERIFY(availableCard(sheet, picked) && availableCard(sheet, picked)->showsAdded());
        QVERIFY(testing::runQueuedWork());
        const QPoint onIt = spot + QPoint(10, 3);
        QTest::mouseMove(sheet, sheet->mapFromGlobal(onIt));
        QTRY_COMPARE(QCursor::pos(), onIt);
        QVERIFY(testing::runQueuedWork());
        AvailableLanguageCard *kept = availableCard(sheet, picked);
        QVERIFY(kept && kept->showsAdded());
        QCOMPARE(languageAt(sheet, onIt), picked);
        QVERIFY(!kept->isHovered());
        QVERIFY(kept->cursor().shape() != Qt::PointingHandCursor);
        QStringList texts;
        for (QLabel *label : kept->findChildren<QLabel *>())
            texts.append(label->text());
        QVERIFY2(texts.contains(QStringLiteral("Added")), qPrintable(texts.join(QLatin1Char('|'))));
        const qsizetype activeBefore = sheet->activeCards().size();
        QWindow *sheetWindow = sheet->windowHandle();
        QTest::mouseClick(sheetWindow, Qt::LeftButton, {}, sheetWindow->mapFromGlobal(onIt));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(sheet->activeCards().size(), activeBefore);
        QVERIFY(languages->isPendingAddition(picked));
    }

    // A search leaves one card or two, too few for the lists to scroll: a
    // click at rest on one adds its language, and its card still stands
    // under the pointer, saying "Added", rather than the language's new card
    // among the version's languages coming there and taking the next click.
    // The keyboard stays in the search typed in. Leaving the section, the
    // lists settle, the room they were given going with them.
    void aPickFromAShortSearchKeepsItsCardUnderThePointer_data()
    {
        QTest::addColumn<QString>("search");
        QTest::newRow("one card left") << QStringLiteral("ital");
        QTest::newRow("two cards left") << QStringLiteral("portu");
    }
    void aPickFromAShortSearchKeepsItsCardUnderThePointer()
    {
        QFETCH(QString, search);
        const auto languages = languagesOf({QStringLiteral("en-US")});
        QWidget window;
        LanguageSwitcherSheet *sheet = openSheet(window, languages);
        QVERIFY(sheet);
        QLineEdit *field = sheet->searchBar()->field();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        // The pointer on the search as the user types, then onto the card.
        QTest::mouseMove(field, field->rect().center());
        QTRY_COMPARE(QCursor::pos(), field->mapToGlobal(field->rect().center()));
        QTest::keyClicks(field, search);
        QTRY_COMPARE(localesOf(sheet->availableCards()), addableLocales(*languages, search));
        QVERIFY(!sheet->availableCards().isEmpty() && sheet->availableCards().size() <= 2);
        QVERIFY(testing::runQueuedWork());
        AvailableLanguageCard *card = sheet->availableCards().constFirst();
        QTRY_VERIFY(testing::reachable(card));
        const QString picked = card->locale();
        const QPoint spot = card->mapToGlobal(card->rect().center());
        QVERIFY(clickAtRest(sheet, spot));
        QTRY_VERIFY(languages->isPendingAddition(picked));
        QTRY_VERIFY(activeCard(sheet, picked));
        QVERIFY(testing::runQueuedWork());
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(QCursor::pos(), spot);
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(languageAt(sheet, spot), picked);
        AvailableLanguageCard *kept = availableCard(sheet, picked);
        QVERIFY(kept && kept->showsAdded());
        QVERIFY(!activeCard(sheet, picked)->rect().contains(activeCard(sheet, picked)->mapFromGlobal(spot)));
        // The next click, at rest still, lands on the kept card: nothing more.
        QWindow *sheetWindow = sheet->windowHandle();
        QTest::mouseClick(sheetWindow, Qt::LeftButton, {}, sheetWindow->mapFromGlobal(spot));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(languages->currentLanguage().locale, QStringLiteral("en-US"));
        QCOMPARE(QApplication::focusWidget(), field);
        // Typed on, the search still takes the keys.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTRY_COMPARE(field->text(), search.chopped(1));
        // Out of the section, onto the search: the lists settle, all in sight.
        QTest::mouseMove(field, field->rect().center());
        QTRY_VERIFY(!availableCard(sheet, picked));
        auto *area = sheet->findChild<QScrollArea *>(QStringLiteral("languageScroll"));
        QVERIFY(area);
        QTRY_COMPARE(area->verticalScrollBar()->value(), 0);
        QTest::keyClick(sheet, Qt::Key_Escape);
    }

    // A search cleared after a pick from it, the pointer resting on the
    // card it kept: the lists show at once what is true, the language among
    // the version's and no longer among those to add, and then stand still
    // under the resting pointer, with nothing left to settle at the next
    // turn of the wheel.
    void clearingTheSearchAfterAPickShowsTheListsAsTheyAre()
    {
        const auto languages = languagesOf({QStringLiteral("en-US")});
        QWidget window;
        LanguageSwitcherSheet *sheet = openSheet(window, languages);
        QVERIFY(sheet);
        QLineEdit *field = sheet->searchBar()->field();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(field, QStringLiteral("ital"));
        QTRY_COMPARE(localesOf(sheet->availableCards()), QStringList{QStringLiteral("it")});
        QVERIFY(testing::runQueuedWork());
        AvailableLanguageCard *card = sheet->availableCards().constFirst();
        QTRY_VERIFY(testing::reachable(card));
        const QPoint spot = card->mapToGlobal(card->rect().center());
        QVERIFY(clickAtRest(sheet, spot));
        QTRY_VERIFY(languages->isPendingAddition(QStringLiteral("it")));
        QTRY_VERIFY(availableCard(sheet, QStringLiteral("it")) &&
                    availableCard(sheet, QStringLiteral("it"))->showsAdded());
        QVERIFY(testing::runQueuedWork());

        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTRY_VERIFY(field->text().isEmpty());
        QTRY_VERIFY(activeCard(sheet, QStringLiteral("it")));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(QCursor::pos(), spot);
        QCOMPARE(localesOf(sheet->activeCards()), (QStringList{QStringLiteral("en-US"), QStringLiteral("it")}));
        QVERIFY(!availableCard(sheet, QStringLiteral("it")));
        QCOMPARE(localesOf(sheet->availableCards()), addableLocales(*languages, QString()));
        // At rest, nothing more comes: the same card under the pointer, the
        // view where it stood.
        auto *area = sheet->findChild<QScrollArea *>(QStringLiteral("languageScroll"));
        QVERIFY(area);
        const QString under = languageAt(sheet, spot);
        const int scrolled = area->verticalScrollBar()->value();
        const QList<AvailableLanguageCard *> shown = sheet->availableCards();
        for (int turn = 0; turn < 3; ++turn)
            QVERIFY(testing::runQueuedWork());
        QCOMPARE(languageAt(sheet, spot), under);
        QCOMPARE(area->verticalScrollBar()->value(), scrolled);
        QCOMPARE(sheet->availableCards(), shown);
        QVERIFY(!availableCard(sheet, QStringLiteral("it")));
        QTest::keyClick(sheet, Qt::Key_Escape);
    }

    // A search typed while the pointer rests on a language just added keeps
    // that language's card when the search finds it, counted apart from
    // those the search finds to add; one that does not find it leaves no
    // card kept and no "added" in the count.
    void aSearchTypedAfterAPickCountsTheKeptCardApart_data()
    {
        QTest::addColumn<bool>("findsThePick");
        QTest::newRow("a search that finds the pick") << true;
        QTest::newRow("a search that does not") << false;
    }
    void aSearchTypedAfterAPickCountsTheKeptCardApart()
    {
        QFETCH(bool, findsThePick);
        const auto languages = languagesOf({QStringLiteral("en-US")});
        QWidget window;
        LanguageSwitcherSheet *sheet = openSheet(window, languages);
        QVERIFY(sheet);
        const QList<AvailableLanguageCard *> cards = sheet->availableCards();
        QVERIFY(cards.size() > 4);
        const QString picked = cards[0]->locale();
        // A letter that finds some of the others, and the pick or not.
        QString search;
        for (char letter = 'a'; letter <= 'z' && search.isEmpty(); ++letter) {
            const QString typed{QLatin1Char(letter)};
            const qsizetype others =
                addableLocales(*languages, typed).size() - (matchesLanguageSearch(picked, typed) ? 1 : 0);
            if (matchesLanguageSearch(picked, typed) == findsThePick && others > 0 && others < cards.size() - 1)
                search = typed;
        }
        QVERIFY(!search.isEmpty());
        QCOMPARE(matchesLanguageSearch(picked, search), findsThePick);
        const QPoint spot = cards[0]->mapToGlobal(cards[0]->rect().center());
        QVERIFY(clickAtRest(sheet, spot));
        QTRY_VERIFY(languages->isPendingAddition(picked));
        QTRY_VERIFY(availableCard(sheet, picked) && availableCard(sheet, picked)->showsAdded());
        QVERIFY(testing::runQueuedWork());
        QLineEdit *field = sheet->searchBar()->field();
        QTest::keyClicks(field, search);
        QTRY_COMPARE(localesOf(sheet->availableCards()), addableLocales(*languages, search));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(QCursor::pos(), spot);
        const QStringList toAdd = addableLocales(*languages, search);
        QVERIFY(!toAdd.isEmpty());
        QCOMPARE(addCardsShown(sheet), toAdd.size() + (findsThePick ? 1 : 0));
        QCOMPARE(bool(availableCard(sheet, picked)), findsThePick);
        LanguageBadge counted(addCardsShown(sheet), std::nullopt);
        counted.setTotal(addableLocales(*languages, QString()).size() + 1);
        counted.setAdded(findsThePick ? 1 : 0);
        QVERIFY(counted.text().contains(QStringLiteral(" of ")));
        QCOMPARE(sheet->addBadgeText(), counted.text());
        QTest::keyClick(sheet, Qt::Key_Escape);
    }

    // The Add Language section's count says what the section shows: its
    // first number is the cards there, the card kept for the language just
    // picked under the pointer among them, the whole the cards it shows
    // without a search. A search that left the pick alone read "0 of 37
    // languages · 1 added" over that one card.
    void theAddCountSaysWhatTheCardsShow_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("picked");
        QTest::newRow("no search") << QString() << QString();
        QTest::newRow("a search that finds the pick and others") << QStringLiteral("fr") << QStringLiteral("fr-FR");
        QTest::newRow("a search that finds the pick alone") << QStringLiteral("german") << QStringLiteral("de-DE");
    }
    void theAddCountSaysWhatTheCardsShow()
    {
        QFETCH(QString, search);
        QFETCH(QString, picked);
        const auto languages = languagesOf({QStringLiteral("en-US")});
        QWidget window;
        LanguageSwitcherSheet *sheet = openSheet(window, languages);
        QVERIFY(sheet);
        const qsizetype everyCard = addCardsShown(sheet);
        QCOMPARE(sheet->addBadgeText(), QStringLiteral("%1 languages").arg(everyCard));
        // The pointer goes to the search first, as the user's does to type
        // in it: one left resting where a card comes as the lists are built
        // anew may not press it.
        QWidget *field = sheet->searchBar()->field();
        const QPoint inField = field->mapToGlobal(field->rect().center());
        QTest::mouseMove(sheet, sheet->mapFromGlobal(inField));
        QTest::mouseMove(sheet->windowHandle(), sheet->windowHandle()->mapFromGlobal(inField));
        QTRY_COMPARE(QCursor::pos(), inField);
        if (!search.isEmpty()) {
            QTRY_COMPARE(QApplication::focusWidget(), sheet->searchBar()->field());
            QTest::keyClicks(sheet->searchBar()->field(), search);
            QTRY_VERIFY(addCardsShown(sheet) < everyCard);
        }
        QVERIFY(testing::runQueuedWork());
        if (picked.isEmpty())
            picked = sheet->availableCards().constFirst()->locale();
        AvailableLanguageCard *card = availableCard(sheet, picked);
        QVERIFY(card);
        testing::scrollIntoView(card);
        QTRY_VERIFY(testing::reachable(card));
        QVERIFY(testing::runQueuedWork());
        const QPoint spot = card->mapToGlobal(card->rect().center());
        QVERIFY(clickAtRest(sheet, spot));
        QTRY_VERIFY(languages->isPendingAddition(picked));
        QTRY_VERIFY(availableCard(sheet, picked) && availableCard(sheet, picked)->showsAdded());
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(QCursor::pos(), spot);
        const qsizetype shown = addCardsShown(sheet);
        QVERIFY(shown >= 1);
        QVERIFY(!search.isEmpty() || shown == everyCard);
        // Every card the sheet had as it opened is still there without a
        // search: the kept one stands in the pick's place.
        const QString expected = search.isEmpty()
                                     ? QStringLiteral("%1 languages · 1 added").arg(shown)
                                     : QStringLiteral("%1 of %2 languages · 1 added").arg(shown).arg(everyCard);
        QCOMPARE(sheet->addBadgeText(), expected);
        QTest::keyClick(sheet, Qt::Key_Escape);
    }

    // The widest count of the languages to add, a search's share of them
    // with two just added, reads whole beside the section's title in a
    // sheet as narrow as a small screen makes it, and the lists do not grow
    // wider than the sheet for it.
    void theWidestAddCountFitsTheNarrowSheet()
    {
        const auto languages = languagesOf({QStringLiteral("en-US")});
        QWidget window;
        LanguageSwitcherSheet *sheet = openSheet(window, languages);
        QVERIFY(sheet);
        if (sheet->width() > 500)
            sheet->setFixedWidth(500);
        auto *area = sheet->findChild<QScrollArea *>(QStringLiteral("languageScroll"));
        QVERIFY(area);
        QTRY_VERIFY(area->width() <= 500);
        QVERIFY(testing::runQueuedWork());
        QList<AvailableLanguageCard *> cards = sheet->availableCards();
        QVERIFY(cards.size() > 4);
        testing::scrollIntoView(cards[1]);
        QTRY_VERIFY(testing::reachable(cards[0]) && testing::reachable(cards[1]));
        QVERIFY(testing::runQueuedWork());
        const QString first = cards[0]->locale();
        const QString second = cards[1]->locale();
        // A letter that finds both picks and ten or more of the others.
        QString search;
        for (char letter = 'a'; letter <= 'z' && search.isEmpty(); ++letter) {
            const QString typed{QLatin1Char(letter)};
            const qsizetype found = addableLocales(*languages, typed).size();
            if (matchesLanguageSearch(first, typed) && matchesLanguageSearch(second, typed) && found >= 12 &&
                found < cards.size())
                search = typed;
        }
        QVERIFY(!search.isEmpty());
        QVERIFY(clickAtRest(sheet, cards[0]->mapToGlobal(cards[0]->rect().center())));
        QTRY_VERIFY(languages->isPendingAddition(first));
        QTRY_VERIFY(availableCard(sheet, first) && availableCard(sheet, first)->showsAdded());
        QVERIFY(testing::runQueuedWork());
        AvailableLanguageCard *next = availableCard(sheet, second);
        QVERIFY(next);
        QVERIFY(clickAtRest(sheet, next->mapToGlobal(next->rect().center())));
        QTRY_VERIFY(availableCard(sheet, second) && availableCard(sheet, second)->showsAdded());
        QVERIFY(testing::runQueuedWork());
        QTest::keyClicks(sheet->searchBar()->field(), search);
        QTRY_COMPARE(localesOf(sheet->availableCards()), addableLocales(*languages, search));
        QVERIFY(testing::runQueuedWork());
        QVERIFY2(sheet->addBadgeText().contains(QStringLiteral(" of ")) &&
                     sheet->addBadgeText().endsWith(QStringLiteral("2 added")),
                 qPrintable(sheet->addBadgeText()));
        auto *badge = sheet->findChild<LanguageBadge *>(QStringLiteral("addBadge"));
        QVERIFY(badge);
        for (auto *label : badge->findChildren<QLabel *>())
            QVERIFY2(label->width() >= label->sizeHint().width(),
                     qPrintable(QStringLiteral("\"%1\" %2 px wide of %3")
                                    .arg(label->text())
                                    .arg(label->width())
                                    .arg(label->sizeHint().width())));
        QVERIFY(badge->visibleRegion().boundingRect().width() >= badge->sizeHint().width());
        // Its section needs no more than the room it has in the view, inside
        // the margins of the page and of everything between.
        QWidget *section = badge->parentWidget();
        QVERIFY(area->widget()->isAncestorOf(section));
        int room = area->viewport()->width();
        for (QWidget *around = section->parentWidget(); around; around = around->parentWidget()) {
            const QMargins margins = around->contentsMargins() + (around->layout() ? around->layout()->contentsMargins()
                                                                                    : QMargins());
            room -= margins.left() + margins.right();
            if (around == area->widget())
                break;
        }
        QVERIFY2(section->minimumSizeHint().width() <= room,
                 qPrintable(QStringLiteral("%1 needed, %2 had").arg(section->minimumSizeHint().width()).arg(room)));
        // Nor do the lists, whose cards share the section's columns.
        QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
        QVERIFY2(area->widget()->width() <= area->viewport()->width(),
                 qPrintable(QStringLiteral("%1 in %2").arg(area->widget()->width()).arg(area->viewport()->width())));
        QTest::keyClick(sheet, Qt::Key_Escape);
    }

    // In a sheet as wide as it opens, and as narrow as a small screen, or
    // one magnified, makes it, the lists fit its width: no sideways scroll,
    // no room below the cards they do not take, and every text of the
    // cards and of the sections' headers shows whole, the widest of them
    // included (a long current language in the badge, a card with the tags
    // and the hover actions beside its name).
    // On the smallest screen the window fits on whole (900 by 600, also
    // magnified: twice the scale on 1800 by 1200), and on a full HD screen
    // at twice the scale (960 by 540), what the sheet keeps above and below
    // its lists leaves them two rows of cards in sight.
    void theListsShowTwoRowsOfCardsOnTheSmallestScreen()
    {
        const auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE")});
        QWidget window;
        LanguageSwitcherSheet *sheet = openSheet(window, languages);
        QVERIFY(sheet);
        const QSize screen = sheet->screen()->availableGeometry().size();
        QVERIFY2(screen.width() >= 900 && screen.height() >= 540,
                 qPrintable(QStringLiteral("a %1 by %2 screen, smaller than the smallest the sheet is made for")
                                .arg(screen.width())
                                .arg(screen.height())));
        auto *area = sheet->findChild<QScrollArea *>(QStringLiteral("languageScroll"));
        QVERIFY(area);
        QVERIFY(testing::runQueuedWork());
        const QList<AvailableLanguageCard *> cards = sheet->availableCards();
        QVERIFY(!cards.isEmpty());
        const int firstRow = cards.first()->y();
        const auto below = std::find_if(cards.cbegin(), cards.cend(),
                                        [firstRow](const AvailableLanguageCard *card) { return card->y() > firstRow; });
        QVERIFY(below != cards.cend());
        const int twoRows = (*below)->geometry().bottom() - cards.first()->y() + 1;
        QVERIFY2(area->viewport()->height() >= twoRows,
                 qPrintable(QStringLiteral("%1 px of lists for two rows of %2 px, in a sheet %3 px high, its footer %4")
                                .arg(area->viewport()->height())
                                .arg(twoRows)
                                .arg(sheet->height())
                                .arg(sheet->footer()->height())));
        QTest::keyClick(sheet, Qt::Key_Escape);
    }

    // At rest, with a search typed, nothing can come below the lists but
    // with a change: where they end above the room kept for the pending
    // bar and for the longest line the footer could tell, that room is the
    // lists' own, blank, and a change brings it back over that blank alone,
    // moving no row. Lists that reach down there keep it, and scroll.
    void aSearchAtRestKeepsNoRoomBelowListsThatEndAboveIt_data()
    {
        QTest::addColumn<bool>("manager");
        QTest::addColumn<QString>("search");
        QTest::newRow("language sheet, a search that finds one") << false << QStringLiteral("deutsch");
        QTest::newRow("language sheet, a search that finds none") << false << QStringLiteral("qqq");
        QTest::newRow("language manager, a search that finds one") << true << QStringLiteral("deutsch");
        QTest::newRow("language manager, a search that finds none") << true << QStringLiteral("qqq");
    }
    void aSearchAtRestKeepsNoRoomBelowListsThatEndAboveIt()
    {
        QFETCH(bool, manager);
        QFETCH(QString, search);
        // Enough languages for the manager to show its search.
        const auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("fr-FR"),
                                            QStringLiteral("ja"), QStringLiteral("es-ES")});
        QWidget window;
        LanguageListSheet *sheet = nullptr;
        if (manager) {
            window.resize(400, 200);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            sheet = new LanguageManagerSheet(languages, &window);
            sheet->setAttribute(Qt::WA_DeleteOnClose);
            sheet->open();
            QVERIFY(QTest::qWaitForWindowExposed(sheet));
        } else {
            sheet = openSheet(window, languages);
        }
        QVERIFY(sheet);
        QLineEdit *field = sheet->searchBar()->field();
        QTRY_VERIFY(testing::reachable(field));
        QVERIFY(testing::clickWhenReachable(field));
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(field, search);
        QScrollArea *area = nullptr;
        QTRY_VERIFY(area = listAreaOf(sheet));
        QVERIFY(testing::runQueuedWork());
        QWidget *page = area->widget();
        QWidget *footer = sheet->footer();
        const QMargins margins = footer->layout()->contentsMargins();
        const int listEnd = area->mapTo(sheet, QPoint(0, area->height())).y();
        // Room kept lies inside the form, where the bar comes, and in the
        // footer: the card the manager's form stands on keeps its own edge
        // below that, as above it, which is no room kept for anything.
        QWidget *body = sheet->findChild<QWidget *>(QStringLiteral("trackedBody"));
        QVERIFY(body);
        const int bodyEnd = body->mapTo(sheet, QPoint(0, body->height())).y();
        const bool kept = bodyEnd > listEnd || footer->height() > margins.top() + margins.bottom();
        const bool scrolls = page->height() > area->viewport()->height();
        const QString measured = QStringLiteral("%1 px of lists %2 px high in a sheet %3x%4, %5 px below them, the "
                                                "footer %6")
                                     .arg(area->viewport()->height())
                                     .arg(page->sizeHint().height())
                                     .arg(sheet->width())
                                     .arg(sheet->height())
                                     .arg(sheet->height() - listEnd)
                                     .arg(footer->height());
        // With TESSARO_SCREENSHOT_DIR set, keeps what the sheet shows, to look at.
        if (const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR"); !folder.isEmpty())
            sheet->grab().save(folder + QStringLiteral("/language-%1-search-%2-%3x%4.png")
                                            .arg(manager ? QStringLiteral("manager") : QStringLiteral("sheet"), search)
                                            .arg(sheet->width())
                                            .arg(sheet->height()));
        QVERIFY2(!kept || scrolls, qPrintable(measured));
        qInfo("%s", qPrintable(measured));
        QTest::keyClick(sheet, Qt::Key_Escape);
    }

    // Opened at rest in a 900×600 window, the manager's lists reach down
    // to the footer rather than ending above a blank band kept for the bar
    // and the footer's longest lines; a change takes the room back.
    void theManagersListsTakeTheSheetsRoomAtRest()
    {
        const auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("tr"), QStringLiteral("de-DE"),
                                            QStringLiteral("da"), QStringLiteral("ca")});
        QWidget window;
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The pointer away from the sheet.
        const QPoint away = window.mapToGlobal(QPoint(2, 2));
        QTest::mouseMove(&window, QPoint(2, 2));
        QTRY_COMPARE(QCursor::pos(), away);
        auto *manager = new LanguageManagerSheet(languages, &window);
        manager->setAttribute(Qt::WA_DeleteOnClose);
        manager->open();
        QVERIFY(QTest::qWaitForWindowExposed(manager));
        QScrollArea *area = nullptr;
        QTRY_VERIFY(area = listAreaOf(manager));
        // Lists longer than the view.
        QTRY_VERIFY(area->widget()->height() > area->viewport()->height());
        const auto listsEnd = [area, manager] { return area->mapTo(manager, QPoint(0, area->height())).y(); };
        QWidget *footer = manager->footer();
        const int footerMargins =
            footer->layout()->contentsMargins().top() + footer->layout()->contentsMargins().bottom();
        kit::PendingChangesIndicator *bar = manager->formContainer()->pendingChanges();
        QWidget *barRoom = bar->parentWidget();
        const auto told = [&] {
            return QStringLiteral("the lists end at %1, the bar's room at %2+%3, the footer at %4+%5 of %6")
                .arg(listsEnd())
                .arg(barRoom->mapTo(manager, QPoint(0, 0)).y())
                .arg(barRoom->height())
                .arg(footer->mapTo(manager, QPoint(0, 0)).y())
                .arg(footer->height())
                .arg(manager->height());
        };
        // Past where the bar's kept room ends, the footer no taller than its margins.
        const int barRoomEnd = barRoom->mapTo(manager, QPoint(0, barRoom->height())).y();
        QTRY_VERIFY2(footer->height() == footerMargins && listsEnd() >= barRoomEnd, qPrintable(told()));
        addInManager(manager, languages, QStringLiteral("fr-FR"));
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QTRY_VERIFY2(listsEnd() <= barRoom->mapTo(manager, QPoint(0, 0)).y(), qPrintable(told()));
        manager->close();
    }

    // A change at rest is made in a dialog over the manager. The lists that
    // reach into the bar's room at rest give it back as the dialog opens,
    // behind it: the pointer left resting on their last rows as it closes
    // sees no row cut away under it when the change comes, and the bar
    // comes into blank room; nor, with nothing changed, rows come into the
    // room under it.
    void aChangeInADialogComesIntoRoomKeptBehindIt_data()
    {
        QTest::addColumn<bool>("removed");
        QTest::newRow("removed") << true;
        QTest::newRow("cancelled") << false;
    }
    void aChangeInADialogComesIntoRoomKeptBehindIt()
    {
        QFETCH(bool, removed);
        const auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("tr"), QStringLiteral("de-DE"),
                                            QStringLiteral("da"), QStringLiteral("ca")});
        QWidget window;
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseMove(&window, QPoint(2, 2));
        QTRY_COMPARE(QCursor::pos(), window.mapToGlobal(QPoint(2, 2)));
        auto *manager = new LanguageManagerSheet(languages, &window);
        manager->setAttribute(Qt::WA_DeleteOnClose);
        manager->open();
        QVERIFY(QTest::qWaitForWindowExposed(manager));
        QScrollArea *area = nullptr;
        QTRY_VERIFY(area = listAreaOf(manager));
        QTRY_VERIFY(area->widget()->height() > area->viewport()->height());
        const auto listsEnd = [area, manager] { return area->mapTo(manager, QPoint(0, area->height())).y(); };
        kit::PendingChangesIndicator *bar = manager->formContainer()->pendingChanges();
        QWidget *barRoom = bar->parentWidget();
        // At rest the lists reach past the bar's room.
        QTRY_VERIFY(listsEnd() >= barRoom->mapTo(manager, QPoint(0, barRoom->height())).y());
        QVERIFY(testing::runQueuedWork());
        const int atRest = listsEnd();
        LanguageRow *german = nullptr;
        for (LanguageRow *row : manager->rows())
            german = row->locale() == QLatin1String("de-DE") ? row : german;
        QVERIFY(german);
        QVERIFY(testing::wheelIntoView(german));
        QVERIFY(testing::enter(german));
        QTRY_VERIFY(german->removeButton() && german->removeButton()->isVisible());
        QVERIFY(testing::clickWhenReachable(german->removeButton()));
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) != nullptr);
        // The room is back behind the dialog, before anything is changed.
        QTRY_VERIFY2(listsEnd() < atRest, qPrintable(QStringLiteral("the lists end at %1").arg(listsEnd())));
        const int kept = listsEnd();
        // The pointer rests where the lists' last rows stood at rest, on
        // the sheet beside the dialog.
        const QPoint resting(area->mapTo(manager, QPoint(area->width() / 2, 0)).x(), (kept + atRest) / 2);
        QTest::mouseMove(manager, resting);
        QTRY_COMPARE(QCursor::pos(), manager->mapToGlobal(resting));
        QVERIFY(!box->frameGeometry().contains(QCursor::pos()));
        answerConfirmation(removed ? QStringLiteral("Remove") : QStringLiteral("Cancel"));
        QTRY_VERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == manager);
        if (removed) {
            QTRY_VERIFY(languages->hasUnsavedChanges());
            QTRY_VERIFY(bar->isVisible());
        }
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(QCursor::pos(), manager->mapToGlobal(resting));
        // Nothing pending after a cancel, the lists still leave the room
        // alone while the pointer rests in it.
        QCOMPARE(listsEnd(), kept);
        manager->close();
    }

    // Once a save has ended nothing is pending: the lists are at rest again
    // and take back the room the bar stood in, down to the end of the
    // sheet's content, also lists that scroll there; the footer says the
    // changes are saved, seen whole. Lists that scroll take it only once
    // the pointer that pressed Save has left: no row comes up under it, where
    // a click would make a change and bring the bar back under it.
    void theListsTakeBackTheBarsRoomOnceASaveEnds()
    {
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        QWidget window;
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *manager = new LanguageManagerSheet(languages, &window);
        manager->setAttribute(Qt::WA_DeleteOnClose);
        manager->open();
        QVERIFY(QTest::qWaitForWindowExposed(manager));
        QScrollArea *area = nullptr;
        QTRY_VERIFY(area = listAreaOf(manager));
        const auto listsEnd = [area, manager] { return area->mapTo(manager, QPoint(0, area->height())).y(); };
        addInManager(manager, languages, QStringLiteral("fr-FR"));
        kit::PendingChangesIndicator *bar = manager->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QVERIFY(testing::runQueuedWork());
        QWidget *barRoom = bar->parentWidget();
        const int barEnd = barRoom->mapTo(manager, QPoint(0, barRoom->height())).y();
        QVERIFY(listsEnd() < barEnd);
        // Lists that scroll there, which would reach where the bar stands.
        QVERIFY(area->widget()->height() > area->viewport()->height());
        QAbstractButton *save = bar->saveButton();
        QTRY_VERIFY(testing::reachable(save));
        const QPoint atSave = save->mapToGlobal(save->rect().center());
        QVERIFY(clickAtRest(manager, atSave));
        QTRY_VERIFY_WITH_TIMEOUT(!manager->savedLineText().isEmpty(), 15000);
        QVERIFY(!languages->hasUnsavedChanges());
        // The bar gone, the room is free to go.
        QTRY_VERIFY(!bar->isVisible());
        QVERIFY(testing::runQueuedWork());
        kit::layOutNow(manager);
        // Under the pointer still resting where Save was: nothing of the
        // lists, no row nor what a row holds.
        QWidget *under = QApplication::widgetAt(atSave);
        QVERIFY2(under && !area->isAncestorOf(under),
                 qPrintable(QStringLiteral("%1 under the pointer, the lists ending at %2")
                                .arg(under ? QString::fromLatin1(under->metaObject()->className()) : QString())
                                .arg(listsEnd())));
        // The pointer moves on, up over the lists.
        const QPoint away = area->mapToGlobal(QPoint(area->width() / 2, area->height() / 4));
        QTest::mouseMove(manager, manager->mapFromGlobal(away));
        QTRY_COMPARE(QCursor::pos(), away);
        QTRY_VERIFY2(listsEnd() >= barEnd - barRoom->layout()->contentsMargins().bottom(),
                     qPrintable(QStringLiteral("the lists end at %1, the bar ended at %2").arg(listsEnd()).arg(barEnd)));
        // The line that says so is seen whole.
        QWidget *line = manager->footer()->findChild<QWidget *>(QStringLiteral("languagesSavedLine"));
        QVERIFY(line && line->isVisible());
        QVERIFY(line->mapTo(manager, QPoint(0, line->height())).y() <= manager->height());
        QTRY_VERIFY(line->height() >= line->layout()->totalHeightForWidth(line->width()));
        manager->close();
        fixture.stop();
    }

    // A save the service refuses is never told as saved in the manager, not
    // for a frame: no text saying so is shown or painted there from the
    // press of Save until the failure is told.
    void aRefusedSaveIsNeverToldAsSaved_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QStringList>("added");
        QTest::newRow("the store texts") << QStringLiteral("/v1/appStoreVersionLocalizations")
                                         << QStringList{QStringLiteral("fr-FR")};
        QTest::newRow("the app information") << QStringLiteral("/v1/appInfoLocalizations")
                                             << QStringList{QStringLiteral("fr-FR")};
        // Italian's store texts were made elsewhere since the app was read:
        // creating them is refused as a duplicate, after French went through.
        QTest::newRow("the second of two") << QString() << QStringList{QStringLiteral("fr-FR"), QStringLiteral("it")};
    }
    void aRefusedSaveIsNeverToldAsSaved()
    {
        QFETCH(QString, refused);
        QFETCH(QStringList, added);
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        QWidget window;
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *manager = new LanguageManagerSheet(languages, &window);
        manager->setAttribute(Qt::WA_DeleteOnClose);
        manager->open();
        QTRY_VERIFY(manager->isVisible());
        for (const QString &locale : added)
            addInManager(manager, languages, locale);
        // Every label of the manager as it shows or paints, with what it says then.
        QStringList toldSaved;
        const QPointer<LanguageManagerSheet> watched(manager);
        EventSpy spy(qApp, [&toldSaved, watched](QObject *object, QEvent *event) {
            if (event->type() != QEvent::Show && event->type() != QEvent::Paint)
                return;
            auto *label = qobject_cast<QLabel *>(object);
            if (!label || !watched || !watched->isAncestorOf(label) || !label->isVisible())
                return;
            if (label->text().contains(QStringLiteral("saved"), Qt::CaseInsensitive))
                toldSaved.append(label->text());
        });
        const QJsonArray refusal{QJsonObject{{"status", "500"},
                                             {"code", "UNEXPECTED_ERROR"},
                                             {"title", "An unexpected error occurred."},
                                             {"detail", "The server could not store the change."}}};
        if (!refused.isEmpty())
            fixture.server->failNext(QStringLiteral("POST"), refused, 500, refusal, {}, 3);
        else
            fixture.server->put(QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("vl-it-elsewhere"),
                                QJsonObject{{QStringLiteral("locale"), QStringLiteral("it")}},
                                fixtures::AppInformationFixture::to(QStringLiteral("appStoreVersion"),
                                                                    QStringLiteral("appStoreVersions"),
                                                                    QStringLiteral("v-next")));
        kit::PendingChangesIndicator *bar = manager->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(bar->saveButton()));
        const auto alert = [manager] { return manager->findChild<QMessageBox *>(QStringLiteral("saveErrorAlert")); };
        QTRY_VERIFY_WITH_TIMEOUT(alert() || !languages->isSaveRunning(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(alert(), 15000);
        QVERIFY(testing::runQueuedWork());
        QVERIFY2(toldSaved.isEmpty(), qPrintable(toldSaved.join(QStringLiteral(" | "))));
        QCOMPARE(manager->savedLineText(), QString());
        QVERIFY(testing::clickWhenReachable(alert()->button(QMessageBox::Ok)));
        QTRY_VERIFY(!alert());
        QVERIFY(testing::runQueuedWork());
        QVERIFY2(toldSaved.isEmpty(), qPrintable(toldSaved.join(QStringLiteral(" | "))));
        manager->close();
        fixture.stop();
    }

    // On a screen too small for it the manager opens whole, on the screen:
    // nothing in it is squeezed below the height it needs, and what does
    // not fit scrolls into sight and takes a click there, the search, Add
    // Language, the bar's Save and the note under it included.
    void theManagerOpensWholeOnASmallScreen()
    {
        const auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("fr-FR"),
                                            QStringLiteral("ja"), QStringLiteral("es-ES")});
        QWidget window;
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *manager = new LanguageManagerSheet(languages, &window);
        manager->setAttribute(Qt::WA_DeleteOnClose);
        manager->open();
        QVERIFY(QTest::qWaitForWindowExposed(manager));
        QVERIFY(testing::runQueuedWork());
        const QRect screen = manager->screen()->availableGeometry();
        QVERIFY2(screen.contains(manager->geometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(manager->x()).arg(manager->y())
                                .arg(manager->width()).arg(manager->height())));
        addInManager(manager, languages, QStringLiteral("it"));
        // The picker gone, a window manager hands the activation back to the
        // manager; offscreen nothing does.
        QTRY_VERIFY(!manager->addLanguageSelector());
        manager->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), manager);
        kit::PendingChangesIndicator *bar = manager->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(testing::runQueuedWork());
        const auto whole = [](QWidget *widget) {
            const int needs = widget->hasHeightForWidth() ? widget->heightForWidth(widget->width())
                                                          : widget->minimumSizeHint().height();
            return widget->height() >= needs;
        };
        QLabel *note = manager->footer()->findChild<QLabel *>(QStringLiteral("copiedTextsNote"));
        QVERIFY(note);
        for (QWidget *control : QList<QWidget *>{manager->searchBar()->field(), manager->addLanguageButton(),
                                                 bar->saveButton(), bar->discardButton(), note}) {
            const QString name = control->objectName() + QLatin1Char(' ') + control->metaObject()->className();
            QVERIFY2(whole(control), qPrintable(QStringLiteral("%1 is %2 high of %3")
                                                    .arg(name)
                                                    .arg(control->height())
                                                    .arg(control->minimumSizeHint().height())));
            testing::scrollIntoView(control);
            QTRY_VERIFY2(testing::reachable(control), qPrintable(name));
            const QRect shown(control->mapTo(manager, QPoint()), control->size());
            QVERIFY2(manager->rect().contains(shown), qPrintable(name));
        }
        QVERIFY(testing::clickWhenReachable(manager->searchBar()->field()));
        QTRY_COMPARE(QApplication::focusWidget(), manager->searchBar()->field());
        testing::scrollIntoView(bar->discardButton());
        QVERIFY(testing::clickWhenReachable(bar->discardButton()));
        answerConfirmation(QStringLiteral("Discard Changes"));
        QTRY_VERIFY(!bar->isVisible());
        QVERIFY(!languages->hasUnsavedChanges());
        manager->close();
    }

    // The "Modified" mark in the form's top trailing corner and the sheet's
    // Close both stand there: each is seen whole, neither under the other,
    // in the sheet as it opens on this screen (short ones keep less air
    // above the title).
    void theChangeMarkStandsClearOfClose_data()
    {
        QTest::addColumn<bool>("manager");
        QTest::newRow("language sheet") << false;
        QTest::newRow("language manager") << true;
    }
    void theChangeMarkStandsClearOfClose()
    {
        QFETCH(bool, manager);
        const auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE")});
        QWidget window;
        LanguageListSheet *sheet = nullptr;
        if (manager) {
            window.resize(400, 200);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            sheet = new LanguageManagerSheet(languages, &window);
            sheet->setAttribute(Qt::WA_DeleteOnClose);
            sheet->open();
            QVERIFY(QTest::qWaitForWindowExposed(sheet));
        } else {
            sheet = openSheet(window, languages);
        }
        QVERIFY(sheet);
        auto *close = sheet->findChild<QToolButton *>(QStringLiteral("closeButton"));
        QVERIFY(close && close->isVisible());
        QVERIFY(testing::runQueuedWork());
        const QRect closeBefore(close->mapTo(sheet, QPoint()), close->size());
        QVERIFY(languages->addLanguage(QStringLiteral("fr-FR")));
        QWidget *mark = sheet->formContainer()->changeIndicator();
        QVERIFY(mark);
        QTRY_VERIFY(mark->isVisible());
        QVERIFY(testing::runQueuedWork());
        const QRect markAt(mark->mapTo(sheet, QPoint()), mark->size());
        const QRect closeAt(close->mapTo(sheet, QPoint()), close->size());
        QVERIFY2(!markAt.intersects(closeAt),
                 qPrintable(QStringLiteral("mark %1,%2 %3x%4, close %5,%6 %7x%8")
                                .arg(markAt.x()).arg(markAt.y()).arg(markAt.width()).arg(markAt.height())
                                .arg(closeAt.x()).arg(closeAt.y()).arg(closeAt.width()).arg(closeAt.height())));
        QVERIFY(sheet->rect().contains(markAt));
        QVERIFY(markAt.width() >= mark->sizeHint().width() && markAt.height() >= mark->sizeHint().height());
        // Close kept its place as the mark came.
        QCOMPARE(closeAt, closeBefore);
    }

    void theListsFitANarrowSheet_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("as wide as it opens") << 900;
        QTest::newRow("500 wide") << 500;
        QTest::newRow("400 wide") << 400;
    }
    void theListsFitANarrowSheet()
    {
        QFETCH(int, width);
        const auto languages = languagesOf({QStringLiteral("en-GB"), QStringLiteral("de-DE"), QStringLiteral("fr-FR")},
                                           QStringLiteral("en-GB"));
        languages->addLanguage(QStringLiteral("pt-BR"));
        languages->removeLanguage(QStringLiteral("fr-FR"));
        QWidget window;
        LanguageSwitcherSheet *sheet = openSheet(window, languages);
        QVERIFY(sheet);
        if (sheet->width() > width)
            sheet->setFixedWidth(width);
        auto *area = sheet->findChild<QScrollArea *>(QStringLiteral("languageScroll"));
        QVERIFY(area);
        QTRY_VERIFY(area->width() <= width);
        // The search field holds the focus; its caret is no layout.
        const int flash = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        const auto restoreFlash = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
        auto outcome = testing::waitUntilIdle(sheet);
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        QWidget *viewport = area->viewport();
        QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
        QVERIFY2(area->widget()->width() <= viewport->width(),
                 qPrintable(QStringLiteral("%1 in %2").arg(area->widget()->width()).arg(viewport->width())));
        // No room kept below the cards beyond what they take at this width.
        QCOMPARE(area->widget()->height(),
                 std::max(viewport->height(), area->widget()->heightForWidth(area->widget()->width())));
        QVERIFY(activeCard(sheet, QStringLiteral("pt-PT")) == nullptr && activeCard(sheet, QStringLiteral("pt-BR")));
        QVERIFY(!sheet->availableCards().isEmpty());
        int checked = 0;
        for (QLabel *label : area->widget()->findChildren<QLabel *>()) {
            if (label->text().isEmpty() || !label->isVisibleTo(area->widget()))
                continue;
            ++checked;
            const QRect at(label->mapTo(area->widget(), QPoint()), label->size());
            const int neededWidth = label->wordWrap() ? label->minimumSizeHint().width() : label->sizeHint().width();
            const int neededHeight =
                label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
            // Inside the lists, and inside the card it is on.
            QWidget *card = label->parentWidget();
            while (card && !qobject_cast<QAbstractButton *>(card) && card != area->widget())
                card = card->parentWidget();
            const QRect within = card == area->widget() ? QRect(QPoint(), QSize(viewport->width(), area->widget()->height()))
                                                        : QRect(card->mapTo(area->widget(), QPoint()), card->size());
            QVERIFY2(within.contains(at) && label->width() >= neededWidth && label->height() >= neededHeight,
                     qPrintable(QStringLiteral("'%1' at %2,%3 %4x%5 needs %6x%7, in %8,%9 %10x%11 of %12")
                                    .arg(label->text())
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(at.width())
                                    .arg(at.height())
                                    .arg(neededWidth)
                                    .arg(neededHeight)
                                    .arg(within.x())
                                    .arg(within.y())
                                    .arg(within.width())
                                    .arg(within.height())
                                    .arg(viewport->width())));
        }
        QVERIFY(checked > 20);
        // With TESSARO_SCREENSHOT_DIR set, keeps what the sheet shows, to look at.
        if (const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR"); !folder.isEmpty())
            sheet->grab().save(folder + QStringLiteral("/language-cards-%1-wide.png").arg(width));
        QTest::keyClick(sheet, Qt::Key_Escape);
    }

    // A pick that adds a row of active cards above the pointer leaves the
    // sheet where it was scrolled, moved on by the row: the card under the
    // still pointer is the one picked, now showing "Added".
    void aPickThatGrowsTheActiveCardsKeepsThePickUnderThePointer_data()
    {
        QTest::addColumn<QStringList>("locales");
        QTest::newRow("a second row") << QStringList{QStringLiteral("en-US"), QStringLiteral("de-DE")};
        QTest::newRow("a third row") << QStringList{QStringLiteral("en-US"), QStringLiteral("de-DE"),
                                                    QStringLiteral("fr-FR"), QStringLiteral("ja")};
        QTest::newRow("the last row filled") << QStringList{QStringLiteral("en-US"), QStringLiteral("de-DE"),
                                                            QStringLiteral("fr-FR")};
    }
    void aPickThatGrowsTheActiveCardsKeepsThePickUnderThePointer()
    {
        QFETCH(QStringList, locales);
        const auto languages = languagesOf(locales);
        QWidget window;
        LanguageSwitcherSheet *sheet = openSheet(window, languages);
        QVERIFY(sheet);
        auto *area = sheet->findChild<QScrollArea *>(QStringLiteral("languageScroll"));
        QVERIFY(area);
        QScrollBar *bar = area->verticalScrollBar();
        QVERIFY(bar->maximum() > 300);
        bar->setValue(200);
        QVERIFY(testing::runQueuedWork());
        QWidget *viewport = area->viewport();
        // The card to add whose middle is nearest the viewport's.
        const QPoint middle = viewport->mapToGlobal(viewport->rect().center());
        QPoint spot;
        QString picked;
        for (AvailableLanguageCard *card : sheet->availableCards()) {
            const QPoint at = card->mapToGlobal(card->rect().center());
            if (picked.isEmpty() || (at - middle).manhattanLength() < (spot - middle).manhattanLength()) {
                spot = at;
                picked = card->locale();
            }
        }
        QCOMPARE(languageAt(sheet, spot), picked);
        const int scrolled = bar->value();
        QVERIFY(clickAtRest(sheet, spot));
        QTRY_VERIFY(languages->isPendingAddition(picked));
        QTRY_VERIFY(availableCard(sheet, picked) && availableCard(sheet, picked)->showsAdded());
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(QCursor::pos(), spot);
        QCOMPARE(languageAt(sheet, spot), picked);
        QVERIFY2(bar->value() >= scrolled, qPrintable(QString::number(bar->value())));
        QTest::keyClick(sheet, Qt::Key_Escape);
    }

    void listsFollowPendingChanges()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
        const auto languages = languagesOf({QStringLiteral("de-DE"), QStringLiteral("en-US"), QStringLiteral("fr-FR")});
        // Every language not taken, by its name in its own language as an
        // English reader reads them: case and accents aside ("català",
        // "čeština", "dansk", "English"), Latin letters first, then Greek,
        // Cyrillic, Hebrew, Arabic, Devanagari, Thai, Hangul and Han ("日本語"
        // before "简体中文" and "繁體中文").
        const QStringList addable = addableLocales(*languages, QString());
        QCOMPARE(addable, QStringLiteral("ca cs da en-AU en-CA en-GB es-ES es-MX fr-CA hr id it hu ms nl-NL no pl "
                                         "pt-BR pt-PT ro sk fi sv vi tr el ru uk he ar-SA hi th ko ja zh-Hans "
                                         "zh-Hant")
                              .split(u' '));
        // A locale marked for removal stays active and is not offered.
        languages->removeLanguage(QStringLiteral("fr-FR"));
        QVERIFY(localesOf(filteredActiveLanguages(*languages, QString())).contains(QStringLiteral("fr-FR")));
        QVERIFY(!addableLocales(*languages, QString()).contains(QStringLiteral("fr-FR")));
        // A new primary goes first.
        languages->setPrimaryLanguage(QStringLiteral("de-DE"));
        QCOMPARE(filteredActiveLanguages(*languages, QString()).first().locale, QStringLiteral("de-DE"));
        // Every offered code is one the store accepts.
        QCOMPARE(allStoreLocales().size(), 39);
        QVERIFY(allStoreLocales().contains(QStringLiteral("zh-Hans")));
        QVERIFY(!allStoreLocales().contains(QStringLiteral("ja-JP")));
    }

    // "Save and Switch" saves the edits to the language they were made in, then switches.
    // The button's chevron turns up while the sheet is open and back down
    // when it closes, then rests.
    void chevronTurnsWithTheSheet()
    {
        QWidget window;
        auto *button = new LanguageSwitcherButton(languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE")}),
                                                  &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(button->chevronAngle(), 0.0);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
        QTRY_COMPARE(button->chevronAngle(), 180.0);
        QTest::keyClick(button->sheet(), Qt::Key_Escape);
        QTRY_VERIFY(!button->sheet());
        QTRY_COMPARE(button->chevronAngle(), 0.0);
    }

    // A switch moves the selection between the same cards, which ease their
    // look across, and the badge names the new language.
    void switchingMovesTheSelectionBetweenTheSameCards()
    {
        QWidget window;
        const auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE")});
        auto *button = new LanguageSwitcherButton(languages, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
        LanguageSwitcherSheet *sheet = button->sheet();
        ActiveLanguageCard *english = activeCard(sheet, QStringLiteral("en-US"));
        ActiveLanguageCard *german = activeCard(sheet, QStringLiteral("de-DE"));
        QVERIFY(english && german && english->isSelected());

        QTest::mouseClick(german, Qt::LeftButton);
        QTRY_COMPARE(languages->currentLanguage().locale, QStringLiteral("de-DE"));
        QTRY_VERIFY(german->isSelected());
        QCOMPARE(activeCard(sheet, QStringLiteral("de-DE")), german);
        QCOMPARE(activeCard(sheet, QStringLiteral("en-US")), english);
        QVERIFY(!english->isSelected());
        QTRY_VERIFY(sheet->activeBadgeText().contains(localeDisplayName(QStringLiteral("de-DE"))));
        QTest::keyClick(sheet, Qt::Key_Escape);
    }

    void savingBeforeASwitch()
    {
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        app->appInfo()->setCurrentLocale(QStringLiteral("en-US"));
        AppStoryDescription texts(app,
                                  std::make_unique<AppStoreConnectAppStoryDescriptionRepository>(fixture.provider));
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        QWidget window;
        auto *button = new LanguageSwitcherButton(languages, &window);
        window.show();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
        ActiveLanguageCard *german = activeCard(button->sheet(), QStringLiteral("de-DE"));
        QVERIFY(german);

        texts.keywords.setWrappedValue(QStringLiteral("notes,calm,quiet"));
        fixture.server->clearRequests();
        QTest::mouseClick(german, Qt::LeftButton);
        answerConfirmation(QStringLiteral("Save and Switch"));
        QTRY_COMPARE(languages->currentLanguage().locale, QStringLiteral("de-DE"));
        const QList<fakes::RecordedRequest> sent = fixture.server->requests();
        QVERIFY(!sent.isEmpty());
        QCOMPARE(sent.first().method, QStringLiteral("PATCH"));
        QCOMPARE(sent.first().path, QStringLiteral("/v1/appStoreVersionLocalizations/vl-en"));
        QCOMPARE(sent.first()
                     .body.toObject()
                     .value(QStringLiteral("data"))
                     .toObject()
                     .value(QStringLiteral("attributes"))
                     .toObject()
                     .value(QStringLiteral("keywords"))
                     .toString(),
                 QStringLiteral("notes,calm,quiet"));
        QTRY_COMPARE(texts.keywords.wrappedValue(), QStringLiteral("notizen,ruhe"));
        QVERIFY(!texts.hasUnsavedChanges());
        QTest::keyClick(button->sheet(), Qt::Key_Escape);
        fixture.stop();
    }

    // With the editors' tracker, "Save and Switch" takes the road of their
    // Save: what a rule refuses is not sent, a failure is told, and either
    // way the language stays and the edits stay pending.
    void saveAndSwitchSavesAsTheSaveButtonDoes_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("serviceRefuses");
        QTest::addColumn<bool>("switches");
        QTest::newRow("valid keywords") << "keywords" << false << true;
        QTest::newRow("description too short") << "description" << false << false;
        QTest::newRow("support URL invalid") << "supportURL" << false << false;
        QTest::newRow("service refuses") << "keywords" << true << false;
    }

    void saveAndSwitchSavesAsTheSaveButtonDoes()
    {
        QFETCH(QString, change);
        QFETCH(bool, serviceRefuses);
        QFETCH(bool, switches);
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        QCOMPARE(app->appInfo()->currentLocale(), std::optional(QStringLiteral("en-US")));
        auto texts = std::make_shared<AppStoryDescription>(
            app, std::make_unique<AppStoreConnectAppStoryDescriptionRepository>(fixture.provider));
        auto contact = std::make_shared<SupportContact>(
            app, std::make_unique<AppStoreConnectSupportContactRepository>(fixture.provider));
        auto tracker = std::make_shared<vantro::UnifiedChangeTracker>(
            vantro::UnifiedChangeTracker::Configuration{10000, false});
        tracker->registerEntity(texts);
        tracker->registerEntity(contact);
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        languages->setEditorsTracker(tracker);
        QWidget window;
        auto *button = new LanguageSwitcherButton(languages, &window);
        window.show();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());

        if (change == QLatin1String("keywords"))
            texts->keywords.setWrappedValue(QStringLiteral("notes,calm,quiet"));
        else if (change == QLatin1String("description"))
            texts->description.setWrappedValue(QStringLiteral("Calm"));
        else
            contact->supportURL.setWrappedValue(QStringLiteral("not a link"));
        if (serviceRefuses)
            fixture.server->failNext(QStringLiteral("PATCH"), QStringLiteral("/v1/appStoreVersionLocalizations/vl-en"),
                                     409);
        fixture.server->clearRequests();
        // Held until the test has seen the save in the sheet it was started from.
        fixture.server->holdReplies(QStringLiteral("PATCH"), QStringLiteral("/v1/appStoreVersionLocalizations"));
        QTest::mouseClick(activeCard(button->sheet(), QStringLiteral("de-DE")), Qt::LeftButton);
        answerConfirmation(QStringLiteral("Save and Switch"));
        if (change == QLatin1String("keywords")) {
            LanguageSwitcherSheet *sheet = button->sheet();
            QTRY_VERIFY(tracker->isSubmitting());
            QTRY_VERIFY(sheet->saveStatus()->isVisible());
            // The switch still to come is told with the save.
            QVERIFY2(sheet->saveStatusText().contains(QStringLiteral("then switching to ") +
                                                      localeDisplayName(QStringLiteral("de-DE"))),
                     qPrintable(sheet->saveStatusText()));
            QTRY_VERIFY(activeCard(sheet, QStringLiteral("de-DE")) &&
                        !activeCard(sheet, QStringLiteral("de-DE"))->removeButton()->isEnabled());
            QVERIFY(!activeCard(sheet, QStringLiteral("de-DE"))->removeButton()->toolTip().isEmpty());
            // Escape closes the sheet as the key goes; the save, and the
            // switch after it, go on without it.
            QSignalSpy finished(sheet, &QDialog::finished);
            QTest::keyClick(sheet, Qt::Key_Escape);
            QCOMPARE(finished.count(), 1);
            QTRY_VERIFY(!button->sheet());
            QVERIFY(tracker->isSubmitting());
            QTRY_COMPARE(fixture.server->heldReplies(), 1);
        }
        fixture.server->stopHolding();

        int writes = 0;
        if (switches) {
            QTRY_COMPARE(languages->currentLanguage().locale, QStringLiteral("de-DE"));
            QTRY_COMPARE(texts->keywords.wrappedValue(), QStringLiteral("notizen,ruhe"));
            QVERIFY(!tracker->hasUnsavedChanges());
        } else {
            QMessageBox *failure = nullptr;
            QTRY_VERIFY((failure = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) &&
                        failure->objectName() == QLatin1String("languageSwitchSaveFailure"));
            // Over the sheet it was started from, which is still shown, or
            // over the window once that sheet was closed.
            QVERIFY(failure->parentWidget() && failure->parentWidget()->window()->isVisible());
            QCOMPARE(languages->currentLanguage().locale, QStringLiteral("en-US"));
            QCOMPARE(app->appInfo()->currentLocale(), std::optional(QStringLiteral("en-US")));
            QVERIFY(tracker->hasUnsavedChanges());
            if (change == QLatin1String("supportURL"))
                QCOMPARE(contact->supportURL.wrappedValue(), QStringLiteral("not a link"));
            failure->close();
        }
        for (const fakes::RecordedRequest &request : fixture.server->requests())
            writes += request.method != QLatin1String("GET");
        // Nothing a rule refuses reaches the service.
        QCOMPARE(writes, change == QLatin1String("keywords") ? 1 : 0);
        if (button->sheet())
            QTest::keyClick(button->sheet(), Qt::Key_Escape);
        fixture.stop();
    }

    // "Save and Switch" whose save the user stops in a question of its own:
    // told there, so no failure notice follows; the language stays, and so
    // does the edit.
    void aSaveAndSwitchStoppedByChoiceStaysWithoutANotice()
    {
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto name = std::make_shared<NameStoppedByChoice>(app);
        auto tracker = std::make_shared<vantro::UnifiedChangeTracker>(
            vantro::UnifiedChangeTracker::Configuration{10000, false});
        tracker->registerEntity(name);
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        languages->setEditorsTracker(tracker);
        QWidget window;
        auto *button = new LanguageSwitcherButton(languages, &window);
        window.show();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());

        name->name.setWrappedValue(QStringLiteral("Calmer"));
        QVERIFY(!languageBoundChanges(*app).isEmpty());
        QTest::mouseClick(activeCard(button->sheet(), QStringLiteral("de-DE")), Qt::LeftButton);
        answerConfirmation(QStringLiteral("Save and Switch"));
        QTRY_COMPARE(name->saves, 1);
        QTRY_VERIFY(!tracker->isSubmitting() && !languages->switchAfterSave());
        QVERIFY(testing::runQueuedWork());
        for (QWidget *widget : QApplication::allWidgets())
            QVERIFY2(widget->objectName() != QLatin1String("languageSwitchSaveFailure"),
                     qPrintable(qobject_cast<QMessageBox *>(widget)
                                    ? qobject_cast<QMessageBox *>(widget)->informativeText()
                                    : QString()));
        QCOMPARE(languages->currentLanguage().locale, QStringLiteral("en-US"));
        QCOMPARE(name->name.wrappedValue(), QStringLiteral("Calmer"));
        QVERIFY(tracker->hasUnsavedChanges());
        QVERIFY(button->sheet()->isVisible());
        QTest::keyClick(button->sheet(), Qt::Key_Escape);
        fixture.stop();
    }

    // The notice that "Save and Switch" failed opens by itself while the
    // user may be typing in the sheet: what is typed in its first moment
    // stays in the field, and a Space closes nothing unread.
    void aFailedSaveAndSwitchTakesNoKeyTypedForTheField()
    {
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto texts = std::make_shared<AppStoryDescription>(
            app, std::make_unique<AppStoreConnectAppStoryDescriptionRepository>(fixture.provider));
        auto tracker = std::make_shared<vantro::UnifiedChangeTracker>(
            vantro::UnifiedChangeTracker::Configuration{10000, false});
        tracker->registerEntity(texts);
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        languages->setEditorsTracker(tracker);
        QWidget window;
        auto *button = new LanguageSwitcherButton(languages, &window);
        window.show();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
        LanguageSwitcherSheet *sheet = button->sheet();

        texts->keywords.setWrappedValue(QStringLiteral("notes,calm,quiet"));
        fixture.server->failNext(QStringLiteral("PATCH"), QStringLiteral("/v1/appStoreVersionLocalizations/vl-en"),
                                 409);
        // The refusal is held back until the user has typed, and the
        // notice's first moment lasts until the test moves this clock:
        // the keys come within it however busy the machine is.
        fixture.server->holdReplies(QStringLiteral("PATCH"), QStringLiteral("/v1/appStoreVersionLocalizations"));
        const testing::FrozenHandOverClock clock;
        QTest::mouseClick(activeCard(sheet, QStringLiteral("de-DE")), Qt::LeftButton);
        answerConfirmation(QStringLiteral("Save and Switch"));
        // Typing in the sheet's field while the save runs. (The offscreen
        // platform leaves no window active once the question closes.)
        sheet->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        QLineEdit *field = sheet->searchBar()->field();
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("ge"));
        QTRY_COMPARE(fixture.server->heldReplies(), 1);
        fixture.server->stopHolding();

        QMessageBox *failure = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((failure = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) &&
                                     failure->objectName() == QLatin1String("languageSwitchSaveFailure"),
                                 10000);
        QVERIFY(QTest::qWaitForWindowActive(failure));
        QWidget *typedAt = QApplication::focusWidget();
        QVERIFY(typedAt && typedAt->window() == failure);
        QTest::keyClicks(typedAt, QStringLiteral(" x"));
        QTest::keyClick(typedAt, Qt::Key_Space);
        QVERIFY(failure->isVisible());
        QCOMPARE(field->text(), QStringLiteral("ge x "));
        failure->close();
        QCOMPARE(languages->currentLanguage().locale, QStringLiteral("en-US"));
        QTest::keyClick(sheet, Qt::Key_Escape);
        fixture.stop();
    }

    // The notice of a failed "Save and Switch" says once that the changes
    // are kept, and what to do as fits the cause: a refused change is to be
    // corrected, one that met an outage is sent again as it is.
    void aFailedSaveAndSwitchSaysWhatToDoOnce_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("toCorrect");
        QTest::newRow("refused") << 409 << true;
        QTest::newRow("outage") << 503 << false;
    }

    void aFailedSaveAndSwitchSaysWhatToDoOnce()
    {
        QFETCH(int, status);
        QFETCH(bool, toCorrect);
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto texts = std::make_shared<AppStoryDescription>(
            app, std::make_unique<AppStoreConnectAppStoryDescriptionRepository>(fixture.provider));
        auto tracker = std::make_shared<vantro::UnifiedChangeTracker>(
            vantro::UnifiedChangeTracker::Configuration{10000, false});
        tracker->registerEntity(texts);
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        languages->setEditorsTracker(tracker);
        QWidget window;
        LanguageSwitcherSheet *sheet = openSheet(window, languages);
        QVERIFY(sheet);

        texts->keywords.setWrappedValue(QStringLiteral("notes,calm,quiet"));
        fixture.server->failNext(QStringLiteral("PATCH"), QStringLiteral("/v1/appStoreVersionLocalizations/vl-en"),
                                 status);
        QTest::mouseClick(activeCard(sheet, QStringLiteral("de-DE")), Qt::LeftButton);
        answerConfirmation(QStringLiteral("Save and Switch"));

        QMessageBox *failure = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((failure = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) &&
                                     failure->objectName() == QLatin1String("languageSwitchSaveFailure"),
                                 10000);
        const QString told = failure->informativeText();
        QCOMPARE(told.count(QStringLiteral("kept"), Qt::CaseInsensitive) +
                     told.count(QStringLiteral("still there"), Qt::CaseInsensitive),
                 1);
        QVERIFY2(told.contains(QStringLiteral("correct them"), Qt::CaseInsensitive) == toCorrect, qPrintable(told));
        QVERIFY(texts->hasUnsavedChanges());
        // Read, it hands the keyboard back to the sheet it came over, where
        // the user sees it: the next key goes somewhere.
        FocusRings::install();
        QWidget *opener = sheet->focusWidget();
        QPushButton *ok = failure->findChild<QPushButton *>();
        QVERIFY(ok);
        const QPointer<QMessageBox> notice(failure);
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(!notice);
        QTRY_VERIFY(sheet->isActiveWindow());
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == sheet);
        if (opener)
            QCOMPARE(QApplication::focusWidget(), opener);
        QTRY_COMPARE(FocusRings::ringedWidget(), QApplication::focusWidget());
        QTest::keyClick(sheet, Qt::Key_Escape);
        fixture.stop();
    }

    // A "Save and Switch" that the service refused part of tells what it
    // stored and what is still here: told as nothing saved, the user would
    // send again what is on the service already.
    void aRefusedSaveAndSwitchTellsWhatItStored_data()
    {
        QTest::addColumn<bool>("twoSections");
        QTest::addColumn<bool>("unanswered");
        QTest::newRow("nothing stored") << false << false;
        QTest::newRow("part stored") << true << false;
        QTest::newRow("no answer") << false << true;
    }

    void aRefusedSaveAndSwitchTellsWhatItStored()
    {
        QFETCH(bool, twoSections);
        QFETCH(bool, unanswered);
        fixtures::AppInformationFixture fixture;
        const std::chrono::milliseconds timeout(1000);
        QVERIFY(unanswered ? fixture.start(timeout) : fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto texts = std::make_shared<AppStoryDescription>(
            app, std::make_unique<AppStoreConnectAppStoryDescriptionRepository>(fixture.provider));
        auto contact = std::make_shared<SupportContact>(
            app, std::make_unique<AppStoreConnectSupportContactRepository>(fixture.provider));
        auto tracker = std::make_shared<vantro::UnifiedChangeTracker>(
            vantro::UnifiedChangeTracker::Configuration{10000, false});
        tracker->registerEntity(texts);
        tracker->registerEntity(contact);
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        languages->setEditorsTracker(tracker);
        QWidget window;
        LanguageSwitcherSheet *sheet = openSheet(window, languages);
        QVERIFY(sheet);

        texts->keywords.setWrappedValue(QStringLiteral("notes,calm,quiet"));
        if (twoSections)
            contact->supportURL.setWrappedValue(QStringLiteral("https://example.com/help"));
        // Both sections write the same localization: whichever write comes
        // first is refused, and the other is stored.
        // The write and the read-back after it are answered only once the
        // client has given up on them.
        if (unanswered) {
            fixture.server->holdReplies(QStringLiteral("PATCH"), QStringLiteral("/v1/appStoreVersionLocalizations"));
            fixture.server->holdReplies(QStringLiteral("GET"), QStringLiteral("/v1/appStoreVersionLocalizations"));
            fixture.server->holdReplies(QStringLiteral("GET"),
                                        QStringLiteral("/v1/appStoreVersions/v-next/appStoreVersionLocalizations"));
        } else
            fixture.server->failNext(QStringLiteral("PATCH"),
                                     QStringLiteral("/v1/appStoreVersionLocalizations/vl-en"), 409);
        QTest::mouseClick(activeCard(sheet, QStringLiteral("de-DE")), Qt::LeftButton);
        answerConfirmation(QStringLiteral("Save and Switch"));

        QMessageBox *failure = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((failure = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) &&
                                     failure->objectName() == QLatin1String("languageSwitchSaveFailure"),
                                 15000);
        QCOMPARE(languages->currentLanguage().locale, QStringLiteral("en-US"));
        const QString told = failure->informativeText();
        if (unanswered) {
            // It may have been stored: not told as a save that failed.
            QCOMPARE(failure->text(), QStringLiteral("Not known whether saved. The language was not switched."));
            QVERIFY2(told.startsWith(QStringLiteral("App Store Connect did not answer in time")), qPrintable(told));
            QVERIFY(fixture.server->heldReplies() >= 1);
            fixture.server->stopHolding();
        } else if (!twoSections) {
            QCOMPARE(failure->text(), QStringLiteral("Your changes could not be saved. The language was not switched."));
            QVERIFY2(told.endsWith(QStringLiteral("Your changes are kept. Correct them, then save again.")),
                     qPrintable(told));
            QVERIFY(texts->hasUnsavedChanges());
        } else {
            QCOMPARE(failure->text(),
                     QStringLiteral("Some of your changes could not be saved. The language was not switched."));
            // The one stored is named as saved and holds no change; the other
            // is named with the service's reason, and is kept.
            QCOMPARE(texts->hasUnsavedChanges() + contact->hasUnsavedChanges(), 1);
            const auto *stored = texts->hasUnsavedChanges() ? static_cast<vantro::TrackableEntity *>(contact.get())
                                                            : texts.get();
            const auto *kept = stored == texts.get() ? static_cast<vantro::TrackableEntity *>(contact.get())
                                                     : texts.get();
            QVERIFY2(told.startsWith(QStringLiteral("Your changes to %1 are saved.\n%2: ")
                                         .arg(stored->entityName(), kept->entityName())),
                     qPrintable(told));
            QVERIFY2(told.endsWith(QStringLiteral("Your changes are kept. Correct them, then save again.")),
                     qPrintable(told));
            const std::optional<QJsonObject> held =
                fixture.server->resource(QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("vl-en"));
            QVERIFY(held);
            const QJsonObject attributes = held->value(QStringLiteral("attributes")).toObject();
            if (stored == texts.get())
                QCOMPARE(attributes.value(QStringLiteral("keywords")).toString(), QStringLiteral("notes,calm,quiet"));
            else
                QCOMPARE(attributes.value(QStringLiteral("supportUrl")).toString(),
                         QStringLiteral("https://example.com/help"));
        }
        QVERIFY(testing::clickWhenReachable(failure->button(QMessageBox::Ok)));
        QTRY_VERIFY(!qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
        QCOMPARE(languages->currentLanguage().locale, QStringLiteral("en-US"));
        QTest::keyClick(sheet, Qt::Key_Escape);
        fixture.stop();
    }

    // A language saved while the local settings cannot be written is on the
    // service all the same: the save goes through, and the sheet says that
    // its texts will not be marked as a copy from the next start on.
    void aCopyTheSettingsCannotKeepIsTold_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("writable settings") << true;
        QTest::newRow("settings that cannot be written") << false;
    }
    void aCopyTheSettingsCannotKeepIsTold()
    {
        QFETCH(bool, writable);
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        QVERIFY(app);
        QTemporaryDir dir;
        app->keepLanguageCopiesIn(std::make_shared<SettingsStore>(
            writable ? dir.filePath(QStringLiteral("defaults.ini"))
                     : QStringLiteral("/proc/tessaro-cannot-write/defaults.ini")));
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        LanguageManagerSheet sheet(languages);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QVERIFY(languages->addLanguage(QStringLiteral("fr-FR")));
        kit::PendingChangesIndicator *bar = sheet.formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(bar->saveButton()));
        QTRY_VERIFY(languages->isSendingLanguages());
        QTRY_VERIFY_WITH_TIMEOUT(!languages->isSaveRunning(), 10000);
        QVERIFY(!languages->hasUnsavedChanges());
        QVERIFY(!sheet.formContainer()->flow()->saveError());
        const auto note = [&sheet] {
            auto *label = sheet.findChild<QLabel *>(QStringLiteral("copiedTextsNote"));
            return label && label->isVisible() ? label->text() : QString();
        };
        if (writable) {
            QTRY_COMPARE(note(), QString());
        } else {
            QTRY_VERIFY2(note().contains(QStringLiteral("could not be written")) &&
                             note().contains(localeDisplayName(QStringLiteral("fr-FR"))),
                         qPrintable(note()));
        }

        // Removed again, the language's mark of a copy is dropped from the
        // settings, or the sheet says it could not be: the version's and the
        // app information's in one write.
        QVERIFY(languages->appInfoLocalizationId(QStringLiteral("fr-FR")) &&
                languages->appStoreVersionLocalizationId(QStringLiteral("fr-FR")));
        QVERIFY(languages->removeLanguage(QStringLiteral("fr-FR")));
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        LogCapture log;
        QVERIFY(testing::clickWhenReachable(bar->saveButton()));
        QTRY_VERIFY(languages->isSendingLanguages());
        QTRY_VERIFY_WITH_TIMEOUT(!languages->isSaveRunning(), 10000);
        QVERIFY(!languages->hasUnsavedChanges());
        QVERIFY(!sheet.formContainer()->flow()->saveError());
        QCOMPARE(log.messages().filter(QStringLiteral("Keeping the sources of copied languages of app")).size(), 1);
        QCOMPARE(app->versionCopySource(languages->appStoreVersionId(), QStringLiteral("fr-FR")), QString());
        if (writable) {
            QTRY_COMPARE(note(), QString());
        } else {
            QTRY_VERIFY2(note().contains(QStringLiteral("could not be written")) &&
                             note().contains(QStringLiteral("%1 may be marked as a copy if added again")
                                                 .arg(localeDisplayName(QStringLiteral("fr-FR")))),
                         qPrintable(note()));
        }
        fixture.stop();
    }

    // A screen that goes while its sheet shows a save (hidden by the next
    // screen, or built again) takes the sheet along once the save has ended;
    // a failure stays shown until the user closes it.
    void aSheetLeavesWithItsScreenOnceItsSaveEnds_data()
    {
        QTest::addColumn<bool>("destroyed");
        QTest::addColumn<bool>("fails");
        QTest::newRow("screen hidden") << false << false;
        QTest::newRow("screen destroyed") << true << false;
        QTest::newRow("screen destroyed, save fails") << true << true;
    }
    void aSheetLeavesWithItsScreenOnceItsSaveEnds()
    {
        QFETCH(bool, destroyed);
        QFETCH(bool, fails);
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto tracker = std::make_shared<vantro::UnifiedChangeTracker>(
            vantro::UnifiedChangeTracker::Configuration{10000, false});
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        languages->setEditorsTracker(tracker);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *screen = new QWidget;
        layout->addWidget(screen);
        auto *button = new LanguageSwitcherButton(languages, screen);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
        const QPointer<LanguageSwitcherSheet> sheet = button->sheet();
        AvailableLanguageCard *french = nullptr;
        for (AvailableLanguageCard *card : sheet->availableCards())
            french = card->locale() == QLatin1String("fr-FR") ? card : french;
        QVERIFY(french);
        QTest::mouseClick(french, Qt::LeftButton);
        QTRY_VERIFY(languages->isPendingAddition(QStringLiteral("fr-FR")));

        // Held until the screen is gone: the save is still running then.
        fixture.server->holdReplies(QStringLiteral("POST"), QStringLiteral("/v1/appStoreVersionLocalizations"));
        if (fails)
            fixture.server->failNext(QStringLiteral("POST"), QStringLiteral("/v1/appStoreVersionLocalizations"), 500);
        kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(languages->isSendingLanguages());
        if (destroyed)
            delete screen;
        else
            screen->hide();
        // The save goes on, shown where it was started.
        QVERIFY(sheet && sheet->isVisible());
        QVERIFY(languages->isSaveRunning());
        QTRY_COMPARE(fixture.server->heldReplies(), 1);
        fixture.server->stopHolding();
        QTRY_VERIFY_WITH_TIMEOUT(!languages->isSaveRunning(), 10000);
        QCOMPARE(languages->hasUnsavedChanges(), fails);
        if (!fails) {
            QTRY_VERIFY(!sheet || !sheet->isVisible());
        } else {
            QTRY_VERIFY(sheet->formContainer()->flow()->saveError());
            // What the end of the save queued has run.
            QCoreApplication::processEvents();
            QVERIFY(sheet->isVisible());
            QSignalSpy finished(sheet.data(), &QDialog::finished);
            QTest::keyClick(sheet, Qt::Key_Escape);
            QCOMPARE(finished.count(), 1);
        }
        fixture.stop();
    }

    // The sheet's Save, answered late, says how it ended where the bar was:
    // gone through, a line under the lists says so until the languages are
    // changed again; failed, the bar stays with the change, and the alert
    // over the sheet tells the service's reason.
    void theSheetsSaveSaysHowItEnded_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("saved") << false;
        QTest::newRow("failed") << true;
    }
    void theSheetsSaveSaysHowItEnded()
    {
        QFETCH(bool, fails);
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto tracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10000, false});
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        languages->setEditorsTracker(tracker);
        QWidget window;
        LanguageSwitcherSheet *sheet = openSheet(window, languages);
        QVERIFY(sheet);
        testing::scrollIntoView(availableCard(sheet, QStringLiteral("fr-FR")));
        QVERIFY(testing::clickWhenReachable(availableCard(sheet, QStringLiteral("fr-FR"))));
        QTRY_VERIFY(languages->isPendingAddition(QStringLiteral("fr-FR")));
        QCOMPARE(sheet->savedLineText(), QString());

        // Held while the test sees that nothing is said before the end.
        fixture.server->holdReplies(QStringLiteral("POST"), QStringLiteral("/v1/appStoreVersionLocalizations"));
        if (fails)
            fixture.server->failNext(
                QStringLiteral("POST"), QStringLiteral("/v1/appStoreVersionLocalizations"), 409,
                QJsonArray{QJsonObject{{QStringLiteral("status"), QStringLiteral("409")},
                                       {QStringLiteral("code"), QStringLiteral("ENTITY_ERROR")},
                                       {QStringLiteral("title"), QStringLiteral("The request entity is not valid.")},
                                       {QStringLiteral("detail"), QStringLiteral("The version is being reviewed.")}}});
        kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(bar->saveButton()));
        QTRY_VERIFY(languages->isSendingLanguages());
        QTRY_COMPARE(fixture.server->heldReplies(), 1);
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(sheet->savedLineText(), QString());
        fixture.server->stopHolding();
        QTRY_VERIFY_WITH_TIMEOUT(!languages->isSaveRunning(), 10000);

        const auto alert = [sheet] { return sheet->findChild<QMessageBox *>(QStringLiteral("saveErrorAlert")); };
        if (!fails) {
            QTRY_COMPARE(sheet->savedLineText(), QStringLiteral("Your language changes are saved."));
            QVERIFY(testing::reachable(sheet->findChild<QWidget *>(QStringLiteral("languagesSavedLine"))));
            QVERIFY(!alert());
            // It says what is so, and goes with the next change.
            QVERIFY(testing::runQueuedWork());
            testing::scrollIntoView(availableCard(sheet, QStringLiteral("it")));
            QVERIFY(testing::clickWhenReachable(availableCard(sheet, QStringLiteral("it"))));
            QTRY_VERIFY(languages->isPendingAddition(QStringLiteral("it")));
            QTRY_COMPARE(sheet->savedLineText(), QString());
        } else {
            QTRY_VERIFY(alert());
            QVERIFY2(alert()->informativeText().contains(QStringLiteral("The version is being reviewed.")),
                     qPrintable(alert()->informativeText()));
            QVERIFY(testing::clickWhenReachable(alert()->button(QMessageBox::Ok)));
            QTRY_VERIFY(!alert());
            QVERIFY(languages->isPendingAddition(QStringLiteral("fr-FR")));
            QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
            QCOMPARE(sheet->savedLineText(), QString());
        }
        QTest::keyClick(sheet, Qt::Key_Escape);
        fixture.stop();
    }

    void takingBackTheShownAdditionTakesItsEdits_data()
    {
        QTest::addColumn<bool>("byDiscard");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("madePrimary");
        // The question answered by this key, or by a click where none.
        QTest::addColumn<int>("key");
        QTest::newRow("remove, cancelled") << false << false << false << 0;
        QTest::newRow("remove, confirmed") << false << true << false << 0;
        // Enter and Escape keep the language and its edits: only a click
        // on Remove takes them.
        QTest::newRow("remove, Enter") << false << false << false << int(Qt::Key_Return);
        QTest::newRow("remove, Escape") << false << false << false << int(Qt::Key_Escape);
        QTest::newRow("discard all, cancelled") << true << false << false << 0;
        QTest::newRow("discard all, confirmed") << true << true << false << 0;
        QTest::newRow("discard all, Enter") << true << false << false << int(Qt::Key_Return);
        // Discard drops an addition made primary like any other addition.
        QTest::newRow("discard all, addition made primary") << true << true << true << 0;
    }

    // Taking back an addition not saved yet that the editors show takes the
    // edits made in it along, once the question that asks first has said so:
    // no switch question follows, and nothing is sent for a language App
    // Store Connect does not have.
    void takingBackTheShownAdditionTakesItsEdits()
    {
        QFETCH(bool, byDiscard);
        QFETCH(bool, confirmed);
        QFETCH(bool, madePrimary);
        QFETCH(int, key);
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        app->appInfo()->setCurrentLocale(QStringLiteral("en-US"));
        AppStoryDescription texts(app,
                                  std::make_unique<AppStoreConnectAppStoryDescriptionRepository>(fixture.provider));
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        QWidget window;
        auto *button = new LanguageSwitcherButton(languages, &window);
        window.resize(400, 200);
        window.show();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
        LanguageSwitcherSheet *sheet = button->sheet();
        AvailableLanguageCard *french = nullptr;
        for (AvailableLanguageCard *card : sheet->availableCards())
            french = card->locale() == QStringLiteral("fr-FR") ? card : french;
        QVERIFY(french);
        QTest::mouseClick(french, Qt::LeftButton);
        QTRY_VERIFY(activeCard(sheet, QStringLiteral("fr-FR")));
        QTest::mouseClick(activeCard(sheet, QStringLiteral("fr-FR")), Qt::LeftButton);
        QTRY_COMPARE(languages->currentLanguage().locale, QStringLiteral("fr-FR"));
        // The editors load the new language on the next turn of the event loop.
        QVERIFY(testing::runQueuedWork());
        texts.keywords.setWrappedValue(QStringLiteral("meteo,montagne"));
        QVERIFY(texts.hasUnsavedChanges());
        if (madePrimary) {
            ActiveLanguageCard *card = nullptr;
            QTRY_VERIFY((card = activeCard(sheet, QStringLiteral("fr-FR"))) && card->setPrimaryButton());
            QVERIFY(testing::enter(card));
            QTRY_VERIFY(card->setPrimaryButton()->isVisible());
            QTest::mouseClick(card->setPrimaryButton(), Qt::LeftButton);
            QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
            answerConfirmation(QStringLiteral("Set as Primary"));
            QTRY_COMPARE(languages->primaryLanguage.wrappedValue().locale, QStringLiteral("fr-FR"));
            QTRY_VERIFY(QApplication::activeModalWidget() == sheet);
            QCOMPARE(texts.keywords.wrappedValue(), QStringLiteral("meteo,montagne"));
        }
        const qsizetype requestsBefore = fixture.server->requests().size();

        if (byDiscard) {
            kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
            QTRY_VERIFY(bar->isVisible() && bar->discardButton()->isEnabled());
            QTest::mouseClick(bar->discardButton(), Qt::LeftButton);
        } else {
            ActiveLanguageCard *card = nullptr;
            QTRY_VERIFY((card = activeCard(sheet, QStringLiteral("fr-FR"))) && card->removeButton());
            QVERIFY(testing::enter(card));
            QTRY_VERIFY(card->removeButton()->isVisible());
            QTest::mouseClick(card->removeButton(), Qt::LeftButton);
        }
        QMessageBox *question = nullptr;
        QTRY_VERIFY((question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) != nullptr);
        // The question says what goes with the language.
        const QString told = question->text() + QLatin1Char(' ') + question->informativeText();
        QVERIFY2(told.contains(texts.entityName()) && told.contains(localeDisplayName(QStringLiteral("fr-FR"))),
                 qPrintable(told));
        // The sheet calls what it holds the languages, as its question does.
        if (byDiscard)
            QCOMPARE(question->text(), QStringLiteral("Are you sure you want to discard your unsaved changes to the "
                                                      "languages? This action cannot be undone."));
        if (key) {
            QTRY_VERIFY(question->isActiveWindow() && question->focusWidget());
            QTest::keyClick(question->windowHandle(), Qt::Key(key));
        } else {
            answerConfirmation(!confirmed ? QStringLiteral("Cancel")
                               : byDiscard ? QStringLiteral("Discard Changes")
                                           : QStringLiteral("Remove"));
        }
        QTRY_VERIFY(QApplication::activeModalWidget() == sheet);
        QVERIFY(testing::runQueuedWork());
        if (!confirmed) {
            QCOMPARE(languages->currentLanguage().locale, QStringLiteral("fr-FR"));
            QVERIFY(languages->isPendingAddition(QStringLiteral("fr-FR")));
            QCOMPARE(texts.keywords.wrappedValue(), QStringLiteral("meteo,montagne"));
        } else {
            QTRY_COMPARE(languages->currentLanguage().locale, QStringLiteral("en-US"));
            QCOMPARE(languages->primaryLanguage.wrappedValue().locale, QStringLiteral("en-US"));
            QVERIFY(!languages->hasUnsavedChanges());
            QTRY_VERIFY(!texts.hasUnsavedChanges());
            QVERIFY(!localesOf(sheet->activeCards()).contains(QStringLiteral("fr-FR")));
        }
        QCOMPARE(app->appInfo()->currentLocale(), std::optional(languages->currentLanguage().locale));
        for (const fakes::RecordedRequest &request : fixture.server->requests().mid(requestsBefore))
            QVERIFY2(request.method == u"GET", qPrintable(request.method + u' ' + request.path));
        QTest::keyClick(sheet, Qt::Key_Escape);
        fixture.stop();
    }

    // What removing a language is said to take along: the edits of the
    // addition the editors show, never those of the primary language, which
    // no removal drops.
    void aRemovalNamesOnlyTheEditsItDrops_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("madePrimary");
        QTest::addColumn<bool>("named");
        QTest::newRow("the addition shown") << true << false << true;
        QTest::newRow("the addition shown, made primary") << true << true << false;
        QTest::newRow("an addition not shown") << false << false << false;
    }
    void aRemovalNamesOnlyTheEditsItDrops()
    {
        QFETCH(bool, shown);
        QFETCH(bool, madePrimary);
        QFETCH(bool, named);
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        app->appInfo()->setCurrentLocale(QStringLiteral("en-US"));
        AppStoryDescription texts(app,
                                  std::make_unique<AppStoreConnectAppStoryDescriptionRepository>(fixture.provider));
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        QVERIFY(languages->addLanguage(QStringLiteral("fr-FR")));
        if (shown)
            languages->setCurrentLanguage(QStringLiteral("fr-FR"));
        QVERIFY(testing::runQueuedWork());
        texts.keywords.setWrappedValue(QStringLiteral("meteo,montagne"));
        QVERIFY(texts.hasUnsavedChanges());
        if (madePrimary)
            QVERIFY(languages->setPrimaryLanguage(QStringLiteral("fr-FR")));
        const QString told = editsDroppedWith(*languages, QStringLiteral("fr-FR"));
        QVERIFY2(told.contains(texts.entityName()) == named, qPrintable(told));
        fixture.stop();
    }

    // A language change answered while a save of the editors runs waits for
    // that save, changes nothing, and the notice names the change that waits.
    void aChangeHeldByASaveSaysWhichChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("told");
        QTest::newRow("switch") << QStringLiteral("switch") << QStringLiteral("languageSwitchWaitsForSave")
                                << QStringLiteral("switch the language");
        QTest::newRow("remove") << QStringLiteral("remove") << QStringLiteral("languageSwitchWaitsForSave")
                                << QStringLiteral("remove the language");
        // Dropping the added language shown, with edits in it: the sheet's
        // Discard waits as every Discard does.
        QTest::newRow("discard") << QStringLiteral("discard") << QStringLiteral("discardWaitsForSave")
                                 << QStringLiteral("discard them once the save is finished");
    }

    void aChangeHeldByASaveSaysWhichChange()
    {
        QFETCH(QString, change);
        QFETCH(QString, notice);
        QFETCH(QString, told);
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        app->appInfo()->setCurrentLocale(QStringLiteral("en-US"));
        auto texts = std::make_shared<AppStoryDescription>(
            app, std::make_unique<AppStoreConnectAppStoryDescriptionRepository>(fixture.provider));
        // Another section, whose save is held open until released.
        auto other = std::make_shared<FakeEntity>();
        other->gated = true;
        auto tracker = std::make_shared<vantro::UnifiedChangeTracker>(
            vantro::UnifiedChangeTracker::Configuration{10000, false});
        tracker->registerEntity(texts);
        tracker->registerEntity(other);
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        languages->setEditorsTracker(tracker);
        QWidget window;
        auto *button = new LanguageSwitcherButton(languages, &window);
        window.show();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
        LanguageSwitcherSheet *sheet = button->sheet();
        other->name.setWrappedValue(QStringLiteral("New"));

        if (change == QLatin1String("remove")) {
            ActiveLanguageCard *card = nullptr;
            QTRY_VERIFY((card = activeCard(sheet, QStringLiteral("de-DE"))) && card->removeButton());
            QVERIFY(testing::enter(card));
            QTRY_VERIFY(card->removeButton()->isVisible());
            QTest::mouseClick(card->removeButton(), Qt::LeftButton);
            QTRY_VERIFY(QApplication::activeModalWidget() != sheet);
        } else if (change == QLatin1String("discard")) {
            AvailableLanguageCard *french = nullptr;
            for (AvailableLanguageCard *card : sheet->availableCards())
                french = card->locale() == QStringLiteral("fr-FR") ? card : french;
            QVERIFY(french);
            testing::scrollIntoView(french);
            QVERIFY(testing::clickWhenReachable(french));
            QTRY_VERIFY(activeCard(sheet, QStringLiteral("fr-FR")));
            QTest::mouseClick(activeCard(sheet, QStringLiteral("fr-FR")), Qt::LeftButton);
            QTRY_COMPARE(languages->currentLanguage().locale, QStringLiteral("fr-FR"));
            // The editors load the new language on the next turn of the event loop.
            QVERIFY(testing::runQueuedWork());
            texts->keywords.setWrappedValue(QStringLiteral("meteo,montagne"));
            kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
            QTRY_VERIFY(bar->isVisible() && bar->discardButton()->isEnabled());
            QTest::mouseClick(bar->discardButton(), Qt::LeftButton);
            QTRY_VERIFY(QApplication::activeModalWidget() &&
                        QApplication::activeModalWidget()->objectName() == QLatin1String("discardAllConfirmation"));
        }
        const QString shown = languages->currentLanguage().locale;
        QCoro::Task<kit::SaveOutcome> save = kit::saveTrackedChanges(tracker, QStringList{other->entityId()});
        QTRY_VERIFY(tracker->isSubmitting());
        if (change == QLatin1String("remove"))
            answerConfirmation(QStringLiteral("Remove"));
        else if (change == QLatin1String("discard"))
            answerConfirmation(QStringLiteral("Discard Changes"));
        else
            QTest::mouseClick(activeCard(sheet, QStringLiteral("de-DE")), Qt::LeftButton);

        QMessageBox *shownNotice = nullptr;
        QTRY_VERIFY((shownNotice = sheet->findChild<QMessageBox *>(notice)));
        QVERIFY2(shownNotice->text().contains(told), qPrintable(shownNotice->text()));
        QCOMPARE(languages->currentLanguage().locale, shown);
        QVERIFY(!languages->isMarkedForRemoval(QStringLiteral("de-DE")));
        QCOMPARE(languages->isPendingAddition(QStringLiteral("fr-FR")), change == QLatin1String("discard"));
        // Once the save has ended the notice would no longer be true: it goes.
        const QPointer<QMessageBox> held(shownNotice);
        emit other->release();
        QTRY_VERIFY(!tracker->isSubmitting());
        // The languages' notice goes by itself; a Discard's is answered.
        if (notice == QLatin1String("discardWaitsForSave"))
            answerConfirmation(QStringLiteral("OK"));
        QTRY_VERIFY(!held || !held->isVisible());
        sheet->reject();
        fixture.stop();
    }

    // While a save runs the languages take no addition: the cards that add
    // are off and say when they can be used, the sheet's status line says
    // the same, and a click on one adds nothing. Once the save has ended a
    // click adds again. Also in the selector of the language manager.
    void addingWaitsForARunningSave_data()
    {
        QTest::addColumn<bool>("languagesSave");
        QTest::newRow("another section's save") << false;
        QTest::newRow("the languages' own save") << true;
    }

    void addingWaitsForARunningSave()
    {
        QFETCH(bool, languagesSave);
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto other = std::make_shared<FakeEntity>();
        other->gated = true;
        auto tracker = std::make_shared<vantro::UnifiedChangeTracker>(
            vantro::UnifiedChangeTracker::Configuration{10000, false});
        tracker->registerEntity(other);
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        languages->setEditorsTracker(tracker);
        QWidget window;
        auto *button = new LanguageSwitcherButton(languages, &window);
        window.resize(400, 200);
        window.show();
        QVERIFY(testing::clickWhenReachable(button));
        QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
        LanguageSwitcherSheet *sheet = button->sheet();
        const auto availableCard = [sheet](const QString &locale) -> AvailableLanguageCard * {
            for (AvailableLanguageCard *card : sheet->availableCards())
                if (card->locale() == locale)
                    return card;
            return nullptr;
        };

        std::optional<QCoro::Task<kit::SaveOutcome>> save;
        if (languagesSave) {
            QTRY_VERIFY(availableCard(QStringLiteral("it")));
            testing::scrollIntoView(availableCard(QStringLiteral("it")));
            QVERIFY(testing::clickWhenReachable(availableCard(QStringLiteral("it"))));
            QTRY_VERIFY(languages->isPendingAddition(QStringLiteral("it")));
            // Held until the test has tried what the running save refuses.
            fixture.server->holdReplies(QStringLiteral("POST"), QStringLiteral("/v1/appStoreVersionLocalizations"));
            kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
            QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
            QVERIFY(testing::clickWhenReachable(bar->saveButton()));
            QTRY_VERIFY(languages->isSendingLanguages());
        } else {
            other->name.setWrappedValue(QStringLiteral("New"));
            save.emplace(kit::saveTrackedChanges(tracker, QStringList{other->entityId()}));
            QTRY_VERIFY(tracker->isSubmitting());
        }
        // The cards may be built again as the save goes: looked up each time.
        const auto french = [&availableCard] { return availableCard(QStringLiteral("fr-FR")); };
        const auto frenchInSight = [&french] {
            if (!french())
                return false;
            testing::scrollIntoView(french());
            return testing::reachable(french());
        };
        QTRY_VERIFY(french() && !french()->isEnabled());
        QVERIFY2(french()->toolTip().contains(QStringLiteral("once the save has ended")),
                 qPrintable(french()->toolTip()));
        QVERIFY2(sheet->saveStatusText().contains(QStringLiteral("can be changed once the save has ended")),
                 qPrintable(sheet->saveStatusText()));
        QTRY_VERIFY(frenchInSight());
        QTest::mouseClick(french(), Qt::LeftButton);
        // Nor does the entity take one from anywhere else.
        languages->addLanguage(QStringLiteral("es-ES"));
        QVERIFY(testing::runQueuedWork());
        QVERIFY(!languages->isPendingAddition(QStringLiteral("fr-FR")));
        QVERIFY(!languages->isPendingAddition(QStringLiteral("es-ES")));

        // The manager's selector holds its rows the same.
        auto *selector = new AddLanguageSelector(languages, sheet);
        selector->setAttribute(Qt::WA_DeleteOnClose);
        selector->open();
        QTRY_VERIFY(selector->isVisible() && !selector->rows().isEmpty());
        for (AddLanguageRow *row : selector->rows())
            QVERIFY2(!row->isEnabled() && !row->toolTip().isEmpty(), qPrintable(row->locale()));

        QVERIFY(languages->isSaveRunning());
        if (languagesSave) {
            QTRY_COMPARE(fixture.server->heldReplies(), 1);
            fixture.server->stopHolding();
        } else {
            emit other->release();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!languages->isSaveRunning(), 10000);
        QTRY_VERIFY(!selector->rows().isEmpty() && selector->rows().first()->isEnabled());
        QTest::keyClick(selector, Qt::Key_Escape);
        QTRY_VERIFY(french() && french()->isEnabled());
        QTRY_VERIFY(frenchInSight());
        QTest::mouseClick(french(), Qt::LeftButton);
        QTRY_VERIFY(languages->isPendingAddition(QStringLiteral("fr-FR")));
        QTest::keyClick(sheet, Qt::Key_Escape);
        fixture.stop();
    }

    // The card kept in place for a language just picked, under the pointer
    // resting on it, says "Added" and stays off through a save that runs
    // meanwhile, also once that save has ended: it has nothing left to add,
    // and a click on it does nothing.
    void aKeptAddedCardStaysOffThroughASave_data()
    {
        QTest::addColumn<bool>("languagesSave");
        QTest::newRow("another section's save") << false;
        QTest::newRow("the languages' own save, failed") << true;
    }
    void aKeptAddedCardStaysOffThroughASave()
    {
        QFETCH(bool, languagesSave);
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        auto other = std::make_shared<FakeEntity>();
        other->gated = true;
        auto tracker = std::make_shared<vantro::UnifiedChangeTracker>(
            vantro::UnifiedChangeTracker::Configuration{10000, false});
        tracker->registerEntity(other);
        languages->setEditorsTracker(tracker);
        QWidget window;
        LanguageSwitcherSheet *sheet = openSheet(window, languages);
        QVERIFY(sheet);
        AvailableLanguageCard *card = sheet->availableCards().constFirst();
        QTRY_VERIFY(testing::reachable(card));
        const QString picked = card->locale();
        const QPoint spot = card->mapToGlobal(card->rect().center());
        QVERIFY(clickAtRest(sheet, spot));
        QTRY_VERIFY(languages->isPendingAddition(picked));
        QTRY_VERIFY(availableCard(sheet, picked) && availableCard(sheet, picked)->showsAdded());
        QVERIFY(!availableCard(sheet, picked)->isEnabled());

        std::optional<QCoro::Task<kit::SaveOutcome>> save;
        if (languagesSave) {
            // Saved from the keyboard: the pointer stays at rest on the card.
            // The refusal is held until the test has seen the save run.
            fixture.server->holdReplies(QStringLiteral("POST"), QStringLiteral("/v1/appStoreVersionLocalizations"));
            fixture.server->failNext(QStringLiteral("POST"), QStringLiteral("/v1/appStoreVersionLocalizations"), 500);
            QTest::keySequence(sheet->windowHandle(), QKeySequence::Save);
        } else {
            other->name.setWrappedValue(QStringLiteral("New"));
            save.emplace(kit::saveTrackedChanges(tracker, QStringList{other->entityId()}));
        }
        QTRY_VERIFY(languages->isSaveRunning());
        QVERIFY(testing::runQueuedWork());
        if (languagesSave) {
            QTRY_COMPARE(fixture.server->heldReplies(), 1);
            fixture.server->stopHolding();
        } else {
            emit other->release();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!languages->isSaveRunning(), 10000);
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(QCursor::pos(), spot);
        AvailableLanguageCard *kept = availableCard(sheet, picked);
        QVERIFY(kept && kept->showsAdded());
        QVERIFY(!kept->isEnabled());
        QCOMPARE(kept->toolTip(), QStringLiteral("Added to Active Languages"));
        const QString badge = sheet->addBadgeText();
        QWindow *sheetWindow = sheet->windowHandle();
        QTest::mouseClick(sheetWindow, Qt::LeftButton, {}, sheetWindow->mapFromGlobal(spot));
        QVERIFY(testing::runQueuedWork());
        QVERIFY(languages->isPendingAddition(picked));
        QCOMPARE(sheet->addBadgeText(), badge);
        QTest::keyClick(sheet, Qt::Key_Escape);
        fixture.stop();
    }

    // A language picked under the pointer, saved and refused: the card the
    // pointer rests on stays where it is as the save runs, as the refusal
    // comes with its alert and once that is answered from the keyboard.
    // Saved from the keyboard with the pointer moved on to the card beside
    // the pick, the pick's card keeps its place too, saying Added. Saved by
    // a click on Save, the lists settle as the pointer goes there, and the
    // pointer comes back to rest on a card while the save runs.
    void aRefusedAdditionMovesNoCardUnderThePointer_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("byClick");
        QTest::newRow("a search for French, the save key") << QStringLiteral("fr") << false;
        QTest::newRow("every language, the save key") << QString() << false;
        QTest::newRow("every language, Save clicked") << QString() << true;
    }
    void aRefusedAdditionMovesNoCardUnderThePointer()
    {
        QFETCH(QString, search);
        QFETCH(bool, byClick);
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        QWidget window;
        LanguageSwitcherSheet *sheet = openSheet(window, languages);
        QVERIFY(sheet);
        const auto restAt = [sheet](const QPoint &at) {
            QTest::mouseMove(sheet, sheet->mapFromGlobal(at));
            QTest::mouseMove(sheet->windowHandle(), sheet->windowHandle()->mapFromGlobal(at));
            return QTest::qWaitFor([at] { return QCursor::pos() == at; }) && testing::runQueuedWork();
        };
        // The pointer goes to the search first, as the user's does to type
        // in it: one left resting where a card comes as the lists are built
        // anew may not press it.
        QWidget *field = sheet->searchBar()->field();
        QVERIFY(restAt(field->mapToGlobal(field->rect().center())));
        if (!search.isEmpty()) {
            QTRY_COMPARE(QApplication::focusWidget(), sheet->searchBar()->field());
            QTest::keyClicks(sheet->searchBar()->field(), search);
            QTRY_COMPARE(localesOf(sheet->availableCards()), addableLocales(*languages, search));
        }
        QVERIFY(testing::runQueuedWork());
        QList<AvailableLanguageCard *> cards = sheet->availableCards();
        QVERIFY(cards.size() >= 2);
        testing::scrollIntoView(cards[1]);
        testing::scrollIntoView(cards[0]);
        QTRY_VERIFY(testing::reachable(cards[0]) && testing::reachable(cards[1]));
        QVERIFY(testing::runQueuedWork());
        const QString picked = cards[0]->locale();
        const QPoint spot = cards[0]->mapToGlobal(cards[0]->rect().center());
        const QPoint to = cards[1]->mapToGlobal(cards[1]->rect().center());
        QVERIFY(clickAtRest(sheet, spot));
        QTRY_VERIFY(languages->isPendingAddition(picked));
        QTRY_VERIFY(availableCard(sheet, picked) && availableCard(sheet, picked)->showsAdded());
        QVERIFY(testing::runQueuedWork());

        // The refusal is held until the test has seen the save run.
        fixture.server->holdReplies(QStringLiteral("POST"), QStringLiteral("/v1/appStoreVersionLocalizations"));
        fixture.server->failNext(QStringLiteral("POST"), QStringLiteral("/v1/appStoreVersionLocalizations"), 500);
        // The alert's first moment is counted on a clock the test moves.
        testing::FrozenHandOverClock clock;
        if (byClick) {
            kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
            QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled() &&
                        testing::reachable(bar->saveButton()));
            // The pointer's way there crosses out of the lists, which settle.
            const QPoint save = bar->saveButton()->mapToGlobal(bar->saveButton()->rect().center());
            QVERIFY(restAt(save));
            QTRY_VERIFY(!availableCard(sheet, picked));
            QVERIFY(clickAtRest(sheet, save));
            QTRY_VERIFY(languages->isSaveRunning());
            QTRY_COMPARE(fixture.server->heldReplies(), 1);
        }
        // On the card beside the pick; with the lists settled, on the one
        // that came into the pick's place.
        const QPoint at = byClick ? spot : to;
        QVERIFY(restAt(at));
        const QString other = languageAt(sheet, at);
        QVERIFY(!other.isEmpty() && other != picked);
        // Where the card under the pointer stands on the screen, and the pick's.
        const auto placeOf = [sheet](const QString &locale) {
            AvailableLanguageCard *card = availableCard(sheet, locale);
            return card && card->isVisible() ? QRect(card->mapToGlobal(QPoint()), card->size()) : QRect();
        };
        const QRect otherAt = placeOf(other);
        const QRect pickedAt = placeOf(picked);
        QVERIFY(otherAt.contains(at));
        QCOMPARE(pickedAt.isValid(), !byClick);
        const auto unmoved = [&](const char *when) {
            const QRect now = placeOf(other);
            const QString seen = QStringLiteral("%1: %2 at %3,%4 %5x%6 (was %7,%8), the pick at %9,%10 (was "
                                                "%11,%12), under the pointer %13")
                                     .arg(QLatin1String(when), other)
                                     .arg(now.x())
                                     .arg(now.y())
                                     .arg(now.width())
                                     .arg(now.height())
                                     .arg(otherAt.x())
                                     .arg(otherAt.y())
                                     .arg(placeOf(picked).x())
                                     .arg(placeOf(picked).y())
                                     .arg(pickedAt.x())
                                     .arg(pickedAt.y())
                                     .arg(languageAt(sheet, at));
            return std::pair(now == otherAt && placeOf(picked) == pickedAt && languageAt(sheet, at) == other, seen);
        };
        if (!byClick) {
            // Saved from the keyboard, the pointer resting on the other card.
            QTest::keySequence(sheet->windowHandle(), QKeySequence::Save);
            QTRY_VERIFY(languages->isSaveRunning());
            QTRY_COMPARE(fixture.server->heldReplies(), 1);
        }
        QVERIFY(testing::runQueuedWork());
        auto [still, seen] = unmoved("saving");
        QVERIFY2(still, qPrintable(seen));
        fixture.server->stopHolding();
        const auto alert = [sheet] { return sheet->findChild<QMessageBox *>(QStringLiteral("saveErrorAlert")); };
        QTRY_VERIFY_WITH_TIMEOUT(alert() && alert()->isVisible(), 15000);
        QVERIFY(!languages->isSaveRunning());
        QVERIFY(languages->isPendingAddition(picked));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(QCursor::pos(), at);
        std::tie(still, seen) = unmoved("refused");
        QVERIFY2(still, qPrintable(seen));
        // Answered from the keyboard once its first moment is over: the
        // pointer has not moved.
        QVERIFY(QTest::qWaitForWindowActive(alert()));
        clock.advance(kit::KeyHandOver::heldFromAppearance);
        QTRY_VERIFY(!alert()->findChild<kit::KeyHandOver *>() || !alert()->findChild<kit::KeyHandOver *>()->isActive());
        QTest::keyClick(alert()->button(QMessageBox::Ok), Qt::Key_Space);
        QTRY_VERIFY(!alert());
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(QCursor::pos(), at);
        std::tie(still, seen) = unmoved("answered");
        QVERIFY2(still, qPrintable(seen));
        QTest::keyClick(sheet, Qt::Key_Escape);
        fixture.stop();
    }

    // Set as Primary asked while no save ran and confirmed once one runs
    // (the store answering late) changes nothing: the sheet says on its
    // status line what was not done, and the save goes on as it began.
    void aPrimaryConfirmedDuringASaveIsRefused_data()
    {
        QTest::addColumn<bool>("inManager");
        QTest::newRow("switcher card") << false;
        QTest::newRow("manager row") << true;
    }

    void aPrimaryConfirmedDuringASaveIsRefused()
    {
        QFETCH(bool, inManager);
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto tracker = std::make_shared<vantro::UnifiedChangeTracker>(
            vantro::UnifiedChangeTracker::Configuration{10000, false});
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        languages->setEditorsTracker(tracker);
        QVERIFY(languages->addLanguage(QStringLiteral("it")));
        QWidget window;
        auto *button = inManager ? nullptr : new LanguageSwitcherButton(languages, &window);
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        LanguageListSheet *sheet = nullptr;
        QToolButton *setPrimary = nullptr;
        if (inManager) {
            auto *manager = new LanguageManagerSheet(languages, &window);
            manager->setAttribute(Qt::WA_DeleteOnClose);
            manager->open();
            sheet = manager;
            LanguageRow *german = nullptr;
            QTRY_VERIFY(manager->isVisible());
            for (LanguageRow *row : manager->rows())
                german = row->locale() == QLatin1String("de-DE") ? row : german;
            QVERIFY(german && german->setPrimaryButton());
            testing::enter(german);
            setPrimary = german->setPrimaryButton();
        } else {
            QVERIFY(testing::clickWhenReachable(button));
            QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
            sheet = button->sheet();
            ActiveLanguageCard *german = nullptr;
            QTRY_VERIFY((german = activeCard(button->sheet(), QStringLiteral("de-DE"))) && german->setPrimaryButton());
            testing::enter(german);
            setPrimary = german->setPrimaryButton();
        }
        QTRY_VERIFY(setPrimary->isVisible());
        QVERIFY(testing::clickWhenReachable(setPrimary));
        QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));

        // The save of the added language starts behind the question, and
        // is answered once the question has been.
        fixture.server->holdReplies(QStringLiteral("POST"), QStringLiteral("/v1/appStoreVersionLocalizations"));
        QCoro::Task<kit::SaveOutcome> save = AppLanguages::saveAlone(languages);
        QTRY_VERIFY(languages->isSendingLanguages());
        answerConfirmation(QStringLiteral("Set as Primary"));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(languages->primaryLanguage.wrappedValue().locale, QStringLiteral("en-US"));
        QVERIFY(!languages->primaryLanguage.hasChanged());
        QTRY_VERIFY2(sheet->saveStatusText().contains(QStringLiteral("was not made the primary language")),
                     qPrintable(sheet->saveStatusText()));
        QVERIFY(sheet->saveStatusText().contains(localeDisplayName(QStringLiteral("de-DE"))));
        // Nor does the entity take a removal from anywhere else.
        QVERIFY(!languages->removeLanguage(QStringLiteral("de-DE")));
        QVERIFY(languages->isSaveRunning());

        QTRY_COMPARE(fixture.server->heldReplies(), 1);
        fixture.server->stopHolding();
        QTRY_VERIFY_WITH_TIMEOUT(!languages->isSaveRunning(), 10000);
        QVERIFY(!languages->hasUnsavedChanges());
        QCOMPARE(languages->primaryLanguage.wrappedValue().locale, QStringLiteral("en-US"));
        QVERIFY(!languages->isMarkedForRemoval(QStringLiteral("de-DE")));
        QTRY_VERIFY(!sheet->saveStatus()->isVisible());
        QTest::keyClick(sheet, Qt::Key_Escape);
        fixture.stop();
    }

    // The pointer rests on a card's or a row's star while a save runs; its
    // answer builds them again, and what comes under the pointer (a card
    // with its star tucked away, a row showing its star anew) takes no
    // press: that press was aimed at the star before, and neither switches
    // the language nor asks anything. Once the pointer moves, the star is
    // the user's again.
    void aPressOnAStarTheSaveRebuiltReachesNothing_data()
    {
        QTest::addColumn<bool>("inManager");
        QTest::newRow("switcher card") << false;
        QTest::newRow("manager row") << true;
    }
    void aPressOnAStarTheSaveRebuiltReachesNothing()
    {
        QFETCH(bool, inManager);
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        QVERIFY(languages->addLanguage(QStringLiteral("it")));
        QWidget window;
        auto *button = inManager ? nullptr : new LanguageSwitcherButton(languages, &window);
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        LanguageListSheet *sheet = nullptr;
        if (inManager) {
            auto *manager = new LanguageManagerSheet(languages, &window);
            manager->setAttribute(Qt::WA_DeleteOnClose);
            manager->open();
            sheet = manager;
        } else {
            QVERIFY(testing::clickWhenReachable(button));
            QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
            sheet = button->sheet();
        }
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        const QString german = QStringLiteral("de-DE");
        // The German card or row: what a press there does, and its star.
        const auto germanItem = [&]() -> QWidget * {
            if (!inManager)
                return activeCard(static_cast<LanguageSwitcherSheet *>(sheet), german);
            for (LanguageRow *row : static_cast<LanguageManagerSheet *>(sheet)->rows())
                if (row->locale() == german)
                    return row;
            return nullptr;
        };
        const auto starOf = [inManager](QWidget *item) -> QToolButton * {
            return inManager ? static_cast<LanguageRow *>(item)->setPrimaryButton()
                             : static_cast<ActiveLanguageCard *>(item)->setPrimaryButton();
        };
        QPointer<QWidget> item;
        QTRY_VERIFY((item = germanItem()) && starOf(item) && testing::reachable(item));
        QVERIFY(testing::runQueuedWork());
        QVERIFY(testing::enter(item));
        QToolButton *star = starOf(item);
        auto *reveal = item->findChild<motion::TrailingReveal *>();
        QVERIFY(reveal);
        QTRY_VERIFY(star->isVisible() && !reveal->isRunning());
        const QPoint spot = star->mapToGlobal(star->rect().center());
        QTest::mouseMove(sheet, sheet->mapFromGlobal(spot));
        QTRY_COMPARE(QCursor::pos(), spot);
        QTRY_VERIFY(testing::reachable(star));
        const QString before = languages->currentLanguage().locale;

        // Held until the test has seen the save sending.
        fixture.server->holdReplies(QStringLiteral("POST"), QStringLiteral("/v1/appStoreVersionLocalizations"));
        QCoro::Task<kit::SaveOutcome> save = AppLanguages::saveAlone(languages);
        QTRY_VERIFY(languages->isSendingLanguages());
        QTRY_COMPARE(fixture.server->heldReplies(), 1);
        fixture.server->stopHolding();
        QTRY_VERIFY_WITH_TIMEOUT(!languages->isSaveRunning(), 20000);
        QVERIFY(!languages->hasUnsavedChanges());
        // Built again, with the pointer still where it rested. The sheet may
        // build its items once more as the save's answer settles, so the item
        // is held weakly and looked up again wherever it is used.
        QTRY_VERIFY(!item);
        QPointer<QWidget> rebuilt;
        QTRY_VERIFY((rebuilt = germanItem()) && testing::reachable(rebuilt));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(QCursor::pos(), spot);
        QTRY_VERIFY((rebuilt = germanItem()));
        QWidget *under = sheet->childAt(sheet->mapFromGlobal(spot));
        QVERIFY(under && (under == rebuilt || rebuilt->isAncestorOf(under)));
        if (!inManager)
            QVERIFY(!starOf(rebuilt)->isVisible());

        QWindow *sheetWindow = sheet->windowHandle();
        QList<QAbstractButton *> pressable = rebuilt->findChildren<QAbstractButton *>();
        if (auto *card = qobject_cast<QAbstractButton *>(rebuilt.data()))
            pressable.append(card);
        std::vector<std::unique_ptr<QSignalSpy>> clicks;
        for (QAbstractButton *each : pressable)
            clicks.push_back(std::make_unique<QSignalSpy>(each, &QAbstractButton::clicked));
        QTest::mousePress(sheetWindow, Qt::LeftButton, {}, sheetWindow->mapFromGlobal(spot));
        QTest::mouseRelease(sheetWindow, Qt::LeftButton, {}, sheetWindow->mapFromGlobal(spot));
        QVERIFY(testing::runQueuedWork());
        for (const auto &spy : clicks)
            QCOMPARE(spy->count(), 0);
        QCOMPARE(languages->currentLanguage().locale, before);
        QVERIFY(!qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));

        // Moved onto it, the star asks as it always does.
        QTRY_VERIFY((rebuilt = germanItem()));
        testing::enter(rebuilt);
        QTRY_VERIFY((rebuilt = germanItem()) && starOf(rebuilt)->isVisible());
        QVERIFY(testing::clickWhenReachable(starOf(rebuilt)));
        answerConfirmation(QStringLiteral("Cancel"));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(languages->currentLanguage().locale, before);
        QCOMPARE(languages->primaryLanguage.wrappedValue().locale, QStringLiteral("en-US"));
        QTest::keyClick(sheet, Qt::Key_Escape);
        fixture.stop();
    }

    // The platform's Save key saves the sheet's pending languages as its
    // Save does, once while that save runs; the sheet is a window of its
    // own, so the key is its own too.
    void theSaveKeySavesTheSheet_data() { nothingMovesAsALanguageIsAddedAndSaved_data(); }
    void theSaveKeySavesTheSheet()
    {
        QFETCH(bool, inManager);
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        QWidget window;
        auto *button = inManager ? nullptr : new LanguageSwitcherButton(languages, &window);
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        LanguageListSheet *sheet = nullptr;
        if (inManager) {
            auto *manager = new LanguageManagerSheet(languages, &window);
            manager->setAttribute(Qt::WA_DeleteOnClose);
            manager->open();
            sheet = manager;
        } else {
            QVERIFY(testing::clickWhenReachable(button));
            QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
            sheet = button->sheet();
        }
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        // The keys go to the window the application holds active, which
        // follows the window system's a moment later.
        QTRY_VERIFY(QApplication::activeWindow() == sheet);
        QVERIFY(languages->addLanguage(QStringLiteral("fr-FR")));
        kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        fixture.server->clearRequests();
        // The creation is held: the key comes again while the save runs.
        fixture.server->holdReplies(QStringLiteral("POST"), QStringLiteral("/v1/appStoreVersionLocalizations"));
        // Pressed where the sheet holds the focus, in its list.
        QTRY_VERIFY(sheet->formContainer()->isAncestorOf(sheet->focusWidget()));
        QTest::keySequence(sheet->focusWidget(), QKeySequence::Save);
        QTRY_VERIFY(languages->isSaveRunning());
        QTRY_COMPARE(fixture.server->heldReplies(), 1);
        QTest::keySequence(sheet->focusWidget(), QKeySequence::Save);
        QVERIFY(testing::runQueuedWork());
        QVERIFY(languages->isSaveRunning());
        fixture.server->stopHolding();
        QTRY_VERIFY_WITH_TIMEOUT(!languages->isSaveRunning(), 20000);
        QVERIFY(!languages->hasUnsavedChanges());
        int created = 0;
        for (const fakes::RecordedRequest &request : fixture.server->requests())
            created += request.method == QLatin1String("POST") &&
                       request.path == QLatin1String("/v1/appStoreVersionLocalizations");
        QCOMPARE(created, 1);
        QTest::keyClick(sheet, Qt::Key_Escape);
        fixture.stop();
    }

    // Right after a card adds a language, the lists are built again and the
    // card picked is gone with them: picked by keys under a resting pointer,
    // the keyboard stays on the language added, in its card built anew among
    // the version's languages; clicked, the card never took the keyboard,
    // which stays in the search. The Save key, pressed to the sheet, saves
    // the sheet the user is in.
    void theSaveKeySavesTheSheetRightAfterACardIsPicked_data()
    {
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("clicked") << false;
        QTest::newRow("keys, the pointer resting on it") << true;
    }
    void theSaveKeySavesTheSheetRightAfterACardIsPicked()
    {
        QFETCH(bool, byKeys);
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        QWidget window;
        auto *button = new LanguageSwitcherButton(languages, &window);
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(testing::clickWhenReachable(button));
        QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
        LanguageSwitcherSheet *sheet = button->sheet();
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        QTRY_VERIFY(!sheet->availableCards().isEmpty());
        AvailableLanguageCard *first = sheet->availableCards().first();
        const QString added = first->locale();
        if (byKeys) {
            testing::scrollIntoView(first);
            QCursor::setPos(first->mapToGlobal(first->rect().center()));
            QTRY_COMPARE(QApplication::focusWidget(), sheet->searchBar()->field());
            QVERIFY(testing::tabTo(first, Qt::Key_Down));
            QTest::keyClick(first, Qt::Key_Space);
        } else {
            QVERIFY(testing::clickWhenReachable(first));
        }
        QTRY_VERIFY(languages->isPendingAddition(added));
        kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QVERIFY(testing::runQueuedWork());
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused && sheet->isAncestorOf(focused));
        if (byKeys) {
            QCOMPARE(focused->accessibleName(), localeDisplayName(added));
            QCOMPARE(focused, activeCard(sheet, added));
        } else {
            QCOMPARE(focused, sheet->searchBar()->field());
        }
        fixture.server->clearRequests();
        QTest::keySequence(sheet->windowHandle(), QKeySequence::Save);
        QTRY_VERIFY_WITH_TIMEOUT(!languages->hasUnsavedChanges() && !languages->isSaveRunning(), 20000);
        int created = 0;
        for (const fakes::RecordedRequest &request : fixture.server->requests())
            created += request.method == QLatin1String("POST") &&
                       request.path == QLatin1String("/v1/appStoreVersionLocalizations");
        QCOMPARE(created, 1);
        QTest::keyClick(sheet, Qt::Key_Escape);
        fixture.stop();
    }

    // Neither the note on what an addition copies nor the line that tells
    // of a save moves a card or the bar's buttons: their room is kept from
    // the start. The store answers late, so the save is seen running.
    void nothingMovesAsALanguageIsAddedAndSaved_data()
    {
        QTest::addColumn<bool>("inManager");
        QTest::newRow("switcher") << false;
        QTest::newRow("manager") << true;
    }

    void nothingMovesAsALanguageIsAddedAndSaved()
    {
        QFETCH(bool, inManager);
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        QWidget window;
        auto *button = inManager ? nullptr : new LanguageSwitcherButton(languages, &window);
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        LanguageListSheet *sheet = nullptr;
        std::function<QWidget *()> english;
        std::function<void()> addOne;
        QString added = QStringLiteral("fr-FR");
        if (inManager) {
            auto *manager = new LanguageManagerSheet(languages, &window);
            manager->setAttribute(Qt::WA_DeleteOnClose);
            manager->open();
            sheet = manager;
            english = [manager]() -> QWidget * {
                for (LanguageRow *row : manager->rows())
                    if (row->locale() == QLatin1String("en-US"))
                        return row;
                return nullptr;
            };
            addOne = [manager] {
                testing::scrollIntoView(manager->addLanguageButton());
                QVERIFY(testing::clickWhenReachable(manager->addLanguageButton()));
                QTRY_VERIFY(manager->addLanguageSelector() && manager->addLanguageSelector()->isVisible());
                QTest::keyClicks(manager->addLanguageSelector()->searchBar()->field(), QStringLiteral("fr-FR"));
                QTRY_COMPARE(manager->addLanguageSelector()->rows().size(), 1);
                QVERIFY(testing::clickWhenReachable(manager->addLanguageSelector()->rows().first()));
                QTRY_VERIFY(!manager->addLanguageSelector());
            };
        } else {
            QVERIFY(testing::clickWhenReachable(button));
            QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
            LanguageSwitcherSheet *switcher = button->sheet();
            sheet = switcher;
            english = [switcher]() -> QWidget * { return activeCard(switcher, QStringLiteral("en-US")); };
            // The first card that adds, in sight without scrolling.
            addOne = [switcher, &added] {
                QVERIFY(!switcher->availableCards().isEmpty());
                AvailableLanguageCard *first = switcher->availableCards().first();
                added = first->locale();
                QVERIFY(testing::clickWhenReachable(first));
            };
        }
        QTRY_VERIFY(english() && testing::reachable(english()));
        // Where the user scrolls to reach Add Language.
        if (inManager)
            testing::scrollIntoView(static_cast<LanguageManagerSheet *>(sheet)->addLanguageButton());
        // The pointer rests off the lists, by the sheet's corner, and the
        // clicks below leave it there: a pointer resting over the lists
        // keeps what it rests on in place, and the rows around it move.
        const QPoint aside(2, 2);
        QTest::mouseMove(sheet, aside);
        QTRY_COMPARE(QCursor::pos(), sheet->mapToGlobal(aside));
        QVERIFY(testing::runQueuedWork());
        const QPoint englishAt = english()->mapToGlobal(QPoint(0, 0));
        // No row moves: the list keeps its place and width. At rest the
        // manager's lists take the room below them down to the footer, and a
        // change takes it back from the view's end, under the pointer's
        // rest, which moves no row and nothing the pointer could be aiming
        // at; the switcher keeps the bar's room from the start, so its list
        // keeps its height too.
        const auto listPlace = [&english] {
            QWidget *row = english();
            QScrollArea *list = nullptr;
            for (QWidget *up = row ? row->parentWidget() : nullptr; up && !list; up = up->parentWidget())
                list = qobject_cast<QScrollArea *>(up);
            return list ? QRect(list->mapToGlobal(QPoint(0, 0)), list->size()) : QRect();
        };
        const QRect listAt = listPlace();
        QVERIFY(listAt.isValid());
        QVERIFY(!listAt.contains(QCursor::pos()));

        addOne();
        QTRY_VERIFY(languages->isPendingAddition(added));
        QLabel *note = nullptr;
        QTRY_VERIFY((note = sheet->findChild<QLabel *>(QStringLiteral("copiedTextsNote"))) && note->isVisible());
        kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QVERIFY(testing::runQueuedWork());
        QTRY_VERIFY(english());
        QCOMPARE(english()->mapToGlobal(QPoint(0, 0)), englishAt);
        const QRect listAfter = listPlace();
        QCOMPARE(listAfter.topLeft(), listAt.topLeft());
        QCOMPARE(listAfter.width(), listAt.width());
        if (inManager)
            QVERIFY2(listAfter.height() <= listAt.height(),
                     qPrintable(QStringLiteral("%1 -> %2 px").arg(listAt.height()).arg(listAfter.height())));
        else
            QCOMPARE(listAfter.height(), listAt.height());
        // The note is in sight, all of it, also once it names more languages.
        QVERIFY(note->visibleRegion().boundingRect().height() >= note->heightForWidth(note->width()));
        for (const QString &more : {QStringLiteral("pt-BR"), QStringLiteral("zh-Hans"), QStringLiteral("es-MX")}) {
            QVERIFY(languages->addLanguage(more));
            QVERIFY(testing::runQueuedWork());
            QVERIFY2(note->visibleRegion().boundingRect().height() >= note->heightForWidth(note->width()),
                     qPrintable(note->text()));
        }
        // Where the rows stand now (the manager's search shows from the
        // fourth language on).
        const QPoint settledAt = english()->mapToGlobal(QPoint(0, 0));
        const QRect settledList = listPlace();

        const QPoint saveAt = bar->saveButton()->mapToGlobal(QPoint(0, 0));
        // The creations are held until the test has measured the rows while the save runs.
        fixture.server->holdReplies(QStringLiteral("POST"), QStringLiteral("/v1/appStoreVersionLocalizations"));
        QVERIFY(testing::clickWhenReachable(bar->saveButton()));
        QTRY_VERIFY(languages->isSendingLanguages());
        QTRY_VERIFY(sheet->saveStatus()->isVisible());
        QTRY_COMPARE(fixture.server->heldReplies(), 1);
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(bar->saveButton()->mapToGlobal(QPoint(0, 0)), saveAt);
        QCOMPARE(english()->mapToGlobal(QPoint(0, 0)), settledAt);
        fixture.server->stopHolding();
        QTRY_VERIFY_WITH_TIMEOUT(!languages->isSaveRunning(), 20000);
        QVERIFY(!languages->hasUnsavedChanges());
        QTRY_VERIFY(!sheet->saveStatus()->isVisible());
        // Once the bar has gone, too.
        QTRY_VERIFY(bar->isHidden() || bar->parentWidget()->isHidden());
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(english()->mapToGlobal(QPoint(0, 0)), settledAt);
        // The lists at rest take back the room the bar stood in, below
        // them: they grow from their end, and no row moves.
        QCOMPARE(listPlace().topLeft(), settledList.topLeft());
        QCOMPARE(listPlace().width(), settledList.width());
        QVERIFY(listPlace().height() >= settledList.height());

        // A save with nothing to note before it: the status line alone.
        QVERIFY(languages->removeLanguage(added));
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QVERIFY(testing::runQueuedWork());
        const QPoint removalSaveAt = bar->saveButton()->mapToGlobal(QPoint(0, 0));
        fixture.server->holdReplies(QStringLiteral("DELETE"), QStringLiteral("/v1/appStoreVersionLocalizations"));
        QVERIFY(testing::clickWhenReachable(bar->saveButton()));
        QTRY_VERIFY(languages->isSendingLanguages());
        QTRY_VERIFY(sheet->saveStatus()->isVisible());
        QTRY_COMPARE(fixture.server->heldReplies(), 1);
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(bar->saveButton()->mapToGlobal(QPoint(0, 0)), removalSaveAt);
        fixture.server->stopHolding();
        QTRY_VERIFY_WITH_TIMEOUT(!languages->isSaveRunning(), 20000);
        QVERIFY(!languages->hasUnsavedChanges());
        QTest::keyClick(sheet, Qt::Key_Escape);
        fixture.stop();
    }

    // A row clicked in the turn a save starts, before the rows are built
    // again held, adds nothing: the selector stays open and the row says why.
    void anAdditionRefusedByASaveKeepsTheSelectorOpen()
    {
        auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE")});
        auto other = std::make_shared<FakeEntity>();
        other->gated = true;
        auto tracker = std::make_shared<vantro::UnifiedChangeTracker>(
            vantro::UnifiedChangeTracker::Configuration{10000, false});
        tracker->registerEntity(other);
        languages->setEditorsTracker(tracker);
        QWidget window;
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPointer<AddLanguageSelector> selector = new AddLanguageSelector(languages, &window);
        selector->setAttribute(Qt::WA_DeleteOnClose);
        selector->open();
        QTRY_VERIFY(selector->isVisible() && !selector->rows().isEmpty());
        AddLanguageRow *row = selector->rows().first();
        const QString locale = row->locale();
        QTRY_VERIFY(testing::reachable(row));
        QVERIFY(testing::runQueuedWork());
        const QPoint rowAt = row->mapToGlobal(QPoint(0, 0));

        other->name.setWrappedValue(QStringLiteral("New"));
        QCoro::Task<kit::SaveOutcome> save = kit::saveTrackedChanges(tracker, QStringList{other->entityId()});
        QVERIFY(languages->isSaveRunning());
        QVERIFY(row->isEnabled());
        QTest::mouseClick(row, Qt::LeftButton);
        QVERIFY(testing::runQueuedWork());
        QVERIFY(selector && selector->isVisible());
        QVERIFY(!languages->isPendingAddition(locale));
        QVERIFY(!languages->hasUnsavedChanges());
        AddLanguageRow *shown = nullptr;
        for (AddLanguageRow *candidate : selector->rows())
            shown = candidate->locale() == locale ? candidate : shown;
        QVERIFY(shown);
        QVERIFY(!shown->isEnabled());
        QVERIFY2(shown->toolTip().contains(QStringLiteral("can be added once the save has ended")),
                 qPrintable(shown->toolTip()));
        // Said in the selector itself, in room kept for it: the rows stay.
        QTRY_VERIFY2(selector->saveStatusText().contains(localeDisplayName(locale) + QStringLiteral(" was not added")),
                     qPrintable(selector->saveStatusText()));
        QVERIFY(testing::reachable(selector->saveStatus()));
        QCOMPARE(shown->mapToGlobal(QPoint(0, 0)), rowAt);

        emit other->release();
        QTRY_VERIFY(!tracker->isSubmitting());
        QTest::keyClick(selector, Qt::Key_Escape);
        QTRY_VERIFY(!selector);
    }

    // The longest the selector's status line says at once (a save that
    // switches language after it and an addition it held), with the widest language names, is read whole in the
    // footer's kept room, and the rows stay where they were. Run at twice
    // the scale as well.
    void theLongestSaveStatusFitsTheSelectorsFooter()
    {
        auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE")});
        auto other = std::make_shared<FakeEntity>();
        other->gated = true;
        auto tracker = std::make_shared<vantro::UnifiedChangeTracker>(
            vantro::UnifiedChangeTracker::Configuration{10000, false});
        tracker->registerEntity(other);
        languages->setEditorsTracker(tracker);
        // The two widest names of the languages that can be added.
        QStringList widest = addableLocales(*languages, QString());
        const QFontMetrics metrics(QApplication::font());
        std::sort(widest.begin(), widest.end(), [&metrics](const QString &a, const QString &b) {
            return metrics.horizontalAdvance(localeDisplayName(a)) > metrics.horizontalAdvance(localeDisplayName(b));
        });
        QVERIFY(widest.size() >= 2);
        // The one switched to after the save is added and shown.
        QVERIFY(languages->addLanguage(widest[0]));
        QWidget window;
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPointer<AddLanguageSelector> selector = new AddLanguageSelector(languages, &window);
        selector->setAttribute(Qt::WA_DeleteOnClose);
        selector->open();
        QTRY_VERIFY(selector->isVisible() && !selector->rows().isEmpty());
        QTest::keyClicks(selector->searchBar()->field(), widest[1]);
        const auto rowOf = [&selector](const QString &locale) -> AddLanguageRow * {
            for (AddLanguageRow *row : selector->rows())
                if (row->locale() == locale)
                    return row;
            return nullptr;
        };
        QTRY_VERIFY(rowOf(widest[1]) && testing::reachable(rowOf(widest[1])));
        QVERIFY(testing::runQueuedWork());
        const QPoint rowAt = rowOf(widest[1])->mapToGlobal(QPoint(0, 0));

        languages->setSwitchAfterSave(widest[0]);
        other->name.setWrappedValue(QStringLiteral("New"));
        QCoro::Task<kit::SaveOutcome> save = kit::saveTrackedChanges(tracker, QStringList{other->entityId()});
        QVERIFY(languages->isSaveRunning());
        QTest::mouseClick(rowOf(widest[1]), Qt::LeftButton);
        QTRY_VERIFY2(selector->saveStatusText().contains(localeDisplayName(widest[1]) + QStringLiteral(" was not added")),
                     qPrintable(selector->saveStatusText()));
        QVERIFY(selector->saveStatusText().contains(QStringLiteral("switching to ") + localeDisplayName(widest[0])));
        QVERIFY(testing::runQueuedWork());

        QLabel *line = selector->saveStatus()->findChild<QLabel *>();
        QVERIFY(line);
        const int needed = line->heightForWidth(line->width());
        QVERIFY2(line->height() >= needed, qPrintable(QStringLiteral("%1 of %2").arg(line->height()).arg(needed)));
        QVERIFY2(line->visibleRegion().boundingRect().height() >= needed,
                 qPrintable(QStringLiteral("%1 of %2 shown at %3 wide")
                                .arg(line->visibleRegion().boundingRect().height())
                                .arg(needed)
                                .arg(line->width())));
        QVERIFY(rowOf(widest[1]));
        QCOMPARE(rowOf(widest[1])->mapToGlobal(QPoint(0, 0)), rowAt);

        // The save belongs to the editors' tracker: Escape leaves it running.
        QTest::keyClick(selector, Qt::Key_Escape);
        QTRY_VERIFY(!selector);
        QVERIFY(tracker->isSubmitting());
        languages->setSwitchAfterSave(std::nullopt);
        emit other->release();
        QTRY_VERIFY(!tracker->isSubmitting());
    }

    // The longest copied-texts note (the two widest names added, copied
    // from the widest primary) is read whole in the footer's kept room of a
    // sheet as narrow as a small screen makes it. Run at twice the scale as
    // well.
    void theLongestCopiedTextsNoteFitsTheFooter_data()
    {
        QTest::addColumn<bool>("inManager");
        QTest::addColumn<int>("width");
        QTest::newRow("switcher") << false << 500;
        QTest::newRow("manager") << true << 500;
        QTest::newRow("manager, narrower still") << true << 360;
    }
    void theLongestCopiedTextsNoteFitsTheFooter()
    {
        QFETCH(bool, inManager);
        QFETCH(int, width);
        QStringList widest = allStoreLocales();
        const QFontMetrics metrics(QApplication::font());
        std::sort(widest.begin(), widest.end(), [&metrics](const QString &a, const QString &b) {
            return metrics.horizontalAdvance(localeDisplayName(a)) > metrics.horizontalAdvance(localeDisplayName(b));
        });
        QVERIFY(widest.size() >= 3);
        auto languages = languagesOf({widest[0]}, widest[0]);
        QVERIFY(languages->addLanguage(widest[1]));
        QVERIFY(languages->addLanguage(widest[2]));
        QWidget window;
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPointer<LanguageListSheet> sheet;
        if (inManager)
            sheet = new LanguageManagerSheet(languages, &window);
        else
            sheet = new LanguageSwitcherSheet(languages, &window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        // As narrow as a small screen makes it.
        sheet->setFixedWidth(std::min(width, sheet->width()));
        QLabel *note = nullptr;
        QTRY_VERIFY((note = sheet->findChild<QLabel *>(QStringLiteral("copiedTextsNote"))) && note->isVisible());
        QTRY_COMPARE(sheet->footer()->width(), sheet->width());
        QVERIFY(note->text().contains(localeDisplayName(widest[1])));
        QVERIFY(note->text().contains(localeDisplayName(widest[2])));
        QVERIFY(testing::runQueuedWork());
        const int needed = note->heightForWidth(note->width());
        QVERIFY2(note->visibleRegion().boundingRect().height() >= needed,
                 qPrintable(QStringLiteral("%1 of %2 shown at %3 wide")
                                .arg(note->visibleRegion().boundingRect().height())
                                .arg(needed)
                                .arg(note->width())));
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!sheet);
    }

    // The copied-texts note naming languages of right-to-left scripts, in a
    // font of their own, reads whole at every width the sheet may have: the
    // footer takes the room the note's own lines need.
    void aRightToLeftNoteReadsWholeInTheFooter_data()
    {
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<int>("width");
        const QStringList both{QStringLiteral("ar-SA"), QStringLiteral("he")};
        for (const int width : {900, 640, 500, 430, 400, 360})
            QTest::addRow("Arabic and Hebrew added, %d wide", width) << QStringLiteral("en-US") << both << width;
        for (const int width : {500, 400})
            QTest::addRow("copied from Arabic, %d wide", width)
                << QStringLiteral("ar-SA") << QStringList{QStringLiteral("he"), QStringLiteral("fa")} << width;
    }
    void aRightToLeftNoteReadsWholeInTheFooter()
    {
        QFETCH(QString, primary);
        QFETCH(QStringList, added);
        QFETCH(int, width);
        auto languages = languagesOf({primary}, primary);
        for (const QString &locale : added)
            QVERIFY(languages->addLanguage(locale));
        QWidget window;
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPointer<LanguageListSheet> sheet = new LanguageSwitcherSheet(languages, &window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        sheet->setFixedWidth(std::min(width, sheet->width()));
        QLabel *note = nullptr;
        QTRY_VERIFY((note = sheet->findChild<QLabel *>(QStringLiteral("copiedTextsNote"))) && note->isVisible());
        QTRY_COMPARE(sheet->footer()->width(), sheet->width());
        for (const QString &locale : added)
            QVERIFY2(note->text().contains(localeDisplayName(locale)), qPrintable(note->text()));
        QVERIFY(testing::runQueuedWork());
        const auto shown = [note] { return note->visibleRegion().boundingRect().height(); };
        QTRY_VERIFY2(shown() >= note->heightForWidth(note->width()),
                     qPrintable(QStringLiteral("%1 of %2 shown at %3 wide")
                                    .arg(shown())
                                    .arg(note->heightForWidth(note->width()))
                                    .arg(note->width())));
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!sheet);
    }

    // Every language sheet saves through the languages under the editors'
    // tracker: Escape or Close during a save closes it, the save goes on,
    // and the sheet opened again meanwhile shows it still running, until it
    // ends. Close says it closes, not that it has to wait.
    void aCloseDuringASaveLeavesItRunning_data()
    {
        QTest::addColumn<bool>("addList");
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("switcher, Escape") << false << true;
        QTest::newRow("switcher, Close") << false << false;
        QTest::newRow("add-language list, Escape") << true << true;
        QTest::newRow("add-language list, Close") << true << false;
    }

    void aCloseDuringASaveLeavesItRunning()
    {
        QFETCH(bool, addList);
        QFETCH(bool, byEscape);
        auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE")});
        auto other = std::make_shared<FakeEntity>();
        other->gated = true;
        auto tracker = std::make_shared<vantro::UnifiedChangeTracker>(
            vantro::UnifiedChangeTracker::Configuration{10000, false});
        tracker->registerEntity(other);
        languages->setEditorsTracker(tracker);
        QWidget window;
        auto *button = new LanguageSwitcherButton(languages, &window);
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPointer<LanguageListSheet> sheet;
        const auto openSheet = [&] {
            if (addList) {
                auto *selector = new AddLanguageSelector(languages, &window);
                selector->setAttribute(Qt::WA_DeleteOnClose);
                selector->open();
                sheet = selector;
            } else if (testing::clickWhenReachable(button)) {
                sheet = button->sheet();
            }
        };
        openSheet();
        QTRY_VERIFY(sheet && sheet->isVisible());
        const auto leave = [&] {
            if (byEscape)
                QTest::keyClick(sheet, Qt::Key_Escape);
            else
                QVERIFY(testing::clickWhenReachable(sheet->findChild<QToolButton *>(QStringLiteral("closeButton"))));
        };
        other->name.setWrappedValue(QStringLiteral("New"));
        QCoro::Task<kit::SaveOutcome> save = kit::saveTrackedChanges(tracker, QStringList{other->entityId()});
        QTRY_VERIFY(tracker->isSubmitting());
        QTRY_VERIFY(sheet->saveStatus()->isVisible());
        QVERIFY(!sheet->saveStatusText().contains(QStringLiteral("Wait for the save to end")));
        auto *close = sheet->findChild<QToolButton *>(QStringLiteral("closeButton"));
        QVERIFY(close);
        QCOMPARE(close->toolTip(), QStringLiteral("Close"));

        QSignalSpy finished(sheet.data(), &QDialog::finished);
        leave();
        QTRY_COMPARE(finished.count(), 1);
        QTRY_VERIFY(!sheet);
        QVERIFY(tracker->isSubmitting());

        openSheet();
        QTRY_VERIFY(sheet && sheet->isVisible());
        QTRY_VERIFY(sheet->saveStatus()->isVisible());
        emit other->release();
        QTRY_VERIFY(!tracker->isSubmitting());
        QTRY_VERIFY(!sheet->saveStatus()->isVisible());
        leave();
        QTRY_VERIFY(!sheet);
        QTRY_VERIFY(!button->sheet());
    }

    // A change asked for again while the save runs shows the one notice
    // again, and its one OK closes it.
    void aSecondHeldChangeShowsTheSameNotice()
    {
        auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE")});
        auto other = std::make_shared<FakeEntity>();
        other->gated = true;
        auto tracker = std::make_shared<vantro::UnifiedChangeTracker>(
            vantro::UnifiedChangeTracker::Configuration{10000, false});
        tracker->registerEntity(other);
        languages->setEditorsTracker(tracker);
        QWidget window;
        auto *button = new LanguageSwitcherButton(languages, &window);
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(testing::clickWhenReachable(button));
        QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
        LanguageSwitcherSheet *sheet = button->sheet();
        other->name.setWrappedValue(QStringLiteral("New"));
        QCoro::Task<kit::SaveOutcome> save = kit::saveTrackedChanges(tracker, QStringList{other->entityId()});
        QTRY_VERIFY(tracker->isSubmitting());
        const auto shownNotices = [sheet] {
            QList<QMessageBox *> shown;
            for (QMessageBox *box : sheet->findChildren<QMessageBox *>(QStringLiteral("languageSwitchWaitsForSave")))
                if (box->isVisible())
                    shown.append(box);
            return shown;
        };
        QTest::mouseClick(activeCard(sheet, QStringLiteral("de-DE")), Qt::LeftButton);
        QTRY_COMPARE(shownNotices().size(), 1);
        QTest::mouseClick(activeCard(sheet, QStringLiteral("de-DE")), Qt::LeftButton);
        // The second click has been dealt with once the queued work has run.
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(shownNotices().size(), 1);
        QTest::mouseClick(shownNotices().first()->button(QMessageBox::Ok), Qt::LeftButton);
        QTRY_VERIFY(shownNotices().isEmpty());
        QCOMPARE(languages->currentLanguage().locale, QStringLiteral("en-US"));
        emit other->release();
        QTRY_VERIFY(!tracker->isSubmitting());
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!button->sheet());
    }

    // A language saved from the sheet is there when App Store Connect is read
    // again: both of its localizations, under the ids the save was given, and
    // its texts can be stored in it.
    void aSavedLanguageReadsBack()
    {
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        QWidget window;
        auto *button = new LanguageSwitcherButton(languages, &window);
        window.resize(400, 200);
        window.show();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
        LanguageSwitcherSheet *sheet = button->sheet();
        AvailableLanguageCard *french = nullptr;
        for (AvailableLanguageCard *card : sheet->availableCards())
            french = card->locale() == QStringLiteral("fr-FR") ? card : french;
        QVERIFY(french);
        QTest::mouseClick(french, Qt::LeftButton);
        // The sheet says, before the save, that the new language starts as a
        // copy of the primary language's texts.
        QLabel *note = nullptr;
        QTRY_VERIFY((note = sheet->findChild<QLabel *>(QStringLiteral("copiedTextsNote"))) && note->isVisible());
        QVERIFY2(note->text().contains(localeDisplayName(QStringLiteral("fr-FR"))) &&
                     note->text().contains(localeDisplayName(QStringLiteral("en-US"))),
                 qPrintable(note->text()));
        // A search that hides the new language leaves the note standing, and
        // the save takes it away all the same.
        QTest::keyClicks(sheet->searchBar()->field(), QStringLiteral("deutsch"));
        QTRY_COMPARE(localesOf(sheet->activeCards()), QStringList{QStringLiteral("de-DE")});
        QVERIFY(sheet->findChild<QLabel *>(QStringLiteral("copiedTextsNote")));
        kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!languages->hasUnsavedChanges());
        QTRY_VERIFY(!sheet->findChild<QLabel *>(QStringLiteral("copiedTextsNote")));
        const std::optional<QString> infoId = languages->appInfoLocalizationId(QStringLiteral("fr-FR"));
        const std::optional<QString> versionId = languages->appStoreVersionLocalizationId(QStringLiteral("fr-FR"));
        QVERIFY(infoId && versionId);
        QTest::keyClick(sheet, Qt::Key_Escape);

        const AppStore::AppPtr again =
            testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        const AppLanguages reread(again->makeAppLanguages(fixture.service));
        QCOMPARE(reread.appInfoLocalizationId(QStringLiteral("fr-FR")), infoId);
        QCOMPARE(reread.appStoreVersionLocalizationId(QStringLiteral("fr-FR")), versionId);
        QVERIFY(localesOf(reread.availableLanguages.wrappedValue()).contains(QStringLiteral("fr-FR")));
        std::optional<AppStore::AppInfoLocalization> frenchInfo;
        for (const AppStore::AppInfoLocalization &localization : again->appInfo()->appInfoLocalizations())
            if (localization.locale == QLatin1String("fr-FR"))
                frenchInfo = localization;
        QVERIFY(frenchInfo);
        QCOMPARE(frenchInfo->appName, QStringLiteral("Calm Notes"));

        // Removed again, it is gone from the read-back as well.
        languages->removeLanguage(QStringLiteral("fr-FR"));
        testing::waitFor(languages->saveChanges());
        const AppStore::AppPtr afterRemoval =
            testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        const AppLanguages last(afterRemoval->makeAppLanguages(fixture.service));
        QVERIFY(!localesOf(last.availableLanguages.wrappedValue()).contains(QStringLiteral("fr-FR")));
        QVERIFY(!last.appInfoLocalizationId(QStringLiteral("fr-FR")));
        fixture.stop();
    }

    // A language whose store texts were added while its app information got
    // no answer and is not seen yet says so, in the sheet and its card, as
    // the store texts' own time-out does; the language after it in the same
    // save is said to be not tried, and nothing of it was sent.
    void aHalfAddedLanguageIsNotSeenYetAndTheNextIsNotTried()
    {
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start(std::chrono::milliseconds(1000)));
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        QWidget window;
        auto *button = new LanguageSwitcherButton(languages, &window);
        window.resize(400, 200);
        window.show();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
        LanguageSwitcherSheet *sheet = button->sheet();
        for (const QString &locale : {QStringLiteral("fr-FR"), QStringLiteral("it")}) {
            AvailableLanguageCard *found = nullptr;
            QTRY_VERIFY([&] {
                for (AvailableLanguageCard *card : sheet->availableCards())
                    found = card->locale() == locale ? card : found;
                return found != nullptr;
            }());
            QTest::mouseClick(found, Qt::LeftButton);
            QTRY_VERIFY(languages->isPendingAddition(locale));
        }
        kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        fixture.server->clearRequests();
        // The app information is answered only once the client has given
        // up, and lands on the service only after the test has ended.
        fixture.server->holdReplies(QStringLiteral("POST"), QStringLiteral("/v1/appInfoLocalizations"));
        fixture.server->setLateWrites(QStringLiteral("POST"), QStringLiteral("/v1/appInfoLocalizations"),
                                      std::chrono::hours(1), 2);
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        const auto alert = [sheet] { return sheet->findChild<QMessageBox *>(QStringLiteral("saveErrorAlert")); };
        QTRY_VERIFY_WITH_TIMEOUT(alert(), 15000);
        const QString french = localeDisplayName(QStringLiteral("fr-FR"));
        QCOMPARE(alert()->informativeText(),
                 QStringLiteral("The store texts of %1 (fr-FR) were added, but its app information got no answer in "
                                "time and is not seen yet on App Store Connect: it may still arrive. The change is kept "
                                "here; saving again looks for it first and sends it only if it has not arrived. Not "
                                "tried yet, and still kept: adding %2 (it).")
                     .arg(french, localeDisplayName(QStringLiteral("it"))));
        QVERIFY(testing::clickWhenReachable(alert()->button(QMessageBox::Ok)));
        QTRY_VERIFY(!alert());
        QVERIFY(languages->isPendingAddition(QStringLiteral("fr-FR")) && languages->isPendingAddition(QStringLiteral("it")));
        for (const fakes::RecordedRequest &request : fixture.server->requests())
            QVERIFY2(!request.body.toString().contains(QStringLiteral("\"it\"")) &&
                         request.body.toObject().value("data").toObject().value("attributes").toObject().value(
                             "locale") != QStringLiteral("it"),
                     qPrintable(request.path));
        const auto statusOf = [sheet](const QString &locale) {
            ActiveLanguageCard *card = activeCard(sheet, locale);
            QLabel *status = card ? card->findChild<QLabel *>(QStringLiteral("languageStatus")) : nullptr;
            return status ? status->text() : QString();
        };
        QTRY_COMPARE(statusOf(QStringLiteral("fr-FR")), QStringLiteral("Not seen yet · may still arrive"));
        QCOMPARE(statusOf(QStringLiteral("it")), QStringLiteral("Not saved yet"));
        // The app information of the first language alone was sent.
        QCOMPARE(fixture.server->heldReplies(), 1);
        fixture.server->stopHolding();
        fixture.stop();
    }

    // A save left running as its sheet was closed tells its end in the
    // sheet opened again meanwhile: that is where the user is looking.
    void aSheetOpenedAgainDuringASaveTellsItsEnd()
    {
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto tracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10000, false});
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        languages->setEditorsTracker(tracker);
        QWidget window;
        QPointer<LanguageSwitcherSheet> first = openSheet(window, languages);
        QVERIFY(first);
        testing::scrollIntoView(availableCard(first, QStringLiteral("fr-FR")));
        QVERIFY(testing::clickWhenReachable(availableCard(first, QStringLiteral("fr-FR"))));
        QTRY_VERIFY(languages->isPendingAddition(QStringLiteral("fr-FR")));
        // The new store texts are answered only once the sheet has been
        // opened again: the save runs all along however busy the machine is.
        fixture.server->holdReplies(QStringLiteral("POST"), QStringLiteral("/v1/appStoreVersionLocalizations"));
        kit::PendingChangesIndicator *bar = first->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(bar->saveButton()));
        QTRY_VERIFY(languages->isSendingLanguages());
        QTest::keyClick(first, Qt::Key_Escape);
        QTRY_VERIFY(!first);
        QVERIFY(languages->isSendingLanguages());
        auto *button = window.findChild<LanguageSwitcherButton *>();
        QVERIFY(testing::clickWhenReachable(button));
        QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
        LanguageSwitcherSheet *again = button->sheet();
        // A sheet of its own, the closed one gone: the end can only be told here.
        QCOMPARE(window.findChildren<LanguageSwitcherSheet *>(), QList<LanguageSwitcherSheet *>{again});
        QVERIFY(languages->isSendingLanguages());
        QCOMPARE(again->savedLineText(), QString());
        QTRY_COMPARE(fixture.server->heldReplies(), 1);
        fixture.server->stopHolding();
        QTRY_VERIFY_WITH_TIMEOUT(!languages->isSaveRunning(), 10000);
        QVERIFY(!languages->hasUnsavedChanges());
        QTRY_COMPARE(again->savedLineText(), QStringLiteral("Your language changes are saved."));
        QVERIFY(testing::reachable(again->findChild<QWidget *>(QStringLiteral("languagesSavedLine"))));
        QTest::keyClick(again, Qt::Key_Escape);
        fixture.stop();
    }

    // Both halves of an addition answered after the client gave up, and
    // each read back as arrived: from the moment the store texts are found
    // the card says they arrived, while the rest is still on its way, and
    // the end of the save is told in the sheet.
    void aLanguageReadBackAsArrivedSaysSoAtOnce()
    {
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start(std::chrono::milliseconds(1000)));
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        QWidget window;
        auto *button = new LanguageSwitcherButton(languages, &window);
        window.resize(400, 200);
        window.show();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
        LanguageSwitcherSheet *sheet = button->sheet();
        const QString french = QStringLiteral("fr-FR");
        AvailableLanguageCard *found = nullptr;
        QTRY_VERIFY([&] {
            for (AvailableLanguageCard *card : sheet->availableCards())
                found = card->locale() == french ? card : found;
            return found != nullptr;
        }());
        QTest::mouseClick(found, Qt::LeftButton);
        QTRY_VERIFY(languages->isPendingAddition(french));
        kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        // Both creations land as they arrive, and their answers are held
        // until the client has given up on each; the read-backs answer.
        for (const char *path : {"/v1/appStoreVersionLocalizations", "/v1/appInfoLocalizations"})
            fixture.server->holdReplies(QStringLiteral("POST"), QString::fromLatin1(path));
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        const auto statusOf = [sheet](const QString &locale) {
            ActiveLanguageCard *card = activeCard(sheet, locale);
            QLabel *status = card ? card->findChild<QLabel *>(QStringLiteral("languageStatus")) : nullptr;
            return status ? status->text() : QString();
        };
        // The store texts read back: the app information is still on its way.
        QTRY_VERIFY_WITH_TIMEOUT(languages->appStoreVersionLocalizationId(french).has_value(), 10000);
        QVERIFY(languages->isSendingLanguages());
        QTRY_COMPARE(statusOf(french), QStringLiteral("Arrived · finishing"));
        QVERIFY(languages->isSendingLanguages());
        QTRY_VERIFY_WITH_TIMEOUT(!languages->isSaveRunning(), 15000);
        // Each half sent once, and neither answered before the save ended.
        QCOMPARE(fixture.server->heldReplies(), 2);
        fixture.server->stopHolding();
        QTRY_COMPARE(statusOf(french), QStringLiteral("Active"));
        QTRY_COMPARE(sheet->savedLineText(), QStringLiteral("Your language changes are saved."));
        QVERIFY(sheet->findChild<QWidget *>(QStringLiteral("languagesSavedLine"))->isVisible());
        fixture.stop();
    }

    // A save of the languages against a slow service says in the manager
    // which language it is sending and how far it has come, in the room the
    // line under the title has: the longest name there is widens nothing.
    void theManagerSaysWhichLanguageItSends_data()
    {
        QTest::addColumn<QString>("firstAdded");
        QTest::newRow("a short name") << QStringLiteral("fr-FR");
        QString longest;
        for (const QString &locale : allStoreLocales())
            if (localeDisplayName(locale).size() > localeDisplayName(longest).size() && locale != u"it")
                longest = locale;
        QTest::newRow("the longest name") << longest;
    }
    void theManagerSaysWhichLanguageItSends()
    {
        QFETCH(QString, firstAdded);
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        QWidget window;
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *manager = new LanguageManagerSheet(languages, &window);
        manager->setAttribute(Qt::WA_DeleteOnClose);
        manager->open();
        QTRY_VERIFY(manager->isVisible());
        addInManager(manager, languages, firstAdded);
        addInManager(manager, languages, QStringLiteral("it"));
        auto *subtitle = manager->findChild<QLabel *>(QStringLiteral("sheetSubtitle"));
        QVERIFY(subtitle);
        const QString resting = subtitle->text();
        const QRect listPlace = manager->rows().first()->geometry();
        const QSize leastSize = manager->minimumSizeHint();
        // The step as told: whole, or cut with an ellipsis to the line's room.
        const auto tells = [subtitle](const QString &step) {
            const QString shown = subtitle->text();
            return subtitle->fontMetrics().horizontalAdvance(shown) <= subtitle->width() &&
                   (shown == step || (shown.endsWith(QChar(0x2026)) && shown.size() > 1 &&
                                      step.startsWith(shown.chopped(1))));
        };
        // Each language's store texts are answered when the test says: each
        // step is told for as long as the test looks, however busy the machine.
        fixture.server->holdReplies(QStringLiteral("POST"), QStringLiteral("/v1/appStoreVersionLocalizations"));
        kit::PendingChangesIndicator *bar = manager->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(bar->saveButton()));
        const QString first = QStringLiteral("Adding %1… 1 of 2").arg(localeDisplayName(firstAdded));
        const QString second = QStringLiteral("Adding %1… 2 of 2").arg(localeDisplayName(QStringLiteral("it")));
        QTRY_COMPARE(fixture.server->heldReplies(), 1);
        QTRY_VERIFY2(tells(first), qPrintable(subtitle->text()));
        // Said there once: the status line below says only that the save runs.
        const auto toldOnceAbove = [manager] {
            const QString status = manager->saveStatusText();
            return status.startsWith(QStringLiteral("Saving the languages to App Store Connect.")) &&
                   !status.contains(QStringLiteral(" of 2"));
        };
        QVERIFY2(toldOnceAbove(), qPrintable(manager->saveStatusText()));
        // Told in the room the line always has: the rows stay where they were,
        // and the sheet can be made no less narrow for it.
        QCOMPARE(manager->rows().first()->geometry(), listPlace);
        QCOMPARE(manager->minimumSizeHint(), leastSize);
        fixture.server->releaseReplies(1);
        QTRY_COMPARE_WITH_TIMEOUT(subtitle->text(), second, 10000);
        QTRY_COMPARE(fixture.server->heldReplies(), 1);
        QVERIFY2(tells(second), qPrintable(subtitle->text()));
        QVERIFY2(toldOnceAbove(), qPrintable(manager->saveStatusText()));
        QCOMPARE(manager->minimumSizeHint(), leastSize);
        fixture.server->stopHolding();
        QTRY_VERIFY_WITH_TIMEOUT(!languages->isSaveRunning(), 10000);
        QCOMPARE(subtitle->text(), resting);
        QVERIFY(!languages->hasUnsavedChanges());
        manager->close();
        fixture.stop();
    }

    // A long list in each language sheet, over a maximised window: the sheet
    // stays inside the window, and every entry can be reached whole, by the
    // keys from the search and by the wheel down to the last, none of it
    // under the bar's room or the footer.
    void everyEntryOfALongListIsReachable_data()
    {
        QTest::addColumn<QString>("sheetKind");
        QTest::newRow("language manager") << QStringLiteral("manager");
        QTest::newRow("language sheet") << QStringLiteral("switcher");
        QTest::newRow("add language") << QStringLiteral("add");
    }
    void everyEntryOfALongListIsReachable()
    {
        QFETCH(QString, sheetKind);
        const QStringList every = allStoreLocales();
        const auto languages = sheetKind == QLatin1String("add") ? languagesOf({QStringLiteral("en-US")})
                                                                 : languagesOf(every);
        QWidget window;
        window.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPointer<LanguageListSheet> sheet;
        auto *button = new LanguageSwitcherButton(languages, &window);
        button->show();
        if (sheetKind == QLatin1String("switcher")) {
            QVERIFY(testing::clickWhenReachable(button));
            QTRY_VERIFY(button->sheet());
            sheet = button->sheet();
        } else {
            sheet = sheetKind == QLatin1String("manager")
                        ? static_cast<LanguageListSheet *>(new LanguageManagerSheet(languages, &window))
                        : static_cast<LanguageListSheet *>(new AddLanguageSelector(languages, &window));
            sheet->setAttribute(Qt::WA_DeleteOnClose);
            sheet->open();
        }
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QVERIFY(testing::runQueuedWork());
        QTRY_VERIFY2(window.frameGeometry().contains(sheet->frameGeometry()),
                     qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                    .arg(sheet->x())
                                    .arg(sheet->y())
                                    .arg(sheet->width())
                                    .arg(sheet->height())
                                    .arg(window.width())
                                    .arg(window.height())));
        // Reached whole: each corner and the middle take a click.
        const auto whole = [&sheet](QWidget *entry) {
            const QRect inside = QRect(entry->mapTo(sheet, QPoint()), entry->size()).adjusted(1, 1, -2, -2);
            for (const QPoint &at : {inside.topLeft(), inside.bottomRight(), inside.center()}) {
                QWidget *under = sheet->childAt(at);
                if (!under || (under != entry && !entry->isAncestorOf(under)))
                    return false;
            }
            return true;
        };
        const auto where = [&sheet](QWidget *entry) {
            return QStringLiteral("%1 at %2 of %3 high")
                .arg(entry->accessibleName().isEmpty() ? entry->parentWidget()->accessibleName()
                                                       : entry->accessibleName())
                .arg(entry->mapTo(sheet, QPoint()).y())
                .arg(sheet->height());
        };
        QVERIFY(testing::clickWhenReachable(sheet->searchBar()->field()));
        QTRY_COMPARE(QApplication::focusWidget(), sheet->searchBar()->field());
        QList<QPointer<QWidget>> walked;
        for (int step = 0; step < 200; ++step) {
            QWidget *before = QApplication::focusWidget();
            QTest::keyClick(before, Qt::Key_Down);
            QWidget *now = QApplication::focusWidget();
            if (!now || now == before || walked.contains(now))
                break;
            walked.append(now);
            QTRY_VERIFY2(whole(now), qPrintable(where(now)));
        }
        const int entries = sheetKind == QLatin1String("add") ? int(every.size()) - 1 : int(every.size());
        QVERIFY2(walked.size() >= entries, qPrintable(QString::number(walked.size())));

        // Back at the top, the wheel takes the view down to the last entry.
        QScrollArea *area = nullptr;
        for (QWidget *up = walked.first(); up && !area; up = up->parentWidget())
            area = qobject_cast<QScrollArea *>(up);
        QVERIFY(area);
        area->verticalScrollBar()->setValue(0);
        QPointer<QWidget> last = walked.last();
        QVERIFY(last);
        for (int turn = 0; turn < 400 && !whole(last); ++turn) {
            QWidget *viewport = area->viewport();
            const QPoint at = viewport->mapToGlobal(viewport->rect().center());
            QWheelEvent wheel(viewport->rect().center(), at, QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            QVERIFY(testing::runQueuedWork());
        }
        QVERIFY2(whole(last), qPrintable(where(last)));
        QTest::keyClick(sheet->searchBar()->field(), Qt::Key_Escape);
        QTRY_VERIFY(!sheet || !sheet->isVisible());
    }

    // A save of several additions, told step by step, widens nothing in the
    // manager: no scroll area shows a bar across, and nothing in one is
    // wider than the view it scrolls in, at any step of the save.
    void aSaveWidensNothingInTheManager()
    {
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        QWidget window;
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *manager = new LanguageManagerSheet(languages, &window);
        manager->setAttribute(Qt::WA_DeleteOnClose);
        manager->open();
        QTRY_VERIFY(manager->isVisible());
        for (const QString &locale : {QStringLiteral("fr-FR"), QStringLiteral("it"), QStringLiteral("ja"),
                                      QStringLiteral("nl-NL")})
            addInManager(manager, languages, locale);
        // What stands wider than its room: a scroll area's bar across, or a
        // widget in it wider than its view.
        const auto tooWide = [manager]() -> QString {
            for (QAbstractScrollArea *area : manager->findChildren<QAbstractScrollArea *>()) {
                if (!area->isVisible())
                    continue;
                if (area->horizontalScrollBar()->isVisible())
                    return QStringLiteral("%1 shows a bar across").arg(area->objectName());
                QWidget *viewport = area->viewport();
                for (QWidget *inside : viewport->findChildren<QWidget *>()) {
                    if (!inside->isVisibleTo(viewport) || inside->parentWidget() != viewport)
                        continue;
                    if (inside->width() > viewport->width() ||
                        inside->minimumSizeHint().width() > viewport->width())
                        return QStringLiteral("%1 is %2 (at least %3) wide in a view of %4")
                            .arg(inside->metaObject()->className())
                            .arg(inside->width())
                            .arg(inside->minimumSizeHint().width())
                            .arg(viewport->width());
                }
            }
            return {};
        };
        QCOMPARE(tooWide(), QString());
        QString seen;
        // Each step, once laid out.
        connect(languages.get(), &AppLanguages::saveStateChanged, manager, [&seen, tooWide, manager] {
            QTimer::singleShot(0, manager, [&seen, tooWide, manager] {
                kit::layOutNow(manager);
                if (seen.isEmpty())
                    seen = tooWide();
            });
        });
        // And each layout in the manager, once done: what a step's words
        // widen shows there.
        bool checkPending = false;
        const QPointer<LanguageManagerSheet> watched(manager);
        EventSpy layouts(qApp, [&seen, &checkPending, tooWide, watched](QObject *object, QEvent *event) {
            if (event->type() != QEvent::LayoutRequest || checkPending || !watched)
                return;
            auto *widget = qobject_cast<QWidget *>(object);
            if (!widget || (widget != watched && !watched->isAncestorOf(widget)))
                return;
            checkPending = true;
            QTimer::singleShot(0, watched, [&seen, &checkPending, tooWide] {
                checkPending = false;
                if (seen.isEmpty())
                    seen = tooWide();
            });
        });
        // Each language's store texts are answered when the test says: each
        // step stands while its layout is looked at.
        fixture.server->holdReplies(QStringLiteral("POST"), QStringLiteral("/v1/appStoreVersionLocalizations"));
        kit::PendingChangesIndicator *bar = manager->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(bar->saveButton()));
        QTRY_VERIFY(languages->isSaveRunning());
        for (int step = 0; step < 4; ++step) {
            QTRY_COMPARE(fixture.server->heldReplies(), 1);
            QVERIFY(testing::runQueuedWork());
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            QCOMPARE(tooWide(), QString());
            fixture.server->releaseReplies(1);
        }
        fixture.server->stopHolding();
        QTRY_VERIFY_WITH_TIMEOUT(!languages->isSaveRunning() || !seen.isEmpty(), 15000);
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        QTRY_VERIFY_WITH_TIMEOUT(!languages->hasUnsavedChanges(), 15000);
        // A caret blinking in a field is no layout.
        const int flash = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        const auto restoreFlash = qScopeGuard([flash] { QApplication::setCursorFlashTime(flash); });
        const auto outcome = testing::waitUntilIdle(manager);
        QVERIFY2(outcome.idle, qPrintable(outcome.report));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        QCOMPARE(tooWide(), QString());
        manager->close();
        fixture.stop();
    }

    // A save of two additions whose second is refused stored the first: the
    // alert says which was added and which was not, never that nothing was
    // saved, and the manager lists the added one as the version's own.
    void aSaveThatStoppedPartWaySaysWhatItSaved()
    {
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        QWidget window;
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *manager = new LanguageManagerSheet(languages, &window);
        manager->setAttribute(Qt::WA_DeleteOnClose);
        manager->open();
        QTRY_VERIFY(manager->isVisible());
        addInManager(manager, languages, QStringLiteral("fr-FR"));
        addInManager(manager, languages, QStringLiteral("it"));
        // Italian's store texts are there already, made elsewhere since the
        // app was read: creating them is refused as a duplicate.
        fixture.server->put(QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("vl-it-elsewhere"),
                            QJsonObject{{QStringLiteral("locale"), QStringLiteral("it")}},
                            fixtures::AppInformationFixture::to(QStringLiteral("appStoreVersion"),
                                                                QStringLiteral("appStoreVersions"),
                                                                QStringLiteral("v-next")));
        kit::PendingChangesIndicator *bar = manager->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(bar->saveButton()));
        const auto alert = [manager] { return manager->findChild<QMessageBox *>(QStringLiteral("saveErrorAlert")); };
        QTRY_VERIFY_WITH_TIMEOUT(alert(), 15000);
        QCOMPARE(alert()->text(), QStringLiteral("Some of your changes could not be saved."));
        const QString told = alert()->informativeText();
        QVERIFY2(told.startsWith(QStringLiteral("%1 (fr-FR) was added. Adding %2 (it) failed: ")
                                     .arg(localeDisplayName(QStringLiteral("fr-FR")),
                                          localeDisplayName(QStringLiteral("it")))),
                 qPrintable(told));
        QVERIFY(testing::clickWhenReachable(alert()->button(QMessageBox::Ok)));
        QTRY_VERIFY(!alert());

        // What the manager shows is what App Store Connect holds.
        QVERIFY(!languages->isPendingAddition(QStringLiteral("fr-FR")));
        QVERIFY(languages->appInfoLocalizationId(QStringLiteral("fr-FR")));
        QVERIFY(languages->isPendingAddition(QStringLiteral("it")));
        QTRY_VERIFY(managerTags(manager, QStringLiteral("fr-FR")) &&
                    !managerTags(manager, QStringLiteral("fr-FR"))->contains(QStringLiteral("New")));
        QVERIFY(managerTags(manager, QStringLiteral("it")) &&
                managerTags(manager, QStringLiteral("it"))->contains(QStringLiteral("New")));
        manager->close();
        fixture.stop();
    }

    // Every localization answered only after the client gave up, each
    // arrived all the same: a read-back finds them, the languages are added
    // whole, and the save is told as saved, not as failed.
    void languagesAnsweredTooLateAreAddedOnceReadBack()
    {
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start(std::chrono::milliseconds(1000)));
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        QWidget window;
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *manager = new LanguageManagerSheet(languages, &window);
        manager->setAttribute(Qt::WA_DeleteOnClose);
        manager->open();
        QTRY_VERIFY(manager->isVisible());
        addInManager(manager, languages, QStringLiteral("fr-FR"));
        addInManager(manager, languages, QStringLiteral("it"));
        // Every creation lands as it arrives, and its answer is held until
        // the test lets it go, long after the client gave up on it.
        for (const char *path : {"/v1/appInfoLocalizations", "/v1/appStoreVersionLocalizations"})
            fixture.server->holdReplies(QStringLiteral("POST"), QString::fromLatin1(path));
        kit::PendingChangesIndicator *bar = manager->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QVERIFY(testing::clickWhenReachable(bar->saveButton()));
        QTRY_VERIFY(languages->isSendingLanguages());
        const auto alert = [manager] { return manager->findChild<QMessageBox *>(QStringLiteral("saveErrorAlert")); };
        QTRY_VERIFY_WITH_TIMEOUT(!languages->isSaveRunning() || alert(), 20000);
        QVERIFY2(!alert(), alert() ? qPrintable(alert()->informativeText()) : "");
        // Each half of each language sent once, and none answered.
        QCOMPARE(fixture.server->heldReplies(), 4);
        fixture.server->stopHolding();
        for (const QString &locale : {QStringLiteral("fr-FR"), QStringLiteral("it")}) {
            QVERIFY(!languages->isPendingAddition(locale));
            QVERIFY(languages->appInfoLocalizationId(locale) && languages->appStoreVersionLocalizationId(locale));
            QTRY_VERIFY(managerTags(manager, locale) && !managerTags(manager, locale)->contains(QStringLiteral("New")));
            int held = 0;
            for (const char *type : {"appInfoLocalizations", "appStoreVersionLocalizations"})
                for (const QJsonObject &resource : fixture.server->resources(QString::fromLatin1(type)))
                    held += resource.value("attributes").toObject().value("locale") == locale;
            QCOMPARE(held, 2);
        }
        QVERIFY(!bar->isVisible() || !bar->saveButton()->isEnabled());
        manager->close();
        fixture.stop();
    }

    // A language change whose answer comes too late may have been applied all
    // the same: what the version holds then decides. Arrived, it is saved as
    // an answered one is, and the next save sends it not again; unread, it
    // stays pending, the sheet says it may or may not have arrived, and the
    // next save reads before it sends.
    void aTimedOutLanguageChangeIsReadBack_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<bool>("readBackFails");
        // The change lands only after the read-back looked for it.
        QTest::addColumn<bool>("landsLate");
        QTest::newRow("add arrived") << true << false << false;
        QTest::newRow("remove arrived") << false << false << false;
        QTest::newRow("read-back fails") << true << true << false;
        QTest::newRow("add lands late") << true << false << true;
        QTest::newRow("remove lands late") << false << false << true;
    }
    void aTimedOutLanguageChangeIsReadBack()
    {
        QFETCH(bool, adding);
        QFETCH(bool, readBackFails);
        QFETCH(bool, landsLate);
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start(std::chrono::milliseconds(1000)));
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));
        QWidget window;
        auto *button = new LanguageSwitcherButton(languages, &window);
        window.resize(400, 200);
        window.show();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
        LanguageSwitcherSheet *sheet = button->sheet();
        const auto addByClick = [sheet](const QString &locale) {
            AvailableLanguageCard *found = nullptr;
            for (AvailableLanguageCard *card : sheet->availableCards())
                found = card->locale() == locale ? card : found;
            QVERIFY(found);
            QTest::mouseClick(found, Qt::LeftButton);
        };
        const QString locale = adding ? QStringLiteral("fr-FR") : QStringLiteral("de-DE");
        if (adding) {
            addByClick(locale);
        } else {
            QTRY_VERIFY(activeCard(sheet, locale) && activeCard(sheet, locale)->removeButton());
            testing::enter(activeCard(sheet, locale));
            QVERIFY(testing::clickWhenReachable(activeCard(sheet, locale)->removeButton()));
            answerConfirmation(QStringLiteral("Remove"));
        }
        kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());

        fixture.server->clearRequests();
        // The store texts' change is answered only after the client gave up
        // on it; landing late, it reaches the store when the test says.
        const QString method = adding ? QStringLiteral("POST") : QStringLiteral("DELETE");
        fixture.server->holdReplies(method, QStringLiteral("/v1/appStoreVersionLocalizations"));
        if (landsLate)
            fixture.server->holdLateWrites(method, QStringLiteral("/v1/appStoreVersionLocalizations"));
        const QString readBack = QStringLiteral("/v1/appStoreVersions/v-next/appStoreVersionLocalizations");
        if (readBackFails)
            fixture.server->failNext(QStringLiteral("GET"), readBack, 500);
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        const auto sent = [&fixture] {
            QStringList lines;
            for (const fakes::RecordedRequest &request : fixture.server->requests())
                lines.append(request.method + QLatin1Char(' ') + request.path);
            return lines;
        };
        const auto alert = [sheet] { return sheet->findChild<QMessageBox *>(QStringLiteral("saveErrorAlert")); };
        QTRY_COMPARE(fixture.server->heldReplies(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(alert() || !languages->hasUnsavedChanges(), 10000);
        QCOMPARE(fixture.server->heldReplies(), 1);
        fixture.server->stopHolding();
        const auto heldVersionLocalization = [&fixture, &locale]() -> std::optional<QString> {
            for (const QJsonObject &resource :
                 fixture.server->resources(QStringLiteral("appStoreVersionLocalizations")))
                if (resource[QStringLiteral("attributes")][QStringLiteral("locale")].toString() == locale)
                    return resource[QStringLiteral("id")].toString();
            return std::nullopt;
        };

        if (landsLate) {
            // Not seen by the read-back, the change is kept unconfirmed and
            // said to be not seen yet; once it has landed, the next save
            // looks first and sends only what is left.
            QTRY_VERIFY(alert());
            const QString name = localeDisplayName(locale);
            QCOMPARE(alert()->informativeText(),
                     adding ? QStringLiteral("Adding %1 (fr-FR) got no answer in time, and the new language is not "
                                             "seen yet on App Store Connect: it may still arrive. The change is kept "
                                             "here; saving again looks for it first and sends it only if it has not "
                                             "arrived.")
                                  .arg(name)
                            : QStringLiteral("Removing %1 (de-DE) got no answer in time, and the removal is not seen "
                                             "yet: App Store Connect still shows that language, and the removal may "
                                             "still arrive. The change is kept here; saving again looks first and "
                                             "removes it only if it is still there.")
                                  .arg(name));
            QVERIFY(adding ? languages->isPendingAddition(locale) : languages->isMarkedForRemoval(locale));
            QVERIFY(testing::clickWhenReachable(alert()->button(QMessageBox::Ok)));
            QTRY_VERIFY(!alert());
            QCOMPARE(bool(heldVersionLocalization()), !adding);
            QCOMPARE(fixture.server->heldLateWrites(), 1);
            fixture.server->landLateWrites();
            QCOMPARE(bool(heldVersionLocalization()), adding);
            fixture.server->clearRequests();
            QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!languages->hasUnsavedChanges(), 10000);
            QCOMPARE(sent(), adding ? (QStringList{QStringLiteral("GET ") + readBack,
                                                   QStringLiteral("GET /v1/appInfos/info-next/appInfoLocalizations"),
                                                   QStringLiteral("POST /v1/appInfoLocalizations")})
                                    : (QStringList{QStringLiteral("GET ") + readBack,
                                                   QStringLiteral("DELETE /v1/appInfoLocalizations/il-de")}));
            for (const fakes::RecordedRequest &request : fixture.server->requests())
                QVERIFY2(request.status < 400, qPrintable(request.path));
        } else if (readBackFails) {
            QTRY_VERIFY(alert());
            QCOMPARE(alert()->informativeText(),
                     QStringLiteral("App Store Connect did not answer in time, so %1 (fr-FR) may or may not have "
                                    "been added. The change is kept here to send again.")
                         .arg(localeDisplayName(locale)));
            QVERIFY(languages->isPendingAddition(locale));
            QVERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
            QVERIFY(testing::clickWhenReachable(alert()->button(QMessageBox::Ok)));
            QTRY_VERIFY(!alert());
            // Sent again, it is read first and found: only the app information texts follow.
            fixture.server->clearRequests();
            QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!languages->hasUnsavedChanges(), 10000);
            QCOMPARE(sent(), (QStringList{QStringLiteral("GET ") + readBack,
                                          QStringLiteral("GET /v1/appInfos/info-next/appInfoLocalizations"),
                                          QStringLiteral("POST /v1/appInfoLocalizations")}));
        } else if (adding) {
            QTRY_VERIFY(!languages->hasUnsavedChanges());
            QCOMPARE(sent(), (QStringList{QStringLiteral("POST /v1/appStoreVersionLocalizations"),
                                          QStringLiteral("GET ") + readBack,
                                          QStringLiteral("GET /v1/appInfos/info-next/appInfoLocalizations"),
                                          QStringLiteral("POST /v1/appInfoLocalizations")}));
        } else {
            QTRY_VERIFY(!languages->hasUnsavedChanges());
            QCOMPARE(sent(), (QStringList{QStringLiteral("DELETE /v1/appStoreVersionLocalizations/vl-de"),
                                          QStringLiteral("GET ") + readBack,
                                          QStringLiteral("DELETE /v1/appInfoLocalizations/il-de")}));
        }
        QVERIFY(!alert());
        QTRY_VERIFY(!bar->isVisible());
        QCOMPARE(languages->appStoreVersionLocalizationId(locale), heldVersionLocalization());
        const std::optional<QString> infoId = languages->appInfoLocalizationId(locale);
        QCOMPARE(bool(infoId), adding);
        if (adding) {
            QVERIFY(fixture.server->resource(QStringLiteral("appInfoLocalizations"), *infoId));
            QTRY_VERIFY(activeCard(sheet, locale) && activeCard(sheet, locale)->badges().isEmpty());
        } else {
            QVERIFY(!fixture.server->resource(QStringLiteral("appInfoLocalizations"), QStringLiteral("il-de")));
            QTRY_VERIFY(!activeCard(sheet, locale));
        }

        // The next save sends only what is new, and nothing is refused.
        fixture.server->clearRequests();
        addByClick(QStringLiteral("it"));
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!languages->hasUnsavedChanges());
        QCOMPARE(sent().first(), QStringLiteral("POST /v1/appStoreVersionLocalizations"));
        for (const fakes::RecordedRequest &request : fixture.server->requests()) {
            QVERIFY2(request.status < 400, qPrintable(request.path));
            QVERIFY2(
                request.body.toObject()[QStringLiteral("data")][QStringLiteral("attributes")][QStringLiteral("locale")]
                        .toString() != locale,
                qPrintable(request.path));
        }
        QVERIFY(!alert());
        QTest::keyClick(sheet, Qt::Key_Escape);
        fixture.stop();
    }

    // A card that the sheet brings under a pointer at rest shows no hover
    // until the pointer moves on it. Pointer moves and clicks go through the
    // window, as the platform delivers them.
    void aCardUnderAStillPointerTakesHoverOnlyOnAMove()
    {
        auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE")});
        QWidget window;
        auto *button = new LanguageSwitcherButton(languages, &window);
        button->move(10, 10);
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto clickButton = [&] {
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
            QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
            QVERIFY(QTest::qWaitForWindowExposed(button->sheet()));
        };
        clickButton();
        const QList<ActiveLanguageCard *> cards = button->sheet()->activeCards();
        QVERIFY(!cards.isEmpty());
        const QString locale = cards.last()->locale();
        const QPoint spot = cards.last()->mapToGlobal(cards.last()->rect().center());
        QTest::keyClick(button->sheet(), Qt::Key_Escape);
        QTRY_VERIFY(!button->sheet());
        // The button moves to where that card shows: a click on it leaves the
        // pointer resting where the sheet then brings the card.
        button->move(window.mapFromGlobal(spot) - button->rect().center());
        QTRY_VERIFY(testing::reachable(button));
        // Where the pointer is, for whatever asks the system: there.
        QCursor::setPos(spot);
        QTRY_COMPARE(QCursor::pos(), spot);
        clickButton();
        ActiveLanguageCard *card = activeCard(button->sheet(), locale);
        QVERIFY(card);
        QCOMPARE(card->mapToGlobal(card->rect().center()), spot);
        // The crossing a platform sends for a window shown under the pointer.
        if (!card->underMouse()) {
            QEnterEvent crossing(QPointF(card->rect().center()), QPointF(spot), QPointF(spot));
            QApplication::sendEvent(card, &crossing);
        }
        // And the move to the same point some platforms send after it, as
        // the window hands it to the card.
        QMouseEvent still(QEvent::MouseMove, QPointF(card->rect().center()), QPointF(spot), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(card, &still);
        QVERIFY(testing::runQueuedWork());
        QVERIFY(!card->isHovered());
        QVERIFY(!card->removeButton() || !card->removeButton()->isVisible());

        // The pointer's own move on it.
        QWindow *sheetWindow = button->sheet()->windowHandle();
        QTest::mouseMove(sheetWindow, sheetWindow->mapFromGlobal(spot + QPoint(4, 1)));
        QTRY_VERIFY(card->isHovered());
        QTest::keyClick(button->sheet(), Qt::Key_Escape);
    }

    // A pointer that jumps onto a card in one move, as a quick hand or a
    // tablet does, shows the card's actions at once: a click where the star
    // shows stars the language instead of switching to it.
    void aPointerJumpingOntoACardShowsItsActions()
    {
        auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE")});
        LanguageSwitcherSheet sheet(languages);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QWindow *window = sheet.windowHandle();
        const QPoint away = sheet.searchBar()->mapTo(&sheet, QPoint(sheet.searchBar()->width() / 2, -8));
        QTest::mouseMove(window, away);
        ActiveLanguageCard *card = nullptr;
        QTRY_VERIFY((card = activeCard(&sheet, QStringLiteral("de-DE"))) && card->setPrimaryButton());
        testing::scrollIntoView(card);
        QTRY_VERIFY(testing::reachable(card));
        const auto *reveal = qobject_cast<const motion::TrailingReveal *>(
            card->setPrimaryButton()->parentWidget()->parentWidget());
        QVERIFY(reveal);
        // Where the star shows once it is out.
        const QPoint centre = card->mapTo(&sheet, card->rect().center());
        QTest::mouseMove(window, centre);
        QTest::mouseMove(window, centre + QPoint(3, 1));
        QTRY_VERIFY(card->isHovered() && reveal->isRevealed() && !reveal->isRunning());
        QToolButton *star = card->setPrimaryButton();
        const QPoint spot = star->mapTo(&sheet, star->rect().center());
        QTest::mouseMove(window, away);
        QTRY_VERIFY(!card->isHovered() && !reveal->isRunning());
        QVERIFY(!star->isVisible());

        QTest::mouseMove(window, spot);
        QVERIFY(card->isHovered());
        QTRY_VERIFY(reveal->isRevealed() && !reveal->isRunning());
        QTest::mouseClick(window, Qt::LeftButton, {}, spot);
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) &&
                    box->objectName() == QLatin1String("languageConfirmation"));
        QCOMPARE(languages->currentLanguage().locale, QStringLiteral("en-US"));
        answerConfirmation(QStringLiteral("Set as Primary"));
        QTRY_COMPARE(languages->primaryLanguage.wrappedValue().locale, QStringLiteral("de-DE"));
        QCOMPARE(languages->currentLanguage().locale, QStringLiteral("en-US"));
    }

    // A click at once after a jump onto the place where a card's action
    // shows comes before the action is all the way out: it takes that
    // action, which asks first (Cancel is the default), and never switches
    // the language. Once out, the action asks as well.
    void aClickWhereAnActionShowsTakesIt_data()
    {
        QTest::addColumn<bool>("star");
        QTest::addColumn<QString>("title");
        QTest::newRow("the star") << true << QStringLiteral("Set Primary Language");
        QTest::newRow("remove") << false << QStringLiteral("Remove Language");
    }
    void aClickWhereAnActionShowsTakesIt()
    {
        QFETCH(bool, star);
        QFETCH(QString, title);
        auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE")});
        LanguageSwitcherSheet sheet(languages);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QWindow *window = sheet.windowHandle();
        const QPoint away = sheet.searchBar()->mapTo(&sheet, QPoint(sheet.searchBar()->width() / 2, -8));
        QTest::mouseMove(window, away);
        ActiveLanguageCard *card = nullptr;
        QTRY_VERIFY((card = activeCard(&sheet, QStringLiteral("de-DE"))) && card->setPrimaryButton() &&
                    card->removeButton());
        testing::scrollIntoView(card);
        QTRY_VERIFY(testing::reachable(card));
        const auto *reveal =
            qobject_cast<const motion::TrailingReveal *>(card->setPrimaryButton()->parentWidget()->parentWidget());
        QVERIFY(reveal);
        const QPoint centre = card->mapTo(&sheet, card->rect().center());
        QTest::mouseMove(window, centre);
        QTest::mouseMove(window, centre + QPoint(3, 1));
        QTRY_VERIFY(card->isHovered() && reveal->isRevealed() && !reveal->isRunning());
        QToolButton *action = star ? card->setPrimaryButton() : card->removeButton();
        const QPoint spot = action->mapTo(&sheet, action->rect().center());
        QTest::mouseMove(window, away);
        QTRY_VERIFY(!card->isHovered() && !reveal->isRunning());
        QVERIFY(!action->isVisible());

        const auto answered = [&](const char *when) {
            QMessageBox *box = nullptr;
            QTRY_VERIFY2((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())), when);
            QCOMPARE(box->objectName(), QStringLiteral("languageConfirmation"));
            QCOMPARE(box->windowTitle(), title);
            QVERIFY(box->defaultButton());
            QCOMPARE(box->defaultButton()->text(), QStringLiteral("Cancel"));
            answerConfirmation(QStringLiteral("Cancel"));
            // One question, and none after it.
            const auto questions = [] {
                int open = 0;
                for (QWidget *top : QApplication::topLevelWidgets())
                    open += top->isVisible() && top->objectName() == QLatin1String("languageConfirmation");
                return open;
            };
            QTRY_COMPARE(questions(), 0);
            QVERIFY(testing::runQueuedWork());
            QCOMPARE(questions(), 0);
        };
        QSignalSpy switches(languages.get(), &AppLanguages::currentLanguageChanged);
        QTest::mouseMove(window, spot);
        QTest::mouseClick(window, Qt::LeftButton, {}, spot);
        answered("right after the jump");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(switches.count(), 0);
        QCOMPARE(languages->currentLanguage().locale, QStringLiteral("en-US"));
        QCOMPARE(languages->primaryLanguage.wrappedValue().locale, QStringLiteral("en-US"));
        QCOMPARE(localesOf(filteredActiveLanguages(*languages, QString())),
                 (QStringList{QStringLiteral("en-US"), QStringLiteral("de-DE")}));
        QVERIFY(!languages->isMarkedForRemoval(QStringLiteral("de-DE")));
        // Once out, the action asks. The question took the pointer off the
        // card: it comes back onto it.
        QTest::mouseMove(window, centre);
        QTest::mouseMove(window, centre + QPoint(3, 1));
        QTRY_VERIFY(action->isVisible() && !reveal->isRunning());
        QTest::mouseMove(window, spot);
        QTest::mouseClick(window, Qt::LeftButton, {}, spot);
        answered("once out");
        QCOMPARE(switches.count(), 0);
        QCOMPARE(languages->currentLanguage().locale, QStringLiteral("en-US"));
    }

    // The Set as Primary question, from a card or from the manager's row,
    // says the change waits for Save and what takes it back; Enter or
    // Escape on it changes nothing.
    void theSetAsPrimaryQuestionSaysItWaitsForSave_data()
    {
        QTest::addColumn<bool>("manager");
        QTest::addColumn<int>("key");
        QTest::newRow("card, enter") << false << int(Qt::Key_Return);
        QTest::newRow("card, escape") << false << int(Qt::Key_Escape);
        QTest::newRow("manager, enter") << true << int(Qt::Key_Return);
        QTest::newRow("manager, escape") << true << int(Qt::Key_Escape);
    }
    void theSetAsPrimaryQuestionSaysItWaitsForSave()
    {
        QFETCH(bool, manager);
        QFETCH(int, key);
        auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("fr-FR")});
        std::unique_ptr<LanguageListSheet> sheet;
        if (manager)
            sheet = std::make_unique<LanguageManagerSheet>(languages);
        else
            sheet = std::make_unique<LanguageSwitcherSheet>(languages);
        sheet->show();
        QVERIFY(QTest::qWaitForWindowExposed(sheet.get()));
        QToolButton *star = nullptr;
        QWidget *entry = nullptr;
        QTRY_VERIFY([&] {
            if (manager) {
                for (LanguageRow *row : static_cast<LanguageManagerSheet *>(sheet.get())->rows()) {
                    if (row->locale() == QLatin1String("de-DE")) {
                        entry = row;
                        star = row->setPrimaryButton();
                    }
                }
            } else if (ActiveLanguageCard *card =
                           activeCard(static_cast<LanguageSwitcherSheet *>(sheet.get()), QStringLiteral("de-DE"))) {
                entry = card;
                star = card->setPrimaryButton();
            }
            return star != nullptr;
        }());
        QVERIFY(testing::enter(entry));
        QTRY_VERIFY(star->isVisible());
        QVERIFY(testing::clickWhenReachable(star));
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) &&
                    box->objectName() == QLatin1String("languageConfirmation"));
        QVERIFY(QTest::qWaitForWindowActive(box));
        const QString name = localeDisplayName(QStringLiteral("de-DE"));
        QCOMPARE(box->text(), QStringLiteral("Set %1 as the primary language for your app? It becomes primary when "
                                             "you save your language changes. Until then, Discard takes it back.")
                                  .arg(name));
        const QPointer<QMessageBox> asked(box);
        QTest::keyClick(box->windowHandle(), Qt::Key(key));
        QTRY_VERIFY(!asked || !asked->isVisible());
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(languages->primaryLanguage.wrappedValue().locale, QStringLiteral("en-US"));
        QVERIFY(!languages->hasUnsavedChanges());
    }

    // The star shows only under the pointer: the question it asks gives the
    // keyboard back where it can be seen, however it was asked and
    // answered: on the card itself, or on the row's check, which shows that
    // it holds the keyboard. Never on the star, gone with the pointer.
    void theKeyboardComesBackInSightAfterSetAsPrimary_data()
    {
        QTest::addColumn<bool>("manager");
        QTest::addColumn<bool>("byKeys");
        QTest::addColumn<QString>("answer");
        QTest::newRow("card, clicked, set") << false << false << QStringLiteral("Set as Primary");
        QTest::newRow("card, clicked, cancel") << false << false << QStringLiteral("Cancel");
        QTest::newRow("card, keys, cancel") << false << true << QStringLiteral("Cancel");
        QTest::newRow("card, keys, set") << false << true << QStringLiteral("Set as Primary");
        QTest::newRow("manager, clicked, set") << true << false << QStringLiteral("Set as Primary");
        QTest::newRow("manager, clicked, cancel") << true << false << QStringLiteral("Cancel");
        QTest::newRow("manager, keys, cancel") << true << true << QStringLiteral("Cancel");
    }
    void theKeyboardComesBackInSightAfterSetAsPrimary()
    {
        QFETCH(bool, manager);
        QFETCH(bool, byKeys);
        QFETCH(QString, answer);
        FocusRings::install();
        auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("fr-FR")});
        std::unique_ptr<LanguageListSheet> sheet;
        if (manager)
            sheet = std::make_unique<LanguageManagerSheet>(languages);
        else
            sheet = std::make_unique<LanguageSwitcherSheet>(languages);
        sheet->show();
        QVERIFY(QTest::qWaitForWindowActive(sheet.get()));
        const auto entryOf = [&](const QString &locale) -> QWidget * {
            if (manager) {
                for (LanguageRow *row : static_cast<LanguageManagerSheet *>(sheet.get())->rows())
                    if (row->locale() == locale)
                        return row;
                return nullptr;
            }
            return activeCard(static_cast<LanguageSwitcherSheet *>(sheet.get()), locale);
        };
        const auto starOf = [](QWidget *entry) -> QToolButton * {
            if (!entry)
                return nullptr;
            if (auto *row = qobject_cast<LanguageRow *>(entry))
                return row->setPrimaryButton();
            return static_cast<ActiveLanguageCard *>(entry)->setPrimaryButton();
        };
        const QString german = QStringLiteral("de-DE");
        QTRY_VERIFY(starOf(entryOf(german)));
        QToolButton *star = starOf(entryOf(german));
        QVERIFY(testing::enter(entryOf(german)));
        QTRY_VERIFY(star->isVisible());
        if (byKeys) {
            QVERIFY(testing::tabTo(star));
            QTest::keyClick(star, Qt::Key_Space);
        } else {
            QVERIFY(testing::clickWhenReachable(star));
        }
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) &&
                    box->objectName() == QLatin1String("languageConfirmation"));
        QVERIFY(QTest::qWaitForWindowActive(box));
        const QPointer<QMessageBox> asked(box);
        answerConfirmation(answer);
        // The focus given back shows the ring, though the answer was clicked.
        QTRY_VERIFY(FocusRings::ringedWidget() && FocusRings::ringedWidget() == sheet->focusWidget());
        QTRY_VERIFY(!asked || !asked->isVisible());
        QTRY_VERIFY(sheet->isActiveWindow());
        QVERIFY(testing::runQueuedWork());
        // The pointer went to the answer, off the card.
        if (entryOf(german))
            testing::leave(entryOf(german), sheet->searchBar());
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(languages->primaryLanguage.wrappedValue().locale,
                 answer == QLatin1String("Cancel") ? QStringLiteral("en-US") : german);
        // The control the keyboard goes back to as the sheet is the user's window again.
        QWidget *focused = sheet->focusWidget();
        QVERIFY(focused);
        QVERIFY2(focused != starOf(entryOf(german)), qPrintable(focused->accessibleName()));
        QVERIFY2(focused->isVisible(), qPrintable(QStringLiteral("%1 %2").arg(
                                           QString::fromLatin1(focused->metaObject()->className()), focused->objectName())));
        // The card itself; in the manager, the row's check.
        if (manager)
            QCOMPARE(focused, static_cast<LanguageRow *>(entryOf(german))->selectionButton());
        else
            QCOMPARE(focused, entryOf(german));
    }

    // Set as Primary marks the new primary where its card stands: under the
    // pointer that clicked the star, from any card, the same card stays, and
    // the card that was primary loses its mark where it is. Opened again,
    // the sheet lists the primary first.
    void settingThePrimaryMovesNoCardUnderThePointer_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("the last card") << QStringLiteral("fr-FR");
        QTest::newRow("a card between others") << QStringLiteral("en-AU");
    }
    void settingThePrimaryMovesNoCardUnderThePointer()
    {
        QFETCH(QString, locale);
        const auto languages = languagesOf(
            {QStringLiteral("en-US"), QStringLiteral("en-AU"), QStringLiteral("de-DE"), QStringLiteral("fr-FR")});
        LanguageSwitcherSheet sheet(languages);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QVERIFY(testing::runQueuedWork());
        const QStringList order = localesOf(sheet.activeCards());
        QCOMPARE(order.first(), QStringLiteral("en-US"));
        QVERIFY(order.indexOf(locale) > 0);
        ActiveLanguageCard *card = activeCard(&sheet, locale);
        QVERIFY(card);
        testing::scrollIntoView(card);
        QTRY_VERIFY(testing::reachable(card));
        QWindow *window = sheet.windowHandle();
        const QPoint centre = card->mapTo(&sheet, card->rect().center());
        QTest::mouseMove(window, centre);
        QTest::mouseMove(window, centre + QPoint(3, 1));
        QTRY_VERIFY(card->isHovered() && card->setPrimaryButton() && card->setPrimaryButton()->isVisible());
        QToolButton *star = card->setPrimaryButton();
        QTRY_VERIFY(testing::reachable(star));
        // The pointer rests on the star it clicks, and stays there as the
        // confirmation is answered from the keyboard's side of the box.
        const QPoint at = star->mapToGlobal(star->rect().center());
        QVERIFY(clickAtRest(&sheet, at));
        answerConfirmation(QStringLiteral("Set as Primary"));
        QTRY_COMPARE(languages->primaryLanguage.wrappedValue().locale, locale);
        QTRY_VERIFY(activeCard(&sheet, locale) &&
                    activeCard(&sheet, locale)->badges().contains(QStringLiteral("Primary")));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(QCursor::pos(), at);
        QCOMPARE(localesOf(sheet.activeCards()), order);
        QCOMPARE(languageAt(&sheet, at), locale);
        QVERIFY(!activeCard(&sheet, QStringLiteral("en-US"))->badges().contains(QStringLiteral("Primary")));

        // A language added meanwhile comes in among the cards, which keep
        // their order.
        QVERIFY(languages->addLanguage(QStringLiteral("ca")));
        QTRY_VERIFY(activeCard(&sheet, QStringLiteral("ca")));
        QStringList others = localesOf(sheet.activeCards());
        others.removeAll(QStringLiteral("ca"));
        QCOMPARE(others, order);

        LanguageSwitcherSheet reopened(languages);
        reopened.show();
        QVERIFY(testing::runQueuedWork());
        QTRY_VERIFY(!reopened.activeCards().isEmpty());
        QCOMPARE(localesOf(reopened.activeCards()).first(), locale);
    }

    // The whole road against the fake store, as a user drives it.
    void addSaveRemoveAndSwitch()
    {
        fixtures::AppInformationFixture fixture;
        QVERIFY(fixture.start());
        fixture.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        const AppStore::AppPtr app = testing::waitFor(fixture.service->populateAppDetails(QStringLiteral("app-1")));
        app->appInfo()->setCurrentLocale(QStringLiteral("en-US"));
        AppStoryDescription texts(app,
                                  std::make_unique<AppStoreConnectAppStoryDescriptionRepository>(fixture.provider));
        auto languages = std::make_shared<AppLanguages>(app->makeAppLanguages(fixture.service));

        QWidget window;
        auto *button = new LanguageSwitcherButton(languages, &window);
        window.resize(400, 200);
        window.show();
        QCOMPARE(button->countText(), QStringLiteral("2 languages"));
        QCOMPARE(LanguageBadge(1, std::nullopt).text(), QStringLiteral("1 language"));
        QCOMPARE(button->languageName(), localeDisplayName(QStringLiteral("en-US")));
        QVERIFY(testing::clickWhenReachable(button));
        LanguageSwitcherSheet *sheet = button->sheet();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isVisible());
        // Its size, where the screen has room for it; a narrower screen narrows it.
        QVERIFY2(sheet->width() <= 900 && sheet->height() <= 700 && sheet->width() >= 600,
                 qPrintable(QStringLiteral("%1x%2").arg(sheet->width()).arg(sheet->height())));
        QCOMPARE(localesOf(sheet->activeCards()), (QStringList{QStringLiteral("en-US"), QStringLiteral("de-DE")}));
        QCOMPARE(sheet->availableCards().size(), 37);
        // The pointer rests off the lists, by the sheet's corner, wherever an
        // earlier test left it: one resting on the lists keeps a picked card.
        const QPoint aside(2, 2);
        QTest::mouseMove(sheet, aside);
        QTRY_COMPARE(QCursor::pos(), sheet->mapToGlobal(aside));

        // Add: the card moves from one grid to the other, the bar names it.
        AvailableLanguageCard *french = nullptr;
        for (AvailableLanguageCard *card : sheet->availableCards())
            french = card->locale() == QStringLiteral("fr-FR") ? card : french;
        QVERIFY(french);
        fixture.server->clearRequests();
        testing::scrollIntoView(french);
        QVERIFY(testing::clickWhenReachable(french));
        QTRY_VERIFY(localesOf(sheet->activeCards()).contains(QStringLiteral("fr-FR")));
        QVERIFY(!localesOf(sheet->availableCards()).contains(QStringLiteral("fr-FR")));
        QCOMPARE(sheet->addBadgeText(), QStringLiteral("36 languages"));
        QCOMPARE(button->countText(), QStringLiteral("3 languages"));
        kit::PendingChangesIndicator *bar = sheet->formContainer()->pendingChanges();
        QVERIFY(bar);
        QTRY_VERIFY(bar->isVisible());
        QVERIFY2(bar->detail().contains(QStringLiteral("1 language to add")), qPrintable(bar->detail()));
        for (ActiveLanguageCard *card : sheet->activeCards()) {
            if (card->locale() == QStringLiteral("fr-FR"))
                QCOMPARE(card->badges(), QStringList{QStringLiteral("New")});
        }

        QVERIFY(testing::clickWhenReachable(bar->saveButton()));
        QTRY_VERIFY(!languages->hasUnsavedChanges());
        QStringList sent;
        for (const fakes::RecordedRequest &request : fixture.server->requests())
            sent.append(request.method + QLatin1Char(' ') + request.path);
        QCOMPARE(sent, (QStringList{QStringLiteral("POST /v1/appStoreVersionLocalizations"),
                                    QStringLiteral("GET /v1/appInfos/info-next/appInfoLocalizations"),
                                    QStringLiteral("POST /v1/appInfoLocalizations")}));
        QTRY_VERIFY(!bar->isVisible());

        // Remove, confirmed: marked first, gone after the save.
        const auto german = [sheet] { return activeCard(sheet, QStringLiteral("de-DE")); };
        QVERIFY(german() && german()->removeButton());
        testing::scrollIntoView(german());
        testing::enter(german());
        QTRY_VERIFY(german()->removeButton()->isVisible());
        QVERIFY(testing::clickWhenReachable(german()->removeButton()));
        answerConfirmation(QStringLiteral("Cancel"));
        QVERIFY(!languages->hasUnsavedChanges());
        QTRY_VERIFY(german() && german()->removeButton());
        testing::scrollIntoView(german());
        testing::enter(german());
        QTRY_VERIFY(german()->removeButton()->isVisible());
        QVERIFY(testing::clickWhenReachable(german()->removeButton()));
        answerConfirmation(QStringLiteral("Remove"));
        QTRY_VERIFY(languages->isMarkedForRemoval(QStringLiteral("de-DE")));
        const auto badgesOfGerman = [sheet] {
            for (ActiveLanguageCard *card : sheet->activeCards()) {
                if (card->locale() == QStringLiteral("de-DE"))
                    return card->badges();
            }
            return QStringList();
        };
        QTRY_COMPARE(badgesOfGerman(), QStringList{QStringLiteral("Removing")});
        // Marked for removal, it is no longer called active.
        const QLabel *germanStatus = german()->findChild<QLabel *>(QStringLiteral("languageStatus"));
        QVERIFY(germanStatus);
        QCOMPARE(germanStatus->text(), QStringLiteral("Removed when saved"));
        fixture.server->clearRequests();
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(testing::clickWhenReachable(bar->saveButton()));
        QTRY_VERIFY(!languages->hasUnsavedChanges());
        QCOMPARE(fixture.server->requests().size(), 2);
        QCOMPARE(fixture.server->requests().at(0).path, QStringLiteral("/v1/appStoreVersionLocalizations/vl-de"));
        QCOMPARE(fixture.server->requests().at(1).path, QStringLiteral("/v1/appInfoLocalizations/il-de"));

        // Switch with an unsaved edit: asked first; staying keeps language and edit.
        // A save's answer may still arrive and rebuild the cards: looked up before each click.
        const auto added = [sheet] { return activeCard(sheet, QStringLiteral("fr-FR")); };
        QTRY_VERIFY(added());
        texts.description.setWrappedValue(QStringLiteral("an edit"));
        // The pointer goes to each card it clicks: French came where German
        // was, under a pointer that has not moved since.
        testing::enter(added());
        QTest::mouseClick(added(), Qt::LeftButton);
        QMessageBox *question = nullptr;
        QTRY_VERIFY((question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) != nullptr);
        QCOMPARE(question->text(), QStringLiteral("Your changes to App Story & Description are not saved yet."));
        const QPointer<QMessageBox> asked(question);
        answerConfirmation(QStringLiteral("Stay"));
        QTRY_VERIFY(!asked || !asked->isVisible());
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(languages->currentLanguage().locale, QStringLiteral("en-US"));
        QCOMPARE(texts.description.wrappedValue(), QStringLiteral("an edit"));
        QVERIFY(texts.hasUnsavedChanges());

        // Discarding drops the edit and switches: the store texts reload with that language's texts.
        fixture.server->clearRequests();
        QTRY_VERIFY(added());
        testing::enter(added());
        QTest::mouseClick(added(), Qt::LeftButton);
        answerConfirmation(QStringLiteral("Discard and Switch"));
        QTRY_COMPARE(languages->currentLanguage().locale, QStringLiteral("fr-FR"));
        QCOMPARE(app->appInfo()->currentLocale(), std::optional<QString>(QStringLiteral("fr-FR")));
        // The new language copied the primary language's description.
        QTRY_COMPARE(texts.description.wrappedValue(), QStringLiteral("Notes that stay calm."));
        QVERIFY(!texts.hasUnsavedChanges());
        QTRY_COMPARE(button->languageName(), localeDisplayName(QStringLiteral("fr-FR")));
        for (const fakes::RecordedRequest &request : fixture.server->requests())
            QVERIFY2(request.method == u"GET", qPrintable(request.path));
        // Without pending edits a switch asks nothing.
        testing::enter(activeCard(sheet, QStringLiteral("en-US")));
        QTest::mouseClick(activeCard(sheet, QStringLiteral("en-US")), Qt::LeftButton);
        QTRY_COMPARE(languages->currentLanguage().locale, QStringLiteral("en-US"));
        QVERIFY(!qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));

        // Closing keeps the entity's pending changes for the next opening.
        // The cards may be laid out again after the switch: the user scrolls
        // to the card once the sheet has settled. The search field's blinking
        // caret is no layout to wait for.
        const int flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        const auto settled = testing::waitUntilIdle(sheet);
        QApplication::setCursorFlashTime(flashTime);
        QVERIFY2(settled.idle, qPrintable(settled.report));
        AvailableLanguageCard *italian = nullptr;
        for (AvailableLanguageCard *card : sheet->availableCards())
            italian = card->locale() == QStringLiteral("it") ? card : italian;
        QVERIFY(italian);
        testing::scrollIntoView(italian);
        QVERIFY(testing::clickWhenReachable(italian));
        QTRY_VERIFY(languages->isPendingAddition(QStringLiteral("it")));
        QVERIFY(testing::clickWhenReachable(sheet->findChild<QToolButton *>(QStringLiteral("closeButton"))));
        QTRY_VERIFY(!button->sheet());
        QVERIFY(testing::clickWhenReachable(button));
        QTRY_VERIFY(button->sheet() && button->sheet()->isVisible());
        QVERIFY(localesOf(button->sheet()->activeCards()).contains(QStringLiteral("it")));
        QVERIFY(button->sheet()->searchBar()->field()->text().isEmpty());
        QTest::keyClick(button->sheet(), Qt::Key_Escape);
        fixture.stop();
    }
};

QTEST_MAIN(TstLanguageSwitcher)
#include "tst_language_switcher.moc"
