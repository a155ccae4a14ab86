#include "privacy_compliance_view.h"

#include "app_language_aware.h"
#include "app_store_content_section.h"
#include "field_place.h"
#include "kit_style.h"
#include "pending_changes_indicator.h"
#include "pressable_panel.h"
#include "privacy_compliance.h"
#include "section_header.h"
#include "theme.h"
#include "tracked_age_rating_field.h"
#include "tracked_content_rights_selector.h"
#include "tracked_editable_field_row.h"
#include "tracked_form_container.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tessaro::compliance {

PrivacyURLsSection::PrivacyURLsSection(PrivacyCompliance &entity, bool, QWidget *parent)
    : QWidget(parent)
{
    const QColor green = theme::color(ColorRole::Green);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new kit::SectionHeader(tr("Privacy Policies"), QStringLiteral("lock.shield"), green, this));
    // The URLs are per store language while the rest of the section is the
    // app's: say which language they belong to.
    m_language = kit::makeLabel(QString(), TextStyle::Caption, theme::color(ColorRole::SecondaryText), this);
    m_language->setWordWrap(true);
    column->addWidget(m_language);
    m_unavailable = kit::makeLabel(QString(), TextStyle::Caption, theme::color(ColorRole::Orange), this);
    m_unavailable->setWordWrap(true);
    column->addWidget(m_unavailable);
    auto *rows = new QVBoxLayout;
    rows->setSpacing(16);

    kit::TrackedEditableFieldRow::Options policy;
    policy.label = tr("Privacy Policy URL");
    policy.icon = QStringLiteral("link");
    policy.iconColor = green;
    policy.placeholder = QStringLiteral("https://example.com/privacy");
    QLabel *required = kit::makeLabel(tr("Required"), TextStyle::Caption, theme::color(ColorRole::Orange), nullptr);
    policy.additionalContent = required;
    m_policy = new kit::TrackedEditableFieldRow(entity.privacyPolicyURL, policy, this);
    // A warning while the address's rule finds fault with it (missing or
    // wrong); otherwise the word only says what the field is.
    vantro::Tracked<QString> *policyURL = &entity.privacyPolicyURL;
    const auto tintRequired = [required, policyURL] {
        const bool fine = policyURL->validationResult().isValid();
        kit::setTextColor(required, theme::color(fine ? ColorRole::SecondaryText : ColorRole::Orange));
    };
    connect(policyURL, &vantro::TrackedBase::validationResultChanged, required, tintRequired);
    tintRequired();
    m_policy->setObjectName(QStringLiteral("privacyPolicyURLRow"));
    rows->addWidget(m_policy);

    kit::TrackedEditableFieldRow::Options choices;
    choices.label = tr("Privacy Choices URL");
    choices.icon = QStringLiteral("link");
    choices.iconColor = green;
    choices.placeholder = QStringLiteral("https://example.com/privacy-choices");
    choices.additionalContent =
        kit::makeLabel(tr("Optional"), TextStyle::Caption, theme::color(ColorRole::SecondaryText), nullptr);
    m_choices = new kit::TrackedEditableFieldRow(entity.privacyChoicesURL, choices, this);
    m_choices->setObjectName(QStringLiteral("privacyChoicesURLRow"));
    rows->addWidget(m_choices);
    column->addLayout(rows);

    showLanguage(entity);
    const QPointer<PrivacyCompliance> source(&entity);
    connect(&entity, &PrivacyCompliance::urlsLocalizationChanged, this, [this, source] {
        if (source)
            showLanguage(*source);
    });
}

void PrivacyURLsSection::showLanguage(const PrivacyCompliance &entity)
{
    const QString language = entity.urlsLanguage();
    const QString name = language.isEmpty() ? tr("the store language")
                                            : tr("%1 (%2)").arg(localeDisplayName(language), language);
    m_language->setText(tr("Privacy URLs for %1").arg(name));
    m_unavailable->setText(noAppInformationText(language));
    m_unavailable->setVisible(!entity.urlsAvailable());
    m_policy->setEnabled(entity.urlsAvailable());
    m_choices->setEnabled(entity.urlsAvailable());
    const QString hint = tr("Add app information for this language first");
    m_policy->setUnavailableHint(hint);
    m_choices->setUnavailableHint(hint);
}

AgeRatingSection::AgeRatingSection(PrivacyCompliance &entity, bool, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_field = new TrackedAgeRatingField(entity.appStoreAgeRating, entity.ageRatingDeclaration, this);
    const QString title = privacyCompliancePartName(PrivacyCompliancePart::ageRating);
    kit::markFieldPlace(m_field->card(), entity.ageRatingDeclaration, title);
    kit::markFieldPlace(m_field->card(), entity.appStoreAgeRating, title);
    column->addWidget(m_field);

    // The rating App Store Connect gave lives in the app model; the card
    // says it beside the one the answers give.
    const std::weak_ptr<AppStore::App> app = entity.app();
    m_field->setGivenRating([app] {
        const AppStore::AppPtr held = app.lock();
        return held && held->appInfo() ? held->appInfo()->appStoreAgeRating().value_or(QString()) : QString();
    });
    const QPointer<TrackedAgeRatingField> field = m_field;
    const auto follow = [field, app] {
        const AppStore::AppPtr held = app.lock();
        if (!field || !held || !held->appInfo())
            return;
        connect(held->appInfo().get(), &AppStore::AppInfo::appStoreAgeRatingChanged, field,
                &TrackedAgeRatingField::refresh, Qt::UniqueConnection);
        field->refresh();
    };
    follow();
    if (const AppStore::AppPtr held = app.lock())
        connect(held.get(), &AppStore::App::appInfoChanged, m_field, follow);
    // A rating that could not be read after a save is not passed off as current.
    const QPointer<PrivacyCompliance> owner = &entity;
    const auto tell = [field, owner] {
        if (field && owner)
            field->setRatingNote(owner->ageRatingUnread()
                                     ? tr("The rating App Store Connect gives could not be read; try Refresh.")
                                     : QString());
    };
    tell();
    connect(&entity, &PrivacyCompliance::ageRatingUnreadChanged, m_field, tell);
}

ContentRightsSection::ContentRightsSection(PrivacyCompliance &entity, bool, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new kit::SectionHeader(privacyCompliancePartName(PrivacyCompliancePart::contentRights),
                                             QStringLiteral("doc.text.magnifyingglass"),
                                             theme::color(ColorRole::Purple), this));
    m_selector =
        new TrackedContentRightsSelector(tr("Third-party Content Declaration"), entity.contentRightsDeclaration, this);
    // An issue about the declaration leads to this choice, not to the first
    // control of the section.
    kit::markFieldPlace(m_selector, entity.contentRightsDeclaration,
                        privacyCompliancePartName(PrivacyCompliancePart::contentRights));
    column->addWidget(m_selector);
}

PrivacyComplianceView::PrivacyComplianceView(PrivacyCompliance &entity, bool isEditMode, QWidget *parent)
    : QWidget(parent)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    m_urls = new PrivacyURLsSection(entity, isEditMode, content);
    column->addWidget(m_urls);
    column->addWidget(makeDivider(0.6, content));
    m_ageRating = new AgeRatingSection(entity, isEditMode, content);
    column->addWidget(m_ageRating);
    column->addWidget(makeDivider(0.6, content));
    m_contentRights = new ContentRightsSection(entity, isEditMode, content);
    column->addWidget(m_contentRights);

    m_container = new kit::TrackedFormContainer(
        &entity, isEditMode ? kit::TrackedFormContainer::Mode::edit : kit::TrackedFormContainer::Mode::readonly,
        content, kit::TrackedFormContainer::Options{true, true, true}, this);
    if (kit::PendingChangesIndicator *bar = m_container->pendingChanges())
        bar->setSavingDetail(kit::PendingChangesIndicator::savingToAppStore());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_container);
}

QWidget *makePrivacyComplianceSectionView(PrivacyCompliance &entity, bool canEdit, QWidget *parent)
{
    return new kit::AppStoreContentSection(QStringLiteral("Privacy & Compliance 🔒"),
                                           QObject::tr("Privacy policies, age rating, and compliance declarations"),
                                           QStringLiteral("lock.shield.fill"), theme::color(ColorRole::Green),
                                           new PrivacyComplianceView(entity, canEdit), parent);
}

} // namespace tessaro::compliance
