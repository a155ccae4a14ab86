#include "api_key_checker.h"

#include "asc_error.h"
#include "asc_token_issuer.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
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

namespace {

QString asSentence(QString text)
{
    text = text.trimmed();
    if (!text.isEmpty() && !text.endsWith(u'.'))
        text += u'.';
    return text;
}

QString serviceRefusedSentence(int httpStatus)
{
    if (httpStatus == 403)
        return QCoreApplication::translate("APIKeyChecker",
                                           "App Store Connect knows this key, but it lacks access. Give it a role "
                                           "with access in App Store Connect, or create a key that has one.");
    return QCoreApplication::translate("APIKeyChecker", "App Store Connect did not accept this key. Check its Key "
                                                        "ID, Issuer ID and private key, or create a new key.");
}

struct DescribedFailure {
    QString line;
    FailedKeyCheckWords words;
};

DescribedFailure describe(const std::exception &error)
{
    const QString reason = QString::fromUtf8(error.what());
    if (dynamic_cast<const KeyCheckUnreachable *>(&error)) {
        const QString unreachable = unreachableText();
        const QString before = unreachable.left(unreachable.indexOf(QLatin1String("%1")));
        QString sentence = before.trimmed();
        if (sentence.endsWith(u'('))
            sentence.chop(1);
        return {unreachable.arg(reason), {sentence.trimmed(), reason}};
    }
    // Nothing left this machine: the reason is the user's to act on here.
    if (dynamic_cast<const KeyCheckImpossibleHere *>(&error) || dynamic_cast<const SigningLibraryUnavailable *>(&error))
        return {uncheckedPrefix() + reason, {asSentence(reason), QString()}};
    // A user told their key is wrong when it was never looked at would replace a good key.
    if (dynamic_cast<const KeyCheckUnavailable *>(&error))
        return {uncheckedPrefix() + reason,
                {QCoreApplication::translate("APIKeyChecker",
                                             "App Store Connect could not check the key just now. Try again later."),
                 reason}};
    // The key itself is unusable: it was never sent.
    if (dynamic_cast<const ApiConfigurationError *>(&error))
        return {refusedPrefix() + reason, {asSentence(reason), QString()}};
    int status = 401;
    if (const auto *refused = dynamic_cast<const KeyRefused *>(&error))
        status = refused->httpStatus();
    else if (const auto *asc = dynamic_cast<const AscError *>(&error))
        status = asc->httpStatus();
    return {refusedPrefix() + reason, {serviceRefusedSentence(status), reason}};
}

// Each line describeFailedKeyCheck() made, with its words: they are read back
// from here, never from the translated line.
QMutex madeLinesMutex;
QHash<QString, FailedKeyCheckWords> madeLines;

} // namespace

QString describeFailedKeyCheck(const std::exception &error)
{
    DescribedFailure described = describe(error);
    const QMutexLocker lock(&madeLinesMutex);
    madeLines.insert(described.line, described.words);
    return described.line;
}

FailedKeyCheckWords failedKeyCheckWords(const QString &described)
{
    {
        const QMutexLocker lock(&madeLinesMutex);
        if (const auto made = madeLines.constFind(described); made != madeLines.constEnd())
            return *made;
    }
    // A line kept from before (a stored refusal), or made the same way
    // elsewhere: the kind is known only from its start.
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
        return {serviceRefusedSentence(0), described.mid(refusedPrefix().size())};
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
