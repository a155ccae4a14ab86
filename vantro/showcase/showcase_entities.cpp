/*
 * Defines two sample entities, an app and a user, that follow one pattern over tracked fields. The
 * starting values are marked as saved before rules are attached, and later edits are measured
 * against that baseline. A save copies the values, waits out a simulated delay and marks the
 * copies as saved; a discard puts the fields back at once. Both end by dropping the entity's entry
 * in the shared validation cache. Waiting saves can be cancelled from outside, and the entity may
 * be destroyed while one is waiting.
 */
#include "showcase_entities.h"

#include "console.h"
#include "unified_change_tracker.h"
#include "validation_cache.h"
#include "validation_rules.h"

#include <QRegularExpression>

namespace vantro {

namespace {

// The names are joined in the order given: "appName" and "version" become "Changed: appName,
// version".
QString changeSummary(const QStringList &changed)
{
    if (changed.isEmpty())
        return QStringLiteral("No changes");
    return QStringLiteral("Changed: ") + changed.join(QStringLiteral(", "));
}

// Also builds passing results: the advisory cases hand in true for isValid together with a warning
// and a hint, so the text is shown while the value stays valid.
ValidationResult failure(bool isValid, ValidationSeverity severity, const QString &message,
                         const std::optional<QString> &fix = std::nullopt)
{
    return ValidationResult(isValid, severity, message, fix);
}

} // namespace

// ---- ShowcaseAppEntity ----

ShowcaseAppEntity::ShowcaseAppEntity(std::chrono::milliseconds saveDelay, QObject *parent)
    : TrackableEntity(parent)
    , m_saveDelay(saveDelay)
{
    // Makes the starting values the baseline, so a new entity reports no unsaved changes.
    m_appName.markSaved();
    m_subtitle.markSaved();
    m_appDescription.markSaved();
    m_version.markSaved();
    m_keywords.markSaved();
    // Attached after construction without re-validating: each field's stored
    // result stays `valid` until its first change, while validationResult()
    // runs the rules afresh and is right from the start.
    m_appName.addValidation(&ShowcaseAppEntity::appNameRule);
    m_subtitle.addValidation(&ShowcaseAppEntity::subtitleRule);
    m_version.addValidation(&ShowcaseAppEntity::versionRule);
    m_keywords.addValidation(&ShowcaseAppEntity::keywordsRule);
}

// Signals on each call, even when the tracker is the one already set.
void ShowcaseAppEntity::setChangeTracker(UnifiedChangeTracker *tracker)
{
    m_changeTracker = tracker;
    emit changeTrackerChanged();
}

// Counts user-perceived characters, so an emoji made of several code units counts as one. The
// empty check comes first because an empty name would also fail the minimum and get the less
// helpful message. Names of 2 to 30 characters pass; one of 31 is invalid, though only with
// warning severity.
ValidationResult ShowcaseAppEntity::appNameRule(const QString &value)
{
    const qint64 length = graphemeCount(value);
    if (value.isEmpty())
        return failure(false, ValidationSeverity::error, QStringLiteral("App name is required"),
                       QStringLiteral("Enter a name for your app"));
    if (length < 2)
        return failure(false, ValidationSeverity::error, QStringLiteral("App name must be at least 2 characters"),
                       QStringLiteral("Enter a longer app name"));
    if (length > 30)
        return failure(false, ValidationSeverity::warning, QStringLiteral("App name should be 30 characters or less"),
                       QStringLiteral("Consider shortening the app name"));
    return ValidationResult::valid();
}

// An empty subtitle is valid and merely draws a warning, while one of 31 characters is an error.
ValidationResult ShowcaseAppEntity::subtitleRule(const QString &value)
{
    if (value.isEmpty())
        return failure(true, ValidationSeverity::warning, QStringLiteral("Consider adding a subtitle"),
                       QStringLiteral("Subtitles help users discover your app"));
    if (graphemeCount(value) > 30)
        return failure(false, ValidationSeverity::error, QStringLiteral("Subtitle must be 30 characters or less"),
                       QStringLiteral("Shorten the subtitle"));
    return ValidationResult::valid();
}

// All three number groups are required and nothing may follow them: "1.0.0" passes, "1.0" and
// "1.0.0-beta" fail. With Unicode properties on, \d also accepts decimal digits of other scripts.
// The pattern is static, so it is built once and not on each validation.
ValidationResult ShowcaseAppEntity::versionRule(const QString &value)
{
    // \z rather than $: a version followed by a line break is not X.Y.Z.
    static const QRegularExpression pattern(QStringLiteral("\\A\\d+\\.\\d+\\.\\d+\\z"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    if (!pattern.match(value).hasMatch())
        return failure(false, ValidationSeverity::error, QStringLiteral("Version must be in format X.Y.Z"),
                       QStringLiteral("Use format like 1.0.0"));
    return ValidationResult::valid();
}

// Counts list entries, not characters, and repeated keywords count each time. 100 entries pass and
// 101 fail; an empty list is valid with a warning.
ValidationResult ShowcaseAppEntity::keywordsRule(const QStringList &value)
{
    if (value.size() > 100)
        return failure(false, ValidationSeverity::error, QStringLiteral("Maximum 100 keywords allowed"),
                       QStringLiteral("Remove some keywords"));
    if (value.isEmpty())
        return failure(true, ValidationSeverity::warning, QStringLiteral("Consider adding keywords"),
                       QStringLiteral("Keywords help with app discoverability"));
    return ValidationResult::valid();
}

bool ShowcaseAppEntity::hasUnsavedChanges() const
{
    // The description has no rule and is absent from validationResult(), but an edit to it still
    // counts as an unsaved change.
    return m_appName.hasChanged() || m_subtitle.hasChanged() || m_appDescription.hasChanged() ||
           m_version.hasChanged() || m_keywords.hasChanged();
}

QString ShowcaseAppEntity::changeDescription() const
{
    QStringList changed;
    if (m_appName.hasChanged())
        changed.append(QStringLiteral("appName"));
    if (m_subtitle.hasChanged())
        changed.append(QStringLiteral("subtitle"));
    if (m_appDescription.hasChanged())
        changed.append(QStringLiteral("appDescription"));
    if (m_version.hasChanged())
        changed.append(QStringLiteral("version"));
    if (m_keywords.hasChanged())
        changed.append(QStringLiteral("keywords"));
    return changeSummary(changed);
}

// Runs the rules on every call instead of reading the fields' stored results, which say nothing
// about the starting values.
ValidationResult ShowcaseAppEntity::validationResult() const
{
    return ValidationResult::combine(
        {m_appName.validate(), m_subtitle.validate(), m_version.validate(), m_keywords.validate()});
}

QCoro::Task<void> ShowcaseAppEntity::saveChanges()
{
    tessaro::console::print(QStringLiteral("💾 Saving %1...").arg(entityName()));
    // Copies what is being saved before the pause, because the user can go on typing during it. If
    // the name is "Foo" now and becomes "Foo 2" while waiting, "Foo" is marked as saved and the
    // field still counts as changed.
    const QString appName = m_appName.wrappedValue();
    const QString subtitle = m_subtitle.wrappedValue();
    const QString appDescription = m_appDescription.wrappedValue();
    const QString version = m_version.wrappedValue();
    const QStringList keywords = m_keywords.wrappedValue();

    // The suspended coroutine does not keep the entity alive. The guarded pointer is a local, so
    // it can be tested after the pause without touching the entity; no member may be used before
    // that test.
    const QPointer<ShowcaseAppEntity> self(this);
    // The token comes from the source in place at this moment, so a cancellation reaches saves
    // already waiting but not ones started afterwards.
    co_await cancellableSleep(m_saveDelay, m_saveCancellation.token());
    if (!self)
        co_return; // released during the pause: nothing left to mark

    m_appName.markSaved(appName);
    m_subtitle.markSaved(subtitle);
    m_appDescription.markSaved(appDescription);
    m_version.markSaved(version);
    m_keywords.markSaved(keywords);
    // Done after the fields are marked, so that a result cached while they were being marked is
    // dropped too.
    ValidationCache::shared().invalidate(validationCacheKey());
    tessaro::console::print(QStringLiteral("✅ %1 saved successfully!").arg(entityName()));
}

void ShowcaseAppEntity::cancelPendingSave()
{
    // A cancelled source stays cancelled, so it is replaced at once; otherwise each later save
    // would start with a cancelled token. Cancelling has to come first, as the new source has no
    // link to the waiting saves.
    m_saveCancellation.cancel();
    m_saveCancellation = CancellationSource();
}

// Does not stop a save that is still waiting; cancelPendingSave() is the call for that.
void ShowcaseAppEntity::discardChanges()
{
    tessaro::console::print(QStringLiteral("🔄 Discarding changes for %1...").arg(entityName()));
    m_appName.discardChanges();
    m_subtitle.discardChanges();
    m_appDescription.discardChanges();
    m_version.discardChanges();
    m_keywords.discardChanges();
    ValidationCache::shared().invalidate(validationCacheKey());
    tessaro::console::print(QStringLiteral("✅ %1 changes discarded!").arg(entityName()));
}

// ---- ShowcaseUserEntity ----

ShowcaseUserEntity::ShowcaseUserEntity(std::chrono::milliseconds saveDelay, QObject *parent)
    : TrackableEntity(parent)
    , m_saveDelay(saveDelay)
{
    // Same order as in the app entity: first the baseline, then the rules, which do not run until
    // a field changes or validationResult() is called.
    m_name.markSaved();
    m_email.markSaved();
    m_name.addValidation(&ShowcaseUserEntity::nameRule);
    m_email.addValidation(&ShowcaseUserEntity::emailRule);
}

void ShowcaseUserEntity::setChangeTracker(UnifiedChangeTracker *tracker)
{
    m_changeTracker = tracker;
    emit changeTrackerChanged();
}

ValidationResult ShowcaseUserEntity::nameRule(const QString &value)
{
    // No fix is passed, so the finding carries a message without a suggestion.
    if (value.isEmpty())
        return failure(false, ValidationSeverity::error, QStringLiteral("Name required"));
    return ValidationResult::valid();
}

ValidationResult ShowcaseUserEntity::emailRule(const QString &value)
{
    // Empty text has no "@" and so fails as well, which makes the address mandatory here, unlike
    // the optional support email of the rule-language entity.
    if (!value.contains(QLatin1Char('@')))
        return failure(false, ValidationSeverity::error, QStringLiteral("Invalid email"));
    return ValidationResult::valid();
}

bool ShowcaseUserEntity::hasUnsavedChanges() const
{
    return m_name.hasChanged() || m_email.hasChanged();
}

QString ShowcaseUserEntity::changeDescription() const
{
    QStringList changed;
    if (m_name.hasChanged())
        changed.append(QStringLiteral("name"));
    if (m_email.hasChanged())
        changed.append(QStringLiteral("email"));
    return changeSummary(changed);
}

ValidationResult ShowcaseUserEntity::validationResult() const
{
    return ValidationResult::combine({m_name.validate(), m_email.validate()});
}

QCoro::Task<void> ShowcaseUserEntity::saveChanges()
{
    tessaro::console::print(QStringLiteral("💾 Saving %1...").arg(entityName()));
    // Copied before the pause for the same reason as in the app entity: edits made while waiting
    // must stay unsaved.
    const QString name = m_name.wrappedValue();
    const QString email = m_email.wrappedValue();

    const QPointer<ShowcaseUserEntity> self(this);
    co_await cancellableSleep(m_saveDelay, m_saveCancellation.token());
    // Must stay ahead of the member accesses below, since the entity may have been destroyed
    // during the pause.
    if (!self)
        co_return;

    m_name.markSaved(name);
    m_email.markSaved(email);
    ValidationCache::shared().invalidate(validationCacheKey());
    tessaro::console::print(QStringLiteral("✅ %1 saved successfully!").arg(entityName()));
}

void ShowcaseUserEntity::cancelPendingSave()
{
    // Cancel first, then replace, so that waiting saves are stopped and the next one gets a fresh
    // token.
    m_saveCancellation.cancel();
    m_saveCancellation = CancellationSource();
}

void ShowcaseUserEntity::discardChanges()
{
    tessaro::console::print(QStringLiteral("🔄 Discarding changes for %1...").arg(entityName()));
    m_name.discardChanges();
    m_email.discardChanges();
    // Last, so that no result computed from the discarded values is left under this entity's key.
    ValidationCache::shared().invalidate(validationCacheKey());
    tessaro::console::print(QStringLiteral("✅ %1 changes discarded!").arg(entityName()));
}

} // namespace vantro
