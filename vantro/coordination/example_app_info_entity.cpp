/*
 * Models an editable entity with three text fields that reports its changes, validates its name
 * and supplies a checklist. Each field compares its value with its saved one, and the entity
 * combines the three answers. Saving takes a snapshot of the values, waits out a cancellable delay
 * and then marks the snapshot as saved in the fields.
 */
#include "example_app_info_entity.h"

#include "console.h"
#include "validation_rules.h"

#include <QUuid>

namespace vantro {

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString newRuleId()
{
    // Random on each call, so a rule has a different id every time createValidationRules() runs,
    // and ids cannot match rules across calls.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

ExampleAppInfoEntity::ExampleAppInfoEntity(std::chrono::milliseconds saveDelay)
    : m_appName(std::make_shared<TextField>(QString()))
    , m_subtitle(std::make_shared<TextField>(QString()))
    , m_appDescription(std::make_shared<TextField>(QString()))
    , m_saveDelay(saveDelay)
{
}

bool ExampleAppInfoEntity::hasUnsavedChanges() const
{
    // The evaluation stops at the first changed field, so the message below asks each field again.
    const bool result =
        m_appName->hasUnsavedChanges() || m_subtitle->hasUnsavedChanges() || m_appDescription->hasUnsavedChanges();
    tessaro::console::print(
        QStringLiteral("📊 Entity hasUnsavedChanges: %1 (appName: %2, subtitle: %3, description: %4)")
            .arg(boolText(result), boolText(m_appName->hasUnsavedChanges()), boolText(m_subtitle->hasUnsavedChanges()),
                 boolText(m_appDescription->hasUnsavedChanges())));
    return result;
}

QString ExampleAppInfoEntity::changeDescription() const
{
    QStringList labels;
    if (m_appName->hasUnsavedChanges())
        labels.append(QStringLiteral("App Name"));
    if (m_subtitle->hasUnsavedChanges())
        labels.append(QStringLiteral("Subtitle"));
    if (m_appDescription->hasUnsavedChanges())
        labels.append(QStringLiteral("Description"));
    // With name and description changed this gives "App Name, Description"; without changes it is
    // empty.
    const QString joined = labels.join(QStringLiteral(", "));
    tessaro::console::print(QStringLiteral("📝 changedPropertiesDescription: '%1'").arg(joined));
    return joined;
}

bool ExampleAppInfoEntity::hasUpdates() const
{
    // Prints a line of its own, so one call to hasUpdates() prints two.
    const bool result = hasUnsavedChanges();
    tessaro::console::print(
        QStringLiteral("🔄 Entity hasUpdates: %1 - SwiftUI will auto-update!").arg(boolText(result)));
    return result;
}

QCoro::Task<void> ExampleAppInfoEntity::saveChanges()
{
    // What is being saved is what the fields hold now; the fields may be
    // replaced or edited during the pause.
    const std::shared_ptr<TextField> appName = m_appName;
    const std::shared_ptr<TextField> subtitle = m_subtitle;
    const std::shared_ptr<TextField> appDescription = m_appDescription;
    const QString savedName = appName->value();
    const QString savedSubtitle = subtitle->value();
    const QString savedDescription = appDescription->value();

    // The token is taken before the wait, which ties this save to the source that
    // cancelPendingSave() cancels. If the wait throws, the fields are not marked as saved. Past
    // this point only locals are used, not the entity's members.
    co_await cancellableSleep(m_saveDelay, m_saveCancellation.token());

    // If the name was "A" at the start and is "AB" now, "A" becomes the saved value and the field
    // still counts as changed.
    appName->markAsSaved(savedName);
    subtitle->markAsSaved(savedSubtitle);
    appDescription->markAsSaved(savedDescription);
}

void ExampleAppInfoEntity::cancelPendingSave()
{
    m_saveCancellation.cancel();
    // Saves started later need a fresh source, as the old one has been cancelled.
    m_saveCancellation = CancellationSource();
}

void ExampleAppInfoEntity::discardChanges()
{
    // Each field goes through setValue(), so signals and a printed line follow even for an
    // unchanged field.
    m_appName->discardChanges();
    m_subtitle->discardChanges();
    m_appDescription->discardChanges();
}

QList<SubmissionValidationRule<ExampleAppInfoEntity>> ExampleAppInfoEntity::createValidationRules() const
{
    using Result = QCoro::Task<SubmissionValidationResult>;
    // The lambdas take the entity by reference, so it must outlive the running task;
    // AnySubmissionValidationRule ensures this by holding a shared pointer.
    return {
        {newRuleId(),
         [](const ExampleAppInfoEntity &entity) -> Result {
             if (entity.appName()->value().isEmpty())
                 co_return SubmissionValidationResult::invalid(QStringLiteral("App name is required"));
             co_return SubmissionValidationResult::valid();
         }},
        {newRuleId(),
         [](const ExampleAppInfoEntity &entity) -> Result {
             // A count of 2 fails and 3 passes. An empty name breaks this rule as well as the one
             // above.
             if (graphemeCount(entity.appName()->value()) <= 2)
                 co_return SubmissionValidationResult::invalid(
                     QStringLiteral("App name must be at least 3 characters"));
             co_return SubmissionValidationResult::valid();
         }},
    };
}

QList<CompletionItem> ExampleAppInfoEntity::createCompletionItems() const
{
    using Status = CompletionItem::CompletionStatus;
    using Priority = CompletionItem::Priority;
    const QString category = QStringLiteral("Basic Information");
    // An empty field gets the given status, and neither missing nor optional counts as done. Only
    // the name is required, so the other two affect the progress counts but not canComplete().
    const auto filled = [](const TextField *field, const Status &whenEmpty) {
        return field->value().isEmpty() ? whenEmpty : Status::completed();
    };
    return {
        {QStringLiteral("app-name-set"), QStringLiteral("App Name"), QStringLiteral("Set your app's display name"),
         filled(m_appName.get(), Status::missing()), Priority::required, category},
        {QStringLiteral("subtitle-set"), QStringLiteral("Subtitle"),
         QStringLiteral("Add a subtitle to help users discover your app"), filled(m_subtitle.get(), Status::optional()),
         Priority::recommended, category},
        {QStringLiteral("description-set"), QStringLiteral("Description"),
         QStringLiteral("Provide a detailed description of your app"),
         filled(m_appDescription.get(), Status::optional()), Priority::optional, category},
    };
}

SubmissionChangeTracker<ExampleAppInfoEntity> ExampleAppInfoEntity::createChangeTracker() const
{
    // In a const method shared_from_this() yields a pointer to const, hence the cast. It throws
    // std::bad_weak_ptr unless a std::shared_ptr already owns the entity.
    return SubmissionChangeTracker<ExampleAppInfoEntity>(
        std::const_pointer_cast<ExampleAppInfoEntity>(shared_from_this()));
}

} // namespace vantro
