// Addressing and AWS Signature V4 of the object store client: URL forms, the
// canonical parts, the published test vectors, and botocore's signer as an
// independent oracle over the requests the client really builds.
#include "console.h"
#include "r2_request_signer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QTest>
#include <QTimeZone>

using Headers = QList<QPair<QByteArray, QByteArray>>;

using namespace tessaro;

namespace {

R2Configuration configuration(const QString &endpoint, const QString &bucket, const QString &region = {})
{
    return R2Configuration{endpoint, QStringLiteral("AKIDTESSARO"), QStringLiteral("secret/with+chars=="), bucket,
                           region};
}

const QDateTime kInstant(QDate(2025, 12, 15), QTime(20, 10, 23), Qt::UTC);

} // namespace

class TestR2RequestSigner : public QObject {
    Q_OBJECT

private slots:
    void objectUrl_data();
    void objectUrl();
    void uriEncode_data();
    void uriEncode();
    void canonicalQueryIsSortedAndFullyEscaped();
    void canonicalHeadersAreLowercaseSortedAndTrimmed();
    void signedRequestCarriesTheFixedHeaders();
    void dateFormsIgnoreTheUserLocale();
    void publishedTestVectors_data();
    void publishedTestVectors();
    void signaturesEqualBotocore();
    void signingLogsNoSecretOrSignature();
};

void TestR2RequestSigner::objectUrl_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("bucket");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("canonicalUri");

    QTest::newRow("path style, bucket root") << "https://acct.r2.example.com"
                                             << "media"
                                             << ""
                                             << "https://acct.r2.example.com/media"
                                             << "/media";
    QTest::newRow("blank and plus in key") << "https://acct.r2.example.com"
                                           << "media"
                                           << "photos/a b+c.txt"
                                           << "https://acct.r2.example.com/media/photos/a%20b%2Bc.txt"
                                           << "/media/photos/a%20b%2Bc.txt";
    QTest::newRow("folder key keeps its slash") << "https://e.example.com"
                                                << "b"
                                                << "folder/"
                                                << "https://e.example.com/b/folder/"
                                                << "/b/folder/";
    QTest::newRow("one trailing slash dropped after trimming") << "https://e.example.com//  "
                                                               << "b"
                                                               << "k"
                                                               << "https://e.example.com//b/k"
                                                               << "//b/k";
    QTest::newRow("virtual host: host starts with bucket and dot") << "https://media.acct.example.com"
                                                                   << "media"
                                                                   << "x/y.png"
                                                                   << "https://media.acct.example.com/x/y.png"
                                                                   << "/x/y.png";
    QTest::newRow("virtual host listing is the endpoint") << "https://media.acct.example.com/"
                                                          << "media"
                                                          << ""
                                                          << "https://media.acct.example.com"
                                                          << "/";
    QTest::newRow("bucket and dot elsewhere stays path style") << "https://acct.media.example.com"
                                                               << "media"
                                                               << "k"
                                                               << "https://acct.media.example.com/media/k"
                                                               << "/media/k";
    QTest::newRow("bucket and dot in the path stays path style") << "http://127.0.0.1:9000/media.x"
                                                                 << "media"
                                                                 << ""
                                                                 << "http://127.0.0.1:9000/media.x/media"
                                                                 << "/media.x/media";
    QTest::newRow("unicode and reserved characters") << "https://e.example.com"
                                                     << "b"
                                                     << "d/é~!'()*&=.png"
                                                     << "https://e.example.com/b/d/%C3%A9~%21%27%28%29%2A%26%3D.png"
                                                     << "/b/d/%C3%A9~%21%27%28%29%2A%26%3D.png";
    QTest::newRow("repeated slashes in a key stay") << "https://e.example.com"
                                                    << "b"
                                                    << "a//b"
                                                    << "https://e.example.com/b/a//b"
                                                    << "/b/a//b";
}

void TestR2RequestSigner::objectUrl()
{
    QFETCH(QString, endpoint);
    QFETCH(QString, bucket);
    QFETCH(QString, key);
    QFETCH(QString, url);
    QFETCH(QString, canonicalUri);
    const QString built = R2RequestSigner::objectURL(configuration(endpoint, bucket), key);
    QCOMPARE(built, url);
    // What goes on the wire is what was signed: the parsed URL keeps the escapes.
    const QUrl parsed(built, QUrl::StrictMode);
    QVERIFY(parsed.isValid());
    QCOMPARE(R2RequestSigner::canonicalURI(parsed), canonicalUri);
    QCOMPARE(QString::fromLatin1(parsed.toEncoded()), url);
}

void TestR2RequestSigner::uriEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("blank is %20, never +") << "a b"
                                           << "a%20b";
    QTest::newRow("slash") << "a/b"
                           << "a%2Fb";
    QTest::newRow("two-byte letter") << "é"
                                     << "%C3%A9";
    QTest::newRow("unreserved copied") << "AZaz09-._~"
                                       << "AZaz09-._~";
    QTest::newRow("query delimiters") << "a+b=c&d"
                                      << "a%2Bb%3Dc%26d";
    QTest::newRow("four-byte character") << QString::fromUtf8("\xF0\x9F\x93\x81") << "%F0%9F%93%81";
}

void TestR2RequestSigner::uriEncode()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(R2RequestSigner::uriEncode(text), encoded);
}

void TestR2RequestSigner::canonicalQueryIsSortedAndFullyEscaped()
{
    const QUrl url(QStringLiteral("https://e.example.com/b?prefix=a%2Fb%20c%2B&continuation-token=tok%2B1%3D&"
                                  "delimiter=%2F&list-type=2"),
                   QUrl::StrictMode);
    QCOMPARE(R2RequestSigner::canonicalQueryString(url),
             QStringLiteral("continuation-token=tok%2B1%3D&delimiter=%2F&list-type=2&prefix=a%2Fb%20c%2B"));
    QCOMPARE(R2RequestSigner::canonicalQueryString(QUrl(QStringLiteral("https://e.example.com/b"))), QString());
    QCOMPARE(R2RequestSigner::canonicalQueryString(
                 QUrl(QStringLiteral("https://e.example.com/b?max-keys=1&list-type=2"), QUrl::StrictMode)),
             QStringLiteral("list-type=2&max-keys=1"));
}

void TestR2RequestSigner::canonicalHeadersAreLowercaseSortedAndTrimmed()
{
    R2Request request;
    request.setHeader("X-Amz-Date", "20251215T201023Z");
    request.setHeader("Content-Type", "  application/octet-stream \t");
    request.setHeader("host", "e.example.com");
    request.setHeader("content-type", "text/plain"); // the same field, in another case
    QCOMPARE(request.headers().size(), 3);
    QCOMPARE(R2RequestSigner::canonicalHeaders(request),
             QStringLiteral("content-type:text/plain\nhost:e.example.com\nx-amz-date:20251215T201023Z\n"));
    QCOMPARE(R2RequestSigner::signedHeaders(request), QStringLiteral("content-type;host;x-amz-date"));
    request.setHeader("Content-Type", "  spaced  value ");
    QVERIFY(R2RequestSigner::canonicalHeaders(request).startsWith(QStringLiteral("content-type:spaced  value\n")));
}

void TestR2RequestSigner::signedRequestCarriesTheFixedHeaders()
{
    const R2Configuration config =
        configuration(QStringLiteral("https://acct.r2.example.com"), QStringLiteral("media"));
    R2Request request;
    request.url =
        QUrl(R2RequestSigner::objectURL(config, {}) + QStringLiteral("?delimiter=%2F&list-type=2"), QUrl::StrictMode);
    R2RequestSigner::signRequest(request, config, kInstant);
    QCOMPARE(request.header("Date").value(), QByteArray("Mon, 15 Dec 2025 20:10:23 GMT"));
    QCOMPARE(request.header("x-amz-date").value(), QByteArray("20251215T201023Z"));
    QCOMPARE(request.header("Host").value(), QByteArray("acct.r2.example.com"));
    QCOMPARE(request.header("x-amz-content-sha256").value(), QByteArray("UNSIGNED-PAYLOAD"));
    const QString authorization = QString::fromUtf8(request.header("Authorization").value());
    QVERIFY2(authorization.startsWith(QStringLiteral("AWS4-HMAC-SHA256 Credential=AKIDTESSARO/20251215/auto/s3/"
                                                     "aws4_request, SignedHeaders=date;host;x-amz-content-sha256;"
                                                     "x-amz-date, Signature=")),
             qPrintable(authorization));

    // A region given replaces "auto" in the scope.
    R2Request regional;
    regional.url = request.url;
    R2RequestSigner::signRequest(regional, configuration(config.endpoint, config.bucketName, "eu-west-1"), kInstant);
    QVERIFY(regional.header("Authorization")->contains("/20251215/eu-west-1/s3/aws4_request"));

    // A request without a URL signs with "/" and sets no Host.
    R2Request bare;
    R2RequestSigner::signRequest(bare, config, kInstant);
    QVERIFY(!bare.header("Host"));
    QVERIFY(R2RequestSigner::canonicalRequest(bare).startsWith(QStringLiteral("GET\n/\n\n")));

    // A port other than the scheme's default is part of the signed host.
    QCOMPARE(R2RequestSigner::hostHeader(QUrl(QStringLiteral("http://127.0.0.1:4568/b"))),
             QStringLiteral("127.0.0.1:4568"));
    QCOMPARE(R2RequestSigner::hostHeader(QUrl(QStringLiteral("https://e.example.com:443/b"))),
             QStringLiteral("e.example.com"));
}

void TestR2RequestSigner::dateFormsIgnoreTheUserLocale()
{
    const QLocale previous;
    for (const char *name : {"ar_EG", "th_TH", "fa_IR", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        QCOMPARE(R2RequestSigner::headerDate(kInstant), QStringLiteral("Mon, 15 Dec 2025 20:10:23 GMT"));
        QCOMPARE(R2RequestSigner::amzDate(kInstant), QStringLiteral("20251215T201023Z"));
        QCOMPARE(R2RequestSigner::dateStamp(kInstant.toTimeZone(QTimeZone("Asia/Tokyo"))), QStringLiteral("20251215"));
    }
    QLocale::setDefault(previous);
}

void TestR2RequestSigner::publishedTestVectors_data()
{
    // From the AWS Signature Version 4 test suite (service "service",
    // us-east-1, 2015-08-30) and the Amazon S3 signing examples (2013-05-24).
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("url");
    QTest::addColumn<Headers>("headers");
    QTest::addColumn<QByteArray>("payloadHash");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("amzDate");
    QTest::addColumn<QString>("signature");

    const QByteArray emptyHash("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    const QString suiteSecret = QStringLiteral("wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY");
    const Headers suite{{"Host", "example.amazonaws.com"}, {"X-Amz-Date", "20150830T123600Z"}};
    QTest::newRow("get-vanilla") << "GET"
                                 << "https://example.amazonaws.com/" << suite << emptyHash << suiteSecret << "service"
                                 << "20150830T123600Z"
                                 << "5fa00fa31553b73ebf1942676e86291e8372ff2a2260956d9b8aae1d763fbf31";
    QTest::newRow("get-vanilla-query-order-key-case")
        << "GET"
        << "https://example.amazonaws.com/?Param2=value2&Param1=value1" << suite << emptyHash << suiteSecret
        << "service"
        << "20150830T123600Z"
        << "b97d918cfa904a5beff61c982a1b6f458b799221646efd99d3219ec94cdf2500";
    QTest::newRow("get-vanilla-empty-query-key")
        << "GET"
        << "https://example.amazonaws.com/?Param1=value1" << suite << emptyHash << suiteSecret << "service"
        << "20150830T123600Z"
        << "a67d582fa61cc504c4bae71f336f98b97f1ea3c7a6bfe1b6e45aec72011b9aeb";
    QTest::newRow("get-vanilla-utf8-query")
        << "GET"
        << "https://example.amazonaws.com/?%E1%88%B4=bar" << suite << emptyHash << suiteSecret << "service"
        << "20150830T123600Z"
        << "2cdec8eed098649ff3a119c94853b13c643bcf08f8b0a1d91e12c9027818dd04";
    QTest::newRow("post-vanilla") << "POST"
                                  << "https://example.amazonaws.com/" << suite << emptyHash << suiteSecret << "service"
                                  << "20150830T123600Z"
                                  << "5da7c1a2acd57cee7505fc6676e4e544621c30862966e37dddb68e92efbe5d6b";

    const QString s3Secret = QStringLiteral("wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY");
    QTest::newRow("s3 GET object with range") << "GET"
                                              << "https://examplebucket.s3.amazonaws.com/test.txt"
                                              << Headers{{"Host", "examplebucket.s3.amazonaws.com"},
                                                         {"Range", "bytes=0-9"},
                                                         {"x-amz-content-sha256", emptyHash},
                                                         {"x-amz-date", "20130524T000000Z"}}
                                              << emptyHash << s3Secret << "s3"
                                              << "20130524T000000Z"
                                              << "f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41";
    const QByteArray putHash("44ce7dd67c959e0d3524ffac1771dfbba87d2b6b4b4e99e42034a8b803f8b072");
    QTest::newRow("s3 PUT object") << "PUT"
                                   << "https://examplebucket.s3.amazonaws.com/test%24file.text"
                                   << Headers{{"Host", "examplebucket.s3.amazonaws.com"},
                                              {"Date", "Fri, 24 May 2013 00:00:00 GMT"},
                                              {"x-amz-date", "20130524T000000Z"},
                                              {"x-amz-storage-class", "REDUCED_REDUNDANCY"},
                                              {"x-amz-content-sha256", putHash}}
                                   << putHash << s3Secret << "s3"
                                   << "20130524T000000Z"
                                   << "98ad721746da40c64f1a55b78f14c238d841ea1380cd77a1b5971af0ece108bd";
    QTest::newRow("s3 GET bucket listing") << "GET"
                                           << "https://examplebucket.s3.amazonaws.com/?max-keys=2&prefix=J"
                                           << Headers{{"Host", "examplebucket.s3.amazonaws.com"},
                                                      {"x-amz-content-sha256", emptyHash},
                                                      {"x-amz-date", "20130524T000000Z"}}
                                           << emptyHash << s3Secret << "s3"
                                           << "20130524T000000Z"
                                           << "34b48302e7b5fa45bde8084f4b7868a86f0a534bc59db6670ed5711ef69dc6f7";
}

void TestR2RequestSigner::publishedTestVectors()
{
    QFETCH(QString, method);
    QFETCH(QString, url);
    QFETCH(Headers, headers);
    QFETCH(QByteArray, payloadHash);
    QFETCH(QString, secret);
    QFETCH(QString, service);
    QFETCH(QString, amzDate);
    QFETCH(QString, signature);

    R2Request request;
    request.method = method.toLatin1();
    request.url = QUrl(url, QUrl::StrictMode);
    for (const auto &[name, value] : headers)
        request.setHeader(name, value);
    const QString dateStamp = amzDate.left(8);
    const QString scope = R2RequestSigner::credentialScope(dateStamp, QStringLiteral("us-east-1"), service);
    const QString toSign =
        R2RequestSigner::stringToSign(amzDate, scope, R2RequestSigner::canonicalRequest(request, payloadHash));
    QCOMPARE(R2RequestSigner::signature(toSign, secret, dateStamp, QStringLiteral("us-east-1"), service), signature);
}

void TestR2RequestSigner::signaturesEqualBotocore()
{
    struct Case {
        QString endpoint, bucket, region, method, key, query;
        QList<QPair<QByteArray, QByteArray>> headers;
    };
    const QString local = QStringLiteral("http://127.0.0.1:4568");
    const QString remote = QStringLiteral("https://acct.r2.example.com");
    const QList<Case> cases = {
        {remote, "media", "", "GET", "", "delimiter=%2F&list-type=2", {}},
        {remote,
         "media",
         "",
         "GET",
         "",
         "prefix=photos%2F2024%2F&continuation-token=1%2Fab%2Bc%3D%3D&delimiter=%2F&list-type=2",
         {}},
        {local, "media", "us-east-1", "GET", "", "prefix=a%20b%2F&delimiter=%2F&list-type=2", {}},
        {remote,
         "media",
         "",
         "PUT",
         "photos/a b+c.txt",
         "",
         {{"Content-Type", "application/octet-stream"}, {"Content-Length", "11"}}},
        {remote,
         "media",
         "eu-west-1",
         "PUT",
         "new folder/",
         "",
         {{"Content-Type", "application/x-directory"}, {"Content-Length", "0"}}},
        {remote, "media", "", "PUT", "b.txt", "", {{"x-amz-copy-source", "/media/d%C3%A9j%C3%A0/a%20b.txt"}}},
        {local, "media", "", "DELETE", "dé/jà/é~!'()*.png", "", {}},
        {"https://media.acct.example.com", "media", "", "GET", "", "delimiter=%2F&list-type=2", {}},
        {"https://media.acct.example.com", "media", "", "HEAD", "x/y z.png", "", {}},
        {remote, "media", "", "GET", "", "list-type=2&max-keys=1", {}},
    };

    QJsonArray input;
    QList<R2Request> requests;
    QStringList canonical;
    for (const Case &c : cases) {
        const R2Configuration config{c.endpoint, QStringLiteral("AKID/with+odd=chars"),
                                     QStringLiteral("s3cr3t/Key+with=padding=="), c.bucket, c.region};
        R2Request request;
        request.method = c.method.toLatin1();
        QString url = R2RequestSigner::objectURL(config, c.key);
        if (!c.query.isEmpty())
            url += u'?' + c.query;
        request.url = QUrl(url, QUrl::StrictMode);
        for (const auto &[name, value] : c.headers)
            request.setHeader(name, value);
        R2RequestSigner::signRequest(request, config, kInstant);
        QJsonArray headers;
        R2Request asSigned; // the request as the signature saw it, before Authorization
        asSigned.method = request.method;
        asSigned.url = request.url;
        for (const auto &[name, value] : request.headers()) {
            if (name.compare("Authorization", Qt::CaseInsensitive) == 0)
                continue;
            headers.append(QJsonArray{QString::fromLatin1(name), QString::fromUtf8(value)});
            asSigned.setHeader(name, value);
        }
        canonical.append(R2RequestSigner::canonicalRequest(asSigned));
        // On the wire an empty path is sent as "/".
        QUrl wire = request.url;
        if (wire.path().isEmpty())
            wire.setPath(QStringLiteral("/"));
        input.append(QJsonObject{{"method", c.method},
                                 {"url", QString::fromLatin1(wire.toEncoded())},
                                 {"headers", headers},
                                 {"accessKeyId", config.accessKeyId},
                                 {"secretAccessKey", config.secretAccessKey},
                                 {"region", R2RequestSigner::signingRegion(config)},
                                 {"timestamp", R2RequestSigner::amzDate(kInstant)}});
        requests.append(request);
    }

    QProcess oracle;
    oracle.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(BOTOCORE_SIGNER)});
    QVERIFY2(oracle.waitForStarted(), qPrintable(oracle.errorString()));
    oracle.write(QJsonDocument(input).toJson());
    oracle.closeWriteChannel();
    QVERIFY(oracle.waitForFinished(60000));
    QVERIFY2(oracle.exitCode() == 0, oracle.readAllStandardError().constData());
    const QJsonArray answers = QJsonDocument::fromJson(oracle.readAllStandardOutput()).array();
    QCOMPARE(answers.size(), requests.size());
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const QJsonObject answer = answers.at(i).toObject();
        QCOMPARE(canonical.at(i), answer.value("canonicalRequest").toString());
        QCOMPARE(QString::fromUtf8(requests.at(i).header("Authorization").value()),
                 answer.value("authorization").toString());
    }
}

void TestR2RequestSigner::signingLogsNoSecretOrSignature()
{
    const R2Configuration config =
        configuration(QStringLiteral("https://acct.r2.example.com"), QStringLiteral("media"));
    ConsoleCapture capture;
    R2Request request;
    request.url =
        QUrl(R2RequestSigner::objectURL(config, QStringLiteral("a.txt")) + QStringLiteral("?x=1"), QUrl::StrictMode);
    R2RequestSigner::signRequest(request, config, kInstant);
    const QString authorization = QString::fromUtf8(request.header("Authorization").value());
    const QString signature = authorization.section(QStringLiteral("Signature="), 1);
    QCOMPARE(signature.size(), 64);
    QVERIFY(!capture.lines().isEmpty());
    for (const QString &line : capture.lines()) {
        QVERIFY2(!line.contains(config.secretAccessKey), qPrintable(line));
        QVERIFY2(!line.contains(signature), qPrintable(line));
        QVERIFY2(!line.contains(QStringLiteral("AWS4-HMAC-SHA256")), qPrintable(line));
        QVERIFY2(!line.contains(QStringLiteral("UNSIGNED-PAYLOAD")), qPrintable(line));
    }
}

QTEST_GUILESS_MAIN(TestR2RequestSigner)
#include "tst_r2_request_signer.moc"
