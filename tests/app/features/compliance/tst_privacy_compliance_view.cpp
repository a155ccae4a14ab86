/*
 * Drives the privacy compliance section as a user would, with clicks and keys on real widgets, and
 * checks each step on the widgets, on the entity behind them and on the requests a test server
 * received. An edit goes from a widget into the entity as an unsaved change, and only the Save of
 * the pending changes bar turns it into requests. Each test starts with a fresh fixture from
 * init(), prepares the server or the model if it needs another starting state, then calls show()
 * to build entity and view. What follows from an event later than the event itself is waited for
 * with the QTRY macros, while plain comparisons expect the result at once.
 */
#include "age_category_option.h"
#include "age_rating_selector_sheet.h"
#include "compliance_fixture.h"
#include "content_description_row.h"
#include "content_rights_option_row.h"
#include "content_type_option_row.h"
#include "content_type_question.h"
#include "field_frame.h"
#include "motion.h"
#include "pending_changes_indicator.h"
#include "pressable_panel.h"
#include "privacy_compliance.h"
#include "privacy_compliance_view.h"
#include "radio_mark.h"
#include "tinted_button.h"
#include "theme.h"
#include "tracked_age_rating_field.h"
#include "tracked_content_rights_selector.h"
#include "tracked_editable_field_row.h"
#include "tracked_form_container.h"

#include "pointer_events.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace tessaro;
using namespace tessaro::compliance;
using fixtures::ComplianceFixture;

namespace {

// With TESSARO_SCREENSHOT_DIR set, saves what the widget shows, to look at.
void keepScreenshot(QWidget *widget, const QString &name)
{
    // An unset variable and an empty one both read as an empty string, so either way nothing is
    // written and the tests run the same.
    const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    // Creates missing parent folders too, and does nothing when the folder is already there.
    QDir().mkpath(folder);
    widget->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

void click(QWidget *widget)
{
    // The position is in the widget's own coordinates, so the helper works the same for a row deep
    // in a scroll area as for a top-level widget.
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

using testing::enter;
using testing::leave;

} // namespace

// One object runs all the tests, so whatever a test needs afresh has to be rebuilt in init() or
// show() and released in cleanup().
class TstPrivacyComplianceView : public QObject {
    Q_OBJECT

    ComplianceFixture m_fixture;
    // Declared before the window, so that destroying the members in reverse order also takes the
    // widgets down before the entity they refer to.
    std::unique_ptr<PrivacyCompliance> m_entity;
    std::unique_ptr<QWidget> m_window;
    // Not owned: the view belongs to the widget tree of m_window, so the pointer is good only from
    // show() until cleanup() resets the window.
    PrivacyComplianceView *m_view = nullptr;

    // Builds the entity and a window around its section. The fixture must be started, because its
    // app, service and provider are read here, and a test that wants another starting state has to
    // set it up first. With canEdit false the section has no pending changes bar.
    void show(bool canEdit)
    {
        m_entity = std::make_unique<PrivacyCompliance>(
            m_fixture.app,
            std::make_shared<AppStoreConnectPrivacyComplianceRepository>(m_fixture.service, m_fixture.asc.provider));
        m_window = std::make_unique<QWidget>();
        // Gives the layout a fixed size to work with, so that centres of widgets, which the clicks
        // aim at, and the screenshots do not depend on a default window size.
        m_window->resize(960, 1100);
        auto *layout = new QVBoxLayout(m_window.get());
        QWidget *section = makePrivacyComplianceSectionView(*m_entity, canEdit, m_window.get());
        layout->addWidget(section);
        layout->addStretch(1);
        // The section is a wrapper, so the view proper is looked up among its descendants, at
        // whatever depth it sits.
        m_view = section->findChild<PrivacyComplianceView *>();
        m_window->show();
        // A failing QVERIFY returns from this helper only, not from the test that called it; the
        // test is still recorded as failed.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Asks the view each time rather than keeping a pointer, and so needs show() to have run.
    TrackedAgeRatingField *ageRatingField() const { return m_view->ageRating()->field(); }

private slots:
    void init() { QVERIFY(m_fixture.start()); }
    // Takes things down from the user of each to the used: the widgets refer to the entity, and
    // the entity to the app and service of the fixture. Another order would leave one of them
    // pointing at something already gone.
    void cleanup()
    {
        m_window.reset();
        m_entity.reset();
        m_fixture.stop();
    }

    // Answers are written as they are given, so however the sheet is closed
    // they stay: unsaved changes of the page, which its Discard takes back.
    void everyWayOfClosingTheQuestionnaireKeepsTheAnswers_data()
    {
        // The value picks the branch in the test below; anything other than "escape" and "close"
        // ends in the click on the sheet's Save button.
        QTest::addColumn<QString>("how");
        QTest::newRow("escape") << u"escape"_qs;
        QTest::newRow("close button") << u"close"_qs;
        QTest::newRow("save age rating") << u"save"_qs;
    }

    void everyWayOfClosingTheQuestionnaireKeepsTheAnswers()
    {
        QFETCH(QString, how);
        show(true);
        TrackedAgeRatingField *field = ageRatingField();
        click(field->card());
        // The field has a sheet only while the questionnaire is open, so the pointer is tested
        // before it is used, and the wait covers the time the sheet takes to appear.
        QTRY_VERIFY(field->sheet() && field->sheet()->isVisible());
        AgeRatingSelectorSheet *sheet = field->sheet();
        // Two answers of different weight: mild cartoon violence alone would give 9+, web access
        // gives 17+, and the card shows the higher of the two.
        click(sheet->contentRow(u"Cartoon or Fantasy Violence"_qs)->column(ContentFrequency::infrequentMild));
        click(sheet->questions().at(0)->yesAnswer());
        QCOMPARE(field->shortLabel(), u"17+"_qs);
        QVERIFY(m_entity->hasUnsavedChanges());

        if (how == u"escape")
            QTest::keyClick(sheet, Qt::Key_Escape);
        else if (how == u"close")
            click(sheet->closeButton());
        else
            click(sheet->saveButton());
        // The sheet goes away some time after the closing event. From here on the local sheet
        // pointer must not be used; the reopened sheet is fetched from the field again.
        QTRY_VERIFY(!field->sheet());
        QCOMPARE(field->shortLabel(), u"17+"_qs);
        QVERIFY(field->showsChangeDot());
        QVERIFY(m_entity->hasUnsavedChanges());
        // Even the sheet's own Save button sends nothing: it closes the sheet, and the answers
        // wait in the entity for the bar.
        QVERIFY(m_fixture.requestLines().isEmpty());

        // Opened again, the sheet shows the answers kept.
        click(field->card());
        QTRY_VERIFY(field->sheet() && field->sheet()->isVisible());
        QVERIFY(field->sheet()
                    ->contentRow(u"Cartoon or Fantasy Violence"_qs)
                    ->mark(ContentFrequency::infrequentMild)
                    ->isSelected());
        QTest::keyClick(field->sheet(), Qt::Key_Escape);
        QTRY_VERIFY(!field->sheet());

        // The page's Discard is what takes them back.
        m_entity->discardChanges();
        // Back from 17+ to the loaded 4+: with the answers reverted there is no difference left
        // for the card to explain or for the entity to report.
        QTRY_COMPARE(field->shortLabel(), u"4+"_qs);
        QVERIFY(!m_entity->hasUnsavedChanges());
    }

    // Follows one edit the whole way: the label goes from 4+ to 9+ to 17+ while answering, the bar
    // saves, and the label returns to the 4+ the service insists on. The description then has to
    // carry both ratings.
    void questionnaireChangesTheRatingAndTheBarSavesIt()
    {
        // App Store Connect rates these answers by rules of its own, lower
        // than the app's guess.
        m_fixture.asc.server->giveAgeRating(u"info-1"_qs, u"FOUR_PLUS"_qs);
        // The rating the server is to give is fixed above, before anything is saved, so the read
        // that follows the save still brings FOUR_PLUS although the answers alone would give 17+.
        show(true);
        TrackedAgeRatingField *field = ageRatingField();
        QCOMPARE(field->shortLabel(), u"4+"_qs);
        QVERIFY(!field->showsChangeDot());
        QVERIFY(!m_view->container()->pendingChanges()->isVisible());
        keepScreenshot(m_window.get(), u"privacy-compliance-section"_qs);

        click(field->card());
        QTRY_VERIFY(field->sheet() && field->sheet()->isVisible());
        AgeRatingSelectorSheet *sheet = field->sheet();
        // The declaration has answers: opening wrote nothing.
        QVERIFY(!m_entity->hasUnsavedChanges());
        // The number of frequency questions; the yes or no questions and the age categories are
        // counted separately.
        QCOMPARE(sheet->contentRows().size(), 12);
        QVERIFY(sheet->contentRow(u"Realistic Violence"_qs)->mark(ContentFrequency::none)->isSelected());

        click(sheet->contentRow(u"Cartoon or Fantasy Violence"_qs)->column(ContentFrequency::infrequentMild));
        // The card behind the open sheet follows each answer at once, without waiting for the
        // sheet to close.
        QCOMPARE(field->shortLabel(), u"9+"_qs);
        QVERIFY(field->showsChangeDot());
        QVERIFY(
            sheet->contentRow(u"Cartoon or Fantasy Violence"_qs)->mark(ContentFrequency::infrequentMild)->isSelected());
        // The answers of a row exclude each other: marking one has to clear the one marked before.
        QVERIFY(!sheet->contentRow(u"Cartoon or Fantasy Violence"_qs)->mark(ContentFrequency::none)->isSelected());

        ContentTypeQuestion *web = sheet->questions().at(0);
        QVERIFY(web->noAnswer()->isSelected());
        click(web->yesAnswer());
        QVERIFY(web->yesAnswer()->isSelected() && !web->noAnswer()->isSelected());
        QCOMPARE(field->shortLabel(), u"17+"_qs);

        // A category picked by hand also gives 17+ here, so the short label cannot tell which of
        // the two causes is at work. Going back to the first category below separates them.
        click(sheet->ageCategoryOptions().at(2));
        QVERIFY(sheet->ageCategoryOptions().at(2)->isSelected());
        QCOMPARE(field->ratingName(), u"Ages 17+ and Up"_qs);
        // The sheet is taller than its scroll area, so one picture is taken from the top and a
        // second from the end.
        sheet->scrollArea()->verticalScrollBar()->setValue(0);
        keepScreenshot(sheet, u"age-rating-questionnaire"_qs);
        sheet->scrollArea()->verticalScrollBar()->setValue(sheet->scrollArea()->verticalScrollBar()->maximum());
        keepScreenshot(sheet, u"age-rating-questionnaire-end"_qs);

        click(sheet->ageCategoryOptions().at(0));
        // Still 17+ with the first category, which is saved as an ageRatingOverride of "NONE": the
        // rating now rests on the web access answer alone.
        QCOMPARE(field->shortLabel(), u"17+"_qs);
        // Web access alone is what gives 17+, and the card says so.
        QCOMPARE(field->ratingDescription(), u"App Store Connect gives 4+; your answers give 17+ (Unrestricted web access)"_qs);
        click(sheet->saveButton());
        QTRY_VERIFY(!field->sheet());
        // Closing keeps every answer.
        QVERIFY(m_entity->hasUnsavedChanges());
        // Many answers were touched, but they belong to one tracked declaration, so the change is
        // named once.
        QCOMPARE(m_entity->changeDescription(), u"Age Rating"_qs);

        kit::PendingChangesIndicator *bar = m_view->container()->pendingChanges();
        // The bar appears by itself after a change, not within the click that caused it, hence the
        // wait before its Save button is clicked.
        QTRY_VERIFY(bar->isVisible());
        keepScreenshot(m_window.get(), u"privacy-compliance-section-changed"_qs);
        click(bar->saveButton());
        QTRY_VERIFY(!m_entity->hasUnsavedChanges());
        QTRY_VERIFY(!bar->isVisible());
        QVERIFY(!field->showsChangeDot());

        // The rating is not part of what is sent, so a second request reads it back. The order
        // matters: read before the answers are written, it would still be the rating of the old
        // ones.
        QCOMPARE(m_fixture.requestLines(), (QStringList{u"PATCH /v1/ageRatingDeclarations/ard-1"_qs,
                                                        u"GET /v1/appInfos/info-1?include=ageRatingDeclaration"_qs}));
        // The first request is the PATCH, and its answers sit in the body under data and then
        // attributes.
        const QJsonObject attributes = m_fixture.asc.server->requests()
                                           .first()
                                           .body.toObject()
                                           .value("data")
                                           .toObject()
                                           .value("attributes")
                                           .toObject();
        // The answers given, and every question still unanswered as the
        // card shows it ("None"/"No"); contests and gambling were answered.
        QCOMPARE(attributes, (QJsonObject{{"violenceCartoonOrFantasy", "INFREQUENT_OR_MILD"},
                                          {"unrestrictedWebAccess", true},
                                          {"ageRatingOverride", "NONE"},
                                          {"alcoholTobaccoOrDrugUseOrReferences", "NONE"},
                                          {"gamblingSimulated", "NONE"},
                                          {"horrorOrFearThemes", "NONE"},
                                          {"lootBox", false},
                                          {"matureOrSuggestiveThemes", "NONE"},
                                          {"medicalOrTreatmentInformation", "NONE"},
                                          {"profanityOrCrudeHumor", "NONE"},
                                          {"sexualContentGraphicAndNudity", "NONE"},
                                          {"sexualContentOrNudity", "NONE"},
                                          {"violenceRealistic", "NONE"},
                                          {"violenceRealisticProlongedGraphicOrSadistic", "NONE"}}));
        // The rating is App Store Connect's to give: the model keeps the one
        // it gave, and the card says both, after the save as after a reload.
        QCOMPARE(m_fixture.app->appInfo()->appStoreAgeRating(), u"FOUR_PLUS"_qs);
        const QString both = u"App Store Connect gives 4+; your answers give 17+ (Unrestricted web access)"_qs;
        // Before the save the short label showed what the answers give, 17+. Once they are saved
        // it shows the rating the service gave, and the difference moves into the description.
        QCOMPARE(field->shortLabel(), u"4+"_qs);
        QCOMPARE(field->ratingDescription(), both);
        // Loads the app's details again from the server, to show that the text does not depend on
        // anything remembered from the save.
        testing::waitFor(m_fixture.service->populateAppDetails(m_fixture.app->id()));
        QTRY_COMPARE(field->ratingDescription(), both);
        QCOMPARE(field->shortLabel(), u"4+"_qs);
    }

    // After a save of new answers the card shows the rating App Store
    // Connect gives them; a rating that cannot be read leaves the save saved
    // and the card with the rating it had, saying it may be out of date.
    void theCardFollowsTheRatingGivenAfterASave_data()
    {
        // The two rows differ in whether the read after the save succeeds. With a rating of 9+
        // read, service and answers agree and the description gives the reason only; without it
        // the card keeps 4+ and has to name both.
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("note");
        QTest::newRow("rating read") << false << u"9+"_qs << u"Cartoon or Fantasy Violence: Infrequent/Mild"_qs
                                     << QString();
        QTest::newRow("rating not read")
            << true << u"4+"_qs
            << u"App Store Connect gives 4+; your answers give 9+ (Cartoon or Fantasy Violence: Infrequent/Mild)"_qs
            << u"The rating App Store Connect gives could not be read; try Refresh."_qs;
    }
    void theCardFollowsTheRatingGivenAfterASave()
    {
        QFETCH(bool, readFails);
        QFETCH(QString, label);
        QFETCH(QString, description);
        QFETCH(QString, note);
        show(true);
        TrackedAgeRatingField *field = ageRatingField();
        QCOMPARE(field->ratingNote(), QString());
        click(field->card());
        QTRY_VERIFY(field->sheet() && field->sheet()->isVisible());
        click(field->sheet()->contentRow(u"Cartoon or Fantasy Violence"_qs)->column(ContentFrequency::infrequentMild));
        // Only closes the sheet. The server can therefore still be changed below, before the bar
        // sends the answers.
        click(field->sheet()->saveButton());
        QTRY_VERIFY(!field->sheet());

        // App Store Connect rates the answers as they land.
        auto &server = *m_fixture.asc.server;
        // A resource is changed by taking a copy, replacing its attributes object and putting the
        // whole back; changing the nested object alone would leave the stored one as it was.
        QJsonObject info = *server.resource(u"appInfos"_qs, u"info-1"_qs);
        QJsonObject attributes = info.value("attributes").toObject();
        attributes.insert("appStoreAgeRating", "NINE_PLUS");
        info.insert("attributes", attributes);
        server.put(info);
        // Set up after the fixture has loaded, so the GET that fails is the one following the
        // save. The PATCH is left to succeed, which is why the entity has no unsaved changes below
        // even in this case.
        if (readFails)
            server.failNext(u"GET"_qs, u"/v1/appInfos/info-1"_qs, 500);
        kit::PendingChangesIndicator *bar = m_view->container()->pendingChanges();
        QTRY_VERIFY(bar->isVisible());
        click(bar->saveButton());
        QTRY_VERIFY(!bar->isVisible());
        QVERIFY(!m_entity->hasUnsavedChanges());
        // Waited for, since the rating comes from a request of its own and may reach the card
        // after the bar has gone.
        QTRY_COMPARE(field->shortLabel(), label);
        QCOMPARE(field->ratingDescription(), description);
        QCOMPARE(field->ratingNote(), note);
        // The model must not be given the guess of 9+ when the read fails: it keeps FOUR_PLUS, the
        // last rating that really came from the service.
        QCOMPARE(m_fixture.app->appInfo()->appStoreAgeRating(), readFails ? u"FOUR_PLUS"_qs : u"NINE_PLUS"_qs);
    }

    // App Store Connect rates the answers it is sent, also for app
    // information it gave no rating before: after the save the card shows
    // the rating given, not "No Rating Yet".
    void theCardShowsTheRatingGivenToTheSavedAnswers()
    {
        auto &server = *m_fixture.asc.server;
        QJsonObject info = *server.resource(u"appInfos"_qs, u"info-1"_qs);
        QJsonObject attributes = info.value("attributes").toObject();
        attributes.remove("appStoreAgeRating");
        info.insert("attributes", attributes);
        server.put(info);
        // The app was loaded when the fixture started, so the removed rating has to be read in
        // again before the view is built on it.
        testing::waitFor(m_fixture.service->populateAppDetails(m_fixture.app->id()));
        show(true);
        TrackedAgeRatingField *field = ageRatingField();
        QCOMPARE(field->ratingName(), u"No Rating Yet"_qs);
        click(field->card());
        QTRY_VERIFY(field->sheet() && field->sheet()->isVisible());
        click(field->sheet()->contentRow(u"Realistic Violence"_qs)->column(ContentFrequency::frequentIntense));
        click(field->sheet()->saveButton());
        QTRY_VERIFY(!field->sheet());
        kit::PendingChangesIndicator *bar = m_view->container()->pendingChanges();
        QTRY_VERIFY(bar->isVisible());
        click(bar->saveButton());
        QTRY_VERIFY(!bar->isVisible());
        QVERIFY(!m_entity->hasUnsavedChanges());
        QTRY_COMPARE(field->ratingName(), u"Ages 17+ and Up"_qs);
        QCOMPARE(field->shortLabel(), u"17+"_qs);
        // Nothing in this test fixes a rating on the server, so this value comes from saving
        // frequent realistic violence. It is an optional because app information can be without a
        // rating, as it was at the start here.
        QCOMPARE(m_fixture.app->appInfo()->appStoreAgeRating(), std::optional(u"SEVENTEEN_PLUS"_qs));
    }

    // Answers App Store Connect has not rated yet: the card says it has not,
    // and what the answers give.
    void theCardSaysWhenNoRatingIsGivenYet()
    {
        auto &server = *m_fixture.asc.server;
        QJsonObject info = *server.resource(u"appInfos"_qs, u"info-1"_qs);
        QJsonObject attributes = info.value("attributes").toObject();
        attributes.remove("appStoreAgeRating");
        info.insert("attributes", attributes);
        server.put(info);
        // The gambling answer gives 17+ by itself, so there is a result to show next to the
        // missing rating.
        server.put(u"ageRatingDeclarations"_qs, u"ard-1"_qs,
                   QJsonObject{{"violenceCartoonOrFantasy", "NONE"}, {"gambling", true}, {"contests", "NONE"}});
        // Nor does it rate the answers saved below.
        server.giveAgeRating(u"info-1"_qs, QString());
        testing::waitFor(m_fixture.service->populateAppDetails(m_fixture.app->id()));
        show(true);
        TrackedAgeRatingField *field = ageRatingField();
        // A dash stands for the missing rating even though the answers give 17+; that figure
        // appears only in the description.
        QCOMPARE(field->shortLabel(), u"–"_qs);
        QCOMPARE(field->ratingName(), u"No Rating Yet"_qs);
        QCOMPARE(field->ratingDescription(),
                 u"App Store Connect has not given a rating yet; your answers give 17+ (Real-money gambling)"_qs);

        // New answers say it the same way before and after their save, with
        // the reason, while App Store Connect still gives no rating.
        click(field->card());
        QTRY_VERIFY(field->sheet() && field->sheet()->isVisible());
        click(field->sheet()->contentRow(u"Realistic Violence"_qs)->column(ContentFrequency::frequentIntense));
        click(field->sheet()->saveButton());
        QTRY_VERIFY(!field->sheet());
        // Kept from before the save, because the point is that saving changes not a word while the
        // service gives no rating.
        const QString said = field->ratingDescription();
        QVERIFY2(said.contains(u"Realistic Violence"_qs), qPrintable(said));
        QVERIFY2(said.startsWith(u"App Store Connect has not given a rating yet"_qs), qPrintable(said));
        kit::PendingChangesIndicator *bar = m_view->container()->pendingChanges();
        QTRY_VERIFY(bar->isVisible());
        click(bar->saveButton());
        QTRY_VERIFY(!bar->isVisible());
        QVERIFY(!m_entity->hasUnsavedChanges());
        QCOMPARE(field->ratingDescription(), said);
    }

    // Each question of the questionnaire is one Tab stop, its marked answer;
    // the arrow keys move the mark between its answers.
    void questionnaireByKeyboard()
    {
        show(true);
        click(ageRatingField()->card());
        QTRY_VERIFY(ageRatingField()->sheet() && ageRatingField()->sheet()->isVisible());
        AgeRatingSelectorSheet *sheet = ageRatingField()->sheet();
        // The focus moves into the sheet after it opens. Tabbing earlier would start the round
        // from a widget of the page.
        QTRY_VERIFY(sheet->isAncestorOf(QApplication::focusWidget()));

        // Round the sheet once with Tab, noting the answers that take the focus.
        QList<QWidget *> answersReached;
        QList<QWidget *> seen;
        // The limit only stops the loop if the focus never comes back to a widget already seen; a
        // normal round ends long before it.
        for (int i = 0; i < 200; ++i) {
            QWidget *focus = QApplication::focusWidget();
            // A widget met for the second time means the round is complete, whichever widget it
            // started from.
            if (seen.contains(focus))
                break;
            seen.append(focus);
            // The close button takes the focus as well but answers no question, so it is left out
            // of the count.
            if (qobject_cast<PressablePanel *>(focus) && focus != sheet->closeButton())
                answersReached.append(focus);
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        const qsizetype questions =
            sheet->contentRows().size() + sheet->questions().size() + 1; // one group of age categories
        // If each answer were a Tab stop of its own, a frequency row would count three times and a
        // yes or no question twice, and the total would be higher than the number of questions.
        QCOMPARE(answersReached.size(), questions);

        ContentDescriptionRow *row = sheet->contentRow(u"Cartoon or Fantasy Violence"_qs);
        QVERIFY(answersReached.contains(row->column(ContentFrequency::none)));
        // Starts from the answer that holds the mark, the one the row offers to Tab.
        row->column(ContentFrequency::none)->setFocus(Qt::TabFocusReason);
        // The arrow moves focus and mark together and writes the answer without a further key:
        // Right goes from none to mild and the card from 4+ to 9+, Left takes both back.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QVERIFY(row->mark(ContentFrequency::infrequentMild)->isSelected());
        QCOMPARE(QApplication::focusWidget(), row->column(ContentFrequency::infrequentMild));
        QCOMPARE(ageRatingField()->shortLabel(), u"9+"_qs);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QVERIFY(row->mark(ContentFrequency::none)->isSelected());
        QCOMPARE(ageRatingField()->shortLabel(), u"4+"_qs);
        // Tab leaves the question from whichever answer holds the mark.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The other two answers of the row must be passed over; landing on one would make it a
        // second stop of the same question.
        QVERIFY(QApplication::focusWidget() != row->column(ContentFrequency::infrequentMild));
        QVERIFY(QApplication::focusWidget() != row->column(ContentFrequency::frequentIntense));

        ContentTypeQuestion *web = sheet->questions().at(0);
        web->noAnswer()->setFocus(Qt::TabFocusReason);
        // The same rule in a question with two answers: Up on No marks Yes and takes the focus
        // there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QVERIFY(web->yesAnswer()->isSelected() && !web->noAnswer()->isSelected());
        QCOMPARE(QApplication::focusWidget(), web->yesAnswer());
    }

    // "Required" under the policy URL warns while the address is missing or
    // wrong; under a good address it only says what the field is.
    void theRequiredHintWarnsOnlyWhileThePolicyUrlIsMissing()
    {
        show(true);
        kit::TrackedEditableFieldRow *row = m_view->urls()->policyRow();
        auto *policy = qobject_cast<QLineEdit *>(row->inputWidget());
        QLabel *hint = nullptr;
        // The hint is found by its text among the row's labels. Should the wording change, nothing
        // is found and the check below fails before the pointer is used.
        for (QLabel *label : row->findChildren<QLabel *>())
            if (label->text() == u"Required"_qs)
                hint = label;
        QVERIFY(policy && hint);
        // Reads the palette anew at each call, so one helper serves before and after every edit.
        const auto colour = [hint] { return hint->palette().color(QPalette::WindowText); };
        // Empties the field through key events, so the edit takes the path of a user's typing and
        // not that of text set by the program.
        policy->selectAll();
        QTest::keyClick(policy, Qt::Key_Delete);
        QTRY_COMPARE(colour(), theme::color(ColorRole::Orange));
        QTest::keyClicks(policy, u"https:"_qs);
        QVERIFY(!m_entity->privacyPolicyURL.validationResult().isValid());
        QCOMPARE(colour(), theme::color(ColorRole::Orange));
        QTest::keyClicks(policy, u"//example.com/privacy2"_qs);
        QVERIFY(m_entity->privacyPolicyURL.validationResult().isValid());
        QCOMPARE(colour(), theme::color(ColorRole::SecondaryText));
        policy->selectAll();
        QTest::keyClick(policy, Qt::Key_Delete);
        QCOMPARE(colour(), theme::color(ColorRole::Orange));
    }

    // The hint warns exactly when the address's rule finds fault with what
    // the field holds, whatever makes it so: in a language without app
    // information there is no rule, and nothing to warn about.
    void theRequiredHintFollowsThePolicyUrlRule_data()
    {
        // For a language other than en-US the test switches language and types nothing, so the
        // typed column has to hold what the field shows then: an empty string.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("warns");
        QTest::newRow("empty") << u"en-US"_qs << QString() << true;
        QTest::newRow("spaces only") << u"en-US"_qs << u"   "_qs << true;
        QTest::newRow("no web address") << u"en-US"_qs << u"example.com/privacy"_qs << true;
        QTest::newRow("web address") << u"en-US"_qs << u"https://example.com/p"_qs << false;
        QTest::newRow("language without app information") << u"de-DE"_qs << QString() << false;
    }

    void theRequiredHintFollowsThePolicyUrlRule()
    {
        QFETCH(QString, language);
        QFETCH(QString, typed);
        QFETCH(bool, warns);
        show(true);
        kit::TrackedEditableFieldRow *row = m_view->urls()->policyRow();
        auto *policy = qobject_cast<QLineEdit *>(row->inputWidget());
        QLabel *hint = nullptr;
        for (QLabel *label : row->findChildren<QLabel *>())
            if (label->text() == u"Required"_qs)
                hint = label;
        QVERIFY(policy && hint);
        if (language != u"en-US"_qs) {
            // The view is not told directly. The entity follows the current language of the app
            // information a little later, and the checks have to wait for that.
            m_fixture.app->appInfo()->setCurrentLocale(language);
            QTRY_COMPARE(m_entity->urlsLanguage(), language);
        } else {
            policy->selectAll();
            QTest::keyClick(policy, Qt::Key_Delete);
            QTest::keyClicks(policy, typed);
        }
        // The text is kept as typed: three spaces stay three spaces in the value, and it is the
        // rule that treats them as no address.
        QCOMPARE(m_entity->privacyPolicyURL.wrappedValue(), typed);
        // An empty value fails in en-US but passes in de-DE, where no rule applies. This is why
        // the hint has to follow the validation result and not the emptiness of the text.
        QCOMPARE(m_entity->privacyPolicyURL.validationResult().isValid(), !warns);
        QTRY_COMPARE(hint->palette().color(QPalette::WindowText),
                     theme::color(warns ? ColorRole::Orange : ColorRole::SecondaryText));
    }

    // Takes a text edit and a choice through to the same save, and checks that each reaches its
    // own value of the entity and its own resource on the server.
    void urlRowsAndContentRightsWriteTheEntity()
    {
        show(true);
        auto *policy = qobject_cast<QLineEdit *>(m_view->urls()->policyRow()->inputWidget());
        QVERIFY(policy);
        policy->selectAll();
        QTest::keyClick(policy, Qt::Key_Delete);
        QCOMPARE(m_entity->privacyPolicyURL.wrappedValue(), QString());
        // An emptied field is stored as an empty string and refused by its rule; the message under
        // the row comes up shortly afterwards.
        QTRY_COMPARE(m_view->urls()->policyRow()->messageText(), u"Privacy Policy URL is required"_qs);
        QTest::keyClicks(policy, u"https://example.com/p"_qs);
        QCOMPARE(m_entity->privacyPolicyURL.wrappedValue(), u"https://example.com/p"_qs);

        TrackedContentRightsSelector *selector = m_view->contentRights()->selector();
        const QList<ContentRightsOptionRow *> rows = selector->rows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0)->option(), ContentRightsDeclaration::DoesNotUseThirdPartyContent);
        // The fixture's app has declared that it uses no third-party content, so the first row
        // starts out selected.
        QVERIFY(rows.at(0)->isSelected() && !rows.at(1)->isSelected());
        click(rows.at(1));
        QCOMPARE(m_entity->contentRightsDeclaration.wrappedValue(), ContentRightsDeclaration::UsesThirdPartyContent);
        // The selector rebuilds its rows once the click has returned.
        QTRY_VERIFY(selector->rows().at(1)->isSelected() && !selector->rows().at(0)->isSelected());
        QCOMPARE(m_entity->changeDescription(), u"Privacy Policy URL, Content Rights"_qs);
        QTRY_VERIFY(m_view->container()->pendingChanges()->isVisible());
        // Named as the section names them, as every section's bar does.
        QCOMPARE(m_view->container()->pendingChanges()->detail(), u"Privacy Policy URL, Content Rights"_qs);

        click(m_view->container()->pendingChanges()->saveButton());
        QTRY_VERIFY(!m_entity->hasUnsavedChanges());
        // The two values live on different resources, so one Save sends two requests, the
        // localization before the app. No read follows here, unlike after a change of the age
        // rating.
        QCOMPARE(m_fixture.requestLines(),
                 (QStringList{u"PATCH /v1/appInfoLocalizations/il-en"_qs, u"PATCH /v1/apps/app-1"_qs}));
    }

    // An app that declared nothing shows no answer and says it is needed;
    // the answer clicked is what the bar then saves.
    void anUndeclaredAnswerShowsNoneUntilOneIsPicked()
    {
        // init() has already started the fixture with a declaration. It is stopped and started
        // again so that the start takes the changed setting, and this has to happen before show()
        // builds the entity.
        m_fixture.stop();
        m_fixture.declaresContentRights = false;
        QVERIFY(m_fixture.start());
        show(true);
        TrackedContentRightsSelector *selector = m_view->contentRights()->selector();
        QVERIFY(!selector->rows().at(0)->isSelected() && !selector->rows().at(1)->isSelected());
        // A missing declaration is invalid but is not a change, so by itself it does not bring up
        // the bar.
        QVERIFY(!m_view->container()->pendingChanges()->isVisible());
        QCOMPARE(m_entity->contentRightsDeclaration.validationResult().message(), u"Content Rights is required"_qs);

        // Another change brings the bar: the reason its Save stays off names
        // the declaration as the section names it, and leads to its choice.
        auto *policy = qobject_cast<QLineEdit *>(m_view->urls()->policyRow()->inputWidget());
        QVERIFY(policy);
        QTest::mouseClick(policy, Qt::LeftButton);
        // Puts the cursor behind the last character, so that "/p" is added to the address and
        // leaves it valid. The declaration is then the only thing left to block the save.
        QTest::keyClick(policy, Qt::Key_End);
        QTest::keyClicks(policy, u"/p"_qs);
        kit::PendingChangesIndicator *bar = m_view->container()->pendingChanges();
        QTRY_VERIFY(bar->isVisible());
        QTRY_VERIFY2(bar->saveBlockerText().startsWith(u"Content Rights"_qs), qPrintable(bar->saveBlockerText()));
        QVERIFY(!bar->saveButton()->isEnabled());
        // Two characters were typed and two are removed. With the loaded address back there is no
        // change left and the bar goes, although the field has been edited.
        QTest::keyClick(policy, Qt::Key_Backspace);
        QTest::keyClick(policy, Qt::Key_Backspace);
        QTRY_VERIFY(!bar->isVisible());

        click(selector->rows().at(0));
        QTRY_VERIFY(selector->rows().at(0)->isSelected());
        QTRY_VERIFY(m_view->container()->pendingChanges()->isVisible());
        click(m_view->container()->pendingChanges()->saveButton());
        QTRY_VERIFY(!m_entity->hasUnsavedChanges());
        // The address typed and taken back is not sent; only the declaration differs from what was
        // loaded.
        QCOMPARE(m_fixture.requestLines(), QStringList{u"PATCH /v1/apps/app-1"_qs});
        QCOMPARE(m_fixture.app->contentRightsDeclaration(), ContentRightsDeclaration::DoesNotUseThirdPartyContent);
    }

    // The URLs name their language; one without app information shows empty,
    // locked fields and the reason, never the previous language's URLs.
    void theUrlsNameTheirLanguageAndSayWhenItHasNone()
    {
        show(true);
        PrivacyURLsSection *urls = m_view->urls();
        QVERIFY(urls->languageLabel()->text().contains(u"(en-US)"_qs));
        QVERIFY(!urls->unavailableLabel()->isVisible());
        QVERIFY(urls->policyRow()->isEnabled());

        m_fixture.app->appInfo()->setCurrentLocale(u"de-DE"_qs);
        QTRY_VERIFY(urls->unavailableLabel()->isVisible());
        QVERIFY(urls->languageLabel()->text().contains(u"Deutsch (Deutschland) (de-DE)"_qs));
        QCOMPARE(urls->unavailableLabel()->text(), noAppInformationText(u"de-DE"_qs));
        auto *policy = qobject_cast<QLineEdit *>(urls->policyRow()->inputWidget());
        QCOMPARE(policy->text(), QString());
        // Both URL rows are locked, since there is no localization that either value could be
        // written to.
        QVERIFY(!urls->policyRow()->isEnabled() && !urls->choicesRow()->isEnabled());
        // The fields were emptied by the switch of language, which must not count as the user
        // deleting the URLs.
        QVERIFY(!m_entity->hasUnsavedChanges());
        keepScreenshot(m_window.get(), u"privacy-urls-without-localization"_qs);

        // App information created for the language (its name saved, the
        // language added) unlocks the URLs where they are, no switch needed.
        QList<AppStore::AppInfoLocalization> localizations = m_fixture.app->appInfo()->appInfoLocalizations();
        localizations.append(
            {u"il-de"_qs, u"Notizen"_qs, QString(), u"de-DE"_qs, u"https://example.de/datenschutz"_qs, std::nullopt});
        // The list is replaced as a whole, so the new entry is appended to a copy of the current
        // one. A list with only the German entry would lose the French one that the end of this
        // test switches to.
        m_fixture.app->appInfo()->setAppInfoLocalizations(localizations);
        QTRY_VERIFY(urls->policyRow()->isEnabled() && urls->choicesRow()->isEnabled());
        QVERIFY(!urls->unavailableLabel()->isVisible());
        QCOMPARE(policy->text(), u"https://example.de/datenschutz"_qs);
        QCOMPARE(m_fixture.app->appInfo()->currentLocale(), u"de-DE"_qs);

        // Leaves a language that was unlocked a moment ago for one that had its URLs from the
        // start, to show that nothing of the German address stays behind.
        m_fixture.app->appInfo()->setCurrentLocale(u"fr-FR"_qs);
        QTRY_COMPARE(policy->text(), u"https://example.fr/vie-privee"_qs);
        QVERIFY(!urls->unavailableLabel()->isVisible());
        QVERIFY(urls->policyRow()->isEnabled());
    }

    // A URL field of a language without app information takes no text and
    // looks it: no example inviting typing but the reason, the unavailable
    // fill, and a click on it leaves the focus where it was, so what is typed
    // next goes there rather than nowhere.
    void aUrlFieldThatTakesNoTextLooksItAndKeepsTheFocusAway()
    {
        show(true);
        PrivacyURLsSection *urls = m_view->urls();
        kit::TrackedEditableFieldRow *policy = urls->policyRow();
        // Both the look and the example are taken while the field is still editable, to have
        // something to compare with once the language has no app information.
        const kit::FieldStyle editable = policy->fieldFrame()->fieldStyle();
        const QString example = policy->shownPlaceholder();
        QVERIFY(!example.isEmpty());

        m_fixture.app->appInfo()->setCurrentLocale(u"de-DE"_qs);
        QTRY_VERIFY(!policy->isEnabled());
        // Both rows are held against the look of the editable policy field, so they must change in
        // the same way.
        for (kit::TrackedEditableFieldRow *row : {urls->policyRow(), urls->choicesRow()}) {
            QCOMPARE(row->shownPlaceholder(), u"Add app information for this language first"_qs);
            QCOMPARE(row->toolTip(), row->shownPlaceholder());
            QVERIFY(row->fieldFrame()->fieldStyle().background != editable.background);
            QCOMPARE(row->fieldFrame()->fieldStyle().borderWidth, 0.0);
        }

        QWidget *card = ageRatingField()->card();
        // Gives the focus a known place first; without it there would be nothing to show that the
        // click on the locked field left it alone.
        card->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), card);
        click(policy->inputWidget());
        // The keys are sent to whichever widget has the focus. Had the click moved it to the
        // field, the text would be found there or the focus check below would fail.
        QTest::keyClicks(QApplication::focusWidget(), u"https://x.de"_qs);
        QCOMPARE(QApplication::focusWidget(), card);
        QCOMPARE(qobject_cast<QLineEdit *>(policy->inputWidget())->text(), QString());
        QVERIFY(!m_entity->hasUnsavedChanges());

        // Available again: the example and the field's own look come back.
        QList<AppStore::AppInfoLocalization> localizations = m_fixture.app->appInfo()->appInfoLocalizations();
        // This entry has no policy URL, so the field stays empty and its example is there to be
        // seen again.
        localizations.append({u"il-de"_qs, u"Notizen"_qs, QString(), u"de-DE"_qs, QString(), std::nullopt});
        m_fixture.app->appInfo()->setAppInfoLocalizations(localizations);
        QTRY_VERIFY(policy->isEnabled());
        QCOMPARE(policy->shownPlaceholder(), example);
        QVERIFY(policy->toolTip().isEmpty());
        QVERIFY(policy->fieldFrame()->fieldStyle().background != kit::unavailableFieldStyle().background);
    }

    // A content rights pick moves between the same rows, the chosen one
    // easing to 101 % and the other back; the rating card grows to 101 %
    // under the pointer and settles back when it leaves.
    void choicesAndTheRatingCardMove()
    {
        show(true);
        TrackedContentRightsSelector *selector = m_view->contentRights()->selector();
        const QList<ContentRightsOptionRow *> rows = selector->rows();
        // The selected row rests at 1.01 and not at 1. The small tolerance allows for the rounding
        // of an animated value.
        QTRY_VERIFY(qAbs(rows.at(0)->scale() - 1.01) < 1e-6);
        click(rows.at(1));
        // Lets work that the click has queued run before the rows are examined.
        QCoreApplication::processEvents();
        // Compares the pointers: the pick must keep the row widgets it has, because a newly made
        // row would have no earlier scale to ease from.
        QCOMPARE(selector->rows(), rows);
        QVERIFY(rows.at(1)->isSelected() && !rows.at(0)->isSelected());
        // Looked at right after the click, while the row is still on its way. A row that jumped
        // straight to its final size would fail here.
        QVERIFY(rows.at(1)->scale() < 1.01);
        QTRY_VERIFY(qAbs(rows.at(1)->scale() - 1.01) < 1e-6 && qAbs(rows.at(0)->scale() - 1.0) < 1e-6);

        QWidget *card = ageRatingField()->card();
        motion::HoverMotion *hover = motion::HoverMotion::of(card);
        QVERIFY(hover);
        enter(card);
        QVERIFY(hover->isHovered());
        // This wait also ends at once if no movement has begun, so it is the comparison of the
        // scale after it that shows the card has grown.
        QTRY_VERIFY(!hover->isRunning());
        QCOMPARE(hover->scale(), 1.01);
        leave(card, rows.at(0));
        QTRY_VERIFY(!hover->isRunning());
        QCOMPARE(hover->scale(), 1.0);
    }

    void readOnlyShowsTheSameContentWithoutTheBar()
    {
        show(false);
        QCOMPARE(m_view->container()->mode(), kit::TrackedFormContainer::Mode::readonly);
        // There is no bar object at all in this mode, not merely a hidden one, so code that uses
        // pendingChanges() without a check needs a section that can be edited.
        QVERIFY(!m_view->container()->pendingChanges());
        QCOMPARE(ageRatingField()->shortLabel(), u"4+"_qs);
        keepScreenshot(m_window.get(), u"privacy-compliance-section-readonly"_qs);
    }

    // Known tiers become a number with a plus, so TWENTY_ONE_PLUS reads 21+. A value the app does
    // not know is still shown, with its words separated and capitalised: SOME_NEW_RATING reads
    // "Some New Rating".
    void showsTheRatingTheServiceGives_data()
    {
        QTest::addColumn<QString>("rating"); // empty: the service gives none
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("name");
        QTest::newRow("legacy tier") << u"NINE_PLUS"_qs << u"9+"_qs << u"Ages 9+ and Up"_qs;
        QTest::newRow("newer tier") << u"THIRTEEN_PLUS"_qs << u"13+"_qs << u"Ages 13+ and Up"_qs;
        QTest::newRow("above seventeen") << u"EIGHTEEN_PLUS"_qs << u"18+"_qs << u"Ages 18+ and Up"_qs;
        QTest::newRow("two words") << u"TWENTY_ONE_PLUS"_qs << u"21+"_qs << u"Ages 21+ and Up"_qs;
        QTest::newRow("everyone") << u"L"_qs << u"L"_qs << u"All Ages"_qs;
        QTest::newRow("unrated") << u"UNRATED"_qs << u"Unrated"_qs << u"Unrated"_qs;
        QTest::newRow("unknown to the app") << u"SOME_NEW_RATING"_qs << u"Some New Rating"_qs << u"Some New Rating"_qs;
        QTest::newRow("none given") << QString() << u"–"_qs << u"No Rating Yet"_qs;
    }

    // The rating read from App Store Connect shows as given, never as a tier
    // it did not give.
    void showsTheRatingTheServiceGives()
    {
        QFETCH(QString, rating);
        QFETCH(QString, label);
        QFETCH(QString, name);
        auto &server = *m_fixture.asc.server;
        QJsonObject info = *server.resource(u"appInfos"_qs, u"info-1"_qs);
        QJsonObject attributes = info.value("attributes").toObject();
        // A service that gives no rating is imitated by leaving the attribute out, which is not
        // the same as sending it with an empty text.
        if (rating.isEmpty())
            attributes.remove("appStoreAgeRating");
        else
            attributes.insert("appStoreAgeRating", rating);
        info.insert("attributes", attributes);
        server.put(info);
        // Brings the changed resource into the model. It has to come before show(), so that the
        // card is judged by what it displays when first built.
        testing::waitFor(m_fixture.service->populateAppDetails(m_fixture.app->id()));

        show(false);
        QCOMPARE(ageRatingField()->shortLabel(), label);
        QCOMPARE(ageRatingField()->ratingName(), name);
        QVERIFY(!m_entity->hasUnsavedChanges());
    }

    // Opening the questionnaire on a declaration without answers writes the shown defaults as real
    // answers, which is a change to be saved. That must happen a single time, however often the
    // sheet is painted or scrolled afterwards.
    void openingOnADeclarationWithoutAnswersFillsThemOnce()
    {
        m_fixture.app->appInfo()->setAgeRatingDeclaration(std::nullopt);
        m_fixture.app->appInfo()->setAppStoreAgeRating(u"UNRATED"_qs);
        show(true);
        TrackedAgeRatingField *field = ageRatingField();
        QCOMPARE(field->shortLabel(), u"Unrated"_qs);
        QCOMPARE(field->validationText(), u"Age Rating is required"_qs);
        QVERIFY(!m_entity->hasUnsavedChanges());

        // Now there is a declaration, but one with no answers in it. It is loaded before the
        // counter below is connected, so the load itself is not counted.
        m_entity->ageRatingDeclaration.load(AgeRatingDeclaration{u"ard-1"_qs, std::nullopt, {}});
        int writes = 0;
        connect(&m_entity->ageRatingDeclaration, &vantro::TrackedBase::valueChanged, this, [&writes] { ++writes; });
        click(field->card());
        QTRY_VERIFY(field->sheet() && field->sheet()->isVisible());
        // All the defaults arrive in one write. One write for each question would signal a change
        // for each of them.
        QCOMPARE(writes, 1);
        QVERIFY(m_entity->ageRatingDeclaration.hasChanged());
        // The filled answers are all the mildest ones, so the rating held by the entity moves from
        // UNRATED to the lowest tier, and the card no longer asks for an answer.
        QCOMPARE(m_entity->appStoreAgeRating.wrappedValue(), u"FOUR_PLUS"_qs);
        QVERIFY(field->validationText().isEmpty());
        // Painting and scrolling write nothing more.
        field->sheet()->repaint();
        field->sheet()->scrollArea()->verticalScrollBar()->setValue(400);
        // Gives the event loop a moment, so that a write put off by the painting or scrolling
        // would be counted too.
        QTest::qWait(20);
        QCOMPARE(writes, 1);
        click(field->sheet()->closeButton());
        QTRY_VERIFY(!field->sheet());
    }

    void questionPhrases_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("phrase");
        QTest::newRow("web") << u"Does your app contain unrestricted web access, such as with an embedded browser?"_qs
                             << u"unrestricted web access"_qs;
        QTest::newRow("gambling") << u"Does your app contain instances of gambling?"_qs << u"instances of gambling"_qs;
        // A title naming both subjects gets the gambling phrase, so the order in which subjects
        // are looked for matters.
        QTest::newRow("both") << u"gambling with loot boxes"_qs << u"instances of gambling"_qs;
        // With its words capitalised the title gets the general phrase, which still makes a whole
        // sentence: "Yes, this app contains this content".
        QTest::newRow("capitalised") << u"Purchasable Loot Boxes?"_qs << u"this content"_qs;
    }
    void questionPhrases()
    {
        QFETCH(QString, title);
        QFETCH(QString, phrase);
        QCOMPARE(ContentTypeQuestion::subjectPhrase(title), phrase);
        // Declared before the question because both of its callbacks refer to this variable; it is
        // therefore destroyed after the widget that uses it.
        bool answer = false;
        // The question keeps no answer for the caller: it reads through the first callback and
        // writes through the second. Here a plain variable takes the place of the entity, and the
        // widget works without window or sheet.
        ContentTypeQuestion question(
            title, std::nullopt, [&answer] { return answer; }, [&answer](bool yes) { answer = yes; });
        QCOMPARE(question.yesAnswer()->title(), u"Yes, this app contains "_qs + phrase);
        QCOMPARE(question.noAnswer()->title(), u"No, this app doesn't contain "_qs + phrase);
        // No is the answer already held, so clicking it must leave the value false. An answer that
        // toggled would turn it to true.
        click(question.noAnswer());
        QCOMPARE(answer, false);
        click(question.yesAnswer());
        QCOMPARE(answer, true);
    }
};

// Provides the main function, which creates the application object the widgets need and runs the
// private slots as tests, each with its _data slot where there is one. The moc output is included
// below because the class with Q_OBJECT is declared in a source file.
QTEST_MAIN(TstPrivacyComplianceView)
#include "tst_privacy_compliance_view.moc"
