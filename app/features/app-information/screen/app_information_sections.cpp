#include "app_information_sections.h"

#include "app_essentials_section.h"
#include "store_text_sections.h"
#include "submission_confirmation_section.h"

#include "app_store_content_section.h"
#include "application_service.h"
#include "kit_style.h"
#include "panel_widget.h"
#include "privacy_compliance.h"
#include "privacy_compliance_section.h"
#include "submission_manager.h"
#include "theme.h"
#include "version_release.h"
#include "version_release_section.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaro {

namespace {

// A section is titled as its entity is named, so both say one translated name.
template<typename Section, typename Entity>
AppStoreSectionPtr titled(QString id, int displayOrder, std::shared_ptr<Entity> entity)
{
    const QString title = entity->entityName();
    return std::make_shared<Section>(std::move(id), displayOrder, title, std::move(entity));
}

} // namespace

QList<AppStoreSectionPtr> createSections(const SectionContext &context, SubmissionManager &manager)
{
    QList<AppStoreSectionPtr> sections;
    const auto add = [&](AppStoreSectionPtr section) {
        if (const auto entity = section->entity())
            manager.registerEntity(entity);
        sections.append(std::move(section));
    };

    const AppStore::AppPtr &app = context.app;
    const std::shared_ptr<AscRequestProvider> &provider = context.environment.apiProvider;

    add(titled<AppEssentialsSection>(
        QStringLiteral("app-essentials"), 100,
        std::make_shared<AppEssentials>(app, std::make_unique<AppStoreConnectAppEssentialsRepository>(provider))));
    add(titled<AppStoryDescriptionSection>(
        QStringLiteral("app-story-description"), 200,
        std::make_shared<AppStoryDescription>(
            app, std::make_unique<AppStoreConnectAppStoryDescriptionRepository>(provider))));
    add(titled<VersionReleaseSection>(
        QStringLiteral("version-release-section"), 300,
        std::make_shared<VersionRelease>(app, std::make_shared<AppStoreConnectVersionReleaseRepository>(provider))));
    add(titled<compliance::PrivacyComplianceSection>(
        QStringLiteral("privacy-compliance"), 500,
        std::make_shared<compliance::PrivacyCompliance>(
            app, std::make_shared<compliance::AppStoreConnectPrivacyComplianceRepository>(
                     context.environment.applicationService, provider))));
    add(titled<SupportContactSection>(
        QStringLiteral("support-contact"), 700,
        std::make_shared<SupportContact>(app, std::make_unique<AppStoreConnectSupportContactRepository>(provider))));
    add(titled<SubmissionConfirmationSection>(
        QStringLiteral("submission-confirmation"), 1000,
        std::make_shared<SubmissionConfirmation>(
            app, std::make_unique<LocalSubmissionConfirmationRepository>(context.settings))));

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
    auto *card = new kit::PanelWidget;
    card->setCardLook();
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->addWidget(line);
    return new kit::AppStoreContentSection(m_title, m_subtitle, m_icon, m_iconColor, card);
}

} // namespace tessaro
