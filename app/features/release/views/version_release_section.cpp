#include "version_release_section.h"

#include "version_release.h"
#include "version_release_view.h"

namespace tessaro {

VersionReleaseSection::VersionReleaseSection(QString id, int displayOrder, QString title,
                                             std::shared_ptr<VersionRelease> versionRelease)
    : m_id(std::move(id))
    , m_displayOrder(displayOrder)
    , m_title(std::move(title))
    , m_versionRelease(std::move(versionRelease))
{
}

QWidget *VersionReleaseSection::makeView(bool canEdit) const
{
    return makeVersionReleaseSectionView(m_versionRelease.get(), canEdit);
}

std::shared_ptr<vantro::TrackableEntity> VersionReleaseSection::entity() const
{
    return m_versionRelease;
}

} // namespace tessaro
