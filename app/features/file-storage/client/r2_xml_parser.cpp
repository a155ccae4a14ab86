#include "r2_xml_parser.h"

#include "r2_file_item.h"
#include "r2_service_error.h"
#include "rfc3339_date.h"

#include <QRandomGenerator>
#include <QXmlStreamReader>

#include <limits>

namespace tessaro {

namespace {

enum class Field { none, key, size, lastModified, etag, token, truncated, prefix };

// Entries get fresh random ids on every listing; a fast generator is enough,
// the ids only tell rows apart.
QUuid makeId()
{
    quint64 words[2];
    QRandomGenerator::global()->fillRange(words);
    QByteArray bytes(reinterpret_cast<const char *>(words), 16);
    bytes[6] = char((bytes[6] & 0x0f) | 0x40);
    bytes[8] = char((bytes[8] & 0x3f) | 0x80);
    return QUuid::fromRfc4122(bytes);
}

} // namespace

std::optional<qint64> parseDecimal(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    qsizetype at = 0;
    if (text[0] == u'+' || text[0] == u'-') {
        negative = text[0] == u'-';
        at = 1;
    }
    if (at == text.size())
        return std::nullopt;
    // Accumulate as a negative number so the minimum fits.
    qint64 value = 0;
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    for (; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        if (value < (min + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == min)
            return std::nullopt;
        return -value;
    }
    return value;
}

R2ListingResult R2XMLParser::parse(const QByteArray &data)
{
    R2ListingResult result;
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false);

    Field field = Field::none;
    bool inContents = false;
    bool inCommonPrefixes = false;
    QString text;
    QString key;
    qint64 size = 0;
    QString lastModified;
    QString etag;

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QStringView name = reader.name();
            text.clear();
            field = Field::none;
            if (name == u"Contents") {
                inContents = true;
                key.clear();
                size = 0;
                lastModified.clear();
                etag.clear();
            } else if (name == u"CommonPrefixes") {
                inCommonPrefixes = true;
            } else if (inContents && name == u"Key") {
                field = Field::key;
            } else if (inContents && name == u"Size") {
                field = Field::size;
            } else if (inContents && name == u"LastModified") {
                field = Field::lastModified;
            } else if (inContents && name == u"ETag") {
                field = Field::etag;
            } else if (name == u"NextContinuationToken") {
                field = Field::token;
            } else if (name == u"IsTruncated") {
                field = Field::truncated;
            } else if (inCommonPrefixes && name == u"Prefix") {
                field = Field::prefix;
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (field != Field::none)
                text.append(reader.text());
            break;
        case QXmlStreamReader::EndElement: {
            // Keys and prefixes are taken as they stand: blanks at either end
            // are part of an object's name.
            switch (field) {
            case Field::none: break;
            case Field::key: key.append(text); break;
            case Field::size: size = parseDecimal(QStringView(text).trimmed()).value_or(0); break;
            case Field::lastModified: lastModified.append(QStringView(text).trimmed()); break;
            case Field::etag: etag.append(QStringView(text).trimmed()); break;
            case Field::token: {
                const QStringView token = QStringView(text).trimmed();
                if (!token.isEmpty())
                    result.continuationToken = result.continuationToken.value_or(QString()) + token.toString();
                break;
            }
            case Field::truncated:
                result.isTruncated = QStringView(text).trimmed().compare(u"true", Qt::CaseInsensitive) == 0;
                break;
            case Field::prefix:
                if (!text.isEmpty() && !result.commonPrefixes.contains(text))
                    result.commonPrefixes.append(text);
                break;
            }
            field = Field::none;
            const QStringView name = reader.name();
            if (name == u"Contents") {
                inContents = false;
                R2FileItem item;
                item.id = makeId();
                item.key = key;
                item.isFolder = key.endsWith(u'/');
                item.name = displayName(key);
                item.size = size;
                item.lastModified = parseRfc3339(lastModified).value_or(QDateTime::currentDateTimeUtc());
                item.etag = etag.remove(u'"');
                result.files.append(std::move(item));
            } else if (name == u"CommonPrefixes") {
                inCommonPrefixes = false;
            }
            break;
        }
        default: break;
        }
    }
    if (reader.hasError())
        throw R2ServiceError(R2ServiceError::Kind::operationFailed, QStringLiteral("Failed to parse XML response"));
    return result;
}

std::optional<R2StoreError> parseStoreError(const QByteArray &body)
{
    QXmlStreamReader reader(body);
    reader.setNamespaceProcessing(false);
    if (!reader.readNextStartElement() || reader.name() != u"Error")
        return std::nullopt;
    R2StoreError error;
    while (reader.readNextStartElement()) {
        if (reader.name() == u"Code")
            error.code = reader.readElementText().trimmed();
        else if (reader.name() == u"Message")
            error.message = reader.readElementText().trimmed();
        else
            reader.skipCurrentElement();
    }
    return error;
}

} // namespace tessaro
