// Reading one listing of 100 000 keys: the listing parser against a bare
// QXmlStreamReader pass over the same document (every token read, nothing
// kept). The ratio of the two is the figure to watch; it should stay at or
// below 1.5.
#include "r2_xml_parser.h"

#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

namespace {

QByteArray makeListing(int keys)
{
    QByteArray xml;
    xml.reserve(keys * 330);
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ListBucketResult "
           "xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"><Name>media</Name><Prefix>photos/</Prefix>"
           "<KeyCount>100000</KeyCount><MaxKeys>100000</MaxKeys><Delimiter>/</Delimiter>"
           "<IsTruncated>false</IsTruncated>";
    for (int i = 0; i < keys; ++i) {
        xml += "<Contents><Key>photos/2024/trip-";
        xml += QByteArray::number(i);
        xml += "/IMG_";
        xml += QByteArray::number(100000 + i);
        xml += ".jpg</Key><LastModified>2024-05-01T10:20:30.123Z</LastModified><ETag>&quot;";
        xml += QByteArray::number(0x9dd4e461268c8034ULL + quint64(i), 16);
        xml += "c8564e155c67a6&quot;</ETag><Size>";
        xml += QByteArray::number(2048 + i * 7);
        xml += "</Size><StorageClass>STANDARD</StorageClass></Contents>";
    }
    for (int i = 0; i < 20; ++i)
        xml += "<CommonPrefixes><Prefix>photos/album-" + QByteArray::number(i) + "/</Prefix></CommonPrefixes>";
    xml += "</ListBucketResult>\n";
    return xml;
}

const QByteArray &listing()
{
    static const QByteArray document = makeListing(100000);
    return document;
}

void BM_BareXmlStreamReader(benchmark::State &state)
{
    const QByteArray &document = listing();
    for (auto _ : state) {
        QXmlStreamReader reader(document);
        reader.setNamespaceProcessing(false);
        qsizetype tokens = 0;
        while (!reader.atEnd()) {
            reader.readNext();
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * document.size());
}
BENCHMARK(BM_BareXmlStreamReader)->Unit(benchmark::kMillisecond);

void BM_ListingParser(benchmark::State &state)
{
    const QByteArray &document = listing();
    for (auto _ : state) {
        const tessaro::R2ListingResult result = tessaro::R2XMLParser().parse(document);
        benchmark::DoNotOptimize(result.files.size());
    }
    state.SetBytesProcessed(qint64(state.iterations()) * document.size());
}
BENCHMARK(BM_ListingParser)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
