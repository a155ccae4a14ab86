#include "version_release.h"

#include "release_type_text.h"
#include "statistics_log.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUuid>

namespace tessaro {

VersionRelease::VersionRelease(AppStore::AppPtr app, std::shared_ptr<VersionReleaseRepository> repository, Clock clock,
                               QObject *parent)
    : vantro::TrackableEntity(parent)
    , m_entityId(QStringLiteral("version_release_") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
    , m_app(std::move(app))
    , m_repository(std::move(repository))
    , m_clock(std::move(clock))
{
    // The date is checked against the release type: a new type decides
    // whether the date matters at all.
    connect(&releaseType, &vantro::TrackedBase::valueChanged, this, [this] { earliestReleaseDate.revalidate(); });
    loadData();
    markAllSaved();
    // A refresh or a language switch is a load like the first one: what the
    // store holds comes back (an equal value too), edits in progress stay.
    if (m_app) {
        connect(m_app.get(), &AppStore::App::detailsReloaded, this, &VersionRelease::loadData);
        connect(m_app.get(), &AppStore::App::appInfoChanged, this, [this] {
            watchLocale();
            loadData();
        });
        watchLocale();
    }
}

void VersionRelease::watchLocale()
{
    disconnect(m_localeConnection);
    if (const AppStore::AppInfoPtr info = m_app ? m_app->appInfo() : nullptr)
        m_localeConnection =
            connect(info.get(), &AppStore::AppInfo::currentLocaleChanged, this, &VersionRelease::loadData);
}

QString VersionRelease::entityName() const
{
    return tr("Version & Release");
}

vantro::ValidationResult VersionRelease::dateRule(const std::optional<QDateTime> &date) const
{
    return earliestReleaseDateRule(date, releaseType.wrappedValue(), m_clock());
}

bool VersionRelease::dateCounts() const
{
    // Only a scheduled release goes out on a date: under another type the
    // row is hidden and its text, kept for a switch back, is not sent.
    return releaseType.wrappedValue() == ReleaseType::Scheduled && earliestReleaseDate.hasChanged();
}

bool VersionRelease::hasUnsavedChanges() const
{
    return primaryBuild.hasChanged() || versionNumber.hasChanged() || copyright.hasChanged() ||
           releaseType.hasChanged() || dateCounts();
}

QString VersionRelease::changeDescription() const
{
    // Each change named as its field is labelled, so it is found by its name.
    QStringList parts;
    if (primaryBuild.hasChanged())
        parts << tr("Build");
    if (versionNumber.hasChanged())
        parts << tr("Version Number");
    if (copyright.hasChanged())
        parts << tr("Copyright");
    if (releaseType.hasChanged())
        parts << tr("Release Type");
    if (dateCounts())
        parts << tr("Earliest Release Date");
    return parts.isEmpty() ? tr("Version & Release") : parts.join(QStringLiteral(", "));
}

vantro::ValidationResult VersionRelease::validationResult() const
{
    return vantro::ValidationResult::combine({primaryBuild.validationResult(), versionNumber.validationResult(),
                                              copyright.validationResult(), releaseType.validationResult(),
                                              earliestReleaseDate.validationResult()});
}

void VersionRelease::loadData()
{
    const AppStore::AppStoreVersionPtr version = m_app ? m_app->currentVersion() : nullptr;
    QList<AppBuild> builds;
    if (version) {
        for (const AppStore::Build &build : version->builds())
            builds.append(AppBuild::from(build));
    }
    m_availableBuilds = builds;
    m_buildsFailure = version ? version->buildsFailure().value_or(QString()) : QString();
    emit availableBuildsChanged();

    std::optional<AppBuild> primary;
    for (const AppBuild &build : std::as_const(m_availableBuilds)) {
        if (build.isPrimary) {
            primary = build;
            break;
        }
    }
    // A field the user has edited keeps the edit; the others take what the
    // store holds. Release type first: the date's rule reads it.
    const auto loadUnedited = [](auto &field, const auto &value) {
        if (!field.hasChanged())
            field.load(value);
    };
    loadUnedited(releaseType, version ? version->releaseType().value_or(ReleaseType::None) : ReleaseType::None);
    loadUnedited(primaryBuild, primary);
    loadUnedited(versionNumber, version ? version->version() : QString());
    loadUnedited(copyright, version ? version->copyright().value_or(QString()) : QString());
    loadUnedited(earliestReleaseDate, version ? version->earliestReleaseDate() : std::nullopt);
    emit changed();
}

void VersionRelease::markAllSaved()
{
    primaryBuild.markSaved();
    versionNumber.markSaved();
    copyright.markSaved();
    releaseType.markSaved();
    earliestReleaseDate.markSaved();
}

void VersionRelease::selectBuild(const AppBuild &build)
{
    const bool offered = std::any_of(m_availableBuilds.cbegin(), m_availableBuilds.cend(),
                                     [&build](const AppBuild &candidate) { return candidate.id == build.id; });
    if (!offered) {
        qCCritical(lcStatistics).noquote()
            << QStringLiteral("Attempted to select a build that is not available: %1").arg(build.id);
        return;
    }
    if (const QString reason = buildUnavailableReason(build); !reason.isEmpty()) {
        qCWarning(lcStatistics).noquote()
            << QStringLiteral("Attempted to select build %1, which cannot be attached: %2").arg(build.id, reason);
        return;
    }
    primaryBuild.setWrappedValue(build);
}

QString VersionRelease::currentLanguageCode() const
{
    if (!m_app)
        return {};
    if (const AppStore::AppInfoPtr info = m_app->appInfo(); info && info->currentLocale())
        return *info->currentLocale();
    return m_app->primaryLanguage();
}

QString VersionRelease::selectedVersionString() const
{
    const AppStore::AppStoreVersionPtr version = m_app ? m_app->currentVersion() : nullptr;
    return version ? version->version() : QString();
}

VersionReleaseSnapshot VersionRelease::snapshot() const
{
    return {primaryBuild.wrappedValue(),
            primaryBuild.hasChanged(),
            versionNumber.wrappedValue(),
            versionNumber.hasChanged(),
            copyright.wrappedValue(),
            copyright.hasChanged(),
            releaseType.wrappedValue(),
            releaseType.hasChanged(),
            earliestReleaseDate.wrappedValue(),
            dateCounts(),
            currentLanguageCode()};
}

QCoro::Task<void> VersionRelease::saveChanges()
{
    qCDebug(lcStatistics).noquote() << QStringLiteral("📝 Saving changes for Version & Release");
    const AppStore::AppStoreVersionPtr version = m_app ? m_app->currentVersion() : nullptr;
    if (!version)
        throw VersionReleaseError(VersionReleaseError::Case::noSelectedVersion);
    const QPointer<VersionRelease> self(this);
    const VersionReleaseSnapshot sent = snapshot();
    const std::shared_ptr<VersionReleaseRepository> repository = m_repository;
    m_unanswered = SentRelease{version->id(), sent};
    co_await repository->update(version->id(), sent);
    if (!self)
        co_return;
    m_unanswered.reset();

    // What was sent is now saved; an edit typed meanwhile stays a change,
    // and a field that sent nothing keeps what a reload meanwhile gave it.
    kit::settleAnswered(primaryBuild, kit::sentIf(sent.primaryBuildChanged, sent.primaryBuild));
    // The number goes out without the spaces around it; show what was sent.
    if (sent.versionNumberChanged && versionNumber.wrappedValue() == sent.versionNumber)
        versionNumber.load(sent.versionNumber.trimmed());
    else
        kit::settleAnswered(versionNumber, kit::sentIf(sent.versionNumberChanged, sent.versionNumber.trimmed()));
    kit::settleAnswered(copyright, kit::sentIf(sent.copyrightChanged, sent.copyright));
    kit::settleAnswered(releaseType, kit::sentIf(sent.releaseTypeChanged, sent.releaseType));
    if (sent.earliestReleaseDateChanged && sent.earliestReleaseDate &&
        earliestReleaseDate.wrappedValue() == sent.earliestReleaseDate) {
        // The service keeps the date to the hour; show what it keeps.
        earliestReleaseDate.load(truncatedToHour(*sent.earliestReleaseDate));
    } else {
        kit::settleAnswered(
            earliestReleaseDate,
            kit::sentIf(sent.earliestReleaseDateChanged, sent.earliestReleaseDate
                                                             ? std::optional(truncatedToHour(*sent.earliestReleaseDate))
                                                             : std::nullopt));
    }
    writeBack(version, sent);
    emit changed();
}

QCoro::Task<kit::ConfirmsUnansweredSave::Confirmation> VersionRelease::confirmUnansweredSave()
{
    const QPointer<VersionRelease> self(this);
    const std::optional<SentRelease> sent = m_unanswered;
    const std::shared_ptr<VersionReleaseRepository> repository = m_repository;
    std::optional<StoredVersionRelease> stored;
    if (sent) {
        QCoro::Task<std::optional<StoredVersionRelease>> reading = repository->storedRelease(sent->versionId);
        stored = co_await std::move(reading);
    }
    Confirmation result;
    if (!self)
        co_return result;
    m_unanswered.reset();
    const VersionReleaseSnapshot snapshot = sent ? sent->snapshot : VersionReleaseSnapshot();
    const bool read = sent && stored;
    // The service keeps the date to the hour.
    const std::optional<QDateTime> sentDate =
        snapshot.earliestReleaseDate ? std::optional(truncatedToHour(*snapshot.earliestReleaseDate)) : std::nullopt;
    result.settle(versionNumber, kit::sentIf(snapshot.versionNumberChanged, snapshot.versionNumber),
                  read ? std::optional<QString>(stored->versionNumber) : std::nullopt,
                  [](const QString &held, const QString &shown) { return held == shown.trimmed(); });
    result.settle(copyright, kit::sentIf(snapshot.copyrightChanged, snapshot.copyright),
                  read ? std::optional<QString>(stored->copyright.value_or(QString())) : std::nullopt);
    // Read as the model takes it when loading.
    std::optional<ReleaseType> heldType;
    if (read)
        heldType = stored->releaseType ? releaseTypeFromText(*stored->releaseType).value_or(ReleaseType::None)
                                       : ReleaseType::None;
    result.settle(releaseType, kit::sentIf(snapshot.releaseTypeChanged, snapshot.releaseType), heldType);
    const bool dateArrived = read && stored->earliestReleaseDate == sentDate;
    if (snapshot.earliestReleaseDateChanged && dateArrived && sentDate &&
        earliestReleaseDate.wrappedValue() == snapshot.earliestReleaseDate) {
        earliestReleaseDate.load(*sentDate);
        ++result.confirmed;
    } else {
        result.settle(earliestReleaseDate, kit::sentIf(snapshot.earliestReleaseDateChanged, sentDate),
                      read ? std::optional<std::optional<QDateTime>>(stored->earliestReleaseDate) : std::nullopt);
    }
    // The build the service holds, when it is one the field can show.
    std::optional<std::optional<AppBuild>> heldBuild;
    if (read && !stored->buildId) {
        heldBuild.emplace(std::nullopt);
    } else if (read) {
        for (const AppBuild &build : std::as_const(m_availableBuilds))
            if (build.id == *stored->buildId)
                heldBuild.emplace(build);
    }
    const auto sameBuild = [](const std::optional<AppBuild> &held, const std::optional<AppBuild> &shown) {
        return (held ? held->id : QString()) == (shown ? shown->id : QString());
    };
    result.settle(primaryBuild, kit::sentIf(snapshot.primaryBuildChanged, snapshot.primaryBuild), heldBuild,
                  sameBuild);

    const AppStore::AppStoreVersionPtr version = m_app ? m_app->currentVersion() : nullptr;
    if (read && version && version->id() == sent->versionId) {
        // The model shows what the service holds, whichever of the values arrived.
        VersionReleaseSnapshot held;
        held.versionNumber = stored->versionNumber;
        held.copyright = stored->copyright.value_or(QString());
        held.releaseType = stored->releaseType ? releaseTypeFromText(*stored->releaseType).value_or(ReleaseType::None)
                                               : ReleaseType::None;
        held.earliestReleaseDate = stored->earliestReleaseDate;
        held.earliestReleaseDateChanged = true;
        for (const AppBuild &build : std::as_const(m_availableBuilds)) {
            if (stored->buildId && build.id == *stored->buildId) {
                held.primaryBuild = build;
                held.primaryBuildChanged = true;
            }
        }
        writeBack(version, held);
    }
    emit changed();
    co_return result;
}

void VersionRelease::writeBack(const AppStore::AppStoreVersionPtr &version, const VersionReleaseSnapshot &sent)
{
    version->setVersion(sent.versionNumber.trimmed());
    version->setCopyright(sent.copyright.isEmpty() ? std::nullopt : std::optional(sent.copyright));
    version->setReleaseType(sent.releaseType == ReleaseType::None ? std::nullopt : std::optional(sent.releaseType));
    if (sent.earliestReleaseDateChanged)
        version->setEarliestReleaseDate(
            sent.earliestReleaseDate ? std::optional(truncatedToHour(*sent.earliestReleaseDate)) : std::nullopt);
    if (sent.primaryBuildChanged && sent.primaryBuild) {
        QList<AppStore::Build> builds = version->builds();
        for (AppStore::Build &build : builds)
            build.isPrimary = build.id == sent.primaryBuild->id;
        version->setBuilds(builds);
        for (AppBuild &build : m_availableBuilds)
            build.isPrimary = build.id == sent.primaryBuild->id;
    }
}

void VersionRelease::discardChanges()
{
    willDiscard();
    primaryBuild.discardChanges();
    versionNumber.discardChanges();
    copyright.discardChanges();
    releaseType.discardChanges();
    earliestReleaseDate.discardChanges();
    loadData();
    didDiscard();
}

} // namespace tessaro
