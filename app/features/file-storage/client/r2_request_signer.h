#pragma once

#include "r2_configuration.h"
#include "r2_request.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tessaro {

// AWS Signature Version 4 for the object store, with an unsigned payload.
// Everything here reads only its arguments and the clock, so the connection
// test can sign with settings that are not saved yet. Nothing here logs a
// header value, the secret, a derived key, the string to sign or the signature.
class R2RequestSigner {
public:
    static constexpr char kAlgorithm[] = "AWS4-HMAC-SHA256";
    static constexpr char kService[] = "s3";
    static constexpr char kUnsignedPayload[] = "UNSIGNED-PAYLOAD";

    // Path style (endpoint/bucket/key) unless the endpoint's host starts with
    // the bucket name and a dot (endpoint/key). The key is escaped segment by
    // segment, so its "/" stay.
    static QString objectURL(const R2Configuration &configuration, const QString &key);
    // Every byte outside A-Z a-z 0-9 - . _ ~ becomes %XX (uppercase hex) of its UTF-8 form.
    static QString uriEncode(const QString &text);
    // The key's segments escaped with uriEncode, joined with "/".
    static QString encodeKeyPath(const QString &key);

    static QString canonicalURI(const QUrl &url);
    static QString canonicalQueryString(const QUrl &url);
    static QString canonicalHeaders(const R2Request &request);
    static QString signedHeaders(const R2Request &request);
    static QString canonicalRequest(const R2Request &request,
                                    const QByteArray &payloadHash = QByteArray(kUnsignedPayload));

    static QString sha256Hex(const QByteArray &data);
    static QByteArray hmacSHA256(const QByteArray &key, const QByteArray &message);
    static QString signature(const QString &stringToSign, const QString &secretKey, const QString &dateStamp,
                             const QString &region, const QString &service);

    static QString headerDate(const QDateTime &instant);
    static QString amzDate(const QDateTime &instant);
    static QString dateStamp(const QDateTime &instant);
    // The configuration's region, or "auto" when it is empty.
    static QString signingRegion(const R2Configuration &configuration);
    static QString credentialScope(const QString &dateStamp, const QString &region, const QString &service);
    static QString stringToSign(const QString &amzDate, const QString &scope, const QString &canonicalRequest);
    // The Host header value: the host name, plus ":port" when the port is not
    // the scheme's default (the server checks the host it was reached at).
    static QString hostHeader(const QUrl &url);

    static QString authorizationHeader(const R2Request &request, const R2Configuration &configuration,
                                       const QDateTime &instant);
    // Sets Date, x-amz-date, Host, x-amz-content-sha256 and Authorization.
    static void signRequest(R2Request &request, const R2Configuration &configuration,
                            const QDateTime &instant = QDateTime::currentDateTimeUtc());
};

} // namespace tessaro
