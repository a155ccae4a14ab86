/*
 * Follows edits of an app's privacy URLs, age rating answers and content rights from the entities
 * through a save to a local test service and back into the app model. Most slots build a
 * PrivacyCompliance with makeEntity(), change its fields, wait for saveChanges() and then compare
 * three things: the requests sent, the app model and what still counts as unsaved. The fixture
 * starts anew for each slot or row, so service state does not carry over. Failures, late answers
 * and edits during a save are produced by telling the service in advance to fail or hold a reply.
 */
#include "age_rating_questionnaire.h"
#include "age_rating_rules.h"
#include "asc_error.h"
#include "compliance_fixture.h"
#include "console.h"
#include "content_rights_entity.h"
#include "privacy_compliance.h"
#include "privacy_compliance_error.h"
#include "privacy_compliance_repository.h"
#include "tracked_save.h"
#include "unified_change_tracker.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace tessaro;
using namespace tessaro::compliance;
using fixtures::ComplianceFixture;

namespace {

// After new answers are written, the rating App Store Connect gives them is read.
const QString kRatingRead = u"GET /v1/appInfos/info-1?include=ageRatingDeclaration"_qs;

// Text that is not valid JSON yields an empty object, so a broken literal shows up as a failed
// comparison.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A declaration body: `answers` over every question a complete declaration
// needs, unanswered ones as App Store Connect takes "None"/"No".
QJsonObject completedDeclarationBody(const QString &id, const QJsonObject &answers)
{
    // Twelve content questions and the override start as NONE and three yes/no questions as false,
    // sixteen attributes in all. The kids band is not among them: it appears only when `answers`
    // brings it.
    QJsonObject attributes;
    for (const char *name :
         {"alcoholTobaccoOrDrugUseOrReferences", "contests", "gamblingSimulated", "medicalOrTreatmentInformation",
          "profanityOrCrudeHumor", "sexualContentGraphicAndNudity", "sexualContentOrNudity", "horrorOrFearThemes",
          "matureOrSuggestiveThemes", "violenceCartoonOrFantasy", "violenceRealisticProlongedGraphicOrSadistic",
          "violenceRealistic", "ageRatingOverride"})
        attributes.insert(QLatin1String(name), QStringLiteral("NONE"));
    for (const char *name : {"gambling", "lootBox", "unrestrictedWebAccess"})
        attributes.insert(QLatin1String(name), false);
    // Has to come last: inserting an existing key replaces its value, which is how an answer
    // overrides the default.
    for (auto it = answers.begin(); it != answers.end(); ++it)
        attributes.insert(it.key(), it.value());
    return QJsonObject{
        {"data", QJsonObject{{"type", "ageRatingDeclarations"}, {"id", id}, {"attributes", attributes}}}};
}

// The questionnaire over the entity as the age rating card binds it: each
// write stores the declaration, then the rating computed from it.
AgeRatingQuestionnaire questionnaireOver(PrivacyCompliance &entity)
{
    // Both callbacks keep a reference to the entity, so the questionnaire must not outlive it. The
    // temporaries used in the slots end with their statement.
    return AgeRatingQuestionnaire({[&entity] { return entity.ageRatingDeclaration.wrappedValue(); },
                                   [&entity](const AgeRatingDeclaration &declaration) {
                                       // One edit changes two fields of the entity. The rating set
                                       // here is only the local estimate; a save replaces it with
                                       // the one read from the service.
                                       entity.ageRatingDeclaration.setWrappedValue(declaration);
                                       entity.appStoreAgeRating.setWrappedValue(
                                           AgeRatingRules::computedRating(declaration));
                                   }});
}

} // namespace

class TstPrivacyCompliance : public QObject {
    Q_OBJECT

    ComplianceFixture m_fixture;

    // Needs a started fixture. Each entity gets a repository of its own but works on the fixture's
    // one app model, where the results of a save can be checked independently of the entity.
    std::unique_ptr<PrivacyCompliance> makeEntity()
    {
        return std::make_unique<PrivacyCompliance>(
            m_fixture.app,
            std::make_shared<AppStoreConnectPrivacyComplianceRepository>(m_fixture.service, m_fixture.asc.provider));
    }

private slots:
    // Each slot finds a running service and a loaded app. Slots that need other settings stop the
    // fixture and start it again themselves.
    void init() { QVERIFY(m_fixture.start()); }
    void cleanup() { m_fixture.stop(); }

    void loadsTheCurrentLanguageAndDescribesChanges()
    {
        auto entity = makeEntity();
        QCOMPARE(entity->privacyPolicyURL.wrappedValue(), u"https://example.com/privacy"_qs);
        QCOMPARE(entity->ageRatingDeclaration.wrappedValue().id, u"ard-1"_qs);
        QCOMPARE(entity->appStoreAgeRating.wrappedValue(), u"FOUR_PLUS"_qs);
        QVERIFY(!entity->hasUnsavedChanges());
        // Without changes the description falls back to the name of the section.
        QCOMPARE(entity->changeDescription(), u"Privacy & Compliance"_qs);
        QVERIFY(entity->entityId().startsWith(u"privacy_compliance_"_qs));

        questionnaireOver(*entity).setFrequency(u"Realistic Violence"_qs, ContentFrequency::frequentIntense);
        QCOMPARE(entity->appStoreAgeRating.wrappedValue(), u"SEVENTEEN_PLUS"_qs);
        // The questionnaire changed both the answers and the rating, yet the user reads a single
        // "Age Rating".
        QCOMPARE(entity->changeDescription(), u"Age Rating"_qs);
        entity->contentRightsDeclaration.setWrappedValue(ContentRightsDeclaration::UsesThirdPartyContent);
        entity->privacyChoicesURL.setWrappedValue(u"choices"_qs);
        // The names come in a fixed order, not in the order of the edits: the choices URL was set
        // last and is listed first.
        QCOMPARE(entity->changeDescription(), u"Privacy Choices URL, Age Rating, Content Rights"_qs);
        // "choices" has no scheme, and one invalid field makes the whole entity invalid.
        QVERIFY(!entity->validationResult().isValid());
    }

    void saveSendsWhatChangedInOrderAndWritesItBack()
    {
        // App Store Connect rates these answers by rules of its own.
        m_fixture.asc.server->giveAgeRating(u"info-1"_qs, u"FOUR_PLUS"_qs);
        auto entity = makeEntity();
        // The spaces around the URL are there to be trimmed: the request below carries the address
        // without them.
        entity->privacyPolicyURL.setWrappedValue(u" https://example.com/new-privacy "_qs);
        AgeRatingQuestionnaire questionnaire = questionnaireOver(*entity);
        questionnaire.setFrequency(u"Cartoon or Fantasy Violence"_qs, ContentFrequency::infrequentMild);
        questionnaire.setAnswer(AgeRatingQuestionnaire::Question::unrestrictedWebAccess, true);
        entity->contentRightsDeclaration.setWrappedValue(ContentRightsDeclaration::UsesThirdPartyContent);

        testing::waitFor(entity->saveChanges());

        // The order is part of the contract: URLs, answers, content rights, and the rating read at
        // the end, once the answers are stored.
        QCOMPARE(m_fixture.requestLines(),
                 (QStringList{u"PATCH /v1/appInfoLocalizations/il-en"_qs, u"PATCH /v1/ageRatingDeclarations/ard-1"_qs,
                              u"PATCH /v1/apps/app-1"_qs, kRatingRead}));
        const auto requests = m_fixture.asc.server->requests();
        {
            // The body names the policy URL alone. The choices URL was not edited and must not be
            // sent along.
            const QJsonObject expected{
                {"data",
                 QJsonObject{{"type", "appInfoLocalizations"},
                             {"id", "il-en"},
                             {"attributes", QJsonObject{{"privacyPolicyUrl", "https://example.com/new-privacy"}}}}}};
            QCOMPARE(requests.at(0).body.toObject(), expected);
        }
        // The two answers given and every question left unanswered, as the
        // editor shows them; the unchanged answers ("FREQUENT" contests,
        // false gambling) are not repeated.
        {
            // Starts from the complete body and takes out the two answers the service already
            // holds, which leaves fourteen of the sixteen attributes.
            QJsonObject expected = completedDeclarationBody(
                u"ard-1"_qs, {{"violenceCartoonOrFantasy", "INFREQUENT_OR_MILD"}, {"unrestrictedWebAccess", true}});
            QJsonObject data = expected.value("data").toObject();
            QJsonObject attributes = data.value("attributes").toObject();
            attributes.remove("contests");
            attributes.remove("gambling");
            data.insert("attributes", attributes);
            expected.insert("data", data);
            QCOMPARE(requests.at(1).body.toObject(), expected);
        }
        {
            const QJsonObject expected = parse(R"({"data":{"type":"apps","id":"app-1","attributes":{
                          "contentRightsDeclaration":"USES_THIRD_PARTY_CONTENT"}}})");
            QCOMPARE(requests.at(2).body.toObject(), expected);
        }

        QVERIFY(!entity->hasUnsavedChanges());
        const AppStore::AppInfoPtr appInfo = m_fixture.app->appInfo();
        // The save has to update the app model too, since other entities are built from it.
        QCOMPARE(appInfo->appInfoLocalizations().first().privacyPolicyUrl, u"https://example.com/new-privacy"_qs);
        // App Store Connect's rating stays until it gives another.
        QCOMPARE(appInfo->appStoreAgeRating(), u"FOUR_PLUS"_qs);
        QCOMPARE(appInfo->ageRatingDeclaration()->text(u"violenceCartoonOrFantasy"_qs), u"INFREQUENT_OR_MILD"_qs);
        // The answer that was not sent keeps the service's own word FREQUENT in the model; it is
        // neither lost nor rewritten in the older spelling.
        QCOMPARE(appInfo->ageRatingDeclaration()->text(u"contests"_qs), u"FREQUENT"_qs);
        QCOMPARE(appInfo->ageRatingDeclaration()->text(u"horrorOrFearThemes"_qs), u"NONE"_qs);
        QCOMPARE(appInfo->ageRatingDeclaration()->attributes->value("lootBox"), QJsonValue(false));
        // The kids band was never answered, and unlike the other gaps it is not filled in on
        // saving.
        QVERIFY(!appInfo->ageRatingDeclaration()->attributes->contains("kidsAgeBand"));
        QCOMPARE(m_fixture.app->contentRightsDeclaration(), ContentRightsDeclaration::UsesThirdPartyContent);
        // The completed answers also reach the entity's field, so the NONE sent for the override
        // is not seen as a difference afterwards.
        QCOMPARE(entity->ageRatingDeclaration.wrappedValue().attributes->ageRatingOverride, u"NONE"_qs);

        // What was saved is what a discard or a reload now shows: the answers
        // as sent, and the rating as App Store Connect last gave it.
        entity->discardChanges();
        // The discard returns to the new saved state. Had the save not moved the original value
        // along, this answer would be undone here.
        QCOMPARE(entity->ageRatingDeclaration.wrappedValue().attributes->unrestrictedWebAccess, true);
        QCOMPARE(entity->appStoreAgeRating.wrappedValue(), u"FOUR_PLUS"_qs);
        QVERIFY(!entity->hasUnsavedChanges());
    }

    void clearingAUrlClearsItAndAnswersNothing()
    {
        auto entity = makeEntity();
        // Blank text means "remove the URL". It goes out as an explicit null, because a missing
        // attribute would leave the old address in place.
        entity->privacyChoicesURL.setWrappedValue(u"  "_qs);
        testing::waitFor(entity->saveChanges());

        const auto requests = m_fixture.asc.server->requests();
        // A single request also means no rating is read: that happens only after answers were
        // written.
        QCOMPARE(requests.size(), 1);
        {
            const QJsonObject expected = parse(
                R"({"data":{"type":"appInfoLocalizations","id":"il-en","attributes":{"privacyChoicesUrl":null}}})");
            QCOMPARE(requests.first().body.toObject(), expected);
        }
        QCOMPARE(m_fixture.app->appInfo()->appInfoLocalizations().first().privacyChoicesUrl, std::nullopt);
        QVERIFY(!entity->hasUnsavedChanges());
    }

    void placeholderDeclarationSavesUnderTheRealId()
    {
        // Must come before makeEntity(), which then finds no declaration and puts a placeholder in
        // its place.
        m_fixture.app->appInfo()->setAgeRatingDeclaration(std::nullopt);
        auto entity = makeEntity();
        QVERIFY(entity->ageRatingDeclaration.wrappedValue().hasPlaceholderId());
        QVERIFY(!entity->ageRatingDeclaration.validationResult().isValid());

        questionnaireOver(*entity).setSelectedAgeCategory(AgeCategory::madeForKids);
        // The first choice is enough to make the declaration valid although it still has the
        // placeholder id.
        QVERIFY(entity->ageRatingDeclaration.validationResult().isValid());
        testing::waitFor(entity->saveChanges());

        // A placeholder id cannot be addressed at the service, so the save first reads the app
        // information to learn the real one. The same request is sent again at the end, this time
        // for the rating.
        QCOMPARE(m_fixture.requestLines(),
                 (QStringList{kRatingRead, u"PATCH /v1/ageRatingDeclarations/ard-1"_qs, kRatingRead}));
        // With no earlier answers known there is nothing to skip as unchanged: all sixteen
        // attributes are sent, and the kids band with them.
        QCOMPARE(m_fixture.asc.server->requests().at(1).body.toObject(),
                 completedDeclarationBody(u"ard-1"_qs, {{"kidsAgeBand", "FIVE_AND_UNDER"}}));
        QCOMPARE(entity->ageRatingDeclaration.wrappedValue().id, u"ard-1"_qs);
        QCOMPARE(m_fixture.app->appInfo()->ageRatingDeclaration()->id, u"ard-1"_qs);
        QVERIFY(!entity->hasUnsavedChanges());
    }

    // The requests go in turn and the first that fails ends the save; what
    // it never sent is named with the failure, so that nobody takes it for
    // sent and refused, and so is what it stored before, so that nobody
    // takes the section for one that stored nothing.
    void aFailedRequestEndsTheSaveAndKeepsEveryChange_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("notSent");
        QTest::addColumn<QStringList>("savedBefore");
        QTest::addColumn<QString>("notSaved");
        // What the next Save sends: only the parts still unsaved.
        QTest::addColumn<QStringList>("sentNext");
        // The rating App Store Connect holds after the failed save: answers
        // written before the failure are rated all the same.
        QTest::addColumn<QString>("ratingAfter");
        const QString urls = u"/v1/appInfoLocalizations/il-en"_qs;
        const QString declaration = u"/v1/ageRatingDeclarations/ard-1"_qs;
        const QString rights = u"/v1/apps/app-1"_qs;
        // The first request fails, so nothing is stored and the next save repeats everything.
        QTest::newRow("urls") << urls << QStringList{u"PATCH "_qs + urls}
                              << QStringList{u"Age Rating"_qs, u"Content Rights"_qs} << QStringList{}
                              << u"Privacy URLs"_qs
                              << QStringList{u"PATCH "_qs + urls, u"PATCH "_qs + declaration, u"PATCH "_qs + rights,
                                             kRatingRead}
                              << u"FOUR_PLUS"_qs;
        // The answers were refused, so there is no new rating to read: the failed save ends with
        // two requests and the rating stays 4+.
        QTest::newRow("age rating") << declaration << QStringList{u"PATCH "_qs + urls, u"PATCH "_qs + declaration}
                                    << QStringList{u"Content Rights"_qs} << QStringList{u"Privacy URLs"_qs}
                                    << u"Age Rating"_qs
                                    << QStringList{u"PATCH "_qs + declaration, u"PATCH "_qs + rights, kRatingRead}
                                    << u"FOUR_PLUS"_qs;
        // Only the last write fails. The answers are stored by then, so the rating is still read
        // and becomes 17+ for real gambling. The next save has one request left and does not read
        // the rating again.
        QTest::newRow("content rights")
            << rights
            << QStringList{u"PATCH "_qs + urls, u"PATCH "_qs + declaration, u"PATCH "_qs + rights, kRatingRead}
            << QStringList{} << QStringList{u"Privacy URLs"_qs, u"Age Rating"_qs} << u"Content Rights"_qs
            << QStringList{u"PATCH "_qs + rights} << u"SEVENTEEN_PLUS"_qs;
    }

    void aFailedRequestEndsTheSaveAndKeepsEveryChange()
    {
        QFETCH(QString, failing);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, notSent);
        QFETCH(QStringList, savedBefore);
        QFETCH(QString, notSaved);
        QFETCH(QString, ratingAfter);
        auto entity = makeEntity();
        entity->privacyPolicyURL.setWrappedValue(u"https://example.com/p2"_qs);
        questionnaireOver(*entity).setAnswer(AgeRatingQuestionnaire::Question::gambling, true);
        entity->contentRightsDeclaration.setWrappedValue(ContentRightsDeclaration::UsesThirdPartyContent);
        // Applies to one request only. A later attempt at the same path succeeds, which the slot
        // after this one relies on.
        m_fixture.asc.server->failNext(u"PATCH"_qs, failing, 500);

        // The exception is kept as a pointer because it is examined three times below: by its
        // type, as a description and as the outcome shown on the card.
        std::exception_ptr failure;
        try {
            testing::waitFor(entity->saveChanges());
        } catch (...) {
            failure = std::current_exception();
        }
        QVERIFY(failure);
        QStringList named;
        QStringList namedSaved;
        std::exception_ptr cause = failure;
        try {
            // When there is something to say about the other parts, the cause comes wrapped
            // together with two lists. A failure of another type leaves both lists empty and
            // counts as its own cause.
            std::rethrow_exception(failure);
        } catch (const kit::SaveStoppedAtFailure &stopped) {
            named = stopped.notSent();
            namedSaved = stopped.saved();
            cause = stopped.cause();
        } catch (...) {
        }
        QCOMPARE(named, notSent);
        QCOMPARE(namedSaved, savedBefore);
        // Wrapped or not, the service's own error has to be at the bottom.
        QVERIFY_THROWS_EXCEPTION(AscError, std::rethrow_exception(cause));
        const QString told = kit::describeSaveFailure(failure);
        // Builds the sentence as the user reads it. For the "urls" row it begins "Age Rating and
        // Content Rights were not sent", for "age rating" with "Content Rights was not sent".
        if (!notSent.isEmpty()) {
            const QString line = notSent.join(u" and "_qs) + (notSent.size() > 1 ? u" were"_qs : u" was"_qs) +
                                 u" not sent: the save stopped at this failure."_qs;
            QVERIFY2(told.contains(line), qPrintable(told));
        } else {
            QVERIFY2(!told.contains(u"not sent"_qs), qPrintable(told));
        }
        QVERIFY2(told.contains(u"App Store Connect is unavailable"_qs), qPrintable(told));
        // What the card tells: a save that stored a part is told as such,
        // and keeps only the changes it did not store.
        const kit::SaveOutcome outcome = kit::SaveOutcome::failed(failure);
        // "Partly saved" follows from the list of stored parts, so it is false in the "urls" row
        // and true in the other two.
        QCOMPARE(outcome.partlySaved, !savedBefore.isEmpty());
        if (!savedBefore.isEmpty()) {
            QCOMPARE(kit::saveFailureHeadline(outcome), u"Some of your changes could not be saved."_qs);
            // In the "content rights" row this reads: Saved before this failure: Privacy URLs and
            // Age Rating. Not saved: Content Rights.
            const QString line = u"Saved before this failure: "_qs + savedBefore.join(u" and "_qs) +
                                 u". Not saved: "_qs + notSaved + u"."_qs;
            QVERIFY2(told.contains(line), qPrintable(told));
            QVERIFY2(told.contains(u"Your other changes are kept."_qs), qPrintable(told));
        } else {
            QCOMPARE(kit::saveFailureHeadline(outcome), u"Your changes could not be saved."_qs);
            QVERIFY2(!told.contains(u"Saved before this failure"_qs), qPrintable(told));
            QVERIFY2(told.contains(u"Your changes are kept."_qs), qPrintable(told));
        }

        QCOMPARE(m_fixture.requestLines(), sent);
        QCOMPARE(m_fixture.app->appInfo()->appStoreAgeRating(), ratingAfter);
        // True in none of the rows: either no answers were stored, or the rating was read after
        // them.
        QVERIFY(!entity->ageRatingUnread());
        QVERIFY(entity->hasUnsavedChanges());
        // Content rights go last, so they are unsaved whichever request fails.
        QVERIFY(entity->contentRightsDeclaration.hasChanged());
        QCOMPARE(m_fixture.app->contentRightsDeclaration(), ContentRightsDeclaration::DoesNotUseThirdPartyContent);

        // A discard goes back to what App Store Connect holds: the URLs
        // written before the failure stay.
        const bool urlsStored = QString::fromLatin1(QTest::currentDataTag()) != u"urls"_qs;
        entity->discardChanges();
        QVERIFY(!entity->hasUnsavedChanges());
        QCOMPARE(entity->privacyPolicyURL.wrappedValue(),
                 urlsStored ? u"https://example.com/p2"_qs : u"https://example.com/privacy"_qs);
        // A failed save may still have brought a new rating. Discarding must not return to the
        // rating from before it.
        QCOMPARE(entity->appStoreAgeRating.wrappedValue(), ratingAfter);
    }

    // The parts written before the failure are saved: the next Save sends
    // only what is still unsaved, and then nothing is left to send.
    void aSaveAfterAFailedOneSendsOnlyWhatIsStillUnsaved_data() { aFailedRequestEndsTheSaveAndKeepsEveryChange_data(); }
    void aSaveAfterAFailedOneSendsOnlyWhatIsStillUnsaved()
    {
        QFETCH(QString, failing);
        QFETCH(QStringList, sentNext);
        auto entity = makeEntity();
        entity->privacyPolicyURL.setWrappedValue(u"https://example.com/p2"_qs);
        questionnaireOver(*entity).setAnswer(AgeRatingQuestionnaire::Question::gambling, true);
        entity->contentRightsDeclaration.setWrappedValue(ContentRightsDeclaration::UsesThirdPartyContent);
        m_fixture.asc.server->failNext(u"PATCH"_qs, failing, 500);
        QVERIFY_THROWS_EXCEPTION(std::exception, testing::waitFor(entity->saveChanges()));
        QVERIFY(entity->hasUnsavedChanges());

        // Drops the lines of the failed save, so that the comparison below sees the second save
        // alone.
        m_fixture.asc.server->clearRequests();
        testing::waitFor(entity->saveChanges());
        QCOMPARE(m_fixture.requestLines(), sentNext);
        QVERIFY(!entity->hasUnsavedChanges());
        QCOMPARE(m_fixture.app->appInfo()->appInfoLocalizations().first().privacyPolicyUrl,
                 u"https://example.com/p2"_qs);
        QCOMPARE(m_fixture.app->appInfo()->ageRatingDeclaration()->attributes->value("gambling"), QJsonValue(true));
        QCOMPARE(m_fixture.app->contentRightsDeclaration(), ContentRightsDeclaration::UsesThirdPartyContent);
        // The rating shown is the one App Store Connect gave the answers written.
        QCOMPARE(m_fixture.app->appInfo()->appStoreAgeRating(), u"SEVENTEEN_PLUS"_qs);

        // A third save without any edit in between shows that nothing was left marked as changed.
        m_fixture.asc.server->clearRequests();
        testing::waitFor(entity->saveChanges());
        QCOMPARE(m_fixture.requestLines(), QStringList{});
    }

    // A language without a store localization has no URLs: the fields show
    // none rather than the previous language's, and URLs that reach a save
    // anyway are refused without taking the app-wide answers with them.
    void aLanguageWithoutLocalizationShowsNoUrlsAndSavesTheRest()
    {
        auto entity = makeEntity();
        // Created before the switch so that its announcement is counted.
        QSignalSpy announced(entity.get(), &PrivacyCompliance::urlsLocalizationChanged);
        QCOMPARE(entity->urlsLanguage(), u"en-US"_qs);
        QVERIFY(entity->urlsAvailable());
        m_fixture.app->appInfo()->setCurrentLocale(u"de-DE"_qs);
        // The entity follows the change of language through the event loop, so the test has to
        // wait for it instead of comparing at once.
        QTRY_COMPARE(entity->urlsLanguage(), u"de-DE"_qs);
        QVERIFY(!entity->urlsAvailable());
        QCOMPARE(announced.size(), 1);
        // Emptied fields count as loaded, not as edited, which is why no unsaved change appears.
        QCOMPARE(entity->privacyPolicyURL.wrappedValue(), QString());
        QCOMPARE(entity->privacyChoicesURL.wrappedValue(), QString());
        QVERIFY(!entity->hasUnsavedChanges());

        questionnaireOver(*entity).setAnswer(AgeRatingQuestionnaire::Question::gambling, true);
        entity->contentRightsDeclaration.setWrappedValue(ContentRightsDeclaration::UsesThirdPartyContent);
        // Sets the field directly although the URLs are unavailable, to reach the refusal inside
        // the save.
        entity->privacyPolicyURL.setWrappedValue(u"https://example.de/datenschutz"_qs);
        try {
            testing::waitFor(entity->saveChanges());
            QFAIL("the save reported success");
        } catch (const PrivacyComplianceError &error) {
            QCOMPARE(error.errorCase(), PrivacyComplianceError::Case::NoStoreLocalization);
        }
        // No request for the URLs was sent, and the error did not stop the other two writes or the
        // rating read. This differs from a request that fails at the service, which ends the save.
        QCOMPARE(m_fixture.requestLines(),
                 (QStringList{u"PATCH /v1/ageRatingDeclarations/ard-1"_qs, u"PATCH /v1/apps/app-1"_qs, kRatingRead}));
        // Only the part that could not be stored is still a change.
        QVERIFY(entity->privacyPolicyURL.hasChanged());
        QVERIFY(!entity->ageRatingDeclaration.hasChanged());
        QVERIFY(!entity->contentRightsDeclaration.hasChanged());
        QCOMPARE(entity->changeDescription(), u"Privacy Policy URL"_qs);
        QCOMPARE(m_fixture.app->contentRightsDeclaration(), ContentRightsDeclaration::UsesThirdPartyContent);
        QCOMPARE(m_fixture.app->appInfo()->ageRatingDeclaration()->attributes->value("gambling"), QJsonValue(true));
    }

    // The URLs of a language without app information cannot be edited
    // there, so their rules block no save and count against no submission;
    // once the language has app information they are the language's URLs,
    // with their rules, at once.
    void urlsThatCannotBeEditedBlockNothingUntilTheyCan()
    {
        auto entity = makeEntity();
        m_fixture.app->appInfo()->setCurrentLocale(u"de-DE"_qs);
        QTRY_VERIFY(!entity->urlsAvailable());
        // The field is empty, which is critical for a policy URL elsewhere. Here the rule is
        // suspended because the user has no way to fill it in.
        QVERIFY(entity->privacyPolicyURL.validationResult().isValid());
        QVERIFY(entity->validationResult().isValid());
        entity->contentRightsDeclaration.setWrappedValue(ContentRightsDeclaration::UsesThirdPartyContent);
        QVERIFY(entity->validationResult().isValid());

        // Created after the first switch, so it counts only the announcement for the new
        // localization.
        QSignalSpy announced(entity.get(), &PrivacyCompliance::urlsLocalizationChanged);
        // The list is copied, extended and set again as a whole; going through the setter is what
        // tells the entity.
        QList<AppStore::AppInfoLocalization> localizations = m_fixture.app->appInfo()->appInfoLocalizations();
        localizations.append({u"il-de"_qs, u"Notizen"_qs, QString(), u"de-DE"_qs, std::nullopt, std::nullopt});
        m_fixture.app->appInfo()->setAppInfoLocalizations(localizations);
        QTRY_VERIFY(entity->urlsAvailable());
        QCOMPARE(announced.size(), 1);
        QCOMPARE(entity->urlsLanguage(), u"de-DE"_qs);
        // The field is as empty as before. Only the availability has changed, and with it the rule
        // applies again.
        QCOMPARE(entity->privacyPolicyURL.validationResult().message(), u"Privacy Policy URL is required"_qs);
        QVERIFY(!entity->validationResult().isValid());
        // The answer given meanwhile stays.
        QCOMPARE(entity->contentRightsDeclaration.wrappedValue(), ContentRightsDeclaration::UsesThirdPartyContent);
        QVERIFY(entity->hasUnsavedChanges());
    }

    // Nothing declared is shown as nothing: no answer is assumed, the gap
    // blocks a submission, and the first answer picked is sent.
    void anUndeclaredContentRightsAnswerIsRequiredAndSentOncePicked()
    {
        // The flag has to be set before the app is loaded, so the fixture started by init() is
        // stopped and started again.
        m_fixture.stop();
        m_fixture.declaresContentRights = false;
        QVERIFY(m_fixture.start());
        auto entity = makeEntity();
        // An absent answer is its own state. Showing one of the two declarations instead would
        // make picking that one look like no change.
        QCOMPARE(entity->contentRightsDeclaration.wrappedValue(), std::nullopt);
        QVERIFY(!entity->hasUnsavedChanges());
        QCOMPARE(entity->contentRightsText(), u"Not declared"_qs);
        const vantro::ValidationResult missing = entity->contentRightsDeclaration.validationResult();
        QVERIFY(!missing.isValid());
        QCOMPARE(missing.severity(), vantro::ValidationSeverity::critical);

        // Saving the other answers sends no declaration on the user's behalf.
        questionnaireOver(*entity).setFrequency(u"Contests"_qs, ContentFrequency::none);
        testing::waitFor(entity->saveChanges());
        QCOMPARE(m_fixture.requestLines(), (QStringList{u"PATCH /v1/ageRatingDeclarations/ard-1"_qs, kRatingRead}));
        QCOMPARE(m_fixture.app->contentRightsDeclaration(), std::nullopt);

        m_fixture.asc.server->clearRequests();
        entity->contentRightsDeclaration.setWrappedValue(ContentRightsDeclaration::DoesNotUseThirdPartyContent);
        // Going from nothing to "does not use" is a change, even though it is the answer one might
        // have assumed.
        QVERIFY(entity->hasUnsavedChanges());
        QVERIFY(entity->contentRightsDeclaration.validationResult().isValid());
        testing::waitFor(entity->saveChanges());
        QCOMPARE(m_fixture.requestLines(), QStringList{u"PATCH /v1/apps/app-1"_qs});
        QCOMPARE(m_fixture.asc.server->requests().first().body.toObject(),
                 parse(R"({"data":{"type":"apps","id":"app-1","attributes":{
                          "contentRightsDeclaration":"DOES_NOT_USE_THIRD_PARTY_CONTENT"}}})"));
        QCOMPARE(m_fixture.app->contentRightsDeclaration(), ContentRightsDeclaration::DoesNotUseThirdPartyContent);
        QVERIFY(!entity->hasUnsavedChanges());
    }

    void aLanguageSwitchReloadsUrlsAndKeepsUnsavedAnswers()
    {
        auto entity = makeEntity();
        // One edit of each kind: the answers belong to the app and must survive the switch, the
        // typed URL belongs to the old language and is given up.
        questionnaireOver(*entity).setFrequency(u"Contests"_qs, ContentFrequency::none);
        entity->privacyPolicyURL.setWrappedValue(u"https://example.com/typed"_qs);
        m_fixture.app->appInfo()->setCurrentLocale(u"fr-FR"_qs);

        QTRY_COMPARE(entity->privacyPolicyURL.wrappedValue(), u"https://example.fr/vie-privee"_qs);
        // The French localization has a policy URL but no choices URL, so the field has to be
        // emptied rather than left as it was.
        QCOMPARE(entity->privacyChoicesURL.wrappedValue(), QString());
        QVERIFY(!entity->privacyPolicyURL.hasChanged());
        QVERIFY(entity->ageRatingDeclaration.hasChanged());

        testing::waitFor(entity->saveChanges());
        // No localization request: the discarded URL is sent neither under the old language nor
        // under the new one.
        QCOMPARE(m_fixture.requestLines(), (QStringList{u"PATCH /v1/ageRatingDeclarations/ard-1"_qs, kRatingRead}));
    }

    void anEditDuringTheSaveStaysAChange()
    {
        auto entity = makeEntity();
        // The edit comes while the write is at the service, its answer not given yet.
        m_fixture.asc.server->holdReplies(u"PATCH"_qs, u"/v1/appInfoLocalizations"_qs);
        entity->privacyPolicyURL.setWrappedValue(u"https://example.com/first"_qs);
        QCoro::Task<void> save = entity->saveChanges();
        // Waits until the service has the write and withholds the answer; only then is the next
        // edit certain to fall into the middle of the save.
        QTRY_COMPARE(m_fixture.asc.server->heldReplies(), 1);
        entity->privacyPolicyURL.setWrappedValue(u"https://example.com/second"_qs);
        m_fixture.asc.server->stopHolding();
        // The task can be moved but not copied, and waiting takes it over.
        testing::waitFor(std::move(save));

        // The value sent becomes the saved one, not the value in the field when the answer came.
        // Otherwise "second" would count as saved without ever having been sent.
        QCOMPARE(entity->privacyPolicyURL.originalValue(), u"https://example.com/first"_qs);
        QVERIFY(entity->privacyPolicyURL.hasChanged());
        QCOMPARE(m_fixture.app->appInfo()->appInfoLocalizations().first().privacyPolicyUrl,
                 u"https://example.com/first"_qs);
    }

    void contentRightsEntitySavesUnderTheAppId()
    {
        const QString appId = m_fixture.app->id(); // decoded from a reply
        // This entity gets its starting value from the caller, here one that differs from what the
        // service holds; that alone is no unsaved change.
        ContentRightsEntity entity(appId, m_fixture.service, ContentRightsDeclaration::UsesThirdPartyContent);
        QCOMPARE(entity.entityId(), u"app-1-content-rights"_qs);
        QVERIFY(!entity.hasUnsavedChanges());
        QCOMPARE(entity.changeDescription(), u"No changes"_qs);
        entity.contentRights.setWrappedValue(ContentRightsDeclaration::DoesNotUseThirdPartyContent);
        QCOMPARE(entity.changeDescription(), u"Changed: Content Rights"_qs);

        m_fixture.asc.server->failNext(u"PATCH"_qs, u"/v1/apps/app-1"_qs, 500);
        // With a single request there are no other parts to report, and the service's error
        // arrives as it is.
        QVERIFY_THROWS_EXCEPTION(AscError, testing::waitFor(entity.saveChanges()));
        QVERIFY(entity.hasUnsavedChanges());
        testing::waitFor(entity.saveChanges());
        QVERIFY(!entity.hasUnsavedChanges());
        // One line for the refused attempt and one for the repeat, so the failed save did not
        // retry by itself.
        QCOMPARE(m_fixture.requestLines(), (QStringList{u"PATCH /v1/apps/app-1"_qs, u"PATCH /v1/apps/app-1"_qs}));
        entity.contentRights.setWrappedValue(ContentRightsDeclaration::UsesThirdPartyContent);
        entity.discardChanges();
        // The discard returns to the value saved last, not to the one given to the constructor.
        QCOMPARE(entity.contentRights.wrappedValue(), ContentRightsDeclaration::DoesNotUseThirdPartyContent);
    }

    // A content rights save whose answer came too late is read back: the
    // answer the service holds is saved, one overtaken by someone else's
    // stays to send, and a read-back that fails keeps it, the answer unknown.
    void contentRightsEntityReadsBackATimedOutSave_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("message");
        // An empty message stands for success; the last two checks of the slot are derived from
        // it.
        QTest::newRow("arrived") << u"arrived"_qs << QString();
        QTest::newRow("changed elsewhere meanwhile")
            << u"changed elsewhere"_qs
            << u"App Store Connect did not answer in time and has not confirmed your changes since. They are kept "
               "here. Save again to send them."_qs;
        QTest::newRow("read-back fails")
            << u"read-back fails"_qs
            << u"App Store Connect did not answer in time, so your changes may or may not have been saved. They are "
               "kept here. Save again to send them."_qs;
    }
    void contentRightsEntityReadsBackATimedOutSave()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, message);
        m_fixture.stop();
        // The fixture is started again with a timeout of one second, so that the client gives up
        // soon enough for a test.
        QVERIFY(m_fixture.start(std::chrono::milliseconds(1000)));
        const QString appId = m_fixture.app->id();
        auto entity = std::make_shared<ContentRightsEntity>(appId, m_fixture.service,
                                                            ContentRightsDeclaration::DoesNotUseThirdPartyContent);
        auto tracker =
            std::make_shared<vantro::UnifiedChangeTracker>(vantro::UnifiedChangeTracker::Configuration{10, false});
        QVERIFY(tracker->registerEntity(entity));
        entity->contentRights.setWrappedValue(ContentRightsDeclaration::UsesThirdPartyContent);

        const QString appPath = u"/v1/apps/"_qs + appId;
        // The write lands as it arrives; its answer is held until the client
        // has given up on it.
        m_fixture.asc.server->holdReplies(u"PATCH"_qs, appPath);
        // The save goes through the tracker because the outcome, with the text for the user, is
        // what is being checked.
        QCoro::Task<kit::SaveOutcome> save = kit::saveTrackedChanges(tracker);
        QTRY_COMPARE(m_fixture.requestLines(), QStringList{u"PATCH "_qs + appPath});
        // The request is stored by now and only its answer is missing, so what the service holds
        // can be changed before the client gives up.
        QTRY_COMPARE(m_fixture.asc.server->heldReplies(), 1);
        if (meanwhile == u"changed elsewhere"_qs) {
            // Takes the stored app, replaces the one attribute and puts it back. The read-back
            // then finds the old answer, as if someone else had changed it after the write.
            QJsonObject stored = *m_fixture.asc.server->resource(u"apps"_qs, appId);
            QJsonObject attributes = stored.value(u"attributes"_qs).toObject();
            attributes.insert(u"contentRightsDeclaration"_qs, u"DOES_NOT_USE_THIRD_PARTY_CONTENT"_qs);
            stored.insert(u"attributes"_qs, attributes);
            m_fixture.asc.server->put(stored);
        } else if (meanwhile == u"read-back fails"_qs) {
            // The read-back goes through the app's list of app infos. Failing it leaves the client
            // with no way to know which answer is stored.
            m_fixture.asc.server->failNext(u"GET"_qs, appPath + u"/appInfos"_qs, 500);
        }
        const kit::SaveOutcome outcome = testing::waitFor(std::move(save));
        // The answer is still held, so the outcome came from the timeout and the read-back, not
        // from a late reply.
        QCOMPARE(m_fixture.asc.server->heldReplies(), 1);
        m_fixture.asc.server->stopHolding();

        QCOMPARE(outcome.succeeded(), message.isEmpty());
        QCOMPARE(outcome.told(), message);
        // The user's choice stays in the field in each case; what differs is whether it still
        // counts as unsaved.
        QCOMPARE(entity->contentRights.wrappedValue(), ContentRightsDeclaration::UsesThirdPartyContent);
        QCOMPARE(entity->hasUnsavedChanges(), !message.isEmpty());
    }

    // The rating comes from the answers: readiness sees one age rating, the
    // answers, and counts it valid only once they are given.
    void readinessCountsTheAgeRatingOnceAsTheAnswers_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("answered") << true;
        QTest::newRow("no answers") << false;
    }

    void readinessCountsTheAgeRatingOnceAsTheAnswers()
    {
        QFETCH(bool, answered);
        std::shared_ptr<PrivacyCompliance> entity = makeEntity();
        // Swaps in a declaration without answers. The rating field is left alone, so it still
        // reads 4+ and would look fine if readiness went by it.
        if (!answered)
            entity->ageRatingDeclaration.load(AgeRatingDeclaration::empty());
        QCOMPARE(entity->appStoreAgeRating.wrappedValue(), u"FOUR_PLUS"_qs);
        vantro::UnifiedChangeTracker tracker(vantro::UnifiedChangeTracker::Configuration{10, false});
        QVERIFY(tracker.registerEntity(entity));

        QStringList listed;
        for (const auto &pair : tracker.allFieldValidationResults())
            listed << pair.fieldName;
        // The search ignores case so that it would also catch appStoreAgeRating, the field that
        // must not be listed next to the answers.
        QCOMPARE(listed.filter(u"ageRating"_qs, Qt::CaseInsensitive), QStringList{u"ageRatingDeclaration"_qs});
        QCOMPARE(tracker.validatedFieldNames().contains(u"ageRatingDeclaration"_qs), answered);
    }

    void samplesSendNothing()
    {
        // Has to exist before the first save, as the samples report what they would do on the
        // console.
        ConsoleCapture console;
        auto mockService = std::make_shared<MockContentRightsApplicationService>();
        ContentRightsEntity entity(u"sample"_qs, mockService, ContentRightsDeclaration::DoesNotUseThirdPartyContent);
        entity.contentRights.setWrappedValue(ContentRightsDeclaration::UsesThirdPartyContent);
        testing::waitFor(entity.saveChanges());
        QVERIFY_THROWS_EXCEPTION(MockServiceError,
                                 testing::waitFor(mockService->fetchAppInfoLocalization(u"i"_qs, u"en-US"_qs)));
        // The two reads differ on purpose in what they give: the localization throws, while the
        // declaration answers that there is none.
        QCOMPARE(testing::waitFor(mockService->fetchAgeRatingDeclaration(u"i"_qs)), std::nullopt);

        const std::shared_ptr<PrivacyCompliance> sample = PrivacyCompliance::mock();
        // The sample is one shared object, so an edit made here is still there for whoever asks
        // for it next in the same process.
        QCOMPARE(sample.get(), PrivacyCompliance::mock().get());
        sample->privacyChoicesURL.setWrappedValue(u"https://example.com/choices"_qs);
        testing::waitFor(sample->saveChanges());
        QVERIFY(!sample->hasUnsavedChanges());
        // The line comes from the content rights save, the three after it from the sample's.
        // Saving in another order would break these comparisons.
        QCOMPARE(console.lines().first(), u"Updating content rights - Declaration: USES_THIRD_PARTY_CONTENT"_qs);
        QCOMPARE(console.lines().mid(1, 3), (QStringList{u"Mock: Updating privacy compliance for app mock-app"_qs,
                                                         u"- Privacy Policy URL: https://example.com/privacy"_qs,
                                                         u"- Privacy Choices URL: https://example.com/choices"_qs}));
        // The service is running, started by init(), so an empty list shows that the samples did
        // not contact it.
        QVERIFY(m_fixture.asc.server->requests().isEmpty());
    }
};

// Runs the slots with an event loop but without a GUI, which the waiting macros and the local
// service need.
QTEST_GUILESS_MAIN(TstPrivacyCompliance)
#include "tst_privacy_compliance.moc"
