#include "version_release_rules.h"

#include "date_text.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace tessaro {

namespace {

int userPerceivedCharacters(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

} // namespace

Clock systemClock()
{
    return [] { return QDateTime::currentDateTime(); };
}

vantro::ValidationResult buildRule(const std::optional<AppBuild> &build)
{
    if (!build) {
        // App Review needs a build, saving does not: the result blocks the
        // submission (through its impact) while the version's other fields,
        // and every other section of the screen, can still be saved.
        const vantro::ValidationResult required = vantro::ValidationResult::required(
            QStringLiteral("Builds"), QStringLiteral("Apps must have a build attached to be submitted to App Store"));
        return vantro::ValidationResult(true, required.severity(), required.message(), required.suggestedFix(),
                                        required.businessReason(),
                                        vantro::BusinessImpact::blocker(*required.businessReason()),
                                        required.actionGuidance(), required.displayBehavior());
    }
    return vantro::ValidationResult::valid();
}

QString buildUnavailableReason(const AppBuild &build)
{
    // App Store Connect attaches only a build it has finished processing;
    // one still processing is listed so a fresh upload is seen at once.
    const std::optional<QString> &state = build.attributes.processingState;
    const auto is = [&state](const char *name) {
        return state && state->compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("PROCESSING"))
        return QCoreApplication::translate(
            "VersionRelease", "Still processing: it can be chosen once App Store Connect has processed it.");
    if (is("INVALID"))
        return QCoreApplication::translate("VersionRelease",
                                           "Invalid: App Store Connect refused this build. Upload a corrected one.");
    if (is("FAILED"))
        return QCoreApplication::translate("VersionRelease",
                                           "Processing failed: App Store Connect could not process it. Upload it again.");
    if (build.attributes.expired.value_or(false))
        return QCoreApplication::translate("VersionRelease", "Expired: an expired build cannot be submitted.");
    const std::optional<QString> &audience = build.attributes.buildAudienceType;
    if (audience && audience->compare(QLatin1String("INTERNAL_ONLY"), Qt::CaseInsensitive) == 0)
        return QCoreApplication::translate("VersionRelease",
                                           "Internal testing only: this build cannot be submitted to the App Store.");
    return {};
}

vantro::ValidationResult versionNumberRule(const QString &versionNumber)
{
    const QString trimmed = versionNumber.trimmed();
    if (trimmed.isEmpty())
        return vantro::ValidationResult::required(
            QStringLiteral("Version number"),
            QStringLiteral("App Store requires version number to identify this release"));
    static const QRegularExpression format(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    if (format.match(trimmed).hasMatch())
        return vantro::ValidationResult::valid();
    return vantro::ValidationResult(false, vantro::ValidationSeverity::error,
                                    QStringLiteral("Version must follow format like 1.0, 1.2.3, or 2.0.1"),
                                    QStringLiteral("Use numbers separated by dots (e.g., 1.0.0)"));
}

vantro::ValidationResult copyrightRule(const QString &copyright)
{
    const QString trimmed = copyright.trimmed();
    if (trimmed.isEmpty())
        return vantro::ValidationResult::missingOptional(
            QStringLiteral("copyright notice"),
            QStringLiteral("Protects your intellectual property and appears in App Store"),
            {QStringLiteral("Include current year and your name/company"),
             QStringLiteral("Format: © 2025 Your Company Name"),
             QStringLiteral("Establishes legal ownership of your app")});
    const int length = userPerceivedCharacters(trimmed);
    if (length <= 4000)
        return vantro::ValidationResult::valid();
    return vantro::ValidationResult(false, vantro::ValidationSeverity::error,
                                    QStringLiteral("Copyright text is too long (%1/4000 characters)").arg(length),
                                    QStringLiteral("Keep copyright notice concise and under 4000 characters"));
}

vantro::ValidationResult releaseTypeRule(ReleaseType type)
{
    if (type == ReleaseType::None)
        return vantro::ValidationResult::required(
            QStringLiteral("Release type"),
            QStringLiteral("App Store requires release method to process your submission"));
    return vantro::ValidationResult::valid();
}

QString unusableReleaseDateText(const QDateTime &now)
{
    // The example is a date the field takes: the next whole UTC hour, as
    // the field shows it.
    QDateTime example = now.toUTC();
    example.setTime(QTime(example.time().hour(), 0));
    if (example < now)
        example = example.addSecs(3600);
    const QLocale locale;
    return QCoreApplication::translate("VersionRelease",
                                       "The release date typed cannot be used. Type it like %1, or press Escape "
                                       "to go back.")
        .arg(kit::typedDateExample(example.toLocalTime(), kit::mediumDateMinutePattern(locale), locale));
}

vantro::ValidationResult earliestReleaseDateRule(const std::optional<QDateTime> &date, ReleaseType type,
                                                 const QDateTime &now)
{
    // Only a scheduled release sends its date: under another type the text
    // is kept unjudged, and judged again once the type uses it.
    if (type != ReleaseType::Scheduled)
        return vantro::ValidationResult::valid();
    // Typed text the date field could not keep is never saved as some other date.
    if (date && !date->isValid())
        return vantro::ValidationResult(false, vantro::ValidationSeverity::error, unusableReleaseDateText(now),
                                        QStringLiteral("Or pick the day in the calendar beside it"));
    // A scheduled release without a date would go out as soon as it is
    // approved: App Store Connect needs the date, so the user must pick one.
    if (!date)
        return vantro::ValidationResult::required(
            QStringLiteral("Earliest release date"),
            QStringLiteral("A scheduled release needs the date it may go on sale"));
    if (*date < now)
        return vantro::ValidationResult(true, vantro::ValidationSeverity::warning,
                                        QStringLiteral("Release date is in the past"),
                                        QStringLiteral("Choose a future date or use manual release"));
    const QDateTime limit = now.addYears(1);
    if (*date > (limit.isValid() ? limit : now))
        return vantro::ValidationResult(true, vantro::ValidationSeverity::warning,
                                        QStringLiteral("Release date is more than a year away"),
                                        QStringLiteral("Consider setting a nearer date for better planning"));
    return vantro::ValidationResult::valid();
}

} // namespace tessaro
