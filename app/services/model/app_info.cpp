/*
 * Keeps an app's information texts for its locales together with its categories, age rating and
 * the locale being shown. Setters store first and notify afterwards; setCurrentLocale() alone
 * stays silent when nothing changes. Lookups walk the localization list and take the first match,
 * so the list should hold a locale once.
 */
#include "app_info.h"

namespace tessaro::AppStore {

AppInfo::AppInfo(QString appInfoId, QList<AppInfoLocalization> appInfoLocalizations,
                 std::optional<QString> currentLocale, std::optional<QString> primaryCategory,
                 std::optional<QString> secondaryCategory, std::optional<ApiResource> ageRatingDeclaration,
                 std::optional<QString> appStoreAgeRating, QObject *parent)
    : QObject(parent)
    , m_appInfoId(std::move(appInfoId))
    , m_localizations(std::move(appInfoLocalizations))
{
    // With an absent locale this returns at its equality check, since m_currentLocale starts
    // absent too.
    setCurrentLocale(currentLocale);
    setPrimaryCategory(primaryCategory);
    setSecondaryCategory(secondaryCategory);
    setAgeRatingDeclaration(ageRatingDeclaration);
    setAppStoreAgeRating(appStoreAgeRating);
}

void AppInfo::setAppInfoId(const QString &id)
{
    m_appInfoId = id;
    emit appInfoIdChanged();
}

// Replaces the whole list, so a pointer obtained from currentLocalization() before the call must
// not be used after it. App listens to the signal to renew its display name.
void AppInfo::setAppInfoLocalizations(const QList<AppInfoLocalization> &localizations)
{
    m_localizations = localizations;
    emit appInfoLocalizationsChanged();
}

void AppInfo::setCurrentLocale(const std::optional<QString> &locale)
{
    // Every listener of this signal reloads what it shows, and a reload drops
    // unsaved edits: the same language again is no change.
    if (m_currentLocale == locale)
        return;
    m_currentLocale = locale;
    emit currentLocaleChanged();
}

void AppInfo::setPrimaryCategory(const std::optional<QString> &category)
{
    m_primaryCategory = category;
    emit primaryCategoryChanged();
}

void AppInfo::setSecondaryCategory(const std::optional<QString> &category)
{
    m_secondaryCategory = category;
    emit secondaryCategoryChanged();
}

void AppInfo::setAgeRatingDeclaration(const std::optional<ApiResource> &declaration)
{
    m_ageRatingDeclaration = declaration;
    emit ageRatingDeclarationChanged();
}

void AppInfo::setAppStoreAgeRating(const std::optional<QString> &rating)
{
    m_appStoreAgeRating = rating;
    emit appStoreAgeRatingChanged();
}

// Points into m_localizations, which spares a copy but holds only until the list is replaced. Null
// means that no locale is set or that the list has no entry for it.
const AppInfoLocalization *AppInfo::currentLocalization() const
{
    if (!m_currentLocale)
        return nullptr;
    for (const AppInfoLocalization &localization : m_localizations) {
        if (localization.locale == *m_currentLocale)
            return &localization;
    }
    return nullptr;
}

std::optional<QString> AppInfo::currentLocalizationId() const
{
    if (const AppInfoLocalization *localization = currentLocalization())
        return localization->appInfoLocalizationId;
    return std::nullopt;
}

// Ignores the current locale and returns a copy, which stays usable after the list is replaced.
std::optional<AppInfoLocalization> AppInfo::localization(const QString &locale) const
{
    for (const AppInfoLocalization &localization : m_localizations) {
        if (localization.locale == locale)
            return localization;
    }
    return std::nullopt;
}

} // namespace tessaro::AppStore
