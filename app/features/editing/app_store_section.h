#pragma once

#include "trackable_entity.h"

#include <QString>

#include <memory>

class QWidget;

namespace tessaro {

// One section of the App Information screen: a store topic with its own
// editor and the entity that editor changes.
//
// Sections are listed in ONE place, app_information_sections.cpp; to plug a
// section in, implement this interface next to its entity and add one line
// there. The screen registers entity() with its change tracker (so the save
// prompt and the readiness view see it), sorts by displayOrder() and shows
// makeView(canEdit) for every visible section.
class AppStoreSection {
public:
    virtual ~AppStoreSection() = default;

    // Stable identifier, unique on the screen ("app-essentials").
    virtual QString id() const = 0;
    // Sort key; the screen shows sections in ascending order.
    virtual int displayOrder() const = 0;
    // The plain title; each view draws its own heading.
    virtual QString title() const = 0;
    virtual bool isVisible() const { return true; }
    // The section's editor; canEdit tells whether its fields may be changed.
    // Called again whenever the screen rebuilds its sections; the caller owns
    // the widget.
    virtual QWidget *makeView(bool canEdit) const = 0;
    // The entity to register with the screen's tracker; null for a section
    // that tracks nothing.
    virtual std::shared_ptr<vantro::TrackableEntity> entity() const = 0;
};

using AppStoreSectionPtr = std::shared_ptr<AppStoreSection>;

} // namespace tessaro
