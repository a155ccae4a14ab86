#include "default_r2_storage_service.h"

#include "console.h"
#include "upload_attention.h"
#include "object_names.h"
#include "r2_request_signer.h"
#include "r2_service_error.h"
#include "r2_xml_parser.h"
#include "service_failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <QTimer>

#include <QCoroNetworkReply>
#include <QCoroTimer>

#include <algorithm>
#include <memory>

namespace tessaro {

namespace {

constexpr qsizetype kLoggedBodyLimit = 64 * 1024;
constexpr char kUploadTagHeader[] = "x-amz-meta-tessaro-upload";
// Set on a reply that was aborted on purpose, which is no transport failure.
constexpr char kStoppedProperty[] = "tessaroStopped";

QList<DefaultR2StorageService *> &registry()
{
    static QList<DefaultR2StorageService *> services;
    return services;
}

QString tr(const char *text, int n = -1)
{
    return QCoreApplication::translate("DefaultR2StorageService", text, nullptr, n);
}

// What went wrong with a request that got no answer, from the transport's
// error. Qt ends a transfer that outlives its timeout as cancelled
// ("Operation canceled"), though nobody cancelled it: the store did not
// answer. A connection cut while the body was being sent is sent again on a
// new connection, and Qt tells that one's failure: "Connection refused" for
// a store that went away, when what the user lost was the transfer. A store
// that answers before the body is all in and resets the connection leaves
// Qt an "Unknown error" of the socket.
QString transportFailure(const QNetworkReply &reply, int timeoutMs, bool bodySent)
{
    switch (reply.error()) {
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return serviceFailureText(ServiceFailure::NoAnswer, tr("The store"),
                                  tr(" (within %n second(s))", timeoutMs / 1000));
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::UnknownNetworkError:
        if (bodySent)
            return tr("The connection to the store was lost while sending");
        if (reply.error() == QNetworkReply::RemoteHostClosedError)
            return tr("The connection to the store was lost before it answered");
        break;
    default: break;
    }
    return reply.errorString();
}

struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

// Why an upload failed, as the report names it: the report already says the
// file was not uploaded.
QString failureReason(const std::exception &error)
{
    const auto *serviceError = dynamic_cast<const R2ServiceError *>(&error);
    if (serviceError && serviceError->kind() == R2ServiceError::Kind::uploadFailed)
        return serviceError->message();
    return QString::fromUtf8(error.what());
}

QString fileNameOf(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    return QFileInfo(trimmed).fileName();
}

// Error documents of some stores echo the string to sign, the canonical
// request and the signature they were given; none of that may reach a log.
QString redactedBody(const QByteArray &body)
{
    static const QRegularExpression secretElements(
        QStringLiteral("<(StringToSign|StringToSignBytes|CanonicalRequest|CanonicalRequestBytes|SignatureProvided|"
                       "AWSAccessKeyId)>.*?</\\1>"),
        QRegularExpression::DotMatchesEverythingOption);
    QString text = QString::fromUtf8(body);
    text.replace(secretElements, QStringLiteral("<\\1>(redacted)</\\1>"));
    return text;
}

// A store that failed or is busy judged nothing: it is told as unavailable or busy, the same
// sentence every service's outage reads as, with the store's own code only as detail.
std::optional<QString> storeOutageText(int status, const QByteArray &body)
{
    const ServiceFailure failure = serviceFailureOf(status);
    if (failure == ServiceFailure::Refused)
        return std::nullopt;
    QString detail = QStringLiteral(" (HTTP %1").arg(status);
    if (const auto error = parseStoreError(body)) {
        const QString reason = error->code.isEmpty() ? error->message : error->code;
        if (!reason.isEmpty())
            detail += QStringLiteral(": ") + reason;
    }
    return serviceFailureText(failure, tr("The store"), detail + u')');
}

// What the store answered, its status first: the server did answer, with a refusal.
QString storeAnswerText(int status, const QByteArray &body)
{
    if (const std::optional<QString> outage = storeOutageText(status, body))
        return *outage;
    QString text = tr("The store answered with HTTP status %1").arg(status);
    if (const auto error = parseStoreError(body)) {
        if (!error->message.isEmpty() && !error->code.isEmpty())
            return text + QStringLiteral(": %1 (%2)").arg(error->message, error->code);
        if (!error->code.isEmpty() || !error->message.isEmpty())
            return text + QStringLiteral(": ") + (error->code.isEmpty() ? error->message : error->code);
    }
    return text;
}

QString storeFailureText(int status, const QByteArray &body)
{
    if (const std::optional<QString> outage = storeOutageText(status, body))
        return *outage;
    if (const auto error = parseStoreError(body)) {
        if (!error->message.isEmpty() && !error->code.isEmpty())
            return QStringLiteral("%1 (%2)").arg(error->message, error->code);
        if (!error->code.isEmpty())
            return error->code;
    }
    return QStringLiteral("The store answered with status %1").arg(status);
}

void refuseControlCharacters(const QString &value, const QString &what)
{
    if (containsControlCharacter(value))
        throw R2ServiceError(R2ServiceError::Kind::invalidInput,
                             QStringLiteral("%1 must not contain line breaks or control characters").arg(what));
}

void refuseOverlongKey(const QString &key)
{
    if (const std::optional<QString> problem = objectKeyProblem(key))
        throw R2ServiceError(R2ServiceError::Kind::invalidInput, *problem);
}

void refuseDotSegments(const QString &key)
{
    if (hasDotSegment(key))
        throw R2ServiceError(R2ServiceError::Kind::invalidInput,
                             QStringLiteral("“.” and “..” cannot be part of an object name"));
}

// Only a CopyObjectResult document proves the copy: a store may answer 200
// and report the failure in the body, or answer with no body at all.
bool confirmsCopy(const QByteArray &body)
{
    QXmlStreamReader reader(body);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            return reader.name() == u"CopyObjectResult";
    }
    return false;
}

void refuseUnsafeConfiguration(const R2Configuration &configuration)
{
    if (configuration.hasControlCharacters())
        throw R2ServiceError(R2ServiceError::Kind::invalidInput,
                             QStringLiteral("The settings must not contain line breaks or control characters"));
}

QString encodedListQuery(const std::optional<QString> &prefix, const std::optional<QString> &token, bool delimited)
{
    QStringList items;
    if (prefix)
        items << QStringLiteral("prefix=") + R2RequestSigner::uriEncode(*prefix);
    if (token)
        items << QStringLiteral("continuation-token=") + R2RequestSigner::uriEncode(*token);
    if (delimited)
        items << QStringLiteral("delimiter=%2F");
    items << QStringLiteral("list-type=2");
    return items.join(u'&');
}

} // namespace

DefaultR2StorageService::DefaultR2StorageService(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
    registry().append(this);
}

DefaultR2StorageService::~DefaultR2StorageService()
{
    registry().removeAll(this);
    // A clean-up still under way ends here, not at a pause's end after the
    // service is gone: it looks no more and leaves nothing waiting.
    breakOffClearingUps(m_clearingUps.keys());
}

void DefaultR2StorageService::ClearingUpPause::await_suspend(std::coroutine_handle<> waiting)
{
    service->m_clearingUps[record].pausing = waiting;
    QTimer::singleShot(milliseconds, service, [service = service, record = record] { service->wakeClearingUp(record); });
}

void DefaultR2StorageService::wakeClearingUp(const QUuid &record)
{
    const auto clearing = m_clearingUps.find(record);
    if (clearing == m_clearingUps.end() || !clearing->pausing)
        return;
    std::exchange(clearing->pausing, {}).resume();
}

void DefaultR2StorageService::breakOffClearingUps(const QList<QUuid> &records)
{
    for (const QUuid &record : records) {
        const auto clearing = m_clearingUps.find(record);
        if (clearing == m_clearingUps.end())
            continue;
        clearing->brokenOff = true;
        // In flight, or pausing before its next look.
        if (const QPointer<QNetworkReply> reply = clearing->reply) {
            reply->setProperty(kStoppedProperty, true);
            reply->abort();
        } else {
            wakeClearingUp(record);
        }
    }
}

QList<DefaultR2StorageService *> DefaultR2StorageService::instances()
{
    return registry();
}

bool DefaultR2StorageService::isIdle() const
{
    return m_inFlight.isEmpty() && *m_uploadsRunning == 0;
}

void DefaultR2StorageService::emitIdleIfSo()
{
    if (isIdle())
        emit idle();
}

void DefaultR2StorageService::stopEverything()
{
    m_refusing = true;
    stopUploads();
    // Aborted replies answer at once, and what waited on them goes on to its end.
    const QSet<QNetworkReply *> inFlight = m_inFlight;
    for (QNetworkReply *reply : inFlight) {
        if (m_inFlight.contains(reply)) {
            reply->setProperty(kStoppedProperty, true);
            reply->abort();
        }
    }
    emitIdleIfSo();
}

QCoro::Task<void> DefaultR2StorageService::awaitReply(QNetworkReply *reply)
{
    m_inFlight.insert(reply);
    co_await reply;
    m_inFlight.remove(reply);
    // Whoever waits goes on before anyone hears that nothing runs.
    QTimer::singleShot(0, this, &DefaultR2StorageService::emitIdleIfSo);
    if (reply->property(kStoppedProperty).toBool())
        throw R2RequestStopped();
}

void DefaultR2StorageService::setConfiguration(std::optional<R2Configuration> configuration)
{
    if (m_configuration == configuration)
        return;
    m_configuration = std::move(configuration);
    emit configurationChanged();
}

void DefaultR2StorageService::removeConfiguration()
{
    // Gone before anything is stopped: whatever goes on from an ended
    // request finds no settings to send another with.
    const bool had = m_configuration.has_value();
    m_configuration.reset();
    stopRunning(tr("Stopped: the storage settings were removed"));
    if (had)
        emit configurationChanged();
}

R2Configuration DefaultR2StorageService::requireConfiguration() const
{
    if (!m_configuration)
        throw R2ServiceError(R2ServiceError::Kind::notConfigured);
    refuseUnsafeConfiguration(*m_configuration);
    return *m_configuration;
}

QUrl DefaultR2StorageService::makeUrl(const R2Configuration &configuration, const QString &key,
                                      const QString &encodedQuery)
{
    // A URL's "." and ".." segments are resolved on the way (by the client or
    // the store), so such a key would address another object, or a bucket.
    refuseDotSegments(key);
    if (hasDotSegment(configuration.bucketName) || configuration.bucketName.contains(u'/'))
        throw R2ServiceError(R2ServiceError::Kind::invalidInput, QStringLiteral("The bucket name is not valid"));
    QString text = R2RequestSigner::objectURL(configuration, key);
    if (!encodedQuery.isEmpty())
        text += u'?' + encodedQuery;
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        throw R2ServiceError(R2ServiceError::Kind::invalidEndpoint);
    return url;
}

QCoro::Task<DefaultR2StorageService::Response> DefaultR2StorageService::send(R2Request request, ProgressFn progress,
                                                                             QIODevice *bodyDevice, QUuid upload,
                                                                             QUuid clearingUp)
{
    if (m_refusing)
        throw R2RequestStopped();
    QNetworkRequest networkRequest(request.url);
    networkRequest.setTransferTimeout(m_timeoutMs);
    for (const auto &[name, value] : request.headers())
        networkRequest.setRawHeader(name, value);
    const QByteArray method = request.method.isEmpty() ? QByteArray("GET") : request.method;
    QNetworkReply *raw = nullptr;
    if (method == "GET")
        raw = m_network->get(networkRequest);
    else if (method == "PUT" && bodyDevice)
        raw = m_network->put(networkRequest, bodyDevice);
    else if (method == "PUT")
        raw = m_network->put(networkRequest, request.body);
    else if (method == "DELETE")
        raw = m_network->deleteResource(networkRequest);
    else if (method == "HEAD")
        raw = m_network->head(networkRequest);
    else
        raw = m_network->sendCustomRequest(networkRequest, method, request.body);
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(raw);
    // Whether any of the body went out: a failure after that cut the transfer.
    auto bodySent = std::make_shared<bool>(false);
    connect(raw, &QNetworkReply::uploadProgress, this, [bodySent](qint64 sent, qint64) {
        if (sent > 0)
            *bodySent = true;
    });
    if (progress) {
        connect(raw, &QNetworkReply::uploadProgress, this,
                [progress](qint64 sent, qint64 total) { progress(sent, total); });
    }
    // A request made for an upload record ends with it: a Stop or Cancel
    // aborts every request registered under the record, a name check too.
    const bool forRecord = !upload.isNull() && m_recordIndex.contains(upload);
    if (!upload.isNull())
        m_runningUploads.insert(upload, raw);
    if (const auto clearing = m_clearingUps.find(clearingUp); !clearingUp.isNull() && clearing != m_clearingUps.end())
        clearing->reply = raw;
    std::optional<R2RequestStopped> stopped;
    try {
        co_await awaitReply(raw);
    } catch (const R2RequestStopped &error) {
        stopped = error;
    }
    if (const auto clearing = m_clearingUps.find(clearingUp);
        !clearingUp.isNull() && clearing != m_clearingUps.end() && clearing->reply == raw)
        clearing->reply.clear();
    if (!upload.isNull()) {
        if (m_runningUploads.value(upload) == raw)
            m_runningUploads.remove(upload);
        if (forRecord) {
            const UploadProgress *progress = record(upload);
            if (!progress || !progress->isRunning())
                throw R2UploadCancelled();
        }
    }
    if (stopped)
        throw *stopped;
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw R2TransportError(transportFailure(*raw, m_timeoutMs, *bodySent));
    co_return Response{status.toInt(), raw->readAll(), raw->rawHeader("ETag"), raw->rawHeader(kUploadTagHeader)};
}

R2ListingResult DefaultR2StorageService::parseListResponse(const QByteArray &body) const
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder.decode(body);
    if (decoder.hasError())
        throw R2ServiceError(R2ServiceError::Kind::operationFailed, QStringLiteral("Invalid response data"));
    console::print(QStringLiteral("📄 Raw XML Response:"));
    console::print(body.size() <= kLoggedBodyLimit ? redactedBody(body)
                                                   : QStringLiteral("(%1 bytes)").arg(body.size()));
    Q_UNUSED(decoded);
    return R2XMLParser().parse(body);
}

QCoro::Task<R2ListingResult> DefaultR2StorageService::listFiles(std::optional<QString> prefix,
                                                                std::optional<QString> continuationToken)
{
    const R2Configuration configuration = requireConfiguration();
    console::print(QStringLiteral("📂 Listing files with prefix: ") + prefix.value_or(QStringLiteral("nil")));
    try {
        R2Request request;
        request.method = "GET";
        request.url = makeUrl(configuration, {}, encodedListQuery(prefix, continuationToken, true));
        R2RequestSigner::signRequest(request, configuration);
        const Response response = co_await send(std::move(request));
        // A refused signature, a missing bucket or a denied listing answers
        // with an error document: that is a failure, never an empty folder.
        if (response.status < 200 || response.status > 299 || parseStoreError(response.body))
            throw R2ServiceError(R2ServiceError::Kind::operationFailed,
                                 storeFailureText(response.status, response.body));
        R2ListingResult result = parseListResponse(response.body);
        console::print(QStringLiteral("✅ Successfully listed %1 items").arg(result.files.size()));
        co_return result;
    } catch (const std::exception &error) {
        console::print(QStringLiteral("❌ Failed to list files: ") + QString::fromUtf8(error.what()));
        throw;
    }
}

QCoro::Task<QStringList> DefaultR2StorageService::listAllKeys(QString prefix)
{
    const R2Configuration configuration = requireConfiguration();
    QStringList keys;
    std::optional<QString> token;
    QSet<QString> seenTokens;
    do {
        R2Request request;
        request.method = "GET";
        request.url = makeUrl(configuration, {}, encodedListQuery(prefix, token, false));
        R2RequestSigner::signRequest(request, configuration);
        const Response response = co_await send(std::move(request));
        if (response.status < 200 || response.status > 299 || parseStoreError(response.body))
            throw R2ServiceError(R2ServiceError::Kind::operationFailed,
                                 storeFailureText(response.status, response.body));
        const R2ListingResult page = R2XMLParser().parse(response.body);
        for (const R2FileItem &item : page.files)
            keys.append(item.key);
        token = nextContinuationToken(page, seenTokens);
    } while (token);
    co_return keys;
}

const UploadProgress *DefaultR2StorageService::record(const QUuid &id) const
{
    const auto found = m_recordIndex.constFind(id);
    return found == m_recordIndex.cend() ? nullptr : &m_uploadProgresses.at(*found);
}

void DefaultR2StorageService::rebuildRecordIndex()
{
    m_recordIndex.clear();
    m_tally = {};
    for (qsizetype i = 0; i < m_uploadProgresses.size(); ++i) {
        m_recordIndex.insert(m_uploadProgresses.at(i).id, i);
        tallyRecord(i, 1);
    }
}

DefaultR2StorageService::RecordRow DefaultR2StorageService::rowOf(const UploadProgress &record)
{
    if (record.isCompleted())
        return RecordRow::completed;
    if (record.isQueued() || (!record.isRunning() && record.uploadedBytes == 0))
        return RecordRow::unsent;
    return RecordRow::sent;
}

void DefaultR2StorageService::tallyRecord(qsizetype position, int sign)
{
    const UploadProgress &record = m_uploadProgresses.at(position);
    // A cleared record has no row and counts for none.
    if (record.cleared)
        return;
    const auto state = std::size_t(record.state);
    m_tally.states.at(state) += sign;
    const RecordRow row = rowOf(record);
    if (row == RecordRow::unsent)
        m_tally.unsentStates.at(state) += sign;
    std::set<qsizetype> &rows = row == RecordRow::unsent ? m_tally.unsent
                                : row == RecordRow::sent ? m_tally.sent
                                                         : m_tally.completed;
    if (sign > 0)
        rows.insert(position);
    else
        rows.erase(position);
}

void DefaultR2StorageService::updateRecord(const QUuid &id, const std::function<void(UploadProgress &)> &change)
{
    const auto found = m_recordIndex.constFind(id);
    if (found == m_recordIndex.cend())
        return;
    UploadProgress &record = m_uploadProgresses[*found];
    const UploadState before = record.state;
    tallyRecord(*found, -1);
    change(record);
    tallyRecord(*found, 1);
    emit uploadRecordChanged(id);
    // A tick of bytes concerns its own row only; a change of state may
    // change what the whole card says.
    if (record.state != before)
        emit uploadProgressesChanged();
}

QList<QUuid> DefaultR2StorageService::queueUploads(const QList<QPair<QString, qint64>> &files)
{
    return addRecords(files, UploadState::waiting);
}

QList<QUuid> DefaultR2StorageService::addRecords(const QList<QPair<QString, qint64>> &files, UploadState state)
{
    QList<QUuid> ids;
    ids.reserve(files.size());
    for (const auto &[key, totalBytes] : files) {
        UploadProgress record;
        record.id = QUuid::createUuid();
        record.fileName = fileNameOf(key);
        record.key = key;
        record.totalBytes = totalBytes;
        record.state = state;
        m_recordIndex.insert(record.id, m_uploadProgresses.size());
        m_uploadProgresses.append(record);
        tallyRecord(m_uploadProgresses.size() - 1, 1);
        ids.append(record.id);
    }
    // Once for the whole batch: a folder of thousands of files is one change.
    if (!ids.isEmpty())
        emit uploadProgressesChanged();
    return ids;
}

void DefaultR2StorageService::failQueued(const QUuid &record, const QString &reason)
{
    updateRecord(record, [&reason](UploadProgress &progress) {
        if (!progress.isRunning())
            return;
        progress.state = UploadState::failed;
        progress.error = reason;
        progress.reason = reason;
    });
}

QString DefaultR2StorageService::fileInReport(const QString &localPath, const QString &folder)
{
    return localPath + QChar(0) + folder;
}

QList<UploadProgress> DefaultR2StorageService::uploadProgresses() const
{
    QList<UploadProgress> rows;
    rows.reserve(m_tally.rows());
    for (const UploadProgress &record : m_uploadProgresses) {
        if (!record.cleared)
            rows.append(record);
    }
    return rows;
}

QList<DefaultR2StorageService::NotUploaded> DefaultR2StorageService::notUploaded() const
{
    QList<NotUploaded> files;
    files.reserve(m_reported.size());
    for (const QUuid &id : m_reported) {
        const UploadProgress *named = record(id);
        if (!named || !named->notUploaded)
            continue;
        NotUploaded file{*named->notUploaded, id};
        files.append(file);
    }
    // The newest batch first; within a batch, the order its files were chosen in.
    std::sort(files.begin(), files.end(), [](const NotUploaded &first, const NotUploaded &second) {
        return first.batch != second.batch ? first.batch > second.batch : first.order < second.order;
    });
    return files;
}

void DefaultR2StorageService::reportNotUploaded(const QUuid &record, const UploadProgress::NotUploaded &file)
{
    QUuid id = record;
    if (!m_recordIndex.contains(id)) {
        // Its row was cleared away before it was named (a new batch came
        // while a stopped upload cleaned up): a record without a row keeps
        // the report's entry, so that nothing not uploaded goes unsaid.
        UploadProgress standIn;
        standIn.id = id.isNull() ? QUuid::createUuid() : id;
        standIn.key = file.folder.isEmpty() ? file.name : file.folder + u'/' + file.name;
        standIn.fileName = fileNameOf(standIn.key);
        standIn.state = file.outcome;
        standIn.cleared = true;
        id = standIn.id;
        m_recordIndex.insert(id, m_uploadProgresses.size());
        m_uploadProgresses.append(standIn);
    }
    // Named once, with its last reason: an earlier entry of the same file goes.
    const QString named = fileInReport(file.localPath, file.folder);
    QSet<QUuid> letGo;
    if (const QUuid earlier = m_reported.value(named); !earlier.isNull() && earlier != id && unreport(earlier))
        letGo.insert(earlier);
    updateRecord(id, [&file](UploadProgress &progress) {
        progress.notUploaded = file;
        // What the user cancelled calls for no one's attention.
        progress.notUploaded->unseen = !file.isCancelled();
    });
    m_reported.insert(named, id);
    dropRecords(letGo);
    if (file.isCancelled()) {
        console::print(QStringLiteral("⏹️ %1: %2: %3")
                           .arg(file.outcome == UploadState::stopped ? QStringLiteral("Stopped")
                                                                     : QStringLiteral("Cancelled"),
                                file.name, file.reason));
        emit notUploadedChanged();
        return;
    }
    console::print(QStringLiteral("❌ Not uploaded: %1: %2").arg(file.name, file.reason));
    emit notUploadedChanged();
    UploadAttention::instance().notify();
}

bool DefaultR2StorageService::unreport(const QUuid &record)
{
    const auto found = m_recordIndex.constFind(record);
    if (found == m_recordIndex.cend())
        return false;
    UploadProgress &named = m_uploadProgresses[*found];
    if (!named.notUploaded)
        return false;
    const QString file = fileInReport(named.notUploaded->localPath, named.notUploaded->folder);
    if (m_reported.value(file) == record)
        m_reported.remove(file);
    named.notUploaded.reset();
    if (named.cleared)
        return true;
    emit uploadRecordChanged(record);
    return false;
}

void DefaultR2StorageService::dropRecords(const QSet<QUuid> &records)
{
    if (records.isEmpty())
        return;
    if (records.size() == 1) {
        const auto found = m_recordIndex.constFind(*records.cbegin());
        if (found == m_recordIndex.cend())
            return;
        m_uploadProgresses.removeAt(*found);
    } else {
        m_uploadProgresses.removeIf([&records](const UploadProgress &record) { return records.contains(record.id); });
    }
    // The records behind the ones that went moved up: their positions are
    // found again, once for all that went.
    rebuildRecordIndex();
}

void DefaultR2StorageService::removeFromReport(const QString &localPath, const QString &folder)
{
    const QUuid named = m_reported.value(fileInReport(localPath, folder));
    if (named.isNull())
        return;
    if (unreport(named))
        dropRecords({named});
    emit notUploadedChanged();
    UploadAttention::instance().notify();
}

int DefaultR2StorageService::unseenNotUploaded() const
{
    int unseen = 0;
    for (const QUuid &id : m_reported) {
        const UploadProgress *named = record(id);
        unseen += named && named->notUploaded && named->notUploaded->unseen ? 1 : 0;
    }
    return unseen;
}

void DefaultR2StorageService::dismissNotUploaded(bool cancelled)
{
    QList<QUuid> dismissed;
    for (const QUuid &id : std::as_const(m_reported)) {
        const UploadProgress *named = record(id);
        if (named && named->notUploaded && named->notUploaded->isCancelled() == cancelled)
            dismissed.append(id);
    }
    QSet<QUuid> letGo;
    for (const QUuid &id : std::as_const(dismissed))
        if (unreport(id))
            letGo.insert(id);
    // Dismissed where the report is read: what stays of it has been seen.
    markSeen();
    dropRecords(letGo);
    emit notUploadedChanged();
    UploadAttention::instance().notify();
}

void DefaultR2StorageService::markSeen()
{
    for (const QUuid &id : std::as_const(m_reported)) {
        if (const auto found = m_recordIndex.constFind(id); found != m_recordIndex.cend()) {
            if (std::optional<UploadProgress::NotUploaded> &named = m_uploadProgresses[*found].notUploaded)
                named->unseen = false;
        }
    }
}

void DefaultR2StorageService::markNotUploadedSeen()
{
    if (unseenNotUploaded() == 0)
        return;
    markSeen();
    UploadAttention::instance().notify();
}

// Counts an upload as running for as long as it is alive. The count is
// shared, not the service's own: a suspended upload may outlive its service.
class DefaultR2StorageService::UploadActivity {
public:
    UploadActivity(std::shared_ptr<int> count, std::function<void()> ended)
        : m_count(std::move(count))
        , m_ended(std::move(ended))
    {
        ++*m_count;
    }
    ~UploadActivity()
    {
        --*m_count;
        m_ended();
    }
    UploadActivity(const UploadActivity &) = delete;
    UploadActivity &operator=(const UploadActivity &) = delete;

private:
    std::shared_ptr<int> m_count;
    std::function<void()> m_ended;
};

DefaultR2StorageService::UploadActivity DefaultR2StorageService::uploadActivity()
{
    const QPointer<DefaultR2StorageService> guard(this);
    return UploadActivity(m_uploadsRunning, [guard] {
        if (guard)
            QTimer::singleShot(0, guard, &DefaultR2StorageService::emitIdleIfSo);
    });
}

QCoro::Task<R2OperationResult> DefaultR2StorageService::uploadFile(QString localPath, QString key)
{
    const QUuid none;
    co_return co_await upload(std::move(localPath), std::move(key), none);
}

QCoro::Task<R2OperationResult> DefaultR2StorageService::upload(QString localPath, QString key, QUuid queued,
                                                               std::optional<std::optional<ObjectHead>> head)
{
    const UploadActivity activity = uploadActivity();
    // A waiting record that ended before its turn: nothing is sent.
    if (!queued.isNull()) {
        const UploadProgress *waiting = record(queued);
        if (!waiting || !waiting->isRunning())
            throw R2UploadCancelled();
    }
    if (m_refusing) {
        if (!queued.isNull())
            endUpload(queued, UploadState::stopped);
        throw R2UploadCancelled();
    }
    const QString fileName = fileNameOf(localPath);
    // Read as the transfer goes: a file of any size costs a few buffers.
    // The network thread may still read from it for a moment after the
    // transfer broke off, and this upload ends at once then: the file goes
    // only after the transfer's reply, which goes later too.
    auto *const opened = new QFile(localPath);
    const auto closeLater = qScopeGuard([opened] { opened->deleteLater(); });
    QFile &file = *opened;
    R2Configuration configuration;
    try {
        configuration = requireConfiguration();
        refuseControlCharacters(key, QStringLiteral("Object names"));
        refuseDotSegments(key);
        refuseOverlongKey(key);
        console::print(QStringLiteral("⬆️ Uploading file: %1 to key: %2").arg(fileName, key));
        if (!file.open(QIODevice::ReadOnly) || QFileInfo(localPath).isDir())
            throw R2ServiceError(R2ServiceError::Kind::uploadFailed,
                                 // Told beside the file's name wherever it shows.
                                 QStringLiteral("Could not read the file: %1").arg(file.errorString()));
    } catch (const std::exception &error) {
        // A waiting record does not wait on for a file that will never go.
        if (!queued.isNull()) {
            updateRecord(queued, [&error](UploadProgress &progress) {
                if (!progress.isRunning())
                    return;
                progress.state = UploadState::failed;
                progress.error = QString::fromUtf8(error.what());
                progress.reason = failureReason(error);
            });
        }
        throw;
    }
    const qint64 size = file.size();

    // The record carries the key the file is stored under, which differs
    // from the local name when the user chose to keep both.
    QUuid record = queued;
    if (record.isNull()) {
        record = addRecords({{key, size}}, UploadState::sending).constFirst();
    } else {
        updateRecord(record, [&key, size](UploadProgress &progress) {
            progress.state = UploadState::sending;
            progress.key = key;
            progress.fileName = fileNameOf(key);
            progress.totalBytes = size;
        });
    }
    // Each PUT carries its record id, so that a cancel removes exactly what
    // its own broken transfer left behind and never a later upload or a
    // replacement of the same key.
    const QByteArray uploadTag = record.toByteArray(QUuid::WithoutBraces);
    // What the key held before: a store may keep a broken transfer's part
    // without its metadata, and such a part is told by its changed ETag.
    // When that cannot be told, the PUT still goes (it reports its own
    // failure) and only a tagged part is removed. A batch's name check has
    // just looked, and is not made twice.
    std::optional<ObjectHead> before;
    bool knownBefore = false;
    quint64 writesAtStart = 0;
    bool cancelled = false;
    // The key is this upload's from now on: a cancelled earlier upload of
    // it that is still clearing up behind it leaves it alone from here.
    const quint64 claim = ++m_keyWrites[key];
    try {
        if (head) {
            before = *head;
            knownBefore = true;
        } else {
            try {
                before = co_await objectHead(key, record);
                knownBefore = true;
            } catch (const R2UploadCancelled &) {
                throw;
            } catch (const R2RequestStopped &) {
                throw;
            } catch (const std::exception &) {
            }
        }
        if (const UploadProgress *progress = this->record(record); !progress || !progress->isRunning())
            throw R2UploadCancelled();
        // A removal sent before the claim may still be on its way: the PUT
        // goes once it has been answered, so it cannot remove this upload.
        const QPointer<DefaultR2StorageService> guard(this);
        while (guard && m_clearing.value(key) > 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        if (!guard)
            throw R2UploadCancelled();
        if (const UploadProgress *progress = this->record(record); !progress || !progress->isRunning())
            throw R2UploadCancelled();
        writesAtStart = claim;
        R2Request request;
        request.method = "PUT";
        request.url = makeUrl(configuration, key);
        request.setHeader("Content-Type", "application/octet-stream");
        request.setHeader("Content-Length", QByteArray::number(size));
        request.setHeader(kUploadTagHeader, uploadTag);
        R2RequestSigner::signRequest(request, configuration);
        ProgressFn onProgress = [this, record](qint64 sent, qint64) {
            // A transfer broken off reports nothing sent; the row keeps what
            // had gone when it was stopped or cancelled.
            updateRecord(record, [sent](UploadProgress &progress) {
                if (progress.isRunning())
                    progress.uploadedBytes = std::min(sent, progress.totalBytes);
            });
        };
        const Response response = co_await send(std::move(request), std::move(onProgress), &file, record);
        if (response.status != 200)
            throw R2ServiceError(R2ServiceError::Kind::uploadFailed, storeAnswerText(response.status, response.body));
    } catch (const R2UploadCancelled &) {
        cancelled = true;
    } catch (const R2RequestStopped &) {
        cancelled = true;
    } catch (const std::exception &error) {
        const QString description = QString::fromUtf8(error.what());
        updateRecord(record, [&description, &error](UploadProgress &progress) {
            progress.uploadedBytes = 0;
            progress.state = UploadState::failed;
            progress.error = description;
            progress.reason = failureReason(error);
        });
        console::print(QStringLiteral("❌ Upload failed: ") + description);
        // A transfer that broke off unanswered (the store silent past the
        // timeout, the connection lost) may leave a part at a store that
        // keeps one, as a cancelled one may: it is cleared away the same way.
        if (dynamic_cast<const R2TransportError *>(&error)) {
            QCoro::Task<void> clearing = clearUpAfter(key, record, uploadTag, before, knownBefore, writesAtStart);
            Q_UNUSED(clearing);
        }
        throw;
    }
    if (cancelled) {
        // What ended it is on its record already (Stop or its own Cancel);
        // a transfer broken off by quitting counts as stopped.
        updateRecord(record, [](UploadProgress &progress) {
            if (progress.isRunning())
                progress.state = UploadState::stopped;
        });
        console::print(QStringLiteral("⏹️ Upload cancelled: ") + fileName);
        // The batch goes on (or ends) now: what the broken transfer left is
        // the service's to clear away, behind it.
        QCoro::Task<void> clearing = clearUpAfter(key, record, uploadTag, before, knownBefore, writesAtStart);
        Q_UNUSED(clearing);
        throw R2UploadCancelled();
    }
    updateRecord(record, [](UploadProgress &progress) {
        progress.uploadedBytes = progress.totalBytes;
        progress.state = UploadState::completed;
        progress.error.reset();
        progress.reason.reset();
    });
    console::print(QStringLiteral("✅ Successfully uploaded: ") + fileName);
    co_return R2OperationResult{true, QStringLiteral("File uploaded successfully"), {}};
}

QCoro::Task<void> DefaultR2StorageService::clearUpAfter(QString key, QUuid record, QByteArray uploadTag,
                                                       std::optional<ObjectHead> before, bool knownBefore,
                                                       quint64 writesAtStart)
{
    // A store that keeps what arrived of a broken transfer may finish
    // writing it only a moment after the transfer broke off, so the key
    // is looked at more than once. What goes is this upload's own part:
    // one with its tag, or one without any tag that was not there
    // before. Once another write of the key has started here, the key
    // is that write's and is left alone. These requests are the file's:
    // a Stop or a removal of the settings that comes meanwhile breaks
    // them off with the rest of the batch.
    const QPointer<DefaultR2StorageService> self(this);
    m_clearingUps.insert(record, {});
    const auto clearedUp = qScopeGuard([self, record] {
        if (self)
            self->m_clearingUps.remove(record);
    });
    const auto brokenOff = [self, record] { return !self || self->m_clearingUps.value(record).brokenOff; };
    try {
        for (const int pauseMs : {0, 250, 500, 1000, 2000}) {
            // Quitting sends nothing more and waits for nothing; a file
            // stopped before its PUT left nothing behind.
            if (brokenOff() || m_refusing || writesAtStart == 0 || m_keyWrites.value(key) != writesAtStart)
                break;
            if (pauseMs > 0) {
                ClearingUpPause pause{this, record, pauseMs};
                co_await pause;
            }
            if (brokenOff() || m_keyWrites.value(key) != writesAtStart)
                break;
            const QUuid noRecord;
            std::optional<ObjectHead> after;
            bool looked = true;
            try {
                after = co_await headOf(key, noRecord, record);
            } catch (const R2TransportError &error) {
                // The store out of reach still: it may keep the part once
                // it is back, so the next look goes as planned.
                console::print(QStringLiteral("⚠️ Could not look for what the ended upload left: ") +
                               QString::fromUtf8(error.what()));
                looked = false;
            }
            if (!self || !looked || !after || m_keyWrites.value(key) != writesAtStart)
                continue;
            const bool ownTag = after->uploadTag == uploadTag;
            const bool untaggedNewPart =
                knownBefore && after->uploadTag.isEmpty() && (!before || before->etag != after->etag);
            if (ownTag || untaggedNewPart) {
                console::print(QStringLiteral("🗑️ Removing what the ended upload left: ") + key);
                ++m_clearing[key];
                const auto cleared = qScopeGuard([self, key] {
                    if (self && --self->m_clearing[key] <= 0)
                        self->m_clearing.remove(key);
                });
                co_await deleteKey(key, record);
            }
        }
    } catch (const R2RequestStopped &) {
        console::print(QStringLiteral("⏹️ Clearing up the ended upload was broken off: ") + key);
    } catch (const std::exception &error) {
        console::print(QStringLiteral("❌ Could not clear the ended upload: ") +
                       QString::fromUtf8(error.what()));
    }
}

void DefaultR2StorageService::clearFinishedUploads()
{
    // What the report names keeps its record, without its row.
    bool cleared = false;
    for (UploadProgress &record : m_uploadProgresses) {
        if (!record.isRunning() && record.notUploaded && !record.cleared)
            cleared = record.cleared = true;
    }
    const qsizetype removed = m_uploadProgresses.removeIf(
        [](const UploadProgress &record) { return !record.isRunning() && !record.notUploaded; });
    if (removed > 0 || cleared) {
        rebuildRecordIndex();
        emit uploadProgressesChanged();
    }
}

void DefaultR2StorageService::cancelUpload(const QUuid &record)
{
    endUpload(record, UploadState::cancelled);
}

void DefaultR2StorageService::endUpload(const QUuid &record, UploadState state)
{
    if (markEnded(record, state, std::nullopt))
        breakOff(record);
}

bool DefaultR2StorageService::markEnded(const QUuid &record, UploadState state,
                                        const std::optional<QString> &reason)
{
    const UploadProgress *running = this->record(record);
    if (!running || !running->isRunning())
        return false;
    updateRecord(record, [state, &reason](UploadProgress &progress) {
        progress.state = state;
        progress.reason = reason;
    });
    return true;
}

void DefaultR2StorageService::breakOff(const QUuid &record)
{
    // Whatever is in flight for it, a transfer or a name check, ends now and
    // sees the record ended.
    if (const QPointer<QNetworkReply> reply = m_runningUploads.value(record))
        reply->abort();
}

void DefaultR2StorageService::stopUploads()
{
    stopRunning(std::nullopt);
}

void DefaultR2StorageService::stopRunning(const std::optional<QString> &reason)
{
    QList<QUuid> running;
    for (const UploadProgress &record : std::as_const(m_uploadProgresses)) {
        if (record.isRunning())
            running.append(record.id);
    }
    // The clean-ups under way before this Stop: the one a transfer broken
    // off below starts (at once, as the transfer answers its abort) is of
    // this Stop and runs on, for a later Stop to break off.
    const QList<QUuid> clearingBefore = m_clearingUps.keys();
    // Every record ends before any request is broken off: a broken-off
    // request lets its batch go on at once, and its next file is to find
    // itself stopped, not try its turn.
    for (const QUuid &record : std::as_const(running))
        markEnded(record, UploadState::stopped, reason);
    // Told as stopped now, as the rows tell it, not once each batch has
    // got to the file (a stopped transfer is cleared up behind it first).
    for (const QUuid &record : std::as_const(running))
        reportEnded(record);
    for (const QUuid &record : std::as_const(running))
        breakOff(record);
    // What ended uploads are still clearing up is of the batches stopped too.
    breakOffClearingUps(clearingBefore);
}

bool DefaultR2StorageService::hasRunningUploads() const
{
    return *m_uploadsRunning > 0 || m_tally.running() > 0;
}

QStringList DefaultR2StorageService::filesUnder(const QString &localPath)
{
    QStringList files;
    QDirIterator walker(localPath, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
    while (walker.hasNext()) {
        walker.next();
        const QFileInfo info = walker.fileInfo();
        if (info.isFile() && !info.isSymLink())
            files.append(info.filePath());
    }
    sortAsListed(files);
    return files;
}

namespace {

// What a record that did not upload says in the report.
QString endedReason(const UploadProgress *record)
{
    if (!record)
        return tr("Cancelled");
    switch (record->state) {
    case UploadState::stopped: return record->reason.value_or(UploadProgress::stoppedReason());
    case UploadState::cancelled: return tr("Cancelled");
    case UploadState::failed: return record->reason.value_or(QString());
    default: return tr("Not uploaded");
    }
}

} // namespace

void DefaultR2StorageService::reportEnded(const QUuid &record)
{
    const auto found = m_inBatches.constFind(record);
    if (found == m_inBatches.cend())
        return;
    const InBatch named = *found;
    m_inBatches.erase(found);
    // A file the user cancelled on its own row ended as they asked: its
    // row says so, and it is no failure to report.
    const UploadProgress *ended = this->record(record);
    if (ended && ended->state == UploadState::cancelled)
        return;
    const BatchFile &file = named.file;
    const UploadProgress::NotUploaded notUploaded{
        named.batch, file.order, file.localPath, file.folder, file.name, endedReason(ended),
        ended ? ended->state : UploadState::failed, false,
        ended && ended->state == UploadState::stopped && !ended->reason};
    reportNotUploaded(record, notUploaded);
}

QCoro::Task<int> DefaultR2StorageService::runBatch(quint64 batch, QList<BatchFile> files)
{
    // The batch runs, and can be stopped, from now until its last file ends.
    const UploadActivity activity = uploadActivity();
    const QPointer<DefaultR2StorageService> self(this);
    for (const BatchFile &file : std::as_const(files))
        m_inBatches.insert(file.record, {batch, file});
    int uploaded = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const BatchFile &file = files.at(i);
        if (m_refusing)
            endUpload(file.record, UploadState::stopped);
        const UploadProgress *waiting = record(file.record);
        if (waiting && waiting->isRunning()) {
            try {
                std::optional<std::optional<ObjectHead>> head;
                if (file.headKnown)
                    head = file.head;
                co_await upload(file.localPath, file.key, file.record, head);
                if (!self)
                    co_return uploaded;
                ++uploaded;
                m_inBatches.remove(file.record);
                // Uploaded now: what the report said of it is no longer true.
                removeFromReport(file.localPath, file.folder);
                continue;
            } catch (const std::exception &) {
                if (!self)
                    co_return uploaded;
            }
        }
        reportEnded(file.record);
    }
    co_return uploaded;
}

QCoro::Task<R2OperationResult> DefaultR2StorageService::createFolder(QString name, QString parentPath)
{
    console::print(QStringLiteral("📁➕ Creating folder: %1 in path: %2").arg(name, parentPath));
    if (!m_configuration)
        throw R2ServiceError(R2ServiceError::Kind::invalidEndpoint);
    const R2Configuration configuration = requireConfiguration();
    refuseControlCharacters(name, QStringLiteral("Folder names"));
    const QString key = parentPath.isEmpty() ? name + u'/' : parentPath + u'/' + name + u'/';
    try {
        R2Request request;
        request.method = "PUT";
        request.url = makeUrl(configuration, key);
        request.setHeader("Content-Type", "application/x-directory");
        request.setHeader("Content-Length", "0");
        R2RequestSigner::signRequest(request, configuration);
        const Response response = co_await send(std::move(request));
        if (response.status != 200)
            throw R2ServiceError(R2ServiceError::Kind::operationFailed,
                                 QStringLiteral("Failed to create folder. ") +
                                     storeFailureText(response.status, response.body));
    } catch (const std::exception &error) {
        console::print(QStringLiteral("❌ Failed to create folder: ") + QString::fromUtf8(error.what()));
        throw;
    }
    console::print(QStringLiteral("✅ Successfully created folder: ") + name);
    co_return R2OperationResult{true, QStringLiteral("Folder created successfully"), {}};
}

QCoro::Task<bool> DefaultR2StorageService::objectExists(QString key)
{
    const R2Configuration configuration = requireConfiguration();
    R2Request request;
    request.method = "HEAD";
    request.url = makeUrl(configuration, key);
    R2RequestSigner::signRequest(request, configuration);
    const Response response = co_await send(std::move(request));
    const int status = response.status;
    if (status != 200 && status != 404) {
        const QString message = QStringLiteral("Could not check whether %1 exists (status %2)").arg(key).arg(status);
        throw R2ServiceError(R2ServiceError::Kind::operationFailed, message);
    }
    co_return status == 200;
}

QCoro::Task<std::optional<DefaultR2StorageService::ObjectHead>> DefaultR2StorageService::objectHead(QString key,
                                                                                                  QUuid record)
{
    const QUuid notClearingUp;
    co_return co_await headOf(std::move(key), record, notClearingUp);
}

QCoro::Task<std::optional<DefaultR2StorageService::ObjectHead>>
DefaultR2StorageService::headOf(QString key, QUuid record, QUuid clearingUp)
{
    const R2Configuration configuration = requireConfiguration();
    R2Request request;
    request.method = "HEAD";
    request.url = makeUrl(configuration, key);
    R2RequestSigner::signRequest(request, configuration);
    const ProgressFn noProgress;
    const Response response = co_await send(std::move(request), noProgress, nullptr, record, clearingUp);
    if (response.status == 404)
        co_return std::nullopt;
    if (response.status != 200)
        throw R2ServiceError(
            R2ServiceError::Kind::operationFailed,
            QStringLiteral("Could not check whether %1 exists (status %2)").arg(key).arg(response.status));
    co_return ObjectHead{response.etag, response.uploadTag};
}

QCoro::Task<void> DefaultR2StorageService::copyObject(QString sourceKey, QString destinationKey)
{
    const R2Configuration configuration = requireConfiguration();
    refuseDotSegments(sourceKey);
    R2Request request;
    request.method = "PUT";
    request.url = makeUrl(configuration, destinationKey);
    const QString source = u'/' + R2RequestSigner::encodeKeyPath(configuration.bucketName) + u'/' +
                           R2RequestSigner::encodeKeyPath(sourceKey);
    request.setHeader("x-amz-copy-source", source.toUtf8());
    R2RequestSigner::signRequest(request, configuration);
    ++m_keyWrites[destinationKey];
    const Response response = co_await send(std::move(request));
    if (response.status != 200 || parseStoreError(response.body))
        throw R2ServiceError(R2ServiceError::Kind::operationFailed,
                             QStringLiteral("Failed to copy file. ") +
                                 storeFailureText(response.status, response.body));
    if (!confirmsCopy(response.body))
        throw R2ServiceError(R2ServiceError::Kind::operationFailed,
                             QStringLiteral("Failed to copy file: the store did not confirm the copy"));
}

QCoro::Task<R2OperationResult> DefaultR2StorageService::renameFile(QString oldKey, QString newKey)
{
    refuseControlCharacters(newKey, QStringLiteral("Object names"));
    // The same name is no rename: nothing is sent, so nothing is logged.
    if (newKey == oldKey)
        co_return R2OperationResult{true, QStringLiteral("File renamed successfully"), {}};
    console::print(QStringLiteral("✏️ Renaming file from: %1 to: %2").arg(oldKey, newKey));
    try {
        // Copying onto an existing object would replace it, and renaming a key to
        // itself would copy it onto itself and then delete it.
        const bool taken = co_await objectExists(newKey);
        if (taken)
            throw R2ServiceError(R2ServiceError::Kind::operationFailed,
                                 QStringLiteral("An object named %1 already exists").arg(newKey));
        co_await copyObject(oldKey, newKey);
        co_await deleteFile(oldKey);
    } catch (const std::exception &error) {
        console::print(QStringLiteral("❌ Failed to rename file: ") + QString::fromUtf8(error.what()));
        throw;
    }
    console::print(QStringLiteral("✅ Successfully renamed file"));
    co_return R2OperationResult{true, QStringLiteral("File renamed successfully"), {}};
}

QCoro::Task<R2OperationResult> DefaultR2StorageService::deleteFile(QString key)
{
    const QUuid notClearingUp;
    co_return co_await deleteKey(std::move(key), notClearingUp);
}

QCoro::Task<R2OperationResult> DefaultR2StorageService::deleteKey(QString key, QUuid clearingUp)
{
    const R2Configuration configuration = requireConfiguration();
    console::print(QStringLiteral("🗑️ Deleting file: ") + key);
    try {
        R2Request request;
        request.method = "DELETE";
        request.url = makeUrl(configuration, key);
        R2RequestSigner::signRequest(request, configuration);
        const ProgressFn noProgress;
        const QUuid noRecord;
        const Response response = co_await send(std::move(request), noProgress, nullptr, noRecord, clearingUp);
        if (response.status != 204)
            throw R2ServiceError(R2ServiceError::Kind::operationFailed,
                                 QStringLiteral("Failed to delete file. ") +
                                     storeFailureText(response.status, response.body));
    } catch (const std::exception &error) {
        console::print(QStringLiteral("❌ Failed to delete file: ") + QString::fromUtf8(error.what()));
        throw;
    }
    console::print(QStringLiteral("✅ Successfully deleted file: ") + key);
    co_return R2OperationResult{true, QStringLiteral("File deleted successfully"), {}};
}

QCoro::Task<DefaultR2StorageService::FolderDeletion> DefaultR2StorageService::deleteFolder(QString folderKey,
                                                                                        QStringList contents)
{
    // The contents first, the marker last: a failure part way leaves the
    // folder visible with what is still in it.
    contents.removeAll(folderKey);
    FolderDeletion result;
    for (const QString &key : std::as_const(contents)) {
        co_await deleteFile(key);
        ++result.deleted;
    }
    // What was put in the folder while the user was asked (by someone else,
    // or by an upload of this app's own) was never counted to them.
    QStringList left = co_await listAllKeys(folderKey);
    left.removeAll(folderKey);
    if (!left.isEmpty()) {
        console::print(QStringLiteral("📁 Folder %1 kept: %2 added after the question: %3")
                           .arg(folderKey)
                           .arg(left.size())
                           .arg(left.join(QStringLiteral(", "))));
        result.added = left;
        co_return result;
    }
    const bool hasMarker = co_await objectExists(folderKey);
    if (hasMarker) {
        co_await deleteFile(folderKey);
        ++result.deleted;
    }
    co_return result;
}

QCoro::Task<bool> DefaultR2StorageService::testConnection(R2Configuration configuration)
{
    const std::optional<QString> problem = co_await connectionProblem(std::move(configuration));
    co_return !problem;
}

QCoro::Task<std::optional<QString>> DefaultR2StorageService::connectionProblem(R2Configuration configuration)
{
    console::print(QStringLiteral("🔗 Testing R2 connection to endpoint: ") + configuration.endpoint);
    refuseUnsafeConfiguration(configuration);
    const QUrl url = makeUrl(configuration, {}, QStringLiteral("list-type=2&max-keys=1"));
    R2Request request;
    request.method = "GET";
    request.url = url;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    request.setHeader("Date", R2RequestSigner::headerDate(now).toLatin1());
    request.setHeader("x-amz-date", R2RequestSigner::amzDate(now).toLatin1());
    request.setHeader("Host", R2RequestSigner::hostHeader(url).toUtf8());
    request.setHeader("x-amz-content-sha256", R2RequestSigner::kUnsignedPayload);
    request.setHeader("Authorization", R2RequestSigner::authorizationHeader(request, configuration, now).toUtf8());
    Response response;
    // Stoppable through stopConnectionTest(), as an upload is through its record.
    const QUuid test = QUuid::createUuid();
    const ProgressFn noProgress;
    m_connectionTestId = test;
    try {
        response = co_await send(std::move(request), noProgress, nullptr, test);
    } catch (const R2TransportError &error) {
        const QString description = QString::fromUtf8(error.what());
        console::print(QStringLiteral("❌ Connection test failed: ") + description);
        throw R2ServiceError(R2ServiceError::Kind::connectionFailed, description);
    }
    const bool success = response.status >= 200 && response.status <= 299;
    console::print(QStringLiteral("✅ Connection test result: %1 (Status: %2)")
                       .arg(success ? QStringLiteral("Success") : QStringLiteral("Failed"))
                       .arg(response.status));
    if (!success) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString decoded = decoder.decode(response.body);
        console::print(QStringLiteral("❌ Response body: ") +
                       (decoder.hasError() ? QStringLiteral("No body") : redactedBody(response.body)));
        Q_UNUSED(decoded);
        co_return storeAnswerText(response.status, response.body);
    }
    co_return std::nullopt;
}

void DefaultR2StorageService::stopConnectionTest()
{
    if (const QPointer<QNetworkReply> reply = m_runningUploads.value(m_connectionTestId)) {
        reply->setProperty(kStoppedProperty, true);
        reply->abort();
    }
}

} // namespace tessaro
