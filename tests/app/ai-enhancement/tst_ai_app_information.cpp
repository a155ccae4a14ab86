#include "ai_enhance_modifier.h"
#include "ai_enhancement_preview_sheet.h"
#include "ai_fixture.h"
#include "app_essentials.h"
#include "app_information_fixture.h"
#include "app_languages.h"
#include "app_store_information_view.h"
#include "character_count_view.h"
#include "form_layout.h"
#include "generic_module_view.h"
#include "language_switcher.h"
#include "modern_detail_view.h"
#include "openai_enhancements.h"
#include "event_turns.h"
#include "pointer_events.h"
#include "section_header.h"
#include "store_text_sections.h"
#include "submission_manager.h"
#include "tracked_editable_field_row.h"
#include "vantro_save_prompt.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

using namespace tessaro;

namespace {

QStringList offeredTitles(const AIEnhanceModifier &menu)
{
    QStringList titles;
    for (const auto &kind : menu.availableEnhancements())
        titles.append(EnhancementOptionRow::title(kind, menu.options().targetLanguage));
    return titles;
}

} // namespace

// The enhance menu on the App Information screen's store fields, end to end:
// the screen loads from the fake store service, the rewrite comes from the
// fake chat service.
class TstAIAppInformation : public QObject {
    Q_OBJECT

    fixtures::AppInformationFixture m_asc;

    static AIEnhanceModifier *menuOf(QWidget &screen, const QString &rowName)
    {
        auto *row = screen.findChild<kit::TrackedEditableFieldRow *>(rowName);
        return row ? row->findChild<AIEnhanceModifier *>() : nullptr;
    }

    static QWidget *inputOf(QWidget &screen, const QString &rowName)
    {
        auto *row = screen.findChild<kit::TrackedEditableFieldRow *>(rowName);
        return row ? row->inputWidget() : nullptr;
    }

    static EnhancementOptionRow *optionOf(AIEnhanceModifier *menu, const QString &title)
    {
        if (!menu || !menu->menu())
            return nullptr;
        for (EnhancementOptionRow *option : menu->menu()->rows())
            if (option->title() == title)
                return option;
        return nullptr;
    }

    // Shows the screen for app-1's version in preparation and waits until it is usable.
    static bool showLoaded(AppStoreInformationView &screen)
    {
        screen.resize(1200, 900);
        screen.show();
        return QTest::qWaitFor([&] { return screen.viewState() == AppStoreInformationView::ViewState::loaded; }) &&
               QTest::qWaitForWindowActive(&screen);
    }

private slots:
    void init() { QVERIFY(m_asc.start()); }
    void cleanup() { m_asc.stop(); }

    void optimizeAppNameOnTheNameField()
    {
        AIFixture ai;
        // A model that ignores the limit; the kind keeps 30 characters.
        ai.server.setAnswer(QStringLiteral("Calm Notes: Quiet Journal & Daily Planner ✍️"));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        AppStoreInformationView screen(m_asc.environment(), m_asc.settings);
        screen.resize(1200, 900);
        screen.show();
        QTRY_COMPARE(screen.viewState(), AppStoreInformationView::ViewState::loaded);
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        VantroSavePrompt *prompt = screen.moduleFrame()->savePrompt();
        QVERIFY(!prompt->isVisible());

        auto *row = screen.findChild<kit::TrackedEditableFieldRow *>(QStringLiteral("appNameRow"));
        QVERIFY(row);
        AIEnhanceModifier *menu = menuOf(screen, QStringLiteral("appNameRow"));
        QVERIFY(menu);
        const QString before = qobject_cast<QLineEdit *>(row->inputWidget())->text();
        row->inputWidget()->setFocus();
        QTRY_VERIFY(menu->enhanceButton()->isVisible());
        QTest::mouseClick(menu->enhanceButton(), Qt::LeftButton);
        QTRY_VERIFY(menu->menu());
        EnhancementOptionRow *optimize = nullptr;
        for (EnhancementOptionRow *option : menu->menu()->rows())
            if (option->title() == u"Optimize App Name (30 chars)")
                optimize = option;
        QVERIFY(optimize);
        QTest::mouseClick(optimize, Qt::LeftButton);

        QTRY_VERIFY(menu->previewSheet());
        const QString proposed = menu->previewSheet()->enhancedTextShown();
        QVERIFY(graphemeCount(proposed) <= 30);
        // Cut at a word, not inside "Daily", with no "&" left hanging; and said so.
        QCOMPARE(proposed, QStringLiteral("Calm Notes: Quiet Journal"));
        QVERIFY(!menu->previewSheet()->shortenedNote().isEmpty());
        // Counted against the field's own limit, as the field counts typed text.
        kit::CharacterCountView *count = menu->previewSheet()->characterCount();
        QVERIFY(count && count->isVisible());
        QCOMPARE(count->limit(), 30);
        QCOMPARE(count->count(), graphemeCount(proposed));
        // The app's own texts travel as context; the name being optimized does not.
        QVERIFY(ai.lastPrompt().contains(QStringLiteral("Current app name:\n") + before));
        QVERIFY(ai.lastPrompt().contains(u"App Category: Business"));
        QVERIFY(!prompt->isVisible());

        QTest::mouseClick(menu->previewSheet()->acceptButton(), Qt::LeftButton);
        QTRY_COMPARE(qobject_cast<QLineEdit *>(row->inputWidget())->text(), proposed);
        QTRY_VERIFY(prompt->isVisible());
        QCOMPARE(prompt->messageText(), QStringLiteral("You have unsaved changes to App Essentials."));
    }

    // "Use Enhanced" writes into the field the user opened the menu on, where
    // it lies: the page stays still, also where the bar of unsaved changes
    // floats over the field's foot.
    // The menu closing gives the keyboard back to the field's own button,
    // which hands it to the field: neither is a move to another field.
    void usingASuggestionLeavesThePageWhereItIs()
    {
        const QString rowName = QStringLiteral("descriptionRow");
        const QString kind = QStringLiteral("Improve Writing");
        AIFixture ai;
        ai.server.setAnswer(QStringLiteral("Enhanced text"));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        AppStoreInformationView screen(m_asc.environment(), m_asc.settings);
        QVERIFY(showLoaded(screen));
        auto *row = screen.findChild<kit::TrackedEditableFieldRow *>(rowName);
        QWidget *field = inputOf(screen, rowName);
        AIEnhanceModifier *menu = menuOf(screen, rowName);
        QVERIFY(row && field && menu);
        auto *page = kit::ModernDetailView::around(row);
        QVERIFY(page);
        testing::scrollIntoView(field);
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral(" x"));
        QTRY_VERIFY(screen.moduleFrame()->savePrompt()->isVisible());
        QVERIFY(testing::runQueuedWork());
        // The field's top in sight, its foot under the bar of unsaved changes.
        QScrollBar *bar = page->verticalScrollBar();
        const QRect cover = page->floatingCover().boundingRect();
        QVERIFY(!cover.isEmpty());
        const int fieldBottom = field->mapTo(page->viewport(), QPoint(0, field->height())).y();
        bar->setValue(bar->value() + fieldBottom - cover.top() - 30);
        QVERIFY(testing::runQueuedWork());
        QTRY_VERIFY(menu->enhanceButton()->isVisible());
        QVERIFY(testing::reachable(menu->enhanceButton()));
        const int before = bar->value();
        QTest::mouseClick(menu->enhanceButton(), Qt::LeftButton);
        QTRY_VERIFY(menu->menu());
        EnhancementOptionRow *option = optionOf(menu, kind);
        QVERIFY(option);
        QTest::mouseClick(option, Qt::LeftButton);
        QTRY_VERIFY(menu->previewSheet());
        QTRY_COMPARE(menu->previewSheet()->enhancedTextShown(), QStringLiteral("Enhanced text"));
        QVERIFY(testing::clickWhenReachable(menu->previewSheet()->acceptButton()));
        QTRY_VERIFY(!menu->previewSheet() || !menu->previewSheet()->isVisible());
        QTRY_COMPARE(qobject_cast<QTextEdit *>(field)->toPlainText(), QStringLiteral("Enhanced text"));
        QVERIFY(testing::runQueuedWork());
        QCOMPARE(bar->value(), before);
    }

    // A suggestion no kind cuts (a translation) that runs over the field's
    // limit is shown marked red against that limit on either field.
    void anOverLongSuggestionIsMarkedAgainstTheFieldsLimit_data()
    {
        QTest::addColumn<QString>("rowName");
        QTest::newRow("app name") << QStringLiteral("appNameRow");
        QTest::newRow("subtitle") << QStringLiteral("subtitleRow");
    }
    void anOverLongSuggestionIsMarkedAgainstTheFieldsLimit()
    {
        QFETCH(QString, rowName);
        AIFixture ai;
        const QString answer = QStringLiteral("Ruhige Notizen: Tagebuch und Planer f\u00fcr jeden Tag");
        ai.server.setAnswer(answer);
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        AppStoreInformationView screen(m_asc.environment(), m_asc.settings);
        QVERIFY(showLoaded(screen));
        AIEnhanceModifier *menu = menuOf(screen, rowName);
        QVERIFY(menu);
        QTest::mouseClick(inputOf(screen, rowName), Qt::LeftButton);
        menu->performEnhancement(std::make_shared<OpenAITranslationEnhancement>());
        QTRY_VERIFY(menu->previewSheet() && menu->previewSheet()->isVisible());
        kit::CharacterCountView *count = menu->previewSheet()->characterCount();
        QVERIFY(count && count->isVisible());
        QCOMPARE(count->limit(), 30);
        QCOMPARE(count->count(), graphemeCount(answer));
        QCOMPARE(count->colorRole(), ColorRole::Red);
        QTest::mouseClick(menu->previewSheet()->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!menu->previewSheet());
    }

    // Each menu is offered where its field allows, judged as the user types.
    void menusFollowTheirFieldsWhileTyping_data()
    {
        QTest::addColumn<QString>("rowName");
        QTest::addColumn<bool>("offeredWhenEmpty");
        QTest::newRow("name") << "appNameRow" << false;
        QTest::newRow("subtitle") << "subtitleRow" << false;
        QTest::newRow("description") << "descriptionRow" << false;
        QTest::newRow("what's new") << "whatsNewRow" << false;
        QTest::newRow("keywords") << "keywordsRow" << true;
        QTest::newRow("promotional text") << "promotionalTextRow" << true;
    }
    void menusFollowTheirFieldsWhileTyping()
    {
        QFETCH(QString, rowName);
        QFETCH(bool, offeredWhenEmpty);
        AIFixture ai;
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        AppStoreInformationView screen(m_asc.environment(), m_asc.settings);
        QVERIFY(showLoaded(screen));
        QWidget *field = inputOf(screen, rowName);
        AIEnhanceModifier *menu = menuOf(screen, rowName);
        QVERIFY(field && menu);
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_VERIFY(field->hasFocus());
        QTRY_VERIFY(menu->enhanceButton()->isVisible());
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTRY_COMPARE(menu->enhanceButton()->isVisible(), offeredWhenEmpty);
        QCOMPARE(menu->options().isEnabled, offeredWhenEmpty);
        QTest::keyClicks(field, QStringLiteral("x"));
        QTRY_VERIFY(menu->enhanceButton()->isVisible());
        QVERIFY(menu->options().isEnabled);
    }

    // The texts another field's kinds read about the app are the ones on screen now.
    void contextsReadTheTextsAsTyped()
    {
        AIFixture ai;
        ai.server.setAnswer(QStringLiteral("Folders are here"));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        AppStoreInformationView screen(m_asc.environment(), m_asc.settings);
        QVERIFY(showLoaded(screen));
        QWidget *keywords = inputOf(screen, QStringLiteral("keywordsRow"));
        QTest::mouseClick(keywords, Qt::LeftButton);
        QTRY_VERIFY(keywords->hasFocus());
        QTest::keyClick(keywords, Qt::Key_End);
        QTest::keyClicks(keywords, QStringLiteral(",folders"));

        AIEnhanceModifier *menu = menuOf(screen, QStringLiteral("promotionalTextRow"));
        QWidget *promotional = inputOf(screen, QStringLiteral("promotionalTextRow"));
        QTest::mouseClick(promotional, Qt::LeftButton);
        QTRY_VERIFY(menu->enhanceButton()->isVisible());
        QTest::mouseClick(menu->enhanceButton(), Qt::LeftButton);
        QTRY_VERIFY(menu->menu());
        QTest::mouseClick(optionOf(menu, QStringLiteral("Promotional Text (170 chars)")), Qt::LeftButton);
        QTRY_VERIFY(menu->previewSheet());
        QVERIFY2(ai.lastPrompt().contains(u"notes,calm,writing,folders"), qPrintable(ai.lastPrompt()));
        menu->previewSheet()->reject();
    }

    // A switch of the store language through the language sheet, with real
    // clicks: the header names the new language, "Translate" targets it, and
    // the accepted translation is saved into that language's texts.
    void translateTargetsTheLanguageSwitchedTo()
    {
        AIFixture ai;
        ai.server.setAnswer(QStringLiteral("Ruhige Notizen f\u00fcr jeden Tag."));
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        AppStoreInformationView screen(m_asc.environment(), m_asc.settings);
        QVERIFY(showLoaded(screen));
        auto *switcher = screen.findChild<LanguageSwitcherButton *>();
        QVERIFY(switcher);
        QTest::mouseClick(switcher, Qt::LeftButton);
        QTRY_VERIFY(switcher->sheet() && switcher->sheet()->isVisible());
        ActiveLanguageCard *german = nullptr;
        for (ActiveLanguageCard *card : switcher->sheet()->activeCards())
            german = card->locale() == u"de-DE" ? card : german;
        QVERIFY(german);
        QTest::mouseClick(german, Qt::LeftButton);
        QTRY_COMPARE(switcher->appLanguages()->currentLanguage().locale, QStringLiteral("de-DE"));
        QTest::mouseClick(switcher->sheet()->findChild<QWidget *>(QStringLiteral("closeButton")), Qt::LeftButton);
        QTRY_VERIFY(!switcher->sheet() || !switcher->sheet()->isVisible());
        // A window manager hands the activation back to the window; the
        // offscreen platform leaves no window active once a dialog closes.
        screen.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&screen));

        const QString german_ = localeDisplayName(QStringLiteral("de-DE"));
        QVERIFY(german_ != localeDisplayName(QStringLiteral("en-US")));
        AppStoryDescriptionView *story = nullptr;
        QTRY_VERIFY((story = screen.findChild<AppStoryDescriptionView *>()) != nullptr &&
                    story->findChild<kit::SectionHeader *>() &&
                    story->findChild<kit::SectionHeader *>()->title() ==
                        QStringLiteral("App Story Content: ") + german_);

        QWidget *description = nullptr;
        AIEnhanceModifier *menu = nullptr;
        QTRY_VERIFY((description = inputOf(screen, QStringLiteral("descriptionRow"))) != nullptr &&
                    (menu = menuOf(screen, QStringLiteral("descriptionRow"))) != nullptr);
        auto *editor = qobject_cast<QTextEdit *>(description);
        QVERIFY(editor);
        QTRY_VERIFY(!editor->toPlainText().isEmpty());
        screen.moduleFrame()->page()->ensureWidgetVisible(editor);
        QTest::mouseClick(editor->viewport(), Qt::LeftButton);
        QTRY_VERIFY(editor->hasFocus());
        // The German text is German already: there is nothing to translate until English is pasted in.
        QTRY_VERIFY(menu->enhanceButton()->isVisible());
        QVERIFY(!offeredTitles(*menu).contains(QStringLiteral("Translate to German")));
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("Notes that stay calm."));
        QTRY_VERIFY(menu->enhanceButton()->isVisible());
        QTest::mouseClick(menu->enhanceButton(), Qt::LeftButton);
        QTRY_VERIFY(menu->menu() && QApplication::activePopupWidget() == menu->menu());
        QVERIFY(!optionOf(menu, QStringLiteral("Translate to English (United States)")));
        EnhancementOptionRow *translate = optionOf(menu, QStringLiteral("Translate to German"));
        QVERIFY(translate);
        QTest::mouseClick(translate, Qt::LeftButton);
        QTRY_VERIFY(menu->previewSheet() && menu->previewSheet()->isVisible());
        QVERIFY2(ai.lastPrompt().contains(u"de-DE"), qPrintable(ai.lastPrompt()));
        QTest::mouseClick(menu->previewSheet()->acceptButton(), Qt::LeftButton);
        QTRY_COMPARE(editor->toPlainText(), QStringLiteral("Ruhige Notizen f\u00fcr jeden Tag."));

        VantroSavePrompt *prompt = screen.moduleFrame()->savePrompt();
        QTRY_VERIFY(prompt->isVisible());
        m_asc.server->clearRequests();
        QTest::mouseClick(prompt->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!prompt->isVisible());
        bool sentToGerman = false;
        for (const fakes::RecordedRequest &request : m_asc.server->requests()) {
            QVERIFY2(request.path != u"/v1/appStoreVersionLocalizations/vl-en", qPrintable(request.path));
            sentToGerman = sentToGerman || request.path == u"/v1/appStoreVersionLocalizations/vl-de";
        }
        QVERIFY(sentToGerman);
    }

    void everyStoreTextFieldOffersItsKinds()
    {
        AIFixture ai;
        m_asc.select(QStringLiteral("app-1"), QStringLiteral("v-next"));
        AppStoreInformationView screen(m_asc.environment(), m_asc.settings);
        screen.show();
        QTRY_COMPARE(screen.viewState(), AppStoreInformationView::ViewState::loaded);
        const QString language = QStringLiteral("en-US");
        const auto expect = [&](const char *rowName, const QStringList &titles) {
            AIEnhanceModifier *menu = menuOf(screen, QString::fromLatin1(rowName));
            QVERIFY2(menu, rowName);
            QCOMPARE(menu->options().targetLanguage, language);
            QCOMPARE(offeredTitles(*menu), titles);
        };
        // A text does not tell its region, but the app keeps no English but
        // en-US: a text known to be English is in it already. One whose
        // language the text does not tell ("Calm Notes", keywords) may still
        // be translated.
        const QString translate = QStringLiteral("Translate to English (United States)");
        expect("appNameRow", {translate, "Optimize App Name (30 chars)"});
        expect("subtitleRow", {"Optimize Subtitle (30 chars)"});
        expect("descriptionRow", {"Improve Writing", "Make Concise", "Make Engaging", "Fix Grammar"});
        expect("keywordsRow", {translate, "Keywords optimization"});
        expect("promotionalTextRow",
               {"Promotional Text (170 chars)", "Make Engaging", "Optimize for Marketing", "Add Call-to-Action"});
        expect("whatsNewRow", {"Translate to English (United States)"});
        QVERIFY(!menuOf(screen, QStringLiteral("supportURLRow")));
    }
};

QTEST_MAIN(TstAIAppInformation)
#include "tst_ai_app_information.moc"
