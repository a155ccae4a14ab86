/*
 * Edits an app's primary and secondary category as display names, checks them against the registry
 * and saves the changed ones as ids. Loading turns ids into names, and saving turns names back
 * into ids. saveChanges() notes what it sends in m_unanswered and clears the note once the service
 * answers; if the call throws, the note stays and confirmUnansweredSave() uses it to compare the
 * sent values with what the service holds. Both coroutines can outlive the entity, so they work on
 * local copies and test a QPointer after waiting.
 */
#include "app_categories_entity.h"

#include "app_category.h"
#include "app_details.h"
#include "service_errors.h"

#include <QPointer>

#include <stdexcept>

namespace tessaro {

namespace {

// Every category App Store Connect has, by the name the user sees.
const QStringList &names()
{
    // Filled on first use and kept, which suits the registry, whose own list is also built once.
    static const QStringList list = AppCategoryRegistry::displayNames();
    return list;
}

// The registry answers an empty id with its empty category rather than with nothing, hence the
// extra isEmpty() test. Callers fall back to the id itself when no name is found.
std::optional<QString> nameForId(const QString &id)
{
    const std::optional<AppCategory> category = AppCategoryRegistry::category(id);
    return category && !category->isEmpty() ? std::optional(category->displayName) : std::nullopt;
}

} // namespace

// Compares the trimmed name, so spaces at the ends pass, while letter case must match a registry
// name exactly. Blank and unknown names both fail as critical but carry different messages.
vantro::ValidationResult primaryCategoryNameResult(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return vantro::ValidationResult(false, vantro::ValidationSeverity::critical,
                                        QStringLiteral("Primary category is required"),
                                        QStringLiteral("Select a primary category for your app"));
    if (names().contains(trimmed))
        return vantro::ValidationResult::valid();
    return vantro::ValidationResult(false, vantro::ValidationSeverity::critical,
                                    QStringLiteral("Invalid category selected"),
                                    QStringLiteral("Please select a valid category"));
}

// A blank name passes here, as the secondary category is optional. An unknown one has only warning
// severity, yet its result is invalid and so still makes the entity's validationResult() invalid.
vantro::ValidationResult secondaryCategoryNameResult(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty() && !names().contains(trimmed))
        return vantro::ValidationResult(false, vantro::ValidationSeverity::warning,
                                        QStringLiteral("Invalid secondary category"),
                                        QStringLiteral("Please select a valid category or leave empty"));
    return vantro::ValidationResult::valid();
}

// `appId` may be left empty: saving does not use it, but confirmUnansweredSave() throws without it
// when a save is still unanswered.
AppCategoriesEntity::AppCategoriesEntity(QString appInfoId, QString entityName,
                                         std::shared_ptr<ApplicationInfoService> appService, QString primary,
                                         QString secondary, QString appId)
    : primaryCategory(this, QStringLiteral("_primaryCategory"), primary, {primaryCategoryNameResult})
    , secondaryCategory(this, QStringLiteral("_secondaryCategory"), secondary, {secondaryCategoryNameResult})
    , m_appId(std::move(appId))
    , m_entityId(std::move(appInfoId))
    , m_entityName(std::move(entityName))
    , m_appService(std::move(appService))
    , m_availableCategories(names())
{
}

QStringList AppCategoriesEntity::availableCategoryNames()
{
    return names();
}

// An id that the registry does not know is put in the field as it is, so it stays visible and then
// fails the name rules.
void AppCategoriesEntity::load(const AppDetails &details)
{
    if (const auto id = details.primaryCategory())
        primaryCategory.setWrappedValue(nameForId(*id).value_or(*id));
    if (const auto id = details.secondaryCategory())
        secondaryCategory.setWrappedValue(nameForId(*id).value_or(*id));
    // Comes after the values are set, so that the loaded names become the saved ones and loading
    // does not count as an edit.
    primaryCategory.markSaved();
    secondaryCategory.markSaved();
}

bool AppCategoriesEntity::hasUnsavedChanges() const
{
    return primaryCategory.hasChanged() || secondaryCategory.hasChanged();
}

QString AppCategoriesEntity::changeDescription() const
{
    QStringList changed;
    if (primaryCategory.hasChanged())
        changed.append(tr("Primary Category"));
    if (secondaryCategory.hasChanged())
        changed.append(tr("Secondary Category"));
    // The pending-changes bar shows this: the names the page shows, not the fields'.
    return changed.isEmpty() ? tr("No changes") : tr("Changed: %1").arg(changed.join(QStringLiteral(", ")));
}

// Reports one problem at a time, the primary category's first; a faulty secondary shows once the
// primary is valid.
vantro::ValidationResult AppCategoriesEntity::validationResult() const
{
    if (!primaryCategory.validationResult().isValid())
        return primaryCategory.validationResult();
    if (!secondaryCategory.validationResult().isValid())
        return secondaryCategory.validationResult();
    return vantro::ValidationResult::valid();
}

QCoro::Task<void> AppCategoriesEntity::saveChanges()
{
    // The entity can be destroyed while the service works. Whatever the call needs, the shared
    // service pointer included, is therefore copied to locals first, and members are touched again
    // only if self is still set.
    const QPointer<AppCategoriesEntity> self(this);
    const QString primary = primaryCategory.wrappedValue();
    const QString secondary = secondaryCategory.wrappedValue();
    // Only what changed goes out: a category sent unchanged would overwrite
    // one chosen since elsewhere. The rules accept a name with spaces at its
    // ends, so the lookup trims too.
    const std::optional<QString> sentPrimary = kit::sentIf(primaryCategory.hasChanged(), primary);
    const std::optional<QString> sentSecondary = kit::sentIf(secondaryCategory.hasChanged(), secondary);
    // Gives nothing for an unchanged field and the registry's empty category for a blank name. An
    // unknown name becomes a category with just its displayName set, leaving categoryWrite() to
    // judge it.
    const auto categoryNamed = [](const std::optional<QString> &name) -> std::optional<AppCategory> {
        if (!name)
            return std::nullopt;
        const QString trimmed = name->trimmed();
        AppCategory unknown;
        unknown.displayName = trimmed;
        return AppCategoryRegistry::categoryForDisplayName(trimmed).value_or(unknown);
    };
    // Throws for a cleared category. Standing before m_unanswered is set, it keeps a refused save
    // from being noted as sent.
    const CategoryWrite write = categoryWrite(categoryNamed(sentPrimary), categoryNamed(sentSecondary));
    if (write.isEmpty())
        co_return;
    const std::optional<QString> primaryId = write.primaryId;
    const std::optional<QString> secondaryId = write.secondaryId;
    const std::shared_ptr<ApplicationInfoService> service = m_appService;
    const QString appInfoId = m_entityId;
    // Noted before the call: if that throws, the reset() below is not reached and the note remains
    // for confirmUnansweredSave().
    m_unanswered = SentCategories{
        primary, secondary, primaryId.value_or(QString()), secondaryId, primaryId.has_value(), secondaryId.has_value()};
    co_await service->updateAppInformation(appInfoId, primaryId, secondaryId);
    if (!self)
        co_return;
    m_unanswered.reset();
    // Passes the value that was sent, not the field's present one, because the user may have typed
    // on during the wait.
    kit::settleAnswered(primaryCategory, sentPrimary);
    kit::settleAnswered(secondaryCategory, sentSecondary);
}

// Reads the service's categories back and settles both fields against what was sent. With no note
// in m_unanswered the service is not asked. If the reading throws, the note is kept, so the
// question can be put again.
QCoro::Task<kit::ConfirmsUnansweredSave::Confirmation> AppCategoriesEntity::confirmUnansweredSave()
{
    const QPointer<AppCategoriesEntity> self(this);
    const std::optional<SentCategories> sent = m_unanswered;
    const std::shared_ptr<ApplicationInfoService> service = m_appService;
    std::optional<AppInfoCategoryIds> held;
    if (sent) {
        if (m_appId.isEmpty())
            throw std::runtime_error("The categories cannot be read back without the app they belong to");
        QCoro::Task<std::optional<AppInfoCategoryIds>> reading = service->fetchAppInfoCategories(m_appId, m_entityId);
        held = co_await std::move(reading);
    }
    Confirmation result;
    if (!self)
        co_return result;
    m_unanswered.reset();
    const bool read = sent && held;
    // The fields hold a category by its name, as loading shows it; two names
    // are the same category when they name the same id, as they go out trimmed.
    const auto heldName = [read](const std::optional<QString> &id) {
        // Keeps two cases apart: nothing means the categories could not be read, while an empty
        // string means they were read and this one is not set.
        return read ? std::optional(id ? nameForId(*id).value_or(*id) : QString()) : std::nullopt;
    };
    const auto sameCategory = [](const QString &held, const QString &shown) {
        using AppCategoryRegistry::apiIdForDisplayName;
        // A name without an id in the registry is compared as text. Two blank names therefore
        // match, and so does an unknown id that loading put in the field unchanged.
        return apiIdForDisplayName(held).value_or(held) ==
               apiIdForDisplayName(shown.trimmed()).value_or(shown.trimmed());
    };
    result.settle(primaryCategory, kit::sentIf(sent && sent->primaryChanged, sent ? sent->primary : QString()),
                  heldName(read ? held->primaryCategory : std::nullopt), sameCategory);
    // No secondary id leaves the service's own, which then is not the one chosen.
    result.settle(secondaryCategory, kit::sentIf(sent && sent->secondaryChanged, sent ? sent->secondary : QString()),
                  heldName(read ? held->secondaryCategory : std::nullopt), sameCategory);
    co_return result;
}

// Leaves m_unanswered alone, since undoing an edit here does not call back a save already sent.
void AppCategoriesEntity::discardChanges()
{
    primaryCategory.discardChanges();
    secondaryCategory.discardChanges();
}

} // namespace tessaro
