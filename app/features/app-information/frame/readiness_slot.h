#pragma once

#include "app_release_service.h"
#include "app_store_version.h"
#include "review_submission_info.h"
#include "tracked_save.h"
#include "unified_change_tracker.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace tessaro {

// What the module frame hands to the readiness element it floats beside the
// save prompt.
struct ReadinessSlotInputs {
    std::shared_ptr<vantro::UnifiedChangeTracker> changeTracker;
    std::shared_ptr<AppReleaseService> appReleaseService;
    // The app the frame shows, for the submission events.
    QString appId;
    // Shown beside the buttons; the readiness element takes ownership.
    QWidget *accessory = nullptr;
    // The version shown, which holds its review submission.
    AppStore::AppStoreVersionPtr version;
    bool showSubmissionButtons = true;
    // The editor's fields, so an issue can take the user to the field it names.
    QPointer<QWidget> fields;
    // Runs the editor's saves: a submission first saves everything it holds
    // unsaved (the pending languages included). None: only the tracker's entities.
    QPointer<kit::TrackerSaver> saver;
};

// The readiness bar of the module frame, placed in its bottom trailing corner:
// a SubmissionReadinessView over an AppInformationSubmissionProvider over a
// SubmissionManager(inputs.changeTracker, inputs.appReleaseService). The
// module frame calls this once per build.
QWidget *makeReadinessSlot(ReadinessSlotInputs inputs);

} // namespace tessaro
