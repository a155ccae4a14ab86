/*
 * Exercises the in-memory app model: which version is current and editable, how languages are
 * looked up, added and removed, how review states are shown, and how the source of a copied
 * language is remembered. Tests build an app with the fixture functions, act on it, then compare
 * its getters, the signals counted by QSignalSpy and the lines caught by LogCapture. Data-driven
 * tests come in pairs: the _data method fills the rows and the method of the same name runs once
 * for each row. The class has no fields, so tests share nothing through it. The copy-source tests
 * also go through a settings file, which stands between one model and the next.
 */
#include "available_language_service.h"
#include "log_capture.h"
#include "model_fixtures.h"
#include "settings_store.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;
using namespace fixtures;

using OptionalText = std::optional<QString>;
// Lets an optional string be a test column, so a row can tell a missing state from an empty one.
// Rows wrap their values in OptionalText because the streamed type must match the column's type.
Q_DECLARE_METATYPE(OptionalText)

class TstAppStoreModel : public QObject {
    Q_OBJECT
private slots:
    void editabilityAndStatusText_data()
    {
        QTest::addColumn<bool>("hasVersion");
        QTest::addColumn<OptionalText>("state");
        QTest::addColumn<bool>("currentEditable");
        // Kept apart from currentEditable because the two answers can differ: a rejected version
        // is editable as the app's current version, yet isVersionEditable() says no for it.
        QTest::addColumn<bool>("versionEditable");
        QTest::addColumn<QString>("statusText");

        const QString editable = QStringLiteral("Editable (Prepare for Submission)");
        QTest::newRow("in preparation") << true << OptionalText(u"PREPARE_FOR_SUBMISSION"_qs) << true << true
                                        << editable;
        QTest::newRow("rejected by review") << true << OptionalText(u"REJECTED"_qs) << true << false
                                            << u"Editable (Rejected)"_qs;
        QTest::newRow("rejected by developer")
            << true << OptionalText(u"DEVELOPER_REJECTED"_qs) << true << false << u"Editable (Developer Rejected)"_qs;
        // A metadata rejection is read-only in both checks, unlike the two rejections above.
        QTest::newRow("metadata rejected")
            << true << OptionalText(u"METADATA_REJECTED"_qs) << false << false << u"Read-only (Metadata Rejected)"_qs;
        QTest::newRow("live") << true << OptionalText(u"READY_FOR_SALE"_qs) << false << false
                              << u"Read-only (Ready)"_qs;
        // States are matched with their case. A lower-case state is not recognised, so it counts
        // as read-only and is shown as it stands instead of under a readable name.
        QTest::newRow("lower case") << true << OptionalText(u"prepare_for_submission"_qs) << false << false
                                    << u"Read-only (prepare_for_submission)"_qs;
        QTest::newRow("lower case rejected")
            << true << OptionalText(u"rejected"_qs) << false << false << u"Read-only (rejected)"_qs;
        // A version without a state and an app without a version are both read-only, but their
        // texts differ.
        QTest::newRow("no state") << true << OptionalText() << false << false << u"Read-only (Unknown state)"_qs;
        QTest::newRow("no version") << false << OptionalText() << false << false << u"No version selected"_qs;
    }

    void editabilityAndStatusText()
    {
        QFETCH(bool, hasVersion);
        QFETCH(OptionalText, state);
        QFETCH(bool, currentEditable);
        QFETCH(bool, versionEditable);
        QFETCH(QString, statusText);

        // Built even for the row without a version, because isVersionEditable() takes its version
        // as an argument and needs no entry in the app's list.
        const auto v = version(u"v1"_qs, u"1.0"_qs, state);
        // Nothing is selected here, so the rows with a version also rely on the current version
        // falling back to one from the list.
        const auto subject = app(hasVersion ? QList{v} : QList<AppStore::AppStoreVersionPtr>{});
        QCOMPARE(subject->isCurrentVersionEditable(), currentEditable);
        QCOMPARE(subject->isVersionEditable(*v), versionEditable);
        QCOMPARE(subject->versionStatusText(), statusText);
        if (hasVersion) {
            // The one version lands in exactly one of the two lists, and isVersionEditable()
            // decides which. For REJECTED that means 0 editable and 1 read-only, although the
            // current version counts as editable.
            QCOMPARE(subject->editableVersions().size(), versionEditable ? 1 : 0);
            QCOMPARE(subject->readOnlyVersions().size(), versionEditable ? 0 : 1);
        }
    }

    void latestVersionComparesDigitRunsByValue_data()
    {
        QTest::addColumn<QStringList>("versions");
        QTest::addColumn<QString>("latest");
        // Compared as text, 1.9 would win over 1.10; by value the second run gives 10 against 9.
        // The expected version sits in the middle of the list, so taking the first or last entry
        // would fail.
        QTest::newRow("1.10 above 1.9") << QStringList{u"1.9"_qs, u"1.10"_qs, u"1.2"_qs} << u"1.10"_qs;
        // The first run decides before length does: 2 beats 1, even against the longer 1.9.9.
        QTest::newRow("2.0 above 1.10") << QStringList{u"1.10"_qs, u"2.0"_qs, u"1.9.9"_qs} << u"2.0"_qs;
        QTest::newRow("longer wins on equal prefix") << QStringList{u"1.2"_qs, u"1.2.1"_qs} << u"1.2.1"_qs;
        // Both second runs are too large for a 64-bit integer, so they cannot simply be converted
        // to numbers. The larger has more digits but starts with 1, so comparing the runs as plain
        // text would pick the wrong one.
        QTest::newRow("huge runs do not overflow")
            << QStringList{u"1.99999999999999999999"_qs, u"1.100000000000000000000"_qs}
            << u"1.100000000000000000000"_qs;
        QTest::newRow("none") << QStringList{} << QString();
    }

    void latestVersionComparesDigitRunsByValue()
    {
        QFETCH(QStringList, versions);
        QFETCH(QString, latest);
        QList<AppStore::AppStoreVersionPtr> list;
        // The id is made from the version string, so the versions within a row stay distinct.
        for (const QString &text : versions)
            list.append(version(u"id-"_qs + text, text));
        const auto subject = app(list);
        const auto found = subject->latestVersion();
        // An empty list has no latest version; the null result is compared as an empty string,
        // which the "none" row expects.
        QCOMPARE(found ? found->version() : QString(), latest);
        // The loaded order is kept.
        for (int i = 0; i < list.size(); ++i)
            QCOMPARE(subject->versions().at(i), list.at(i));
    }

    void switchingVersionSelectsTheListElementAndReportsMisses()
    {
        // Building a version logs a line too, so the checks below look for single lines with
        // contains() and don't compare the whole log.
        LogCapture log;
        const auto v1 = version(u"v1"_qs, u"1.0"_qs, u"READY_FOR_SALE"_qs);
        const auto v2 = version(u"v2"_qs, u"1.1"_qs);
        const auto subject = app({v1, v2});
        QSignalSpy selected(subject.get(), &AppStore::App::selectedVersionChanged);

        QVERIFY(subject->switchVersion(u"v2"_qs));
        // Shared pointers compare by address, so this proves that the selection is the very object
        // in the list and not a copy. Changes made through the selected version therefore show in
        // the list as well.
        QCOMPARE(subject->selectedVersion(), v2);
        QCOMPARE(subject->currentVersion(), v2);
        QVERIFY(log.contains(u"Switched app app-1 from version none to 1.1"_qs));
        // The second line names the states on both sides of the switch, with "none" where no
        // version was selected before.
        QVERIFY(
            log.contains(u"Version changed for app app-1: editability changed from none to PREPARE_FOR_SUBMISSION"_qs));

        // Selecting the same version again still assigns and logs.
        QVERIFY(subject->switchVersion(u"v2"_qs));
        QCOMPARE(selected.size(), 2);

        // An unknown id or version string gives false. The selection stays on v2 and no signal
        // goes out, so the count below is still 2.
        QVERIFY(!subject->switchVersion(u"nope"_qs));
        QVERIFY(!subject->switchVersionToVersionString(u"9.9"_qs));
        QCOMPARE(subject->selectedVersion(), v2);
        QCOMPARE(selected.size(), 2);
        QVERIFY(log.contains(u"Version nope not found in app app-1"_qs));

        // The same switch by version string: "1.0" finds v1, whose id the caller need not know.
        QVERIFY(subject->switchVersionToVersionString(u"1.0"_qs));
        QCOMPARE(subject->selectedVersion(), v1);
        // With versions in the list and the selection among them, neither rule of
        // versionSelectionIssues() is broken.
        QVERIFY(subject->versionSelectionIssues().isEmpty());
    }

    void selectionIssuesAreReportedTogether()
    {
        const auto subject = app();
        // Unlike switchVersion(), the plain setter accepts a version that is not in the list. The
        // mismatch shows up only when versionSelectionIssues() is asked.
        subject->setSelectedVersion(version(u"stray"_qs, u"1.0"_qs));
        // An empty list and a stray selection are two separate problems; finding the first doesn't
        // stop the search, and the order of the texts is part of the check.
        QCOMPARE(subject->versionSelectionIssues(),
                 (QStringList{u"App has no versions"_qs, u"Selected version is not in the versions list"_qs}));
    }

    // The app is named by its primary language whichever language is being
    // edited; the editor's lookups follow the current locale.
    void theNameIsThePrimaryLanguagesAndLocalizationsFollowTheCurrentLocale()
    {
        // French comes first in both lists while the primary language is en-US, so a lookup that
        // just took the first entry would fail the English checks below.
        const auto v =
            version(u"v1"_qs, u"1.0"_qs, u"PREPARE_FOR_SUBMISSION"_qs,
                    {versionLocalization(u"vl-fr"_qs, u"fr-FR"_qs), versionLocalization(u"vl-en"_qs, u"en-US"_qs)});
        const auto subject = app({v}, {infoLocalization(u"il-fr"_qs, u"fr-FR"_qs, u"Nom"_qs),
                                       infoLocalization(u"il-en"_qs, u"en-US"_qs, u"English Name"_qs)});
        QSignalSpy renamed(subject.get(), &AppStore::App::displayNameChanged);
        // No current locale: the version texts follow the primary language.
        QCOMPARE(subject->displayName(), u"English Name"_qs);
        QCOMPARE(subject->currentVersionLocalization()->appStoreVersionLocalizationId, u"vl-en"_qs);
        // The app information has no such fallback: without a current locale it reports no current
        // localization, while the version texts above already follow the primary language.
        QCOMPARE(subject->appInfo()->currentLocalizationId(), std::nullopt);

        // From here the lookups give the French entries, but the display name stays English and no
        // rename signal goes out.
        subject->appInfo()->setCurrentLocale(u"fr-FR"_qs);
        QCOMPARE(subject->displayName(), u"English Name"_qs);
        QCOMPARE(subject->currentAppInfoLocalization()->appName, u"Nom"_qs);
        QCOMPARE(subject->appInfo()->currentLocalizationId(), u"il-fr"_qs);
        QCOMPARE(renamed.size(), 0);

        // A translated name saved leaves the app's name alone; a new primary
        // language renames it.
        QList<AppStore::AppInfoLocalization> localizations = subject->appInfo()->appInfoLocalizations();
        // The list is a copy, so this edit reaches the model only when the whole list is set again
        // on the next line. The first entry is the French one.
        localizations.first().appName = u"Nouveau Nom"_qs;
        subject->appInfo()->setAppInfoLocalizations(localizations);
        QCOMPARE(subject->displayName(), u"English Name"_qs);
        subject->setPrimaryLanguage(u"fr-FR"_qs);
        QCOMPARE(subject->displayName(), u"Nouveau Nom"_qs);
        // Asks for at least one signal and leaves the exact number open.
        QVERIFY(!renamed.isEmpty());

        // A current locale that matches nothing is not the same as none. The primary language is
        // now fr-FR and the version has French texts, yet they don't stand in for de-DE.
        subject->appInfo()->setCurrentLocale(u"de-DE"_qs);
        QCOMPARE(subject->appInfo()->currentLocalizationId(), std::nullopt);
        QVERIFY(!subject->currentVersionLocalization());

        // A primary language without a name of its own: the catalogue name.
        const auto unnamed = app({},
                                 {infoLocalization(u"il"_qs, u"en-US"_qs, QString()),
                                  infoLocalization(u"il-de"_qs, u"de-DE"_qs, u"Name"_qs)},
                                 u"de-DE"_qs);
        // The primary language is en-US by default and its entry has no name. German has one and
        // is the current locale, but its name is not borrowed.
        QCOMPARE(unnamed->displayName(), u"Catalogue Name"_qs);
    }

    void appsCompareByIdAndBundleId()
    {
        const auto a = app();
        // Shared by both apps below, so the app information cannot be what makes one equal to the
        // fixture app and the other not.
        auto info = std::make_shared<AppStore::AppInfo>(QString(), QList<AppStore::AppInfoLocalization>{}, std::nullopt,
                                                        std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        // Name, SKU and primary language differ from the fixture app; the id and bundle id match,
        // and that is enough for equality.
        const AppStore::App renamed(u"app-1"_qs, u"Other"_qs, u"com.example.app"_qs, u"X"_qs, u"de-DE"_qs, std::nullopt,
                                    info);
        // The reverse case: id, name, SKU and primary language match, and the other bundle id
        // alone makes the apps unequal.
        const AppStore::App otherBundle(u"app-1"_qs, u"Catalogue Name"_qs, u"com.example.other"_qs, u"SKU1"_qs,
                                        u"en-US"_qs, std::nullopt, info);
        QVERIFY(*a == renamed);
        QVERIFY(!(*a == otherBundle));
    }

    void effectiveState_data()
    {
        QTest::addColumn<OptionalText>("versionState");
        QTest::addColumn<OptionalText>("submissionState");
        QTest::addColumn<bool>("submitted");
        QTest::addColumn<OptionalText>("expected");
        // The review state takes the place of the version's own state when the submission has a
        // date and a state that is not empty. The next two rows drop one of these conditions in
        // turn and fall back to PREPARE_FOR_SUBMISSION.
        QTest::newRow("submitted review wins")
            << OptionalText(u"PREPARE_FOR_SUBMISSION"_qs) << OptionalText(u"WAITING_FOR_REVIEW"_qs) << true
            << OptionalText(u"WAITING_FOR_REVIEW"_qs);
        QTest::newRow("not yet submitted")
            << OptionalText(u"PREPARE_FOR_SUBMISSION"_qs) << OptionalText(u"WAITING_FOR_REVIEW"_qs) << false
            << OptionalText(u"PREPARE_FOR_SUBMISSION"_qs);
        QTest::newRow("empty review state") << OptionalText(u"PREPARE_FOR_SUBMISSION"_qs) << OptionalText(u""_qs)
                                            << true << OptionalText(u"PREPARE_FOR_SUBMISSION"_qs);
        // With no state on either side the result is absent, not an empty string.
        QTest::newRow("nothing at all") << OptionalText() << OptionalText() << false << OptionalText();
    }

    void effectiveState()
    {
        QFETCH(OptionalText, versionState);
        QFETCH(OptionalText, submissionState);
        QFETCH(bool, submitted);
        QFETCH(OptionalText, expected);
        const auto v = version(u"v"_qs, u"1.0"_qs, versionState);
        // The row with nothing at all skips this, so it covers a version that never had a review
        // submission.
        if (submissionState || submitted)
            v->setReviewSubmission(AppStore::ReviewSubmissionInfo{
                // The rows say whether there is a submitted date, not which one, so the present
                // time will do.
                u"rs"_qs, submissionState, u"IOS"_qs,
                submitted ? std::optional(QDateTime::currentDateTimeUtc()) : std::nullopt});
        QCOMPARE(v->effectiveState(), expected);
    }

    void reviewSubmissionCancelAndDisplay_data()
    {
        QTest::addColumn<OptionalText>("state");
        QTest::addColumn<bool>("submitted");
        // Cancelling needs a state, a submitted date, and a state of either WAITING_FOR_REVIEW or
        // READY_FOR_REVIEW. The rows below miss one of these at a time, except the last, which has
        // neither state nor date.
        QTest::addColumn<bool>("canCancel");
        QTest::addColumn<QString>("display");
        // An empty string means that the row leaves the log unchecked, not that nothing may be
        // logged.
        QTest::addColumn<QString>("logLine");
        QTest::newRow("waiting") << OptionalText(u"WAITING_FOR_REVIEW"_qs) << true << true << u"Waiting for Review"_qs
                                 << u"Submission rs with state 'WAITING_FOR_REVIEW' can be cancelled: 1"_qs;
        QTest::newRow("ready") << OptionalText(u"READY_FOR_REVIEW"_qs) << true << true << u"Ready for Review"_qs
                               << QString();
        // Same state as the row above but without a date: cancelling is refused with a message of
        // its own, while the display text stays the same.
        QTest::newRow("ready, not submitted")
            << OptionalText(u"READY_FOR_REVIEW"_qs) << false << false << u"Ready for Review"_qs
            << u"Cannot cancel submission rs: no submitted date available"_qs;
        QTest::newRow("in review") << OptionalText(u"IN_REVIEW"_qs) << true << false << u"In Review"_qs << QString();
        QTest::newRow("unresolved") << OptionalText(u"UNRESOLVED_ISSUES"_qs) << true << false << u"Unresolved Issues"_qs
                                    << QString();
        QTest::newRow("canceling") << OptionalText(u"CANCELING"_qs) << true << false << u"Canceling"_qs << QString();
        QTest::newRow("complete") << OptionalText(u"COMPLETE"_qs) << true << false << u"Complete"_qs << QString();
        // The lower-case state is not recognised, so it can't be cancelled and its text is only
        // capitalised. Underscores don't separate words, so just the first letter is raised.
        QTest::newRow("lower case") << OptionalText(u"waiting_for_review"_qs) << true << false
                                    << u"Waiting_for_review"_qs << QString();
        // An unknown state is split at spaces, and each word gets a capital first letter with the
        // rest lowered: SOME becomes Some and state becomes State.
        QTest::newRow("words capitalised")
            << OptionalText(u"SOME NEW state"_qs) << true << false << u"Some New State"_qs << QString();
        // State and date are both missing here, and the message names the state, so the state has
        // to be tested before the date.
        QTest::newRow("no state") << OptionalText() << false << false << u"Unknown State"_qs
                                  << u"Cannot cancel submission rs: no state available"_qs;
    }

    void reviewSubmissionCancelAndDisplay()
    {
        QFETCH(OptionalText, state);
        QFETCH(bool, submitted);
        QFETCH(bool, canCancel);
        QFETCH(QString, display);
        QFETCH(QString, logLine);
        LogCapture log;
        const AppStore::ReviewSubmissionInfo info{
            u"rs"_qs, state, u"IOS"_qs, submitted ? std::optional(QDateTime::currentDateTimeUtc()) : std::nullopt};
        QCOMPARE(info.canCancel(), canCancel);
        QCOMPARE(info.displayState(), display);
        // The whole log is compared, so in rows with a line canCancel() must log exactly once and
        // displayState() not at all.
        if (!logLine.isEmpty())
            QCOMPARE(log.messages(), QStringList{logLine});
    }

    void constructingAVersionLogsItsReviewSubmission()
    {
        LogCapture log;
        // The version is dropped at once; its constructor does the logging. "nil" stands for the
        // absent submission, and comparing the whole log proves that construction writes this
        // single line.
        version(u"v"_qs, u"2.3"_qs);
        QCOMPARE(log.messages(), QStringList{u"Review submission updated for version 2.3: nil"_qs});
    }

    void addingALanguageAppendsToInfoAndCurrentVersion()
    {
        const auto v = version(u"v1"_qs, u"1.0"_qs);
        // The version is never selected, so the added language reaches it as the current version
        // through the fallback to the list.
        const auto subject = app({v}, {infoLocalization(u"il-en"_qs, u"en-US"_qs)});
        QSignalSpy infoList(subject->appInfo().get(), &AppStore::AppInfo::appInfoLocalizationsChanged);
        QSignalSpy versionList(v.get(), &AppStore::AppStoreVersion::appStoreVersionLocalizationsChanged);

        // The locale attribute differs on purpose from the language passed to syncAddedLanguage().
        // The check below expects fr-FR, so the argument wins over the resource.
        const ApiResource info{u"appInfoLocalizations"_qs,
                               u"il-fr"_qs,
                               QJsonObject{{u"name"_qs, u"Nom"_qs},
                                           {u"locale"_qs, u"xx"_qs},
                                           {u"privacyPolicyUrl"_qs, u"https://example.com/p"_qs}},
                               {},
                               {}};
        // Carries no locale attribute, so the new version localization can get its locale only
        // from the argument.
        const ApiResource versionResource{
            u"appStoreVersionLocalizations"_qs,
            u"vl-fr"_qs,
            QJsonObject{{u"keywords"_qs, u"a,b"_qs}, {u"marketingUrl"_qs, u"https://example.com/m"_qs}},
            {},
            {}};
        subject->syncAddedLanguage(u"fr-FR"_qs, info, versionResource);
        // The repeated call brings ids already present. Both lists signal again, which makes two
        // signals each, but the app information keeps two entries, English and French, and gains
        // no duplicate.
        subject->syncAddedLanguage(u"fr-FR"_qs, info, versionResource);

        QCOMPARE(infoList.size(), 2);
        QCOMPARE(versionList.size(), 2);
        const auto added = subject->appInfo()->appInfoLocalizations().at(1);
        // A missing subtitle becomes an empty string, while the missing last text stays absent.
        QCOMPARE(added, (AppStore::AppInfoLocalization{u"il-fr"_qs, u"Nom"_qs, QString(), u"fr-FR"_qs,
                                                       u"https://example.com/p"_qs, std::nullopt}));
        QCOMPARE(subject->appInfo()->appInfoLocalizations().size(), 2);
        const auto addedVersion = v->appStoreVersionLocalizations().at(0);
        QCOMPARE(addedVersion.locale, u"fr-FR"_qs);
        QCOMPARE(addedVersion.keywords, u"a,b"_qs);
        QCOMPARE(addedVersion.marketingURL, u"https://example.com/m"_qs);
        QCOMPARE(addedVersion.description, std::nullopt);

        // Without a version only the app information grows.
        const auto bare = app();
        // A resource without attributes still adds an entry, with the locale from the argument and
        // an empty name. The version resource is passed as well, but there is no version to take
        // it.
        bare->syncAddedLanguage(u"de-DE"_qs, ApiResource{u"appInfoLocalizations"_qs, u"il"_qs, std::nullopt, {}, {}},
                                versionResource);
        QCOMPARE(bare->appInfo()->appInfoLocalizations().size(), 1);
        QCOMPARE(bare->appInfo()->appInfoLocalizations().at(0).appName, QString());
    }

    void removingALanguageMovesTheCurrentLocaleAndAlwaysNotifies()
    {
        // The entry without a locale must survive the removal: it matches no language, so one
        // version localization is left afterwards.
        const auto v =
            version(u"v1"_qs, u"1.0"_qs, u"PREPARE_FOR_SUBMISSION"_qs,
                    {versionLocalization(u"vl-fr"_qs, u"fr-FR"_qs), versionLocalization(u"vl-none"_qs, std::nullopt)});
        // French is the current locale, so removing it forces a move. en-US is both the primary
        // language and the only one left, so either rule would lead to it.
        const auto subject =
            app({v}, {infoLocalization(u"a"_qs, u"fr-FR"_qs), infoLocalization(u"b"_qs, u"en-US"_qs)}, u"fr-FR"_qs);
        QSignalSpy infoList(subject->appInfo().get(), &AppStore::AppInfo::appInfoLocalizationsChanged);
        QSignalSpy versionList(v.get(), &AppStore::AppStoreVersion::appStoreVersionLocalizationsChanged);
        LogCapture log;

        QVERIFY(subject->syncRemovedLanguage(u"fr-FR"_qs));
        QCOMPARE(subject->appInfo()->appInfoLocalizations().size(), 1);
        QCOMPARE(v->appStoreVersionLocalizations().size(), 1);
        QCOMPARE(subject->appInfo()->currentLocale(), u"en-US"_qs);
        QVERIFY(log.contains(u"✅ App synced: Removed language fr-FR"_qs));

        // Japanese is in neither list, so nothing is taken out, yet the call returns true and both
        // lists signal a second time.
        QVERIFY(subject->syncRemovedLanguage(u"ja"_qs));
        QCOMPARE(infoList.size(), 2);
        QCOMPARE(versionList.size(), 2);
    }

    // The language a saved addition was copied from outlives the model and
    // the run: a model made later over the same settings reads it, for the
    // version and the app information the copy went to, until the language
    // is removed.
    void theSourceOfACopyOutlivesTheModel()
    {
        // The file in this directory is what links the models below. Each opens a SettingsStore of
        // its own on the same path, as separate runs would.
        QTemporaryDir dir;
        const QString file = dir.filePath(u"defaults.ini"_qs);
        // Makes new version objects on each call, with the same ids, so no model can learn of a
        // copy through an object it shares with another.
        const auto versions = [] { return QList{version(u"v1"_qs, u"1.0"_qs), version(u"v2"_qs, u"2.0"_qs)}; };
        LocalizationContent copy;
        copy.appStoreVersionId = u"v1"_qs;
        // Has to match the id that app() gives its app information, because the source is
        // remembered for that id as well as for the version.
        copy.appInfoId = u"info-1"_qs;
        copy.sourceLocale = u"en-US"_qs;
        {
            // The model ends with this block, so what the later one knows must come from the
            // settings file.
            const auto first = app(versions());
            // Remembered before the settings are given, and after.
            QVERIFY(first->rememberLanguageCopy(u"fr-FR"_qs, copy));
            // French was remembered before the model had settings, so this call must also write
            // what is already held; otherwise French would be lost with the block.
            first->keepLanguageCopiesIn(std::make_shared<SettingsStore>(file));
            copy.sourceLocale = u"de-DE"_qs;
            QVERIFY(first->rememberLanguageCopy(u"ja"_qs, copy));
            // A language saved with texts of its own copies nothing.
            copy.sourceLocale = u"it"_qs;
            // The source is the language itself, which means no copy. The call still succeeds, and
            // the later model finds an empty source for it.
            QVERIFY(first->rememberLanguageCopy(u"it"_qs, copy));
        }
        const auto later = app(versions());
        // A new model knows of no copies until it gets the settings; an unknown source is an empty
        // string.
        QCOMPARE(later->versionCopySource(u"v1"_qs, u"fr-FR"_qs), QString());
        later->keepLanguageCopiesIn(std::make_shared<SettingsStore>(file));
        QCOMPARE(later->versionCopySource(u"v1"_qs, u"fr-FR"_qs), u"en-US"_qs);
        QCOMPARE(later->appInfoCopySource(u"fr-FR"_qs), u"en-US"_qs);
        QCOMPARE(later->versionCopySource(u"v1"_qs, u"ja"_qs), u"de-DE"_qs);
        QCOMPARE(later->versionCopySource(u"v1"_qs, u"it"_qs), QString());
        QCOMPARE(later->appInfoCopySource(u"it"_qs), QString());
        // Another version holds texts of its own.
        QCOMPARE(later->versionCopySource(u"v2"_qs, u"fr-FR"_qs), QString());
        // Another app, another app information: nothing.
        auto otherInfo = std::make_shared<AppStore::AppInfo>(u"info-2"_qs, QList<AppStore::AppInfoLocalization>{},
                                                             std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                             std::nullopt);
        // appInfoCopySource() takes no id and answers for the app information set at the moment.
        // The copy was remembered under info-1, so with info-2 in place French has no source.
        later->setAppInfo(otherInfo);
        QCOMPARE(later->appInfoCopySource(u"fr-FR"_qs), QString());
        // Its versions have the same ids as before, v1 and v2, so the empty result shows that
        // copies are remembered for each app separately.
        const auto other = std::make_shared<AppStore::App>(u"app-2"_qs, u"Other"_qs, u"com.example.other"_qs,
                                                           u"SKU2"_qs, u"en-US"_qs, std::nullopt, otherInfo,
                                                           nullptr, versions());
        other->keepLanguageCopiesIn(std::make_shared<SettingsStore>(file));
        QCOMPARE(other->versionCopySource(u"v1"_qs, u"fr-FR"_qs), QString());

        // Removed, the language leaves no source behind for the next run.
        const auto current = app(versions());
        // Removing a language works on the current version, so v1 is selected first: it is the one
        // whose source must go.
        current->switchVersion(u"v1"_qs);
        current->keepLanguageCopiesIn(std::make_shared<SettingsStore>(file));
        // This model has no French localization in its lists, only the remembered source, and the
        // removal still drops that.
        QVERIFY(current->syncRemovedLanguage(u"fr-FR"_qs));
        const auto after = app(versions());
        after->keepLanguageCopiesIn(std::make_shared<SettingsStore>(file));
        QCOMPARE(after->versionCopySource(u"v1"_qs, u"fr-FR"_qs), QString());
        QCOMPARE(after->appInfoCopySource(u"fr-FR"_qs), QString());
        // Removing French leaves the Japanese source of the same version in the file.
        QCOMPARE(after->versionCopySource(u"v1"_qs, u"ja"_qs), u"de-DE"_qs);
    }

    // Keeping the source of a copy tells whether the settings took it: where
    // they cannot be written the next run would not read it.
    void keepingTheSourceOfACopyTellsWhetherItWasKept_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("writable settings") << true;
        QTest::newRow("settings that cannot be written") << false;
    }
    void keepingTheSourceOfACopyTellsWhetherItWasKept()
    {
        QFETCH(bool, writable);
        QTemporaryDir dir;
        // On Linux /proc takes no new directories, not even from root, so the write fails
        // whichever user runs the test. Permission bits on a normal directory would not stop root.
        const QString file =
            writable ? dir.filePath(u"defaults.ini"_qs) : u"/proc/tessaro-cannot-write/defaults.ini"_qs;
        LocalizationContent copy;
        copy.appStoreVersionId = u"v1"_qs;
        copy.appInfoId = u"info-1"_qs;
        copy.sourceLocale = u"en-US"_qs;
        const auto model = app({version(u"v1"_qs, u"1.0"_qs)});
        model->keepLanguageCopiesIn(std::make_shared<SettingsStore>(file));
        // The result is true when the settings took the source and false when they didn't, so it
        // equals the writable column.
        QCOMPARE(model->rememberLanguageCopy(u"fr-FR"_qs, copy), writable);
        // Saved again with texts of its own, the copy is forgotten: that too
        // is a write, one for the version's mark and the app information's,
        // which are kept or lost together.
        copy.sourceLocale = u"fr-FR"_qs;
        {
            LogCapture log;
            QCOMPARE(model->rememberLanguageCopy(u"fr-FR"_qs, copy), writable);
            // One line is expected in both rows, so it counts attempts and not successes. A second
            // line would mean that the two marks were written apart.
            QCOMPARE(log.messages().filter(u"Keeping the sources of copied languages of app"_qs).size(), 1);
        }
        // Removed, a copy's marks are dropped, and whether the settings took
        // that is told.
        copy.sourceLocale = u"en-US"_qs;
        // Sets up marks to remove. The model holds them even where the settings refuse them;
        // without that, the removals below would have nothing to write and would return true in
        // the second row.
        QCOMPARE(model->rememberLanguageCopy(u"ja"_qs, copy), writable);
        // Drops the version's mark alone. The next call, with an empty version id and true, drops
        // the app information's, so these are two writes with a result each.
        QCOMPARE(model->syncRemovedLocalizations(u"ja"_qs, u"v1"_qs, false), writable);
        QCOMPARE(model->syncRemovedLocalizations(u"ja"_qs, QString(), true), writable);
        // With nothing left to drop there is nothing to write.
        QVERIFY(model->syncRemovedLocalizations(u"ja"_qs, QString(), true));
        // Both gone at once, a language's two marks go in one write.
        QCOMPARE(model->rememberLanguageCopy(u"it"_qs, copy), writable);
        {
            LogCapture log;
            // Removes the language from version and app information together, so unlike the two
            // separate calls above it makes a single write.
            QCOMPARE(model->syncRemovedLanguage(u"it"_qs), writable);
            QCOMPARE(log.messages().filter(u"Keeping the sources of copied languages of app"_qs).size(), 1);
        }
        // In the model both marks are gone in either row, even when the settings could not be
        // written.
        QCOMPARE(model->versionCopySource(u"v1"_qs, u"it"_qs), QString());
        QCOMPARE(model->appInfoCopySource(u"it"_qs), QString());
    }

    void primaryLanguageChangeMovesOnlyAnAbsentOrMatchingCurrentLocale_data()
    {
        QTest::addColumn<OptionalText>("currentLocale");
        QTest::addColumn<OptionalText>("expected");
        // With no current locale set, the new primary language becomes the current one as well.
        QTest::newRow("absent") << OptionalText() << OptionalText(u"de-DE"_qs);
        QTest::newRow("already new") << OptionalText(u"de-DE"_qs) << OptionalText(u"de-DE"_qs);
        // en-US is the fixture's primary language, so this row is editing in the old primary when
        // it changes. The current locale is not carried along to de-DE.
        QTest::newRow("old primary stays") << OptionalText(u"en-US"_qs) << OptionalText(u"en-US"_qs);
    }

    void primaryLanguageChangeMovesOnlyAnAbsentOrMatchingCurrentLocale()
    {
        QFETCH(OptionalText, currentLocale);
        QFETCH(OptionalText, expected);
        const auto subject = app({}, {}, currentLocale);
        QSignalSpy primary(subject.get(), &AppStore::App::primaryLanguageChanged);
        QSignalSpy current(subject->appInfo().get(), &AppStore::AppInfo::currentLocaleChanged);
        subject->syncPrimaryLanguage(u"de-DE"_qs);
        QCOMPARE(subject->primaryLanguage(), u"de-DE"_qs);
        QCOMPARE(subject->appInfo()->currentLocale(), expected);
        // The primary language changes from en-US to de-DE in each row, so it signals once
        // whatever happens to the current locale.
        QCOMPARE(primary.size(), 1);
        // Setting the language already shown is no change and tells nobody.
        QCOMPARE(current.size(), expected == currentLocale ? 0 : 1);
    }

    void languagesSeedMergesInfoAndVersionLocales()
    {
        // The entry without a locale can't become a language, so it is missing from the available
        // languages but still counted among the seed's localizations.
        const auto v =
            version(u"v1"_qs, u"1.0"_qs, u"PREPARE_FOR_SUBMISSION"_qs,
                    {versionLocalization(u"vl-en"_qs, u"en-US"_qs), versionLocalization(u"vl-ja"_qs, u"ja"_qs),
                     versionLocalization(u"vl-none"_qs, std::nullopt)});
        // The app information lists en-US twice and fr-FR once, which the version lacks, and the
        // current locale "zz" is in neither list.
        const auto subject =
            app({v},
                {infoLocalization(u"il-fr"_qs, u"fr-FR"_qs), infoLocalization(u"il-en"_qs, u"en-US"_qs),
                 infoLocalization(u"il-en2"_qs, u"en-US"_qs)},
                u"zz"_qs);
        // The seed works from the selected version and does not fall back to the list, as the
        // unselected app further down shows.
        subject->switchVersion(u"v1"_qs);
        const AppStore::AppLanguagesSeed seed = subject->makeAppLanguages(nullptr);

        QCOMPARE(seed.appStoreVersionId, u"v1"_qs);
        QCOMPARE(seed.appInfoId, u"info-1"_qs);
        // French has app information but no store texts in this version.
        QCOMPARE(seed.availableLanguages, (QList<AppLanguage>{{u"vl-en"_qs, u"en-US"_qs, true},
                                                              {u"vl-ja"_qs, u"ja"_qs, false}}));
        // The current locale matches no language: a language made from the
        // primary locale stands in.
        QCOMPARE(seed.currentLanguage, (AppLanguage{u"en-US"_qs, u"en-US"_qs, true}));
        QCOMPARE(seed.primaryLanguage, (AppLanguage{u"vl-en"_qs, u"en-US"_qs, true}));
        // The seed passes both localization lists on in full: the repeated English entry and the
        // one without a locale are included.
        QCOMPARE(seed.appInfoLocalizations.size(), 3);
        QCOMPARE(seed.appStoreLocalizations.size(), 3);
        // The seed refers to its app weakly, so holding a seed does not keep the app alive and the
        // pointer has to be locked before use.
        QCOMPARE(seed.app.lock(), subject);

        // The version has English and Japanese texts but is not selected. The seed then has an
        // empty version id and takes its languages from the app information, which gives English
        // with the id il-en.
        const auto unselected = app({v}, {infoLocalization(u"il-en"_qs, u"en-US"_qs)});
        const AppStore::AppLanguagesSeed bare = unselected->makeAppLanguages(nullptr);
        QCOMPARE(bare.appStoreVersionId, QString());
        QCOMPARE(bare.availableLanguages, (QList<AppLanguage>{{u"il-en"_qs, u"en-US"_qs, true}}));

        // The app is a temporary that is gone after this statement, so the checks below rely on
        // the seed holding its own values.
        const AppStore::AppLanguagesSeed empty = app()->makeAppLanguages(nullptr);
        QVERIFY(empty.availableLanguages.isEmpty());
        // Even with no languages at all there is a current language, made from the primary locale.
        QCOMPARE(empty.currentLanguage, (AppLanguage{u"en-US"_qs, u"en-US"_qs, true}));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include below is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TstAppStoreModel)
#include "tst_app_store_model.moc"
