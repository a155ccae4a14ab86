#include "r2_request_signer.h"

#include "console.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QMessageAuthenticationCode>

#include <algorithm>

namespace tessaro {

namespace {

bool isUnreserved(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' ||
           c == u'_' || c == u'~';
}

QString trimmedEndpoint(const QString &endpoint)
{
    QString text = endpoint.trimmed();
    if (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

} // namespace

QString R2RequestSigner::uriEncode(const QString &text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size() * 3);
    for (const char byte : utf8) {
        const auto b = static_cast<unsigned char>(byte);
        if (b < 0x80 && isUnreserved(char16_t(b))) {
            out.append(QLatin1Char(char(b)));
        } else {
            out.append(u'%');
            out.append(QLatin1Char(hex[b >> 4]));
            out.append(QLatin1Char(hex[b & 0xf]));
        }
    }
    return out;
}

QString R2RequestSigner::encodeKeyPath(const QString &key)
{
    const QStringList segments = key.split(u'/');
    QStringList encoded;
    encoded.reserve(segments.size());
    for (const QString &segment : segments)
        encoded.append(uriEncode(segment));
    return encoded.join(u'/');
}

QString R2RequestSigner::objectURL(const R2Configuration &configuration, const QString &key)
{
    const QString endpoint = trimmedEndpoint(configuration.endpoint);
    const QUrl parsed(endpoint);
    const QString host = parsed.isValid() ? parsed.host() : QString();
    const bool virtualHost =
        !configuration.bucketName.isEmpty() && host.startsWith(configuration.bucketName + u'.', Qt::CaseInsensitive);
    QString url = virtualHost ? endpoint : endpoint + u'/' + encodeKeyPath(configuration.bucketName);
    if (!key.isEmpty())
        url += u'/' + encodeKeyPath(key);
    return url;
}

QString R2RequestSigner::canonicalURI(const QUrl &url)
{
    const QString path = url.path(QUrl::FullyEncoded);
    return path.isEmpty() ? QStringLiteral("/") : path;
}

QString R2RequestSigner::canonicalQueryString(const QUrl &url)
{
    if (url.isEmpty() || !url.hasQuery() || url.query().isEmpty())
        return {};
    const QString raw = url.query(QUrl::FullyEncoded);
    struct Item {
        QString name;
        QString value;
    };
    QList<Item> items;
    for (const QString &part : raw.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        const QString name = eq < 0 ? part : part.left(eq);
        const QString value = eq < 0 ? QString() : part.mid(eq + 1);
        items.append({QUrl::fromPercentEncoding(name.toUtf8()), QUrl::fromPercentEncoding(value.toUtf8())});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.name < b.name; });
    QStringList written;
    written.reserve(items.size());
    for (const Item &item : items) {
        const QString name = uriEncode(item.name);
        const QString value = uriEncode(item.value);
        console::print(QStringLiteral("🔍 Encoding '%1' -> '%2', '%3' -> '%4'").arg(item.name, name, item.value, value));
        written.append(name + u'=' + value);
    }
    const QString result = written.join(u'&');
    QStringList printable;
    for (const Item &item : items)
        printable.append(item.name + u'=' + item.value);
    console::print(QStringLiteral("🔍 Query items: [") + printable.join(QStringLiteral(", ")) + u']');
    console::print(QStringLiteral("🔍 Canonical query string: ") + result);
    return result;
}

namespace {

QList<QPair<QByteArray, QByteArray>> canonicalFields(const R2Request &request)
{
    QList<QPair<QByteArray, QByteArray>> fields;
    for (const auto &[name, value] : request.headers())
        fields.append({name.toLower(), value.trimmed()});
    std::sort(fields.begin(), fields.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return fields;
}

} // namespace

QString R2RequestSigner::canonicalHeaders(const R2Request &request)
{
    QByteArray out;
    for (const auto &[name, value] : canonicalFields(request)) {
        out += name;
        out += ':';
        out += value;
        out += '\n';
    }
    return QString::fromUtf8(out);
}

QString R2RequestSigner::signedHeaders(const R2Request &request)
{
    QByteArrayList names;
    for (const auto &field : canonicalFields(request))
        names.append(field.first);
    return QString::fromUtf8(names.join(';'));
}

QString R2RequestSigner::canonicalRequest(const R2Request &request, const QByteArray &payloadHash)
{
    const QString method = request.method.isEmpty() ? QStringLiteral("GET") : QString::fromLatin1(request.method);
    return method + u'\n' + canonicalURI(request.url) + u'\n' + canonicalQueryString(request.url) + u'\n' +
           canonicalHeaders(request) + u'\n' + signedHeaders(request) + u'\n' + QString::fromLatin1(payloadHash);
}

QString R2RequestSigner::sha256Hex(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

QByteArray R2RequestSigner::hmacSHA256(const QByteArray &key, const QByteArray &message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

QString R2RequestSigner::signature(const QString &stringToSign, const QString &secretKey, const QString &dateStamp,
                                   const QString &region, const QString &service)
{
    const QByteArray kDate = hmacSHA256(QByteArray("AWS4") + secretKey.toUtf8(), dateStamp.toUtf8());
    const QByteArray kRegion = hmacSHA256(kDate, region.toUtf8());
    const QByteArray kService = hmacSHA256(kRegion, service.toUtf8());
    const QByteArray kSigning = hmacSHA256(kService, QByteArrayLiteral("aws4_request"));
    return QString::fromLatin1(hmacSHA256(kSigning, stringToSign.toUtf8()).toHex());
}

QString R2RequestSigner::headerDate(const QDateTime &instant)
{
    return QLocale::c().toString(instant.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
}

QString R2RequestSigner::amzDate(const QDateTime &instant)
{
    return QLocale::c().toString(instant.toUTC(), QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

QString R2RequestSigner::dateStamp(const QDateTime &instant)
{
    return QLocale::c().toString(instant.toUTC(), QStringLiteral("yyyyMMdd"));
}

QString R2RequestSigner::signingRegion(const R2Configuration &configuration)
{
    return configuration.region.isEmpty() ? QStringLiteral("auto") : configuration.region;
}

QString R2RequestSigner::credentialScope(const QString &dateStamp, const QString &region, const QString &service)
{
    return dateStamp + u'/' + region + u'/' + service + QStringLiteral("/aws4_request");
}

QString R2RequestSigner::stringToSign(const QString &amzDate, const QString &scope, const QString &canonicalRequest)
{
    return QString::fromLatin1(kAlgorithm) + u'\n' + amzDate + u'\n' + scope + u'\n' +
           sha256Hex(canonicalRequest.toUtf8());
}

QString R2RequestSigner::hostHeader(const QUrl &url)
{
    QString host = url.host(QUrl::FullyEncoded);
    if (host.contains(u':'))
        host = u'[' + host + u']';
    const int port = url.port();
    const QString scheme = url.scheme().toLower();
    const bool isDefault = port < 0 || (scheme == u"http" && port == 80) || (scheme == u"https" && port == 443);
    return isDefault ? host : host + u':' + QString::number(port);
}

QString R2RequestSigner::authorizationHeader(const R2Request &request, const R2Configuration &configuration,
                                             const QDateTime &instant)
{
    const QString region = signingRegion(configuration);
    const QString stamp = dateStamp(instant);
    const QString scope = credentialScope(stamp, region, QString::fromLatin1(kService));
    const QString toSign = stringToSign(amzDate(instant), scope, canonicalRequest(request));
    const QString signed_ =
        signature(toSign, configuration.secretAccessKey, stamp, region, QString::fromLatin1(kService));
    return QString::fromLatin1(kAlgorithm) + QStringLiteral(" Credential=") + configuration.accessKeyId + u'/' + scope +
           QStringLiteral(", SignedHeaders=") + signedHeaders(request) + QStringLiteral(", Signature=") + signed_;
}

void R2RequestSigner::signRequest(R2Request &request, const R2Configuration &configuration, const QDateTime &instant)
{
    if (!request.url.isEmpty()) {
        const QString path = request.url.path(QUrl::FullyEncoded);
        if (!path.isEmpty())
            console::print(QStringLiteral("🔍 URL path: ") + path);
        console::print(QStringLiteral("🔍 Raw query string: ") + request.url.query(QUrl::FullyEncoded));
    }
    request.setHeader("Date", headerDate(instant).toLatin1());
    request.setHeader("x-amz-date", amzDate(instant).toLatin1());
    if (!request.url.host().isEmpty())
        request.setHeader("Host", hostHeader(request.url).toUtf8());
    request.setHeader("x-amz-content-sha256", kUnsignedPayload);
    const QString authorization = authorizationHeader(request, configuration, instant);
    console::print(QStringLiteral("🔍 Canonical URI: ") + canonicalURI(request.url));
    console::print(QStringLiteral("🔍 Full request URL: ") +
                   (request.url.isEmpty() ? QStringLiteral("nil") : request.url.toString(QUrl::FullyEncoded)));
    request.setHeader("Authorization", authorization.toUtf8());
}

} // namespace tessaro
