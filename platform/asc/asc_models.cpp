#include "asc_models.h"

namespace tessaro::asc {

namespace {

std::optional<QString> s(const QJsonObject &json, const char *key)
{
    return optionalString(json, QLatin1String(key));
}

std::optional<QDateTime> date(const QJsonObject &json, const char *key)
{
    return optionalDate(json, QLatin1String(key));
}

std::optional<bool> b(const QJsonObject &json, const char *key)
{
    return optionalBool(json, QLatin1String(key));
}

std::optional<int> i(const QJsonObject &json, const char *key)
{
    return optionalInt(json, QLatin1String(key));
}

} // namespace

App::Attributes App::readAttributes(const QJsonObject &json)
{
    return {s(json, "name"), s(json, "bundleId"), s(json, "sku"), s(json, "primaryLocale"),
            s(json, "contentRightsDeclaration")};
}

AppStoreVersion::Attributes AppStoreVersion::readAttributes(const QJsonObject &json)
{
    return {
        s(json, "platform"),  s(json, "versionString"), s(json, "appStoreState"),          s(json, "appVersionState"),
        s(json, "copyright"), s(json, "releaseType"),   date(json, "earliestReleaseDate"), date(json, "createdDate")};
}

Build::Attributes Build::readAttributes(const QJsonObject &json)
{
    Attributes attributes{s(json, "version"),         date(json, "uploadedDate"),   date(json, "expirationDate"),
                          b(json, "expired"),         s(json, "minOsVersion"),      std::nullopt,
                          s(json, "processingState"), s(json, "buildAudienceType"), b(json, "usesNonExemptEncryption")};
    if (const auto icon = optionalObject(json, QStringLiteral("iconAssetToken")))
        attributes.iconAssetToken = ImageAsset{s(*icon, "templateUrl"), i(*icon, "width"), i(*icon, "height")};
    return attributes;
}

AppInfo::Attributes AppInfo::readAttributes(const QJsonObject &json)
{
    return {s(json, "appStoreState"),      s(json, "state"),           s(json, "appStoreAgeRating"),
            s(json, "australiaAgeRating"), s(json, "brazilAgeRating"), s(json, "brazilAgeRatingV2"),
            s(json, "franceAgeRating"),    s(json, "koreaAgeRating"),  s(json, "kidsAgeBand")};
}

AppInfoLocalization::Attributes AppInfoLocalization::readAttributes(const QJsonObject &json)
{
    return {s(json, "locale"),
            s(json, "name"),
            s(json, "subtitle"),
            s(json, "privacyPolicyUrl"),
            s(json, "privacyChoicesUrl"),
            s(json, "privacyPolicyText")};
}

AppStoreVersionLocalization::Attributes AppStoreVersionLocalization::readAttributes(const QJsonObject &json)
{
    return {s(json, "description"),     s(json, "locale"),     s(json, "keywords"), s(json, "marketingUrl"),
            s(json, "promotionalText"), s(json, "supportUrl"), s(json, "whatsNew")};
}

AppCategory::Attributes AppCategory::readAttributes(const QJsonObject &json)
{
    return {optionalStringList(json, QStringLiteral("platforms"))};
}

ReviewSubmission::Attributes ReviewSubmission::readAttributes(const QJsonObject &json)
{
    return {s(json, "platform"), date(json, "submittedDate"), s(json, "state")};
}

ReviewSubmissionItem::Attributes ReviewSubmissionItem::readAttributes(const QJsonObject &json)
{
    return {s(json, "state")};
}

AgeRatingDeclaration::Attributes AgeRatingDeclaration::readAttributes(const QJsonObject &json)
{
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!it->isBool() && !it->isString() && !it->isNull())
            throwDecoding(QStringLiteral("age rating answer `%1` is neither a Boolean nor a text").arg(it.key()));
    }
    return {json};
}

AppStoreReviewDetail::Attributes AppStoreReviewDetail::readAttributes(const QJsonObject &json)
{
    return {s(json, "contactFirstName"),    s(json, "contactLastName"),
            s(json, "contactPhone"),        s(json, "contactEmail"),
            s(json, "demoAccountName"),     s(json, "demoAccountPassword"),
            b(json, "demoAccountRequired"), s(json, "notes")};
}

AppStoreVersionPhasedRelease::Attributes AppStoreVersionPhasedRelease::readAttributes(const QJsonObject &json)
{
    return {s(json, "phasedReleaseState"), date(json, "startDate"), i(json, "totalPauseDuration"),
            i(json, "currentDayNumber")};
}

namespace {

std::optional<qint64> i64(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isDouble() || value.toDouble() != double(value.toInteger()))
        throwDecoding(QStringLiteral("`%1` is not an integer").arg(QLatin1String(key)));
    return value.toInteger();
}

QList<QJsonObject> objects(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    QList<QJsonObject> result;
    if (value.isUndefined() || value.isNull())
        return result;
    if (!value.isArray())
        throwDecoding(QStringLiteral("`%1` is not a list").arg(QLatin1String(key)));
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isObject())
            throwDecoding(QStringLiteral("`%1` holds an element that is not an object").arg(QLatin1String(key)));
        result.append(item.toObject());
    }
    return result;
}

} // namespace

AppScreenshotSet::Attributes AppScreenshotSet::readAttributes(const QJsonObject &json)
{
    return {s(json, "screenshotDisplayType")};
}

AppScreenshot::Attributes AppScreenshot::readAttributes(const QJsonObject &json)
{
    Attributes attributes;
    attributes.fileSize = i64(json, "fileSize");
    attributes.fileName = s(json, "fileName");
    attributes.sourceFileChecksum = s(json, "sourceFileChecksum");
    if (const auto image = optionalObject(json, QStringLiteral("imageAsset")))
        attributes.imageAsset = ImageAsset{s(*image, "templateUrl"), i(*image, "width"), i(*image, "height")};
    attributes.assetToken = s(json, "assetToken");
    attributes.assetType = s(json, "assetType");
    if (json.contains(QStringLiteral("uploadOperations")) && !json.value(QStringLiteral("uploadOperations")).isNull()) {
        QList<UploadOperation> operations;
        for (const QJsonObject &object : objects(json, "uploadOperations")) {
            UploadOperation operation{
                s(object, "method"), s(object, "url"), i64(object, "length"), i64(object, "offset"), {}};
            for (const QJsonObject &header : objects(object, "requestHeaders"))
                operation.requestHeaders.append({s(header, "name"), s(header, "value")});
            operations.append(operation);
        }
        attributes.uploadOperations = operations;
    }
    if (const auto delivery = optionalObject(json, QStringLiteral("assetDeliveryState"))) {
        AppMediaAssetState state{s(*delivery, "state"), {}, std::nullopt};
        for (const QJsonObject &error : objects(*delivery, "errors"))
            state.errors.append({s(error, "code"), s(error, "description")});
        if (delivery->contains(QStringLiteral("warnings")) && !delivery->value(QStringLiteral("warnings")).isNull()) {
            QList<AppMediaStateError> warnings;
            for (const QJsonObject &warning : objects(*delivery, "warnings"))
                warnings.append({s(warning, "code"), s(warning, "description")});
            state.warnings = warnings;
        }
        attributes.assetDeliveryState = state;
    }
    return attributes;
}

} // namespace tessaro::asc
