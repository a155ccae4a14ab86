#include "ai_enhance_modifier.h"
#include "ai_enhancement_preview_sheet.h"
#include "ai_fixture.h"
#include "app_essentials.h"
#include "app_information_fixture.h"
#include "app_store_information_view.h"
#include "generic_module_view.h"
#include "submission_manager.h"
#include "tracked_editable_field_row.h"
#include "vantro_save_prompt.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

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
        QCOMPARE(proposed, QStringLiteral("Calm Notes: Quiet Journal & Da"));
        // The app's own texts travel as context; the name being optimized does not.
        QVERIFY(ai.lastPrompt().contains(QStringLiteral("Current app name:\n") + before));
        QVERIFY(ai.lastPrompt().contains(u"App Category: Business"));
        QVERIFY(!prompt->isVisible());

        QTest::mouseClick(menu->previewSheet()->acceptButton(), Qt::LeftButton);
        QTRY_COMPARE(qobject_cast<QLineEdit *>(row->inputWidget())->text(), proposed);
        QTRY_VERIFY(prompt->isVisible());
        QCOMPARE(prompt->messageText(), QStringLiteral("You have unsaved changes to: App Essentials has changes"));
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
        expect("appNameRow", {"Translate to en-US", "Optimize App Name (30 chars)"});
        expect("subtitleRow", {"Translate to en-US", "Optimize Subtitle (30 chars)"});
        expect("descriptionRow",
               {"Translate to en-US", "Improve Writing", "Make Concise", "Make Engaging", "Fix Grammar"});
        expect("keywordsRow", {"Translate to en-US", "Keywords optimization"});
        expect("promotionalTextRow", {"Translate to en-US", "Promotional Text (170 chars)", "Make Engaging",
                                      "Optimize for Marketing", "Add Call-to-Action"});
        expect("whatsNewRow", {"Translate to en-US"});
        QVERIFY(!menuOf(screen, QStringLiteral("supportURLRow")));
    }
};

QTEST_MAIN(TstAIAppInformation)
#include "tst_ai_app_information.moc"
