#pragma once

#include "json_api.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// Typed App Store Connect resources. Every attribute is optional, as the service leaves
// out what a sparse field set did not ask for; `attributes` itself is absent when the
// resource arrived without any. Enumerated values are kept as the API spells them.
namespace tessaro::asc {

struct ImageAsset {
    std::optional<QString> templateUrl;
    std::optional<int> width;
    std::optional<int> height;
};

// Shared shape: `id`, optional `attributes`, `relationships`, and fromResource().
template<typename Derived, typename AttributesT> struct ResourceModel {
    using Attributes = AttributesT;
    QString id;
    std::optional<Attributes> attributes;
    Relationships relationships;

    static Derived fromResource(const Resource &resource)
    {
        if (resource.type != QLatin1String(Derived::kType))
            throwDecoding(QStringLiteral("expected a resource of type %1, got %2")
                              .arg(QLatin1String(Derived::kType), resource.type));
        Derived model;
        model.id = resource.id;
        if (resource.attributes)
            model.attributes = Derived::readAttributes(*resource.attributes);
        model.relationships = resource.relationships;
        return model;
    }
};

struct AppAttributes {
    std::optional<QString> name;
    std::optional<QString> bundleId;
    std::optional<QString> sku;
    std::optional<QString> primaryLocale;
    std::optional<QString> contentRightsDeclaration;
};
struct App : ResourceModel<App, AppAttributes> {
    static constexpr const char *kType = "apps";
    static Attributes readAttributes(const QJsonObject &json);
};

struct AppStoreVersionAttributes {
    std::optional<QString> platform;
    std::optional<QString> versionString;
    std::optional<QString> appStoreState;
    std::optional<QString> appVersionState;
    std::optional<QString> copyright;
    std::optional<QString> releaseType;
    std::optional<QDateTime> earliestReleaseDate;
    std::optional<QDateTime> createdDate;
};
struct AppStoreVersion : ResourceModel<AppStoreVersion, AppStoreVersionAttributes> {
    static constexpr const char *kType = "appStoreVersions";
    static Attributes readAttributes(const QJsonObject &json);
};

struct BuildAttributes {
    std::optional<QString> version;
    std::optional<QDateTime> uploadedDate;
    std::optional<QDateTime> expirationDate;
    std::optional<bool> expired;
    std::optional<QString> minOsVersion;
    std::optional<ImageAsset> iconAssetToken;
    std::optional<QString> processingState;
    std::optional<QString> buildAudienceType;
    std::optional<bool> usesNonExemptEncryption;
};
struct Build : ResourceModel<Build, BuildAttributes> {
    static constexpr const char *kType = "builds";
    static Attributes readAttributes(const QJsonObject &json);
};

struct AppInfoAttributes {
    std::optional<QString> appStoreState;
    std::optional<QString> state;
    std::optional<QString> appStoreAgeRating;
    std::optional<QString> australiaAgeRating;
    std::optional<QString> brazilAgeRating;
    std::optional<QString> brazilAgeRatingV2;
    std::optional<QString> franceAgeRating;
    std::optional<QString> koreaAgeRating;
    std::optional<QString> kidsAgeBand;
};
struct AppInfo : ResourceModel<AppInfo, AppInfoAttributes> {
    static constexpr const char *kType = "appInfos";
    static Attributes readAttributes(const QJsonObject &json);
};

struct AppInfoLocalizationAttributes {
    std::optional<QString> locale;
    std::optional<QString> name;
    std::optional<QString> subtitle;
    std::optional<QString> privacyPolicyUrl;
    std::optional<QString> privacyChoicesUrl;
    std::optional<QString> privacyPolicyText;
};
struct AppInfoLocalization : ResourceModel<AppInfoLocalization, AppInfoLocalizationAttributes> {
    static constexpr const char *kType = "appInfoLocalizations";
    static Attributes readAttributes(const QJsonObject &json);
};

struct AppStoreVersionLocalizationAttributes {
    std::optional<QString> description;
    std::optional<QString> locale;
    std::optional<QString> keywords;
    std::optional<QString> marketingUrl;
    std::optional<QString> promotionalText;
    std::optional<QString> supportUrl;
    std::optional<QString> whatsNew;
};
struct AppStoreVersionLocalization : ResourceModel<AppStoreVersionLocalization, AppStoreVersionLocalizationAttributes> {
    static constexpr const char *kType = "appStoreVersionLocalizations";
    static Attributes readAttributes(const QJsonObject &json);
};

struct AppCategoryAttributes {
    std::optional<QStringList> platforms;
};
struct AppCategory : ResourceModel<AppCategory, AppCategoryAttributes> {
    static constexpr const char *kType = "appCategories";
    static Attributes readAttributes(const QJsonObject &json);
};

struct ReviewSubmissionAttributes {
    std::optional<QString> platform;
    std::optional<QDateTime> submittedDate;
    std::optional<QString> state;
};
struct ReviewSubmission : ResourceModel<ReviewSubmission, ReviewSubmissionAttributes> {
    static constexpr const char *kType = "reviewSubmissions";
    static Attributes readAttributes(const QJsonObject &json);
};

struct ReviewSubmissionItemAttributes {
    std::optional<QString> state;
};
struct ReviewSubmissionItem : ResourceModel<ReviewSubmissionItem, ReviewSubmissionItemAttributes> {
    static constexpr const char *kType = "reviewSubmissionItems";
    static Attributes readAttributes(const QJsonObject &json);
};

// The questionnaire's answers are many and change between API versions, so they are kept
// as the API sends them (Boolean answers and level texts such as "INFREQUENT_OR_MILD");
// the typed accessors read one answer strictly.
struct AgeRatingDeclarationAttributes {
    QJsonObject answers;
    std::optional<bool> boolAnswer(const QString &name) const { return optionalBool(answers, name); }
    std::optional<QString> textAnswer(const QString &name) const { return optionalString(answers, name); }
};
struct AgeRatingDeclaration : ResourceModel<AgeRatingDeclaration, AgeRatingDeclarationAttributes> {
    static constexpr const char *kType = "ageRatingDeclarations";
    static Attributes readAttributes(const QJsonObject &json);
};

struct AppStoreReviewDetailAttributes {
    std::optional<QString> contactFirstName;
    std::optional<QString> contactLastName;
    std::optional<QString> contactPhone;
    std::optional<QString> contactEmail;
    std::optional<QString> demoAccountName;
    std::optional<QString> demoAccountPassword;
    std::optional<bool> demoAccountRequired;
    std::optional<QString> notes;
};
struct AppStoreReviewDetail : ResourceModel<AppStoreReviewDetail, AppStoreReviewDetailAttributes> {
    static constexpr const char *kType = "appStoreReviewDetails";
    static Attributes readAttributes(const QJsonObject &json);
};

struct AppStoreVersionPhasedReleaseAttributes {
    std::optional<QString> phasedReleaseState;
    std::optional<QDateTime> startDate;
    std::optional<int> totalPauseDuration;
    std::optional<int> currentDayNumber;
};
struct AppStoreVersionPhasedRelease
    : ResourceModel<AppStoreVersionPhasedRelease, AppStoreVersionPhasedReleaseAttributes> {
    static constexpr const char *kType = "appStoreVersionPhasedReleases";
    static Attributes readAttributes(const QJsonObject &json);
};

// One part of an asset upload as App Store Connect prescribes it; every member may be missing.
struct UploadOperationHeader {
    std::optional<QString> name;
    std::optional<QString> value;
};
struct UploadOperation {
    std::optional<QString> method;
    std::optional<QString> url;
    std::optional<qint64> length;
    std::optional<qint64> offset;
    QList<UploadOperationHeader> requestHeaders;
};

struct AppMediaStateError {
    std::optional<QString> code;
    std::optional<QString> description;
};
struct AppMediaAssetState {
    std::optional<QString> state;
    QList<AppMediaStateError> errors;
    std::optional<QList<AppMediaStateError>> warnings;
};

struct AppScreenshotSetAttributes {
    std::optional<QString> screenshotDisplayType;
};
struct AppScreenshotSet : ResourceModel<AppScreenshotSet, AppScreenshotSetAttributes> {
    static constexpr const char *kType = "appScreenshotSets";
    static Attributes readAttributes(const QJsonObject &json);
};

struct AppScreenshotAttributes {
    std::optional<qint64> fileSize;
    std::optional<QString> fileName;
    std::optional<QString> sourceFileChecksum;
    std::optional<ImageAsset> imageAsset;
    std::optional<QString> assetToken;
    std::optional<QString> assetType;
    std::optional<QList<UploadOperation>> uploadOperations;
    std::optional<AppMediaAssetState> assetDeliveryState;
};
struct AppScreenshot : ResourceModel<AppScreenshot, AppScreenshotAttributes> {
    static constexpr const char *kType = "appScreenshots";
    static Attributes readAttributes(const QJsonObject &json);
};

} // namespace tessaro::asc
