#pragma once

#include "age_rating_declaration.h"
#include "content_rights_declaration.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tessaro {
class ApplicationInfoService;
class AscRequestProvider;
} // namespace tessaro

namespace tessaro::compliance {

class AppAgeRatingService;
class PrivacyCompliance;

// The five values of the privacy and compliance section at one moment.
struct PrivacyComplianceValues {
    QString privacyPolicyURL;
    QString privacyChoicesURL;
    AgeRatingDeclaration ageRatingDeclaration;
    QString appStoreAgeRating;
    std::optional<ContentRightsDeclaration> contentRightsDeclaration;
};

// The parts a save writes, each in a request of its own, in this order.
enum class PrivacyCompliancePart { privacyURLs, ageRating, contentRights };

// A part's name as the section shows it, wherever the part is named.
QString privacyCompliancePartName(PrivacyCompliancePart part);

// Told of a part as App Store Connect answers its write, before the next
// part goes; `declarationId` is the id the age rating declaration was
// written to, which differs from the entity's when that was a placeholder.
using PrivacyCompliancePartAnswered =
    std::function<void(PrivacyCompliancePart part, const std::optional<QString> &declarationId)>;

// What App Store Connect holds for the privacy and compliance section.
struct StoredPrivacyCompliance {
    // Whether the app info has a localization of the language asked for;
    // the URLs are its, absent where it holds none.
    bool hasLocalization = false;
    std::optional<QString> privacyPolicyURL;
    std::optional<QString> privacyChoicesURL;
    std::optional<AgeRatingDeclaration> ageRatingDeclaration;
    std::optional<QString> appStoreAgeRating;
    std::optional<ContentRightsDeclaration> contentRightsDeclaration;
};

// How the privacy and compliance entity saves itself.
class PrivacyComplianceRepository {
public:
    virtual ~PrivacyComplianceRepository() = default;

    // What the service holds for the app, its app info and that app info's
    // localization of `locale`; none when it has no such app info. Throws
    // the request's error, or when it cannot read back at all.
    virtual QCoro::Task<std::optional<StoredPrivacyCompliance>>
    storedPrivacyCompliance(QString appId, QString appInfoId, std::optional<QString> locale);

    // The rating App Store Connect gives the app info now, as it rates the
    // answers a save has just written; none when it gives none. Throws the
    // request's error, or when it cannot read back at all.
    virtual QCoro::Task<std::optional<QString>> storedAgeRating(QString appInfoId);

    // Writes what the entity changed against its saved values, read at the
    // call (before the first request), so edits made during the save are not
    // part of it. Returns the id of the age rating declaration that was
    // written, which differs from the entity's when that was a placeholder;
    // nothing when the declaration was not written. Each part answered is
    // told to `answered` as it is, so that a save that fails further on
    // keeps what went through.
    virtual QCoro::Task<std::optional<QString>> updatePrivacyCompliance(QString appId, QString appInfoId,
                                                                        std::optional<QString> localizationId,
                                                                        const PrivacyCompliance &compliance,
                                                                        PrivacyCompliancePartAnswered answered) = 0;
};

// Writes to App Store Connect, one request after another and only for what
// changed: the privacy URLs of the store localization, the changed answers of
// the age rating declaration, and the app's content rights. The first failing
// request ends the save; earlier ones are not undone.
class AppStoreConnectPrivacyComplianceRepository : public PrivacyComplianceRepository {
public:
    // `provider` serves the look-up of the declaration's id when the app
    // info came without one; without it such a save is refused.
    AppStoreConnectPrivacyComplianceRepository(std::shared_ptr<ApplicationInfoService> apiClient,
                                               std::shared_ptr<AscRequestProvider> provider);
    AppStoreConnectPrivacyComplianceRepository(std::shared_ptr<ApplicationInfoService> apiClient,
                                               std::shared_ptr<AppAgeRatingService> ageRatingService);

    QCoro::Task<std::optional<QString>> updatePrivacyCompliance(QString appId, QString appInfoId,
                                                                std::optional<QString> localizationId,
                                                                const PrivacyCompliance &compliance,
                                                                PrivacyCompliancePartAnswered answered) override;
    QCoro::Task<std::optional<StoredPrivacyCompliance>> storedPrivacyCompliance(QString appId, QString appInfoId,
                                                                                std::optional<QString> locale) override;
    QCoro::Task<std::optional<QString>> storedAgeRating(QString appInfoId) override;

    // An absent URL is left as it is; an empty one is cleared.
    virtual QCoro::Task<void> updatePrivacyURLs(QString localizationId, std::optional<QString> privacyPolicyURL,
                                                std::optional<QString> privacyChoicesURL);
    // Writes `attributes` of the declaration; returns the id written to.
    virtual QCoro::Task<QString> updateAgeRatingDeclaration(QString appInfoId, AgeRatingDeclaration declaration,
                                                            QList<QString> attributes);
    virtual QCoro::Task<void> updateContentRightsDeclaration(QString appId, ContentRightsDeclaration contentRights);

private:
    std::shared_ptr<ApplicationInfoService> m_apiClient;
    std::shared_ptr<AppAgeRatingService> m_ageRatingService;
    // Reads back a save whose answer never came; absent, nothing is read.
    std::shared_ptr<AscRequestProvider> m_provider;
};

// Prints what it would write and waits half a second; sends nothing.
class MockPrivacyComplianceRepository : public PrivacyComplianceRepository {
public:
    QCoro::Task<std::optional<QString>> updatePrivacyCompliance(QString appId, QString appInfoId,
                                                                std::optional<QString> localizationId,
                                                                const PrivacyCompliance &compliance,
                                                                PrivacyCompliancePartAnswered answered) override;
};

} // namespace tessaro::compliance
