#include "review_submission_requests.h"

namespace tessaro::review_requests {

namespace {

asc::WireRequest write(QByteArray method, QString path, const asc::WriteDocument &document)
{
    return {std::move(method), std::move(path), {}, document.toJson()};
}

asc::WireRequest patch(const QString &submissionId, const QString &attribute)
{
    asc::WriteDocument document(asc::WrittenType::reviewSubmissions, submissionId);
    document.set(attribute, true);
    return write(QByteArrayLiteral("PATCH"), asc::resourcePath(u"/v1/reviewSubmissions", submissionId), document);
}

} // namespace

asc::WireRequest listReadySubmissions(const QString &appId, const QString &platform)
{
    // An app has at most one submission per platform being prepared, but a
    // page of a few leaves room for the service to list more than one.
    asc::QueryBuilder query;
    query.add(QStringLiteral("filter[platform]"), platform)
        .add(QStringLiteral("filter[state]"), QStringLiteral("READY_FOR_REVIEW"))
        .add(QStringLiteral("fields[reviewSubmissions]"), QStringList{"platform", "state"})
        .add(QStringLiteral("limit"), 10);
    return {QByteArrayLiteral("GET"), asc::resourcePath(u"/v1/apps", appId, u"reviewSubmissions"), query.items(),
            std::nullopt};
}

asc::WireRequest listItems(const QString &submissionId)
{
    asc::QueryBuilder query;
    query.add(QStringLiteral("fields[reviewSubmissionItems]"), QStringList{"state", "appStoreVersion"})
        .add(QStringLiteral("fields[appStoreVersions]"), QStringList{"platform", "versionString"})
        .add(QStringLiteral("include"), QStringLiteral("appStoreVersion"))
        .add(QStringLiteral("limit"), 200);
    return {QByteArrayLiteral("GET"), asc::resourcePath(u"/v1/reviewSubmissions", submissionId, u"items"),
            query.items(), std::nullopt};
}

asc::WireRequest createSubmission(const QString &appId, const QString &platform)
{
    asc::WriteDocument document(asc::WrittenType::reviewSubmissions);
    document.set(QStringLiteral("platform"), platform).relate(QStringLiteral("app"), QStringLiteral("apps"), appId);
    return write(QByteArrayLiteral("POST"), QStringLiteral("/v1/reviewSubmissions"), document);
}

asc::WireRequest createItem(const QString &submissionId, const QString &appStoreVersionId)
{
    asc::WriteDocument document(asc::WrittenType::reviewSubmissionItems);
    document.relate(QStringLiteral("reviewSubmission"), QStringLiteral("reviewSubmissions"), submissionId)
        .relate(QStringLiteral("appStoreVersion"), QStringLiteral("appStoreVersions"), appStoreVersionId);
    return write(QByteArrayLiteral("POST"), QStringLiteral("/v1/reviewSubmissionItems"), document);
}

asc::WireRequest submit(const QString &submissionId)
{
    return patch(submissionId, QStringLiteral("submitted"));
}

asc::WireRequest cancel(const QString &submissionId)
{
    return patch(submissionId, QStringLiteral("canceled"));
}

} // namespace tessaro::review_requests
