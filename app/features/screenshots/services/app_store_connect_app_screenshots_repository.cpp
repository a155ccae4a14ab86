/*
 * Reads and changes the screenshots of a store localization through App Store Connect, and offers
 * mock repositories that answer with fixed data. An upload runs in a strict order: find the id of
 * the set, reserve a screenshot in it, send the file's bytes in the parts the reservation
 * prescribes, commit with a checksum, then poll until processing ends. If a step after the
 * reservation fails, the reservation is deleted before the error reaches the caller. The set ids
 * live in one shared object that page loads fill and uploads consult, so that files of one batch
 * need not each look up their set. Coroutines copy the shared pointers they need before they first
 * suspend, and errors are logged and thrown on rather than turned into empty results.
 */
#include "app_store_connect_app_screenshots_repository.h"

#include "screenshot_upload_error.h"

#include "asc_error.h"
#include "asc_request_provider.h"
#include "asc_requests.h"
#include "service_failure.h"
#include "statistics_log.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QUuid>

#include <QCoroSignal>
#include <QCoroTimer>

#include <algorithm>
#include <limits>

namespace tessaro {

namespace {

// The pause between polls when the constructor is given no sleeper of its own.
QCoro::Task<void> sleepOnTimer(std::chrono::milliseconds pause)
{
    co_await QCoro::sleepFor(pause);
}

// An asset the server sent without some of its fields still counts as one: a missing address
// becomes an empty string and a missing width or height becomes 0. Only a missing asset gives
// none.
std::optional<ScreenshotImageAsset> imageAssetOf(const asc::AppScreenshot::Attributes &attributes)
{
    if (!attributes.imageAsset)
        return std::nullopt;
    return ScreenshotImageAsset{attributes.imageAsset->templateUrl.value_or(QString()),
                                attributes.imageAsset->width.value_or(0), attributes.imageAsset->height.value_or(0)};
}

// A server screenshot as the model's value; the delivery state is not taken over.
AppScreenshotPtr toScreenshot(const asc::AppScreenshot &resource, ScreenshotDisplayType displayType,
                              const std::optional<QString> &fallbackName = std::nullopt)
{
    const auto &attributes = resource.attributes;
    // The server's name wins, then the caller's fallback, then "Unknown". After an upload of
    // home.png, a reply without a file name therefore still gives a screenshot called home.png.
    QString fileName = fallbackName.value_or(QStringLiteral("Unknown"));
    if (attributes && attributes->fileName)
        fileName = *attributes->fileName;
    auto screenshot = std::make_shared<AppScreenshot>(
        resource.id, fileName, displayType, attributes ? attributes->assetToken : std::nullopt,
        attributes ? imageAssetOf(*attributes) : std::nullopt, attributes ? attributes->fileSize : std::nullopt, 0,
        std::nullopt);
    // Tells a file dropped again from one that is new to the set.
    if (attributes)
        screenshot->setSourceFileChecksum(attributes->sourceFileChecksum);
    return screenshot;
}

// None for a set without attributes or without a type. Callers pass over such a set, so it neither
// shows on the page nor has its id noted.
std::optional<ScreenshotDisplayType> displayTypeOf(const asc::AppScreenshotSet &set)
{
    if (!set.attributes || !set.attributes->screenshotDisplayType)
        return std::nullopt;
    return displaytypes::fromRawValue(*set.attributes->screenshotDisplayType);
}

// What the sets read by a request sent at `sentAt` say: each one's id, none for a display
// type the page lacks.
void noteSets(ScreenshotSetIds &known, const QString &localizationId, const QList<asc::AppScreenshotSet> &sets,
              quint64 sentAt)
{
    // Keyed by type, so if two sets of the reply had the same type, the id of the later one would
    // be noted.
    QMap<ScreenshotDisplayType, QString> read;
    for (const asc::AppScreenshotSet &set : sets)
        if (const auto displayType = displayTypeOf(set))
            read.insert(*displayType, set.id);
    known.noteRead(localizationId, read, sentAt);
}

// The id of the localization's set of `displayType`: the one read before, else read now.
// A set, once there, stays with its localization, so the id read for the first file of a
// batch serves the others; one deleted since is found out by the reservation it refuses.
QCoro::Task<std::optional<QString>> setIdOf(std::shared_ptr<AscRequestProvider> provider,
                                            std::shared_ptr<ScreenshotSetIds> known,
                                            ScreenshotDisplayType displayType, QString localizationId)
{
    if (const auto found = known->find(localizationId, displayType))
        co_return found;
    // Taken before the request goes out, because noteRead gets it together with the answer. Taken
    // after the co_await, it would date the answer later than the moment it describes, and changes
    // noted while the request was under way could not be told from older ones.
    const quint64 sentAt = known->readStarts();
    // Unlike the two load methods, this passes false and reads nothing from the page's included
    // resources: the ids and types of the sets are enough here.
    const asc::ListAppScreenshotSetsOfLocalization request{localizationId, false};
    const auto page = co_await provider->send(request);
    noteSets(*known, localizationId, page.data, sentAt);
    // Answers from the shared ids rather than from the page, so this caller gets the same id that
    // later callers will find. None means that the localization has no known set of this type.
    co_return known->find(localizationId, displayType);
}

// For callers that cannot go on without a set: a missing one becomes an error that names the
// display type. It creates nothing; that is left to madeSetId.
QCoro::Task<QString> existingSetId(std::shared_ptr<AscRequestProvider> provider,
                                   std::shared_ptr<ScreenshotSetIds> known, ScreenshotDisplayType displayType,
                                   QString localizationId)
{
    const std::optional<QString> id = co_await setIdOf(provider, known, displayType, localizationId);
    if (!id)
        throw ScreenshotUploadError::screenshotSetNotFound(displaytypes::rawValue(displayType));
    co_return *id;
}

// One reply may carry several errors, and a match on any of them is enough. Codes are compared
// whole, so a longer code that merely begins with this one does not match.
bool hasCode(const AscError &error, QStringView code)
{
    return std::any_of(error.errors().cbegin(), error.errors().cend(),
                       [code](const AscErrorEntry &entry) { return entry.code == code; });
}

// Whether a reservation was refused for naming a set that is not there: not found, or the
// relationship to nothing the service answers with. Any other refusal (a conflict, an attribute
// it takes as invalid) is about the screenshot: the set stands and its id stays right.
bool namesNoSet(const AscError &error)
{
    // The status 409 alone is not enough, as it is also the answer to conflicts that leave the set
    // standing. Taking those for a missing set would make the upload drop a good id.
    return error.httpStatus() == 404 ||
           (error.httpStatus() == 409 && hasCode(error, u"ENTITY_ERROR.RELATIONSHIP.INVALID"));
}

// Makes the localization's set of `displayType`. The service refuses a second one of a type:
// one made meanwhile (elsewhere, or by another file of the batch) is read and used instead.
QCoro::Task<QString> madeSetId(std::shared_ptr<AscRequestProvider> provider, std::shared_ptr<ScreenshotSetIds> known,
                               ScreenshotDisplayType displayType, QString localizationId)
{
    try {
        const asc::CreateAppScreenshotSet request{displaytypes::rawValue(displayType), localizationId};
        const auto created = co_await provider->send(request);
        // Noted before returning, so that other uploads to this localization can use the new set
        // without reading the sets again.
        known->noteMade(localizationId, displayType, created.data.id);
        co_return created.data.id;
    } catch (const AscError &error) {
        // Both the status and the code must match, and any other refusal goes on to the caller.
        // The duplicate case only leaves the handler here, because a coroutine may not co_await
        // inside a catch block; the new read follows below it.
        if (error.httpStatus() != 409 || !hasCode(error, u"ENTITY_ERROR.ATTRIBUTE.INVALID.DUPLICATE"))
            throw;
    }
    // Whatever id was known is not the one there: read the sets as they are now.
    if (const auto stale = known->find(localizationId, displayType))
        known->noteGone(localizationId, displayType, *stale);
    // Works only because the old id was dropped just above: setIdOf would otherwise return it
    // without asking the server. If the new read shows no set either, this throws instead of
    // trying to create one again.
    co_return co_await existingSetId(provider, known, displayType, localizationId);
}

// The delivery state of a screenshot App Store Connect has not finished with: a reservation
// whose bytes never arrived, or one that is still being processed or was refused.
std::optional<AssetDeliveryState> unfinishedDeliveryOf(const asc::AppScreenshot &resource)
{
    if (!resource.attributes || !resource.attributes->assetDeliveryState ||
        !resource.attributes->assetDeliveryState->state)
        return std::nullopt;
    const auto state = deliverystates::fromRawValue(*resource.attributes->assetDeliveryState->state);
    // A state this code does not know counts as nothing to report, just like a completed one, so
    // the screenshot is shown as an ordinary picture.
    if (!state || *state == DeliveryState::complete)
        return std::nullopt;
    AssetDeliveryState result;
    result.state = *state;
    // Each error is kept even when its code or description is missing; the missing part becomes an
    // empty string.
    for (const asc::AppMediaStateError &error : resource.attributes->assetDeliveryState->errors)
        result.errors.append(AssetError{error.code.value_or(QString()), error.description.value_or(QString())});
    return result;
}

AppScreenshotList screenshotsOfSet(const asc::AppScreenshotSet &set, const asc::IncludedResources &included,
                                   ScreenshotDisplayType displayType)
{
    // The included resources cover all sets of the page, so the set's own relationship decides
    // which screenshots are its own. With sets of 3 and 5 screenshots, 8 are included, and the
    // call for the first set picks out its 3. A set that lists no identifiers gives an empty list.
    QSet<QString> ids;
    for (const asc::ResourceIdentifier &identifier : set.relationships.identifiers(QStringLiteral("appScreenshots")))
        ids.insert(identifier.id);
    AppScreenshotList result;
    for (const asc::AppScreenshot &resource : included.all<asc::AppScreenshot>())
        if (ids.contains(resource.id)) {
            AppScreenshotPtr screenshot = toScreenshot(resource, displayType);
            // What is not finished is shown as such rather than as an empty picture.
            if (const auto unfinished = unfinishedDeliveryOf(resource))
                screenshot->setAssetDeliveryState(unfinished);
            result.append(screenshot);
        }
    // Stable, so screenshots with equal display orders stay in the order in which the reply
    // included them.
    std::stable_sort(result.begin(), result.end(), [](const AppScreenshotPtr &a, const AppScreenshotPtr &b) {
        return a->displayOrder() < b->displayOrder();
    });
    return result;
}

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// The byte range of one upload operation within a file of `fileSize` bytes.
struct PartRange {
    qint64 start;
    // One past the last byte: offset 4 and length 6 give 4 to 10, and the next part may start at
    // 10.
    qint64 end;
};

PartRange rangeOf(const asc::UploadOperation &operation, qint64 fileSize)
{
    // A missing offset or length counts as 0. An operation without a length thus covers nothing,
    // and the check for gaps in sendAssetParts finds the bytes it leaves out.
    const qint64 start = operation.offset.value_or(0);
    const qint64 length = operation.length.value_or(0);
    if (start < 0 || length < 0)
        throw ScreenshotUploadError::uploadFailed(
            QStringLiteral("an upload operation has a negative offset or length"));
    // Compares by subtraction because start + length could overflow for huge values from the
    // reply. The first test keeps fileSize - start from going negative. For a file of 100 bytes,
    // offset 60 and length 50 fail, since only 40 bytes are left, while length 40 just fits.
    if (start > fileSize || length > fileSize - start)
        throw ScreenshotUploadError::uploadFailed(
            QStringLiteral("an upload operation's range reaches past the end of the file"));
    return {start, start + length};
}

// RFC 9110 token characters: what a method or a header name may consist of.
bool isToken(const QString &text)
{
    static const QByteArray punctuation("!#$%&'*+-.^_`|~");
    // The test for empty text is needed, as all_of is true for an empty range.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        // The bound of 0x80 has to come before the cast to char, which keeps only the low byte:
        // U+0121 would become 0x21, an exclamation mark, and pass as punctuation.
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
               (u < 0x80 && punctuation.contains(char(u)));
    });
}

// Control characters other than a tab would end or bend the header line.
bool holdsControlCharacters(const QString &text)
{
    // Characters beyond ASCII pass, since requestOf writes header values as UTF-8. Names are held
    // to the stricter isToken.
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\t') || u == 0x7f;
    });
}

// Turns one operation into a request that lacks only its body, which sendAssetParts reads from
// disk when the part's turn comes. It throws on the first thing that cannot be sent, so a request
// that is returned has an http or https address with a host, a token as its method and token
// header names.
AssetUploadRequest requestOf(const asc::UploadOperation &operation)
{
    if (!operation.url || operation.url->isEmpty())
        throw ScreenshotUploadError::uploadFailed(QStringLiteral("an upload operation has no address"));
    // Strict mode makes a malformed address invalid, where the tolerant default would try to
    // repair it and might send the bytes to an address the service did not give.
    const QUrl url(*operation.url, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http") || url.host().isEmpty())
        throw ScreenshotUploadError::uploadFailed(QStringLiteral("an upload operation's address cannot be used"));
    const QString method = operation.method.value_or(QStringLiteral("PUT"));
    if (!isToken(method))
        throw ScreenshotUploadError::uploadFailed(QStringLiteral("an upload operation's method is not an HTTP method"));
    AssetUploadRequest request;
    // Loses nothing, because isToken let only ASCII characters through. The same holds for the
    // header names below.
    request.method = method.toLatin1();
    request.url = url;
    for (const asc::UploadOperationHeader &header : operation.requestHeaders) {
        if (!header.name || header.name->isEmpty())
            throw ScreenshotUploadError::uploadFailed(
                QStringLiteral("an upload operation has a header without a name"));
        if (!isToken(*header.name))
            throw ScreenshotUploadError::uploadFailed(
                QStringLiteral("an upload operation has a header name that is not an HTTP token"));
        if (holdsControlCharacters(header.value.value_or(QString())))
            throw ScreenshotUploadError::uploadFailed(
                QStringLiteral("an upload operation has a header value with control characters"));
        // The service's own authorization never goes to an upload address.
        request.headers.append({header.name->toLatin1(), header.value.value_or(QString()).toUtf8()});
    }
    return request;
}

// Nothing was sent and a new reservation brings new instructions: a retry is what helps.
QString incompleteInstructions()
{
    return QStringLiteral("App Store Connect's upload instructions did not cover the whole file, so none of it "
                          "was sent. The Retry button on its card asks for new ones.");
}

} // namespace

namespace {

// A host that failed or is busy judged nothing: it reads as every service's outage does,
// and trying later may help. Only a refusal is told by the host's own words.
QString partFailureText(const AssetUploadReply &reply)
{
    const ServiceFailure failure = serviceFailureOf(reply.statusCode);
    if (failure != ServiceFailure::Refused)
        return serviceFailureText(failure, QStringLiteral("App Store Connect's upload service"),
                                  QStringLiteral(" (HTTP %1)").arg(reply.statusCode));
    // Stateless, so a body that breaks off in the middle of a character counts as an error instead
    // of being held back for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = QString(decoder.decode(reply.body)).trimmed();
    // Must come after the text was built: the decoder does its work when its result is converted
    // to a QString, and only then knows whether the bytes were valid UTF-8. A binary body thus
    // ends as "Unknown error" rather than as garbled text.
    if (decoder.hasError())
        return QStringLiteral("Unknown error");
    if (text.isEmpty())
        return QStringLiteral("App Store Connect's upload service refused the part (HTTP %1)").arg(reply.statusCode);
    return text;
}

} // namespace

// Takes its arguments by value because it suspends at each part: references could outlive what the
// caller passed. It first checks the whole plan against the file, then sends the parts in the
// order they were given. The first failure ends it, and parts already sent are not taken back; the
// caller removes the reservation instead.
QCoro::Task<void> sendAssetParts(std::shared_ptr<AssetUploadClient> uploads, QString path,
                                 QList<asc::UploadOperation> operations, UploadProgressHandler progress)
{
    // The parts, one after another, each read from disk only when it is sent.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ScreenshotFileError::unreadable();
    // The measure for the whole plan: ranges are checked against this size, full coverage means
    // reaching it, and progress is a share of it.
    const qint64 fileSize = file.size();
    // Every operation is checked before the first byte goes out: a reply that would split a
    // request, send a header that is none, or send bytes twice or not at all is refused whole.
    QList<std::pair<PartRange, AssetUploadRequest>> parts;
    for (const asc::UploadOperation &operation : operations)
        parts.append({rangeOf(operation, fileSize), requestOf(operation)});
    // A separate copy to sort, so that the check does not change the order in which the parts are
    // sent.
    QList<PartRange> ranges;
    for (const auto &part : std::as_const(parts))
        ranges.append(part.first);
    // The end breaks ties so that an empty range comes before a longer one at the same start. In
    // the order 0 to 0, 0 to 10 both pass; the other way round, the empty range would start below
    // the 10 bytes already covered and read as an overlap.
    std::sort(ranges.begin(), ranges.end(), [](const PartRange &a, const PartRange &b) {
        return std::pair(a.start, a.end) < std::pair(b.start, b.end);
    });
    // Everything below this offset is covered exactly once. For a file of 10 bytes, the ranges 0
    // to 4 and 4 to 10 move it to 4 and then 10. A second range from 3 would overlap, and one from
    // 5 would leave byte 4 out.
    qint64 covered = 0;
    for (const PartRange &range : std::as_const(ranges)) {
        if (range.start < covered)
            throw ScreenshotUploadError::uploadFailed(QStringLiteral("the upload operations overlap"));
        if (range.start > covered)
            throw ScreenshotUploadError::uploadFailed(incompleteInstructions());
        covered = range.end;
    }
    // Catches a missing tail, and also an empty list of operations for a file that has bytes. An
    // empty file needs no operations and passes.
    if (covered != fileSize)
        throw ScreenshotUploadError::uploadFailed(incompleteInstructions());

    qint64 sent = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const PartRange range = parts.at(i).first;
        // Moved out so that the part's bytes go with the request and do not pile up in the list.
        // The range was copied first and stays usable.
        AssetUploadRequest request = std::move(parts[i].second);
        if (!file.seek(range.start))
            throw ScreenshotFileError::unreadable();
        request.body = file.read(range.end - range.start);
        // The ranges were checked against the size at opening, so a short read means the file has
        // shrunk or could not be read through. Sending what there is would break the plan just
        // checked.
        if (request.body.size() != range.end - range.start)
            throw ScreenshotFileError(QStringLiteral("The file changed while it was read"));
        // Kept aside because the request, body and all, is moved into the send call.
        const qint64 partSize = request.body.size();
        const AssetUploadReply reply = co_await uploads->send(std::move(request));
        // Only a 2xx status counts as accepted. A redirect is a failure here too.
        if (reply.statusCode < 200 || reply.statusCode > 299)
            throw ScreenshotUploadError::uploadFailed(partFailureText(reply));
        sent += partSize;
        // Called once a part is accepted, not while its bytes are going out: parts of 4 and 6
        // bytes report 0.4 and then 1.0. The test avoids dividing by zero for an empty file.
        if (progress)
            progress(fileSize > 0 ? double(sent) / double(fileSize) : 1.0);
    }
}

// Without a client or a sleeper, the network client and a real timer are used. Passing others lets
// a caller run uploads without a network and without waiting.
AppStoreConnectAppScreenshotsRepository::AppStoreConnectAppScreenshotsRepository(
    std::shared_ptr<AscRequestProvider> provider, std::shared_ptr<AssetUploadClient> uploads, Sleeper sleeper)
    : m_provider(std::move(provider))
    , m_uploads(uploads ? std::move(uploads) : std::make_shared<NetworkAssetUploadClient>())
    , m_sleeper(sleeper ? std::move(sleeper) : Sleeper(sleepOnTimer))
{
}

QCoro::Task<AppScreenshotList>
AppStoreConnectAppScreenshotsRepository::loadScreenshots(ScreenshotDisplayType displayType, QString localizationId)
{
    const QString raw = displaytypes::rawValue(displayType);
    qCDebug(lcStatistics).noquote() << QStringLiteral("📸 Loading screenshots for display type: %1").arg(raw);
    // Held by the coroutine itself: after the request returns, only this copy and local values are
    // used, not members of the repository.
    const std::shared_ptr<ScreenshotSetIds> known = m_setIds;
    const quint64 sentAt = known->readStarts();
    asc::ListDocument<asc::AppScreenshotSet> page;
    try {
        const asc::ListAppScreenshotSetsOfLocalization request{localizationId, true};
        page = co_await m_provider->send(request);
    } catch (const std::exception &error) {
        qCCritical(lcStatistics).noquote() << QStringLiteral("❌ Failed to load screenshots: %1").arg(errorText(error));
        throw;
    }
    // The reply lists the sets of all types, so their ids are noted for all of them, not just for
    // the type asked for.
    noteSets(*known, localizationId, page.data, sentAt);
    for (const asc::AppScreenshotSet &set : page.data) {
        // A set without a known type compares as different from any type and is skipped. The first
        // set that matches is the answer.
        if (displayTypeOf(set) != displayType)
            continue;
        AppScreenshotList screenshots = screenshotsOfSet(set, page.included, displayType);
        qCInfo(lcStatistics).noquote() << QStringLiteral("✅ Loaded %1 screenshots for %2")
                                              .arg(screenshots.size())
                                              .arg(displaytypes::shortName(displayType));
        co_return screenshots;
    }
    qCDebug(lcStatistics).noquote() << QStringLiteral("No screenshot set found for display type: %1").arg(raw);
    // A type without a set and a set without screenshots both give an empty list. Callers that
    // must tell them apart need loadAllScreenshots.
    co_return AppScreenshotList{};
}

QCoro::Task<ScreenshotsByType> AppStoreConnectAppScreenshotsRepository::loadAllScreenshots(QString localizationId)
{
    qCDebug(lcStatistics).noquote()
        << QStringLiteral("📱 Loading all screenshots for localization: %1").arg(localizationId);
    const std::shared_ptr<ScreenshotSetIds> known = m_setIds;
    const quint64 sentAt = known->readStarts();
    asc::ListDocument<asc::AppScreenshotSet> page;
    try {
        const asc::ListAppScreenshotSetsOfLocalization request{localizationId, true};
        page = co_await m_provider->send(request);
    } catch (const std::exception &error) {
        qCCritical(lcStatistics).noquote()
            << QStringLiteral("❌ Failed to load all screenshots: %1").arg(errorText(error));
        throw;
    }
    noteSets(*known, localizationId, page.data, sentAt);
    ScreenshotsByType result;
    for (const asc::AppScreenshotSet &set : page.data) {
        const auto displayType = displayTypeOf(set);
        if (!displayType)
            continue;
        const AppScreenshotList screenshots = screenshotsOfSet(set, page.included, *displayType);
        // Inserted even when the list is empty: a key that is present says that the set exists,
        // and createScreenshotSet relies on that to avoid making a second one.
        result.insert(*displayType, screenshots);
        qCDebug(lcStatistics).noquote() << QStringLiteral("📸 Loaded %1 screenshots for %2")
                                               .arg(screenshots.size())
                                               .arg(displaytypes::shortName(*displayType));
    }
    qCInfo(lcStatistics).noquote() << QStringLiteral("✅ Loaded screenshots for %1 display types").arg(result.size());
    co_return result;
}

// A screenshot that is already gone is an error here like any other refusal, unlike in the
// clean-up of uploadScreenshot, where not found counts as done.
QCoro::Task<void> AppStoreConnectAppScreenshotsRepository::deleteScreenshot(QString id)
{
    qCDebug(lcStatistics).noquote() << QStringLiteral("🗑️ Deleting screenshot: %1").arg(id);
    try {
        const asc::DeleteAppScreenshot request{id};
        co_await m_provider->send(request);
    } catch (const std::exception &error) {
        qCCritical(lcStatistics).noquote() << QStringLiteral("❌ Failed to delete screenshot: %1").arg(errorText(error));
        throw;
    }
    qCInfo(lcStatistics).noquote() << QStringLiteral("✅ Successfully deleted screenshot: %1").arg(id);
}

QCoro::Task<void> AppStoreConnectAppScreenshotsRepository::reorderScreenshots(AppScreenshotList screenshots,
                                                                              ScreenshotDisplayType displayType,
                                                                              QString localizationId)
{
    qCDebug(lcStatistics).noquote() << QStringLiteral("🔄 Reordering %1 screenshots").arg(screenshots.size());
    // Copied before the first suspension, as it is needed again for the second request, when the
    // repository may be gone.
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    const QString setId = co_await existingSetId(provider, m_setIds, displayType, localizationId);
    QStringList ids;
    // Entries that the server does not know yet have no id and are left out; the rest keep their
    // order. Entries with the ids a, none and c send a, c.
    for (const AppScreenshotPtr &screenshot : screenshots)
        if (screenshot->serverId())
            ids.append(*screenshot->serverId());
    try {
        const asc::ReplaceAppScreenshotsOfSet request{setId, ids};
        co_await provider->send(request);
    } catch (const std::exception &error) {
        qCCritical(lcStatistics).noquote()
            << QStringLiteral("❌ Failed to reorder screenshots: %1").arg(errorText(error));
        throw;
    }
    qCInfo(lcStatistics).noquote() << "✅ Successfully reordered screenshots";
}

QCoro::Task<void> AppStoreConnectAppScreenshotsRepository::createScreenshotSet(ScreenshotDisplayType displayType,
                                                                               QString localizationId)
{
    const QString raw = displaytypes::rawValue(displayType);
    qCDebug(lcStatistics).noquote() << QStringLiteral("📱 Creating screenshot set for display type: %1").arg(raw);
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    const std::shared_ptr<ScreenshotSetIds> setIds = m_setIds;
    // Besides telling whether the set exists, this refreshes the shared set ids. A set made
    // elsewhere between this read and the creation is dealt with in madeSetId.
    const ScreenshotsByType existing = co_await loadAllScreenshots(localizationId);
    if (existing.contains(displayType)) {
        qCInfo(lcStatistics).noquote() << QStringLiteral("Screenshot set already exists for display type: %1").arg(raw);
        co_return;
    }
    try {
        co_await madeSetId(provider, setIds, displayType, localizationId);
    } catch (const std::exception &error) {
        qCCritical(lcStatistics).noquote()
            << QStringLiteral("❌ Failed to create screenshot set: %1").arg(errorText(error));
        throw;
    }
    qCInfo(lcStatistics).noquote() << QStringLiteral("✅ Successfully created screenshot set for %1").arg(raw);
}

namespace {

// Joins two failures into one error: why the upload failed and why its reservation could not be
// removed. It only builds the new exception; the caller throws it.
std::exception_ptr reservationLeft(std::exception_ptr failure, const QString &reservationId,
                                   const QString &removalFailure)
{
    qCCritical(lcStatistics).noquote()
        << QStringLiteral("❌ The reservation %1 could not be removed: %2").arg(reservationId, removalFailure);
    QString reason = QStringLiteral("Upload failed");
    // An exception_ptr gives access to its message only by being thrown again. Something that is
    // not a std::exception has no message, and the general reason above stays.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &original) {
        reason = errorText(original);
    } catch (...) {
    }
    return std::make_exception_ptr(ScreenshotReservationLeftError(reason, removalFailure));
}

// Everything after the reservation: the parts, the commit with the checksum, and the wait
// until App Store Connect has processed the asset.
QCoro::Task<AppScreenshotPtr>
completeReservation(std::shared_ptr<AscRequestProvider> provider, std::shared_ptr<AssetUploadClient> uploads,
                    AppStoreConnectAppScreenshotsRepository::Sleeper sleeper, QString path, QString uploadedName,
                    ScreenshotDisplayType uploadedType, asc::AppScreenshot reservation, UploadProgressHandler progress)
{
    // Both dereferences rely on uploadScreenshot, which goes on to this step only after checking
    // that the attributes and the operations are there.
    const QList<asc::UploadOperation> operations = *reservation.attributes->uploadOperations;
    qCDebug(lcStatistics).noquote() << QStringLiteral("📸 Upload operations received: %1").arg(operations.size());

    co_await sendAssetParts(uploads, path, operations, progress);
    qCDebug(lcStatistics).noquote() << "📸 Asset upload completed, preparing to commit";

    // Checksum: the Base64 text of the raw MD5 digest, streamed from disk.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ScreenshotFileError::unreadable();
    QCryptographicHash md5(QCryptographicHash::Md5);
    if (!md5.addData(&file))
        throw ScreenshotFileError::unreadable();
    file.close();
    // MD5 gives 16 bytes, which become 24 Base64 characters. The hexadecimal form would be 32
    // characters and a different text.
    const QString checksum = QString::fromLatin1(md5.result().toBase64());

    // Commit.
    QString serverId;
    try {
        const asc::CommitAppScreenshot request{reservation.id, checksum};
        serverId = (co_await provider->send(request)).data.id;
    } catch (const std::exception &error) {
        qCCritical(lcStatistics).noquote() << QStringLiteral("❌ Failed to confirm upload: %1").arg(errorText(error));
        throw;
    }
    qCDebug(lcStatistics).noquote() << "📸 Asset committed, proceeding to verify completion";
    if (serverId.isEmpty())
        throw ScreenshotUploadError::missingServerId();

    // Wait for processing; every attempt but the last is followed by a pause.
    for (int attempt = 1; attempt <= AppStoreConnectAppScreenshotsRepository::kMaxPollAttempts; ++attempt) {
        // The polls ask for the id from the reply to the commit. A request that fails is not tried
        // again: its error leaves this function, and uploadScreenshot removes the reservation.
        const asc::GetAppScreenshot request{serverId};
        const auto document = co_await provider->send(request);
        const auto &attributes = document.data.attributes;
        // A reply without a state is no verdict. It uses up one attempt, and the wait goes on.
        const std::optional<QString> state =
            attributes && attributes->assetDeliveryState ? attributes->assetDeliveryState->state : std::nullopt;
        if (state) {
            qCDebug(lcStatistics).noquote()
                << QStringLiteral("📸 Screenshot state: %1 (attempt %2)").arg(*state).arg(attempt);
            if (*state == u"COMPLETE") {
                AppScreenshotPtr result = toScreenshot(document.data, uploadedType, uploadedName);
                // What was committed: a copy of the file given later is known by it.
                if (!result->sourceFileChecksum() || result->sourceFileChecksum()->isEmpty())
                    result->setSourceFileChecksum(checksum);
                qCInfo(lcStatistics).noquote()
                    << QStringLiteral("✅ Successfully uploaded screenshot: %1").arg(uploadedName);
                co_return result;
            }
            if (*state == u"FAILED") {
                QStringList descriptions;
                for (const asc::AppMediaStateError &error : attributes->assetDeliveryState->errors)
                    if (error.description && !error.description->isEmpty())
                        descriptions.append(*error.description);
                // The descriptions are joined into one message, such as "Wrong size, Bad colors".
                // If the service gave none, "Unknown error" stands in for them.
                const QString joined = descriptions.join(u", ");
                throw ScreenshotUploadError::processingFailed(joined.isEmpty() ? QStringLiteral("Unknown error")
                                                                               : joined);
            }
            if (*state == u"AWAITING_UPLOAD")
                throw ScreenshotUploadError::unexpectedState(*state);
            // UPLOAD_COMPLETE means that processing goes on, so it just waits for the next
            // attempt. A state unknown here may still turn into a known one and is put up with
            // until the last attempt, whose error then names that state instead of reporting a
            // timeout.
            if (*state != u"UPLOAD_COMPLETE") {
                qCWarning(lcStatistics).noquote()
                    << QStringLiteral("⚠️ Unknown screenshot state %1 (attempt %2)").arg(*state).arg(attempt);
                if (attempt == AppStoreConnectAppScreenshotsRepository::kMaxPollAttempts)
                    throw ScreenshotUploadError::unexpectedState(*state);
            }
        }
        // No pause after the last attempt, as nothing would be asked after it: 3 attempts would
        // have 2 pauses.
        if (attempt < AppStoreConnectAppScreenshotsRepository::kMaxPollAttempts)
            co_await sleeper(AppStoreConnectAppScreenshotsRepository::kPollPause);
    }
    // Reached when the last attempt still found UPLOAD_COMPLETE or no state at all.
    throw ScreenshotUploadError::processingTimeout();
}

} // namespace

QCoro::Task<AppScreenshotPtr>
AppStoreConnectAppScreenshotsRepository::uploadScreenshot(AppScreenshotPtr screenshot,
                                                          ScreenshotDisplayType displayType, QString localizationId,
                                                          UploadProgressHandler progress)
{
    // Copies: the repository and the caller's entry may go away while this runs.
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    const std::shared_ptr<AssetUploadClient> uploads = m_uploads;
    const Sleeper sleeper = m_sleeper;
    const QString uploadedName = screenshot->fileName();
    const ScreenshotDisplayType uploadedType = screenshot->displayType();

    // Checked before any request, so an entry without a local file costs nothing on the server.
    if (!screenshot->fileURL() || !screenshot->fileURL()->isLocalFile())
        throw ScreenshotUploadError::missingFile();
    const QString path = screenshot->fileURL()->toLocalFile();
    qCDebug(lcStatistics).noquote() << QStringLiteral("📸 Starting upload for: %1").arg(uploadedName);

    // Reserve.
    const std::shared_ptr<ScreenshotSetIds> setIds = m_setIds;
    // Has to be asked before existingSetId, which notes the id it reads and would make the answer
    // true every time. True means the id may be out of date; an id read just now is not looked up
    // a second time when it is refused.
    bool readBefore = setIds->contains(localizationId, displayType);
    QString setId = co_await existingSetId(provider, setIds, displayType, localizationId);
    const QFileInfo info(path);
    // Comes before the reservation, so that none is made for a file that has been moved or deleted
    // since it was chosen.
    if (!info.exists() || !info.isFile())
        throw ScreenshotFileError::unreadable();
    const qint64 fileSize = info.size();
    asc::AppScreenshot reservation;
    // Runs at most twice: the second round starts with readBefore false, and any refusal then
    // leaves the loop as an error.
    for (;;) {
        try {
            const asc::CreateAppScreenshot request{uploadedName, fileSize, setId};
            reservation = (co_await provider->send(request)).data;
            if (!reservation.attributes || !reservation.attributes->uploadOperations)
                throw ScreenshotUploadError::missingUploadOperations();
            break;
        } catch (const std::exception &error) {
            // Null for errors that are not a reply of the service, such as missing upload
            // operations. Those are logged and thrown on without another lookup.
            const auto *refusal = dynamic_cast<const AscError *>(&error);
            // Refused as naming no set, nothing was reserved: the set went since its id
            // was read, and this upload looks for it again (once). Refused for anything
            // else, the set and its id stand.
            const bool setGone = readBefore && refusal && namesNoSet(*refusal);
            if (!setGone) {
                qCCritical(lcStatistics).noquote()
                    << QStringLiteral("❌ Failed to create screenshot record: %1").arg(errorText(error));
                throw;
            }
        }
        readBefore = false;
        setIds->noteGone(localizationId, displayType, setId);
        qCInfo(lcStatistics).noquote()
            << QStringLiteral("The screenshot set for %1 is gone; looking it up again").arg(displaytypes::rawValue(displayType));
        // Another file of the batch may be looking already: its answer serves this one too.
        while (setIds->isFinding(localizationId))
            co_await qCoro(setIds.get(), &ScreenshotSetIds::findingEnded);
        // Reached only when no lookup is running for this localization. No co_await stands between
        // this check and beginFinding, so uploads on one thread cannot both start a lookup: the
        // one that resumes later sees the first one's and waits for it.
        if (const auto known = setIds->find(localizationId, displayType)) {
            setId = *known;
            continue;
        }
        // Gone, it is made again, as the first upload of a type makes its set.
        setIds->beginFinding(localizationId);
        // Stored instead of thrown at once, so that endFinding runs after a failed lookup too.
        // Without that, other uploads of this localization would go on waiting for a lookup that
        // is over.
        std::exception_ptr lookupFailure;
        try {
            // Asks the server, as the refused id was dropped above. Creating comes second, for the
            // case that someone has already made the set again.
            const std::optional<QString> found = co_await setIdOf(provider, setIds, displayType, localizationId);
            if (found)
                setId = *found;
            else
                setId = co_await madeSetId(provider, setIds, displayType, localizationId);
        } catch (...) {
            lookupFailure = std::current_exception();
        }
        // Comes after the new id was noted by the read or the creation, so the uploads that wake
        // up now find it. After a failure they find none, and the next one starts a lookup of its
        // own.
        setIds->endFinding(localizationId);
        if (lookupFailure)
            std::rethrow_exception(lookupFailure);
    }
    qCDebug(lcStatistics).noquote() << QStringLiteral("📸 Asset reservation created with ID: %1").arg(reservation.id);
    std::exception_ptr failure;
    try {
        // Awaited inside the try, so that a failure of any later step, from the first part to the
        // last poll, arrives in the handler below. That handler only stores it, because the
        // removal has to co_await and a catch block may not.
        co_return co_await completeReservation(provider, uploads, sleeper, path, uploadedName, uploadedType,
                                               reservation, progress);
    } catch (...) {
        failure = std::current_exception();
    }
    // A reservation left behind shows in the set as an empty screenshot that counts toward
    // the limit, and a retry would reserve another: it goes with the failed upload.
    try {
        const asc::DeleteAppScreenshot request{reservation.id};
        co_await provider->send(request);
        qCInfo(lcStatistics).noquote()
            << QStringLiteral("🗑️ Removed the reservation %1 of the failed upload").arg(reservation.id);
    } catch (const AscError &error) {
        // Not found: nothing is left behind.
        if (error.httpStatus() != 404)
            failure = reservationLeft(failure, reservation.id, errorText(error));
    } catch (const std::exception &error) {
        failure = reservationLeft(failure, reservation.id, errorText(error));
    }
    // The upload's own error if the reservation is gone, else the joined one from reservationLeft.
    // The caller gets an error even when the removal went well.
    std::rethrow_exception(failure);
}

AppStoreConnectAppStoreVersionsRepository::AppStoreConnectAppStoreVersionsRepository(
    std::shared_ptr<AscRequestProvider> provider)
    : m_provider(std::move(provider))
{
}

QCoro::Task<QList<asc::AppStoreVersionLocalization>>
AppStoreConnectAppStoreVersionsRepository::fetchLocalizations(QString appStoreVersionId)
{
    try {
        const asc::ListAppStoreVersionLocalizationsOfVersion request{appStoreVersionId};
        co_return (co_await m_provider->send(request)).data;
    } catch (const std::exception &error) {
        // An empty list would read as "this version has no localization".
        qCCritical(lcStatistics).noquote() << QStringLiteral("❌ Failed to load the localizations of version %1: %2")
                                                  .arg(appStoreVersionId, errorText(error));
        throw;
    }
}

// Empty for each type, although loadAllScreenshots of this mock has samples for three of them.
QCoro::Task<AppScreenshotList> MockAppScreenshotsRepository::loadScreenshots(ScreenshotDisplayType, QString)
{
    co_return AppScreenshotList{};
}

QCoro::Task<ScreenshotsByType> MockAppScreenshotsRepository::loadAllScreenshots(QString localizationId)
{
    // Ids count from 0 and file names from 1: the first desktop sample has the id desktop_0 and
    // the name Desktop_Screenshot_1.png. They are made as completed, with no file behind them.
    const auto samples = [](const QString &prefix, const QString &name, int count, ScreenshotDisplayType type) {
        AppScreenshotList list;
        for (int i = 0; i < count; ++i)
            list.append(std::make_shared<AppScreenshot>(prefix + QString::number(i),
                                                        QStringLiteral("%1_Screenshot_%2.png").arg(name).arg(i + 1),
                                                        std::nullopt, type, ScreenshotUploadState::completed));
        return list;
    };
    ScreenshotsByType result;
    result.insert(ScreenshotDisplayType::APP_DESKTOP, samples(QStringLiteral("desktop_"), QStringLiteral("Desktop"), 3,
                                                              ScreenshotDisplayType::APP_DESKTOP));
    result.insert(ScreenshotDisplayType::APP_IPHONE_67, samples(QStringLiteral("iphone_"), QStringLiteral("iPhone"), 5,
                                                                ScreenshotDisplayType::APP_IPHONE_67));
    result.insert(
        ScreenshotDisplayType::APP_IPAD_PRO_3GEN_129,
        samples(QStringLiteral("ipad_"), QStringLiteral("iPad"), 4, ScreenshotDisplayType::APP_IPAD_PRO_3GEN_129));
    // Notes a made-up id for each sample type, as a real load does, so that code asking the shared
    // ids sees these sets as existing.
    QMap<ScreenshotDisplayType, QString> sets;
    for (auto it = result.cbegin(); it != result.cend(); ++it)
        sets.insert(it.key(), QStringLiteral("set_") + displaytypes::rawValue(it.key()));
    // There is no request to wait for, so the mark can be taken right in the call.
    m_setIds->noteRead(localizationId, sets, m_setIds->readStarts());
    co_return result;
}

QCoro::Task<AppScreenshotPtr> MockAppScreenshotsRepository::uploadScreenshot(AppScreenshotPtr screenshot,
                                                                             ScreenshotDisplayType, QString,
                                                                             UploadProgressHandler)
{
    // Hands back the very object it was given, at once and without reporting progress.
    co_return screenshot;
}

QCoro::Task<void> MockAppScreenshotsRepository::deleteScreenshot(QString)
{
    // Accepted without effect, as are reordering and creating a set below: the next
    // loadAllScreenshots gives the same 12 samples, 3 desktop, 5 iPhone and 4 iPad.
    co_return;
}

QCoro::Task<void> MockAppScreenshotsRepository::reorderScreenshots(AppScreenshotList, ScreenshotDisplayType, QString)
{
    co_return;
}

QCoro::Task<void> MockAppScreenshotsRepository::createScreenshotSet(ScreenshotDisplayType, QString)
{
    co_return;
}

QCoro::Task<QList<asc::AppStoreVersionLocalization>> MockAppStoreVersionsRepository::fetchLocalizations(QString)
{
    // Reads as a version that has no localizations, not as a failure.
    co_return QList<asc::AppStoreVersionLocalization>{};
}

} // namespace tessaro
