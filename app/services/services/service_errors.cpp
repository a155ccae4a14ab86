/*
 * Turns failures of many types into texts and cases that screens and logs can use. Both
 * conversions, AppStoreError::from and describeError, rethrow the stored exception and let the
 * catch clauses sort it by type. The first yields a case with a fixed description and a recovery
 * suggestion, the second a single string that keeps the service's own words. Apart from these, the
 * hour truncation for release times works on its own.
 */
#include "service_errors.h"

#include "asc_error.h"

#include <QCoreApplication>
#include <QDate>
#include <QTime>
#include <QTimeZone>

namespace tessaro {

// m_what is built from errorDescription(), which reads the case and the message, so both must stay
// declared before it in the class. Storing the bytes keeps the pointer that what() returns valid
// as long as the object lives.
AppStoreError::AppStoreError(Case errorCase, QString message)
    : m_case(errorCase)
    , m_message(std::move(message))
    , m_what(errorDescription().toUtf8())
{
}

// `error` must hold an exception, since std::rethrow_exception does not accept a null pointer. The
// order of the handlers matters: InvalidInputError is a std::exception, so it has to be caught
// before the general clause or it would end up as Unknown.
AppStoreError AppStoreError::from(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppStoreError &appStoreError) {
        return appStoreError;
    } catch (const AscError &ascError) {
        switch (ascError.kind()) {
        case AscError::Kind::Transport:
        case AscError::Kind::Timeout:
            // The detail goes in brackets when there is one: \"Timed out\" with detail \"30 s\"
            // becomes \"Timed out (30 s)\", and without detail it stays \"Timed out\".
            return AppStoreError(Case::NetworkError, ascError.detail().isEmpty()
                                                         ? QString::fromUtf8(ascError.what())
                                                         : QString::fromUtf8(ascError.what()) + QStringLiteral(" (") +
                                                               ascError.detail() + QStringLiteral(")"));
        case AscError::Kind::Status:
            // 401 and 403 drop the service's message, because their descriptions are fixed
            // sentences. Any other status, such as 404, becomes Unknown and keeps the message.
            if (ascError.httpStatus() == 401)
                return AppStoreError(Case::Unauthorized);
            if (ascError.httpStatus() == 403)
                return AppStoreError(Case::InsufficientPermissions);
            return AppStoreError(Case::Unknown, ascError.message());
        case AscError::Kind::Decoding:
        case AscError::Kind::Refused: return AppStoreError(Case::Unknown, ascError.message());
        }
        return AppStoreError(Case::Unknown, ascError.message());
    } catch (const InvalidInputError &invalid) {
        // LanguageNotAddedError derives from InvalidInputError and lands here too; its message
        // survives, but its locale and stillMissing check do not.
        return AppStoreError(Case::InvalidAppState, invalid.message());
    } catch (const std::exception &other) {
        return AppStoreError(Case::Unknown, QString::fromUtf8(other.what()));
    } catch (...) {
        return AppStoreError(Case::Unknown, QStringLiteral("Unknown error"));
    }
}

// Only the first three cases show m_message. For the others it is left out of the text but still
// counts in operator==, so two errors can read alike and yet differ.
QString AppStoreError::errorDescription() const
{
    switch (m_case) {
    case Case::NetworkError: return QStringLiteral("Network error: ") + m_message;
    case Case::InvalidAppState: return QStringLiteral("Invalid app state: ") + m_message;
    case Case::Unknown: return QStringLiteral("An error occurred: ") + m_message;
    case Case::NoDataFound: return QStringLiteral("No app information found");
    case Case::Unauthorized: return QStringLiteral("Authentication required");
    case Case::InsufficientPermissions: return QStringLiteral("You don't have permission to view this app");
    case Case::AppInfoNotFound: return QStringLiteral("appInfoNotFound");
    }
    // Needed only for a value outside the enumeration. Without a default label, compilers can warn
    // when a new case is not handled above.
    return {};
}

QString AppStoreError::recoverySuggestion() const
{
    switch (m_case) {
    case Case::NetworkError: return QStringLiteral("Check your internet connection and try again");
    case Case::InvalidAppState: return QStringLiteral("The app may be in a state that doesn't allow editing");
    case Case::Unknown: return QStringLiteral("Please try again or contact support");
    case Case::NoDataFound: return QStringLiteral("Please ensure the app exists in App Store Connect");
    case Case::Unauthorized: return QStringLiteral("Please sign in to App Store Connect");
    case Case::InsufficientPermissions: return QStringLiteral("Contact your team admin for access");
    case Case::AppInfoNotFound: return QStringLiteral("Update appInfo before use it");
    }
    return {};
}

// Returns string literals, so the pointer stays valid even after the exception object is gone, and
// nothing is allocated in this noexcept function.
const char *AppStoreConnectError::what() const noexcept
{
    switch (m_case) {
    case Case::NetworkError: return "networkError";
    case Case::ServiceNotConfigured: return "serviceNotConfigured";
    case Case::InvalidResponse: return "invalidResponse";
    }
    return "AppStoreConnectError";
}

QString BasicInfoError::errorDescription() const
{
    return QString::fromLatin1(what());
}

const char *BasicInfoError::what() const noexcept
{
    switch (m_case) {
    case Case::NoAppService: return "App service is not available";
    case Case::NoCurrentApp: return "No current app selected";
    case Case::AppNameRequired: return "App name is required and cannot be empty";
    case Case::LocalizationIdNotFound: return "Localization ID not found";
    }
    return "BasicInfoError";
}

QString LanguageNotAddedError::saveLanguagesFirst(const QString &language, const QString &typed)
{
    // Both values go into one arg() call, which replaces the markers in a single pass: a \"%2\"
    // inside the language name would not be filled in by mistake.
    return QCoreApplication::translate("LanguageNotAddedError",
                                       "%1 is not added to the app yet: save the languages first in the Language "
                                       "Manager, then %2 typed for it.")
        .arg(language, typed);
}

// Works in UTC because cutting the minutes off local time gives a different moment where the
// offset has minutes. 22:50 in Kolkata is 17:20 UTC, is cut to 17:00 UTC and comes back as 22:30;
// cut locally, it would be 22:00, or 16:30 UTC.
QDateTime truncatedToHour(const QDateTime &date)
{
    if (!date.isValid())
        return date;
    const QDateTime utc = date.toUTC();
    const QDateTime whole(utc.date(), QTime(utc.time().hour(), 0), Qt::UTC);
    // The result goes back to the time spec of the input, so the caller gets the same kind of date
    // it passed in; a UTC date needs no conversion.
    switch (date.timeSpec()) {
    case Qt::LocalTime: return whole.toLocalTime();
    case Qt::OffsetFromUTC: return whole.toOffsetFromUtc(date.offsetFromUtc());
    case Qt::TimeZone: return whole.toTimeZone(date.timeZone());
    case Qt::UTC: break;
    }
    return whole;
}

ReadBackUnavailable::ReadBackUnavailable()
    : std::runtime_error("This store cannot read back what it holds")
{
}

QString describeError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AscError &ascError) {
        const QString detail = ascError.message();
        const QString what = QString::fromUtf8(ascError.what());
        if (detail.isEmpty())
            return what;
        // The service's own words are a sentence of their own: tacked on
        // with a colon they would run on from ours ("...may help: The ...").
        if (!ascError.errors().isEmpty()) {
            // Trimmed first so that trailing white space cannot hide the closing mark. \"Request
            // failed\" and \"Name is taken\" give \"Request failed. Name is taken.\", while a text
            // already ending in \".\", \"!\" or \"?\" gets no second mark.
            const QString said = detail.trimmed();
            return what + QStringLiteral(". ") + said +
                   (said.endsWith(u'.') || said.endsWith(u'!') || said.endsWith(u'?') ? QString() : QStringLiteral("."));
        }
        // Without errors from the service, the detail is joined as a continuation: \"Request
        // failed: no route\".
        return what + QStringLiteral(": ") + detail;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace tessaro
