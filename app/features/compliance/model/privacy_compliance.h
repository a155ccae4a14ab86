#pragma once

#include "age_rating_declaration.h"
#include "app_language_aware.h"
#include "content_rights_declaration.h"
#include "privacy_compliance_repository.h"
#include "trackable_entity.h"
#include "tracked.h"
#include "tracked_save.h"

#include <QString>

#include <memory>
#include <optional>

namespace tessaro::compliance {

// The privacy URLs of the store language being edited, the age rating
// declaration with the App Store age rating it leads to, and the content
// rights of one app. Follows the app's store language. Main thread only.
class PrivacyCompliance : public vantro::TrackableEntity, public AppLanguageAware, public kit::ConfirmsUnansweredSave {
    Q_OBJECT
public:
    PrivacyCompliance(std::shared_ptr<AppStore::App> app, std::shared_ptr<PrivacyComplianceRepository> repository,
                      QObject *parent = nullptr);
    ~PrivacyCompliance() override;

    // A sample over a sample app, saved by the mock repository.
    static std::shared_ptr<PrivacyCompliance> mock();

    QString entityId() const override { return m_entityId; }
    QString entityName() const override { return m_entityName; }
    bool hasUnsavedChanges() const override;
    QString changeDescription() const override;
    vantro::ValidationResult validationResult() const override;
    // Saves through the repository. Only the values sent become saved (an
    // edit made meanwhile stays a change), and they are written back into
    // the app model. A save that fails on the way keeps saved the parts
    // written before the failure.
    QCoro::Task<void> saveChanges() override;
    void discardChanges() override;
    void didDiscard() override;
    QCoro::Task<Confirmation> confirmUnansweredSave() override;

    // Reloads the fields from the app model and marks them saved: the URLs
    // of the current store language always, the other answers unless they
    // hold unsaved edits (they do not depend on the language, so a language
    // switch keeps them; after a discard there are none).
    void loadData() override;
    // Only the privacy URLs belong to a store language; the age rating and
    // content rights answers are the app's and survive a language switch.
    bool hasLanguageBoundChanges() const override;
    void discardLanguageBoundChanges() override;
    // Unlocks the URLs once the language shown has app information.
    void appInfoLocalizationsChanged() override;

    AppStore::AppPtr app() const override { return m_app; }

    PrivacyComplianceValues currentValues() const;
    PrivacyComplianceValues savedValues() const;

    // The store language the privacy URLs belong to, and whether App Store
    // Connect has a localization of it to hold them.
    QString urlsLanguage() const { return m_urlsLanguage; }
    bool urlsAvailable() const { return m_urlsAvailable; }

    // The rating App Store Connect gave could not be read after the last
    // save: the one shown may be out of date.
    bool ageRatingUnread() const { return m_ageRatingUnread; }

    // "Not Set" or "Configured".
    QString ageRatingStatusText() const;
    QString contentRightsText() const;

    // Whether a declaration still has nothing answered.
    static bool isDeclarationNotSet(const AgeRatingDeclaration &declaration);

    vantro::Tracked<QString> privacyPolicyURL;
    vantro::Tracked<QString> privacyChoicesURL;
    vantro::Tracked<AgeRatingDeclaration> ageRatingDeclaration;
    vantro::Tracked<QString> appStoreAgeRating;
    // Absent while the app has declared nothing: App Store Connect refuses a
    // submission without a declaration, so none is assumed on the user's behalf.
    vantro::Tracked<std::optional<ContentRightsDeclaration>> contentRightsDeclaration;

signals:
    void urlsLocalizationChanged();
    void ageRatingUnreadChanged();

private:
    void loadUrls();
    void writeBack(const PrivacyComplianceValues &sent, bool urlsSent, bool declarationSent, bool contentRightsSent);
    // Marks saved what a save sent and App Store Connect answered: the URLs,
    // the declaration written to `declarationId`, the content rights. Once
    // the save has `ended`, also the changes that needed no request.
    void settleSent(const PrivacyComplianceValues &sent, const PrivacyComplianceValues &saved, bool urlsAnswered,
                    const std::optional<QString> &declarationId, bool contentRightsAnswered, bool ended);
    // App Store Connect rates the answers just written: reads its new rating for the card,
    // or marks the one shown as unread. Never throws.
    QCoro::Task<void> readBackAgeRating(std::shared_ptr<PrivacyComplianceRepository> repository, QString appInfoId);

    // The last save sent, kept until its answer arrives, so a save whose
    // answer never came can be compared with what the service holds.
    struct SentCompliance {
        PrivacyComplianceValues sent;
        PrivacyComplianceValues saved;
        QString appId;
        QString appInfoId;
        std::optional<QString> locale;
        std::optional<QString> localizationId;
    };
    std::optional<SentCompliance> m_unanswered;
    const QString m_entityId;
    const QString m_entityName;
    std::shared_ptr<AppStore::App> m_app;
    std::shared_ptr<PrivacyComplianceRepository> m_repository;
    QString m_urlsLanguage;
    bool m_urlsAvailable = false;
    bool m_ageRatingUnread = false;
};

// The field rules, exposed for their tests.
vantro::ValidationResult privacyPolicyUrlRule(const QString &text);
vantro::ValidationResult privacyChoicesUrlRule(const QString &text);
vantro::ValidationResult ageRatingDeclarationRule(const AgeRatingDeclaration &declaration);
vantro::ValidationResult appStoreAgeRatingRule(const QString &rating);
vantro::ValidationResult contentRightsDeclarationRule(const std::optional<ContentRightsDeclaration> &declaration);

} // namespace tessaro::compliance
