/*
 * Wires the tracker and release service into a single view, each layer handed to the next as a
 * shared pointer, with the editor reached only through callbacks. No parent is passed to the view
 * here, so the caller has to place it.
 */
#include "readiness_slot.h"

#include "app_information_submission_provider.h"
#include "field_place.h"
#include "submission_manager.h"
#include "submission_readiness_view.h"

namespace tessaro {

QWidget *makeReadinessSlot(ReadinessSlotInputs inputs)
{
    auto manager = std::make_shared<SubmissionManager>(inputs.changeTracker, inputs.appReleaseService);
    auto provider = std::make_shared<AppInformationSubmissionProvider>(manager, SubmissionReadinessConfiguration{});
    if (inputs.saver)
        provider->setSaveParts(kit::savePartsOf(inputs.saver, kit::TrackerSaver::Scope::everything));
    SubmissionReadinessController::Options options;
    options.completionButtonText = QStringLiteral("Submit for Review");
    options.issuesTitle = QStringLiteral("Submission Issues");
    options.version = inputs.version;
    options.showSubmissionButtons = inputs.showSubmissionButtons;
    options.appId = inputs.appId;
    // The callbacks hold a guarded pointer, which reads null once the editor is destroyed. Each
    // call searches by name afresh, so no found place is kept between calls.
    const QPointer<QWidget> fields = inputs.fields;
    options.canShowField = [fields](const QString &name) { return bool(kit::findFieldPlace(fields, name)); };
    options.showField = [fields](const QString &name) { kit::revealFieldPlace(kit::findFieldPlace(fields, name)); };
    options.fieldTitle = [fields](const QString &name) { return kit::findFieldPlace(fields, name).title; };
    // Provider and options are moved from here, so both must be complete before this line.
    auto controller = std::make_shared<SubmissionReadinessController>(std::move(provider), std::move(options));
    auto *view = new SubmissionReadinessView(std::move(controller), inputs.accessory);
    view->setObjectName(QStringLiteral("readinessSlot"));
    return view;
}

} // namespace tessaro
