#include "app_language_aware.h"
#include "app_languages.h"
#include "event_turns.h"
#include "idle_work.h"
#include "language_manager.h"
#include "language_switcher.h"
#include "mock_application_service.h"
#include "pending_changes_indicator.h"
#include "pointer_events.h"
#include "theme.h"
#include "tinted_button.h"
#include "tracked_form_container.h"

#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

using namespace tessaro;

namespace {

std::shared_ptr<AppLanguages> languagesOf(const QStringList &locales, const QString &primary = QStringLiteral("en-US"))
{
    AppStore::AppLanguagesSeed seed;
    seed.appStoreVersionId = QStringLiteral("v-1");
    seed.appInfoId = QStringLiteral("info-1");
    seed.appId = QStringLiteral("app-1");
    seed.languageService = std::make_shared<MockApplicationService>();
    for (const QString &locale : locales) {
        seed.availableLanguages.append(AppLanguage{QStringLiteral("vl-") + locale, locale, locale == primary});
        ApiResource localization;
        localization.type = QStringLiteral("appStoreVersionLocalizations");
        localization.id = QStringLiteral("vl-") + locale;
        localization.attributes = QJsonObject{{QStringLiteral("locale"), locale}};
        seed.appStoreLocalizations.append(localization);
    }
    seed.primaryLanguage = AppLanguage{QStringLiteral("vl-") + primary, primary, true};
    seed.currentLanguage = seed.primaryLanguage;
    return std::make_shared<AppLanguages>(seed);
}

template<typename Row> QStringList localesOf(const QList<Row *> &rows)
{
    QStringList locales;
    for (Row *row : rows)
        locales.append(row->locale());
    return locales;
}

LanguageRow *rowOf(LanguageManagerSheet &sheet, const QString &locale)
{
    for (LanguageRow *row : sheet.rows()) {
        if (row->locale() == locale)
            return row;
    }
    return nullptr;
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

// The list's scroll area in the manager.
QScrollArea *listAreaOf(LanguageManagerSheet &sheet)
{
    for (QWidget *up = sheet.addLanguageButton()->parentWidget(); up; up = up->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(up))
            return area;
    return nullptr;
}

// The pointer rests on the sheet's title, away from the list.
void restOffTheList(LanguageManagerSheet &sheet)
{
    auto *close = sheet.findChild<QToolButton *>(QStringLiteral("closeButton"));
    QTest::mouseMove(&sheet, QPoint(close->mapTo(&sheet, QPoint()).x() - 40, 30));
}

// Opens the add-language selector from the keyboard and narrows its search
// to `locale`, whose row is then the only one.
AddLanguageSelector *selectorShowing(LanguageManagerSheet &sheet, const QString &locale)
{
    sheet.addLanguageButton()->setFocus(Qt::OtherFocusReason);
    if (!QTest::qWaitFor([&sheet] { return sheet.addLanguageButton()->hasFocus(); }))
        return nullptr;
    QTest::keyClick(sheet.addLanguageButton(), Qt::Key_Space);
    AddLanguageSelector *selector = nullptr;
    if (!QTest::qWaitFor([&] { return (selector = sheet.addLanguageSelector()) && selector->isVisible(); }) ||
        !QTest::qWaitFor([selector] { return QApplication::focusWidget() == selector->searchBar()->field(); }))
        return nullptr;
    QTest::keyClicks(selector->searchBar()->field(), locale);
    if (!QTest::qWaitFor([selector, locale] { return localesOf(selector->rows()) == QStringList{locale}; }))
        return nullptr;
    return selector;
}

const QStringList kEightLanguages{QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("fr-FR"),
                                  QStringLiteral("it"),    QStringLiteral("ja"),    QStringLiteral("nl-NL"),
                                  QStringLiteral("es-ES"), QStringLiteral("pt-BR")};

} // namespace

class TstLanguageManager : public QObject {
    Q_OBJECT

private slots:
    void selectorSearch_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("mustList");
        QTest::addColumn<QStringList>("mustNotList");
        // Only codes the store accepts: never ja-JP, zh-CN or sv-SE.
        QTest::newRow("all") << QString() << QStringList{QStringLiteral("ja"), QStringLiteral("zh-Hans")}
                             << QStringList{QStringLiteral("ja-JP"), QStringLiteral("zh-CN"), QStringLiteral("sv-SE"),
                                            QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("fr-FR")};
        QTest::newRow("code, any case") << QStringLiteral("MX") << QStringList{QStringLiteral("es-MX")}
                                        << QStringList{QStringLiteral("es-ES")};
        QTest::newRow("pt") << QStringLiteral("pt") << QStringList{QStringLiteral("pt-BR"), QStringLiteral("pt-PT")}
                            << QStringList{};
        QTest::newRow("typed as is") << QStringLiteral(" pt") << QStringList{} << QStringList{QStringLiteral("pt-BR")};
    }

    void selectorSearch()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, mustList);
        QFETCH(QStringList, mustNotList);
        const auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("fr-FR")});
        languages->removeLanguage(QStringLiteral("fr-FR"));
        AddLanguageSelector selector(languages);
        selector.show();
        QCOMPARE(selector.size(), QSize(500, 500));
        QTest::keyClicks(selector.searchBar()->field(), search);
        QTRY_COMPARE(localesOf(selector.rows()), addableLocales(*languages, search));
        const QStringList listed = localesOf(selector.rows());
        for (const QString &locale : listed)
            QVERIFY2(allStoreLocales().contains(locale), qPrintable(locale));
        for (const QString &locale : mustList)
            QVERIFY2(listed.contains(locale), qPrintable(locale));
        for (const QString &locale : mustNotList)
            QVERIFY2(!listed.contains(locale), qPrintable(locale));
    }

    void selectorPickAndClose()
    {
        const auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE")});
        {
            AddLanguageSelector selector(languages);
            selector.show();
            QVERIFY(testing::clickWhenReachable(selector.findChild<QToolButton *>(QStringLiteral("closeButton"))));
            QTRY_VERIFY(!selector.isVisible());
            QVERIFY(!languages->hasUnsavedChanges());
        }
        AddLanguageSelector selector(languages);
        selector.show();
        QCOMPARE(selector.rows().size(), allStoreLocales().size() - 2);
        AddLanguageRow *italian = nullptr;
        for (AddLanguageRow *row : selector.rows())
            italian = row->locale() == QStringLiteral("it") ? row : italian;
        QVERIFY(italian);
        testing::scrollIntoView(italian);
        QVERIFY(testing::clickWhenReachable(italian));
        QTRY_VERIFY(!selector.isVisible());
        QVERIFY(languages->isPendingAddition(QStringLiteral("it")));
        AddLanguageSelector again(languages);
        QVERIFY(!localesOf(again.rows()).contains(QStringLiteral("it")));
    }

    // The add-language selector, closed or left by picking a language,
    // gives the keyboard back to Add Language of the manager that opened it,
    // also when a pick built the manager's lists anew.
    void theSelectorGivesTheFocusBack_data()
    {
        QTest::addColumn<bool>("pick");
        QTest::newRow("closed") << false;
        QTest::newRow("a language picked") << true;
    }
    void theSelectorGivesTheFocusBack()
    {
        QFETCH(bool, pick);
        const auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE")});
        LanguageManagerSheet sheet(languages);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        const QPointer<QPushButton> add = sheet.addLanguageButton();
        QTRY_VERIFY(QApplication::focusWidget());
        for (int presses = 0; presses < 20 && QApplication::focusWidget() != add; ++presses)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), add.data());
        QTest::keyClick(add, Qt::Key_Space);
        QTRY_VERIFY(sheet.addLanguageSelector() && sheet.addLanguageSelector()->isVisible());
        const QPointer<AddLanguageSelector> selector = sheet.addLanguageSelector();
        QTRY_COMPARE(QApplication::focusWidget(), selector->searchBar()->field());
        if (pick) {
            QTest::keyClicks(selector->searchBar()->field(), QStringLiteral("es-MX"));
            QTRY_COMPARE(localesOf(selector->rows()), QStringList{QStringLiteral("es-MX")});
            QTest::keyClick(selector->searchBar()->field(), Qt::Key_Return);
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        QTRY_VERIFY(!selector);
        QCOMPARE(languages->isPendingAddition(QStringLiteral("es-MX")), pick);
        if (pick) // The lists are built anew for the language added.
            QTRY_VERIFY(!add);
        QTRY_VERIFY(sheet.addLanguageButton()->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), sheet.addLanguageButton());
    }

    void rowStates_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("actionsOnHover");
        QTest::newRow("primary, current")
            << QStringLiteral("en-US") << QStringList{QStringLiteral("Primary")} << QString()
            << theme::withOpacity(theme::color(ColorRole::Purple), 0.1) << false;
        QTest::newRow("new") << QStringLiteral("it") << QStringList{QStringLiteral("New")}
                             << QStringLiteral("plus.circle.fill")
                             << theme::withOpacity(theme::color(ColorRole::Green), 0.1) << true;
        QTest::newRow("removing") << QStringLiteral("fr-FR") << QStringList{QStringLiteral("Removing")}
                                  << QStringLiteral("minus.circle.fill")
                                  << theme::withOpacity(theme::color(ColorRole::Red), 0.1) << false;
        QTest::newRow("plain") << QStringLiteral("de-DE") << QStringList{} << QString()
                               << theme::withOpacity(theme::color(ColorRole::Gray), 0.2) << true;
    }

    void rowStates()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, tags);
        QFETCH(QString, badge);
        QFETCH(QColor, background);
        QFETCH(bool, actionsOnHover);
        const auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("fr-FR")});
        languages->addLanguage(QStringLiteral("it"));
        languages->removeLanguage(QStringLiteral("fr-FR"));
        LanguageManagerSheet sheet(languages);
        sheet.show();
        LanguageRow *row = rowOf(sheet, locale);
        QVERIFY(row);
        QCOMPARE(row->tags(), tags);
        QCOMPARE(row->badgeSymbol(), badge);
        QCOMPARE(row->isSelected(), locale == QStringLiteral("en-US"));
        row->setHovered(true);
        QCOMPARE(row->background(), background);
        const bool actionsShown = row->setPrimaryButton() && row->setPrimaryButton()->isVisible();
        QCOMPARE(actionsShown, actionsOnHover);
        // A language on its way out cannot become the one being edited.
        testing::scrollIntoView(row->selectionButton());
        QVERIFY(testing::clickWhenReachable(row->selectionButton()));
        const QString expectedCurrent = locale == QStringLiteral("fr-FR") ? QStringLiteral("en-US") : locale;
        QCOMPARE(languages->currentLanguage().locale, expectedCurrent);
    }

    // One row, one click rule at every size of the sheet: a click on the
    // row's body picks its language as a click on its radio does.
    void aClickOnARowPicksItsLanguage_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("onBody");
        for (const auto &[layout, size] : {std::pair{"wide", QSize(600, 650)}, std::pair{"narrow", QSize(420, 440)}})
            for (const bool onBody : {true, false})
                QTest::addRow("%s, %s", layout, onBody ? "row body" : "radio") << size << onBody;
    }

    void aClickOnARowPicksItsLanguage()
    {
        QFETCH(QSize, size);
        QFETCH(bool, onBody);
        const auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("fr-FR")});
        LanguageManagerSheet sheet(languages);
        sheet.resize(size);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        LanguageRow *row = rowOf(sheet, QStringLiteral("fr-FR"));
        QVERIFY(row);
        QLabel *name = nullptr;
        for (QLabel *label : row->findChildren<QLabel *>())
            if (label->text() == localeDisplayName(QStringLiteral("fr-FR")))
                name = label;
        QVERIFY(name);
        QWidget *target = onBody ? static_cast<QWidget *>(name) : row->selectionButton();
        testing::scrollIntoView(target);
        QVERIFY(testing::clickWhenReachable(target));
        QTRY_COMPARE(languages->currentLanguage().locale, QStringLiteral("fr-FR"));
        QTRY_VERIFY(rowOf(sheet, QStringLiteral("fr-FR")) && rowOf(sheet, QStringLiteral("fr-FR"))->isSelected());
    }

    void singleLanguageOffersNoRemoval()
    {
        const auto languages = languagesOf({QStringLiteral("de-DE")}, QStringLiteral("en-US"));
        LanguageManagerSheet sheet(languages);
        LanguageRow *row = rowOf(sheet, QStringLiteral("de-DE"));
        QVERIFY(row && row->setPrimaryButton());
        QVERIFY(!row->removeButton());
    }

    void sheetSearchCountAndCurrent()
    {
        const auto languages = languagesOf({QStringLiteral("fr-FR"), QStringLiteral("de-DE"), QStringLiteral("en-US")});
        LanguageManagerSheet sheet(languages);
        sheet.show();
        QCOMPARE(sheet.size(), QSize(600, 650));
        QVERIFY(!sheet.searchBar()->isVisible());
        // The primary first, the rest by name.
        QCOMPARE(localesOf(sheet.rows()),
                 (QStringList{QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("fr-FR")}));
        QCOMPARE(sheet.countText(), QStringLiteral("3"));
        QVERIFY(sheet.currentIsPrimaryShown());
        languages->addLanguage(QStringLiteral("it"));
        QTRY_VERIFY(sheet.searchBar()->isVisible());
        QTest::keyClicks(sheet.searchBar()->field(), QStringLiteral("FR"));
        QTRY_COMPARE(localesOf(sheet.rows()), QStringList{QStringLiteral("fr-FR")});
        QCOMPARE(sheet.countText(), QStringLiteral("1"));
        QTest::keySequence(sheet.searchBar()->field(), QKeySequence::SelectAll);
        QTest::keyClicks(sheet.searchBar()->field(), QStringLiteral("qqq"));
        QTRY_COMPARE(sheet.countText(), QStringLiteral("0"));
        QCOMPARE(sheet.currentLanguageText(), localeDisplayName(QStringLiteral("en-US")));
    }

    // Enter in the search picks the one language it leaves; with more than
    // one it picks nothing, and never reaches the sheet's bar: the pending
    // addition stays.
    void enterInTheSearchDoesWhatTheSearchSays()
    {
        const auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("fr-FR")});
        languages->addLanguage(QStringLiteral("it"));
        LanguageManagerSheet sheet(languages);
        sheet.show();
        QTRY_VERIFY(sheet.searchBar()->isVisible());
        QTRY_VERIFY(sheet.formContainer()->pendingChanges()->isVisible());
        QLineEdit *field = sheet.searchBar()->field();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("-"));
        QTRY_COMPARE(sheet.rows().size(), 3);
        for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(field, key);
        QVERIFY(testing::runQueuedWork());
        QVERIFY(languages->isPendingAddition(QStringLiteral("it")));
        QVERIFY(!qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
        QCOMPARE(languages->currentLanguage().locale, QStringLiteral("en-US"));
        QVERIFY(sheet.isVisible());

        field->clear();
        QTest::keyClicks(field, QStringLiteral("fr-FR"));
        QTRY_COMPARE(localesOf(sheet.rows()), QStringList{QStringLiteral("fr-FR")});
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(languages->currentLanguage().locale, QStringLiteral("fr-FR"));
        QVERIFY(languages->isPendingAddition(QStringLiteral("it")));
    }

    // Add through the selector, mark a removal and change the primary, each
    // reaching the entity, then save through the sheet's bar.
    // While a sheet is torn down, Qt hands the pointer back to whatever is
    // left under it as each child is hidden: a row's hover then reaches the
    // sheet. It must find a sheet still whole, or nothing at all.
    void aSheetDestroyedUnderThePointerGoesQuietly()
    {
        const auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("fr-FR")});
        auto *sheet = new LanguageManagerSheet(languages);
        sheet->show();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        LanguageRow *german = rowOf(*sheet, QStringLiteral("de-DE"));
        QVERIFY(german);
        QVERIFY(testing::enter(german));
        QTRY_VERIFY(german->removeButton()->isVisible());

        // What Qt does for a pointer resting on the row's button: when the
        // button is hidden on the way out, the row is entered.
        struct EnterOnHide : QObject {
            QPointer<QWidget> row;
            bool sent = false;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Hide && row && !sent) {
                    sent = true;
                    const QPointF at(row->rect().center());
                    QEnterEvent enter(at, row->mapToGlobal(at), row->mapToGlobal(at));
                    QApplication::sendEvent(row, &enter);
                }
                return false;
            }
        } enterOnHide;
        enterOnHide.row = german;
        german->removeButton()->installEventFilter(&enterOnHide);
        delete sheet;
        QVERIFY(enterOnHide.sent);
    }

    // The lists scroll under a wheel turned anywhere over the sheet: over
    // the blank below them (the pending-changes bar's kept room), the
    // search and the footer as well as over the rows.
    void theWheelScrollsTheListsAnywhereOverTheSheet_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("below the lists") << QStringLiteral("below");
        QTest::newRow("over the search") << QStringLiteral("search");
        QTest::newRow("over the footer") << QStringLiteral("footer");
        QTest::newRow("over the rows") << QStringLiteral("rows");
    }
    void theWheelScrollsTheListsAnywhereOverTheSheet()
    {
        QFETCH(QString, where);
        const QStringList locales{QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("fr-FR"),
                                  QStringLiteral("it"),    QStringLiteral("ja"),    QStringLiteral("ko"),
                                  QStringLiteral("es-ES"), QStringLiteral("nl-NL")};
        LanguageManagerSheet sheet(languagesOf(locales));
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QVERIFY(testing::runQueuedWork());
        QScrollArea *area = nullptr;
        QTRY_VERIFY((area = listAreaOf(sheet)) && area->verticalScrollBar()->maximum() > 0);
        QScrollBar *bar = area->verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        QWidget *over = where == u"search"   ? static_cast<QWidget *>(sheet.searchBar()->field())
                        : where == u"footer" ? sheet.footer()
                                             : area->viewport();
        QPoint global = over->mapToGlobal(over->rect().center());
        if (where == u"below") {
            global = area->mapToGlobal(QPoint(area->width() / 2, area->height() + 12));
            QVERIFY(sheet.rect().contains(sheet.mapFromGlobal(global)));
        }
        QWidget *under = QApplication::widgetAt(global);
        QVERIFY(under && sheet.isAncestorOf(under));
        QCOMPARE(where == u"rows", area->isAncestorOf(under));
        // As the window system delivers it: to the widget under the pointer,
        // passed on to its parents while none takes it.
        QWheelEvent wheel(under->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(under, &wheel);
        QTRY_VERIFY(bar->value() > 0);
    }

    // With the pending-changes bar shown over a list longer than the sheet,
    // the wheel and Tab bring the last row clear of the bar, and its actions
    // take a real click there.
    void theLastRowComesClearOfTheBar_data()
    {
        QTest::addColumn<bool>("byWheel");
        QTest::newRow("wheel") << true;
        QTest::newRow("tab") << false;
    }
    void theLastRowComesClearOfTheBar()
    {
        QFETCH(bool, byWheel);
        const auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("fr-FR"),
                                            QStringLiteral("it"), QStringLiteral("ja"), QStringLiteral("nl-NL"),
                                            QStringLiteral("es-ES"), QStringLiteral("pt-BR")});
        LanguageManagerSheet sheet(languages);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QVERIFY(languages->addLanguage(QStringLiteral("ca")));
        kit::PendingChangesIndicator *bar = sheet.formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible() && bar->saveButton()->isEnabled());
        QTRY_COMPARE(bar->parentWidget()->height(), bar->parentWidget()->sizeHint().height());
        QVERIFY(testing::runQueuedWork());
        const QString locale = sheet.rows().last()->locale();
        QVERIFY(locale != QLatin1String("ca"));
        const auto last = [&sheet, locale] { return rowOf(sheet, locale); };
        QScrollArea *area = nullptr;
        for (QWidget *up = last()->parentWidget(); up && !area; up = up->parentWidget())
            area = qobject_cast<QScrollArea *>(up);
        QVERIFY(area);
        QScrollBar *scroll = area->verticalScrollBar();
        QVERIFY2(scroll->maximum() > 0, "the list fits the sheet: no scrolling to show");
        if (byWheel) {
            // Wheeled down over the list as far as it goes (a wheel sent by
            // hand goes to the viewport, where a real one ends up).
            for (int turn = 0; turn < 100 && scroll->value() < scroll->maximum(); ++turn) {
                const QPointF at(area->viewport()->rect().center());
                QWheelEvent wheel(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(area->viewport(), &wheel);
            }
            QCOMPARE(scroll->value(), scroll->maximum());
        } else {
            // Tabbed on from the search field to the last row's check.
            sheet.searchBar()->field()->setFocus(Qt::OtherFocusReason);
            QTRY_VERIFY(sheet.searchBar()->field()->hasFocus());
            for (int step = 0; step < 60 && QApplication::focusWidget() != last()->selectionButton(); ++step)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), last()->selectionButton());
        }
        QVERIFY(testing::runQueuedWork());
        testing::enter(last());
        QTRY_VERIFY(last()->removeButton()->isVisible() && last()->setPrimaryButton()->isVisible());
        const QRect barArea(bar->mapTo(&sheet, QPoint()), bar->size());
        for (QToolButton *action : {last()->setPrimaryButton(), last()->removeButton()})
            QVERIFY2(!QRect(action->mapTo(&sheet, QPoint()), action->size()).intersects(barArea),
                     qPrintable(action->accessibleName()));
        QVERIFY(testing::clickWhenReachable(last()->setPrimaryButton()));
        answerConfirmation(QStringLiteral("Cancel"));
        QVERIFY(testing::clickWhenReachable(last()->removeButton()));
        answerConfirmation(QStringLiteral("Remove"));
        QTRY_VERIFY(languages->isMarkedForRemoval(locale));
    }

    // A language picked in the selector builds the manager's lists anew
    // under a pointer at rest, on a row or off the lists: the lists keep
    // their scroll, and each row in sight stays where it was.
    void aPickedLanguageMovesNothingUnderAStillPointer_data()
    {
        QTest::addColumn<bool>("scrolledFirst");
        QTest::addColumn<bool>("pointerOnARow");
        QTest::newRow("scrolled, pointer on a row") << true << true;
        QTest::newRow("scrolled, pointer off the lists") << true << false;
        QTest::newRow("at the top, pointer on a row") << false << true;
        QTest::newRow("at the top, pointer off the lists") << false << false;
    }
    void aPickedLanguageMovesNothingUnderAStillPointer()
    {
        QFETCH(bool, scrolledFirst);
        QFETCH(bool, pointerOnARow);
        const auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("fr-FR"),
                                            QStringLiteral("it"), QStringLiteral("ja"), QStringLiteral("nl-NL"),
                                            QStringLiteral("es-ES"), QStringLiteral("pt-BR")});
        LanguageManagerSheet sheet(languages);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QScrollArea *area = nullptr;
        for (QWidget *up = sheet.addLanguageButton()->parentWidget(); up && !area; up = up->parentWidget())
            area = qobject_cast<QScrollArea *>(up);
        QVERIFY(area);
        QScrollBar *scroll = area->verticalScrollBar();
        QTRY_VERIFY(scroll->maximum() > 0);
        if (scrolledFirst) {
            // Down to Add Language, at the lists' end.
            testing::scrollIntoView(sheet.addLanguageButton());
            QCOMPARE(scroll->value(), scroll->maximum());
        }
        QVERIFY(testing::runQueuedWork());
        const int before = scroll->value();
        // The row nearest the middle of the list's view, where the pointer
        // rests when it is on a row.
        const QPoint middle = area->viewport()->mapToGlobal(area->viewport()->rect().center());
        QPoint watched;
        for (LanguageRow *row : sheet.rows()) {
            const QPoint centre = row->mapToGlobal(row->rect().center());
            if (watched.isNull() || std::abs(centre.y() - middle.y()) < std::abs(watched.y() - middle.y()))
                watched = centre;
        }
        const auto rowAt = [&sheet](QPoint global) -> QString {
            for (LanguageRow *row : sheet.rows())
                if (row->isVisible() && row->rect().contains(row->mapFromGlobal(global)))
                    return row->locale();
            return {};
        };
        const QString shown = rowAt(watched);
        QVERIFY(!shown.isEmpty());
        if (pointerOnARow) {
            testing::enter(rowOf(sheet, shown));
        } else {
            auto *title = sheet.findChild<QToolButton *>(QStringLiteral("closeButton"));
            QTest::mouseMove(&sheet, QPoint(title->mapTo(&sheet, QPoint()).x() - 40, 30));
        }
        const QPoint still = QCursor::pos();
        // Added from the keyboard, the pointer left where it is.
        sheet.addLanguageButton()->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(sheet.addLanguageButton()->hasFocus());
        QTest::keyClick(sheet.addLanguageButton(), Qt::Key_Space);
        QTRY_VERIFY(sheet.addLanguageSelector() && sheet.addLanguageSelector()->isVisible());
        const QPointer<AddLanguageSelector> selector = sheet.addLanguageSelector();
        QTRY_COMPARE(QApplication::focusWidget(), selector->searchBar()->field());
        QTest::keyClicks(selector->searchBar()->field(), QStringLiteral("es-MX"));
        QTRY_COMPARE(localesOf(selector->rows()), QStringList{QStringLiteral("es-MX")});
        QTest::keyClick(selector->searchBar()->field(), Qt::Key_Return);
        QTRY_VERIFY(!selector);
        QTRY_VERIFY(rowOf(sheet, QStringLiteral("es-MX")));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(QCursor::pos(), still);
        QCOMPARE(rowAt(watched), shown);
        // A row added above the one in sight moves the view with it, never
        // back to the top.
        QVERIFY(scroll->value() >= before);
    }

    // A language added while the pointer rests away from the sheet, over
    // another window lying above it, or while it moves over the list, whose
    // row lands below the part of the list in sight, is scrolled into view:
    // whole, and no further than that takes. A pointer resting over the list
    // as the language comes in keeps the list still.
    void anAddedRowBelowTheViewComesIntoSight_data()
    {
        QTest::addColumn<int>("scrolledBy");
        QTest::addColumn<QString>("pointer");
        QTest::addColumn<bool>("revealed");
        QTest::newRow("the view at the top") << 0 << QStringLiteral("away") << true;
        QTest::newRow("the view scrolled a little") << 30 << QStringLiteral("away") << true;
        QTest::newRow("the pointer over a window above the list") << 0 << QStringLiteral("under a window") << true;
        QTest::newRow("the pointer moving over the list") << 0 << QStringLiteral("moving") << true;
        QTest::newRow("the pointer resting over the list") << 0 << QStringLiteral("resting") << false;
    }
    void anAddedRowBelowTheViewComesIntoSight()
    {
        QFETCH(int, scrolledBy);
        QFETCH(QString, pointer);
        QFETCH(bool, revealed);
        const QString added = QStringLiteral("zh-Hans");
        LanguageManagerSheet sheet(languagesOf(kEightLanguages));
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QScrollArea *area = listAreaOf(sheet);
        QVERIFY(area);
        QScrollBar *scroll = area->verticalScrollBar();
        QTRY_VERIFY(scroll->maximum() > scrolledBy);
        QVERIFY(testing::runQueuedWork());
        scroll->setValue(scrolledBy);
        AddLanguageSelector *selector = selectorShowing(sheet, added);
        QVERIFY(selector);
        const QPointer<AddLanguageSelector> closing(selector);
        // Picked from the keyboard, the pointer resting beside the sheet,
        // within its bounds over a window that covers the list there, or
        // over the list, the selector closing from above it.
        QWidget *viewport = area->viewport();
        const QPoint middle = viewport->mapToGlobal(viewport->rect().center());
        QWidget cover;
        if (pointer == u"under a window") {
            cover.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
            cover.setAttribute(Qt::WA_ShowWithoutActivating);
            cover.setGeometry(QRect(middle - QPoint(40, 40), QSize(80, 80)));
            cover.show();
            QVERIFY(QTest::qWaitForWindowExposed(&cover));
            QCursor::setPos(middle);
            QVERIFY(testing::enter(&cover));
            QTRY_VERIFY(cover.underMouse() && !viewport->underMouse());
            QVERIFY(sheet.rect().contains(sheet.mapFromGlobal(QCursor::pos())));
        } else if (pointer == u"away") {
            QCursor::setPos(sheet.frameGeometry().topLeft() - QPoint(20, 20));
        } else {
            QCursor::setPos(middle);
        }
        const int before = scroll->value();
        QTest::keyClick(selector->searchBar()->field(), Qt::Key_Return);
        if (pointer == u"moving") {
            // On its way down the list as the language comes in.
            const QPoint on = middle + QPoint(0, 24);
            QCursor::setPos(on);
            QTest::mouseMove(&sheet, sheet.mapFromGlobal(on));
        }
        QTRY_VERIFY(!closing);
        QTRY_VERIFY(rowOf(sheet, added));
        QVERIFY(testing::runQueuedWork());
        LanguageRow *row = rowOf(sheet, added);
        const int top = row->mapTo(viewport, QPoint()).y();
        const int bottom = top + row->height();
        if (!revealed) {
            QCOMPARE(scroll->value(), before);
            QVERIFY2(top >= viewport->height(), qPrintable(QString::number(top)));
            return;
        }
        QVERIFY2(top >= 0 && bottom <= viewport->height(),
                 qPrintable(QStringLiteral("row at %1..%2 of %3").arg(top).arg(bottom).arg(viewport->height())));
        // From below, it stops at the view's lower edge.
        QVERIFY2(bottom > viewport->height() - row->height(), qPrintable(QString::number(bottom)));
    }

    // Picked by a click, the language comes in under a pointer resting where
    // the selector's row was, over the list: nothing under it moves, and the
    // new row stays where it lands, out of sight. What is already in sight
    // says what was added: the count, the pending changes and the note under
    // the lists, which names the language.
    void aPickByAClickMovesNothingUnderTheStillPointer()
    {
        const QString added = QStringLiteral("zh-Hans");
        const auto languages = languagesOf(kEightLanguages);
        LanguageManagerSheet sheet(languages);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QScrollArea *area = listAreaOf(sheet);
        QVERIFY(area);
        QScrollBar *scroll = area->verticalScrollBar();
        QTRY_VERIFY(scroll->maximum() > 0);
        QVERIFY(testing::runQueuedWork());
        AddLanguageSelector *selector = selectorShowing(sheet, added);
        QVERIFY(selector);
        AddLanguageRow *pick = selector->rows().constFirst();
        // The pointer comes to rest on the row, laid out, and clicks it there.
        QTRY_VERIFY(testing::reachable(pick));
        QCursor::setPos(pick->mapToGlobal(pick->rect().center()));
        const QPoint still = QCursor::pos();
        QWidget *viewport = area->viewport();
        QVERIFY2(viewport->rect().contains(viewport->mapFromGlobal(still)), "the pick is not made over the list");
        const int before = scroll->value();
        QVERIFY(testing::clickWhenReachable(pick));
        QTRY_VERIFY(rowOf(sheet, added));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(QCursor::pos(), still);
        QCOMPARE(scroll->value(), before);
        QVERIFY(rowOf(sheet, added)->mapTo(viewport, QPoint()).y() >= viewport->height());
        QCOMPARE(sheet.countText(), QString::number(kEightLanguages.size() + 1));
        QTRY_VERIFY(sheet.formContainer()->pendingChanges()->isVisible());
        auto *note = sheet.findChild<QLabel *>(QStringLiteral("copiedTextsNote"));
        QVERIFY(note && note->isVisible());
        QVERIFY2(note->text().contains(localeDisplayName(added)), qPrintable(note->text()));
    }

    // Through a rebuild the view follows the first row in sight, also when
    // a few pixels of that row's top padding are scrolled away: it follows
    // the row, never a button named alike in every row.
    void aRowCutAtItsTopKeepsItsPlaceThroughARebuild_data()
    {
        QTest::addColumn<int>("cut");
        QTest::newRow("1 px") << 1;
        QTest::newRow("6 px") << 6;
        QTest::newRow("all of its padding but a pixel") << 11;
    }
    void aRowCutAtItsTopKeepsItsPlaceThroughARebuild()
    {
        QFETCH(int, cut);
        const auto languages = languagesOf(kEightLanguages);
        LanguageManagerSheet sheet(languages);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QScrollArea *area = listAreaOf(sheet);
        QVERIFY(area);
        QScrollBar *scroll = area->verticalScrollBar();
        QTRY_VERIFY(scroll->maximum() > 0);
        QVERIFY(testing::runQueuedWork());
        restOffTheList(sheet);
        QWidget *viewport = area->viewport();
        const QPointer<LanguageRow> third = sheet.rows().at(2);
        const QString locale = third->locale();
        scroll->setValue(scroll->value() + third->mapTo(viewport, QPoint()).y() + cut);
        QCOMPARE(third->mapTo(viewport, QPoint()).y(), -cut);
        const int before = scroll->value();
        // A change further down builds the lists anew.
        QVERIFY(languages->removeLanguage(sheet.rows().constLast()->locale()));
        QTRY_VERIFY(!third);
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(rowOf(sheet, locale)->mapTo(viewport, QPoint()).y(), -cut);
        QCOMPARE(scroll->value(), before);
    }

    // The note telling what an addition copies is read where it shows: the
    // footer keeps the room it asks for, and the note's whole text fits.
    void theCopiedTextsNoteIsNeverCut_data()
    {
        QTest::addColumn<QStringList>("added");
        QTest::newRow("one") << QStringList{QStringLiteral("ca")};
        QTest::newRow("two") << QStringList{QStringLiteral("ca"), QStringLiteral("zh-Hant")};
        QTest::newRow("counted") << QStringList{QStringLiteral("ca"), QStringLiteral("zh-Hant"), QStringLiteral("ko")};
    }
    void theCopiedTextsNoteIsNeverCut()
    {
        QFETCH(QStringList, added);
        const auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("fr-FR"),
                                            QStringLiteral("it"), QStringLiteral("ja")});
        LanguageManagerSheet sheet(languages);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        for (const QString &locale : added)
            QVERIFY(languages->addLanguage(locale));
        QLabel *note = nullptr;
        QTRY_VERIFY((note = sheet.findChild<QLabel *>(QStringLiteral("copiedTextsNote"))) && note->isVisible());
        kit::PendingChangesIndicator *bar = sheet.formContainer()->pendingChanges();
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(testing::runQueuedWork());
        auto *footer = sheet.findChild<QWidget *>(QStringLiteral("languageSheetFooter"));
        QVERIFY(footer);
        QCOMPARE(footer->height(), footer->minimumHeight());
        QVERIFY2(note->height() >= note->heightForWidth(note->width()),
                 qPrintable(QStringLiteral("%1 of %2 px").arg(note->height()).arg(note->heightForWidth(note->width()))));
        const QRect text = note->fontMetrics().boundingRect(note->contentsRect(), Qt::TextWordWrap, note->text());
        QVERIFY(note->contentsRect().contains(text));
        QVERIFY(footer->rect().contains(QRect(note->mapTo(footer, QPoint()), note->size())));
    }

    // Set as Primary marks the new primary where its row stands: under the
    // pointer that clicked, from any row, the same row stays, and the row
    // that was primary loses its mark where it is. Opened again, the sheet
    // lists the primary first.
    void settingThePrimaryMovesNoRowUnderThePointer_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("the last row") << QStringLiteral("fr-FR");
        QTest::newRow("a row between others") << QStringLiteral("en-AU");
    }
    void settingThePrimaryMovesNoRowUnderThePointer()
    {
        QFETCH(QString, locale);
        const auto languages = languagesOf(
            {QStringLiteral("en-US"), QStringLiteral("en-AU"), QStringLiteral("de-DE"), QStringLiteral("fr-FR")});
        LanguageManagerSheet sheet(languages);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QVERIFY(testing::runQueuedWork());
        const QStringList order = localesOf(sheet.rows());
        QCOMPARE(order.first(), QStringLiteral("en-US"));
        QVERIFY(order.indexOf(locale) > 0);
        const auto rowAt = [&sheet](QPoint global) -> QString {
            for (LanguageRow *row : sheet.rows())
                if (row->isVisible() && row->rect().contains(row->mapFromGlobal(global)))
                    return row->locale();
            return {};
        };
        LanguageRow *row = rowOf(sheet, locale);
        testing::scrollIntoView(row);
        QVERIFY(testing::enter(row));
        QTRY_VERIFY(row->setPrimaryButton()->isVisible());
        QToolButton *star = row->setPrimaryButton();
        QTRY_VERIFY(testing::reachable(star));
        // The pointer rests on the star it clicks, and stays there as the
        // confirmation is answered from the keyboard's side of the box.
        const QPoint at = star->mapToGlobal(star->rect().center());
        QCursor::setPos(at);
        QVERIFY(testing::clickWhenReachable(star));
        answerConfirmation(QStringLiteral("Set as Primary"));
        QTRY_COMPARE(languages->primaryLanguage.wrappedValue().locale, locale);
        QTRY_VERIFY(rowOf(sheet, locale) && rowOf(sheet, locale)->tags().contains(QStringLiteral("Primary")));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(QCursor::pos(), at);
        QCOMPARE(localesOf(sheet.rows()), order);
        QCOMPARE(rowAt(at), locale);
        QCOMPARE(rowOf(sheet, QStringLiteral("en-US"))->tags(), QStringList());

        // A language added meanwhile comes in among the rows, which keep
        // their order.
        QVERIFY(languages->addLanguage(QStringLiteral("ca")));
        QTRY_VERIFY(rowOf(sheet, QStringLiteral("ca")));
        QStringList others = localesOf(sheet.rows());
        others.removeAll(QStringLiteral("ca"));
        QCOMPARE(others, order);

        LanguageManagerSheet reopened(languages);
        reopened.show();
        QCOMPARE(localesOf(reopened.rows()).first(), locale);
    }

    // The pending bar comes up by itself under the lists as a language is
    // picked from the keyboard, in room the sheet keeps for it, where a
    // pointer may rest: resting there, the pointer presses neither its Save
    // nor its Discard until it moves.
    void thePendingBarTakesNoPressFromAStillPointer_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("Save") << true;
        QTest::newRow("Discard") << false;
    }
    void thePendingBarTakesNoPressFromAStillPointer()
    {
        QFETCH(bool, save);
        QApplication::setCursorFlashTime(0);
        const QString added = QStringLiteral("zh-Hans");
        const auto buttonOf = [save](LanguageManagerSheet &sheet) -> QPushButton * {
            kit::PendingChangesIndicator *bar = sheet.formContainer()->pendingChanges();
            return save ? static_cast<QPushButton *>(bar->saveButton()) : bar->discardButton();
        };
        // Where the button comes up, learnt from a sheet like it.
        QPoint aim;
        {
            LanguageManagerSheet first(languagesOf(kEightLanguages));
            first.show();
            QVERIFY(QTest::qWaitForWindowExposed(&first));
            AddLanguageSelector *selector = selectorShowing(first, added);
            QVERIFY(selector);
            QCursor::setPos(first.frameGeometry().topLeft() - QPoint(20, 20));
            QTest::keyClick(selector->searchBar()->field(), Qt::Key_Return);
            QPushButton *button = buttonOf(first);
            const auto middle = [&first, button] { return button->mapTo(&first, button->rect().center()); };
            QTRY_VERIFY(button->isVisible() && first.childAt(middle()) == button);
            QVERIFY(testing::waitUntilIdle(&first).idle);
            aim = middle();
        }
        const auto languages = languagesOf(kEightLanguages);
        LanguageManagerSheet sheet(languages);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        AddLanguageSelector *selector = selectorShowing(sheet, added);
        QVERIFY(selector);
        QVERIFY(testing::waitUntilIdle(&sheet).idle);
        // The pointer rests where the button will come, the pick made from the keyboard.
        QCursor::setPos(sheet.mapToGlobal(aim));
        QTest::keyClick(selector->searchBar()->field(), Qt::Key_Return);
        QPushButton *button = buttonOf(sheet);
        QTRY_VERIFY(button->isVisible() && sheet.childAt(aim) == button);
        QVERIFY(testing::waitUntilIdle(&sheet).idle);
        QTest::mouseClick(sheet.windowHandle(), Qt::LeftButton, {}, aim);
        QVERIFY(testing::runQueuedWork());
        QVERIFY(!qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
        QVERIFY(languages->isPendingAddition(added));
        QVERIFY(languages->hasUnsavedChanges());

        // A small move, and the press is the user's.
        const QPoint moved = aim + QPoint(2, 0);
        QCursor::setPos(sheet.mapToGlobal(moved));
        QTest::mouseMove(sheet.windowHandle(), moved);
        QCOMPARE(sheet.childAt(moved), button);
        QTest::mouseClick(sheet.windowHandle(), Qt::LeftButton, {}, moved);
        if (!save)
            answerConfirmation(QStringLiteral("Discard Changes"));
        QTRY_VERIFY(!languages->hasUnsavedChanges());
        QCOMPARE(languages->isPendingAddition(added), false);
    }

    void sheetEditsReachEntity()
    {
        const auto languages = languagesOf({QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("fr-FR")});
        LanguageManagerSheet sheet(languages);
        sheet.show();
        testing::scrollIntoView(sheet.addLanguageButton());
        QVERIFY(testing::clickWhenReachable(sheet.addLanguageButton()));
        QTRY_VERIFY(sheet.addLanguageSelector() && sheet.addLanguageSelector()->isVisible());
        QVERIFY(!localesOf(sheet.addLanguageSelector()->rows()).contains(QStringLiteral("de-DE")));
        QTest::keyClicks(sheet.addLanguageSelector()->searchBar()->field(), QStringLiteral("es-MX"));
        QTRY_COMPARE(localesOf(sheet.addLanguageSelector()->rows()), QStringList{QStringLiteral("es-MX")});
        QVERIFY(testing::clickWhenReachable(sheet.addLanguageSelector()->rows().first()));
        QTRY_VERIFY(!sheet.addLanguageSelector());
        QVERIFY(languages->isPendingAddition(QStringLiteral("es-MX")));
        QTRY_COMPARE(rowOf(sheet, QStringLiteral("es-MX")) ? rowOf(sheet, QStringLiteral("es-MX"))->tags()
                                                           : QStringList(),
                     QStringList{QStringLiteral("New")});

        kit::PendingChangesIndicator *bar = sheet.formContainer()->pendingChanges();
        QVERIFY(bar);
        QTRY_VERIFY(bar->isVisible());

        LanguageRow *german = rowOf(sheet, QStringLiteral("de-DE"));
        // The list is shorter than the rows now: scrolled to, as the user
        // does, before it is pointed at and its buttons are clicked.
        testing::scrollIntoView(german);
        QVERIFY(testing::runQueuedWork());
        QVERIFY(testing::enter(german));
        QTRY_VERIFY(german->removeButton()->isVisible());
        QVERIFY(testing::clickWhenReachable(german->removeButton()));
        answerConfirmation(QStringLiteral("Cancel"));
        QVERIFY(!languages->isMarkedForRemoval(QStringLiteral("de-DE")));
        QVERIFY(testing::clickWhenReachable(german->removeButton()));
        answerConfirmation(QStringLiteral("Remove"));
        QTRY_VERIFY(languages->isMarkedForRemoval(QStringLiteral("de-DE")));
        QTRY_COMPARE(rowOf(sheet, QStringLiteral("de-DE"))->tags(), QStringList{QStringLiteral("Removing")});

        LanguageRow *french = rowOf(sheet, QStringLiteral("fr-FR"));
        testing::scrollIntoView(french);
        QVERIFY(testing::runQueuedWork());
        QVERIFY(testing::enter(french));
        QTRY_VERIFY(french->setPrimaryButton() && french->setPrimaryButton()->isVisible());
        QVERIFY(testing::clickWhenReachable(french->setPrimaryButton()));
        answerConfirmation(QStringLiteral("Cancel"));
        QCOMPARE(languages->primaryLanguage.wrappedValue().locale, QStringLiteral("en-US"));
        QVERIFY(testing::clickWhenReachable(french->setPrimaryButton()));
        answerConfirmation(QStringLiteral("Set as Primary"));
        QTRY_COMPARE(languages->primaryLanguage.wrappedValue().locale, QStringLiteral("fr-FR"));
        QTRY_VERIFY(rowOf(sheet, QStringLiteral("fr-FR"))->tags().contains(QStringLiteral("Primary")));

        // Closing keeps the pending changes for the next opening.
        QVERIFY(testing::clickWhenReachable(sheet.findChild<QToolButton *>(QStringLiteral("closeButton"))));
        QTRY_VERIFY(!sheet.isVisible());
        QVERIFY(languages->hasUnsavedChanges());
        LanguageManagerSheet reopened(languages);
        reopened.show();
        QCOMPARE(reopened.rows().first()->locale(), QStringLiteral("fr-FR"));
        QCOMPARE(rowOf(reopened, QStringLiteral("es-MX"))->tags(), QStringList{QStringLiteral("New")});
        kit::PendingChangesIndicator *reopenedBar = reopened.formContainer()->pendingChanges();
        QTRY_VERIFY(reopenedBar->isVisible());
        QVERIFY(testing::clickWhenReachable(reopenedBar->saveButton()));
        QTRY_VERIFY(!languages->hasUnsavedChanges());
        QTRY_VERIFY(!rowOf(reopened, QStringLiteral("de-DE")));
        QTRY_VERIFY(!reopenedBar->isVisible());
    }
};

QTEST_MAIN(TstLanguageManager)
#include "tst_language_manager.moc"
