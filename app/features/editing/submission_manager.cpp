#include "submission_manager.h"

#include "console.h"
#include "statistics_log.h"
#include "theme.h"

namespace tessaro {

namespace {

const QStringList kPlatforms = {QStringLiteral("IOS"), QStringLiteral("MAC_OS"), QStringLiteral("TV_OS"),
                                QStringLiteral("VISION_OS")};

const QStringList kVersionStates = {
    QStringLiteral("ACCEPTED"),
    QStringLiteral("DEVELOPER_REMOVED_FROM_SALE"),
    QStringLiteral("DEVELOPER_REJECTED"),
    QStringLiteral("IN_REVIEW"),
    QStringLiteral("INVALID_BINARY"),
    QStringLiteral("METADATA_REJECTED"),
    QStringLiteral("PENDING_APPLE_RELEASE"),
    QStringLiteral("PENDING_CONTRACT"),
    QStringLiteral("PENDING_DEVELOPER_RELEASE"),
    QStringLiteral("PREPARE_FOR_SUBMISSION"),
    QStringLiteral("PREORDER_READY_FOR_SALE"),
    QStringLiteral("PROCESSING_FOR_APP_STORE"),
    QStringLiteral("READY_FOR_REVIEW"),
    QStringLiteral("READY_FOR_SALE"),
    QStringLiteral("REJECTED"),
    QStringLiteral("REMOVED_FROM_SALE"),
    QStringLiteral("WAITING_FOR_EXPORT_COMPLIANCE"),
    QStringLiteral("WAITING_FOR_REVIEW"),
    QStringLiteral("REPLACED_WITH_NEW_VERSION"),
    QStringLiteral("NOT_APPLICABLE"),
};

QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const vantro::ChangeTrackingError &e) {
        return e.errorDescription();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

SubmissionManager::SubmissionManager(QObject *parent)
    : SubmissionManager(std::make_shared<vantro::UnifiedChangeTracker>(
                            vantro::UnifiedChangeTracker::Configuration{kMaxEntities, false}),
                        nullptr, parent)
{
}

SubmissionManager::SubmissionManager(std::shared_ptr<vantro::UnifiedChangeTracker> changeTracker,
                                     std::shared_ptr<AppReleaseService> appReleaseService, QObject *parent)
    : QObject(parent)
    , m_changeTracker(std::move(changeTracker))
    , m_appReleaseService(std::move(appReleaseService))
{
}

bool SubmissionManager::registerEntity(const std::shared_ptr<vantro::TrackableEntity> &entity)
{
    return m_changeTracker->registerEntity(entity);
}

void SubmissionManager::unregisterEntity(const QString &entityId)
{
    m_changeTracker->unregisterEntity(entityId);
}

void SubmissionManager::reset()
{
    m_changeTracker->reset();
    console::print(QStringLiteral("✅ Submission manager reset"));
}

QString SubmissionManager::statusText() const
{
    if (!m_changeTracker->hasUnsavedChanges())
        return tr("No changes to submit");
    if (m_changeTracker->isValid())
        return tr("Ready to submit: %1").arg(m_changeTracker->changeDescription());
    const qsizetype issues = m_changeTracker->validationErrors().size();
    return issues == 1 ? tr("1 issue to fix") : tr("%1 issues to fix").arg(issues);
}

QColor SubmissionManager::statusColor() const
{
    if (!m_changeTracker->hasUnsavedChanges())
        return theme::color(ColorRole::SecondaryText);
    return theme::color(m_changeTracker->isValid() ? ColorRole::Green : ColorRole::Red);
}

QColor SubmissionManager::statusColor(const QString &entityId) const
{
    if (!m_changeTracker->hasChanges(entityId))
        return theme::color(ColorRole::SecondaryText);
    return theme::color(m_changeTracker->isValid(entityId) ? ColorRole::Green : ColorRole::Red);
}

void SubmissionManager::discardAll()
{
    const qsizetype changed = m_changeTracker->entitiesWithChanges().size();
    if (changed == 0) {
        console::print(QStringLiteral("ℹ️ No changes to discard"));
        return;
    }
    console::print(QStringLiteral("🗑️ Discarding changes in %1 entities").arg(changed));
    m_changeTracker->discardAll();
    console::print(QStringLiteral("✅ Successfully discarded all changes"));
}

QCoro::Task<void> SubmissionManager::submit(QString entityId)
{
    if (!m_changeTracker->hasChanges(entityId))
        throw vantro::ChangeTrackingError::nothingToSubmit();
    if (m_changeTracker->isValid(entityId)) {
        co_await m_changeTracker->submit(entityId);
        co_return;
    }
    QString name = entityId;
    for (const auto &entity : m_changeTracker->registeredEntities()) {
        if (entity->entityId() == entityId) {
            name = entity->entityName();
            break;
        }
    }
    throw vantro::ChangeTrackingError::submissionBlocked(QStringLiteral("Fix validation issue"),
                                                         {QStringLiteral("Fix issues in ") + name});
}

QString SubmissionManager::submissionPlatform(const QString &platformText)
{
    return kPlatforms.contains(platformText) ? platformText : QStringLiteral("MAC_OS");
}

QString SubmissionManager::submissionState(const std::optional<QString> &stateText)
{
    return stateText && kVersionStates.contains(*stateText) ? *stateText : QStringLiteral("READY_FOR_REVIEW");
}

AppStore::AppPtr SubmissionManager::firstSubmissionApp() const
{
    for (const auto &entity : m_changeTracker->registeredEntities()) {
        if (const auto *source = dynamic_cast<const SubmissionAppSource *>(entity.get())) {
            if (AppStore::AppPtr app = source->submissionApp())
                return app;
        }
    }
    return nullptr;
}

QString SubmissionManager::EntityRequirement::text() const
{
    return entityName + QStringLiteral(": ") + requirement.result.message();
}

QList<SubmissionManager::EntityRequirement> SubmissionManager::unmetRequirements() const
{
    QList<EntityRequirement> unmet;
    for (const auto &entity : m_changeTracker->registeredEntities()) {
        if (const auto *precondition = dynamic_cast<const SubmissionPrecondition *>(entity.get())) {
            for (const UnmetRequirement &requirement : precondition->unmetSubmissionRequirements())
                unmet.append({entity->entityName(), requirement});
        }
    }
    return unmet;
}

QCoro::Task<std::optional<AppReleaseService::ReviewSubmissionDocument>> SubmissionManager::submitToAppStore()
{
    QStringList unmet;
    for (const EntityRequirement &requirement : unmetRequirements())
        unmet.append(requirement.text());
    if (!m_changeTracker->isValid() || !unmet.isEmpty())
        throw vantro::ChangeTrackingError::submissionBlocked(QStringLiteral("Fix these issues"),
                                                             m_changeTracker->validationErrors() + unmet);
    console::print(QStringLiteral("🚀 Submitting to App Store: ") + m_changeTracker->changeDescription());
    // The release service and the app are read before the first suspension:
    // a reset or reload of the screen meanwhile does not change what is sent.
    const std::shared_ptr<AppReleaseService> service = m_appReleaseService;
    const AppStore::AppPtr app = firstSubmissionApp();
    try {
        if (!service)
            throw vantro::ChangeTrackingError::submissionBlocked(QStringLiteral("appReleaseService not ready"), {});
        if (!app)
            throw vantro::ChangeTrackingError::submissionBlocked(QStringLiteral("No app version available"), {});
        const AppStore::AppStoreVersionPtr version = app->selectedVersion();
        // Without a selected version there is nothing App Review could take:
        // refuse here rather than send made-up ids.
        if (!version)
            throw vantro::ChangeTrackingError::submissionBlocked(QStringLiteral("No app version selected"), {});
        AppVersion record;
        record.id = version->id();
        record.appId = app->id();
        record.version = version->version();
        record.platform = version->platform();
        record.status = QStringLiteral("NOT_APPLICABLE");
        record.state = submissionState(version->appVersionState());
        const QString platform = submissionPlatform(version->platform());
        qCInfo(lcStatistics).noquote()
            << QStringLiteral("Submitting app version %1 for platform %2").arg(record.describe(), platform);
        co_return co_await service->submitForReview(record, platform);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        console::print(QStringLiteral("❌ App Store submission failed: ") + describe(failure));
        throw vantro::ChangeTrackingError::submissionFailed(failure);
    }
}

QCoro::Task<AppReleaseService::ReviewSubmissionDocument> SubmissionManager::cancelReviewSubmission(QString id)
{
    const std::shared_ptr<AppReleaseService> service = m_appReleaseService;
    if (!service)
        throw vantro::ChangeTrackingError::submissionBlocked(QStringLiteral("appReleaseService not ready"), {});
    console::print(QStringLiteral("🛑 Canceling review submission: ") + id);
    try {
        AppReleaseService::ReviewSubmissionDocument reply = co_await service->cancelReviewSubmission(id);
        console::print(QStringLiteral("✅ Successfully canceled review submission"));
        co_return reply;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        console::print(QStringLiteral("❌ Failed to cancel review submission: ") + describe(failure));
        throw vantro::ChangeTrackingError::submissionFailed(failure);
    }
}

} // namespace tessaro
