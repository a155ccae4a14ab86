#pragma once

#include "tracked_entity_frame.h"

namespace tessaro::kit {

// Wraps any content that edits one entity with the change marker, the
// pending-changes bar (with working Save and Discard), a block showing the
// entity's failing result, and optional card styling. Disabled, it adds
// nothing but the optional card.
class ChangeTrackingModifier : public TrackedEntityFrame {
    Q_OBJECT
public:
    struct Options {
        bool isEnabled = true;
        bool showChangeIndicator = true;
        bool showPendingChanges = true;
        bool showValidationErrors = true;
        bool useCardStyling = false;
    };

    // Takes ownership of `content`. Replace the entity's own save or discard
    // through flow()->setOnSave() / setOnDiscard(); flow()->setOnFocusReset()
    // runs after every discard.
    ChangeTrackingModifier(QWidget *content, vantro::TrackableEntity *entity, const Options &options,
                           QWidget *parent = nullptr);
};

// `content` with change tracking over `entity`.
ChangeTrackingModifier *changeTracking(QWidget *content, vantro::TrackableEntity *entity,
                                       const ChangeTrackingModifier::Options &options = {});
// `content` unchanged, inside a card when `useCardStyling`.
ChangeTrackingModifier *changeTrackingOff(QWidget *content, vantro::TrackableEntity *entity,
                                          bool useCardStyling = false);

} // namespace tessaro::kit
