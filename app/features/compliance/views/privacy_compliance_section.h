#pragma once

#include "app_store_section.h"

#include <memory>

namespace tessaro::compliance {

class PrivacyCompliance;

// The "Privacy & Compliance" section of the App Information screen.
class PrivacyComplianceSection final : public AppStoreSection {
public:
    PrivacyComplianceSection(QString id, int displayOrder, QString title,
                             std::shared_ptr<PrivacyCompliance> privacyCompliance);

    QString id() const override { return m_id; }
    int displayOrder() const override { return m_displayOrder; }
    QString title() const override { return m_title; }
    QWidget *makeView(bool canEdit) const override;
    std::shared_ptr<vantro::TrackableEntity> entity() const override;

    const std::shared_ptr<PrivacyCompliance> &privacyCompliance() const { return m_privacyCompliance; }

private:
    QString m_id;
    int m_displayOrder;
    QString m_title;
    std::shared_ptr<PrivacyCompliance> m_privacyCompliance;
};

} // namespace tessaro::compliance
