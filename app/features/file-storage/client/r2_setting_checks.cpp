#include "r2_setting_checks.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

namespace tessaro {

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("R2SettingChecks", text);
}

bool isLetterOrDigit(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

} // namespace

std::optional<QString> endpointProblem(const QString &endpoint)
{
    const QString trimmed = endpoint.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const QString host = url.host();
    const bool local = host == u"localhost" || QHostAddress(host).isLoopback();
    if (!url.isValid() || host.isEmpty() || !(scheme == u"https" || (scheme == u"http" && local)))
        return translated("Use an https:// address with a host");
    return std::nullopt;
}

std::optional<QString> bucketNameProblem(const QString &bucketName)
{
    const QString name = bucketName.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    if (name.size() < 3 || name.size() > 63)
        return translated("Use 3 to 63 characters");
    for (const QChar c : name) {
        if (!isLetterOrDigit(c) && c != u'.' && c != u'-')
            return translated("Use only a–z, 0–9, dots and hyphens");
    }
    if (!isLetterOrDigit(name.front()) || !isLetterOrDigit(name.back()))
        return translated("Begin and end with a letter or digit");
    if (name.contains(QStringLiteral("..")))
        return translated("Use no two dots in a row");
    static const QRegularExpression dottedQuad(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
    if (dottedQuad.match(name).hasMatch())
        return translated("Must not look like an IP address");
    for (const char *prefix : {"xn--", "sthree-", "amzn-s3-demo-"}) {
        if (name.startsWith(QLatin1StringView(prefix)))
            return translated("Must not begin with “%1”").arg(QLatin1StringView(prefix));
    }
    for (const char *suffix : {"-s3alias", "--ol-s3", ".mrap", "--x-s3", "--table-s3"}) {
        if (name.endsWith(QLatin1StringView(suffix)))
            return translated("Must not end with “%1”").arg(QLatin1StringView(suffix));
    }
    return std::nullopt;
}

} // namespace tessaro
