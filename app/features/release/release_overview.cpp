#include "release_overview.h"

#include "api_transport.h"
#include "asc_request_provider.h"
#include "json_api.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace tessaro {

namespace {

std::optional<QDateTime> date(const ApiResource &record, const QString &name)
{
    const std::optional<QString> text = record.text(name);
    if (!text)
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(*text, Qt::ISODateWithMs);
    return parsed.isValid() ? std::optional(parsed) : std::nullopt;
}

const ApiResource *findIncluded(const QList<ApiResource> &included, const QString &type,
                                const std::optional<QString> &id)
{
    if (!id)
        return nullptr;
    for (const ApiResource &record : included)
        if (record.type == type && record.id == *id)
            return &record;
    return nullptr;
}

// Awaits every task, also after one failed, so none is left running unowned;
// then throws the first failure.
QCoro::Task<QList<ApiListDocument>> awaitAll(std::vector<QCoro::Task<ApiListDocument>> tasks)
{
    QList<ApiListDocument> results;
    std::exception_ptr failure;
    for (QCoro::Task<ApiListDocument> &task : tasks) {
        try {
            results.append(co_await std::move(task));
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
            results.append(ApiListDocument{});
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return results;
}

asc::WireRequest get(QString path, const asc::QueryBuilder &query)
{
    return {QByteArrayLiteral("GET"), std::move(path), query.items(), std::nullopt};
}

} // namespace

QCoro::Task<ReviewHistory> fetchReviewHistory(std::shared_ptr<AscRequestProvider> provider, QString appId)
{
    asc::QueryBuilder submissionsQuery;
    submissionsQuery
        .add(QStringLiteral("fields[reviewSubmissions]"),
             QStringList{"platform", "state", "submittedDate", "appStoreVersionForReview"})
        // The version a submission is for comes with it only when included.
        .add(QStringLiteral("include"), QStringList{"appStoreVersionForReview"})
        .add(QStringLiteral("fields[appStoreVersions]"), QStringList{"versionString"})
        .add(QStringLiteral("limit"), 20);
    asc::WireRequest submissionsRequest =
        get(asc::resourcePath(u"/v1/apps", appId, u"reviewSubmissions"), submissionsQuery);
    asc::QueryBuilder versionsQuery;
    versionsQuery
        .add(QStringLiteral("fields[appStoreVersions]"),
             QStringList{"platform", "versionString", "appVersionState", "appStoreState", "createdDate", "usesIdfa",
                         "build"})
        .add(QStringLiteral("fields[builds]"), QStringList{"version", "usesNonExemptEncryption"})
        .add(QStringLiteral("include"), QStringList{"build"})
        .add(QStringLiteral("limit"), 20);
    asc::WireRequest versionsRequest = get(asc::resourcePath(u"/v1/apps", appId, u"appStoreVersions"), versionsQuery);

    // Both lists are independent: ask for them together.
    std::vector<QCoro::Task<ApiListDocument>> tasks;
    tasks.push_back(sendForList(provider, std::move(submissionsRequest)));
    tasks.push_back(sendForList(provider, std::move(versionsRequest)));
    const QList<ApiListDocument> replies = co_await awaitAll(std::move(tasks));
    const ApiListDocument &submissions = replies.at(0);
    const ApiListDocument &versions = replies.at(1);

    ReviewHistory history;
    for (const ApiResource &record : submissions.data) {
        if (!record.attributes)
            continue;
        history.submissions.append({record.id, record.text(QStringLiteral("platform")).value_or(QString()),
                                    record.text(QStringLiteral("state")).value_or(QString()),
                                    date(record, QStringLiteral("submittedDate")),
                                    record.relatedId(QStringLiteral("appStoreVersionForReview"))});
    }
    // Not yet submitted first (it is the one being prepared), then newest submitted.
    std::stable_sort(history.submissions.begin(), history.submissions.end(), [](const auto &a, const auto &b) {
        if (!a.submittedDate || !b.submittedDate)
            return !a.submittedDate && b.submittedDate;
        return *a.submittedDate > *b.submittedDate;
    });
    for (const ApiResource &record : versions.data) {
        if (!record.attributes)
            continue;
        ReviewHistory::Version version{record.id,
                                       record.text(QStringLiteral("versionString")).value_or(QString()),
                                       record.text(QStringLiteral("platform")).value_or(QString()),
                                       // The older state field where the newer one is absent.
                                       record.text(QStringLiteral("appVersionState"))
                                           .value_or(record.text(QStringLiteral("appStoreState")).value_or(QString())),
                                       date(record, QStringLiteral("createdDate")),
                                       record.flag(QStringLiteral("usesIdfa")),
                                       record.relatedId(QStringLiteral("build")),
                                       std::nullopt};
        if (const ApiResource *build = findIncluded(versions.included, QStringLiteral("builds"), version.buildId))
            version.usesNonExemptEncryption = build->flag(QStringLiteral("usesNonExemptEncryption"));
        history.versions.append(version);
    }
    co_return history;
}

QCoro::Task<BetaTestingOverview> fetchBetaTestingOverview(std::shared_ptr<AscRequestProvider> provider, QString appId)
{
    asc::QueryBuilder buildsQuery;
    buildsQuery.add(QStringLiteral("filter[app]"), appId)
        .add(QStringLiteral("sort"), QStringLiteral("-uploadedDate"))
        .add(QStringLiteral("fields[builds]"),
             QStringList{"version", "uploadedDate", "expirationDate", "expired", "minOsVersion", "processingState",
                         "preReleaseVersion", "buildBetaDetail", "betaAppReviewSubmission", "buildBundles"})
        .add(QStringLiteral("fields[preReleaseVersions]"), QStringList{"version", "platform"})
        .add(QStringLiteral("fields[buildBetaDetails]"), QStringList{"internalBuildState", "externalBuildState"})
        .add(QStringLiteral("fields[betaAppReviewSubmissions]"), QStringList{"betaReviewState", "submittedDate"})
        .add(QStringLiteral("fields[buildBundles]"), QStringList{"bundleType"})
        .add(QStringLiteral("include"),
             QStringList{"preReleaseVersion", "buildBetaDetail", "betaAppReviewSubmission", "buildBundles"})
        .add(QStringLiteral("limit"), 10);
    asc::WireRequest buildsRequest = get(QStringLiteral("/v1/builds"), buildsQuery);
    asc::QueryBuilder groupsQuery;
    groupsQuery.add(QStringLiteral("fields[betaGroups]"), QStringList{"name", "isInternalGroup", "publicLinkEnabled"})
        .add(QStringLiteral("limit"), 50);
    asc::WireRequest groupsRequest = get(asc::resourcePath(u"/v1/apps", appId, u"betaGroups"), groupsQuery);
    asc::QueryBuilder localizationsQuery;
    localizationsQuery
        .add(QStringLiteral("fields[betaAppLocalizations]"), QStringList{"locale", "description", "feedbackEmail"})
        .add(QStringLiteral("limit"), 50);
    asc::WireRequest localizationsRequest =
        get(asc::resourcePath(u"/v1/apps", appId, u"betaAppLocalizations"), localizationsQuery);

    std::vector<QCoro::Task<ApiListDocument>> tasks;
    tasks.push_back(sendForList(provider, std::move(buildsRequest)));
    tasks.push_back(sendForList(provider, std::move(groupsRequest)));
    tasks.push_back(sendForList(provider, std::move(localizationsRequest)));
    const QList<ApiListDocument> replies = co_await awaitAll(std::move(tasks));
    const ApiListDocument &builds = replies.at(0);
    const ApiListDocument &groups = replies.at(1);
    const ApiListDocument &localizations = replies.at(2);

    BetaTestingOverview overview;
    for (const ApiResource &record : builds.data) {
        if (!record.attributes)
            continue;
        BetaTestingOverview::Build build;
        build.id = record.id;
        build.number = record.text(QStringLiteral("version")).value_or(QString());
        build.uploadedDate = date(record, QStringLiteral("uploadedDate"));
        build.expirationDate = date(record, QStringLiteral("expirationDate"));
        build.expired = record.flag(QStringLiteral("expired")).value_or(false);
        build.minOsVersion = record.text(QStringLiteral("minOsVersion"));
        build.processingState = record.text(QStringLiteral("processingState"));
        if (const ApiResource *pre = findIncluded(builds.included, QStringLiteral("preReleaseVersions"),
                                                  record.relatedId(QStringLiteral("preReleaseVersion")))) {
            build.versionString = pre->text(QStringLiteral("version"));
            build.platform = pre->text(QStringLiteral("platform"));
        }
        if (const ApiResource *detail = findIncluded(builds.included, QStringLiteral("buildBetaDetails"),
                                                     record.relatedId(QStringLiteral("buildBetaDetail")))) {
            build.internalBuildState = detail->text(QStringLiteral("internalBuildState"));
            build.externalBuildState = detail->text(QStringLiteral("externalBuildState"));
        }
        if (const ApiResource *review = findIncluded(builds.included, QStringLiteral("betaAppReviewSubmissions"),
                                                     record.relatedId(QStringLiteral("betaAppReviewSubmission"))))
            build.betaReviewState = review->text(QStringLiteral("betaReviewState"));
        overview.builds.append(build);
    }
    for (const ApiResource &record : groups.data) {
        if (!record.attributes)
            continue;
        overview.groups.append({record.text(QStringLiteral("name")).value_or(QString()),
                                record.flag(QStringLiteral("isInternalGroup")).value_or(false),
                                record.flag(QStringLiteral("publicLinkEnabled")).value_or(false), record.id,
                                std::nullopt});
    }

    // What the lists do not carry: the newest build's bundle sizes and each
    // group's number of testers, asked for together.
    // Every path is built before the first request leaves, so a refused id
    // leaves none of them running.
    std::vector<asc::WireRequest> detailRequests;
    std::optional<QString> bundleId;
    if (!builds.data.isEmpty()) {
        const ApiResource &newest = builds.data.first();
        for (const QString &id : newest.relatedIds(QStringLiteral("buildBundles"))) {
            const ApiResource *bundle = findIncluded(builds.included, QStringLiteral("buildBundles"), id);
            // The app itself, not an app clip it carries.
            if (!bundleId || (bundle && bundle->text(QStringLiteral("bundleType")) == u"APP"))
                bundleId = id;
        }
    }
    if (bundleId && !overview.builds.isEmpty()) {
        asc::QueryBuilder sizesQuery;
        sizesQuery.add(QStringLiteral("fields[buildBundleFileSizes]"), QStringList{"deviceModel", "downloadBytes"})
            .add(QStringLiteral("limit"), 200);
        detailRequests.push_back(
            get(asc::resourcePath(u"/v1/buildBundles", *bundleId, u"buildBundleFileSizes"), sizesQuery));
    }
    for (const BetaTestingOverview::Group &group : std::as_const(overview.groups)) {
        asc::QueryBuilder testersQuery;
        testersQuery.add(QStringLiteral("limit"), 200);
        detailRequests.push_back(
            get(asc::resourcePath(u"/v1/betaGroups", group.id, u"relationships/betaTesters"), testersQuery));
    }
    std::vector<QCoro::Task<ApiListDocument>> details;
    for (asc::WireRequest &request : detailRequests)
        details.push_back(sendForList(provider, std::move(request)));
    const QList<ApiListDocument> answers = co_await awaitAll(std::move(details));
    qsizetype next = 0;
    if (bundleId && !overview.builds.isEmpty()) {
        std::optional<qint64> universal;
        std::optional<qint64> largest;
        for (const ApiResource &record : answers.at(next).data) {
            const std::optional<double> bytes = record.number(QStringLiteral("downloadBytes"));
            if (!bytes)
                continue;
            if (record.text(QStringLiteral("deviceModel")) == u"Universal")
                universal = qint64(*bytes);
            largest = std::max(largest.value_or(0), qint64(*bytes));
        }
        overview.builds.first().fileSize = universal ? universal : largest;
        ++next;
    }
    for (BetaTestingOverview::Group &group : overview.groups) {
        const ApiListDocument &testers = answers.at(next++);
        const QJsonValue total = testers.meta.value(QStringLiteral("paging")).toObject().value(QStringLiteral("total"));
        if (total.isDouble())
            group.memberCount = qint64(total.toDouble());
        else if (!testers.links.contains(QStringLiteral("next")))
            group.memberCount = testers.data.size();
    }
    for (const ApiResource &record : localizations.data) {
        if (!record.attributes)
            continue;
        overview.localizations.append({record.text(QStringLiteral("locale")).value_or(QString()),
                                       record.text(QStringLiteral("description")),
                                       record.text(QStringLiteral("feedbackEmail"))});
    }
    co_return overview;
}

} // namespace tessaro
