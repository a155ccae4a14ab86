/*
 * Maps the modifier's options onto a TrackedEntityFrame, which does the work; the two free
 * functions only choose the options.
 */
#include "change_tracking_modifier.h"

namespace tessaro::kit {

namespace {

TrackedEntityFrame::Layout layoutFor(const ChangeTrackingModifier::Options &o)
{
    // Filled by position: the flags are all bool, so two swapped here would still compile.
    return {o.isEnabled, o.useCardStyling, o.showChangeIndicator, o.showPendingChanges, o.showValidationErrors, 0, 0};
}

} // namespace

ChangeTrackingModifier::ChangeTrackingModifier(QWidget *content, vantro::TrackableEntity *entity,
                                               const Options &options, QWidget *parent)
    : TrackedEntityFrame(entity, content, layoutFor(options), parent)
{
    setObjectName(QStringLiteral("changeTracking"));
}

ChangeTrackingModifier *changeTracking(QWidget *content, vantro::TrackableEntity *entity,
                                       const ChangeTrackingModifier::Options &options)
{
    // Made without a parent, so the caller has to place or own the result.
    return new ChangeTrackingModifier(content, entity, options);
}

ChangeTrackingModifier *changeTrackingOff(QWidget *content, vantro::TrackableEntity *entity, bool useCardStyling)
{
    ChangeTrackingModifier::Options options;
    // The show flags stay true; this one switches the tracking off.
    options.isEnabled = false;
    options.useCardStyling = useCardStyling;
    return new ChangeTrackingModifier(content, entity, options);
}

} // namespace tessaro::kit
