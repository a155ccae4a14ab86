#include "privacy_compliance_section.h"

#include "privacy_compliance.h"
#include "privacy_compliance_view.h"

namespace tessaro::compliance {

PrivacyComplianceSection::PrivacyComplianceSection(QString id, int displayOrder, QString title,
                                                   std::shared_ptr<PrivacyCompliance> privacyCompliance)
    : m_id(std::move(id))
    , m_displayOrder(displayOrder)
    , m_title(std::move(title))
    , m_privacyCompliance(std::move(privacyCompliance))
{
}

QWidget *PrivacyComplianceSection::makeView(bool canEdit) const
{
    return makePrivacyComplianceSectionView(*m_privacyCompliance, canEdit);
}

std::shared_ptr<vantro::TrackableEntity> PrivacyComplianceSection::entity() const
{
    return m_privacyCompliance;
}

} // namespace tessaro::compliance
