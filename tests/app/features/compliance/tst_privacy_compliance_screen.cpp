/*
 * Drives the App Information screen with simulated clicks and key presses against a fake server,
 * then checks both what the widgets show and which requests reach the server. Both tests prepare
 * the server and select an app and version before building the screen, and wait for the loaded
 * state before looking up any section. Edits then pass through two saves: the questionnaire
 * sheet's button keeps the answers as a pending change, and the screen's save prompt sends them.
 * The fixture is the shared state, holding the server's resources, its request log and the
 * failures it is told to give, so the log is cleared just before a save that is to be checked.
 */
#include "age_category_option.h"
#include "age_rating_selector_sheet.h"
#include "app_information_fixture.h"
#include "app_store_information_view.h"
#include "app_store_section_container.h"
#include "content_description_row.h"
#include "content_rights_option_row.h"
#include "content_type_option_row.h"
#include "content_type_question.h"
#include "generic_module_view.h"
#include "pressable_panel.h"
#include "privacy_compliance.h"
#include "privacy_compliance_section.h"
#include "privacy_compliance_view.h"
#include "submission_manager.h"
#include "tracked_age_rating_field.h"
#include "tracked_content_rights_selector.h"
#include "tracked_editable_field_row.h"
#include "unified_change_tracker.h"
#include "vantro_save_prompt.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace tessaro;
using namespace tessaro::compliance;

namespace {

// The position is in the widget's own coordinates, so the click lands in its middle wherever it
// sits in the window. The pointer is dereferenced here, so callers check it first or pass one that
// must exist.
void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Screenshots are opt-in: with the variable unset or empty nothing is grabbed or written, and the
// tests run the same.
void keepScreenshot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    // Saving an image does not create missing folders, so the folder has to exist first; mkpath
    // also succeeds when it is already there.
    QDir().mkpath(folder);
    widget->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

} // namespace

// The age rating road through the App Information screen, against the fake
// service: questionnaire, computed rating, the screen's save prompt.
class TstPrivacyComplianceScreen : public QObject {
    Q_OBJECT

    fixtures::AppInformationFixture m_asc;

    // The fixture's declaration, with a kids band to take back.
    void answerTheKidsBand()
    {
        // The starting values matter to the later checks: cartoon violence is already "NONE" and
        // stays untouched, gambling goes from false to true, and the kids band is cleared.
        m_asc.server->put(
            u"ageRatingDeclarations"_qs, u"ard-next"_qs,
            QJsonObject{{"violenceCartoonOrFantasy", "NONE"}, {"gambling", false}, {"kidsAgeBand", "SIX_TO_EIGHT"}});
    }

private slots:
    // Qt Test runs this before each test function, so no answers or requests carry over. The
    // server has to be started before the declaration is put on it; if the start fails, the test
    // function is not run.
    void init()
    {
        QVERIFY(m_asc.start());
        answerTheKidsBand();
    }
    // Runs after each test function, also when a check returned early. The screen is a local of
    // the test, so it is destroyed before the server stops.
    void cleanup() { m_asc.stop(); }

    void answeringTheQuestionnaireAndSavingThroughThePrompt()
    {
        // App Store Connect rates these answers by rules of its own.
        m_asc.server->giveAgeRating(u"info-next"_qs, u"FOUR_PLUS"_qs);
        m_asc.select(u"app-1"_qs, u"v-next"_qs);
        AppStoreInformationView screen(m_asc.environment(), m_asc.settings);
        screen.resize(1200, 1000);
        screen.show();
        QTRY_COMPARE(screen.viewState(), AppStoreInformationView::ViewState::loaded);

        // The sections come as a base type. The cast gives null for another type, so the check
        // below catches both a missing section and one of the wrong class.
        std::shared_ptr<PrivacyComplianceSection> section;
        for (const auto &candidate : screen.sections())
            if (candidate->id() == u"privacy-compliance")
                section = std::dynamic_pointer_cast<PrivacyComplianceSection>(candidate);
        QVERIFY(section);
        QCOMPARE(section->displayOrder(), 500);
        QVERIFY(screen.submissionManager()->changeTracker()->entity(section->entity()->entityId()));

        QWidget *sectionView = screen.sectionContainer()->viewOf(u"privacy-compliance"_qs);
        QVERIFY(sectionView);
        auto *field = sectionView->findChild<TrackedAgeRatingField *>();
        QVERIFY(field);
        QCOMPARE(field->shortLabel(), u"4+"_qs);
        VantroSavePrompt *prompt = screen.moduleFrame()->savePrompt();
        QVERIFY(prompt);
        // Nothing has been edited yet, so loading alone must not count as a change.
        QVERIFY(!prompt->isVisible());

        click(field->card());
        // The sheet pointer is null while the sheet is closed, so it is tested before isVisible on
        // every poll.
        QTRY_VERIFY(field->sheet() && field->sheet()->isVisible());
        AgeRatingSelectorSheet *sheet = field->sheet();
        QVERIFY(sheet->ageCategoryOptions().at(1)->isSelected()); // the kids band
        // Option 0 takes the kids band back, which the request later carries as a null
        // kidsAgeBand. The rating stays at 4+.
        click(sheet->ageCategoryOptions().at(0));
        QCOMPARE(field->shortLabel(), u"4+"_qs);
        // The label follows the answers while the sheet is still open: mild horror moves it from
        // 4+ to 12+, and the gambling answer below moves it on to 17+.
        click(sheet->contentRow(u"Horror/Fear Themes"_qs)->column(ContentFrequency::infrequentMild));
        QCOMPARE(field->shortLabel(), u"12+"_qs);
        click(sheet->questions().at(1)->yesAnswer()); // real gambling is 17+ on its own
        QCOMPARE(field->shortLabel(), u"17+"_qs);
        // A second strong answer on top of gambling leaves the label at 17+.
        click(sheet->contentRow(u"Realistic Violence"_qs)->column(ContentFrequency::frequentIntense));
        QCOMPARE(field->shortLabel(), u"17+"_qs);
        QCOMPARE(field->ratingName(), u"Ages 17+ and Up"_qs);
        keepScreenshot(sheet, u"screen-questionnaire"_qs);
        // This closes the sheet and leaves the change dot on the card; the declaration is written
        // only by the prompt's save further down.
        click(sheet->saveButton());
        QTRY_VERIFY(!field->sheet());
        QVERIFY(field->showsChangeDot());

        // Also a privacy choices URL and the content rights, typed and picked.
        auto *view = sectionView->findChild<PrivacyComplianceView *>();
        auto *choices = qobject_cast<QLineEdit *>(view->urls()->choicesRow()->inputWidget());
        QVERIFY(choices);
        QTest::keyClicks(choices, u"https://example.com/choices"_qs);
        // Row 1 is the choice that is sent as USES_THIRD_PARTY_CONTENT.
        click(view->contentRights()->selector()->rows().at(1));

        QTRY_VERIFY(prompt->isVisible());
        QVERIFY2(prompt->messageText().contains(u"Privacy & Compliance"_qs), qPrintable(prompt->messageText()));
        keepScreenshot(&screen, u"screen-with-prompt"_qs);
        // Drops the requests made while loading, so the exact list compared below holds only what
        // the save causes.
        m_asc.server->clearRequests();
        // The spy must exist before the click, or an early signal would be missed. The signal's
        // first argument tells whether the save succeeded.
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        click(prompt->saveButton());
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
        QTRY_VERIFY(!prompt->isVisible());
        QVERIFY(!field->showsChangeDot());

        // In order: the localization's URLs, the declaration, the app; then
        // the rating App Store Connect gives the new answers is read.
        const auto requests = m_asc.server->requests();
        QStringList lines;
        for (const auto &request : requests)
            lines.append(request.method + u' ' + request.path);
        QCOMPARE(lines, (QStringList{u"PATCH /v1/appInfoLocalizations/il-en"_qs,
                                     u"PATCH /v1/ageRatingDeclarations/ard-next"_qs, u"PATCH /v1/apps/app-1"_qs,
                                     u"GET /v1/appInfos/info-next"_qs}));
        // The whole attributes object is compared, so sending an unchanged field along would fail
        // here.
        QCOMPARE(requests.at(0).body.toObject().value("data").toObject().value("attributes").toObject(),
                 (QJsonObject{{"privacyChoicesUrl", "https://example.com/choices"}}));
        QCOMPARE(requests.at(2).body.toObject().value("data").toObject().value("attributes").toObject(),
                 (QJsonObject{{"contentRightsDeclaration", "USES_THIRD_PARTY_CONTENT"}}));
        // violenceCartoonOrFantasy is absent from the expected attributes because it was already
        // answered and did not change. kidsAgeBand is sent as an explicit null, since leaving it
        // out would not clear the stored "SIX_TO_EIGHT".
        const QJsonObject data = requests.at(1).body.toObject().value("data").toObject();
        QCOMPARE(data.value("id").toString(), u"ard-next"_qs);
        // The answers given, and every question left unanswered completed as "none"/false: an
        // incomplete declaration would be refused at submission.
        QCOMPARE(data.value("attributes").toObject(),
                 (QJsonObject{{"ageRatingOverride", "NONE"},
                              {"alcoholTobaccoOrDrugUseOrReferences", "NONE"},
                              {"contests", "NONE"},
                              {"gambling", true},
                              {"gamblingSimulated", "NONE"},
                              {"horrorOrFearThemes", "INFREQUENT_OR_MILD"},
                              {"kidsAgeBand", QJsonValue::Null},
                              {"lootBox", false},
                              {"matureOrSuggestiveThemes", "NONE"},
                              {"medicalOrTreatmentInformation", "NONE"},
                              {"profanityOrCrudeHumor", "NONE"},
                              {"sexualContentGraphicAndNudity", "NONE"},
                              {"sexualContentOrNudity", "NONE"},
                              {"unrestrictedWebAccess", false},
                              {"violenceRealistic", "FREQUENT_OR_INTENSE"},
                              {"violenceRealisticProlongedGraphicOrSadistic", "NONE"}}));
        const QJsonObject stored =
            m_asc.server->resource(u"ageRatingDeclarations"_qs, u"ard-next"_qs)->value("attributes").toObject();
        QCOMPARE(stored.value("violenceRealistic").toString(), u"FREQUENT_OR_INTENSE"_qs);
        // This answer was not in the PATCH, so finding it shows that the write was merged into the
        // stored declaration instead of replacing it.
        QCOMPARE(stored.value("violenceCartoonOrFantasy").toString(), u"NONE"_qs);
        // The rating stays the one App Store Connect gave until it gives another.
        QCOMPARE(m_asc.state->selectedApp()->appInfo()->appStoreAgeRating(), u"FOUR_PLUS"_qs);
    }

    // A failing URL write ends the save before the age rating goes: the card
    // says it was not sent, and the next Save sends it.
    void aFailedUrlWriteTellsTheAgeRatingWasNotSent()
    {
        m_asc.server->giveAgeRating(u"info-next"_qs, u"FOUR_PLUS"_qs);
        m_asc.select(u"app-1"_qs, u"v-next"_qs);
        AppStoreInformationView screen(m_asc.environment(), m_asc.settings);
        screen.resize(1200, 1000);
        screen.show();
        QTRY_COMPARE(screen.viewState(), AppStoreInformationView::ViewState::loaded);

        std::shared_ptr<PrivacyComplianceSection> section;
        for (const auto &candidate : screen.sections())
            if (candidate->id() == u"privacy-compliance")
                section = std::dynamic_pointer_cast<PrivacyComplianceSection>(candidate);
        QVERIFY(section);
        QWidget *sectionView = screen.sectionContainer()->viewOf(u"privacy-compliance"_qs);
        QVERIFY(sectionView);
        auto *field = sectionView->findChild<TrackedAgeRatingField *>();
        QVERIFY(field);
        click(field->card());
        QTRY_VERIFY(field->sheet() && field->sheet()->isVisible());
        // Question 1 is real gambling; this one answer is enough to leave the declaration with a
        // pending change.
        click(field->sheet()->questions().at(1)->yesAnswer());
        click(field->sheet()->saveButton());
        QTRY_VERIFY(!field->sheet());
        QVERIFY(std::static_pointer_cast<PrivacyCompliance>(section->entity())->ageRatingDeclaration.hasChanged());
        auto *view = sectionView->findChild<PrivacyComplianceView *>();
        auto *choices = qobject_cast<QLineEdit *>(view->urls()->choicesRow()->inputWidget());
        QVERIFY(choices);
        QTest::keyClicks(choices, u"https://example.com/choices"_qs);

        VantroSavePrompt *prompt = screen.moduleFrame()->savePrompt();
        QTRY_VERIFY(prompt && prompt->isVisible());
        m_asc.server->clearRequests();
        // Only the next matching PATCH gets the 500, so the second save below can go through
        // without resetting anything.
        m_asc.server->failNext(u"PATCH"_qs, u"/v1/appInfoLocalizations/il-en"_qs, 500);
        QSignalSpy finished(prompt, &VantroSavePrompt::saveFinished);
        click(prompt->saveButton());
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), false);
        QStringList lines;
        for (const auto &request : m_asc.server->requests())
            lines.append(request.method + u' ' + request.path);
        // The URLs are written first, so a single logged request proves that the save stopped
        // before the declaration and did not retry by itself.
        QCOMPARE(lines, (QStringList{u"PATCH /v1/appInfoLocalizations/il-en"_qs}));
        QTRY_VERIFY2(prompt->errorText().contains(u"Age Rating was not sent"_qs), qPrintable(prompt->errorText()));
        // The pending change has to survive the failed save, or the next one would have nothing to
        // send.
        QVERIFY(std::static_pointer_cast<PrivacyCompliance>(section->entity())->ageRatingDeclaration.hasChanged());

        m_asc.server->clearRequests();
        click(prompt->saveButton());
        // The same spy keeps counting, so the second save shows as size 2 and its result is read
        // from the last entry.
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(finished.last().first().toBool(), true);
        lines.clear();
        for (const auto &request : m_asc.server->requests())
            lines.append(request.method + u' ' + request.path);
        // Looks only for the declaration's write; the order and the other requests of the retry
        // are left open here.
        QVERIFY2(lines.contains(u"PATCH /v1/ageRatingDeclarations/ard-next"_qs), qPrintable(lines.join(u", "_qs)));
        // Covers the entity as a whole, so the URL that failed the first time must be saved by now
        // too.
        QTRY_VERIFY(!section->entity()->hasUnsavedChanges());
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included after it for the
// slots to be found and linked.
QTEST_MAIN(TstPrivacyComplianceScreen)
#include "tst_privacy_compliance_screen.moc"
