#include "app_screenshots.h"
#include "app_language_aware.h"
#include "chosen_folder.h"
#include "list_text.h"

#include "screenshot_upload_error.h"
#include "screenshot_validation_service.h"

#include "settings_store.h"
#include "statistics_log.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QPromise>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QThreadPool>
#include <QTime>
#include <QUuid>

#include <algorithm>
#include <iterator>

namespace tessaro {

namespace {

QString errorMessage(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        // The card showing it says the upload failed.
        return uploadFailureReason(error);
    } catch (...) {
        return QStringLiteral("Upload failed");
    }
}

QString kindText(AppScreenshotsError::Kind kind)
{
    switch (kind) {
    case AppScreenshotsError::Kind::maxScreenshotsReached:
        return QStringLiteral("Maximum of 10 screenshots allowed per display type");
    case AppScreenshotsError::Kind::displayTypeMismatch:
        return QStringLiteral("Screenshot display type does not match current selection");
    case AppScreenshotsError::Kind::cannotDeleteUploading:
        return QStringLiteral("Cannot delete screenshot while upload is in progress");
    case AppScreenshotsError::Kind::invalidScreenshotSet: return QStringLiteral("Invalid screenshot set configuration");
    case AppScreenshotsError::Kind::uploadsInProgress:
        return QStringLiteral("Wait until every upload has finished before saving the order");
    case AppScreenshotsError::Kind::screenshotsNotLoaded:
        return QStringLiteral("The screenshots could not be loaded, so their order cannot be saved. Reload them "
                              "first.");
    case AppScreenshotsError::Kind::versionNotFound:
        return QStringLiteral("The app version these screenshots belong to was not found");
    }
    return {};
}

AppStore::AppStoreVersionLocalization makeVersionLocalization(const asc::AppStoreVersionLocalization &resource)
{
    const auto &attributes = resource.attributes;
    AppStore::AppStoreVersionLocalization localization;
    localization.appStoreVersionLocalizationId = resource.id;
    localization.description = attributes ? attributes->description.value_or(QString()) : QString();
    localization.locale = attributes ? attributes->locale.value_or(QString()) : QString();
    if (attributes) {
        localization.keywords = attributes->keywords;
        localization.promotionalText = attributes->promotionalText;
        localization.marketingURL = attributes->marketingUrl;
        localization.supportURL = attributes->supportUrl;
    }
    return localization;
}

bool isLocalOnly(const AppScreenshotPtr &screenshot)
{
    return screenshot->uploadState() == ScreenshotUploadState::pending || screenshot->isUploading();
}

bool isOnServer(const AppScreenshotPtr &screenshot)
{
    return screenshot->serverId().has_value() && !isLocalOnly(screenshot);
}

// The same screenshot, as the same object or as two copies of one server screenshot.
bool sameScreenshot(const AppScreenshotPtr &a, const AppScreenshotPtr &b)
{
    return a == b || (a->serverId() && a->serverId() == b->serverId());
}

bool containsScreenshot(const AppScreenshotList &list, const AppScreenshotPtr &screenshot)
{
    return std::any_of(list.begin(), list.end(),
                       [&screenshot](const AppScreenshotPtr &s) { return sameScreenshot(s, screenshot); });
}

AppScreenshotList onServer(const AppScreenshotList &list)
{
    AppScreenshotList result;
    std::copy_if(list.begin(), list.end(), std::back_inserter(result), isOnServer);
    return result;
}

// Whether `list` orders the server's screenshots differently from `saved`: entries still on
// their way to the server are no order change of their own.
bool ordersDiffer(const AppScreenshotList &list, const AppScreenshotList &saved)
{
    return onServer(list) != onServer(saved);
}

// The entries of `fresh` in the order their counterparts have in `order`; entries without a
// counterpart follow in their own order.
AppScreenshotList inOrderOf(const AppScreenshotList &order, const AppScreenshotList &fresh)
{
    AppScreenshotList result;
    for (const AppScreenshotPtr &wanted : order)
        for (const AppScreenshotPtr &candidate : fresh)
            if (sameScreenshot(candidate, wanted) && !result.contains(candidate)) {
                result.append(candidate);
                break;
            }
    for (const AppScreenshotPtr &candidate : fresh)
        if (!result.contains(candidate))
            result.append(candidate);
    return result;
}

} // namespace

AppScreenshotsError::AppScreenshotsError(Kind kind)
    : std::runtime_error(kindText(kind).toStdString())
    , m_kind(kind)
{
}

AppScreenshotsOperationError::AppScreenshotsOperationError(int code, const QString &text)
    : std::runtime_error(text.toStdString())
    , m_code(code)
{
}

std::shared_ptr<AppScreenshots> AppScreenshots::create(AppStore::AppPtr app,
                                                       std::shared_ptr<AppScreenshotsRepository> repository,
                                                       std::shared_ptr<AppStoreVersionsRepository> versions)
{
    std::shared_ptr<AppScreenshots> entity(
        new AppScreenshots(std::move(app), std::move(repository), std::move(versions)));
    entity->loadScreenshots(); // runs on; it keeps the entity alive until it ends
    return entity;
}

AppScreenshots::AppScreenshots(AppStore::AppPtr app, std::shared_ptr<AppScreenshotsRepository> repository,
                               std::shared_ptr<AppStoreVersionsRepository> appStoreVersionsRepository)
    : screenshots(this, QStringLiteral("screenshots"), {}, {&ScreenshotValidationService::validate})
    , displayType(this, QStringLiteral("displayType"), ScreenshotDisplayType::APP_IPHONE_67)
    , m_entityId(QStringLiteral("app_screenshots_") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_app(std::move(app))
    , m_versionId(m_app && m_app->currentVersion() ? m_app->currentVersion()->id() : QString())
    , m_locale(storeLocaleOf(m_app))
    , m_repository(std::move(repository))
    , m_appStoreVersionsRepository(std::move(appStoreVersionsRepository))
{
    const auto current = version();
    const std::optional<QString> platform = current ? std::optional<QString>((*current)->platform()) : std::nullopt;
    const ScreenshotDisplayType initial = DisplayTypeService::displayTypes(platform).first();
    displayType.load(initial);
    qCDebug(lcStatistics).noquote() << QStringLiteral("📱 Setting initial display type to platform-appropriate: %1")
                                           .arg(displaytypes::rawValue(initial));
    screenshots.markSaved();
    connect(m_repository->setIds().get(), &ScreenshotSetIds::changed, this, &AppScreenshots::followSets);
}

AppScreenshots::~AppScreenshots() = default;

QSet<ScreenshotDisplayType> AppScreenshots::serverSets() const
{
    return m_repository->setIds()->typesOf(m_localizationId);
}

// A set made, found gone or read by any call of the repository, while this entity's screen is
// shown or not, is what the picker offers next.
void AppScreenshots::followSets(const QString &localizationId)
{
    // A load tells its own end, sets and screenshots at once.
    if (localizationId != m_localizationId || m_loadsRunning > 0)
        return;
    emit allScreenshotsByTypeChanged();
    emit changed();
}

std::optional<AppStore::AppStoreVersionPtr> AppScreenshots::version() const
{
    if (!m_app || m_versionId.isEmpty())
        return std::nullopt;
    if (auto own = m_app->version(m_versionId))
        return own;
    return std::nullopt;
}

std::optional<AppStore::AppStoreVersionLocalization> AppScreenshots::ownLocalization() const
{
    const auto own = version();
    if (!own)
        return std::nullopt;
    for (const AppStore::AppStoreVersionLocalization &localization : (*own)->appStoreVersionLocalizations())
        if (localization.locale == m_locale)
            return localization;
    return std::nullopt;
}

bool AppScreenshots::hasUnsavedChanges() const
{
    // Only an order reaches the server on save. Uploads, failed ones included, and deletions
    // happen at once, and the display type shown is a view of the sets, not a setting: none
    // of them leaves anything to save.
    return ordersDiffer(screenshots.wrappedValue(), screenshots.originalValue()) || !m_savedOrders.isEmpty();
}

QString AppScreenshots::changeDescription() const
{
    return QStringLiteral("screenshots");
}

vantro::ValidationResult AppScreenshots::validationResult() const
{
    return vantro::ValidationResult::combine({screenshots.validationResult(), displayType.validationResult()});
}

QList<ScreenshotDisplayType> AppScreenshots::availableDisplayTypes() const
{
    if (!m_loaded && m_allScreenshotsByType.isEmpty())
        return displaytypes::sortedByRawValue(platformDisplayTypes());
    // A display type without a set is no choice of its own: offering it as one hid that its
    // set has to be created first. One that holds screenshots here stays reachable.
    const QSet<ScreenshotDisplayType> sets = serverSets();
    QList<ScreenshotDisplayType> types(sets.begin(), sets.end());
    for (auto it = m_allScreenshotsByType.cbegin(); it != m_allScreenshotsByType.cend(); ++it)
        if (!it.value().isEmpty() && !types.contains(it.key()))
            types.append(it.key());
    return displaytypes::sortedByRawValue(types);
}

QList<ScreenshotDisplayType> AppScreenshots::platformDisplayTypes() const
{
    const auto current = version();
    return DisplayTypeService::displayTypes(current ? std::optional<QString>((*current)->platform()) : std::nullopt);
}

std::optional<ScreenshotDisplayType> AppScreenshots::preferredDisplayType() const
{
    const QList<ScreenshotDisplayType> available = availableDisplayTypes();
    for (ScreenshotDisplayType type : platformDisplayTypes())
        if (available.contains(type))
            return type;
    return std::nullopt;
}

bool AppScreenshots::isVersionEditable() const
{
    const auto own = version();
    return own && AppStore::isEditableState((*own)->appVersionState());
}

std::optional<QString> AppScreenshots::shownLocale() const
{
    const auto localization = ownLocalization();
    if (!localization || localization->appStoreVersionLocalizationId.isEmpty() || !localization->locale ||
        localization->locale->isEmpty())
        return std::nullopt;
    return localization->locale;
}

QString AppScreenshots::storeLocaleOf(const AppStore::AppPtr &app)
{
    if (!app)
        return {};
    const auto locale = app->appInfo() ? app->appInfo()->currentLocale() : std::nullopt;
    return locale.value_or(app->primaryLanguage());
}

QString AppScreenshots::currentStoreLocale() const
{
    return m_locale;
}

QString AppScreenshots::appPrimaryLanguage() const
{
    return m_app ? m_app->primaryLanguage() : QString();
}

AppScreenshotList AppScreenshots::uploadingScreenshots() const
{
    AppScreenshotList result;
    for (const AppScreenshotPtr &s : screenshots.wrappedValue())
        if (s->isUploading())
            result.append(s);
    return result;
}

AppScreenshotList AppScreenshots::completedScreenshots() const
{
    AppScreenshotList result;
    for (const AppScreenshotPtr &s : screenshots.wrappedValue())
        if (s->isCompleted())
            result.append(s);
    return result;
}

AppScreenshotList AppScreenshots::failedScreenshots() const
{
    AppScreenshotList result;
    for (const AppScreenshotPtr &s : screenshots.wrappedValue())
        if (s->isFailed())
            result.append(s);
    return result;
}

bool AppScreenshots::canAddMoreScreenshots() const
{
    return screenshots.wrappedValue().size() < kMaxScreenshots;
}

bool AppScreenshots::canReorder() const
{
    return uploadingScreenshots().isEmpty();
}

void AppScreenshots::setLoading(bool loading)
{
    m_isLoadingAvailableTypes = loading;
    emit loadingChanged();
    emit changed();
}

void AppScreenshots::watch(const AppScreenshotPtr &screenshot)
{
    // The readiness result depends on each entry's upload state, not only on the list.
    connect(screenshot.get(), &AppScreenshot::uploadStateChanged, this, &AppScreenshots::revalidateScreenshots,
            Qt::UniqueConnection);
}

void AppScreenshots::revalidateScreenshots()
{
    if (!m_recordingUpload)
        screenshots.revalidate();
}

QCoro::Task<void> AppScreenshots::loadScreenshots()
{
    auto self = shared_from_this();
    if (m_loadsRunning++ == 0)
        m_completedDuringLoad.clear();
    setLoading(true);
    const auto finish = [this] {
        if (--m_loadsRunning == 0)
            m_completedDuringLoad.clear();
        setLoading(false);
    };
    QString localizationId;
    try {
        localizationId = co_await currentLocalizationId();
    } catch (const std::exception &error) {
        finish();
        failLoad(QString::fromUtf8(error.what()));
        co_return;
    }
    if (localizationId.isEmpty()) {
        qCInfo(lcStatistics).noquote() << "No version localization to load screenshots for";
        m_lacksStoreTexts = true;
        m_loadFailed = false;
        m_loadFailure.reset();
        finish();
        co_return;
    }
    m_localizationId = localizationId;
    ScreenshotsByType loaded;
    try {
        loaded = co_await m_repository->loadAllScreenshots(localizationId);
    } catch (const std::exception &error) {
        finish();
        failLoad(QString::fromUtf8(error.what()));
        co_return;
    }
    applyLoadedScreenshots(loaded);
    finish();
    qCDebug(lcStatistics).noquote()
        << QStringLiteral("Loaded screenshots for %1 available display types").arg(loaded.size());
}

QString AppScreenshots::noStoreTextsMessage(const QString &locale)
{
    return tr("This version has no store texts in %1 (%2) yet, so it has no screenshots in it: add or save the "
              "language first.")
        .arg(localeDisplayName(locale), locale);
}

void AppScreenshots::failLoad(const QString &reason)
{
    qCCritical(lcStatistics).noquote() << QStringLiteral("Failed to load screenshots: %1").arg(reason);
    m_loadFailed = true;
    m_lacksStoreTexts = false;
    m_loadFailure = tr("The screenshots could not be loaded: %1").arg(reason);
    setLoading(false);
    emit operationFailed(*m_loadFailure);
}

void AppScreenshots::applyLoadedScreenshots(const ScreenshotsByType &loaded)
{
    // A reload (a set was created) must not lose what the user holds: uploads still running
    // or failed stay, an upload the server already lists stays one entry, and an order not
    // yet saved stays pending over the fresh lists.
    const ScreenshotDisplayType before = displayType.wrappedValue();
    ScreenshotsByType held = m_allScreenshotsByType;
    held.insert(before, screenshots.wrappedValue());
    AppScreenshotList ownUploads;
    for (const AppScreenshotList &list : std::as_const(held))
        for (const AppScreenshotPtr &s : list)
            if (s->fileURL() && !ownUploads.contains(s))
                ownUploads.append(s);

    // An upload that has reserved its place but not finished is listed by the server already;
    // its card is the upload's own until it finishes.
    AppScreenshotList reserving;
    for (const AppScreenshotPtr &s : std::as_const(ownUploads))
        if (s->isUploading() && !s->serverId())
            reserving.append(s);
    const auto isReservationOfOwnUpload = [&reserving](const AppScreenshotPtr &server) {
        const auto state = server->assetDeliveryState();
        if (state && state->state != DeliveryState::awaiting && state->state != DeliveryState::uploading)
            return false;
        const auto own = std::find_if(reserving.begin(), reserving.end(), [&server](const AppScreenshotPtr &s) {
            return s->displayType() == server->displayType() && s->fileName() == server->fileName();
        });
        if (own == reserving.end())
            return false;
        reserving.erase(own);
        return true;
    };

    ScreenshotsByType saved;
    for (auto it = loaded.begin(); it != loaded.end(); ++it) {
        AppScreenshotList list;
        for (const AppScreenshotPtr &server : it.value()) {
            if (isReservationOfOwnUpload(server))
                continue;
            const auto own = std::find_if(ownUploads.begin(), ownUploads.end(), [&server](const AppScreenshotPtr &s) {
                return s->serverId() && sameScreenshot(s, server);
            });
            if (own == ownUploads.end()) {
                list.append(server);
                continue;
            }
            (*own)->setAssetDeliveryState(server->assetDeliveryState());
            list.append(*own);
        }
        saved.insert(it.key(), list);
    }
    ScreenshotsByType unsent;
    for (const AppScreenshotPtr &s : std::as_const(ownUploads)) {
        if (!s->serverId())
            unsent[s->displayType()].append(s);
        else if (m_completedDuringLoad.contains(s) && !containsScreenshot(saved.value(s->displayType()), s))
            saved[s->displayType()].append(s); // finished after the server wrote its answer
    }
    for (auto it = unsent.begin(); it != unsent.end(); ++it)
        if (!saved.contains(it.key()))
            saved.insert(it.key(), {});

    const ScreenshotsByType pendingBefore = m_savedOrders;
    const bool currentPending = ordersDiffer(screenshots.wrappedValue(), screenshots.originalValue());
    m_allScreenshotsByType.clear();
    m_savedOrders.clear();
    for (auto it = saved.begin(); it != saved.end(); ++it) {
        const ScreenshotDisplayType type = it.key();
        const bool hadPending = type == before ? currentPending : pendingBefore.contains(type);
        AppScreenshotList list = it.value() + unsent.value(type);
        if (hadPending)
            list = inOrderOf(held.value(type), list);
        for (const AppScreenshotPtr &s : std::as_const(list))
            watch(s);
        m_allScreenshotsByType.insert(type, list);
        if (ordersDiffer(list, it.value()))
            m_savedOrders.insert(type, it.value());
    }
    m_loaded = true;
    m_loadFailed = false;
    m_lacksStoreTexts = false;
    m_loadFailure.reset();
    emit allScreenshotsByTypeChanged();
    ScreenshotDisplayType type = before;
    const QList<ScreenshotDisplayType> available = availableDisplayTypes();
    // Without any set the current type stays: its first upload creates its set.
    if (!available.isEmpty() && !available.contains(type)) {
        type = available.first();
        displayType.setWrappedValue(type);
    }
    m_recordedUploads.clear();
    const AppScreenshotList current = m_allScreenshotsByType.value(type);
    m_savedOrders.remove(type);
    screenshots.load(saved.value(type));
    if (current != screenshots.wrappedValue())
        screenshots.setWrappedValue(current);
    emit changed();
}

QCoro::Task<QString> AppScreenshots::currentLocalizationId()
{
    auto self = shared_from_this();
    if (const auto localization = ownLocalization();
        localization && !localization->appStoreVersionLocalizationId.isEmpty())
        co_return localization->appStoreVersionLocalizationId;
    const auto own = version();
    if (!own || (*own)->id().isEmpty()) {
        // A failure, not a language without store texts: adding the language
        // would not help, and an empty list would pass for one.
        qCCritical(lcStatistics).noquote() << "No current app version ID available";
        throw AppScreenshotsError(AppScreenshotsError::Kind::versionNotFound);
    }
    const AppStore::AppStoreVersionPtr fetchedFor = *own;
    if (!fetchedFor->appStoreVersionLocalizations().isEmpty())
        co_return QString(); // loaded, and none in this language
    const QList<asc::AppStoreVersionLocalization> resources =
        co_await m_appStoreVersionsRepository->fetchLocalizations(fetchedFor->id());
    QList<AppStore::AppStoreVersionLocalization> localizations;
    for (const asc::AppStoreVersionLocalization &resource : resources)
        localizations.append(makeVersionLocalization(resource));
    if (!resources.isEmpty() && fetchedFor->appStoreVersionLocalizations().isEmpty())
        fetchedFor->setAppStoreVersionLocalizations(localizations);
    qCDebug(lcStatistics).noquote() << QStringLiteral("Loaded %1 App Store Version Localizations for version %2")
                                           .arg(resources.size())
                                           .arg(fetchedFor->id());
    // Read from the version the entity belongs to, whichever is selected by now.
    const auto localization = ownLocalization();
    co_return localization ? localization->appStoreVersionLocalizationId : QString();
}

std::optional<QString> AppScreenshots::problemWithFiles(const QList<QUrl> &fileURLs) const
{
    if (fileURLs.isEmpty())
        return tr("Nothing was dropped.");
    const qsizetype count = screenshots.wrappedValue().size() + fileURLs.size();
    if (count > kMaxScreenshots)
        return tr("A display type holds at most %n screenshot(s):", nullptr, int(kMaxScreenshots)) + QLatin1Char(' ') +
               tr("%n (is|are) there already,", nullptr, int(screenshots.wrappedValue().size())) + QLatin1Char(' ') +
               tr("%n more (does|do) not fit.", nullptr, int(fileURLs.size()));
    const QStringList extensions = displaytypes::supportedFileExtensions(displayType.wrappedValue());
    for (const QUrl &url : fileURLs) {
        if (!url.isLocalFile())
            return tr("Only files on this computer can be uploaded.");
        const QFileInfo info(url.toLocalFile());
        if (!info.isFile() || !info.isReadable())
            return unreadableFileText(u'"' + info.fileName() + u'"');
        if (!extensions.contains(info.suffix().toLower()))
            return tr("\"%1\" is not a PNG or JPEG image.").arg(info.fileName());
        if (info.size() > displaytypes::maxFileSize(displayType.wrappedValue()))
            return tr("\"%1\" is larger than 10 MB.").arg(info.fileName());
    }
    return std::nullopt;
}

namespace {

// Why one file cannot become a screenshot of `type`, and its pixel size when that is why.
struct FileProblem {
    FileProblem(QString problem, std::optional<QSize> size = std::nullopt)
        : text(std::move(problem))
        , wrongSize(size)
    {
    }
    QString text;
    std::optional<QSize> wrongSize;
    // The same file given again meets the same answer.
    bool mendable = true;
};

QString acceptedSizesText(ScreenshotDisplayType type)
{
    QStringList sizes;
    for (const PixelSize &s : displaytypes::acceptedSizes(type))
        sizes.append(QStringLiteral("%1 \u00d7 %2").arg(s.width).arg(s.height));
    return sizes.join(QStringLiteral(", "));
}

// Why one file cannot become a screenshot of `type`; none when it can. Reads the file.
// `subject` is how the reason names the file: by its quoted name among the files of a
// batch, as "the file" on a card and in a line that names it already.
std::optional<FileProblem> problemWithFile(const QUrl &url, ScreenshotDisplayType type, const QString &subject)
{
    if (!url.isLocalFile())
        return AppScreenshots::tr("%1 is not on this computer: only files on this computer can be uploaded.")
            .arg(subject);
    const QFileInfo info(url.toLocalFile());
    if (!info.isFile() || !info.isReadable())
        return unreadableFileText(subject);
    if (!displaytypes::supportedFileExtensions(type).contains(info.suffix().toLower()))
        return AppScreenshots::tr("%1 is not a PNG or JPEG image.").arg(subject);
    if (info.size() > displaytypes::maxFileSize(type))
        return AppScreenshots::tr("%1 is larger than 10 MB.").arg(subject);
    // The name says nothing about the bytes: what they hold decides.
    QImageReader reader(info.filePath());
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg")
        return AppScreenshots::tr("%1 is not a PNG or JPEG image.").arg(subject);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return AppScreenshots::tr("%1 is damaged: its image cannot be read (%2).").arg(subject, reader.errorString());
    const QList<PixelSize> accepted = displaytypes::acceptedSizes(type);
    const bool fits = accepted.isEmpty() || std::any_of(accepted.begin(), accepted.end(), [&image](PixelSize s) {
                          return s.width == image.width() && s.height == image.height();
                      });
    if (!fits)
        return FileProblem{AppScreenshots::tr("%1 is %2 \u00d7 %3 pixels; %4 takes %5.")
                               .arg(subject, QString::number(image.width()), QString::number(image.height()),
                                    displaytypes::shortName(type), acceptedSizesText(type)),
                           image.size()};
    return std::nullopt;
}

// The checksum App Store Connect keeps of an uploaded file: Base64 of its MD5 digest.
QString fileChecksum(const QString &path)
{
    QFile file(path);
    QCryptographicHash md5(QCryptographicHash::Md5);
    if (!file.open(QIODevice::ReadOnly) || !md5.addData(&file))
        return {};
    return QString::fromLatin1(md5.result().toBase64());
}

// What the set holds already, or is on its way there, by the file it came from here or by
// the checksum App Store Connect keeps of each file. A failed upload put nothing in the set:
// its file goes again, in the place its entry already takes.
struct HeldFiles {
    QSet<QString> paths;
    QSet<QString> checksums;
    QSet<QString> failedPaths;
};

HeldFiles heldFilesOf(const AppScreenshotList &held)
{
    HeldFiles files;
    for (const AppScreenshotPtr &s : held) {
        // Neither a failed upload nor one the store refused holds the file: a copy may go.
        const bool failed = s->isFailed() || s->hasDeliveryError();
        const bool retried = s->isFailed() && !s->serverId();
        if (s->fileURL() && s->fileURL()->isLocalFile() && (retried || !failed))
            (retried ? files.failedPaths : files.paths)
                .insert(QFileInfo(s->fileURL()->toLocalFile()).canonicalFilePath());
        if (!failed && s->sourceFileChecksum() && !s->sourceFileChecksum()->isEmpty())
            files.checksums.insert(*s->sourceFileChecksum());
    }
    return files;
}

// Why a file cannot go into a set that holds `held`, given now or sent again by a Retry: one
// check for both. Reads the file; a file that may go counts as held from then on, so a
// batch does not take one picture twice.
std::optional<FileProblem> screenFile(const QUrl &url, ScreenshotDisplayType type, const QString &subject,
                                      HeldFiles &held)
{
    if (std::optional<FileProblem> problem = problemWithFile(url, type, subject))
        return problem;
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    const QString checksum = fileChecksum(path);
    std::optional<FileProblem> problem;
    if (held.paths.contains(path) || (!checksum.isEmpty() && held.checksums.contains(checksum)))
    {
        problem = FileProblem(AppScreenshots::tr("%1 is already in this set.").arg(subject));
        problem->mendable = false;
    }
    held.paths.insert(path);
    if (!checksum.isEmpty())
        held.checksums.insert(checksum);
    return problem;
}

// How a file of a batch is named: by its quoted name.
QString quotedName(const QUrl &url)
{
    QString name = url.fileName().isEmpty() ? url.toDisplayString() : url.fileName();
    if (url.isLocalFile())
        name = QFileInfo(url.toLocalFile()).fileName();
    return u'"' + name + u'"';
}

} // namespace

namespace {
// The heading over `refused` files' lines, when `added` of their batch went ahead; empty
// where the lines say it all: one refused file alone, or files of batches gone by, each
// line naming its file and why.
QString refusalHeading(qsizetype refused, std::optional<qsizetype> added)
{
    if (refused == 0 || !added || (refused == 1 && *added == 0))
        return {};
    return *added == 0 ? AppScreenshots::tr("No file was added:")
                       : AppScreenshots::tr("%n file(s) added, %1 not:", nullptr, int(*added)).arg(refused);
}
} // namespace

QString AppScreenshots::FileScreening::message() const
{
    if (refusals.isEmpty())
        return {};
    QStringList all = lines();
    if (const QString head = refusalHeading(refusals.size(), accepted.size()); !head.isEmpty())
        all.prepend(head);
    return all.join(QLatin1Char('\n'));
}

QStringList AppScreenshots::FileScreening::lines() const
{
    QStringList lines;
    for (qsizetype i = 0; i < refusals.size(); ++i) {
        const bool wrongSize = std::any_of(wrongSizes.begin(), wrongSizes.end(),
                                           [i](const WrongSize &w) { return w.refusal == i; });
        if (!wrongSize) {
            lines.append(refusals.at(i));
            continue;
        }
        if (wrongSizes.first().refusal != i)
            continue;
        if (wrongSizes.size() == 1) {
            lines.append(refusals.at(i));
            continue;
        }
        // Files of one wrong size are named together, and the sizes taken once for all.
        QList<QSize> sizes;
        for (const WrongSize &w : wrongSizes)
            if (!sizes.contains(w.size))
                sizes.append(w.size);
        QStringList groups;
        for (const QSize &size : std::as_const(sizes)) {
            QStringList names;
            for (const WrongSize &w : wrongSizes)
                if (w.size == size)
                    names.append(u'"' + w.fileName + u'"');
            groups.append((names.size() == 1 ? tr("%1 is %2 \u00d7 %3 pixels") : tr("%1 are %2 \u00d7 %3 pixels"))
                              .arg(listText(names))
                              .arg(size.width())
                              .arg(size.height()));
        }
        lines.append(tr("%1; %2 takes %3.")
                         .arg(groups.join(QStringLiteral("; ")), displaytypes::shortName(displayType),
                              acceptedSizesText(displayType)));
    }
    return lines;
}

QString AppScreenshots::FileScreening::fileKey(const QUrl &url)
{
    if (url.isLocalFile())
        if (const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath(); !path.isEmpty())
            return path;
    return url.toString();
}

QList<QStringList> AppScreenshots::FileScreening::lineFiles() const
{
    // In step with lines(): the files of one wrong size share the first one's line.
    QList<QStringList> files;
    QStringList wrongSized;
    for (const WrongSize &w : wrongSizes)
        wrongSized.append(fileKey(refused.value(w.refusal)));
    for (qsizetype i = 0; i < refusals.size(); ++i) {
        const bool wrongSize = std::any_of(wrongSizes.begin(), wrongSizes.end(),
                                           [i](const WrongSize &w) { return w.refusal == i; });
        if (!wrongSize)
            files.append({fileKey(refused.value(i))});
        else if (wrongSizes.first().refusal == i)
            files.append(wrongSized);
    }
    return files;
}

QCoro::Task<AppScreenshots::FileScreening> AppScreenshots::screenFiles(QList<QUrl> fileURLs) const
{
    const ScreenshotDisplayType type = displayType.wrappedValue();
    const AppScreenshotList held = screenshots.wrappedValue();
    const qsizetype room = std::max<qsizetype>(0, kMaxScreenshots - held.size());
    HeldFiles heldFiles = heldFilesOf(held);
    const QSet<QString> failedPaths = heldFiles.failedPaths;
    // Decoding ten full-size images takes long enough to freeze the window: a worker does it.
    auto promise = std::make_shared<QPromise<QList<std::optional<FileProblem>>>>();
    QFuture<QList<std::optional<FileProblem>>> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, fileURLs, type, heldFiles]() mutable {
        QList<std::optional<FileProblem>> problems;
        for (const QUrl &url : fileURLs)
            problems.append(screenFile(url, type, quotedName(url), heldFiles));
        promise->addResult(problems);
        promise->finish();
    });
    const QList<std::optional<FileProblem>> problems = co_await future;
    FileScreening screening;
    screening.displayType = type;
    qsizetype added = 0;
    for (qsizetype i = 0; i < fileURLs.size(); ++i) {
        const bool again = fileURLs.at(i).isLocalFile() &&
                           failedPaths.contains(QFileInfo(fileURLs.at(i).toLocalFile()).canonicalFilePath());
        if (const std::optional<FileProblem> problem = problems.value(i)) {
            if (problem->wrongSize)
                screening.wrongSizes.append({screening.refusals.size(), fileURLs.at(i).fileName(), *problem->wrongSize});
            screening.refusals.append(problem->text);
            screening.refused.append(fileURLs.at(i));
        } else if (again) {
            screening.accepted.append(fileURLs.at(i));
        } else if (added >= room) {
            screening.refusals.append(tr("\"%1\" does not fit: a display type holds at most %2 screenshots.")
                                          .arg(fileURLs.at(i).fileName())
                                          .arg(kMaxScreenshots));
            screening.refused.append(fileURLs.at(i));
        } else {
            ++added;
            screening.accepted.append(fileURLs.at(i));
        }
    }
    co_return screening;
}

AppScreenshotList AppScreenshots::listOf(ScreenshotDisplayType type) const
{
    return type == displayType.wrappedValue() ? screenshots.wrappedValue() : m_allScreenshotsByType.value(type);
}

QCoro::Task<void> AppScreenshots::uploadScreenshot(QUrl fileURL)
{
    auto self = shared_from_this();
    co_await uploadScreenshot(std::move(fileURL), displayType.wrappedValue());
}

QCoro::Task<void> AppScreenshots::uploadScreenshot(QUrl fileURL, ScreenshotDisplayType type)
{
    auto self = shared_from_this();
    if (fileURL.isLocalFile()) {
        const QString path = QFileInfo(fileURL.toLocalFile()).canonicalFilePath();
        const AppScreenshotList list = listOf(type);
        const auto failed = std::find_if(list.begin(), list.end(), [&path](const AppScreenshotPtr &s) {
            return s->canRetry() && !s->serverId() && s->fileURL() && s->fileURL()->isLocalFile() &&
                   QFileInfo(s->fileURL()->toLocalFile()).canonicalFilePath() == path;
        });
        if (!path.isEmpty() && failed != list.end()) {
            co_await retryUpload(*failed);
            co_return;
        }
    }
    auto entry = std::make_shared<AppScreenshot>(QUuid::createUuid().toString(QUuid::WithoutBraces), fileURL.fileName(),
                                                 fileURL, type, ScreenshotUploadState::pending);
    watch(entry);
    // The display type shown may have changed since the file was chosen: the file still
    // goes where it was chosen for, and was checked against.
    if (type == displayType.wrappedValue()) {
        AppScreenshotList list = screenshots.wrappedValue();
        list.append(entry);
        screenshots.setWrappedValue(list);
    } else {
        AppScreenshotList list = m_allScreenshotsByType.value(type);
        list.append(entry);
        m_allScreenshotsByType.insert(type, list);
        emit allScreenshotsByTypeChanged();
        emit changed();
    }
    co_await uploadEntry(entry);
}

QCoro::Task<void> AppScreenshots::uploadEntry(AppScreenshotPtr entry)
{
    auto self = shared_from_this();
    QString localizationId;
    try {
        localizationId = co_await currentLocalizationId();
    } catch (...) {
        // Shown as failed and open to a retry rather than pending for ever.
        const std::exception_ptr failure = std::current_exception();
        entry->startUpload();
        failUpload(entry, errorMessage(failure));
        std::rethrow_exception(failure);
    }
    entry->startUpload();
    if (localizationId.isEmpty()) {
        // Shown as failed and open to a retry rather than pending for ever.
        const QString text = noStoreTextsMessage(m_locale);
        failUpload(entry, text);
        throw AppScreenshotsOperationError(2, text);
    }
    // The first screenshot of a display type needs its set; an upload into a set that does
    // not exist can only fail. Unknown after a failed load: the upload finds out itself.
    if (m_loaded && !m_loadFailed && !hasScreenshotSet(entry->displayType())) {
        std::exception_ptr failure;
        try {
            co_await ensureScreenshotSet(entry->displayType(), localizationId);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            failUpload(entry, tr("The screenshot set could not be created: %1").arg(errorMessage(failure)));
            std::rethrow_exception(failure);
        }
    }
    std::weak_ptr<AppScreenshot> weakEntry = entry;
    const UploadProgressHandler progress = [weakEntry](double fraction) {
        if (auto target = weakEntry.lock())
            target->updateProgress(fraction);
    };
    AppScreenshotPtr uploaded;
    try {
        // The entry's own display type: the user may have switched since dropping it.
        uploaded = co_await m_repository->uploadScreenshot(entry, entry->displayType(), localizationId, progress);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (entry->isUploading())
            failUpload(entry, errorMessage(failure));
        std::rethrow_exception(failure);
    }
    {
        // Completed but not yet in the saved list, the entry would count as an unsaved
        // change of the order, and the Save bar would open for nothing; the list is
        // revalidated once both are done (recordUploaded ends with it).
        const QScopedValueRollback recording(m_recordingUpload, true);
        entry->markCompleted(uploaded->serverId().value_or(uploaded->id()), uploaded->assetToken(),
                             uploaded->imageAsset());
        forgetFailure(entry);
        entry->setSourceFileChecksum(uploaded->sourceFileChecksum());
        recordUploaded(entry);
    }
    co_await keepUploadOrder(entry->displayType(), entry, localizationId);
}

QCoro::Task<void> AppScreenshots::keepUploadOrder(ScreenshotDisplayType type, AppScreenshotPtr uploaded,
                                                  QString localizationId)
{
    auto self = shared_from_this();
    ++m_completedInRound[type];
    if (hasUploadsRunning(type))
        co_return; // the last one to end sends the order once
    const int completed = m_completedInRound.take(type);
    // The order replaces the set's whole list: without the lists loaded it would hold only
    // the new screenshots and unlink every other one from the set.
    if (m_loadFailed || !m_loaded)
        co_return;
    co_await waitForOrderWrites();
    // An upload that started while this one waited is in the set by now, yet not in an
    // order sent now: the last one to end sends it, counting these too.
    if (hasUploadsRunning(type)) {
        m_completedInRound[type] += completed;
        co_return;
    }
    m_orderWriteRunning = true;
    const auto ended = qScopeGuard([this] { endOrderWrite(); });
    // Read once the writes before it have ended: a save meanwhile may have sent the user's
    // new order, which this one must not undo.
    const bool shown = type == displayType.wrappedValue();
    const AppScreenshotList saved =
        onServer(shown ? screenshots.originalValue() : m_savedOrders.value(type, m_allScreenshotsByType.value(type)));
    // One new screenshot at the end is where the set put it; otherwise the set's order is
    // the order of the reservations, not the user's.
    if (completed < 2 && !saved.isEmpty() && saved.last() == uploaded)
        co_return;
    try {
        co_await m_repository->reorderScreenshots(saved, type, localizationId);
    } catch (const std::exception &error) {
        reportFailure(
            tr("The new screenshots could not be put in your order: %1").arg(QString::fromUtf8(error.what())));
    }
}

bool AppScreenshots::hasUploadsRunning(ScreenshotDisplayType type) const
{
    const AppScreenshotList list = listOf(type);
    return std::any_of(list.begin(), list.end(), isLocalOnly);
}

QCoro::Task<void> AppScreenshots::waitForOrderWrites()
{
    auto self = shared_from_this();
    while (m_orderWriteRunning)
        co_await qCoro(this, &AppScreenshots::orderWriteEnded);
}

void AppScreenshots::endOrderWrite()
{
    m_orderWriteRunning = false;
    emit orderWriteEnded();
}

void AppScreenshots::recordUploaded(const AppScreenshotPtr &entry)
{
    if (m_loadsRunning > 0)
        m_completedDuringLoad.append(entry);
    // A reload while this upload ran may list the server's copy of it: one entry stays.
    const auto copyOf = [&entry](const AppScreenshotPtr &s) { return s != entry && sameScreenshot(s, entry); };
    if (AppScreenshotList list = screenshots.wrappedValue(); list.removeIf(copyOf) > 0)
        screenshots.setWrappedValue(list);
    if (AppScreenshotList saved = screenshots.originalValue(); saved.removeIf(copyOf) > 0)
        screenshots.markSaved(saved);
    for (auto it = m_allScreenshotsByType.begin(); it != m_allScreenshotsByType.end(); ++it)
        it->removeIf(copyOf);
    for (auto it = m_savedOrders.begin(); it != m_savedOrders.end(); ++it)
        it->removeIf(copyOf);

    // The saved list and the cache follow what the server now holds, so a discard neither
    // hides the new screenshot nor counts it as an unsaved change.
    const ScreenshotDisplayType type = entry->displayType();
    if (type != displayType.wrappedValue()) {
        if (auto saved = m_savedOrders.find(type); saved != m_savedOrders.end()) {
            if (!saved->contains(entry))
                saved->append(entry);
            if (!ordersDiffer(m_allScreenshotsByType.value(type), *saved)) {
                m_savedOrders.erase(saved);
                emit changed();
            }
        }
    }
    AppScreenshotList cached = m_allScreenshotsByType.value(type);
    if (type == displayType.wrappedValue() && screenshots.wrappedValue().contains(entry) &&
        !screenshots.originalValue().contains(entry)) {
        // The server appends new screenshots to the set; among themselves they keep the
        // order they have in the list, whatever order their uploads finished in.
        AppScreenshotList saved = screenshots.originalValue();
        saved.removeIf([this](const AppScreenshotPtr &s) { return m_recordedUploads.contains(s); });
        m_recordedUploads.append(entry);
        for (const AppScreenshotPtr &s : screenshots.wrappedValue())
            if (m_recordedUploads.contains(s))
                saved.append(s);
        screenshots.markSaved(saved);
    }
    if (!cached.contains(entry)) {
        cached.append(entry);
        m_allScreenshotsByType.insert(type, cached);
        emit allScreenshotsByTypeChanged();
    }
    screenshots.revalidate();
}

QString AppScreenshots::chooserFolder() const
{
    // Read afresh: another window, or the app before a restart, may have chosen since.
    const SettingsStore settings;
    return lastChosenFolder(settings, QString(chooserFolderKey));
}

void AppScreenshots::rememberChooserFolder(const QString &folder)
{
    SettingsStore settings;
    rememberChosenFolder(settings, QString(chooserFolderKey), folder);
}

void AppScreenshots::forgetDeleted(const AppScreenshotPtr &entry)
{
    const auto sameId = [&entry](const AppScreenshotPtr &s) { return s->id() == entry->id(); };
    AppScreenshotList saved = screenshots.originalValue();
    if (saved.removeIf(sameId) > 0)
        screenshots.markSaved(saved);
    for (auto it = m_allScreenshotsByType.begin(); it != m_allScreenshotsByType.end(); ++it)
        it->removeIf(sameId);
    emit allScreenshotsByTypeChanged();
}

QCoro::Task<void> AppScreenshots::retryUpload(AppScreenshotPtr screenshot)
{
    auto self = shared_from_this();
    if (!screenshot->canRetry())
        co_return;
    screenshot->resetForRetry();
    // A retry under way has not failed: the reason of the last attempt leaves the report,
    // and comes back, told anew, only if this one fails too.
    forgetFailure(screenshot);
    // The file may have been replaced since it was given: it goes only as a file given
    // now would, checked the same way and, as there, away from the UI thread. Its card
    // names it, so the reason calls it "the file".
    const QUrl url = *screenshot->fileURL();
    const ScreenshotDisplayType type = screenshot->displayType();
    const QString subject = theFileSubject();
    AppScreenshotList others = listOf(type);
    others.removeAll(screenshot);
    HeldFiles held = heldFilesOf(others);
    auto promise = std::make_shared<QPromise<std::optional<FileProblem>>>();
    QFuture<std::optional<FileProblem>> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, url, type, subject, held]() mutable {
        promise->addResult(screenFile(url, type, subject, held));
        promise->finish();
    });
    const std::optional<FileProblem> problem = co_await future;
    // Deleted while it was checked: nothing is left to upload or to tell.
    if (!listOf(type).contains(screenshot))
        co_return;
    if (problem) {
        // Refused at once, the card would look as before the click: it says it tried, and
        // when, in the place of the reason.
        const int retries = ++m_refusedRetries[screenshot->id()];
        const QString at = QLocale().toString(QTime::currentTime(), QLocale::ShortFormat);
        const QString reason =
            retries == 1 ? tr("Tried again at %1: %2").arg(at, problem->text)
                         : tr("Tried again %n time(s), last at %1: %2", nullptr, retries).arg(at, problem->text);
        screenshot->startUpload();
        if (!problem->mendable)
            screenshot->markRefused(reason);
        failUpload(screenshot, reason);
        throw AppScreenshotsOperationError(2, reason);
    }
    m_refusedRetries.remove(screenshot->id());
    co_await uploadEntry(screenshot);
}

QCoro::Task<void> AppScreenshots::retryFailedUploads()
{
    auto self = shared_from_this();
    AppScreenshotList failed;
    for (const AppScreenshotPtr &s : screenshots.wrappedValue())
        if (s->canRetry())
            failed.append(s);
    for (const AppScreenshotPtr &entry : failed) {
        try {
            co_await retryUpload(entry);
        } catch (...) {
            // Recorded on the entry; the next one is tried.
        }
    }
}

QCoro::Task<void> AppScreenshots::deleteScreenshot(AppScreenshotPtr screenshot)
{
    auto self = shared_from_this();
    if (screenshot->isUploading())
        throw AppScreenshotsError(AppScreenshotsError::Kind::cannotDeleteUploading);
    if (const auto serverId = screenshot->serverId())
        co_await m_repository->deleteScreenshot(*serverId);
    AppScreenshotList list = screenshots.wrappedValue();
    list.removeIf([&screenshot](const AppScreenshotPtr &s) { return s->id() == screenshot->id(); });
    screenshots.setWrappedValue(list);
    if (screenshot->serverId())
        forgetDeleted(screenshot);
    forgetFailure(screenshot);
    m_refusedRetries.remove(screenshot->id());
    // A file refused on its Retry as a copy of one in the set may be the copy of this one:
    // with it gone, its Retry is offered again, and checks the set as it is then.
    for (const AppScreenshotPtr &s : listOf(screenshot->displayType()))
        s->allowRetryAgain();
    updateDisplayOrders();
}

void AppScreenshots::applyDisplayType(ScreenshotDisplayType type)
{
    if (!availableDisplayTypes().contains(type))
        return;
    switchTo(type);
}

bool AppScreenshots::showDisplayTypeWithoutSet(ScreenshotDisplayType type)
{
    if (!isVersionEditable() || !platformDisplayTypes().contains(type) || availableDisplayTypes().contains(type))
        return false;
    switchTo(type);
    return true;
}

void AppScreenshots::switchTo(ScreenshotDisplayType type)
{
    // An order not yet saved stays pending with its display type until it is saved or
    // discarded, beside the order the server holds.
    const ScreenshotDisplayType leaving = displayType.wrappedValue();
    if (ordersDiffer(screenshots.wrappedValue(), screenshots.originalValue()))
        m_savedOrders.insert(leaving, screenshots.originalValue());
    else
        m_savedOrders.remove(leaving);
    m_allScreenshotsByType.insert(leaving, screenshots.wrappedValue());
    emit allScreenshotsByTypeChanged();
    displayType.setWrappedValue(type);
    m_recordedUploads.clear();
    const AppScreenshotList list = m_allScreenshotsByType.value(type);
    if (const auto saved = m_savedOrders.find(type); saved != m_savedOrders.end()) {
        screenshots.load(*saved);
        m_savedOrders.erase(saved);
        screenshots.setWrappedValue(list);
    } else {
        screenshots.load(list);
    }
    emit changed();
}

QCoro::Task<void> AppScreenshots::selectDisplayType(ScreenshotDisplayType type)
{
    applyDisplayType(type);
    co_return;
}

QCoro::Task<void> AppScreenshots::switchDisplayType(ScreenshotDisplayType type)
{
    applyDisplayType(type);
    co_return;
}

QCoro::Task<void> AppScreenshots::ensureScreenshotSet(ScreenshotDisplayType type, QString localizationId)
{
    auto self = shared_from_this();
    // The files of one drop upload side by side: the first creates the set, the others wait.
    while (m_creatingSets.contains(type))
        co_await qCoro(this, &AppScreenshots::screenshotSetCreationEnded);
    if (m_repository->setIds()->contains(localizationId, type))
        co_return;
    m_creatingSets.append(type);
    try {
        co_await m_repository->createScreenshotSet(type, localizationId);
    } catch (...) {
        m_creatingSets.removeAll(type);
        emit screenshotSetCreationEnded();
        throw;
    }
    m_creatingSets.removeAll(type);
    emit screenshotSetCreationEnded();
    emit allScreenshotsByTypeChanged();
    emit changed();
}

QCoro::Task<void> AppScreenshots::createScreenshotSet(ScreenshotDisplayType type)
{
    auto self = shared_from_this();
    // A second press while the first creation runs would make a second set.
    if (m_creatingSets.contains(type))
        co_return;
    const QString localizationId = co_await currentLocalizationId();
    if (localizationId.isEmpty())
        throw AppScreenshotsOperationError(3, noStoreTextsMessage(m_locale));
    if (m_creatingSets.contains(type))
        co_return;
    co_await ensureScreenshotSet(type, localizationId);
    co_await loadScreenshots();
}

QCoro::Task<void> AppScreenshots::restoreCachedScreenshots()
{
    const ScreenshotDisplayType type = displayType.wrappedValue();
    if (!m_allScreenshotsByType.contains(type))
        co_return;
    const AppScreenshotList cached = m_allScreenshotsByType.value(type);
    m_recordedUploads.clear();
    screenshots.load(cached);
    qCDebug(lcStatistics).noquote() << QStringLiteral("Using cached %1 screenshots for display type: %2")
                                           .arg(cached.size())
                                           .arg(displaytypes::rawValue(type));
}

QCoro::Task<void> AppScreenshots::saveChanges()
{
    auto self = shared_from_this();
    co_await waitForOrderWrites();
    m_orderWriteRunning = true;
    const auto ended = qScopeGuard([this] { endOrderWrite(); });
    const ScreenshotDisplayType type = displayType.wrappedValue();
    qCDebug(lcStatistics).noquote()
        << QStringLiteral("📸 Saving screenshot changes for display type: %1").arg(displaytypes::rawValue(type));
    // The order replaces the set's whole list on the server: one that is incomplete (an
    // upload still running, a list never loaded) would unlink screenshots from the set.
    // Checked before anything is sent, and again right before each order goes, read then:
    // a file dropped while an earlier step waited is reserved in its set, yet in no order
    // read before it.
    const auto refuseRunningUploads = [this](ScreenshotDisplayType of) {
        if (hasUploadsRunning(of))
            throw AppScreenshotsError(AppScreenshotsError::Kind::uploadsInProgress);
    };
    refuseRunningUploads(type);
    for (auto it = m_savedOrders.cbegin(); it != m_savedOrders.cend(); ++it)
        refuseRunningUploads(it.key());
    if (m_loadFailed || !m_loaded)
        throw AppScreenshotsError(AppScreenshotsError::Kind::screenshotsNotLoaded);
    const QString localizationId = co_await currentLocalizationId();
    if (localizationId.isEmpty())
        throw AppScreenshotsOperationError(1, noStoreTextsMessage(m_locale));
    // The orders left pending on other display types first; each one sent stops being pending.
    const QList<ScreenshotDisplayType> pendingTypes = m_savedOrders.keys();
    for (const ScreenshotDisplayType pendingType : pendingTypes) {
        if (!m_savedOrders.contains(pendingType) || pendingType == displayType.wrappedValue())
            continue;
        refuseRunningUploads(pendingType);
        const AppScreenshotList order = m_allScreenshotsByType.value(pendingType);
        qCDebug(lcStatistics).noquote() << QStringLiteral("📸 Saving the pending order for display type: %1")
                                               .arg(displaytypes::rawValue(pendingType));
        co_await m_repository->reorderScreenshots(order, pendingType, localizationId);
        if (m_allScreenshotsByType.value(pendingType) == order)
            m_savedOrders.remove(pendingType);
        emit changed();
    }
    refuseRunningUploads(type);
    const AppScreenshotList sent = listOf(type);
    co_await m_repository->reorderScreenshots(sent, type, localizationId);
    // Uploads that got in while the order was on its way are not in it: they stay in the
    // saved list, after it, so the order write they wait for puts them in the set's list.
    AppScreenshotList saved = sent;
    AppScreenshotList recorded;
    if (displayType.wrappedValue() == type)
        for (const AppScreenshotPtr &s : screenshots.wrappedValue())
            if (m_recordedUploads.contains(s) && !saved.contains(s)) {
                saved.append(s);
                recorded.append(s);
            }
    m_recordedUploads = recorded;
    screenshots.markSaved(saved);
    displayType.markSaved(type);
    if (displayType.wrappedValue() == type) {
        m_allScreenshotsByType.insert(type, saved);
        emit allScreenshotsByTypeChanged();
    }
}

void AppScreenshots::discardChanges()
{
    // Entries whose upload is still running stay: they are on their way to the server and
    // will join the saved list when they arrive.
    AppScreenshotList running;
    for (const AppScreenshotPtr &s : screenshots.wrappedValue())
        if (isLocalOnly(s) && !screenshots.originalValue().contains(s))
            running.append(s);
    // Orders left pending on other display types go back to what the server holds.
    for (auto it = m_savedOrders.cbegin(); it != m_savedOrders.cend(); ++it) {
        AppScreenshotList restored = it.value();
        for (const AppScreenshotPtr &s : m_allScreenshotsByType.value(it.key()))
            if (isLocalOnly(s) && !restored.contains(s))
                restored.append(s);
        m_allScreenshotsByType.insert(it.key(), restored);
    }
    m_savedOrders.clear();
    // The display type shown is where the user is, not a change: a discard leaves them there.
    const ScreenshotDisplayType type = displayType.wrappedValue();
    displayType.markSaved(type);
    screenshots.discardChanges();
    if (!running.isEmpty()) {
        AppScreenshotList list = screenshots.wrappedValue();
        list.append(running);
        screenshots.setWrappedValue(list);
    }
    m_allScreenshotsByType.insert(type, screenshots.wrappedValue());
    emit allScreenshotsByTypeChanged();
    updateDisplayOrders();
    emit changed();
}

void AppScreenshots::addScreenshot(AppScreenshotPtr screenshot)
{
    if (screenshots.wrappedValue().size() >= kMaxScreenshots)
        throw AppScreenshotsError(AppScreenshotsError::Kind::maxScreenshotsReached);
    if (screenshot->displayType() != displayType.wrappedValue())
        throw AppScreenshotsError(AppScreenshotsError::Kind::displayTypeMismatch);
    watch(screenshot);
    AppScreenshotList list = screenshots.wrappedValue();
    list.append(std::move(screenshot));
    screenshots.setWrappedValue(list);
    updateDisplayOrders();
}

void AppScreenshots::removeScreenshot(const AppScreenshotPtr &screenshot)
{
    if (screenshot->isUploading())
        throw AppScreenshotsError(AppScreenshotsError::Kind::cannotDeleteUploading);
    AppScreenshotList list = screenshots.wrappedValue();
    list.removeIf([&screenshot](const AppScreenshotPtr &s) { return s->id() == screenshot->id(); });
    screenshots.setWrappedValue(list);
    forgetFailure(screenshot);
    updateDisplayOrders();
}

void AppScreenshots::replaceScreenshots(const AppScreenshotList &list)
{
    for (const AppScreenshotPtr &screenshot : list)
        watch(screenshot);
    screenshots.setWrappedValue(list);
    updateDisplayOrders();
}

void AppScreenshots::updateDisplayOrders()
{
    const AppScreenshotList &list = screenshots.wrappedValue();
    for (qsizetype i = 0; i < list.size(); ++i)
        list.at(i)->setDisplayOrder(i);
}

void AppScreenshots::validateScreenshotDimensions() const
{
    for (const AppScreenshotPtr &screenshot : screenshots.wrappedValue())
        screenshot->validateImageAsset();
}

void AppScreenshots::reportFailure(const QString &message)
{
    emit operationFailed(message);
}

void AppScreenshots::reportBatch(const FileScreening &screening)
{
    const ScreenshotDisplayType type = screening.displayType;
    auto held = m_reports.find(type);
    // A file given again is told once, as this batch found it: the lines that named only
    // files of this batch give way.
    bool dropped = false;
    if (held != m_reports.end()) {
        QSet<QString> given;
        for (const QUrl &url : screening.accepted)
            given.insert(FileScreening::fileKey(url));
        for (const QUrl &url : screening.refused)
            given.insert(FileScreening::fileKey(url));
        for (qsizetype i = held->refusals.size() - 1; i >= 0; --i) {
            const QStringList files = held->refusalFiles.value(i);
            if (files.isEmpty() ||
                !std::all_of(files.begin(), files.end(), [&given](const QString &f) { return given.contains(f); }))
                continue;
            held->refusals.removeAt(i);
            held->refusalFiles.removeAt(i);
            held->refusedFiles -= files.size();
            dropped = true;
        }
        if (held->isEmpty()) {
            m_reports.erase(held);
            held = m_reports.end();
        }
    }
    if (screening.refusals.isEmpty()) {
        // What the report still names came with an earlier batch than this one.
        if (held != m_reports.end() && held->batchAdded) {
            held->batchAdded.reset();
            dropped = true;
        }
        if (dropped)
            emit uploadReportChanged(type);
        return;
    }
    UploadReport &report = m_reports[type];
    report.batchAdded = report.refusals.isEmpty() ? std::optional<qsizetype>(screening.accepted.size()) : std::nullopt;
    report.refusals.append(screening.lines());
    report.refusalFiles.append(screening.lineFiles());
    report.refusedFiles += screening.refusals.size();
    emit uploadReportChanged(type);
}

void AppScreenshots::failUpload(const AppScreenshotPtr &entry, const QString &reason)
{
    entry->markFailed(reason);
    // A retry that failed too is named once, with why it failed the last time.
    const ScreenshotDisplayType type = entry->displayType();
    QList<UploadReport::Failure> &failures = m_reports[type].failures;
    failures.removeIf([&entry](const UploadReport::Failure &f) { return f.screenshotId == entry->id(); });
    failures.append({entry->id(), entry->fileName(), reason});
    emit uploadReportChanged(type);
}

void AppScreenshots::forgetFailure(const AppScreenshotPtr &entry)
{
    const ScreenshotDisplayType type = entry->displayType();
    const auto report = m_reports.find(type);
    if (report == m_reports.end() ||
        report->failures.removeIf([&entry](const UploadReport::Failure &f) { return f.screenshotId == entry->id(); }) == 0)
        return;
    if (report->isEmpty())
        m_reports.erase(report);
    emit uploadReportChanged(type);
}

void AppScreenshots::dismissReport(ScreenshotDisplayType type)
{
    if (m_reports.remove(type) > 0)
        emit uploadReportChanged(type);
}

QString AppScreenshots::UploadReport::message() const
{
    QStringList lines = refusals;
    if (const QString head = refusalHeading(refusedFiles, batchAdded); !head.isEmpty())
        lines.prepend(head);
    // Files that failed for the same reason share one line: the reason is often long.
    QStringList reasons;
    for (const Failure &failure : failures)
        if (!reasons.contains(failure.reason))
            reasons.append(failure.reason);
    for (const QString &reason : std::as_const(reasons)) {
        QStringList names;
        for (const Failure &failure : failures)
            if (failure.reason == reason)
                names.append(u'"' + failure.fileName + u'"');
        lines.append(tr("%1 could not be uploaded: %2").arg(listText(names), reason));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace tessaro
