#include "api_key_checker.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace tessaro {

namespace {

QString unreachableText()
{
    return QCoreApplication::translate("APIKeyChecker", "App Store Connect could not be reached. Check your internet "
                                                        "connection, then try again. (%1)");
}
QString uncheckedPrefix()
{
    return QCoreApplication::translate("APIKeyChecker", "The key could not be checked: ");
}
QString refusedPrefix()
{
    return QCoreApplication::translate("APIKeyChecker", "Invalid credentials: ");
}

} // namespace

QString describeFailedKeyCheck(const std::exception &error)
{
    const QString reason = QString::fromUtf8(error.what());
    if (dynamic_cast<const KeyCheckUnreachable *>(&error))
        return unreachableText().arg(reason);
    // A user told their key is wrong when it was never looked at would replace a good key.
    if (dynamic_cast<const KeyCheckUnavailable *>(&error))
        return uncheckedPrefix() + reason;
    return refusedPrefix() + reason;
}

FailedKeyCheckWords failedKeyCheckWords(const QString &described)
{
    const QString unreachable = unreachableText();
    const qsizetype at = unreachable.indexOf(QLatin1String("%1"));
    const QString before = unreachable.left(at);
    const QString after = unreachable.mid(at + 2);
    if (at >= 0 && described.startsWith(before) && described.endsWith(after))
        return {before.trimmed().chopped(before.trimmed().endsWith(u'(') ? 1 : 0).trimmed(),
                described.mid(before.size(), described.size() - before.size() - after.size())};
    if (described.startsWith(uncheckedPrefix()))
        return {QCoreApplication::translate("APIKeyChecker",
                                            "App Store Connect could not check the key just now. Try again later."),
                described.mid(uncheckedPrefix().size())};
    if (described.startsWith(refusedPrefix()))
        return {QCoreApplication::translate("APIKeyChecker", "App Store Connect did not accept this key. Check its "
                                                             "Key ID, Issuer ID and private key, or create a new key."),
                described.mid(refusedPrefix().size())};
    // The service's answer as the client words it: a sentence, then its
    // status and the service's own words.
    static const QRegularExpression withStatus(QStringLiteral("^(.+?)\\s*(\\(HTTP \\d+\\).*)$"),
                                               QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch match = withStatus.match(described); match.hasMatch()) {
        QString sentence = match.captured(1);
        if (!sentence.endsWith(u'.'))
            sentence += u'.';
        return {sentence, match.captured(2)};
    }
    // Words of another kind are shown as they are.
    return {described, QString()};
}

} // namespace tessaro
