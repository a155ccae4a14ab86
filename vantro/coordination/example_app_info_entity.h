#pragma once

#include "change_tracking_field.h"
#include "submission_protocols.h"

#include <QObject>

#include <chrono>
#include <memory>

namespace vantro {

// A worked example of a submission feature: an app's name, subtitle and
// description in three change-tracking fields, with a simulated save. Create
// it with std::make_shared: its change tracker holds it by shared reference.
class ExampleAppInfoEntity : public QObject,
                             public SubmissionFeature,
                             public std::enable_shared_from_this<ExampleAppInfoEntity> {
    Q_OBJECT
public:
    using TextField = ChangeTrackingField<QString>;

    // `saveDelay` is the pause of saveChanges(); tests pass zero.
    explicit ExampleAppInfoEntity(std::chrono::milliseconds saveDelay = std::chrono::milliseconds(500));

    QString entityId() const override { return QStringLiteral("example-app-info"); }
    QString entityName() const { return QStringLiteral("App Information"); }

    TextField *appName() const { return m_appName.get(); }
    TextField *subtitle() const { return m_subtitle.get(); }
    TextField *appDescription() const { return m_appDescription.get(); }
    void setAppName(std::shared_ptr<TextField> field) { m_appName = std::move(field); }
    void setSubtitle(std::shared_ptr<TextField> field) { m_subtitle = std::move(field); }
    void setAppDescription(std::shared_ptr<TextField> field) { m_appDescription = std::move(field); }

    bool hasUnsavedChanges() const override;
    QString changeDescription() const override;
    // Pauses, then marks saved the values it started with; edits made during
    // the pause stay unsaved. Throws CancelledError, changing nothing, when
    // cancelPendingSave() is called during the pause.
    QCoro::Task<void> saveChanges() override;
    void cancelPendingSave();
    void discardChanges() override;

    QString featureId() const override { return QStringLiteral("app-basic-information"); }
    bool hasUpdates() const override;
    QList<SubmissionValidationRule<ExampleAppInfoEntity>> createValidationRules() const;
    QList<CompletionItem> createCompletionItems() const override;
    SubmissionChangeTracker<ExampleAppInfoEntity> createChangeTracker() const;

private:
    std::shared_ptr<TextField> m_appName;
    std::shared_ptr<TextField> m_subtitle;
    std::shared_ptr<TextField> m_appDescription;
    std::chrono::milliseconds m_saveDelay;
    CancellationSource m_saveCancellation;
};

} // namespace vantro
