#include "app_information_sections.h"

#include "app_store_content_section.h"
#include "application_service.h"
#include "kit_style.h"
#include "privacy_compliance.h"
#include "privacy_compliance_section.h"
#include "submission_manager.h"
#include "theme.h"

#include <QLabel>

#include <algorithm>

namespace tessaro {

QList<AppStoreSectionPtr> createSections(const SectionContext &context, SubmissionManager &manager)
{
    QList<AppStoreSectionPtr> sections;
    const auto add = [&](AppStoreSectionPtr section) {
        if (const auto entity = section->entity())
            manager.registerEntity(entity);
        sections.append(std::move(section));
    };

    add(std::make_shared<PlaceholderSection>(QStringLiteral("app-essentials"), 100, QStringLiteral("App Essentials"),
                                             QStringLiteral("The basics to get started"), QStringLiteral("star.fill"),
                                             theme::color(ColorRole::Yellow)));
    add(std::make_shared<PlaceholderSection>(QStringLiteral("app-story-description"), 200,
                                             QStringLiteral("App Story & Description"),
                                             QStringLiteral("Content that sells your app"),
                                             QStringLiteral("text.book.closed"), theme::color(ColorRole::Blue)));
    // Version & Release: replace with the release feature's section.
    add(std::make_shared<PlaceholderSection>(QStringLiteral("version-release-section"), 300,
                                             QStringLiteral("Version & Release"),
                                             QStringLiteral("Build, version number, copyright and release"),
                                             QStringLiteral("shippingbox.fill"), theme::color(ColorRole::Orange)));
    add(std::make_shared<compliance::PrivacyComplianceSection>(
        QStringLiteral("privacy-compliance"), 500, QStringLiteral("Privacy & Compliance"),
        std::make_shared<compliance::PrivacyCompliance>(
            context.app, std::make_shared<compliance::AppStoreConnectPrivacyComplianceRepository>(
                             context.environment.applicationService, context.environment.apiProvider))));
    add(std::make_shared<PlaceholderSection>(QStringLiteral("support-contact"), 700,
                                             QStringLiteral("Support & Contact"),
                                             QStringLiteral("Support URL and contact information for your app"),
                                             QStringLiteral("phone.fill"), theme::color(ColorRole::Blue)));
    add(std::make_shared<PlaceholderSection>(QStringLiteral("submission-confirmation"), 1000,
                                             QStringLiteral("Submission Confirmation"),
                                             QStringLiteral("Final checklist before submitting your app"),
                                             QStringLiteral("checkmark.seal.fill"), theme::color(ColorRole::Green)));

    std::stable_sort(sections.begin(), sections.end(), [](const AppStoreSectionPtr &a, const AppStoreSectionPtr &b) {
        return a->displayOrder() < b->displayOrder();
    });
    return sections;
}

PlaceholderSection::PlaceholderSection(QString id, int displayOrder, QString title, QString subtitle, QString icon,
                                       QColor iconColor)
    : m_id(std::move(id))
    , m_displayOrder(displayOrder)
    , m_title(std::move(title))
    , m_subtitle(std::move(subtitle))
    , m_icon(std::move(icon))
    , m_iconColor(std::move(iconColor))
{
}

QWidget *PlaceholderSection::makeView(bool canEdit) const
{
    Q_UNUSED(canEdit);
    QLabel *line = kit::makeLabel(QObject::tr("This section is not built yet."), TextStyle::Callout,
                                  theme::color(ColorRole::SecondaryText));
    line->setObjectName(QStringLiteral("notBuiltYet"));
    return new kit::AppStoreContentSection(m_title, m_subtitle, m_icon, m_iconColor, line);
}

} // namespace tessaro
