/*
 * Holds an app and its versions as plain values, with a change signal for each property of the
 * app. Versions are value records without signals of their own: to change one, a caller copies it,
 * edits the copy and assigns it back through a setter of the app, which then notifies. Absent
 * optionals are kept apart from empty texts, and the conversion code decides later what an absent
 * value becomes. Both versions and apps are compared by id alone.
 */
#pragma once

#include "api_resource.h"
#include "app_build.h"
#include "app_language.h"
#include "content_rights_declaration.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace tessaro {

// One version with its texts and builds as raw resource records. The localizations of the app
// information hang on the version here, although the converted app keeps them in one object of its
// own.
struct AppVersionDetails {
    struct Attributes {
        std::optional<QString> platform;
        std::optional<QString> versionString;
        std::optional<QString> appStoreState;
        std::optional<QString> appVersionState;
        std::optional<QString> appIcon;
        std::optional<QString> copyright;
        std::optional<QString> releaseType;
        std::optional<QDateTime> earliestReleaseDate;
        std::optional<QDateTime> createdDate;
        // One line for logs, with nil for each absent value.
        QString describe() const;
    };

    QString id;
    Attributes attributes;
    QList<ApiResource> appStoreLocalizations;
    QList<ApiResource> appInfoLocalizations;
    QList<AppBuild> builds;

    // Equal ids are enough: two records of one version with different states or texts compare
    // equal, so this cannot be used to detect an edit.
    bool operator==(const AppVersionDetails &other) const { return id == other.id; }
};

// A flat, observable description of an app; the sample service builds its
// apps from these. Assigning `versions` always makes the first one current.
class AppDetails : public QObject {
    Q_OBJECT
public:
    // Unlike a version, these are compared field by field, so a changed name alone makes them
    // unequal.
    struct Attributes {
        QString name;
        QString bundleId;
        QString sku;
        QString primaryLocale;
        bool operator==(const Attributes &) const = default;
    };

    AppDetails(QString id, Attributes attributes, QList<AppVersionDetails> versions,
               std::optional<ContentRightsDeclaration> contentRights = std::nullopt, QObject *parent = nullptr);

    // The caller owns the sample; it has no QObject parent that would delete it.
    static std::unique_ptr<AppDetails> sample(const QString &id, const QString &name, const QString &appStoreState,
                                              const QString &appVersionState);

    QString id() const { return m_id; }
    void setId(const QString &id);
    Attributes attributes() const { return m_attributes; }
    void setAttributes(const Attributes &attributes);
    // Returns the list by value, as the getters here do. Changing the returned list has no effect
    // on the app until it goes back through setVersions().
    QList<AppVersionDetails> versions() const { return m_versions; }
    void setVersions(const QList<AppVersionDetails> &versions);
    std::optional<AppVersionDetails> currentVersion() const { return m_currentVersion; }
    void setCurrentVersion(const std::optional<AppVersionDetails> &version);
    QString currentLanguage() const { return m_currentLanguage; }
    void setCurrentLanguage(const QString &language);
    AppLanguage currentAppLanguage() const { return m_currentAppLanguage; }
    void setCurrentAppLanguage(const AppLanguage &language);
    int localizationsUpdateTrigger() const { return m_localizationsUpdateTrigger; }
    void setLocalizationsUpdateTrigger(int trigger);
    std::optional<QString> appInfoId() const { return m_appInfoId; }
    void setAppInfoId(const std::optional<QString> &id);
    std::optional<QString> primaryCategory() const { return m_primaryCategory; }
    void setPrimaryCategory(const std::optional<QString> &category);
    std::optional<QString> secondaryCategory() const { return m_secondaryCategory; }
    void setSecondaryCategory(const std::optional<QString> &category);
    std::optional<QString> ageRating() const { return m_ageRating; }
    void setAgeRating(const std::optional<QString> &rating);
    std::optional<ApiResource> ageRatingDeclaration() const { return m_ageRatingDeclaration; }
    void setAgeRatingDeclaration(const std::optional<ApiResource> &declaration);
    ContentRightsDeclaration contentRights() const { return m_contentRights; }
    void setContentRights(ContentRightsDeclaration contentRights);

    // Compares the id only; two objects for one app are equal whatever else they hold.
    bool operator==(const AppDetails &other) const { return m_id == other.m_id; }

signals:
    void idChanged();
    void attributesChanged();
    void versionsChanged();
    void currentVersionChanged();
    void currentLanguageChanged();
    void currentAppLanguageChanged();
    void localizationsUpdateTriggerChanged();
    void appInfoIdChanged();
    void primaryCategoryChanged();
    void secondaryCategoryChanged();
    void ageRatingChanged();
    void ageRatingDeclarationChanged();
    void contentRightsChanged();

private:
    QString m_id;
    Attributes m_attributes;
    QList<AppVersionDetails> m_versions;
    // A copy, not a reference into m_versions: changing one does not change the other.
    std::optional<AppVersionDetails> m_currentVersion;
    // Both language fields start at "en-US" so that they agree before a caller sets either; the
    // AppLanguage has no localization id and is not marked primary.
    QString m_currentLanguage = QStringLiteral("en-US");
    AppLanguage m_currentAppLanguage{std::nullopt, QStringLiteral("en-US"), false};
    int m_localizationsUpdateTrigger = 0;
    std::optional<QString> m_appInfoId;
    std::optional<QString> m_primaryCategory;
    std::optional<QString> m_secondaryCategory;
    std::optional<QString> m_ageRating;
    std::optional<ApiResource> m_ageRatingDeclaration;
    // The constructor always assigns this, using the same default for an absent argument.
    ContentRightsDeclaration m_contentRights = ContentRightsDeclaration::DoesNotUseThirdPartyContent;
};

} // namespace tessaro
