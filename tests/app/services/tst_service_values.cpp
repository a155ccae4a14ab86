/*
 * Pins down the plain value rules behind the screens: joined names, error texts, hour truncation,
 * category ids, release types, and the conversion of loaded records into the app objects. Most
 * cases call one function and compare its result with a literal. The conversion cases also read a
 * log capture, and the sample service case needs a running event loop because its apps arrive
 * after the load call has finished. Captures and spies are set up before the calls they observe.
 */
#include "list_text.h"
#include "app_category_names.h"
#include "app_details.h"
#include "app_details_conversion.h"
#include "asc_error.h"
#include "console.h"
#include "environment_values.h"
#include "log_capture.h"
#include "mock_application_service.h"
#include "service_errors.h"
#include "wait_for.h"

#include <QSignalSpy>
#include <QScopeGuard>
#include <QTest>
#include <QTimeZone>

using namespace tessaro;

using OptionalText = std::optional<QString>;
// Test columns are held as QVariant, so an optional string must be a declared metatype before
// addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(OptionalText)

namespace {

// Builds the smallest record the conversion tests need. The state is fixed, and a release type
// left out stays absent rather than becoming an empty string.
AppVersionDetails versionRecord(const QString &id, OptionalText versionString, OptionalText releaseType = {})
{
    AppVersionDetails record;
    record.id = id;
    record.attributes.versionString = versionString;
    record.attributes.releaseType = releaseType;
    record.attributes.appVersionState = u"PREPARE_FOR_SUBMISSION"_qs;
    return record;
}

} // namespace

class TstServiceValues : public QObject {
    Q_OBJECT
private slots:
    // Names joined into an English sentence join as English does, whatever
    // the user's locale: a German user reads "A and B", not "A und B".
    void namesJoinAsTheSentenceAroundThem()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // A failing QCOMPARE returns from the slot at once, so the guard is what puts the old
        // locale back for the tests that follow.
        const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        QCOMPARE(listText({QStringLiteral("Deutsch"), QStringLiteral("Français")}), QStringLiteral("Deutsch and Français"));
        // Three or more names take a comma before "and", while two names take none.
        QCOMPARE(listText({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}), QStringLiteral("A, B, and C"));
        QCOMPARE(listText({QStringLiteral("A")}), QStringLiteral("A"));
    }

    void appStoreErrorTexts_data()
    {
        // Qt Test runs this slot first and then the slot of the same name once per row. The column
        // names and types must match its QFETCH lines. The error case travels as an int, so the
        // enum needs no metatype declaration.
        QTest::addColumn<int>("errorCase");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("suggestion");
        using C = AppStoreError::Case;
        QTest::newRow("network") << int(C::NetworkError) << u"Network error: offline"_qs
                                 << u"Check your internet connection and try again"_qs;
        QTest::newRow("state") << int(C::InvalidAppState) << u"Invalid app state: offline"_qs
                               << u"The app may be in a state that doesn't allow editing"_qs;
        QTest::newRow("unknown") << int(C::Unknown) << u"An error occurred: offline"_qs
                                 << u"Please try again or contact support"_qs;
        QTest::newRow("no data") << int(C::NoDataFound) << u"No app information found"_qs
                                 << u"Please ensure the app exists in App Store Connect"_qs;
        QTest::newRow("unauthorized") << int(C::Unauthorized) << u"Authentication required"_qs
                                      << u"Please sign in to App Store Connect"_qs;
        QTest::newRow("permissions") << int(C::InsufficientPermissions)
                                     << u"You don't have permission to view this app"_qs
                                     << u"Contact your team admin for access"_qs;
        QTest::newRow("app info") << int(C::AppInfoNotFound) << u"appInfoNotFound"_qs
                                  << u"Update appInfo before use it"_qs;
    }

    void appStoreErrorTexts()
    {
        QFETCH(int, errorCase);
        QFETCH(QString, description);
        QFETCH(QString, suggestion);
        // Every row passes the same detail, "offline". Rows whose expected text lacks that word
        // therefore show that the case has a fixed description and ignores the detail.
        const AppStoreError error(AppStoreError::Case(errorCase), u"offline"_qs);
        QCOMPARE(error.errorDescription(), description);
        QCOMPARE(error.recoverySuggestion(), suggestion);
        // what() gives the same description as UTF-8, so code that catches only std::exception
        // still gets the full text.
        QCOMPARE(QString::fromUtf8(error.what()), description);
    }

    void appStoreErrorConversionAndEquality()
    {
        const AppStoreError original(AppStoreError::Case::Unknown, u"boom"_qs);
        // An error that already has the target type comes through the conversion unchanged. The
        // next two checks show that equality needs both the case and the detail to match.
        QVERIFY(AppStoreError::from(std::make_exception_ptr(original)) == original);
        QVERIFY(!(original == AppStoreError(AppStoreError::Case::Unknown, u"other"_qs)));
        QVERIFY(!(original == AppStoreError(AppStoreError::Case::NetworkError, u"boom"_qs)));
        // Any other standard exception shown here falls into the Unknown case, with its what()
        // text as the detail.
        const AppStoreError converted = AppStoreError::from(std::make_exception_ptr(std::runtime_error("disk full")));
        QCOMPARE(converted.errorDescription(), u"An error occurred: disk full"_qs);
        QCOMPARE(BasicInfoError(BasicInfoError::Case::NoCurrentApp).errorDescription(), u"No current app selected"_qs);
    }

    void clientFailuresConvertForTheScreens_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("errorCase");
        using K = AscError::Kind;
        using C = AppStoreError::Case;
        // Failures to reach the server carry status 0, so the kind alone decides: both Transport
        // and Timeout become NetworkError.
        QTest::newRow("unreachable") << int(K::Transport) << 0 << int(C::NetworkError);
        QTest::newRow("timed out") << int(K::Timeout) << 0 << int(C::NetworkError);
        QTest::newRow("401 in any form") << int(K::Status) << 401 << int(C::Unauthorized);
        QTest::newRow("403") << int(K::Status) << 403 << int(C::InsufficientPermissions);
        // Within the Status kind the number decides. 401 and 403 have cases of their own, while
        // 409 falls through to Unknown.
        QTest::newRow("409") << int(K::Status) << 409 << int(C::Unknown);
        QTest::newRow("unreadable reply") << int(K::Decoding) << 200 << int(C::Unknown);
    }

    void clientFailuresConvertForTheScreens()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(int, errorCase);
        const AppStoreError converted =
            AppStoreError::from(std::make_exception_ptr(AscError(AscError::Kind(kind), u"detail"_qs, status)));
        QCOMPARE(int(converted.errorCase()), errorCase);
        if (converted.errorCase() == AppStoreError::Case::NetworkError)
            QVERIFY(converted.errorDescription().startsWith(u"Network error: "_qs));
        // Does not depend on the row. Refused input maps to the invalid state case and keeps its
        // own message as the detail.
        const AppStoreError refused = AppStoreError::from(std::make_exception_ptr(InvalidInputError(u"bad URL"_qs)));
        QCOMPARE(refused.errorDescription(), u"Invalid app state: bad URL"_qs);
    }

    // App Store Connect keeps the UTC hour: where the clock is half an hour
    // or 45 minutes off UTC, the kept time keeps those minutes.
    void truncatedToHourKeepsTheWholeUtcHour_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QDateTime>("kept");
        const QDate day(2025, 3, 4);
        QTest::newRow("UTC") << QDateTime(day, QTime(10, 59, 59, 900), Qt::UTC)
                             << QDateTime(day, QTime(10, 0), Qt::UTC);
        QTest::newRow("UTC, whole") << QDateTime(day, QTime(10, 0), Qt::UTC) << QDateTime(day, QTime(10, 0), Qt::UTC);
        // 22:59 at +5:30 is 17:29 UTC, which truncates to 17:00 UTC, or 22:30 on the local clock.
        QTest::newRow("India, 22:59") << QDateTime(day, QTime(22, 59), Qt::OffsetFromUTC, 5 * 3600 + 1800)
                                      << QDateTime(day, QTime(17, 0), Qt::UTC);
        // 22:10 local is 16:40 UTC, so the kept time is 16:00 UTC, or 21:30 local. Cutting the
        // local minutes instead would give 22:00, which is 16:30 UTC and not a whole UTC hour.
        QTest::newRow("India, 22:10") << QDateTime(day, QTime(22, 10), Qt::OffsetFromUTC, 5 * 3600 + 1800)
                                      << QDateTime(day, QTime(16, 0), Qt::UTC);
        // A negative offset: 8:45 at -3:30 is 12:15 UTC, kept as 12:00 UTC, or 8:30 local.
        QTest::newRow("Newfoundland") << QDateTime(day, QTime(8, 45), Qt::OffsetFromUTC, -(3 * 3600 + 1800))
                                      << QDateTime(day, QTime(12, 0), Qt::UTC);
        // 9:50 at +5:45 is 4:05 UTC, kept as 4:00 UTC, or 9:45 local.
        QTest::newRow("Nepal") << QDateTime(day, QTime(9, 50), Qt::OffsetFromUTC, 5 * 3600 + 2700)
                               << QDateTime(day, QTime(4, 0), Qt::UTC);
    }
    void truncatedToHourKeepsTheWholeUtcHour()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QDateTime, kept);
        const QDateTime truncated = truncatedToHour(moment);
        // Compared in UTC to check the instant. The next line checks separately that the result
        // still has the caller's offset and was not left in UTC.
        QCOMPARE(truncated.toUTC(), kept);
        QCOMPARE(truncated.offsetFromUtc(), moment.offsetFromUtc());
    }

    void categoryTablesAreExactInverses()
    {
        // All the store's categories, also those a shorter list once left out.
        const QStringList names{u"Books"_qs,
                                u"Business"_qs,
                                u"Developer Tools"_qs,
                                u"Education"_qs,
                                u"Entertainment"_qs,
                                u"Finance"_qs,
                                u"Food & Drink"_qs,
                                u"Games"_qs,
                                u"Graphics & Design"_qs,
                                u"Health & Fitness"_qs,
                                u"Lifestyle"_qs,
                                u"Magazine & Newspapers"_qs,
                                u"Medical"_qs,
                                u"Music"_qs,
                                u"Navigation"_qs,
                                u"News"_qs,
                                u"Photo & Video"_qs,
                                u"Productivity"_qs,
                                u"Reference"_qs,
                                u"Shopping"_qs,
                                u"Social Networking"_qs,
                                u"Sports"_qs,
                                u"Stickers"_qs,
                                u"Travel"_qs,
                                u"Utilities"_qs,
                                u"Weather"_qs};
        for (const QString &name : names) {
            const OptionalText id = categoryAPIIDByDisplayName(name);
            // Ends the test on an unknown name, so the optional is never dereferenced while empty
            // on the next line.
            QVERIFY2(id, qPrintable(name));
            QCOMPARE(categoryDisplayNameByAPIID(*id), name);
        }
        // A round trip alone would also pass with a wrong id used in both directions, so two ids
        // are checked literally. The second is plural although its display name begins with the
        // singular "Magazine".
        QCOMPARE(categoryAPIIDByDisplayName(u"Photo & Video"_qs), u"PHOTO_AND_VIDEO"_qs);
        QCOMPARE(categoryAPIIDByDisplayName(u"Magazine & Newspapers"_qs), u"MAGAZINES_AND_NEWSPAPERS"_qs);
        // The loop proves that each listed name is in the table, and the equal count that the
        // table holds no further rows. A category added to the table must be added to the list
        // above as well.
        QCOMPARE(appCategoryRows().size(), std::size_t(names.size()));
    }

    void categoryIdForSaving_data()
    {
        QTest::addColumn<QString>("fieldText");
        QTest::addColumn<OptionalText>("id");
        QTest::newRow("display name") << u"Graphics & Design"_qs << OptionalText(u"GRAPHICS_AND_DESIGN"_qs);
        // Text that already has the form of an id passes through unchanged, so a field still
        // showing the loaded id can be saved.
        QTest::newRow("an id as loaded") << u"BOOKS"_qs << OptionalText(u"BOOKS"_qs);
        QTest::newRow("subcategory-style id") << u"GAMES_ACTION"_qs << OptionalText(u"GAMES_ACTION"_qs);
        // Names match exactly: a different case or a trailing blank gives no id, rather than a
        // near match.
        QTest::newRow("lower case name") << u"business"_qs << OptionalText();
        QTest::newRow("trailing blank") << u"Business "_qs << OptionalText();
        // A regular expression ending in $ also matches just before a final line break, so this
        // input needs a row of its own.
        QTest::newRow("id with a final line break") << u"BOOKS\n"_qs << OptionalText();
        QTest::newRow("placeholder") << u"Not Specified"_qs << OptionalText();
        QTest::newRow("empty") << QString() << OptionalText();
    }

    void categoryIdForSaving()
    {
        QFETCH(QString, fieldText);
        QFETCH(OptionalText, id);
        // The namespace is spelled out because this slot has the same name and would hide the free
        // function.
        QCOMPARE(tessaro::categoryIdForSaving(fieldText), id);
        // The name lookup is stricter than the saving rule: it refuses ids such as BOOKS, which
        // saving accepts. Only the excluded row holds a real display name.
        if (fieldText != u"Graphics & Design"_qs)
            QCOMPARE(categoryAPIIDByDisplayName(fieldText), std::nullopt);
    }

    void releaseTypeFromRecord_data()
    {
        QTest::addColumn<OptionalText>("text");
        QTest::addColumn<int>("type");
        QTest::newRow("manual") << OptionalText(u"MANUAL"_qs) << int(ReleaseType::Manual);
        QTest::newRow("scheduled") << OptionalText(u"SCHEDULED"_qs) << int(ReleaseType::Scheduled);
        QTest::newRow("after approval") << OptionalText(u"AFTER_APPROVAL"_qs) << int(ReleaseType::AfterApproval);
        QTest::newRow("none") << OptionalText(u"NONE"_qs) << int(ReleaseType::None);
        // Matching is case-sensitive. Text that is not recognised ends as None, just like an
        // absent value.
        QTest::newRow("lower case") << OptionalText(u"manual"_qs) << int(ReleaseType::None);
        QTest::newRow("absent") << OptionalText() << int(ReleaseType::None);
    }

    void releaseTypeFromRecord()
    {
        QFETCH(OptionalText, text);
        QFETCH(int, type);
        QCOMPARE(int(tessaro::releaseTypeFromRecord(text)), type);
        // Sends the same text through the whole version conversion, to show that it applies the
        // same mapping as the function called directly.
        QCOMPARE(toAppStoreVersion(versionRecord(u"v"_qs, u"1"_qs, text))->releaseType(), ReleaseType(type));
    }

    void convertingDetailsBuildsASeparateGraph()
    {
        // Must exist before the conversion runs, since the log checks further down read what was
        // written meanwhile.
        LogCapture log;
        AppVersionDetails current = versionRecord(u"v1"_qs, u"1.0"_qs, u"MANUAL"_qs);
        // The first resource has no attributes and the second has some. Only the second survives
        // the conversion, which is why one localization is expected below.
        current.appStoreLocalizations = {
            ApiResource{u"appStoreVersionLocalizations"_qs, u"bare"_qs, std::nullopt, {}, {}},
            ApiResource{u"appStoreVersionLocalizations"_qs,
                        u"vl"_qs,
                        QJsonObject{{u"whatsNew"_qs, u"fixes"_qs}, {u"supportUrl"_qs, u"https://example.com/s"_qs}},
                        {},
                        {}}};
        // The only localized name is for en-US while the app's primary language is de-DE, so the
        // display name has to fall back to the app's own name.
        current.appInfoLocalizations = {
            ApiResource{u"appInfoLocalizations"_qs,
                        u"il"_qs,
                        QJsonObject{{u"name"_qs, u"Localized"_qs}, {u"locale"_qs, u"en-US"_qs}},
                        {},
                        {}}};
        AppBuild build;
        build.id = u"b1"_qs;
        build.isPrimary = true;
        current.builds = {build};
        // A version with nothing but an id, to show that absent text fields turn into empty
        // strings.
        AppVersionDetails bare;
        bare.id = u"v2"_qs;
        const AppDetails details(u"app"_qs, {u"Name"_qs, u"com.example"_qs, u"SKU"_qs, u"de-DE"_qs}, {current, bare});

        const AppStore::AppPtr app = toAppStoreApp(details);
        QCOMPARE(app->appInfo()->appInfoId(), u"app"_qs);
        QCOMPARE(app->primaryLanguage(), u"de-DE"_qs);
        QCOMPARE(app->contentRightsDeclaration(), ContentRightsDeclaration::DoesNotUseThirdPartyContent);
        // Named by its primary language (de-DE), which has no name of its own.
        QCOMPARE(app->displayName(), u"Name"_qs);
        QCOMPARE(app->versions().size(), 2);
        QVERIFY(app->selectedVersion());
        QCOMPARE(app->selectedVersion()->id(), u"v1"_qs);
        // The selected version has the id of the first list entry but is a separate object, so a
        // change made to one does not show in the other through a shared pointer.
        QVERIFY(app->selectedVersion() != app->versions().first());
        const auto localizations = app->selectedVersion()->appStoreVersionLocalizations();
        QCOMPARE(localizations.size(), 1);
        // The resource has no locale attribute, and the missing value becomes an empty string,
        // whereas the URL is carried over.
        QCOMPARE(localizations.first().locale, QString());
        QCOMPARE(localizations.first().whatsNew, std::nullopt);
        QCOMPARE(localizations.first().supportURL, u"https://example.com/s"_qs);
        QCOMPARE(app->selectedVersion()->builds().first().isPrimary, true);
        QCOMPARE(app->versions().at(1)->version(), QString());
        QCOMPARE(app->versions().at(1)->platform(), QString());
        QVERIFY(log.contains(u"Builds: [\"b1\"]"_qs));
        QVERIFY(log.contains(u"Earliest release date: nil"_qs));

        // An app without versions still converts: its selected version is null, and its app info
        // exists with no localizations.
        const AppDetails empty(u"e"_qs, {u"E"_qs, u"com.e"_qs, u"S"_qs, u"en-US"_qs}, {});
        const AppStore::AppPtr emptyApp = toAppStoreApp(empty);
        QVERIFY(!emptyApp->selectedVersion());
        QVERIFY(emptyApp->appInfo()->appInfoLocalizations().isEmpty());
    }

    void assigningVersionsMakesTheFirstCurrent()
    {
        // Set up before the details are built, so that the message about 0 versions is caught.
        LogCapture log;
        AppDetails details(u"a"_qs, {u"Name"_qs, u"b"_qs, u"s"_qs, u"en-US"_qs}, {});
        QVERIFY(!details.currentVersion());
        QVERIFY(log.contains(u"App Name has 0 versions and updated current version state to Not Set"_qs));
        details.setVersions({versionRecord(u"x"_qs, u"1"_qs), versionRecord(u"y"_qs, u"2"_qs)});
        details.setCurrentVersion(details.versions().at(1));
        // Assigning a list discards the earlier choice. The current version was y, and even though
        // the new list contains y again, the first entry x becomes current.
        details.setVersions({versionRecord(u"x"_qs, u"1"_qs), versionRecord(u"y"_qs, u"2"_qs)});
        QCOMPARE(details.currentVersion()->id, u"x"_qs);
        AppBuild a{u"same"_qs, false, {}};
        // The two builds share only their id. They differ in the flag and the attributes and still
        // compare equal, so this equality cannot be used to detect a changed build.
        AppBuild b{u"same"_qs, true, {u"9"_qs, {}, {}, {}, {}, {}, {}, {}}};
        QVERIFY(a == b);
    }

    void environmentDefaultsToOneSharedSampleService()
    {
        const EnvironmentValues first;
        const EnvironmentValues second;
        QVERIFY(first.applicationService);
        // Compares the pointers: separately built environments hold the same service instance, so
        // apps loaded through one are visible through the other.
        QCOMPARE(first.applicationService, second.applicationService);
        QVERIFY(first.applicationService->apps().isEmpty());
        QVERIFY(!first.applicationService->isLoading());
        // Only the application service has a default. The provider and the release service start
        // as null, and code using them has to check or set them first.
        QVERIFY(!first.apiProvider);
        QVERIFY(!first.appReleaseService);
    }

    void sampleServiceLoadsAfterOneTurnAndPrintsWrites()
    {
        MockApplicationService service;
        // Connected before loading starts, so the signal cannot be missed.
        QSignalSpy apps(&service, &ApplicationService::appsChanged);
        testing::waitFor(service.loadApps());
        // The load task finishes before the apps are there. The list is filled only once the event
        // loop runs, which the wait on the next line provides, and that wait returns false if the
        // signal does not come in time.
        QVERIFY(service.apps().isEmpty());
        QVERIFY(apps.wait());
        QCOMPARE(service.apps().size(), 2);
        QCOMPARE(service.apps().at(0)->name(), u"Lumeno"_qs);
        QCOMPARE(service.apps().at(1)->name(), u"Lumeno-1"_qs);
        QVERIFY(service.apps().at(1)->isCurrentVersionEditable());
        // A known id gives back the very object held in the list, not a copy.
        QCOMPARE(testing::waitFor(service.populateAppDetails(service.apps().at(1)->id())), service.apps().at(1));
        // An unknown id does not fail but yields an app with the id "mock". The count checked
        // afterwards shows that it is not added to the list.
        const AppStore::AppPtr mock = testing::waitFor(service.populateAppDetails(u"missing"_qs));
        QCOMPARE(mock->id(), u"mock"_qs);
        QCOMPARE(service.apps().size(), 2);

        // Started only now, so output from the loading steps above cannot end up in the exact
        // comparison below.
        ConsoleCapture console;
        testing::waitFor(service.updateVersion(u"v1"_qs, u"© 2025"_qs, std::nullopt));
        testing::waitFor(service.updateAppInformation(u"i1"_qs, u"GAMES"_qs, std::nullopt));
        testing::waitFor(service.updateContentRights(u"a"_qs, ContentRightsDeclaration::UsesThirdPartyContent));
        QCOMPARE(testing::waitFor(service.fetchAgeRatingDeclaration(u"i1"_qs)), std::nullopt);
        QCOMPARE(console.lines(),
                 (QStringList{
                     u"Updating app store version with ID: v1, copyright: Optional(\"© 2025\"), releaseType: nil"_qs,
                     u"Updating app information with ID: i1, primaryCategoryId: GAMES, secondaryCategoryId: nil"_qs,
                     u"getAgeRating age rating with ID: i1"_qs}));
    }
};

// Runs the slots under a QCoreApplication without a GUI, which supplies the event loop for the
// waits above. The moc include that follows is needed because the Q_OBJECT class is defined in a
// source file.
QTEST_GUILESS_MAIN(TstServiceValues)
#include "tst_service_values.moc"
