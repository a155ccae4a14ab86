#pragma once

#include <QDateTime>
#include <QString>

#include <exception>
#include <functional>
#include <stdexcept>

namespace tessaro {

// The error screens show: any failure converts into one, with a fixed English
// description and a recovery suggestion.
class AppStoreError : public std::exception {
public:
    enum class Case {
        NetworkError,
        InvalidAppState,
        Unknown,
        NoDataFound,
        Unauthorized,
        InsufficientPermissions,
        AppInfoNotFound
    };

    explicit AppStoreError(Case errorCase, QString message = {});

    // Converts any failure: an AppStoreError stays as it is; a transport
    // failure or time-out becomes NetworkError; an HTTP 401 Unauthorized, 403
    // InsufficientPermissions; refused input InvalidAppState; anything else
    // Unknown with its description.
    static AppStoreError from(std::exception_ptr error);

    Case errorCase() const { return m_case; }
    QString message() const { return m_message; }
    QString errorDescription() const;
    QString recoverySuggestion() const;
    const char *what() const noexcept override { return m_what.constData(); }

    bool operator==(const AppStoreError &other) const { return m_case == other.m_case && m_message == other.m_message; }

private:
    Case m_case;
    QString m_message;
    QByteArray m_what;
};

// What every store that cannot tell what it holds throws when asked to read
// back a save whose answer never came: whether that save arrived stays
// unknown, which is not the same as having read that it did not.
class ReadBackUnavailable : public std::runtime_error {
public:
    ReadBackUnavailable();
};

// Raised by the application service when it has no gateway to load with.
class AppStoreConnectError : public std::exception {
public:
    enum class Case { NetworkError, ServiceNotConfigured, InvalidResponse };

    explicit AppStoreConnectError(Case errorCase)
        : m_case(errorCase)
    {
    }
    Case errorCase() const { return m_case; }
    const char *what() const noexcept override;

private:
    Case m_case;
};

class BasicInfoError : public std::exception {
public:
    enum class Case { NoAppService, NoCurrentApp, AppNameRequired, LocalizationIdNotFound };

    explicit BasicInfoError(Case errorCase)
        : m_case(errorCase)
    {
    }
    Case errorCase() const { return m_case; }
    QString errorDescription() const;
    const char *what() const noexcept override;
    bool operator==(const BasicInfoError &other) const { return m_case == other.m_case; }

private:
    Case m_case;
};

// A write refused before anything was sent, because its input cannot be what
// App Store Connect expects (an unknown category, a malformed URL). Nothing
// has changed on the server when this is thrown.
class InvalidInputError : public std::runtime_error {
public:
    explicit InvalidInputError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromStdString(what()); }
};

// Texts held back because their language is not added to the app yet. The
// failure is true only while the language stays missing: `stillMissing`
// tells, so whoever shows it lets it go once the languages are saved.
class LanguageNotAddedError : public InvalidInputError {
public:
    LanguageNotAddedError(QString locale, const QString &message, std::function<bool()> stillMissing)
        : InvalidInputError(message)
        , m_locale(std::move(locale))
        , m_stillMissing(std::move(stillMissing))
    {
    }
    QString locale() const { return m_locale; }
    bool stillMissing() const { return !m_stillMissing || m_stillMissing(); }

    // What the user does about it: `typed` names what was held back ("the
    // texts"), `language` the language by its shown name.
    static QString saveLanguagesFirst(const QString &language, const QString &typed);

private:
    QString m_locale;
    std::function<bool()> m_stillMissing;
};

// The start of the whole UTC hour the moment lies in, in the moment's own
// time spec. App Store Connect keeps release times to the UTC hour, so where
// the local offset has minutes (India, Newfoundland, Nepal) a kept time shows
// them: 17:00 UTC is 22:30 in Kolkata.
QDateTime truncatedToHour(const QDateTime &date);

// The description of any failure, for log lines and messages.
QString describeError(std::exception_ptr error);

} // namespace tessaro
