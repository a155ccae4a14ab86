#include "string_property.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QUrl>

namespace tessaro::kit::light {

int perceivedLength(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QStringList StringProperty::rules(const QString &text, std::optional<int> minLength, std::optional<int> maxLength,
                                  const std::optional<QString> &pattern, const Validator &customValidator)
{
    QStringList errors;
    const int length = perceivedLength(text);
    if (minLength && length < *minLength)
        errors << QCoreApplication::translate("StringProperty", "Must be at least %n character(s)", nullptr,
                                              *minLength);
    if (maxLength && length > *maxLength)
        errors << QCoreApplication::translate("StringProperty", "Must be no more than %n character(s)", nullptr,
                                              *maxLength);
    if (pattern && !text.isEmpty()) {
        const QRegularExpression re(*pattern);
        if (!re.isValid() || !re.match(text).hasMatch())
            errors << QStringLiteral("Invalid format");
    }
    if (customValidator)
        errors << customValidator(text);
    return errors;
}

StringProperty::StringProperty(QString initialValue, bool isRequired, std::optional<int> minLength,
                               std::optional<int> maxLength, std::optional<QString> pattern, Validator customValidator)
    : ValidatedProperty<QString>(std::move(initialValue), isRequired,
                                 [minLength, maxLength, pattern, customValidator](const QString &text) {
                                     return rules(text, minLength, maxLength, pattern, customValidator);
                                 })
{
}

QString EmailProperty::pattern()
{
    return QStringLiteral("^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}$");
}

EmailProperty::EmailProperty(QString initialValue, bool isRequired)
    : StringProperty(std::move(initialValue), isRequired, std::nullopt, std::nullopt, pattern(),
                     [](const QString &text) {
                         if (!text.isEmpty() && perceivedLength(text) > maximumLength)
                             return QStringList{QStringLiteral("Email address is too long")};
                         return QStringList{};
                     })
{
}

URLProperty::URLProperty(QString initialValue, bool isRequired)
    : StringProperty(std::move(initialValue), isRequired, std::nullopt, std::nullopt, std::nullopt,
                     [](const QString &text) {
                         if (!text.isEmpty() && !QUrl(text, QUrl::StrictMode).isValid())
                             return QStringList{QStringLiteral("Invalid URL format")};
                         return QStringList{};
                     })
{
}

} // namespace tessaro::kit::light
