/*
 * Keeps three confirmations for an app, one each for screenshots, pricing and privacy, and stores
 * them between runs. SubmissionConfirmation holds them as tracked booleans, fills them from its
 * repository at construction and writes them back in saveChanges(). The local repository keeps one
 * JSON value per app in the settings, while the mock keeps states in memory. Open boxes are
 * reported in two ways: as a mere warning on the entity, and as critical results when a submission
 * asks what is unmet. Loading and saving are coroutines, so the entity may be gone when they
 * resume.
 */
#include "submission_confirmation.h"

#include "settings_store.h"
#include "statistics_log.h"
#include "theme.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimeZone>
#include <QUuid>

namespace tessaro {

namespace {

// The reference date of the stored format.
const QDateTime &referenceDate()
{
    // Built once, on the first call. It is fixed to UTC so that the stored number of seconds means
    // the same moment in every time zone.
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return reference;
}

enum class Number { singular, plural };

// A requirement named in the plural ("App Screenshots") says so in its verb.
std::function<vantro::ValidationResult(const bool &)> confirmationRule(const QString &field, const QString &reason,
                                                                       Number number = Number::singular)
{
    // The texts are captured by value, since the rule is called long after the arguments of
    // confirmationRule() are gone.
    return [field, reason, number](const bool &confirmed) {
        if (confirmed)
            return vantro::ValidationResult::valid();
        const vantro::ValidationResult required = vantro::ValidationResult::required(field, reason);
        if (number == Number::singular)
            return required;
        // Rebuilds the result with only the message replaced, so the plural form keeps the
        // severity, reason and fix of the singular one. "App Screenshots" gives "App Screenshots
        // are required".
        return vantro::ValidationResult(required.isValid(), required.severity(),
                                        QStringLiteral("%1 are required").arg(field), required.suggestedFix(),
                                        required.businessReason(), required.businessImpact(), required.actionGuidance(),
                                        required.displayBehavior());
    };
}

} // namespace

namespace SubmissionRequirement {

// fromRawValue() searches this list, so a requirement left out here cannot be read back from its
// raw value.
QList<SubmissionRequirementType> allCases()
{
    return {SubmissionRequirementType::screenshots, SubmissionRequirementType::pricing,
            SubmissionRequirementType::privacy};
}

QString rawValue(SubmissionRequirementType type)
{
    switch (type) {
    case SubmissionRequirementType::screenshots: return QStringLiteral("screenshots");
    case SubmissionRequirementType::pricing: return QStringLiteral("pricing");
    case SubmissionRequirementType::privacy: return QStringLiteral("privacy");
    }
    // Reached only by a value outside the enumerators. With no default label in the switch, a
    // compiler can warn when a new enumerator is not handled.
    return {};
}

// Compares against rawValue(), so both directions share one spelling. The match is exact:
// "pricing" is found, while "Pricing" and an empty string give nullopt.
std::optional<SubmissionRequirementType> fromRawValue(const QString &raw)
{
    for (SubmissionRequirementType type : allCases()) {
        if (rawValue(type) == raw)
            return type;
    }
    return std::nullopt;
}

// The constructor of SubmissionConfirmation passes the same three names to its rules, so a new
// wording here has to be repeated there to keep the messages in step.
QString title(SubmissionRequirementType type)
{
    switch (type) {
    case SubmissionRequirementType::screenshots: return QStringLiteral("App Screenshots");
    case SubmissionRequirementType::pricing: return QStringLiteral("Pricing and Availability");
    case SubmissionRequirementType::privacy: return QStringLiteral("App Privacy");
    }
    return {};
}

QString instructions(SubmissionRequirementType type)
{
    // The arrows are not ASCII, so the source has to be compiled as UTF-8 for them to come out
    // right.
    switch (type) {
    case SubmissionRequirementType::screenshots:
        return QStringLiteral("Go to App Store Connect → App → Media → Add screenshots for your platform");
    case SubmissionRequirementType::pricing:
        return QStringLiteral("Go to App Store Connect → Monetization → Pricing and Availability → Set price schedule");
    case SubmissionRequirementType::privacy:
        return QStringLiteral("Go to App Store Connect → App → App Privacy → Manage and publish privacy information");
    }
    return {};
}

QString icon(SubmissionRequirementType type)
{
    switch (type) {
    case SubmissionRequirementType::screenshots: return QStringLiteral("photo.stack");
    case SubmissionRequirementType::pricing: return QStringLiteral("dollarsign.circle");
    case SubmissionRequirementType::privacy: return QStringLiteral("person.badge.shield.checkmark");
    }
    return {};
}

QColor color(SubmissionRequirementType type)
{
    switch (type) {
    case SubmissionRequirementType::screenshots: return theme::color(ColorRole::Blue);
    case SubmissionRequirementType::pricing: return theme::color(ColorRole::Green);
    case SubmissionRequirementType::privacy: return theme::color(ColorRole::Purple);
    }
    // A default QColor is invalid, which a caller can tell from a real colour with isValid().
    return {};
}

} // namespace SubmissionRequirement

QByteArray SubmissionConfirmationState::toJson() const
{
    // Dividing by 1000.0 keeps the milliseconds as a fraction: 1500 ms after the reference date is
    // stored as 1.5. A moment before the reference date gives a negative number.
    const double seconds = double(referenceDate().msecsTo(lastUpdated)) / 1000.0;
    const QJsonObject object{{QStringLiteral("hasValidScreenshots"), hasValidScreenshots},
                             {QStringLiteral("hasPricingConfigured"), hasPricingConfigured},
                             {QStringLiteral("hasDataUsageAnswers"), hasDataUsageAnswers},
                             {QStringLiteral("lastUpdated"), seconds}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Reads strictly: a missing or mistyped field rejects the whole value and is not replaced by a
// default, so a damaged entry cannot pass for a confirmation. Unknown extra fields are ignored.
// The error text is written only on failure, and the pointer may be null.
std::optional<SubmissionConfirmationState> SubmissionConfirmationState::fromJson(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Returns nullopt itself, so each check below can record its reason and leave in a single
    // statement.
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (parseError.error != QJsonParseError::NoError)
        return fail(parseError.errorString());
    if (!document.isObject())
        return fail(QStringLiteral("the stored value is not a JSON object"));
    const QJsonObject object = document.object();
    for (const char *flag : {"hasValidScreenshots", "hasPricingConfigured", "hasDataUsageAnswers"}) {
        // A missing key yields an undefined value, which is not a Boolean either, so one test
        // covers both cases. The number 1 and the string "true" are refused as well.
        if (!object.value(QLatin1String(flag)).isBool())
            return fail(QStringLiteral("\"%1\" is missing or not a Boolean").arg(QLatin1String(flag)));
    }
    if (!object.value(QStringLiteral("lastUpdated")).isDouble())
        return fail(QStringLiteral("\"lastUpdated\" is missing or not a number"));
    SubmissionConfirmationState state;
    state.hasValidScreenshots = object.value(QStringLiteral("hasValidScreenshots")).toBool();
    state.hasPricingConfigured = object.value(QStringLiteral("hasPricingConfigured")).toBool();
    state.hasDataUsageAnswers = object.value(QStringLiteral("hasDataUsageAnswers")).toBool();
    // The multiplication comes before the cast to keep fractions of a second: 1.5 becomes 1500 ms,
    // where casting first would give 1000.
    state.lastUpdated =
        referenceDate().addMSecs(qint64(object.value(QStringLiteral("lastUpdated")).toDouble() * 1000.0));
    return state;
}

// The bytes are made from m_description, and members are initialised in the order of their
// declaration, so m_description has to be declared before m_what.
SubmissionConfirmationError::SubmissionConfirmationError(const QString &underlying)
    : m_description(QStringLiteral("Failed to save confirmation state: ") + underlying)
    , m_what(m_description.toUtf8())
{
}

LocalSubmissionConfirmationRepository::LocalSubmissionConfirmationRepository(
    std::shared_ptr<SettingsStore> userDefaults)
    : m_userDefaults(std::move(userDefaults))
{
}

// One entry per app. Another prefix would leave the states stored so far out of reach.
QString LocalSubmissionConfirmationRepository::key(const QString &appId)
{
    return QStringLiteral("submission_confirmation_") + appId;
}

// Nothing is awaited here, so the body runs to its end within the call. The arguments are taken by
// value because a coroutine that takes references would depend on the caller keeping them alive.
QCoro::Task<void> LocalSubmissionConfirmationRepository::saveState(QString appId, bool hasValidScreenshots,
                                                                   bool hasPricingConfigured, bool hasDataUsageAnswers)
{
    qCInfo(lcStatistics).noquote() << QStringLiteral("💾 Saving submission confirmation state for app %1").arg(appId);
    const SubmissionConfirmationState state{hasValidScreenshots, hasPricingConfigured, hasDataUsageAnswers,
                                            QDateTime::currentDateTimeUtc()};
    m_userDefaults->setValue(key(appId), state.toJson());
    // Setting the value is not enough: the save counts only once sync() reports success. Without
    // this check the entity would mark its boxes as saved although the file was not written.
    if (!m_userDefaults->sync()) {
        const QString why = QStringLiteral("the settings file could not be written");
        qCCritical(lcStatistics).noquote() << QStringLiteral("❌ Failed to save confirmation state: %1").arg(why);
        // The exception is held by the task and thrown again where the task is awaited, which in
        // saveChanges() is before any box is marked as saved.
        throw SubmissionConfirmationError(why);
    }
    qCInfo(lcStatistics).noquote() << QStringLiteral("✅ Successfully saved confirmation state");
    // With no co_await in the body, this statement is what makes the function a coroutine; it has
    // to stay even though it looks idle.
    co_return;
}

// Both a missing entry and an unreadable one give nullopt, so the caller starts from unticked
// boxes in either case and only the log tells them apart. An unreadable entry is left in place
// until the next save replaces it.
QCoro::Task<std::optional<SubmissionConfirmationState>> LocalSubmissionConfirmationRepository::loadState(QString appId)
{
    const QVariant stored = m_userDefaults->value(key(appId));
    if (!stored.isValid()) {
        qCDebug(lcStatistics).noquote() << QStringLiteral("No saved confirmation state found for app %1").arg(appId);
        co_return std::nullopt;
    }
    QString error;
    const auto state = SubmissionConfirmationState::fromJson(stored.toByteArray(), &error);
    if (!state) {
        qCCritical(lcStatistics).noquote() << QStringLiteral("❌ Failed to decode confirmation state: %1").arg(error);
        co_return std::nullopt;
    }
    qCInfo(lcStatistics).noquote() << QStringLiteral("✅ Loaded confirmation state for app %1").arg(appId);
    co_return state;
}

// Stands in for the store with the same stamp of the current UTC time, but with no file to sync
// and no exception of its own.
QCoro::Task<void> MockSubmissionConfirmationRepository::saveState(QString appId, bool hasValidScreenshots,
                                                                  bool hasPricingConfigured, bool hasDataUsageAnswers)
{
    savedStates.insert(
        appId, {hasValidScreenshots, hasPricingConfigured, hasDataUsageAnswers, QDateTime::currentDateTimeUtc()});
    qCInfo(lcStatistics).noquote() << QStringLiteral("Mock: Saved confirmation state");
    co_return;
}

QCoro::Task<std::optional<SubmissionConfirmationState>> MockSubmissionConfirmationRepository::loadState(QString appId)
{
    qCInfo(lcStatistics).noquote() << QStringLiteral("Mock: Loading confirmation state for app %1").arg(appId);
    const auto found = savedStates.constFind(appId);
    // The found state is wrapped in an optional so that both branches have a common type; the
    // caller gets a copy, not a view into the map.
    co_return found == savedStates.constEnd() ? std::nullopt : std::optional(*found);
}

// Each box starts unticked and carries a rule that demands a tick. The app and the repository have
// to be set before the load, which reads both. The task it returns is not kept: a QCoro task
// starts running at the call, so a repository that answers without suspending has filled the boxes
// by the time the constructor returns.
SubmissionConfirmation::SubmissionConfirmation(AppStore::AppPtr app,
                                               std::unique_ptr<SubmissionConfirmationRepository> repository)
    : hasValidScreenshots(this, QStringLiteral("_hasValidScreenshots"), false,
                          {confirmationRule(QStringLiteral("App Screenshots"),
                                            QStringLiteral("Please confirm screenshots are uploaded in App Store "
                                                           "Connect"),
                                            Number::plural)})
    , hasPricingConfigured(this, QStringLiteral("_hasPricingConfigured"), false,
                           {confirmationRule(QStringLiteral("Pricing and Availability"),
                                             QStringLiteral("Please confirm pricing is configured in App Store "
                                                            "Connect"))})
    , hasDataUsageAnswers(this, QStringLiteral("_hasDataUsageAnswers"), false,
                          {confirmationRule(QStringLiteral("App Privacy"),
                                            QStringLiteral("Please confirm privacy information is published in App "
                                                           "Store Connect"))})
    , m_entityId(QStringLiteral("submission_confirmation_") +
                 QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
    , m_app(std::move(app))
    , m_repository(std::move(repository))
{
    // The local store answers at once, so the stored state is in place before
    // anyone can tick a box.
    loadSavedState();
}

// Gives a reference to the box itself, so a caller can both read and change it, for as long as
// this object lives. Privacy leaves the switch to share the final return, which the function needs
// in any case.
vantro::Tracked<bool> &SubmissionConfirmation::field(SubmissionRequirementType type)
{
    switch (type) {
    case SubmissionRequirementType::screenshots: return hasValidScreenshots;
    case SubmissionRequirementType::pricing: return hasPricingConfigured;
    case SubmissionRequirementType::privacy: break;
    }
    return hasDataUsageAnswers;
}

bool SubmissionConfirmation::hasUnsavedChanges() const
{
    return hasValidScreenshots.hasChanged() || hasPricingConfigured.hasChanged() || hasDataUsageAnswers.hasChanged();
}

int SubmissionConfirmation::confirmedCount() const
{
    // A Boolean converts to 0 or 1, so the sum runs from 0 to 3.
    return int(hasValidScreenshots.wrappedValue()) + int(hasPricingConfigured.wrappedValue()) +
           int(hasDataUsageAnswers.wrappedValue());
}

QString SubmissionConfirmation::changeDescription() const
{
    if (allConfirmed())
        return QStringLiteral("All submission requirements confirmed");
    // The 3 is the number of boxes and has to grow with them. With one box ticked, 3 - 1 leaves 2
    // and the plural text; with two ticked, the singular one is used.
    const int open = 3 - confirmedCount();
    return open == 1 ? QStringLiteral("1 submission requirement needs confirmation")
                     : QStringLiteral("%1 submission requirements need confirmation").arg(open);
}

// While a box is open the result is still valid and only warns, so an unfinished checklist does
// not make the entity invalid. The boxes' own rules, which would report a missing tick as
// required, are combined only once all are confirmed. unmetSubmissionRequirements() gives the
// strict answer.
vantro::ValidationResult SubmissionConfirmation::validationResult() const
{
    if (allConfirmed())
        return vantro::ValidationResult::combine({hasValidScreenshots.validationResult(),
                                                  hasPricingConfigured.validationResult(),
                                                  hasDataUsageAnswers.validationResult()});
    return vantro::ValidationResult(true, vantro::ValidationSeverity::warning, changeDescription(),
                                    QStringLiteral("Confirm each requirement once it is done in App Store Connect"),
                                    QStringLiteral("App Store Connect refuses a submission while these are missing"),
                                    vantro::BusinessImpact::blocker(QStringLiteral("Required before submission")),
                                    std::nullopt, std::nullopt);
}

// Lists the open boxes in the order of the checklist, and nothing when all are ticked. With only
// pricing ticked it gives "App Screenshots not confirmed" and "App Privacy not confirmed". Each
// entry is given the address of its box, which is valid only while this object lives.
QList<UnmetRequirement> SubmissionConfirmation::unmetSubmissionRequirements() const
{
    QList<UnmetRequirement> unmet;
    const QList<std::pair<SubmissionRequirementType, const vantro::Tracked<bool> *>> fields = {
        {SubmissionRequirementType::screenshots, &hasValidScreenshots},
        {SubmissionRequirementType::pricing, &hasPricingConfigured},
        {SubmissionRequirementType::privacy, &hasDataUsageAnswers}};
    for (const auto &[type, tracked] : fields) {
        if (tracked->wrappedValue())
            continue;
        // The box's own rule, said as the refusal of a submission says it.
        const vantro::ValidationResult required = tracked->validationResult();
        // Only the validity, the severity and the message are set here. The rest comes from the
        // box's rule, so wording changed in the constructor shows up here too.
        unmet.append({tracked, vantro::ValidationResult(
                                   false, vantro::ValidationSeverity::critical,
                                   SubmissionRequirement::title(type) + QStringLiteral(" not confirmed"),
                                   required.suggestedFix(), required.businessReason(), required.businessImpact(),
                                   required.actionGuidance(), required.displayBehavior())});
    }
    return unmet;
}

// Changes the boxes on screen only; nothing reaches the repository before saveChanges().
void SubmissionConfirmation::confirmAll()
{
    hasValidScreenshots.setWrappedValue(true);
    hasPricingConfigured.setWrappedValue(true);
    hasDataUsageAnswers.setWrappedValue(true);
}

// Unticks the boxes even where the stored state has them ticked, unlike discardChanges(), which
// drops the edits.
void SubmissionConfirmation::clearAll()
{
    hasValidScreenshots.setWrappedValue(false);
    hasPricingConfigured.setWrappedValue(false);
    hasDataUsageAnswers.setWrappedValue(false);
}

// The app info can be absent, and so can its locale; either way the app's primary language is
// used.
QString SubmissionConfirmation::currentLanguage() const
{
    if (m_app->appInfo()) {
        if (const auto locale = m_app->appInfo()->currentLocale())
            return *locale;
    }
    return m_app->primaryLanguage();
}

QCoro::Task<void> SubmissionConfirmation::loadSavedState()
{
    // The entity can be destroyed while the load is suspended; this pointer then turns null, which
    // a plain "this" would not show.
    const QPointer<SubmissionConfirmation> self(this);
    const QString appId = m_app->id();
    // A local share of the repository keeps it alive until the load is finished, even if the
    // entity that owns the other share is gone.
    const std::shared_ptr<SubmissionConfirmationRepository> repository = m_repository;
    qCDebug(lcStatistics).noquote() << QStringLiteral("📂 Loading saved confirmation state for app %1").arg(appId);
    const auto state = co_await repository->loadState(appId);
    // No member may be touched between the await and this check.
    if (!self)
        co_return;
    if (!state) {
        qCDebug(lcStatistics).noquote() << QStringLiteral("ℹ️ No saved confirmation state found");
        co_return;
    }
    qCInfo(lcStatistics).noquote() << QStringLiteral("✅ Found saved confirmation state");
    // These values come from the store and are no edits by the user, so they go in through load()
    // and not through setWrappedValue().
    hasValidScreenshots.load(state->hasValidScreenshots);
    hasPricingConfigured.load(state->hasPricingConfigured);
    hasDataUsageAnswers.load(state->hasDataUsageAnswers);
}

QCoro::Task<void> SubmissionConfirmation::saveChanges()
{
    qCDebug(lcStatistics).noquote() << QStringLiteral("📝 Saving submission confirmation state");
    const QPointer<SubmissionConfirmation> self(this);
    // The values are copied before the await because a box can be ticked while the write is under
    // way.
    const bool screenshots = hasValidScreenshots.wrappedValue();
    const bool pricing = hasPricingConfigured.wrappedValue();
    const bool dataUsage = hasDataUsageAnswers.wrappedValue();
    const std::shared_ptr<SubmissionConfirmationRepository> repository = m_repository;
    // A failed write throws here, so the marks below are skipped and the changes stay unsaved. The
    // app's id is read before the coroutine can suspend, while the entity is certain to exist.
    co_await repository->saveState(m_app->id(), screenshots, pricing, dataUsage);
    if (!self)
        co_return;
    // The boxes are marked with what was written, not with what they hold now. If pricing was open
    // when the save began and is ticked meanwhile, false is marked as saved, because false is what
    // the store has.
    hasValidScreenshots.markSaved(screenshots);
    hasPricingConfigured.markSaved(pricing);
    hasDataUsageAnswers.markSaved(dataUsage);
}

// Each box goes back by itself, without asking the repository again.
void SubmissionConfirmation::discardChanges()
{
    hasValidScreenshots.discardChanges();
    hasPricingConfigured.discardChanges();
    hasDataUsageAnswers.discardChanges();
}

} // namespace tessaro
