#pragma once

#include "app_store_app.h"
#include "app_store_section.h"
#include "environment_values.h"

#include <QColor>
#include <QList>

#include <memory>

namespace tessaro {

class SettingsStore;
class SubmissionManager;

// What a section needs to build its entity and repository for one load.
struct SectionContext {
    AppStore::AppPtr app;
    EnvironmentValues environment;
    // The per-user defaults store (the submission checklist lives there).
    std::shared_ptr<SettingsStore> settings;
};

// THE LIST OF THE APP INFORMATION SCREEN'S SECTIONS. For every section, in
// display order: build its entity over context.app and its repository,
// register the entity with the manager's tracker, and return the sections
// sorted by display order. To plug a section in, replace its placeholder line
// in the .cpp with the section's own record.
QList<AppStoreSectionPtr> createSections(const SectionContext &context, SubmissionManager &manager);

// A section whose editor is not built yet: its frame with one line saying so,
// and no entity, so it registers nothing with the tracker.
class PlaceholderSection final : public AppStoreSection {
public:
    PlaceholderSection(QString id, int displayOrder, QString title, QString subtitle, QString icon, QColor iconColor);

    QString id() const override { return m_id; }
    int displayOrder() const override { return m_displayOrder; }
    QString title() const override { return m_title; }
    QWidget *makeView(bool canEdit) const override;
    std::shared_ptr<vantro::TrackableEntity> entity() const override { return nullptr; }

private:
    QString m_id;
    int m_displayOrder;
    QString m_title;
    QString m_subtitle;
    QString m_icon;
    QColor m_iconColor;
};

} // namespace tessaro
