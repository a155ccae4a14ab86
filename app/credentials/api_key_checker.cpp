#include "api_key_checker.h"

#include "asc_error.h"
#include "asc_token_issuer.h"
#include "credential_forms.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <optional>

namespace tessaro {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("APIKeyChecker", text);
}

QString unreachableText()
{
    return tr("App Store Connect could not be reached. Check your internet connection, then try again. (%1)");
}
// Each kind of failure starts its line with words of its own: a line read
// back after a restart tells its kind by them alone.
QString uncheckedPrefix()
{
    return tr("The key could not be checked: ");
}
QString refusedPrefix()
{
    return tr("Invalid credentials: ");
}
QString unusablePrefix()
{
    return tr("Unusable key: ");
}
QString cannotSignPrefix()
{
    return tr("The key could not be checked on this computer: ");
}

// The sentence of the unreachable line: its text before the reason.
QString unreachableSentence()
{
    const QString text = unreachableText();
    QString sentence = text.left(text.indexOf(QLatin1String("%1"))).trimmed();
    if (sentence.endsWith(u'('))
        sentence.chop(1);
    return sentence.trimmed();
}

QString unavailableSentence()
{
    return tr("App Store Connect could not check the key just now. Try again later.");
}

QString serviceRefusedSentence(int httpStatus)
{
    if (httpStatus == 403)
        return tr("App Store Connect knows this key, but it lacks access. Give it a role with access in App Store "
                  "Connect, or create a key that has one.");
    return tr("App Store Connect did not accept this key. Check its Key ID, Issuer ID and private key, and that "
              "the key has not been revoked in App Store Connect.");
}

// The status a refusal names: the client writes "HTTP 403", a service's
// own words may carry it bare. A refusal naming none was of the key itself.
int refusedStatus(const QString &reason)
{
    static const QRegularExpression withHttp(QStringLiteral("HTTP\\s*(\\d{3})\\b"));
    if (const QRegularExpressionMatch match = withHttp.match(reason); match.hasMatch())
        return match.captured(1).toInt();
    static const QRegularExpression bare(QStringLiteral("\\b(401|403)\\b"));
    if (const QRegularExpressionMatch match = bare.match(reason); match.hasMatch())
        return match.captured(1).toInt();
    return 401;
}

// An earlier build stored an unusable key under a refusal's words, with
// the signer's own reason, though the key was never sent.
std::optional<ApiConfigurationError> unusableKeyOfEarlierLine(const QString &reason)
{
    using Reason = ApiConfigurationError::Reason;
    for (const Reason kind :
         {Reason::MissingIssuerId, Reason::MissingKeyId, Reason::KeyNotBase64, Reason::KeyNotPkcs8, Reason::KeyNotP256}) {
        ApiConfigurationError unusable(kind);
        if (reason == QString::fromUtf8(unusable.what()))
            return unusable;
    }
    return std::nullopt;
}

// And a missing signing library under an unchecked key's words, with the
// loader's own reason.
bool signingLibraryOfEarlierLine(const QString &reason)
{
    return reason.startsWith(QLatin1String("The signing library "));
}

} // namespace

QString describeFailedKeyCheck(const std::exception &error)
{
    const QString reason = QString::fromUtf8(error.what());
    if (dynamic_cast<const KeyCheckUnreachable *>(&error))
        return unreachableText().arg(reason);
    // Nothing left this machine: the reason is the user's to act on here.
    if (dynamic_cast<const KeyCheckImpossibleHere *>(&error) || dynamic_cast<const SigningLibraryUnavailable *>(&error))
        return cannotSignPrefix() + reason;
    // A user told their key is wrong when it was never looked at would replace a good key.
    if (dynamic_cast<const KeyCheckUnavailable *>(&error))
        return uncheckedPrefix() + reason;
    // The key itself is unusable: it was never sent, and the words say so in
    // the user's language.
    if (const auto *unusable = dynamic_cast<const ApiConfigurationError *>(&error))
        return unusablePrefix() + unusableKeyProblem(*unusable);
    QString line = refusedPrefix() + reason;
    // A refusal whose words do not name its status carries it, so that the
    // line alone tells a key the service does not know from one without access.
    const int status = [&error] {
        if (const auto *refused = dynamic_cast<const KeyRefused *>(&error))
            return refused->httpStatus();
        if (const auto *asc = dynamic_cast<const AscError *>(&error))
            return asc->httpStatus();
        return 0;
    }();
    if (status == 403 && refusedStatus(reason) != 403)
        line += QStringLiteral(" (HTTP 403)");
    return line;
}

FailedKeyCheckWords failedKeyCheckWords(const QString &described)
{
    const QString unreachable = unreachableText();
    const qsizetype at = unreachable.indexOf(QLatin1String("%1"));
    const QString before = unreachable.left(at);
    const QString after = unreachable.mid(at + 2);
    if (at >= 0 && described.startsWith(before) && described.endsWith(after))
        return {unreachableSentence(), described.mid(before.size(), described.size() - before.size() - after.size())};
    if (described.startsWith(cannotSignPrefix()))
        return {signingLibraryProblem(described.mid(cannotSignPrefix().size())), QString()};
    if (described.startsWith(uncheckedPrefix())) {
        const QString reason = described.mid(uncheckedPrefix().size());
        if (signingLibraryOfEarlierLine(reason))
            return {signingLibraryProblem(reason), QString()};
        return {unavailableSentence(), reason};
    }
    if (described.startsWith(unusablePrefix()))
        return {described.mid(unusablePrefix().size()), QString()};
    if (described.startsWith(refusedPrefix())) {
        const QString reason = described.mid(refusedPrefix().size());
        if (const std::optional<ApiConfigurationError> unusable = unusableKeyOfEarlierLine(reason))
            return {unusableKeyProblem(*unusable), QString()};
        return {serviceRefusedSentence(refusedStatus(reason)), reason};
    }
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
