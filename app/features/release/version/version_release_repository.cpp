/*
 * Turns a snapshot of release settings into one JSON update of an app store version, sends it, and
 * reads the stored settings back on request. A save runs from `update`, which logs the changed
 * fields, to `updateAppStoreVersion`, which builds the body and awaits the answer. The changed
 * flags of the snapshot decide what enters the body, so they must be set before the call. Writing
 * and reading share one provider pointer, and both refuse a null one with `notConnected`. Failures
 * reach the awaiting caller as exceptions.
 */
#include "version_release_repository.h"

#include "api_transport.h"
#include "asc_request_provider.h"
#include "asc_requests.h"
#include "json_api.h"
#include "release_type_text.h"
#include "service_errors.h"
#include "statistics_log.h"
#include "version_release_rules.h"

namespace tessaro {

namespace {

// The text becomes the exception's `what()`. With no default label, a compiler can warn about a
// case added without its text; the last return covers values outside the enumerators.
const char *describe(VersionReleaseError::Case which)
{
    switch (which) {
    case VersionReleaseError::Case::buildCannotBeRemoved:
        return "App Store Connect cannot remove the build of a version; choose another build instead";
    case VersionReleaseError::Case::noSelectedVersion: return "No version is selected, so nothing was saved";
    case VersionReleaseError::Case::notConnected: return "Not connected to App Store Connect, so nothing was saved";
    }
    return "The version could not be saved";
}

// The conversion to UTC makes the text end in Z: 10:00 at offset +02:00 is written as 08:00:00Z.
QString dateText(const QDateTime &date)
{
    return date.toUTC().toString(Qt::ISODate);
}

} // namespace

VersionReleaseError::VersionReleaseError(Case which)
    : std::runtime_error(describe(which))
    , m_case(which)
{
}

QJsonObject versionReleaseUpdateBody(const QString &appStoreVersionId, const VersionReleaseSnapshot &snapshot)
{
    asc::WriteDocument document(asc::WrittenType::appStoreVersions, appStoreVersionId);
    // Only what changed: the service merges the write, and a value sent
    // unchanged would overwrite one saved since elsewhere. The rule checks
    // the number without the spaces around it; that is the number sent.
    if (snapshot.versionNumberChanged)
        document.set(QStringLiteral("versionString"), snapshot.versionNumber.trimmed());
    // Three outcomes: unchanged stays out of the body, changed to text is set, and changed to
    // empty is cleared explicitly, since leaving it out would keep the old text.
    if (snapshot.copyrightChanged && !snapshot.copyright.isEmpty())
        document.set(QStringLiteral("copyright"), snapshot.copyright);
    else if (snapshot.copyrightChanged)
        document.clear(QStringLiteral("copyright"));
    if (snapshot.releaseTypeChanged) {
        // A type without an API value adds nothing to the body, even when it is marked as changed.
        if (const std::optional<QString> value = releaseTypeApiValue(snapshot.releaseType))
            document.set(QStringLiteral("releaseType"), *value);
    }
    if (snapshot.earliestReleaseDateChanged) {
        // Cut to the hour before formatting: 14:37 UTC goes out as 14:00:00Z.
        if (snapshot.earliestReleaseDate)
            document.set(QStringLiteral("earliestReleaseDate"),
                         dateText(truncatedToHour(*snapshot.earliestReleaseDate)));
        else
            document.clear(QStringLiteral("earliestReleaseDate"));
    }
    if (snapshot.primaryBuildChanged) {
        // Throwing here abandons the whole body, so the other changed fields are not sent either.
        if (!snapshot.primaryBuild)
            throw VersionReleaseError(VersionReleaseError::Case::buildCannotBeRemoved);
        document.relate(QStringLiteral("build"), QStringLiteral("builds"), snapshot.primaryBuild->id);
    }
    return document.toJson();
}

AppStoreConnectVersionReleaseRepository::AppStoreConnectVersionReleaseRepository(
    std::shared_ptr<AscRequestProvider> provider)
    : m_provider(std::move(provider))
{
}

// Both arguments are taken by value so the coroutine frame owns them across suspension. They are
// moved on only after the last log line has read them.
QCoro::Task<void> AppStoreConnectVersionReleaseRepository::update(QString appStoreVersionId,
                                                                  VersionReleaseSnapshot snapshot)
{
    qCInfo(lcStatistics).noquote() << QStringLiteral("💾 Saving version & release");
    qCInfo(lcStatistics).noquote() << QStringLiteral("AppStoreVersionId: %1").arg(appStoreVersionId);
    qCInfo(lcStatistics).noquote() << QStringLiteral("Current language: %1").arg(snapshot.currentLanguageCode);
    if (snapshot.versionNumberChanged)
        qCInfo(lcStatistics).noquote() << QStringLiteral("Version number changed: %1").arg(snapshot.versionNumber);
    if (snapshot.copyrightChanged)
        qCInfo(lcStatistics).noquote() << QStringLiteral("Copyright changed: %1").arg(snapshot.copyright);
    if (snapshot.releaseTypeChanged)
        qCInfo(lcStatistics).noquote()
            << QStringLiteral("Release type changed: %1").arg(releaseTypeDisplayName(snapshot.releaseType));
    if (snapshot.earliestReleaseDateChanged) {
        // Logs the date as the snapshot holds it, before the cut to the hour and the conversion to
        // UTC, so it can differ from the value sent.
        if (snapshot.earliestReleaseDate)
            qCInfo(lcStatistics).noquote() << QStringLiteral("Earliest release date changed: %1")
                                                  .arg(snapshot.earliestReleaseDate->toString(Qt::ISODate));
        else
            qCInfo(lcStatistics).noquote() << QStringLiteral("Earliest release date cleared");
    }
    co_await updateAppStoreVersion(std::move(appStoreVersionId), std::move(snapshot));
}

QCoro::Task<void> AppStoreConnectVersionReleaseRepository::updateAppStoreVersion(QString appStoreVersionId,
                                                                                 VersionReleaseSnapshot snapshot)
{
    // Logged ahead of the checks, so a removed build leaves "nil" in the log before the body
    // builder throws.
    if (snapshot.primaryBuildChanged)
        qCInfo(lcStatistics).noquote() << QStringLiteral("Primary build changed to: %1")
                                              .arg(snapshot.primaryBuild ? snapshot.primaryBuild->id
                                                                         : QStringLiteral("nil"));
    // Tested before the body is built: without a provider, a removed build is reported as
    // `notConnected`.
    if (!m_provider)
        throw VersionReleaseError(VersionReleaseError::Case::notConnected);
    // Built outside the try block, so a refusal by the body builder is not logged as a failed
    // request.
    asc::WireRequest wire{QByteArrayLiteral("PATCH"),
                          asc::resourcePath(u"/v1/appStoreVersions", appStoreVersionId),
                          {},
                          versionReleaseUpdateBody(appStoreVersionId, snapshot)};
    try {
        co_await sendForNothing(m_provider, std::move(wire));
    } catch (const std::exception &error) {
        qCCritical(lcStatistics).noquote()
            << QStringLiteral("❌ Failed to update App Store Version: %1").arg(QString::fromUtf8(error.what()));
        // Rethrows the same exception object, so the caller can still tell error types apart.
        throw;
    }
    qCInfo(lcStatistics).noquote() << QStringLiteral("✅ App Store Version updated successfully");
}

QCoro::Task<std::optional<StoredVersionRelease>> VersionReleaseRepository::storedRelease(QString)
{
    // The `co_return` below is never reached, but it makes this function a coroutine: the error
    // then surfaces when the task is awaited, not from the call itself. An implementation that
    // does not override this, such as the mock, reports the same error.
    throw ReadBackUnavailable();
    co_return std::nullopt;
}

QCoro::Task<std::optional<StoredVersionRelease>>
AppStoreConnectVersionReleaseRepository::storedRelease(QString appStoreVersionId)
{
    if (!m_provider)
        throw VersionReleaseError(VersionReleaseError::Case::notConnected);
    // The local copy keeps the provider alive while the request is suspended, even if this
    // repository is destroyed meanwhile. No member is used after the await.
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    qCInfo(lcStatistics).noquote()
        << QStringLiteral("Reading back the release settings of version %1").arg(appStoreVersionId);
    const asc::GetAppStoreVersion request{appStoreVersionId};
    const asc::SingleDocument<asc::AppStoreVersion> reply = co_await provider->send(request);
    StoredVersionRelease stored;
    // A reply without attributes leaves the defaults: an empty version number and no value for the
    // other three. A missing `versionString` also becomes empty, whereas the optional fields keep
    // absent and empty apart.
    if (const auto &attributes = reply.data.attributes) {
        stored.versionNumber = attributes->versionString.value_or(QString());
        stored.copyright = attributes->copyright;
        stored.releaseType = attributes->releaseType;
        stored.earliestReleaseDate = attributes->earliestReleaseDate;
    }
    // Relationships sit beside the attributes in the reply, so the build id is read even when the
    // attributes are missing.
    stored.buildId = reply.data.relationships.id(QStringLiteral("build"));
    co_return stored;
}

QCoro::Task<void> MockVersionReleaseRepository::update(QString appStoreVersionId, VersionReleaseSnapshot snapshot)
{
    Q_UNUSED(appStoreVersionId);
    Q_UNUSED(snapshot);
    // Completes without suspending, so callers await it just like a real save.
    co_return;
}

} // namespace tessaro
