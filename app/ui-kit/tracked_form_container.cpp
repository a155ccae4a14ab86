#include "tracked_form_container.h"

namespace tessaro::kit {

namespace {

TrackedEntityFrame::Layout layoutFor(TrackedFormContainer::Mode mode, const TrackedFormContainer::Options &o)
{
    if (mode == TrackedFormContainer::Mode::readonly)
        return {false, true, false, false, false, 0, 0};
    // Inside a card the bar and marker sit flush; without one they keep their own air.
    return {true,  o.useCardStyling,          o.showChangeIndicator,   o.showPendingChanges,
            false, o.useCardStyling ? 0 : 16, o.useCardStyling ? 0 : 8, o.keepPendingChangesRoom};
}

} // namespace

TrackedFormContainer::TrackedFormContainer(vantro::TrackableEntity *entity, Mode mode, QWidget *content,
                                           const Options &options, QWidget *parent)
    : TrackedEntityFrame(entity, content, layoutFor(mode, options), parent)
    , m_mode(mode)
{
    setObjectName(QStringLiteral("trackedForm"));
}

} // namespace tessaro::kit
