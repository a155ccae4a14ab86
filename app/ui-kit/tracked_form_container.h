#pragma once

#include "tracked_entity_frame.h"

namespace tessaro::kit {

// Wraps the fields of a form over one entity. In edit mode: the change
// marker, the pending-changes bar whose Save and Discard act on the entity
// (saveChanges() / discardChanges() unless replaced), the "Save Error" alert
// and, by default, card styling. Read-only: the fields in a plain card and
// nothing else. The container never disables the fields themselves.
//
//     auto *fields = new QWidget;  // rows bound to entity's Tracked fields
//     auto *form = new TrackedFormContainer(entity, isEditMode ? TrackedFormContainer::Mode::edit
//                                                              : TrackedFormContainer::Mode::readonly, fields);
class TrackedFormContainer : public TrackedEntityFrame {
    Q_OBJECT
public:
    enum class Mode { edit, readonly };
    Q_ENUM(Mode)

    struct Options {
        bool showChangeIndicator = true;
        bool showPendingChanges = true;
        bool useCardStyling = true;
        // The pending-changes bar's room is kept while it is hidden.
        bool keepPendingChangesRoom = false;
    };

    // Takes ownership of `content`. Replace the entity's own save or discard
    // through flow()->setOnSave() / setOnDiscard(); flow()->setOnFocusReset()
    // runs after every discard.
    TrackedFormContainer(vantro::TrackableEntity *entity, Mode mode, QWidget *content, const Options &options,
                         QWidget *parent = nullptr);
    TrackedFormContainer(vantro::TrackableEntity *entity, Mode mode, QWidget *content, QWidget *parent = nullptr)
        : TrackedFormContainer(entity, mode, content, Options{}, parent)
    {
    }

    Mode mode() const { return m_mode; }

private:
    Mode m_mode;
};

} // namespace tessaro::kit
