/*
 * Loads the account's apps, refreshes one app's model objects in place from several API reads, and
 * passes edits on to more specialised services. Population looks the app up in the catalogue, so
 * loadApps or setApps has to fill it first. It fetches the version, the app infos and the review
 * submissions together; refreshVersion then applies the version's part and applyAppInfos the
 * app-wide part. The service may be destroyed while a coroutine is suspended, so the coroutines
 * hold their own pointers to what they use and check a QPointer before touching the service again.
 */
#include "default_application_service.h"

#include "app_details.h"
#include "app_store_connect_api.h"
#include "default_app_age_rating_service.h"
#include "default_application_info_service.h"
#include "default_available_builds_service.h"
#include "default_available_language_service.h"
#include "review_submission_info.h"
#include "service_errors.h"
#include "statistics_log.h"
#include "url_text.h"

#include <algorithm>

#include <QPointer>
#include <QScopeGuard>
#include <QSet>

namespace tessaro {

namespace {

// Stands in the model for a category that the app info does not name.
const QString kNotSpecified = QStringLiteral("Not Specified");
// Those with App Review, and one ready to be sent, which is still pending.
const QStringList kPendingSubmissionStates =
    AppStore::submissionStatesWithAppReview() + QStringList{QStringLiteral("READY_FOR_REVIEW")};

// Missing text and text that is no ISO date both give nullopt, so an invalid QDateTime never gets
// into the model from here.
std::optional<QDateTime> dateAttribute(const ApiResource &record, const QString &name)
{
    const std::optional<QString> text = record.text(name);
    if (!text)
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(*text, Qt::ISODateWithMs);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

// Narrows a free text to the values listed by the caller; anything else becomes nullopt and is
// then treated like an absent attribute. With the platform list in versionAttributes "IOS" passes
// and "ios" does not, since the comparison is case sensitive.
std::optional<QString> oneOf(const std::optional<QString> &value, const QStringList &allowed)
{
    return value && allowed.contains(*value) ? value : std::nullopt;
}

std::optional<QString> urlText(const ApiResource &record, const QString &name)
{
    const std::optional<QString> text = record.text(name);
    return text ? parsedUrlText(*text) : std::nullopt;
}

// Platform and release type are limited to the listed values, while the state texts are kept as
// they come, so a state this code has no name for still reaches the model. An attribute the reply
// lacks stays empty here; refreshVersion decides what takes its place.
AppVersionDetails::Attributes versionAttributes(const ApiResource &record)
{
    AppVersionDetails::Attributes attributes;
    attributes.platform =
        oneOf(record.text(QStringLiteral("platform")),
              {QStringLiteral("IOS"), QStringLiteral("MAC_OS"), QStringLiteral("TV_OS"), QStringLiteral("VISION_OS")});
    attributes.versionString = record.text(QStringLiteral("versionString"));
    attributes.appStoreState = record.text(QStringLiteral("appStoreState"));
    attributes.appVersionState = record.text(QStringLiteral("appVersionState"));
    attributes.copyright = record.text(QStringLiteral("copyright"));
    attributes.releaseType =
        oneOf(record.text(QStringLiteral("releaseType")),
              {QStringLiteral("MANUAL"), QStringLiteral("AFTER_APPROVAL"), QStringLiteral("SCHEDULED")});
    attributes.earliestReleaseDate = dateAttribute(record, QStringLiteral("earliestReleaseDate"));
    attributes.createdDate = dateAttribute(record, QStringLiteral("createdDate"));
    return attributes;
}

// primaryIds holds the ids of the builds included in the version's own reply, so isPrimary marks
// the build attached to the version. A missing version text becomes empty and a missing expired
// flag counts as not expired. The beta states are not set here, because they come from separate
// records that refreshVersion joins.
AppStore::Build buildFrom(const ApiResource &record, const QStringList &primaryIds)
{
    AppStore::Build build;
    build.id = record.id;
    build.version = record.text(QStringLiteral("version")).value_or(QString());
    build.isPrimary = primaryIds.contains(record.id);
    build.uploadedDate = dateAttribute(record, QStringLiteral("uploadedDate"));
    build.expirationDate = dateAttribute(record, QStringLiteral("expirationDate"));
    build.expired = record.flag(QStringLiteral("expired")).value_or(false);
    build.minOsVersion = record.text(QStringLiteral("minOsVersion"));
    build.iconAssetToken = iconURL(record.object(QStringLiteral("iconAssetToken")));
    build.processingState =
        oneOf(record.text(QStringLiteral("processingState")), {QStringLiteral("PROCESSING"), QStringLiteral("FAILED"),
                                                               QStringLiteral("INVALID"), QStringLiteral("VALID")});
    build.buildAudienceType = oneOf(record.text(QStringLiteral("buildAudienceType")),
                                    {QStringLiteral("INTERNAL_ONLY"), QStringLiteral("APP_STORE_ELIGIBLE")});
    return build;
}

// The versions a review submission names: the one it is for, read where the
// request included it. Empty when the reply does not say.
QStringList submittedVersionIds(const ApiResource &submission)
{
    QStringList ids;
    // The list gets one id at most. refreshVersion takes an empty list as no objection and then
    // matches the submission by platform alone.
    if (const std::optional<QString> forReview = submission.relatedId(QStringLiteral("appStoreVersionForReview")))
        ids.append(*forReview);
    return ids;
}

// The states of an app info that App Store Connect shows live; its texts and
// categories can no longer be edited there.
bool isLiveAppInfo(const ApiResource &record)
{
    static const QStringList live{QStringLiteral("READY_FOR_DISTRIBUTION"),
                                  QStringLiteral("READY_FOR_SALE"),
                                  QStringLiteral("REPLACED_WITH_NEW_INFO"),
                                  QStringLiteral("PENDING_RELEASE"),
                                  QStringLiteral("ACCEPTED"),
                                  QStringLiteral("IN_REVIEW"),
                                  QStringLiteral("WAITING_FOR_REVIEW")};
    const std::optional<QString> state = record.text(QStringLiteral("state"));
    const std::optional<QString> storeState = record.text(QStringLiteral("appStoreState"));
    // The state attribute decides whenever it is present; appStoreState counts just where state is
    // missing. A record with state PREPARE_FOR_SUBMISSION and appStoreState READY_FOR_SALE is
    // therefore not live. A record with neither attribute is not live either.
    return (state && live.contains(*state)) || (!state && storeState && live.contains(*storeState));
}

// With a live app info and one being prepared, the one being prepared is the
// one the editors change; with only one, that one.
const ApiResource &editableAppInfo(const QList<ApiResource> &records)
{
    // The first record that is not live wins, so the reply's order matters when there are several.
    // If all are live, the first one is returned. The list must not be empty, which applyAppInfos
    // checks beforehand, and it must outlive the result, which is a reference into it.
    for (const ApiResource &record : records) {
        if (!isLiveAppInfo(record))
            return record;
    }
    return records.first();
}

} // namespace

// All parts share one provider. The gateway holds no state besides it, so the two separate
// AppStoreConnectAPI objects made here behave alike.
DefaultApplicationService::DefaultApplicationService(std::shared_ptr<AscRequestProvider> provider, QObject *parent)
    : ApplicationService(parent)
    , m_api(std::make_shared<AppStoreConnectAPI>(provider))
    , m_applicationInfoService(
          std::make_shared<DefaultApplicationInfoService>(std::make_shared<AppStoreConnectAPI>(provider), provider,
                                                          std::make_shared<DefaultAppAgeRatingService>(provider)))
    , m_availableLanguageService(std::make_shared<DefaultAvailableLanaugeService>(provider))
    , m_availableBuildService(std::make_shared<DefaultAvailableBuildsService>(provider))
{
}

DefaultApplicationService::~DefaultApplicationService() = default;

QCoro::Task<void> DefaultApplicationService::loadApps()
{
    qCDebug(lcStatistics).noquote() << QStringLiteral("Loading apps from AppStoreConnect API...");
    if (!m_api)
        throw AppStoreConnectError(AppStoreConnectError::Case::ServiceNotConfigured);
    // Everything needed from the service is taken before the first suspension. If the service is
    // deleted while a request runs, self becomes null, and the reads can still finish because api
    // and repository live in the coroutine frame.
    const QPointer<DefaultApplicationService> self(this);
    const std::shared_ptr<AppStoreConnectAPI> api = m_api;
    AppConnectAppDetailsRepository repository(api, m_maxConcurrentRequests);

    // The new list is built completely from both replies before the catalogue is touched, so a
    // throw from either read leaves apps() as it was.
    const ApiListDocument response = co_await api->fetchApps();
    const VersionsByApp versionsByApp = co_await repository.fetchVersions(response.data, response);
    const DefaultAppDetailsMapper mapper;
    QList<AppStore::AppPtr> apps;
    // A record for which the mapper returns null is left out, so the logged count can be lower
    // than the number of records received.
    for (const ApiResource &record : response.data) {
        if (AppStore::AppPtr app = mapper.mapApp(record, versionsByApp))
            apps.append(std::move(app));
    }
    qCDebug(lcStatistics).noquote()
        << QStringLiteral("Successfully loaded %1 apps from AppStoreConnect API.").arg(apps.size());
    // The service was deleted during the reads, so there is no catalogue left to update and no
    // member may be used.
    if (!self)
        co_return;
    // Coroutines resume on the thread that awaits them, the main thread here.
    setApps(apps);
    qCDebug(lcStatistics).noquote()
        << QStringLiteral("Apps property updated on MainActor, count: %1").arg(this->apps().size());
}

QCoro::Task<AppStore::AppPtr> DefaultApplicationService::populateAppDetails(QString appId)
{
    if (!m_api)
        throw AppStoreConnectError(AppStoreConnectError::Case::ServiceNotConfigured);
    const QPointer<DefaultApplicationService> self(this);
    setIsLoading(true);
    // Whatever happens, the busy flag does not stay on.
    const auto done = qScopeGuard([self] {
        // The guard runs when this coroutine ends, after populate has returned or thrown. The
        // service may be gone by then, hence the null check.
        if (self)
            self->setIsLoading(false);
    });
    // The result is awaited here instead of handing out populate's task: if this function ended
    // earlier, the guard would switch the busy flag off while the requests were still running.
    co_return co_await populate(appId);
}

QCoro::Task<AppStore::AppPtr> DefaultApplicationService::populate(QString appId)
{
    const QPointer<DefaultApplicationService> self(this);
    const std::shared_ptr<AppStoreConnectAPI> api = m_api;
    AppStore::AppPtr app;
    for (const AppStore::AppPtr &candidate : apps()) {
        // The object found here is the one that gets refreshed and returned, even if the catalogue
        // is replaced while the reads run.
        if (candidate->id() == appId) {
            app = candidate;
            break;
        }
    }
    if (!app) {
        qCCritical(lcStatistics).noquote() << QStringLiteral("App with ID %1 not found").arg(appId);
        throw BasicInfoError(BasicInfoError::Case::NoCurrentApp);
    }
    const AppStore::AppStoreVersionPtr current = app->currentVersion();
    if (!current) {
        qCCritical(lcStatistics).noquote() << QStringLiteral("App %1 has no current version").arg(app->id());
        // An app without a current version gives the caller the same error as an unknown app; just
        // the log line tells the two apart.
        throw BasicInfoError(BasicInfoError::Case::NoCurrentApp);
    }
    // The version is fixed by id before anything is awaited. The later steps go by this id, so
    // choosing another version during the reads does not direct the replies into the wrong object.
    const QString versionId = current->id();
    qCInfo(lcStatistics).noquote() << QStringLiteral("Populating details for app: %1").arg(appId);
    // The review under way on the version's own platform: an app may prepare
    // one per platform, and one request without the filter would bring any.
    // The first load has no selection yet and refreshes `current` all the same.
    const std::optional<QString> platform = current->platform();

    // The three reads run at once. Each is awaited even when an earlier one
    // failed, so no request outlives the population; the first failure in
    // order is reported and nothing of the model has changed by then.
    QCoro::Task<ApiDocument> versionTask = api->fetchAppStoreVersion(versionId);
    QCoro::Task<ApiListDocument> infosTask = api->fetchAppInfos(appId);
    QCoro::Task<ApiListDocument> submissionsTask =
        api->fetchReviewSubmissions(appId, platform, kPendingSubmissionStates);
    // Keeps the first error in the order of the awaits below, not in the order of time. If the
    // submissions fail early and the version read fails later, the version's error is the one that
    // is thrown.
    std::exception_ptr failure;
    ApiDocument versionReply;
    ApiListDocument infosReply;
    ApiListDocument submissionsReply;
    try {
        versionReply = co_await versionTask;
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        infosReply = co_await infosTask;
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    try {
        submissionsReply = co_await submissionsTask;
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    // With the service gone its member functions must not be called, so the app is returned
    // without a refresh.
    if (!self)
        co_return app;

    // refreshVersion awaits the build list, so self has to be checked once more before the next
    // member call. The app infos are applied after the version, and detailsReloaded comes last, so
    // a listener finds both parts already in the model.
    co_await refreshVersion(app, versionId, versionReply, submissionsReply);
    if (!self)
        co_return app;
    applyAppInfos(app, infosReply);
    emit app->detailsReloaded();
    co_return app;
}

// Writes the version's part into the existing object: attributes, localizations, builds and review
// submission, in that order. The parameters are taken by value because the function suspends for
// the build list and the frame has to own them. After that await it uses no member of the service.
// A failed build request is recorded on the version instead of thrown, so the rest is still
// refreshed.
QCoro::Task<void> DefaultApplicationService::refreshVersion(AppStore::AppPtr app, QString versionId,
                                                            ApiDocument versionReply, ApiListDocument submissions)
{
    const std::shared_ptr<AvailableBuildsService> buildsService = m_availableBuildService;
    const QList<AppStore::AppStoreVersionPtr> versions = app->versions();
    qsizetype index = -1;
    for (qsizetype i = 0; i < versions.size(); ++i) {
        if (versions.at(i)->id() == versionId) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        // No error for the caller: populate goes on to apply the app infos and still signals the
        // reload.
        qCCritical(lcStatistics).noquote() << QStringLiteral("Version %1 not found in app versions").arg(versionId);
        co_return;
    }
    const AppStore::AppStoreVersionPtr version = versions.at(index);

    qCDebug(lcStatistics).noquote() << QStringLiteral("Creating AppVersionDetails.Attributes %1")
                                           .arg(versionReply.data.attributes
                                                    ? versionAttributes(versionReply.data).describe()
                                                    : QStringLiteral("nil"));
    const AppVersionDetails::Attributes attributes = versionAttributes(versionReply.data);
    // An attribute missing from the reply keeps the value the model already had; the release type
    // below is the exception. Version string and platform must be set before the builds are
    // requested, since that request is made with the values stored on the version.
    version->setPlatform(attributes.platform.value_or(version->platform()));
    version->setVersion(attributes.versionString.value_or(version->version()));
    version->setAppVersionState(attributes.appVersionState ? attributes.appVersionState : version->appVersionState());
    version->setCopyright(attributes.copyright ? attributes.copyright : version->copyright());
    // Falls back to Manual and not to the earlier value. A release type outside the three listed
    // ones was already turned into nullopt by versionAttributes, so it becomes "MANUAL" here and
    // then ReleaseType::Manual.
    version->setReleaseType(
        releaseTypeFromText(attributes.releaseType.value_or(QStringLiteral("MANUAL"))).value_or(ReleaseType::Manual));
    version->setEarliestReleaseDate(attributes.earliestReleaseDate ? attributes.earliestReleaseDate
                                                                   : version->earliestReleaseDate());

    // The list is rebuilt from the reply, so a localization deleted at App Store Connect
    // disappears from the model too. A record without attributes carries no texts and is skipped.
    // A missing description or locale becomes empty text, while the other texts stay absent.
    QList<AppStore::AppStoreVersionLocalization> localizations;
    for (const ApiResource &record :
         resourcesOfType(versionReply.included, QStringLiteral("appStoreVersionLocalizations"))) {
        if (!record.attributes)
            continue;
        localizations.append(AppStore::AppStoreVersionLocalization{
            record.id, record.text(QStringLiteral("description")).value_or(QString()),
            record.text(QStringLiteral("locale")).value_or(QString()), record.text(QStringLiteral("keywords")),
            urlText(record, QStringLiteral("marketingUrl")), record.text(QStringLiteral("promotionalText")),
            urlText(record, QStringLiteral("supportUrl")), record.text(QStringLiteral("whatsNew"))});
    }
    version->setAppStoreVersionLocalizations(localizations);
    qCDebug(lcStatistics).noquote()
        << QStringLiteral("Updated version with %1 localizations").arg(localizations.size());

    // The builds included in the version's reply are the attached ones. Their ids are collected
    // first because buildFrom needs them to mark the attached build in the separately fetched list
    // as well.
    QStringList primaryIds;
    for (const ApiResource &record : resourcesOfType(versionReply.included, QStringLiteral("builds"))) {
        if (record.attributes)
            primaryIds.append(record.id);
    }
    QList<AppStore::Build> builds;
    std::optional<QString> buildsFailure;
    // The builds are asked for by version string, so without one no request is made. The attached
    // build from the version's reply is still added further down.
    if (!version->version().isEmpty()) {
        ApiListDocument buildsReply;
        std::exception_ptr failure;
        try {
            buildsReply = co_await buildsService->fetchBuilds(app->id(), version->version(), version->platform());
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // The error ends up as a text on the version, so a missing build list does not stop
            // the population. After a successful read buildsFailure stays empty, and storing it
            // below removes the text of an earlier failure.
            buildsFailure = describeError(failure);
            qCCritical(lcStatistics).noquote()
                << QStringLiteral("Failed to fetch additional builds: %1").arg(*buildsFailure);
        } else {
            const QList<ApiResource> betaDetails =
                resourcesOfType(buildsReply.included, QStringLiteral("buildBetaDetails"));
            for (const ApiResource &record : buildsReply.data) {
                if (!record.attributes)
                    continue;
                AppStore::Build build = buildFrom(record, primaryIds);
                // The beta states come in separate included records, joined to their build by the
                // related id. Without a relation or a matching record both states stay unset.
                const std::optional<QString> detailId = record.relatedId(QStringLiteral("buildBetaDetail"));
                for (const ApiResource &detail : betaDetails) {
                    if (detailId && detail.id == *detailId) {
                        build.internalBuildState = detail.text(QStringLiteral("internalBuildState"));
                        build.externalBuildState = detail.text(QStringLiteral("externalBuildState"));
                    }
                }
                builds.append(build);
            }
        }
    }
    // The attached build is the version's own answer: it stands whether or
    // not the list came, and stays visible as attached even when it could no
    // longer be chosen (it expired meanwhile).
    for (const ApiResource &record : resourcesOfType(versionReply.included, QStringLiteral("builds"))) {
        // Avoids a duplicate when the fetched list already holds the attached build. With b1 and
        // b2 in the list and b3 attached, the result is b3, b1, b2; with b2 attached the list
        // stays b1, b2, and b2 is already marked as primary.
        const bool listed = std::any_of(builds.cbegin(), builds.cend(),
                                        [&record](const AppStore::Build &b) { return b.id == record.id; });
        if (record.attributes && !listed)
            builds.prepend(buildFrom(record, primaryIds));
    }
    version->setBuildsFailure(buildsFailure);
    version->setBuilds(builds);
    qCDebug(lcStatistics).noquote() << QStringLiteral("Updated version with %1 builds").arg(builds.size());

    std::optional<AppStore::ReviewSubmissionInfo> submission;
    // The first match in the reply's order is taken. The platform is compared here because the
    // request filters by platform just for those the service knows, and a record without a
    // platform never matches. When version v1 is refreshed, a submission that names v2 is passed
    // over, while one that names no version is accepted on its platform.
    for (const ApiResource &record : submissions.data) {
        const std::optional<QString> submissionPlatform = record.text(QStringLiteral("platform"));
        if (!record.attributes || !submissionPlatform || *submissionPlatform != version->platform())
            continue;
        // A submission that names its versions belongs to those only: an
        // older rejected version must not show the newer one's review.
        const QStringList named = submittedVersionIds(record);
        if (!named.isEmpty() && !named.contains(version->id()))
            continue;
        submission = AppStore::ReviewSubmissionInfo{
            record.id, record.text(QStringLiteral("state")).value_or(QStringLiteral("UNKNOWN")), submissionPlatform,
            dateAttribute(record, QStringLiteral("submittedDate"))};
        break;
    }
    // Called whether or not a submission was found, so the version also learns that there is none.
    // The state passed along is the one refreshed above.
    version->applyReadSubmission(version->appVersionState(), submission);
    if (submission)
        qCDebug(lcStatistics).noquote() << QStringLiteral("Updated version %1 with review submission: %2")
                                               .arg(version->version(), submission->displayState());
    else
        qCDebug(lcStatistics).noquote()
            << QStringLiteral("No review submission found for version %1").arg(version->version());

    // The list still holds the same object; writing it back tells the
    // observers of the list that the element changed.
    QList<AppStore::AppStoreVersionPtr> updated = app->versions();
    // index was found before the build list was awaited, and the app's versions may have changed
    // since. The position is therefore checked against the id again; if another version stands
    // there now, the list is written back without replacing anything.
    if (index < updated.size() && updated.at(index)->id() == versionId)
        updated[index] = version;
    app->setVersions(updated);
    // The version read is chosen only where nothing else is: a read that
    // ends after the user chose another version leaves their choice alone.
    if (const AppStore::AppStoreVersionPtr selected = app->selectedVersion(); !selected || selected->id() == versionId)
        app->setSelectedVersion(version);
    qCInfo(lcStatistics).noquote()
        << QStringLiteral("Successfully updated version %1 with complete data").arg(version->version());
}

// Fills the app-wide part of the model: app info id, categories, rating, primary language, content
// rights and localizations. It does not suspend, so nothing else on this thread runs between its
// steps unless a change signal triggers it. The primary language has to be set before the end,
// where it serves as the fallback for the current locale.
void DefaultApplicationService::applyAppInfos(const AppStore::AppPtr &app, const ApiListDocument &reply)
{
    // An empty reply leaves the earlier values in place. The check is also needed because
    // editableAppInfo requires at least one record.
    if (reply.data.isEmpty())
        return;
    const AppStore::AppInfoPtr appInfo = app->appInfo();
    const ApiResource &record = editableAppInfo(reply.data);
    appInfo->setAppInfoId(record.id);
    appInfo->setPrimaryCategory(record.relatedId(QStringLiteral("primaryCategory")).value_or(kNotSpecified));
    appInfo->setSecondaryCategory(record.relatedId(QStringLiteral("secondaryCategory")).value_or(kNotSpecified));
    // Kept as the service gives it: the service rates on a wider scale than
    // the editor's four tiers ("THIRTEEN_PLUS", "L", ...), and an unknown
    // value must not turn into a rating the service never gave.
    const std::optional<QString> rating = record.text(QStringLiteral("appStoreAgeRating"));
    appInfo->setAppStoreAgeRating(rating && !rating->isEmpty() ? rating : std::nullopt);

    const QList<ApiResource> includedApps = resourcesOfType(reply.included, QStringLiteral("apps"));
    // The app comes along as an included resource; without it the primary language and the content
    // rights stay as they are. With it, a missing primaryLocale sets an empty language, whereas a
    // missing or unknown declaration keeps the current one.
    if (!includedApps.isEmpty()) {
        const ApiResource &appRecord = includedApps.first();
        const QString primaryLocale = appRecord.text(QStringLiteral("primaryLocale")).value_or(QString());
        app->setPrimaryLanguage(primaryLocale);
        const std::optional<QString> declaration = appRecord.text(QStringLiteral("contentRightsDeclaration"));
        if (declaration && contentRightsDeclarationFromText(*declaration))
            app->setContentRightsDeclaration(contentRightsDeclarationFromText(*declaration));
    }

    const QList<ApiResource> declarations = resourcesOfType(reply.included, QStringLiteral("ageRatingDeclarations"));
    appInfo->setAgeRatingDeclaration(declarations.isEmpty() ? std::nullopt : std::optional(declarations.first()));

    // Only the chosen app info's localizations, one per locale: with a live
    // and a prepared app info the reply lists every locale once for each.
    const bool listsItsLocalizations = record.relationships.value(QStringLiteral("appInfoLocalizations"))
                                           .toObject()
                                           .value(QLatin1String("data"))
                                           .isArray();
    // The ids alone could not tell an empty list from a missing one, hence the flag above. With an
    // empty data array all included localizations are passed over; with no array none is filtered
    // out, and the check by locale is all that applies.
    const QStringList listed = record.relatedIds(QStringLiteral("appInfoLocalizations"));
    QList<AppStore::AppInfoLocalization> localizations;
    QSet<QString> locales;
    for (const ApiResource &localization : resourcesOfType(reply.included, QStringLiteral("appInfoLocalizations"))) {
        if (!localization.attributes)
            continue;
        // The app info names its localizations, as the request includes them; an
        // included localization names nothing itself.
        if (listsItsLocalizations && !listed.contains(localization.id))
            continue;
        const QString locale = localization.text(QStringLiteral("locale")).value_or(QString());
        // The first record of a locale wins. A record without a locale counts as the empty locale,
        // so at most one of those is kept. The set is needed again below to see whether the chosen
        // language still exists.
        if (locales.contains(locale))
            continue;
        locales.insert(locale);
        localizations.append(AppStore::AppInfoLocalization{
            localization.id, localization.text(QStringLiteral("name")).value_or(QString()),
            localization.text(QStringLiteral("subtitle")).value_or(QString()), locale,
            localization.text(QStringLiteral("privacyPolicyUrl")),
            localization.text(QStringLiteral("privacyChoicesUrl"))});
    }
    appInfo->setAppInfoLocalizations(localizations);
    // A reload keeps the language the user chose while the app still has it;
    // the first load, or a language gone meanwhile, shows the primary one.
    const std::optional<QString> chosen = appInfo->currentLocale();
    // If the user chose fr-FR and locales still holds it, nothing changes. If it is gone, or
    // nothing was chosen yet, the app's primary language set earlier in this function becomes the
    // current one.
    if (!chosen || !locales.contains(*chosen))
        appInfo->setCurrentLocale(app->primaryLanguage());
    qCInfo(lcStatistics).noquote() << QStringLiteral("Successfully updated app metadata");
}

// The edit methods below pass their arguments to the service that handles them. They are not
// coroutines: they return that service's own task, so results and errors arrive unchanged. They do
// not touch the model either; it changes through a load, a refresh or the caller.
QCoro::Task<ApiListDocument> DefaultApplicationService::fetchAppInfoLocalization(QString appInfoId, QString locale)
{
    return m_applicationInfoService->fetchAppInfoLocalization(std::move(appInfoId), std::move(locale));
}

QCoro::Task<void> DefaultApplicationService::updateAppPrivacy(QString localizationId,
                                                              std::optional<QString> privacyPolicyURL,
                                                              std::optional<QString> privacyChoicesURL)
{
    return m_applicationInfoService->updateAppPrivacy(std::move(localizationId), std::move(privacyPolicyURL),
                                                      std::move(privacyChoicesURL));
}

QCoro::Task<void> DefaultApplicationService::updateContentRights(QString appId,
                                                                 ContentRightsDeclaration contentRightsDeclaration)
{
    return m_applicationInfoService->updateContentRights(std::move(appId), contentRightsDeclaration);
}

// Without this override and the one for the content rights below, the defaults inherited from
// ApplicationInfoService would throw ReadBackUnavailable although the wrapped service can read.
QCoro::Task<std::optional<AppInfoCategoryIds>> DefaultApplicationService::fetchAppInfoCategories(QString appId,
                                                                                                 QString appInfoId)
{
    return m_applicationInfoService->fetchAppInfoCategories(std::move(appId), std::move(appInfoId));
}

QCoro::Task<std::optional<ContentRightsDeclaration>> DefaultApplicationService::fetchContentRights(QString appId)
{
    return m_applicationInfoService->fetchContentRights(std::move(appId));
}

QCoro::Task<void> DefaultApplicationService::updateBasicAppInformation(QString localizationId, QString name,
                                                                       std::optional<QString> subtitle)
{
    return m_applicationInfoService->updateBasicAppInformation(std::move(localizationId), std::move(name),
                                                               std::move(subtitle));
}

QCoro::Task<void> DefaultApplicationService::updateLocalization(
    QString appInfoLocalizationId, QString localizationId, std::optional<QString> description,
    std::optional<QString> promotionalText, std::optional<QString> keywords, std::optional<QString> marketingURL,
    std::optional<QString> supportURL, std::optional<QString> privacyPolicyURL)
{
    return m_applicationInfoService->updateLocalization(
        std::move(appInfoLocalizationId), std::move(localizationId), std::move(description), std::move(promotionalText),
        std::move(keywords), std::move(marketingURL), std::move(supportURL), std::move(privacyPolicyURL));
}

QCoro::Task<void> DefaultApplicationService::updateVersion(QString versionId, std::optional<QString> copyright,
                                                           std::optional<QString> releaseType)
{
    return m_applicationInfoService->updateVersion(std::move(versionId), std::move(copyright), std::move(releaseType));
}

QCoro::Task<void> DefaultApplicationService::updateAppInformation(QString appInfoId,
                                                                  std::optional<QString> primaryCategory,
                                                                  std::optional<QString> secondaryCategory)
{
    return m_applicationInfoService->updateAppInformation(std::move(appInfoId), std::move(primaryCategory),
                                                          std::move(secondaryCategory));
}

QCoro::Task<void> DefaultApplicationService::updateAgeRatingDeclaration(QString id, ApiResource declaration)
{
    return m_applicationInfoService->updateAgeRatingDeclaration(std::move(id), std::move(declaration));
}

QCoro::Task<std::optional<QString>> DefaultApplicationService::fetchAgeRatingDeclaration(QString appInfoId)
{
    return m_applicationInfoService->fetchAgeRatingDeclaration(std::move(appInfoId));
}

QCoro::Task<void> DefaultApplicationService::updatePrimaryLocale(QString appId, QString locale)
{
    return m_availableLanguageService->updatePrimaryLocale(std::move(appId), std::move(locale));
}

QCoro::Task<std::pair<ApiResource, ApiDocument>>
DefaultApplicationService::createAppStoreVersionLocalization(QString locale, LocalizationContent content)
{
    // A StoreTextsCreatedError passes through untouched, so the caller can still get at the
    // version localization that was created.
    return m_availableLanguageService->createAppStoreVersionLocalization(std::move(locale), std::move(content));
}

QCoro::Task<ApiResource> DefaultApplicationService::provideAppInfoLocalization(QString locale,
                                                                               LocalizationContent content)
{
    return m_availableLanguageService->provideAppInfoLocalization(std::move(locale), std::move(content));
}

QCoro::Task<std::optional<ApiResource>>
DefaultApplicationService::fetchAppStoreVersionLocalization(QString appStoreVersionId, QString locale)
{
    return m_availableLanguageService->fetchAppStoreVersionLocalization(std::move(appStoreVersionId),
                                                                        std::move(locale));
}

QCoro::Task<void> DefaultApplicationService::deleteAppStoreVersionLocalization(QString id)
{
    // Concerns the version's texts alone. Removing a language also takes
    // deleteAppInfoLocalization, with the id of the app info's localization.
    return m_availableLanguageService->deleteAppStoreVersionLocalization(std::move(id));
}

QCoro::Task<void> DefaultApplicationService::deleteAppInfoLocalization(QString id)
{
    return m_availableLanguageService->deleteAppInfoLocalization(std::move(id));
}

QCoro::Task<ApiDocument> DefaultApplicationService::updateBuild(QString appStoreVersionId,
                                                                std::optional<QString> buildId)
{
    return m_availableBuildService->updateBuild(std::move(appStoreVersionId), std::move(buildId));
}

// Reads the states of the app's versions first and populates the app afterwards, because
// population covers one version only. If the first read fails, the refresh ends there with that
// error and the model is unchanged.
QCoro::Task<void> DefaultApplicationService::refreshReviewStates(QString appId)
{
    if (!m_api)
        throw AppStoreConnectError(AppStoreConnectError::Case::ServiceNotConfigured);
    const QPointer<DefaultApplicationService> self(this);
    const std::shared_ptr<AppStoreConnectAPI> api = m_api;
    QCoro::Task<ApiListDocument> listing = api->fetchAppStoreVersions(appId);
    const ApiListDocument versions = co_await std::move(listing);
    if (!self)
        co_return;
    // apps() returns the list by value, so the loop runs over its own copy and stays valid even if
    // a reaction to a state change replaces the catalogue.
    for (const AppStore::AppPtr &app : apps()) {
        if (app->id() != appId)
            continue;
        for (const AppStore::AppStoreVersionPtr &version : app->versions()) {
            for (const ApiResource &record : versions.data) {
                const std::optional<QString> state = record.text(QStringLiteral("appVersionState"));
                // Just a state that differs is written, and a record without a state leaves the
                // version as it is. A version that App Store Connect lists but the model does not
                // hold is ignored; no objects are added here.
                if (record.id == version->id() && state && state != version->appVersionState())
                    version->setAppVersionState(state);
            }
        }
    }
    // This re-reads the current version with its app info and review submission. The busy flag
    // goes on here, so the listing above runs without it. For an app that is not in the catalogue,
    // this is the step that throws.
    QCoro::Task<AppStore::AppPtr> populate = populateAppDetails(appId);
    co_await std::move(populate);
}

QCoro::Task<ApiListDocument> DefaultApplicationService::fetchBuilds(QString appId, QString version, QString platform)
{
    return m_availableBuildService->fetchBuilds(std::move(appId), std::move(version), std::move(platform));
}

} // namespace tessaro
