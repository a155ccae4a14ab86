#pragma once

#include "app_store_section.h"

#include <memory>

namespace tessaro {

class VersionRelease;

// The "Version & Release" section of the App Information screen over one
// VersionRelease entity, which the screen registers with its tracker.
class VersionReleaseSection final : public AppStoreSection {
public:
    VersionReleaseSection(QString id, int displayOrder, QString title, std::shared_ptr<VersionRelease> versionRelease);

    QString id() const override { return m_id; }
    int displayOrder() const override { return m_displayOrder; }
    QString title() const override { return m_title; }
    bool isVisible() const override { return true; }
    QWidget *makeView(bool canEdit) const override;
    std::shared_ptr<vantro::TrackableEntity> entity() const override;

    const std::shared_ptr<VersionRelease> &versionRelease() const { return m_versionRelease; }

private:
    QString m_id;
    int m_displayOrder;
    QString m_title;
    std::shared_ptr<VersionRelease> m_versionRelease;
};

} // namespace tessaro
