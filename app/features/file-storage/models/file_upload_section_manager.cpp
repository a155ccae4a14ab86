#include "file_upload_section_manager.h"

#include "console.h"
#include "default_r2_storage_service.h"
#include "object_names.h"
#include "r2_manager.h"
#include "r2_service_error.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <QCoroSignal>

#include <algorithm>

namespace tessaro {

namespace {

QString describe(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

QString localName(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    return QFileInfo(trimmed).fileName();
}

// A name as an error message shows it: control characters escaped, and a
// very long one cut in the middle, so that the message still says what went
// wrong.
QString shownName(const QString &name)
{
    constexpr qsizetype kKept = 30;
    const QString visible = visibleName(name);
    if (visible.size() <= 2 * kKept + 4)
        return visible;
    return visible.left(kKept) + QChar(0x2026) + visible.right(kKept);
}

// What an upload failure says, once: the service's "Upload failed: " is
// left out where the report already says the file was not uploaded.
QString uploadFailureText(const std::exception &error)
{
    if (const auto *serviceError = dynamic_cast<const R2ServiceError *>(&error);
        serviceError && serviceError->kind() == R2ServiceError::Kind::uploadFailed)
        return serviceError->message();
    return QString::fromUtf8(error.what());
}

QStringList nonEmptyParts(const QString &path)
{
    return path.split(u'/', Qt::SkipEmptyParts);
}

} // namespace

// Counts an action as running for as long as it is alive.
class FileUploadSectionManager::Running {
public:
    explicit Running(FileUploadSectionManager &manager)
        : m_manager(manager)
    {
        ++m_manager.m_running;
    }
    ~Running()
    {
        if (--m_manager.m_running == 0 && m_manager.m_released)
            m_manager.deleteLater();
    }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

private:
    FileUploadSectionManager &m_manager;
};

void FileUploadSectionManager::releaseWhenIdle()
{
    setParent(nullptr);
    m_released = true;
    if (m_running == 0)
        deleteLater();
}

FileUploadSectionManager::FileUploadSectionManager(R2Manager &sharedManager, QObject *parent)
    : QObject(parent)
    , m_sharedManager(sharedManager)
{
    // Bars move while a file is sent, not only once the batch is over.
    connect(&m_sharedManager.r2Service(), &DefaultR2StorageService::uploadProgressesChanged, this,
            &FileUploadSectionManager::refreshUploadProgress);
}

void FileUploadSectionManager::setCurrentPath(const QString &path)
{
    m_currentPath = nonEmptyParts(path).join(u'/');
    emit changed();
}

void FileUploadSectionManager::clearErrorMessage()
{
    m_errorMessage.reset();
    emit changed();
}

std::optional<QString> FileUploadSectionManager::uploadReport() const
{
    if (m_notUploaded.isEmpty())
        return std::nullopt;
    // Every file is named, the newest batch first: what the user just did is
    // what they read first, and a copy of the report is all of it.
    QStringList lines{tr("%n file(s) not uploaded:", nullptr, int(m_notUploaded.size()))};
    for (const QPair<QString, QString> &file : std::as_const(m_notUploaded))
        lines.append(QStringLiteral("%1: %2").arg(shownName(file.first), file.second));
    return lines.join(u'\n');
}

void FileUploadSectionManager::dismissUploadReport()
{
    m_notUploaded.clear();
    emit changed();
}

void FileUploadSectionManager::reportNotUploaded(const QList<QPair<QString, QString>> &files)
{
    if (files.isEmpty())
        return;
    m_notUploaded = files + m_notUploaded;
    console::print(QStringLiteral("❌ Upload failed: %1 file(s) not uploaded").arg(files.size()));
    emit changed();
}

QUuid FileUploadSectionManager::queueUpload(const QString &name, qint64 totalBytes)
{
    return m_sharedManager.r2Service().queueUpload(childKey(name), totalBytes);
}

void FileUploadSectionManager::dropQueued(const QUuid &record, const QString &reason)
{
    m_sharedManager.r2Service().dropQueued(record, reason);
}

void FileUploadSectionManager::stopUploads()
{
    m_sharedManager.r2Service().stopUploads();
}

quint64 FileUploadSectionManager::uploadStops() const
{
    return m_sharedManager.r2Service().uploadStops();
}

QString FileUploadSectionManager::currentFolderName() const
{
    if (m_currentPath.isEmpty())
        return QStringLiteral("Root");
    const QStringList parts = nonEmptyParts(m_currentPath);
    return parts.isEmpty() ? QStringLiteral("Unknown") : parts.last();
}

QStringList FileUploadSectionManager::pathComponents() const
{
    return QStringList{QStringLiteral("Root")} + nonEmptyParts(m_currentPath);
}

QString FileUploadSectionManager::pathForComponent(int index) const
{
    return nonEmptyParts(m_currentPath).mid(0, std::max(index, 0)).join(u'/');
}

QString FileUploadSectionManager::childKey(const QString &name) const
{
    return m_currentPath.isEmpty() ? name : m_currentPath + u'/' + name;
}

void FileUploadSectionManager::fail(const QString &message, const QString &logLine, ErrorPlace place)
{
    m_errorMessage = message;
    m_errorPlace = place;
    console::print(logLine);
    emit changed();
}

QCoro::Task<void> FileUploadSectionManager::loadFiles()
{
    const Running running(*this);
    const quint64 generation = ++m_generation;
    m_isLoading = true;
    m_errorMessage.reset();
    emit changed();
    if (!m_sharedManager.isLoaded()) {
        // The secret is still on its way from the keychain: listing now would
        // fail as not configured, and nothing would list again once it came.
        co_await qCoro(&m_sharedManager, &R2Manager::loaded);
        if (generation != m_generation)
            co_return;
    }
    m_sharedManager.configureService();

    const std::optional<QString> prefix =
        m_currentPath.isEmpty() ? std::nullopt : std::optional<QString>(m_currentPath + u'/');
    QList<R2FileItem> files;
    QStringList prefixes;
    try {
        std::optional<QString> token;
        QSet<QString> seenTokens;
        do {
            const R2ListingResult page = co_await m_sharedManager.r2Service().listFiles(prefix, token);
            if (generation != m_generation)
                co_return;
            for (const R2FileItem &item : page.files) {
                // The folder's own marker is the folder, not an entry of it.
                if (prefix && item.key == *prefix)
                    continue;
                files.append(item);
            }
            for (const QString &common : page.commonPrefixes) {
                if (!prefixes.contains(common))
                    prefixes.append(common);
            }
            token = nextContinuationToken(page, seenTokens);
        } while (token);
    } catch (const std::exception &error) {
        if (generation != m_generation)
            co_return;
        m_isLoading = false;
        const auto *serviceError = dynamic_cast<const R2ServiceError *>(&error);
        m_needsConfiguration = serviceError && serviceError->kind() == R2ServiceError::Kind::notConfigured;
        if (m_needsConfiguration) {
            m_files.clear();
            console::print(QStringLiteral("⚠️ Files not listed: the R2 settings are incomplete"));
            emit changed();
        } else {
            // Qt's bare "Connection refused" does not say what could not be reached.
            const QString text = dynamic_cast<const R2TransportError *>(&error)
                                     ? tr("Could not reach the object store: %1.").arg(describe(error))
                                     : describe(error);
            fail(text, QStringLiteral("❌ Failed to load files: ") + describe(error));
        }
        co_return;
    }
    for (const QString &common : std::as_const(prefixes)) {
        // An object whose key ends in "/" is the same folder as its prefix.
        const bool listed =
            std::any_of(files.cbegin(), files.cend(), [&common](const R2FileItem &item) { return item.key == common; });
        if (listed)
            continue;
        R2FileItem folder;
        folder.id = QUuid::createUuid();
        folder.key = common;
        folder.name = displayName(common);
        // The store keeps no date for a prefix: none is shown rather than
        // the time of this listing.
        folder.isFolder = true;
        files.append(folder);
    }
    m_files = files;
    m_isLoading = false;
    m_needsConfiguration = false;
    emit changed();
}

QCoro::Task<void> FileUploadSectionManager::navigateUp()
{
    const Running running(*this);
    if (m_currentPath.isEmpty())
        co_return;
    QStringList parts = nonEmptyParts(m_currentPath);
    parts.removeLast();
    setCurrentPath(parts.join(u'/'));
    co_await loadFiles();
}

QCoro::Task<void> FileUploadSectionManager::openFolder(R2FileItem folder)
{
    const Running running(*this);
    setCurrentPath(folder.key);
    co_await loadFiles();
}

QCoro::Task<void> FileUploadSectionManager::uploadFile(QString localPath)
{
    const Running running(*this);
    co_await uploadFileAs(localPath, localName(localPath));
}

QCoro::Task<void> FileUploadSectionManager::uploadFileAs(QString localPath, QString name)
{
    const Running running(*this);
    m_sharedManager.r2Service().clearFinishedUploads();
    const QUuid none;
    const quint64 stops = uploadStops();
    if (const std::optional<QString> failure = co_await uploadOne(localPath, name, none, stops))
        reportNotUploaded({{name, *failure}});
}

QCoro::Task<std::optional<QString>> FileUploadSectionManager::uploadOne(QString localPath, QString name, QUuid record,
                                                                        quint64 stops)
{
    const Running running(*this);
    if (const std::optional<QString> problem = objectNameProblem(name)) {
        console::print(QStringLiteral("❌ Upload failed: ") + *problem);
        if (!record.isNull())
            dropQueued(record, *problem);
        co_return problem;
    }
    try {
        DefaultR2StorageService &service = m_sharedManager.r2Service();
        if (record.isNull())
            co_await service.uploadFile(localPath, childKey(name));
        else
            co_await service.uploadQueuedFile(localPath, childKey(name), record);
    } catch (const R2UploadCancelled &) {
        // Asked for: not a failure, yet the file is not in the store.
        refreshUploadProgress();
        co_return uploadStops() != stops ? tr("Stopped") : tr("Cancelled");
    } catch (const std::exception &error) {
        console::print(QStringLiteral("❌ Upload failed: ") + describe(error));
        refreshUploadProgress();
        co_return uploadFailureText(error);
    }
    console::print(QStringLiteral("✅ Successfully uploaded: ") + name);
    refreshUploadProgress();
    co_return std::nullopt;
}

QCoro::Task<void> FileUploadSectionManager::uploadFiles(QStringList localPaths)
{
    const Running running(*this);
    // Rows of earlier batches that have ended make room for this one.
    m_sharedManager.r2Service().clearFinishedUploads();
    QList<PlannedUpload> plan;
    for (const QString &path : std::as_const(localPaths)) {
        const QString name = localName(path);
        plan.append({path, name, queueUpload(name, QFileInfo(path).size())});
    }
    co_await uploadFilesAs(plan);
}

QCoro::Task<void> FileUploadSectionManager::uploadFilesAs(QList<PlannedUpload> plan,
                                                          QList<QPair<QString, QString>> notUploaded)
{
    const Running running(*this);
    // One at a time, in the order given; a failure does not stop the batch.
    const quint64 stops = uploadStops();
    for (const PlannedUpload &file : std::as_const(plan)) {
        if (const std::optional<QString> failure = co_await uploadOne(file.localPath, file.name, file.record, stops))
            notUploaded.append({file.name, *failure});
    }
    refreshUploadProgress();
    reportNotUploaded(notUploaded);
    co_await loadFiles();
}

QCoro::Task<std::optional<bool>> FileUploadSectionManager::isNameTaken(QString name)
{
    const Running running(*this);
    try {
        const bool taken = co_await m_sharedManager.r2Service().objectExists(childKey(name));
        co_return taken;
    } catch (const std::exception &error) {
        m_lastCheckFailure = describe(error);
        console::print(QStringLiteral("❌ Upload failed: ") + describe(error));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> FileUploadSectionManager::freeName(QString name, QStringList alsoTaken)
{
    const Running running(*this);
    // The listing shown may be old: the store decides which name is free.
    QSet<QString> listed(alsoTaken.cbegin(), alsoTaken.cend());
    for (const R2FileItem &item : std::as_const(m_files))
        listed.insert(item.name);
    for (;;) {
        const QString candidate = nextFreeName(name, [&listed](const QString &next) { return listed.contains(next); });
        listed.insert(candidate);
        if (alsoTaken.contains(candidate))
            continue;
        const std::optional<bool> taken = co_await isNameTaken(candidate);
        if (!taken)
            co_return std::nullopt;
        if (!*taken)
            co_return candidate;
    }
}

void FileUploadSectionManager::cancelUpload(const QUuid &record)
{
    m_sharedManager.r2Service().cancelUpload(record);
}

QCoro::Task<void> FileUploadSectionManager::uploadFolder(QString localPath)
{
    const Running running(*this);
    const QString name = localName(localPath);
    m_sharedManager.r2Service().clearFinishedUploads();
    R2OperationResult result;
    try {
        result = co_await m_sharedManager.r2Service().uploadFolder(localPath, childKey(name));
    } catch (const std::exception &error) {
        reportNotUploaded({{name, uploadFailureText(error)}});
        co_return;
    }
    // A folder with files left out did not upload: the log says so.
    if (result.success)
        console::print(QStringLiteral("✅ Successfully uploaded folder: ") + name);
    else
        console::print(QStringLiteral("❌ Folder upload failed: %1: %2").arg(name, result.message));
    refreshUploadProgress();
    // Files that could not be sent are named by their path in the folder.
    const QStringList failed = result.data.toMap().value(QStringLiteral("failed")).toStringList();
    const QStringList reasons = result.data.toMap().value(QStringLiteral("reasons")).toStringList();
    QList<QPair<QString, QString>> notUploaded;
    for (qsizetype i = 0; i < failed.size(); ++i)
        notUploaded.append({name + u'/' + failed.at(i), reasons.value(i)});
    reportNotUploaded(notUploaded);
    co_await loadFiles();
}

QCoro::Task<void> FileUploadSectionManager::createFolder(QString name)
{
    const Running running(*this);
    if (name.isEmpty())
        co_return;
    if (const std::optional<QString> problem = objectNameProblem(name)) {
        fail(QStringLiteral("Failed to create folder %1: %2").arg(shownName(name), *problem),
             QStringLiteral("❌ Create folder failed: ") + *problem, ErrorPlace::navigation);
        co_return;
    }
    try {
        co_await m_sharedManager.r2Service().createFolder(name, m_currentPath);
    } catch (const std::exception &error) {
        fail(QStringLiteral("Failed to create folder %1: %2").arg(shownName(name), describe(error)),
             QStringLiteral("❌ Create folder failed: ") + describe(error), ErrorPlace::navigation);
        co_return;
    }
    console::print(QStringLiteral("✅ Successfully created folder: ") + name);
    co_await loadFiles();
}

QCoro::Task<void> FileUploadSectionManager::renameFile(QString key, QString newName)
{
    const Running running(*this);
    if (newName.isEmpty())
        co_return;
    if (const std::optional<QString> problem = objectNameProblem(newName)) {
        fail(QStringLiteral("Failed to rename file: ") + *problem, QStringLiteral("❌ Rename failed: ") + *problem);
        co_return;
    }
    QStringList parts = nonEmptyParts(key);
    QString newKey;
    if (parts.size() < 2) {
        newKey = childKey(newName);
    } else {
        parts.removeLast();
        newKey = parts.join(u'/') + u'/' + newName;
    }
    try {
        co_await m_sharedManager.r2Service().renameFile(key, newKey);
    } catch (const std::exception &error) {
        fail(QStringLiteral("Failed to rename file: ") + describe(error),
             QStringLiteral("❌ Rename failed: ") + describe(error));
        co_return;
    }
    console::print(QStringLiteral("✅ Successfully renamed file: %1 -> %2").arg(key, newKey));
    co_await loadFiles();
}

QCoro::Task<void> FileUploadSectionManager::deleteFile(QString key)
{
    const Running running(*this);
    try {
        co_await m_sharedManager.r2Service().deleteFile(key);
    } catch (const std::exception &error) {
        fail(QStringLiteral("Failed to delete file: ") + describe(error),
             QStringLiteral("❌ Delete failed: ") + describe(error));
        co_return;
    }
    console::print(QStringLiteral("✅ Successfully deleted file: ") + key);
    co_await loadFiles();
}

QCoro::Task<std::optional<QStringList>> FileUploadSectionManager::folderContents(QString folderKey)
{
    const Running running(*this);
    try {
        QStringList keys = co_await m_sharedManager.r2Service().listAllKeys(folderKey);
        keys.removeAll(folderKey);
        co_return keys;
    } catch (const std::exception &error) {
        fail(QStringLiteral("Failed to delete folder: ") + describe(error),
             QStringLiteral("❌ Delete failed: ") + describe(error));
    }
    co_return std::nullopt;
}

QCoro::Task<void> FileUploadSectionManager::deleteFolder(QString folderKey)
{
    const Running running(*this);
    std::optional<QString> failure;
    try {
        co_await m_sharedManager.r2Service().deleteFolder(folderKey);
    } catch (const std::exception &error) {
        failure = describe(error);
    }
    if (!failure)
        console::print(QStringLiteral("✅ Successfully deleted file: ") + folderKey);
    // Reload either way: after a failure part of the folder may be gone.
    co_await loadFiles();
    if (failure) {
        fail(QStringLiteral("Failed to delete folder: ") + *failure, QStringLiteral("❌ Delete failed: ") + *failure);
    }
}

void FileUploadSectionManager::refreshUploadProgress()
{
    m_uploadProgress = m_sharedManager.r2Service().uploadProgresses();
    m_isUploading = std::any_of(m_uploadProgress.cbegin(), m_uploadProgress.cend(),
                                [](const UploadProgress &record) { return !record.isCompleted; });
    emit changed();
}

bool FileUploadSectionManager::compareFiles(const R2FileItem &first, const R2FileItem &second) const
{
    switch (m_sortOption) {
    case FileSortOption::name: {
        const int order = QString::localeAwareCompare(first.name.toLower(), second.name.toLower());
        if (order == 0)
            return false;
        return m_isAscending ? order < 0 : order > 0;
    }
    case FileSortOption::type: {
        const int a = int(first.kind());
        const int b = int(second.kind());
        if (a != b)
            return m_isAscending ? a < b : b < a;
        return QString::localeAwareCompare(first.name.toLower(), second.name.toLower()) < 0;
    }
    case FileSortOption::size: return m_isAscending ? first.size < second.size : second.size < first.size;
    case FileSortOption::dateModified:
        return m_isAscending ? first.lastModified < second.lastModified : second.lastModified < first.lastModified;
    }
    return false;
}

QList<R2FileItem> FileUploadSectionManager::sortedFiles() const
{
    QList<R2FileItem> sorted = m_files;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [this](const R2FileItem &a, const R2FileItem &b) { return compareFiles(a, b); });
    return sorted;
}

void FileUploadSectionManager::setSortOption(FileSortOption option)
{
    if (option == m_sortOption) {
        m_isAscending = !m_isAscending;
    } else {
        m_sortOption = option;
        m_isAscending = true;
    }
    emit changed();
}

} // namespace tessaro
