// The values of a bucket listing and the parser that reads it.
#include "file_sort_option.h"
#include "r2_configuration.h"
#include "r2_file_item.h"
#include "r2_service_error.h"
#include "r2_xml_parser.h"
#include "rfc3339_date.h"

#include <QTest>

using namespace tessaro;

namespace {

QByteArray listing(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<ListBucketResult xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">\n"
           "  <Name>media</Name>\n  <Prefix>photos/</Prefix>\n  <KeyCount>3</KeyCount>\n  <MaxKeys>1000</MaxKeys>\n"
           "  <Delimiter>/</Delimiter>\n" +
           body + "</ListBucketResult>\n";
}

QByteArray contents(const QByteArray &key, const QByteArray &size = "1",
                    const QByteArray &lastModified = "2024-05-01T10:20:30.123Z",
                    const QByteArray &etag = "&quot;abc123&quot;")
{
    return "  <Contents>\n    <Key>" + key + "</Key>\n    <LastModified>" + lastModified +
           "</LastModified>\n    <ETag>" + etag + "</ETag>\n    <Size>" + size +
           "</Size>\n    <Owner><ID>x</ID></Owner>\n    <StorageClass>STANDARD</StorageClass>\n  </Contents>\n";
}

} // namespace

class TestR2Listing : public QObject {
    Q_OBJECT

private slots:
    void kindAndIcon_data();
    void kindAndIcon();
    void sortOptionsReadOnlyTheirExactLabels();
    void configurationValidity();
    void parsesEntriesPrefixesAndPaging();
    void fieldValues_data();
    void fieldValues();
    void keysAreTakenAsTheyStand();
    void errorDocumentIsNoListingAndMalformedFails();
    void rfc3339_data();
    void rfc3339();
};

void TestR2Listing::kindAndIcon_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("icon");
    QTest::newRow("uppercase image extension") << "photos/Beach.JPG" << int(FileKind::image) << "photo";
    QTest::newRow("no extension") << "notes" << int(FileKind::other) << "doc";
    QTest::newRow("archive kind, generic icon") << "backup.tar.gz" << int(FileKind::archive) << "doc";
    QTest::newRow("folder named like a video") << "videos.mp4/" << int(FileKind::folder) << "folder.fill";
    QTest::newRow("m4v is a video with the doc icon") << "clip.m4v" << int(FileKind::video) << "doc";
    QTest::newRow("pdf") << "report.pdf" << int(FileKind::document) << "doc.text";
    QTest::newRow("text") << "a/readme.TXT" << int(FileKind::document) << "doc.plaintext";
    QTest::newRow("zip") << "a.zip" << int(FileKind::archive) << "archivebox";
    QTest::newRow("audio") << "song.flac" << int(FileKind::audio) << "music.note";
    QTest::newRow("ogg is audio with the doc icon") << "song.ogg" << int(FileKind::audio) << "doc";
    QTest::newRow("dot in a folder name only") << "v1.2/readme" << int(FileKind::other) << "doc";
}

void TestR2Listing::kindAndIcon()
{
    QFETCH(QString, key);
    QFETCH(int, kind);
    QFETCH(QString, icon);
    R2FileItem item;
    item.key = key;
    item.isFolder = key.endsWith(u'/');
    QCOMPARE(int(item.kind()), kind);
    QCOMPARE(item.icon(), icon);
}

void TestR2Listing::sortOptionsReadOnlyTheirExactLabels()
{
    QCOMPARE(fileSortOptionFromRawValue(QStringLiteral("Date Modified")), FileSortOption::dateModified);
    QVERIFY(!fileSortOptionFromRawValue(QStringLiteral("date modified")));
    QVERIFY(!fileSortOptionFromRawValue(QStringLiteral("Date")));
    QStringList labels;
    for (const FileSortOption option : allFileSortOptions())
        labels << rawValue(option);
    QCOMPARE(labels, QStringList({"Name", "Type", "Size", "Date Modified"}));
}

void TestR2Listing::configurationValidity()
{
    R2Configuration config{"https://e.example.com", "id", "secret", "bucket", ""};
    QVERIFY(config.isValid());
    config.endpoint.clear();
    QVERIFY(!config.isValid());
    config.endpoint = "https://e.example.com";
    config.accessKeyId = "id\r\nX-Injected: 1";
    QVERIFY(config.hasControlCharacters());
}

void TestR2Listing::parsesEntriesPrefixesAndPaging()
{
    const QByteArray document = listing(contents("photos/a.jpg") + contents("photos/2024/", "0") +
                                        "  <CommonPrefixes><Prefix>photos/trip/</Prefix></CommonPrefixes>\n"
                                        "  <CommonPrefixes><Prefix>photos/trip/</Prefix></CommonPrefixes>\n"
                                        "  <CommonPrefixes><Prefix>photos/b &amp; c/</Prefix></CommonPrefixes>\n"
                                        "  <IsTruncated>TRUE</IsTruncated>\n"
                                        "  <NextContinuationToken>1ab/c+d==</NextContinuationToken>\n");
    const R2ListingResult result = R2XMLParser().parse(document);
    QCOMPARE(result.files.size(), 2);
    QCOMPARE(result.files[0].key, QStringLiteral("photos/a.jpg"));
    QCOMPARE(result.files[0].name, QStringLiteral("a.jpg"));
    QVERIFY(!result.files[0].isFolder);
    QCOMPARE(result.files[1].name, QStringLiteral("2024"));
    QVERIFY(result.files[1].isFolder);
    // The document's own Prefix is the request's, not a folder in it.
    QCOMPARE(result.commonPrefixes, QStringList({"photos/trip/", "photos/b & c/"}));
    QVERIFY(result.isTruncated);
    QCOMPARE(result.continuationToken, QStringLiteral("1ab/c+d=="));
    QVERIFY(result.files[0].id != result.files[1].id);

    // The same document read twice gives entries that are not equal: each gets its own id.
    const R2ListingResult again = R2XMLParser().parse(document);
    QVERIFY(!(again.files[0] == result.files[0]));
    R2FileItem copy = again.files[0];
    QVERIFY(copy == again.files[0]);
    QCOMPARE(qHash(copy), qHash(again.files[0]));

    const R2ListingResult last = R2XMLParser().parse(listing(contents("x") + "<IsTruncated>1</IsTruncated>"));
    QVERIFY(!last.isTruncated);
    QVERIFY(!last.continuationToken);
}

void TestR2Listing::fieldValues_data()
{
    QTest::addColumn<QByteArray>("size");
    QTest::addColumn<QByteArray>("lastModified");
    QTest::addColumn<QByteArray>("etag");
    QTest::addColumn<qint64>("expectedSize");
    QTest::addColumn<bool>("dateRead");
    QTest::addColumn<QString>("expectedEtag");
    QTest::newRow("plain") << QByteArray("1234") << QByteArray("2024-05-01T10:20:30.123Z")
                           << QByteArray("&quot;e1&quot;") << qint64(1234) << true << "e1";
    QTest::newRow("size with junk") << QByteArray("12x") << QByteArray("2024-05-01T10:20:30Z") << QByteArray("e")
                                    << qint64(0) << true << "e";
    QTest::newRow("size with plus") << QByteArray("+42") << QByteArray("2024-05-01T12:20:30+02:00")
                                    << QByteArray("\"q\"") << qint64(42) << true << "q";
    QTest::newRow("size past 64 bits") << QByteArray("9223372036854775808") << QByteArray("") << QByteArray("")
                                       << qint64(0) << false << "";
    QTest::newRow("largest size") << QByteArray("9223372036854775807") << QByteArray("2024-05-01T10:20:30")
                                  << QByteArray("") << std::numeric_limits<qint64>::max() << false << "";
    QTest::newRow("blank around values") << QByteArray("  7\n") << QByteArray("\n 2024-05-01T10:20:30.5Z ")
                                         << QByteArray(" t ") << qint64(7) << true << "t";
}

void TestR2Listing::fieldValues()
{
    QFETCH(QByteArray, size);
    QFETCH(QByteArray, lastModified);
    QFETCH(QByteArray, etag);
    QFETCH(qint64, expectedSize);
    QFETCH(bool, dateRead);
    QFETCH(QString, expectedEtag);
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const R2ListingResult result = R2XMLParser().parse(listing(contents("k.txt", size, lastModified, etag)));
    QCOMPARE(result.files.size(), 1);
    const R2FileItem &item = result.files.first();
    QCOMPARE(item.size, expectedSize);
    QCOMPARE(item.etag, expectedEtag);
    if (dateRead) {
        QCOMPARE(item.lastModified.toUTC().date(), QDate(2024, 5, 1));
        QCOMPARE(item.lastModified.toUTC().time().hour(), 10);
    } else {
        QVERIFY(item.lastModified >= before.addSecs(-1)); // the time of parsing
    }
}

void TestR2Listing::keysAreTakenAsTheyStand()
{
    const R2ListingResult result = R2XMLParser().parse(
        listing(contents(" lead and trail ") + contents("a &amp; b &lt;c&gt;.txt") + contents("d\xC3\xA9j\xC3\xA0/") +
                "<CommonPrefixes><Prefix> spaced/</Prefix></CommonPrefixes>"));
    QCOMPARE(result.files.size(), 3);
    QCOMPARE(result.files[0].key, QStringLiteral(" lead and trail "));
    QCOMPARE(result.files[1].key, QStringLiteral("a & b <c>.txt"));
    QCOMPARE(result.files[2].name, QString::fromUtf8("d\xC3\xA9j\xC3\xA0"));
    QCOMPARE(result.commonPrefixes, QStringList({" spaced/"}));
}

void TestR2Listing::errorDocumentIsNoListingAndMalformedFails()
{
    const QByteArray error = "<?xml version=\"1.0\"?><Error><Code>NoSuchBucket</Code>"
                             "<Message>The specified bucket does not exist</Message></Error>";
    const R2ListingResult result = R2XMLParser().parse(error);
    QVERIFY(result.files.isEmpty());
    QVERIFY(result.commonPrefixes.isEmpty());
    QVERIFY(!result.isTruncated);
    const auto storeError = parseStoreError(error);
    QVERIFY(storeError);
    QCOMPARE(storeError->code, QStringLiteral("NoSuchBucket"));
    QVERIFY(!parseStoreError(listing({})));

    const QByteArray full = listing(contents("a.txt"));
    for (const QByteArray &broken : {full.left(full.size() / 2), QByteArray(), QByteArray("<a><b></a>")}) {
        try {
            R2XMLParser().parse(broken);
            QFAIL("a malformed document was accepted");
        } catch (const R2ServiceError &failure) {
            QCOMPARE(failure.kind(), R2ServiceError::Kind::operationFailed);
            QCOMPARE(QString::fromUtf8(failure.what()),
                     QStringLiteral("Operation failed: Failed to parse XML response"));
        }
    }
}

void TestR2Listing::rfc3339_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    const QDateTime base(QDate(2024, 5, 1), QTime(10, 20, 30), Qt::UTC);
    QTest::newRow("zulu with millis") << "2024-05-01T10:20:30.123Z" << base.addMSecs(123);
    QTest::newRow("negative offset") << "2024-05-01T05:20:30-05:00" << base;
    QTest::newRow("long fraction") << "2024-05-01T10:20:30.123456789Z" << base.addMSecs(123);
    QTest::newRow("no zone") << "2024-05-01T10:20:30" << QDateTime();
    QTest::newRow("bad month") << "2024-13-01T10:20:30Z" << QDateTime();
    QTest::newRow("trailing junk") << "2024-05-01T10:20:30Zx" << QDateTime();
    QTest::newRow("empty fraction") << "2024-05-01T10:20:30.Z" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
}

void TestR2Listing::rfc3339()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const auto parsed = parseRfc3339(text);
    QCOMPARE(parsed.has_value(), expected.isValid());
    if (parsed)
        QCOMPARE(*parsed, expected);
}

QTEST_GUILESS_MAIN(TestR2Listing)
#include "tst_r2_listing.moc"
