#include "english_plurals.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace tessaro {

QString EnglishPlurals::translate(const char *, const char *sourceText, const char *, int n) const
{
    if (n < 0 || !sourceText)
        return {};
    return resolve(QString::fromUtf8(sourceText), n);
}

QString EnglishPlurals::resolve(QStringView source, int n)
{
    if (n < 0 || (!source.contains(u"%n") && !source.contains(u"%Ln")))
        return {};
    // "(s)" or "(singular|plural)", letters only; anything else in
    // parentheses is part of the text.
    static const QRegularExpression choice(QStringLiteral(R"(\((?:(s)|([A-Za-z]*)\|([A-Za-z]*))\))"));
    const bool one = n == 1;
    QString result;
    qsizetype copied = 0;
    auto it = choice.globalMatch(source);
    if (!it.hasNext())
        return {};
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        result += source.mid(copied, m.capturedStart() - copied);
        if (m.hasCaptured(1))
            result += one ? QString() : QStringLiteral("s");
        else
            result += one ? m.captured(2) : m.captured(3);
        copied = m.capturedEnd();
    }
    result += source.mid(copied);
    return result;
}

} // namespace tessaro

namespace {

void installEnglishPlurals()
{
    auto *app = QCoreApplication::instance();
    app->installTranslator(new tessaro::EnglishPlurals(app));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installEnglishPlurals)
