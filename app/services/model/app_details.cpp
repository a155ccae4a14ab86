/*
 * Fills and updates the flat app record and builds a ready-made sample of it. Each setter stores
 * its value first and then emits its signal without comparing old and new, so assigning an equal
 * value notifies too, and a listener that reads the property back sees the new value. The
 * constructor goes through the same setters, and setVersions() in turn goes through
 * setCurrentVersion(), which keeps the current version in step with a newly assigned list.
 */
#include "app_details.h"

#include "statistics_log.h"

namespace tessaro {

namespace {

// Quotes a present value so that the text nil, printed as "nil", can be told from an absent value,
// printed as nil.
QString optionalText(const std::optional<QString> &value)
{
    return value ? QStringLiteral("\"%1\"").arg(*value) : QStringLiteral("nil");
}

QString optionalDate(const std::optional<QDateTime> &value)
{
    return value ? value->toString(Qt::ISODate) : QStringLiteral("nil");
}

ApiResource sampleLocalization(const QString &id, const QString &locale, const QString &description,
                               const QString &keywords, const QString &promotionalText, const QString &site)
{
    return ApiResource{QStringLiteral("appStoreVersionLocalizations"),
                       id,
                       QJsonObject{{QStringLiteral("locale"), locale},
                                   {QStringLiteral("description"), description},
                                   {QStringLiteral("keywords"), keywords},
                                   {QStringLiteral("promotionalText"), promotionalText},
                                   {QStringLiteral("marketingUrl"), site},
                                   {QStringLiteral("supportUrl"), site + QStringLiteral("/support")}},
                       {},
                       {}};
}

} // namespace

// All nine values go into one arg() call, which replaces the markers in a single pass. Chained
// calls would also replace a "%2" that happened to stand inside an earlier value.
QString AppVersionDetails::Attributes::describe() const
{
    return QStringLiteral("Attributes(platform: %1, versionString: %2, appStoreState: %3, appVersionState: %4, "
                          "appIcon: %5, copyright: %6, releaseType: %7, earliestReleaseDate: %8, createdDate: %9)")
        .arg(optionalText(platform), optionalText(versionString), optionalText(appStoreState),
             optionalText(appVersionState), optionalText(appIcon), optionalText(copyright), optionalText(releaseType),
             optionalDate(earliestReleaseDate), optionalDate(createdDate));
}

// Attributes are set before versions because setVersions() logs the app's name; the other way
// round the log line would carry an empty name. An absent content rights value is stored as
// DoesNotUseThirdPartyContent, so contentRights() cannot tell "not given" from that answer.
AppDetails::AppDetails(QString id, Attributes attributes, QList<AppVersionDetails> versions,
                       std::optional<ContentRightsDeclaration> contentRights, QObject *parent)
    : QObject(parent)
{
    setId(id);
    setAttributes(attributes);
    setVersions(versions);
    setContentRights(contentRights.value_or(ContentRightsDeclaration::DoesNotUseThirdPartyContent));
}

// Both states are the caller's, so a sample can be made for any review stage. The earliest release
// date and the app information localizations are left unset.
std::unique_ptr<AppDetails> AppDetails::sample(const QString &id, const QString &name, const QString &appStoreState,
                                               const QString &appVersionState)
{
    AppVersionDetails version;
    version.id = QStringLiteral("sample-version-1");
    version.attributes.platform = QStringLiteral("IOS");
    version.attributes.versionString = QStringLiteral("1.0.1");
    version.attributes.appStoreState = appStoreState;
    version.attributes.appVersionState = appVersionState;
    version.attributes.appIcon = QStringLiteral("some-icon");
    version.attributes.copyright = QStringLiteral("© 2025 Sample Studio");
    version.attributes.releaseType = QStringLiteral("MANUAL");
    // A fixed instant in UTC rather than the current time, so that samples made at different
    // moments carry the same creation date.
    version.attributes.createdDate = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    version.builds = {AppBuild::sample(QStringLiteral("build-12345")), AppBuild::sample(QStringLiteral("build-67890"))};
    version.appStoreLocalizations = {
        sampleLocalization(QStringLiteral("sample-localization-en"), QStringLiteral("en-US"),
                           QStringLiteral("A calm place for your daily notes."), QStringLiteral("notes,journal,calm"),
                           QStringLiteral("Now with dark mode."), QStringLiteral("https://example.com")),
        sampleLocalization(QStringLiteral("sample-localization-ja"), QStringLiteral("ja"),
                           QStringLiteral("毎日のメモのための静かな場所。"), QStringLiteral("メモ,日記"),
                           QStringLiteral("ダークモードに対応しました。"), QStringLiteral("https://example.com/ja"))};
    // The bundle id and SKU follow from the arguments: name "Notes" and id "7" give
    // "com.example.notes" and "SKU-7". The constructor makes the single version current.
    return std::make_unique<AppDetails>(id,
                                        Attributes{name, QStringLiteral("com.example.") + name.toLower(),
                                                   QStringLiteral("SKU-") + id, QStringLiteral("en-US")},
                                        QList<AppVersionDetails>{version});
}

void AppDetails::setId(const QString &id)
{
    m_id = id;
    emit idChanged();
}

void AppDetails::setAttributes(const Attributes &attributes)
{
    m_attributes = attributes;
    emit attributesChanged();
}

// Replacing the list also replaces the selection: a version chosen earlier through
// setCurrentVersion() is lost, even if the new list still holds it. Listeners of versionsChanged
// run before the current version is replaced, so code that needs both should wait for
// currentVersionChanged.
void AppDetails::setVersions(const QList<AppVersionDetails> &versions)
{
    m_versions = versions;
    emit versionsChanged();
    // An empty list clears the current version. Otherwise the first element is copied, so the
    // current version does not point into the list.
    setCurrentVersion(m_versions.isEmpty() ? std::nullopt : std::optional(m_versions.first()));
    // Read after the selection was replaced, so the log shows the new state. "Not Set" covers both
    // no version at all and a version without a state.
    const QString state = m_currentVersion && m_currentVersion->attributes.appVersionState
                              ? *m_currentVersion->attributes.appVersionState
                              : QStringLiteral("Not Set");
    qCInfo(lcStatistics).noquote() << QStringLiteral("App %1 has %2 versions and updated current version state to %3")
                                          .arg(m_attributes.name)
                                          .arg(m_versions.size())
                                          .arg(state);
}

// The version is not looked up in m_versions; the caller may pass one that is not listed, or
// nothing to clear the selection.
void AppDetails::setCurrentVersion(const std::optional<AppVersionDetails> &version)
{
    m_currentVersion = version;
    emit currentVersionChanged();
}

// Leaves m_currentAppLanguage alone, and setCurrentAppLanguage() leaves this one alone: a caller
// that wants the two to agree must set both.
void AppDetails::setCurrentLanguage(const QString &language)
{
    m_currentLanguage = language;
    emit currentLanguageChanged();
}

void AppDetails::setCurrentAppLanguage(const AppLanguage &language)
{
    m_currentAppLanguage = language;
    emit currentAppLanguageChanged();
}

// Stores the number it is given and does not count by itself. The signal goes out for an equal
// number too.
void AppDetails::setLocalizationsUpdateTrigger(int trigger)
{
    m_localizationsUpdateTrigger = trigger;
    emit localizationsUpdateTriggerChanged();
}

void AppDetails::setAppInfoId(const std::optional<QString> &id)
{
    m_appInfoId = id;
    emit appInfoIdChanged();
}

void AppDetails::setPrimaryCategory(const std::optional<QString> &category)
{
    m_primaryCategory = category;
    emit primaryCategoryChanged();
}

void AppDetails::setSecondaryCategory(const std::optional<QString> &category)
{
    m_secondaryCategory = category;
    emit secondaryCategoryChanged();
}

void AppDetails::setAgeRating(const std::optional<QString> &rating)
{
    m_ageRating = rating;
    emit ageRatingChanged();
}

void AppDetails::setAgeRatingDeclaration(const std::optional<ApiResource> &declaration)
{
    m_ageRatingDeclaration = declaration;
    emit ageRatingDeclarationChanged();
}

void AppDetails::setContentRights(ContentRightsDeclaration contentRights)
{
    m_contentRights = contentRights;
    emit contentRightsChanged();
}

} // namespace tessaro
