#pragma once

#include "api_resource.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace tessaro::AppStore {

// The app information texts of one locale; replaced, never edited.
struct AppInfoLocalization {
    QString appInfoLocalizationId;
    QString appName;
    QString subtitle;
    QString locale;
    std::optional<QString> privacyPolicyUrl;
    std::optional<QString> privacyChoicesUrl;

    bool operator==(const AppInfoLocalization &) const = default;
};

// An app's app information. Every setter notifies, also for an equal value.
// Lives on the main thread.
class AppInfo : public QObject {
    Q_OBJECT
public:
    AppInfo(QString appInfoId, QList<AppInfoLocalization> appInfoLocalizations, std::optional<QString> currentLocale,
            std::optional<QString> primaryCategory, std::optional<QString> secondaryCategory,
            std::optional<ApiResource> ageRatingDeclaration, std::optional<QString> appStoreAgeRating,
            QObject *parent = nullptr);

    // Empty while the app information has not been loaded.
    QString appInfoId() const { return m_appInfoId; }
    void setAppInfoId(const QString &id);
    QList<AppInfoLocalization> appInfoLocalizations() const { return m_localizations; }
    void setAppInfoLocalizations(const QList<AppInfoLocalization> &localizations);
    // The locale whose texts the editors show.
    std::optional<QString> currentLocale() const { return m_currentLocale; }
    void setCurrentLocale(const std::optional<QString> &locale);
    std::optional<QString> primaryCategory() const { return m_primaryCategory; }
    void setPrimaryCategory(const std::optional<QString> &category);
    std::optional<QString> secondaryCategory() const { return m_secondaryCategory; }
    void setSecondaryCategory(const std::optional<QString> &category);
    std::optional<ApiResource> ageRatingDeclaration() const { return m_ageRatingDeclaration; }
    void setAgeRatingDeclaration(const std::optional<ApiResource> &declaration);
    std::optional<QString> appStoreAgeRating() const { return m_appStoreAgeRating; }
    void setAppStoreAgeRating(const std::optional<QString> &rating);

    // The current locale's localization id; no fallback to another locale.
    std::optional<QString> currentLocalizationId() const;
    // The localization of `locale`, if the app info holds one.
    std::optional<AppInfoLocalization> localization(const QString &locale) const;

signals:
    void appInfoIdChanged();
    void appInfoLocalizationsChanged();
    void currentLocaleChanged();
    void primaryCategoryChanged();
    void secondaryCategoryChanged();
    void ageRatingDeclarationChanged();
    void appStoreAgeRatingChanged();

private:
    const AppInfoLocalization *currentLocalization() const;

    QString m_appInfoId;
    QList<AppInfoLocalization> m_localizations;
    std::optional<QString> m_currentLocale;
    std::optional<QString> m_primaryCategory;
    std::optional<QString> m_secondaryCategory;
    std::optional<ApiResource> m_ageRatingDeclaration;
    std::optional<QString> m_appStoreAgeRating;
};

using AppInfoPtr = std::shared_ptr<AppInfo>;

} // namespace tessaro::AppStore
