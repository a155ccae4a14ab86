/*
 * Works as the model behind a bucket browser: it keeps the open folder and its listing, and
 * carries out uploads, renames, deletions and folder creation through the storage service reached
 * by way of the shared manager. An upload starts with queueFiles() or queueFolder(), which create
 * the records at once and return a Batch. uploadBatch() then checks the names, asks about taken
 * ones, sends the files and lists the folder again. Actions end in loadFiles() or fail(), and
 * changed() tells the screen to read the state anew. The coroutines share the open path, listing
 * and error across their waits, so they test a generation, a path or a record again after waiting.
 * Running keeps the object alive until the last of them has ended, even after the screen has let
 * go of it.
 */
#include "file_upload_section_manager.h"

#include "console.h"
#include "default_r2_storage_service.h"
#include "object_names.h"
#include "r2_manager.h"
#include "r2_service_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <QCoroSignal>

#include <algorithm>
#include <vector>

namespace tessaro {

namespace {

QString describe(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

QString localName(const QString &path)
{
    // Trailing slashes go first, because QFileInfo::fileName() is empty for a path that ends in
    // one: "/tmp/trip/" would otherwise have no name, and now gives "trip". A lone "/" is left as
    // it is and gives an empty name.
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
    // With 30 kept at each end, a name of up to 64 UTF-16 units is shown whole. One of 65 becomes
    // 30 + 1 + 30 = 61, so cutting makes the text shorter.
    if (visible.size() <= 2 * kKept + 4)
        return visible;
    return visible.left(kKept) + QChar(0x2026) + visible.right(kKept);
}

// Empty parts are dropped, so "/a//b/" gives "a" and "b", and both "" and "/" give an empty list.
// Joining the result again yields a path without leading, trailing or doubled slashes.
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
        // Actions nest: navigateUp() holds one count while the loadFiles() it awaits holds
        // another, so the number reaches zero only when the outermost action ends.
        ++m_manager.m_running;
    }
    ~Running()
    {
        // The last action to end deletes a released manager. deleteLater() leaves that to the
        // event loop, because this destructor runs while a coroutine of the manager is still being
        // unwound.
        if (--m_manager.m_running == 0 && m_manager.m_released)
            m_manager.deleteLater();
    }
    // A copy would count down a second time without having counted up, and the manager could then
    // be deleted under a running action.
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

private:
    FileUploadSectionManager &m_manager;
};

// Marks an entry as acted on for as long as it lives; the screen shows it.
class FileUploadSectionManager::ActingOn {
public:
    ActingOn(FileUploadSectionManager &manager, QString key, EntryAction action)
        : m_manager(manager)
        , m_key(std::move(key))
    {
        // The mark is stored under the entry's key, not its row, so it still finds the entry after
        // a new listing has replaced m_files.
        m_manager.m_actions.insert(m_key, action);
        emit m_manager.changed();
    }
    // Being a destructor, this clears the mark on each way out of an action, whether by an early
    // co_return, a failure or success, and the screen is told each time.
    ~ActingOn()
    {
        m_manager.m_actions.remove(m_key);
        emit m_manager.changed();
    }
    ActingOn(const ActingOn &) = delete;
    ActingOn &operator=(const ActingOn &) = delete;

private:
    FileUploadSectionManager &m_manager;
    // A copy of its own, so that the key removed at the end is the one inserted, whatever becomes
    // of the caller's string.
    QString m_key;
};

std::optional<FileUploadSectionManager::EntryAction> FileUploadSectionManager::actionOn(const QString &key) const
{
    if (const auto action = m_actions.constFind(key); action != m_actions.cend())
        return *action;
    return std::nullopt;
}

void FileUploadSectionManager::releaseWhenIdle()
{
    // The parent goes first: otherwise its destruction would delete this object at once, with
    // coroutines still waiting to resume in it.
    setParent(nullptr);
    // Also read by uploadBatch(), which from here on asks no more questions about taken names.
    m_released = true;
    // With nothing running, no Running is left to delete the object later, so it is done here.
    if (m_running == 0)
        deleteLater();
}

// The shared manager is held by reference and not owned, so it has to outlive this object and the
// coroutines that run in it.
FileUploadSectionManager::FileUploadSectionManager(R2Manager &sharedManager, QObject *parent)
    : QObject(parent)
    , m_sharedManager(sharedManager)
{
}

const QList<UploadProgress> &FileUploadSectionManager::uploadProgress() const
{
    return m_sharedManager.r2Service().records();
}

bool FileUploadSectionManager::isUploading() const
{
    return m_sharedManager.r2Service().hasRunningUploads();
}

void FileUploadSectionManager::setCurrentPath(const QString &path)
{
    // Brings the path to one form, "photos/2024", even from a folder key such as "photos/2024/".
    // keyIn(), the listing prefix and the comparisons with a batch's or an entry's folder depend
    // on that form. Nothing is listed here: navigateUp(), openFolder() and leaveGoneFolder() call
    // loadFiles() right after.
    m_currentPath = nonEmptyParts(path).join(u'/');
    emit changed();
}

// Drops only the message. m_listingFailure stays until the next loadFiles(), so a listing that
// failed is still known as such after the message was dismissed.
void FileUploadSectionManager::clearErrorMessage()
{
    m_errorMessage.reset();
    emit changed();
}

// Builds one of two reports from the service's list: the files the user ended, or those that
// failed. With no file of the asked kind there is no report at all, rather than an empty one.
std::optional<QString> FileUploadSectionManager::report(bool cancelled) const
{
    QList<DefaultR2StorageService::NotUploaded> files = m_sharedManager.r2Service().notUploaded();
    files.removeIf([cancelled](const auto &file) { return file.isCancelled() != cancelled; });
    if (files.isEmpty())
        return std::nullopt;
    // Every file is named, the newest batch first: what the user just did is
    // what they read first, and a copy of the report is all of it. Failures,
    // stops and cancels are told alike, each line one reason: a plain Stop
    // with its count, anything else by the reason, and the files it ended
    // named in one run, where they can be read and copied without repeating
    // every row. Files of more than one destination are named by their path,
    // so that none reads as another upload's. Where the batches told (a
    // report left undismissed, a batch after it) ended differently, not each
    // with every reason, each line says which batch it is: the newest, or an
    // earlier one; a reason both ended is then two lines. Batches that ended
    // alike read as one, a line a reason.
    QStringList lines;
    // The report of cancelled files gets no heading; its lines begin with the groups themselves.
    if (!cancelled)
        lines.append(tr("%n file(s) not uploaded:", nullptr, int(files.size())));
    // Gathered only to see whether there is more than one folder, in which case the names below
    // are given with their path.
    QStringList folders;
    quint64 newest = 0;
    for (const DefaultR2StorageService::NotUploaded &file : std::as_const(files)) {
        if (!folders.contains(file.folder))
            folders.append(file.folder);
        newest = std::max(newest, file.batch);
    }
    struct Group {
        UploadState outcome;
        std::optional<QString> reason; // none for a plain Stop
        // True for every group when the batches are not told apart, so that it then separates
        // nothing.
        bool latest;
        QStringList names;
        QSet<quint64> batches;
    };
    // Puts files with the same outcome and reason into one group, in the order in which the first
    // file of each appears. With byBatch, the newest batch is also kept apart from the earlier
    // ones, which share a single side however many they are.
    const auto groupsOf = [&](bool byBatch) {
        QList<Group> groups;
        for (const DefaultR2StorageService::NotUploaded &file : std::as_const(files)) {
            const std::optional<QString> reason =
                file.plainStop ? std::nullopt : std::optional<QString>(file.reason);
            const bool latest = !byBatch || file.batch == newest;
            auto group = std::find_if(groups.begin(), groups.end(), [&](const Group &candidate) {
                return candidate.outcome == file.outcome && candidate.reason == reason && candidate.latest == latest;
            });
            if (group == groups.end()) {
                groups.append({file.outcome, reason, latest, {}, {}});
                group = std::prev(groups.end());
            }
            group->names.append(shownName(folders.size() > 1 ? keyIn(file.folder, file.name) : file.name));
            group->batches.insert(file.batch);
        }
        return groups;
    };
    QList<Group> groups = groupsOf(false);
    bool oneBatch = true;
    // Batches ended alike when every group was fed by the same set of them. If batches 1 and 2
    // both failed with A, the only group has {1, 2} and one line is enough. If batch 1 also failed
    // with B, that group has {1}, the sets differ, and the second grouping gives A of the latest,
    // A of the earlier and B of the earlier.
    for (const Group &group : std::as_const(groups))
        oneBatch = oneBatch && group.batches == groups.constFirst().batches;
    if (!oneBatch)
        groups = groupsOf(true);
    for (const Group &group : std::as_const(groups)) {
        const QString named = group.names.join(QStringLiteral(", "));
        const int count = int(group.names.size());
        // The two-argument arg() fills both places in one pass, so a "%2" inside a reason is shown
        // as text and not replaced by the names.
        QString line = !group.reason ? tr("%n file(s) stopped: %1", nullptr, count).arg(named)
                                     : tr("%1 (%n file(s)): %2", nullptr, count).arg(*group.reason, named);
        if (!oneBatch)
            line = (group.latest ? tr("Latest batch: %1") : tr("Earlier batch: %1")).arg(line);
        lines.append(line);
    }
    return lines.join(u'\n');
}

// Compares the newest batch in each report. With a cancelled file in batch 4 and failures up to
// batch 3 it is true; with both in batch 4 it is false, so a tie goes to the failures. Without
// cancelled files it is false, and without failures any cancelled file makes it true.
bool FileUploadSectionManager::cancelledReportIsNewer() const
{
    std::optional<quint64> newestCancelled;
    std::optional<quint64> newestFailed;
    for (const DefaultR2StorageService::NotUploaded &file : m_sharedManager.r2Service().notUploaded()) {
        std::optional<quint64> &newest = file.isCancelled() ? newestCancelled : newestFailed;
        newest = std::max(newest.value_or(0), file.batch);
    }
    return newestCancelled && (!newestFailed || *newestCancelled > *newestFailed);
}

std::optional<QString> FileUploadSectionManager::uploadReport() const
{
    return report(false);
}

std::optional<QString> FileUploadSectionManager::cancelledReport() const
{
    return report(true);
}

void FileUploadSectionManager::dismissUploadReport()
{
    m_sharedManager.r2Service().dismissNotUploaded(false);
}

void FileUploadSectionManager::dismissCancelledReport()
{
    m_sharedManager.r2Service().dismissNotUploaded(true);
}

void FileUploadSectionManager::stopUploads()
{
    m_sharedManager.r2Service().stopUploads();
}

QString FileUploadSectionManager::rootName()
{
    return tr("Root");
}

QString FileUploadSectionManager::currentFolderName() const
{
    if (m_currentPath.isEmpty())
        return rootName();
    const QStringList parts = nonEmptyParts(m_currentPath);
    return parts.isEmpty() ? QStringLiteral("Unknown") : parts.last();
}

QStringList FileUploadSectionManager::pathComponents() const
{
    // The root comes first, so for "a/b" the list is root, "a", "b", and an index into it is what
    // pathForComponent() takes.
    return QStringList{rootName()} + nonEmptyParts(m_currentPath);
}

QString FileUploadSectionManager::pathForComponent(int index) const
{
    // The index equals the number of path parts to keep: for "a/b/c", 0 gives the root's empty
    // path and 2 gives "a/b". A negative index is raised to 0 because mid() takes a negative
    // length as "all the rest". One past the end gives the whole path.
    return nonEmptyParts(m_currentPath).mid(0, std::max(index, 0)).join(u'/');
}

QString FileUploadSectionManager::childKey(const QString &name) const
{
    return keyIn(m_currentPath, name);
}

QString FileUploadSectionManager::keyIn(const QString &folder, const QString &name) const
{
    // In the root the key is the bare name: "a.txt" and "/a.txt" are different keys in an object
    // store.
    return folder.isEmpty() ? name : folder + u'/' + name;
}

// Keeps one error at a time, the latest replacing the one before. The place and subject say where
// it belongs, such as the row with that key, and are set before changed() so that the screen reads
// a matching set. The log line is separate because it is not translated.
void FileUploadSectionManager::fail(const QString &message, const QString &logLine, ErrorPlace place,
                                    const QString &subject)
{
    m_errorMessage = message;
    m_errorPlace = place;
    m_errorSubject = subject;
    console::print(logLine);
    emit changed();
}

QCoro::Task<void> FileUploadSectionManager::loadFiles()
{
    const Running running(*this);
    // Makes this call the current listing and any earlier one stale. A stale call returns after
    // its next wait without touching the state, m_isLoading included, since that now belongs to
    // the newer call.
    const quint64 generation = ++m_generation;
    m_isLoading = true;
    m_listingFailure.reset();
    // Starting a listing wipes the last error, so an action that wants its error seen after a
    // reload has to call fail() afterwards, as deleteFolder() does.
    m_errorMessage.reset();
    emit changed();
    if (!m_sharedManager.isLoaded()) {
        // The secret is still on its way from the keychain: listing now would
        // fail as not configured, and nothing would list again once it came.
        co_await qCoro(&m_sharedManager, &R2Manager::loaded);
        if (generation != m_generation)
            co_return;
    }
    // The service lists with the saved settings it was given when they were
    // loaded or saved: values still being typed on the settings screen
    // address nothing, and a listing never switches the store under the
    // uploads that run.

    const std::optional<QString> prefix =
        m_currentPath.isEmpty() ? std::nullopt : std::optional<QString>(m_currentPath + u'/');
    // Pages are gathered in locals and handed over together at the end. Until then the screen
    // keeps the previous list, and a failure on a later page leaves no half listing behind.
    QList<R2FileItem> files;
    QStringList prefixes;
    bool marked = false;
    try {
        std::optional<QString> token;
        QSet<QString> seenTokens;
        do {
            const R2ListingResult page = co_await m_sharedManager.r2Service().listFiles(prefix, token);
            // Tested after every page, as the user may have opened another folder during the wait
            // and these entries would then be shown under the wrong path.
            if (generation != m_generation)
                co_return;
            for (const R2FileItem &item : page.files) {
                // The folder's own marker is the folder, not an entry of it.
                if (prefix && item.key == *prefix) {
                    // For the folder "a/b" the prefix is "a/b/", and an object with exactly that
                    // key is its marker. That it exists is remembered, because a marked folder
                    // remains when its last entry goes.
                    marked = true;
                    continue;
                }
                files.append(item);
            }
            for (const QString &common : page.commonPrefixes) {
                // The same prefix can come with more than one page, and would otherwise become two
                // rows for one folder.
                if (!prefixes.contains(common))
                    prefixes.append(common);
            }
            token = nextContinuationToken(page, seenTokens);
        } while (token);
    } catch (const std::exception &error) {
        // The failure of a stale listing is not told either: it is about a folder the user has
        // left, or one being listed anew.
        if (generation != m_generation)
            co_return;
        m_isLoading = false;
        const auto *serviceError = dynamic_cast<const R2ServiceError *>(&error);
        // The cast gives null for other kinds of error, and the flag then becomes false, which
        // also clears it after an earlier unconfigured attempt.
        m_needsConfiguration = serviceError && serviceError->kind() == R2ServiceError::Kind::notConfigured;
        if (m_needsConfiguration) {
            // Without settings there is no store the old entries could belong to, so they go, and
            // no error message is set. On the other failures below, the previous list stays.
            m_files.clear();
            console::print(QStringLiteral("⚠️ Files not listed: the R2 settings are incomplete"));
            emit changed();
        } else {
            // Qt's bare "Connection refused" does not say what could not be reached.
            const QString text = dynamic_cast<const R2TransportError *>(&error)
                                     ? tr("Could not reach the object store: %1.").arg(describe(error))
                                     : describe(error);
            // Kept beside the error message, which other actions overwrite and the user can
            // dismiss.
            m_listingFailure = text;
            fail(text, QStringLiteral("❌ Failed to load files: ") + describe(error));
        }
        co_return;
    }
    for (const QString &common : std::as_const(prefixes)) {
        // An object whose key ends in "/" is the same folder as its prefix.
        const bool listed =
            std::any_of(files.cbegin(), files.cend(), [&common](const R2FileItem &item) { return item.key == common; });
        // For example, an object "a/b/" and a common prefix "a/b/" give one row, the object's own.
        if (listed)
            continue;
        R2FileItem folder;
        // A prefix has no id in the store, so it gets a new one with each listing. The key is what
        // identifies a folder across reloads.
        folder.id = QUuid::createUuid();
        folder.key = common;
        folder.name = displayName(common);
        // The store keeps no date for a prefix: none is shown rather than
        // the time of this listing.
        folder.isFolder = true;
        files.append(folder);
    }
    // Everything the screen reads is set before the one changed(), so it never draws new files
    // with an old marker or loading flag. The marker is needed by leaveGoneFolder() and
    // deletingEmptiesFolder().
    m_files = files;
    m_folderMarked = marked;
    m_isLoading = false;
    m_needsConfiguration = false;
    emit changed();
}

QCoro::Task<void> FileUploadSectionManager::navigateUp()
{
    const Running running(*this);
    // The root has nothing above it; going on would call removeLast() on an empty list.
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

FileUploadSectionManager::Batch FileUploadSectionManager::queueFiles(const QStringList &localPaths)
{
    QList<PlannedUpload> files;
    // The open folder is written into each file now, so the user can move elsewhere while the
    // batch waits without changing where it goes.
    for (const QString &path : localPaths)
        files.append({path, m_currentPath, localName(path), {}});
    return queue(files, {});
}

FileUploadSectionManager::Batch FileUploadSectionManager::queueFolder(const QString &localPath)
{
    // For the chosen folder "/tmp/trip", the file "/tmp/trip/2024/a.jpg" gets the name
    // "trip/2024/a.jpg". The slashes stay in the name, which uploadBatch() and freeName() take
    // apart again.
    const QString folderName = localName(localPath);
    const QDir root(localPath);
    QList<PlannedUpload> files;
    // Named by its path in the open folder: the chosen folder's name first.
    for (const QString &path : DefaultR2StorageService::filesUnder(localPath))
        files.append({path, m_currentPath, folderName + u'/' + root.relativeFilePath(path), {}});
    return queue(files, folderName);
}

// Runs without waiting, so the rows are there as soon as the user has chosen the files. The
// records stay waiting until the returned Batch is given to uploadBatch().
FileUploadSectionManager::Batch FileUploadSectionManager::queue(QList<PlannedUpload> files,
                                                                const QString &folderName)
{
    DefaultR2StorageService &service = m_sharedManager.r2Service();
    // Rows of earlier batches that have ended make room for this one.
    service.clearFinishedUploads();
    QList<QPair<QString, qint64>> queued;
    for (const PlannedUpload &file : std::as_const(files))
        queued.append({keyIn(file.folder, file.name), QFileInfo(file.localPath).size()});
    // The ids come back in the order of the files and are matched by position, so nothing may
    // reorder either list in between.
    const QList<QUuid> records = service.queueUploads(queued);
    for (qsizetype i = 0; i < records.size(); ++i)
        files[i].record = records.at(i);
    return Batch{service.beginBatch(), m_currentPath, files, folderName};
}

struct FileUploadSectionManager::NameCheck {
    // Starts as ended, so a file whose check was skipped or broken off needs no entry of its own.
    // `head` is filled for a taken name only, and `failure` for a failed check only.
    enum class Outcome { free, taken, failed, ended } outcome = Outcome::ended;
    std::optional<DefaultR2StorageService::ObjectHead> head;
    QString failure;
};

// Asks the store about each file's key and answers in the order given: checks[i] belongs to
// files[i], whichever answer came first. Errors are caught for each file, so one failed check does
// not keep the others from being made.
QCoro::Task<QList<FileUploadSectionManager::NameCheck>>
FileUploadSectionManager::checkNames(QList<DefaultR2StorageService::BatchFile> files)
{
    const Running running(*this);
    DefaultR2StorageService &service = m_sharedManager.r2Service();
    QList<NameCheck> checks(files.size());
    qsizetype next = 0;
    // A few checks at a time: a folder of small files would otherwise spend
    // most of its time waiting for one answer after another.
    const auto worker = [&]() -> QCoro::Task<void> {
        while (next < files.size()) {
            // Taking a number and counting on happen with no wait in between, so two workers on
            // one thread cannot get the same file. Of ten files, the first six go out at once and
            // the seventh goes to the worker that is answered first.
            const qsizetype i = next++;
            const DefaultR2StorageService::BatchFile &file = files.at(i);
            const UploadProgress *record = service.record(file.record);
            // The upload may have been cancelled or stopped while it waited its turn. Its check
            // keeps the outcome ended and no request is made.
            if (!record || !record->isRunning())
                continue;
            try {
                const std::optional<DefaultR2StorageService::ObjectHead> head =
                    co_await service.objectHead(file.key, file.record);
                checks[i] = {head ? NameCheck::Outcome::taken : NameCheck::Outcome::free, head, {}};
            } catch (const R2UploadCancelled &) {
                // A user's cancel is no failed check: the outcome is ended, and no failure is
                // logged or reported for it.
                checks[i] = {};
            } catch (const R2RequestStopped &) {
                checks[i] = {};
            } catch (const std::exception &error) {
                console::print(QStringLiteral("❌ Upload failed: ") + describe(error));
                checks[i] = {NameCheck::Outcome::failed, std::nullopt, describe(error)};
            }
        }
    };
    constexpr int kChecksAtOnce = 6;
    std::vector<QCoro::Task<void>> workers;
    // A worker runs from its creation to its first wait, so the six overlap although they are
    // awaited in turn below. With fewer files, the spare ones find nothing left and end at once.
    for (int i = 0; i < kChecksAtOnce; ++i)
        workers.push_back(worker());
    for (QCoro::Task<void> &task : workers)
        co_await task;
    co_return checks;
}

// Takes a queued batch to its end in fixed steps: refuse names the store cannot hold, look up the
// rest, settle the taken ones one question at a time, send what is left, then list again. No bytes
// go out before the last question is answered. A refused file is left out and does not hold up the
// others.
QCoro::Task<void> FileUploadSectionManager::uploadBatch(Batch batch, TakenNameAsker ask)
{
    const Running running(*this);
    DefaultR2StorageService &service = m_sharedManager.r2Service();
    const QString what = batch.folderName.isEmpty() ? tr("%n file(s)", nullptr, int(batch.files.size()))
                                                    : QStringLiteral("folder ") + batch.folderName;
    console::print(QStringLiteral("⬆️ Uploading %1 to: %2")
                       .arg(what, batch.folder.isEmpty() ? rootName() : batch.folder));
    const auto report = [&service, &batch](qsizetype order, const PlannedUpload &file, const QString &reason) {
        // The outcome is read from the record, so failQueued() or cancelUpload() has to come
        // before this call. A record that is gone or still running is reported as failed.
        const UploadProgress *record = service.record(file.record);
        const UploadProgress::NotUploaded notUploaded{
            batch.id, int(order), file.localPath, file.folder, file.name, reason,
            record && !record->isRunning() ? record->state : UploadState::failed, false};
        service.reportNotUploaded(file.record, notUploaded);
    };
    // A name the store cannot take fails at once, nothing sent for it.
    QList<DefaultR2StorageService::BatchFile> toCheck;
    QList<qsizetype> orders;
    for (qsizetype i = 0; i < batch.files.size(); ++i) {
        const PlannedUpload &file = batch.files.at(i);
        const QString key = keyIn(file.folder, file.name);
        std::optional<QString> problem;
        // The name may be a path inside a chosen folder, so each part is tested by itself. The
        // whole key is tested after that, as it also includes the destination folder.
        for (const QString &part : file.name.split(u'/')) {
            if ((problem = objectNameProblem(part)))
                break;
        }
        if (!problem)
            problem = objectKeyProblem(key);
        if (problem) {
            console::print(QStringLiteral("❌ Upload failed: ") + *problem);
            service.failQueued(file.record, *problem);
            report(i, file, *problem);
            continue;
        }
        // toCheck and orders grow together. If file 1 of files 0, 1, 2 is refused, orders is {0,
        // 2}, so toCheck[1] leads back to file 2 of the batch.
        toCheck.append({file.localPath, key, file.record, file.folder, file.name, false, {}, int(i)});
        orders.append(i);
    }
    // Every name is checked in the batch's own folder before anything is sent.
    const QList<NameCheck> checks = co_await checkNames(toCheck);
    int taken = int(std::count_if(checks.cbegin(), checks.cend(),
                                  [](const NameCheck &check) { return check.outcome == NameCheck::Outcome::taken; }));
    std::optional<TakenNameChoice> forAll;
    // Holds the names this batch is going to use, so that a new name for Keep Both does not
    // collide with a file that is yet to be sent.
    QStringList planned;
    for (const DefaultR2StorageService::BatchFile &file : std::as_const(toCheck))
        planned.append(file.name);
    QList<DefaultR2StorageService::BatchFile> send;
    for (qsizetype j = 0; j < toCheck.size(); ++j) {
        DefaultR2StorageService::BatchFile file = toCheck.at(j);
        const PlannedUpload &planned_ = batch.files.at(orders.at(j));
        const NameCheck &check = checks.at(j);
        switch (check.outcome) {
        case NameCheck::Outcome::ended: send.append(file); continue; // reported as what ended it
        case NameCheck::Outcome::failed:
            service.failQueued(file.record, check.failure);
            report(orders.at(j), planned_, check.failure);
            continue;
        case NameCheck::Outcome::free:
            // Known, with an empty head: the check found nothing under this key.
            file.headKnown = true;
            send.append(file);
            continue;
        case NameCheck::Outcome::taken: break;
        }
        // Counted down before the question, so the number given to it is that of the taken names
        // after this one. With three taken, the first question says 2.
        --taken;
        TakenNameChoice choice = TakenNameChoice::unanswered;
        std::optional<QString> alternative;
        // Without a screen (it went, and released its manager) nobody can
        // answer: the free name Keep Both would offer is not looked for.
        const bool answerable = forAll || (ask && !m_released);
        if (answerable && forAll != TakenNameChoice::replace) {
            // Looked for before the question, so that the name Keep Both would use can be shown in
            // it. When the answer for all is Replace, no other name is needed and the requests are
            // saved.
            alternative = co_await freeName(file.folder, file.name, planned, file.record);
            const UploadProgress *record = service.record(file.record);
            // The look-up waits for the store, and the upload may have been ended meanwhile. This
            // is tested before the missing name below, so that a cancelled look-up is not told as
            // a failure.
            if (!record || !record->isRunning()) {
                send.append(file);
                continue;
            }
            if (!alternative) {
                // freeName() left the reason there when it gave up. It is one member for the whole
                // manager, so it is read right after the wait.
                service.failQueued(file.record, m_lastCheckFailure);
                report(orders.at(j), planned_, m_lastCheckFailure);
                continue;
            }
        }
        if (forAll) {
            choice = *forAll;
        } else if (answerable && !m_released) {
            // The screen may have gone while the free name was looked for.
            const TakenNameAnswer answer = co_await ask(file.name, *alternative, taken);
            choice = answer.choice;
            if (answer.forAll)
                forAll = choice;
        }
        const UploadProgress *record = service.record(file.record);
        if (!record || !record->isRunning()) {
            send.append(file); // stopped while the question was open
            continue;
        }
        if (choice == TakenNameChoice::unanswered) {
            // Nobody pressed Cancel: the file failed to go, as it was never asked about.
            const QString reason = tr("Not sent: a file of that name is in the folder, and nobody was there "
                                      "to answer whether to replace it");
            console::print(QStringLiteral("⚠️ Upload not sent, nobody answered the question about ") + file.key);
            service.failQueued(file.record, reason);
            report(orders.at(j), planned_, reason);
            continue;
        }
        if (choice == TakenNameChoice::cancel) {
            // Cancelled first and reported after, so that the report finds the record ended by the
            // user and not failed.
            service.cancelUpload(file.record);
            report(orders.at(j), planned_, tr("Cancelled at “Replace File?”: the file in the folder was kept"));
            continue;
        }
        if (choice == TakenNameChoice::keepBoth) {
            file.name = *alternative;
            file.key = keyIn(file.folder, *alternative);
            // The new name is taken from now on, though nothing is stored under it yet: the next
            // file to ask for a free name must not be given the same one.
            planned.append(*alternative);
            // freeName() found nothing under it.
            file.head.reset();
        } else {
            // Replace: the object found by the check goes along as what is there now.
            file.head = check.head;
        }
        file.headKnown = true;
        send.append(file);
    }
    const int uploaded = co_await service.runBatch(batch.id, send);
    // Counts everything that did not arrive, including what was refused before sending. Of five
    // files with one bad name, one cancelled and three uploaded, two are left.
    const qsizetype left = batch.files.size() - uploaded;
    // A batch the user stopped is told as stopped, as its rows tell it,
    // unless something of it failed on its own.
    const bool stopped = left > 0 && std::ranges::all_of(batch.files, [&service](const PlannedUpload &file) {
                             const UploadProgress *record = service.record(file.record);
                             // A record that is gone does not speak against a stop. One cancelled
                             // or failed file does, and the batch is then logged as failed.
                             return !record || record->state == UploadState::completed ||
                                    record->state == UploadState::stopped;
                         });
    if (batch.folderName.isEmpty() && left == 0)
        console::print(QStringLiteral("✅ Successfully uploaded %1").arg(what));
    else if (batch.folderName.isEmpty() && stopped)
        console::print(QStringLiteral("⏹️ Upload stopped: %1 of %2 not uploaded").arg(left).arg(what));
    else if (batch.folderName.isEmpty())
        console::print(QStringLiteral("❌ Upload failed: %1 of %2 not uploaded").arg(left).arg(what));
    else if (left == 0)
        console::print(QStringLiteral("✅ Successfully uploaded folder: ") + batch.folderName);
    else if (stopped)
        console::print(QStringLiteral("⏹️ Folder upload stopped: %1: %2 of %3 file(s) not uploaded")
                           .arg(batch.folderName)
                           .arg(left)
                           .arg(batch.files.size()));
    else
        console::print(QStringLiteral("❌ Folder upload failed: %1: %2 of %3 file(s) not uploaded")
                           .arg(batch.folderName)
                           .arg(left)
                           .arg(batch.files.size()));
    // Listed again only if the user is still there; elsewhere it would reload an unrelated folder
    // and wipe its error message.
    if (m_currentPath == batch.folder)
        co_await loadFiles();
}

// Finds a name next to the given one that neither the batch, the listing nor the store has. The
// result keeps the directory part of the name. An empty result means that a check failed, with the
// reason in m_lastCheckFailure.
QCoro::Task<std::optional<QString>> FileUploadSectionManager::freeName(QString folder, QString name,
                                                                      QStringList alsoTaken, QUuid record)
{
    const Running running(*this);
    // A file of a chosen folder keeps its place in it: only the last part is numbered.
    const qsizetype slash = name.lastIndexOf(u'/');
    // "trip/2024/a.jpg" is split into "trip/2024/", slash included, and "a.jpg"; a name without a
    // slash has an empty directory.
    const QString directory = slash < 0 ? QString() : name.left(slash + 1);
    const QString leaf = name.mid(slash + 1);
    // The listing shown may be old: the store decides which name is free.
    QSet<QString> listed;
    for (const QString &other : std::as_const(alsoTaken)) {
        // Only names directly in the same directory can collide. For "trip/2024/", the planned
        // "trip/2024/b.jpg" counts as "b.jpg", while "trip/2024/x/c.jpg" lies deeper and is passed
        // over.
        if (other.startsWith(directory) && !other.mid(directory.size()).contains(u'/'))
            listed.insert(other.mid(directory.size()));
    }
    // m_files describes the open folder alone, so it helps only while the user is still in the
    // batch's folder and the file goes directly into it. It merely saves requests, as the store is
    // asked anyway.
    if (directory.isEmpty() && folder == m_currentPath) {
        for (const R2FileItem &item : std::as_const(m_files))
            listed.insert(item.name);
    }
    DefaultR2StorageService &service = m_sharedManager.r2Service();
    for (;;) {
        const QString candidate = nextFreeName(leaf, [&listed](const QString &next) { return listed.contains(next); });
        // Marked as used before the store is asked, so that each round proposes another name.
        // Without it, a name the store holds would be proposed forever.
        listed.insert(candidate);
        try {
            const std::optional<DefaultR2StorageService::ObjectHead> head =
                co_await service.objectHead(keyIn(folder, directory + candidate), record);
            if (!head)
                co_return directory + candidate;
        } catch (const std::exception &error) {
            m_lastCheckFailure = describe(error);
            console::print(QStringLiteral("❌ Upload failed: ") + describe(error));
            co_return std::nullopt;
        }
    }
}

void FileUploadSectionManager::cancelUpload(const QUuid &record)
{
    m_sharedManager.r2Service().cancelUpload(record);
}

QCoro::Task<void> FileUploadSectionManager::createFolder(QString name)
{
    // The name is checked here before anything is sent. An empty one ends the action silently, a
    // bad one or a refusal by the service is told in the navigation area, and success shows the
    // new folder through a fresh listing.
    const Running running(*this);
    if (name.isEmpty())
        co_return;
    if (const std::optional<QString> problem = objectNameProblem(name)) {
        fail(tr("Failed to create folder %1: %2").arg(shownName(name), *problem),
             QStringLiteral("❌ Create folder failed: ") + *problem, ErrorPlace::navigation);
        co_return;
    }
    try {
        co_await m_sharedManager.r2Service().createFolder(name, m_currentPath);
    } catch (const std::exception &error) {
        fail(tr("Failed to create folder %1: %2").arg(shownName(name), describe(error)),
             QStringLiteral("❌ Create folder failed: ") + describe(error), ErrorPlace::navigation);
        co_return;
    }
    console::print(QStringLiteral("✅ Successfully created folder: ") + name);
    co_await loadFiles();
}

QString FileUploadSectionManager::renamedKey(const QString &key, const QString &newName) const
{
    // Only the last part changes: "a/b/old.txt" with "new.txt" gives "a/b/new.txt". A key of a
    // single part has no folder to keep, so the new name is placed in the open one.
    QStringList parts = nonEmptyParts(key);
    if (parts.size() < 2)
        return childKey(newName);
    parts.removeLast();
    return parts.join(u'/') + u'/' + newName;
}

bool FileUploadSectionManager::renameChangesNothing(const QString &key, const QString &newName) const
{
    return newName.isEmpty() || renamedKey(key, newName) == key;
}

// Returns the key under which the entry is found afterwards: the new one after a rename, the old
// one in all other cases. The strings are taken by value because they are used after waits, during
// which loadFiles() replaces the entries they may come from.
QCoro::Task<QString> FileUploadSectionManager::renameFile(QString key, QString newName)
{
    const Running running(*this);
    // No name, or the name as it is: nothing to rename, nothing to say.
    if (renameChangesNothing(key, newName))
        co_return key;
    if (const std::optional<QString> problem = objectNameProblem(newName)) {
        fail(tr("Failed to rename file: %1").arg(*problem), QStringLiteral("❌ Rename failed: ") + *problem);
        co_return key;
    }
    const QString newKey = renamedKey(key, newName);
    // Marked only once the request is certain to be made. The mark stays through the reload below,
    // so the old row does not look idle while the new listing is on its way.
    const ActingOn acting(*this, key, EntryAction::renaming);
    try {
        co_await m_sharedManager.r2Service().renameFile(key, newKey);
    } catch (const R2ServiceError &error) {
        // "Failed to rename file" already says it failed.
        const QString reason =
            error.kind() == R2ServiceError::Kind::operationFailed ? error.message() : describe(error);
        fail(tr("Failed to rename file: %1").arg(reason), QStringLiteral("❌ Rename failed: ") + reason,
             ErrorPlace::files, key);
        co_return key;
    } catch (const std::exception &error) {
        fail(tr("Failed to rename file: %1").arg(describe(error)),
             QStringLiteral("❌ Rename failed: ") + describe(error), ErrorPlace::files, key);
        co_return key;
    }
    console::print(QStringLiteral("✅ Successfully renamed file: %1 -> %2").arg(key, newKey));
    co_await loadFiles();
    co_return newKey;
}

// Climbs until a folder holds something or the root is reached. It has no Running of its own, so a
// caller must hold one, as deleteFile() and deleteFolder() do.
QCoro::Task<void> FileUploadSectionManager::leaveGoneFolder(QString folder)
{
    // The folder the entry went from, listed with nothing under it and no
    // marker of its own, is no more: the user is in the nearest folder that
    // still holds something, as the delete question said. A folder the user
    // opened meanwhile is theirs.
    while (!m_currentPath.isEmpty() && m_currentPath == folder && !m_isLoading && !m_errorMessage &&
           m_files.isEmpty() && !m_folderMarked) {
        // An example: the last file of "a/b/c" is deleted, so "a/b" is listed, and if that is
        // empty and unmarked as well, "a". `folder` moves along with the open path, so if the user
        // goes elsewhere during the reload, the two differ and the loop ends.
        QStringList parts = nonEmptyParts(m_currentPath);
        parts.removeLast();
        folder = parts.join(u'/');
        console::print(QStringLiteral("📁 Folder %1 went with its last entry, showing %2")
                           .arg(m_currentPath, folder.isEmpty() ? rootName() : folder));
        setCurrentPath(folder);
        co_await loadFiles();
    }
}

QCoro::Task<void> FileUploadSectionManager::deleteFile(QString key)
{
    const Running running(*this);
    // Remembered before the first wait, because the user can open another folder while the store
    // is deleting.
    const QString folder = m_currentPath;
    // Declared after `running` and therefore destroyed before it, as the destructor still uses the
    // manager.
    const ActingOn acting(*this, key, EntryAction::deleting);
    try {
        co_await m_sharedManager.r2Service().deleteFile(key);
    } catch (const std::exception &error) {
        fail(tr("Failed to delete file: %1").arg(describe(error)),
             QStringLiteral("❌ Delete failed: ") + describe(error), ErrorPlace::files, key);
        co_return;
    }
    console::print(QStringLiteral("✅ Successfully deleted file: ") + key);
    co_await loadFiles();
    co_await leaveGoneFolder(folder);
}

// The first step of deleting a folder: the keys under it, for the question to the user and then
// for deleteFolder(). An empty list means an empty folder, while no list means that the store
// could not be asked and the error has been told.
QCoro::Task<std::optional<QStringList>> FileUploadSectionManager::folderContents(QString folderKey)
{
    const Running running(*this);
    try {
        QStringList keys = co_await m_sharedManager.r2Service().listAllKeys(folderKey);
        // The folder's own marker is not something in the folder, so it is left out of what the
        // user is asked about.
        keys.removeAll(folderKey);
        co_return keys;
    } catch (const std::exception &error) {
        fail(tr("Failed to delete folder: %1").arg(describe(error)),
             QStringLiteral("❌ Delete failed: ") + describe(error), ErrorPlace::files, folderKey);
    }
    co_return std::nullopt;
}

// `contents` is what the user agreed to delete. Anything that came into the folder since then is
// returned in `added`, is kept, and is told as an error at the folder's row.
QCoro::Task<void> FileUploadSectionManager::deleteFolder(QString folderKey, QStringList contents)
{
    const Running running(*this);
    const QString folder = m_currentPath;
    std::optional<QString> failure;
    DefaultR2StorageService::FolderDeletion deletion;
    const ActingOn acting(*this, folderKey, EntryAction::deleting);
    try {
        deletion = co_await m_sharedManager.r2Service().deleteFolder(folderKey, std::move(contents));
    } catch (const std::exception &error) {
        // Only noted for now: a co_await is not allowed inside a handler, and the reload below
        // would wipe an error told at this point.
        failure = describe(error);
    }
    if (!failure && deletion.added.isEmpty())
        console::print(QStringLiteral("✅ Successfully deleted file: ") + folderKey);
    // Reload either way: after a failure part of the folder may be gone.
    co_await loadFiles();
    if (failure) {
        // Told at the folder's row, which stays while anything is left in it.
        fail(tr("Failed to delete folder: %1").arg(*failure), QStringLiteral("❌ Delete failed: ") + *failure,
             ErrorPlace::files, folderKey);
        co_return;
    }
    if (!deletion.added.isEmpty()) {
        const QStringList parts = nonEmptyParts(folderKey);
        const QString name = parts.isEmpty() ? folderKey : parts.last();
        const int added = int(deletion.added.size());
        fail(tr("“%1” was not removed: %n item(s) (was|were) added to it after you were asked; (it|they) (is|are) "
                "kept.",
                nullptr, added)
                 .arg(name),
             QStringLiteral("⚠️ Folder kept: %1 item(s) added to %2 after the question").arg(added).arg(folderKey),
             ErrorPlace::files, folderKey);
        co_return;
    }
    co_await leaveGoneFolder(folder);
}

bool FileUploadSectionManager::deletingEmptiesFolder(const R2FileItem &item) const
{
    // Tells before a deletion whether it would take the open folder with it, which is when
    // leaveGoneFolder() moves up: this is the only entry, there is no marker, and the folder is
    // not the root, which always stays.
    return !m_currentPath.isEmpty() && !m_folderMarked && m_files.size() == 1 && m_files.first().key == item.key;
}

bool FileUploadSectionManager::compareFiles(const R2FileItem &first, const R2FileItem &second) const
{
    switch (m_sortOption) {
    case FileSortOption::name: {
        const int order = QString::localeAwareCompare(first.name.toLower(), second.name.toLower());
        // Names that differ only in case are equal here and must give false in both directions,
        // since the sort relies on a strict order.
        if (order == 0)
            return false;
        return m_isAscending ? order < 0 : order > 0;
    }
    case FileSortOption::type: {
        const int a = int(first.kind());
        const int b = int(second.kind());
        if (a != b)
            return m_isAscending ? a < b : b < a;
        // Within one type the names run from A to Z in either direction; only the order of the
        // types is reversed.
        return QString::localeAwareCompare(first.name.toLower(), second.name.toLower()) < 0;
    }
    // Descending swaps the operands instead of negating the result: a negated "less" would be true
    // for equal sizes, which std::stable_sort does not permit.
    case FileSortOption::size: return m_isAscending ? first.size < second.size : second.size < first.size;
    case FileSortOption::dateModified:
        return m_isAscending ? first.lastModified < second.lastModified : second.lastModified < first.lastModified;
    }
    return false;
}

QList<R2FileItem> FileUploadSectionManager::sortedFiles() const
{
    // Sorts a copy, so m_files keeps the order of the listing. Because the sort is stable, entries
    // that compare equal stay in that order and do not jump about between calls.
    QList<R2FileItem> sorted = m_files;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [this](const R2FileItem &a, const R2FileItem &b) { return compareFiles(a, b); });
    return sorted;
}

void FileUploadSectionManager::setSortOption(FileSortOption option)
{
    // Choosing the current option again reverses the direction, and choosing another always starts
    // ascending, whatever the direction was before.
    if (option == m_sortOption) {
        m_isAscending = !m_isAscending;
    } else {
        m_sortOption = option;
        m_isAscending = true;
    }
    emit changed();
}

} // namespace tessaro
