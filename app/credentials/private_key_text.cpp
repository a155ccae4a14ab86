#include "private_key_text.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace tessaro {

namespace {

constexpr QLatin1StringView kBeginLabel("BEGIN PRIVATE KEY");
constexpr QLatin1StringView kEndLabel("END PRIVATE KEY");
constexpr QLatin1StringView kBeginLine("-----BEGIN PRIVATE KEY-----");
constexpr QLatin1StringView kEndLine("-----END PRIVATE KEY-----");

const QRegularExpression &wholeKeyID()
{
    // Anchored at the true end: "$" also matches before a final line break.
    static const QRegularExpression expression(QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9]{10}")));
    return expression;
}

} // namespace

bool isValidPrivateKey(const QString &text)
{
    return text.contains(kBeginLabel, Qt::CaseSensitive) && text.contains(kEndLabel, Qt::CaseSensitive);
}

QString normalizedPrivateKey(const QString &text)
{
    QString body = text;
    body.remove(kBeginLine, Qt::CaseSensitive);
    body.remove(kEndLine, Qt::CaseSensitive);
    QString result;
    result.reserve(body.size());
    for (const QChar c : std::as_const(body)) {
        if (!c.isSpace())
            result.append(c);
    }
    return result;
}

std::optional<QString> extractKeyID(const QString &fileNameWithoutExtension)
{
    const QStringList pieces = fileNameWithoutExtension.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (pieces.size() == 2 && pieces.at(0).toLower() == QLatin1String("authkey") &&
        wholeKeyID().match(pieces.at(1)).hasMatch())
        return pieces.at(1);
    return std::nullopt;
}

std::optional<QString> keyIDFromFilePath(const QString &path)
{
    const QString name = QFileInfo(path).completeBaseName();
    if (auto fromPrefix = extractKeyID(name))
        return fromPrefix;
    if (wholeKeyID().match(name).hasMatch())
        return name;
    static const QRegularExpression anywhere(QStringLiteral("[A-Z0-9]{10}"));
    const QRegularExpressionMatch match = anywhere.match(name);
    if (match.hasMatch())
        return match.captured(0);
    return std::nullopt;
}

} // namespace tessaro
