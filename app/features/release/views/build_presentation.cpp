#include "build_presentation.h"

#include <QCoreApplication>

namespace tessaro {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("BuildViews", text);
}

} // namespace

QString capitalizedWords(const QString &text)
{
    QString result = text.toLower();
    bool start = true;
    for (QChar &c : result) {
        if (c.isLetterOrNumber()) {
            if (start)
                c = c.toUpper();
            start = false;
        } else {
            start = true;
        }
    }
    return result;
}

SymbolPresentation processingStatePresentation(const QString &state)
{
    const QString upper = state.toUpper();
    const QString text = capitalizedWords(state);
    if (upper == u"PROCESSING")
        return {QStringLiteral("gear"), ColorRole::Orange, text};
    if (upper == u"INVALID")
        return {QStringLiteral("xmark.circle"), ColorRole::Red, text};
    if (upper == u"VALID")
        return {QStringLiteral("checkmark.circle"), ColorRole::Green, text};
    return {QStringLiteral("questionmark.circle"), ColorRole::SecondaryText, text};
}

SymbolPresentation audiencePresentation(const QString &audience)
{
    const bool appStore = audience == u"APP_STORE_ELIGIBLE";
    SymbolPresentation result{appStore ? QStringLiteral("app.badge.checkmark") : QStringLiteral("person.2"),
                              appStore ? ColorRole::Green : ColorRole::Blue,
                              {}};
    const QString upper = audience.toUpper();
    if (upper == u"APP_STORE_ELIGIBLE")
        result.text = tr("App Store");
    else if (upper == u"INTERNAL_ONLY")
        result.text = tr("Internal");
    else if (upper == u"EXTERNAL_BETA")
        result.text = tr("External Beta");
    else if (upper == u"PUBLIC")
        result.text = tr("Public");
    else
        result.text = capitalizedWords(QString(audience).replace(u'_', u' '));
    return result;
}

bool buildHasDetails(const AppBuild &build)
{
    const AppBuild::Attributes &a = build.attributes;
    return a.uploadedDate || a.expirationDate || (a.minOsVersion && !a.minOsVersion->isEmpty()) ||
           (a.buildAudienceType && !a.buildAudienceType->isEmpty());
}

bool isExpiredOrExpiring(const AppBuild &build, const QDateTime &now)
{
    if (build.attributes.expired.value_or(false))
        return true;
    if (!build.attributes.expirationDate)
        return false;
    const qint64 days = now.secsTo(*build.attributes.expirationDate) / 86400;
    return days < 8;
}

QString relativeDateText(const QDateTime &date, const QDateTime &now)
{
    const qint64 seconds = now.secsTo(date);
    const qint64 magnitude = std::abs(seconds);
    const auto count = [](qint64 n, const char *one, const char *many) { return n == 1 ? tr(one) : tr(many).arg(n); };
    if (magnitude < 60)
        return tr("now");
    QString amount;
    if (magnitude < 3600)
        amount = count(magnitude / 60, "1 min.", "%1 min.");
    else if (magnitude < 86400)
        amount = count(magnitude / 3600, "1 hr.", "%1 hr.");
    else if (magnitude < 7 * 86400)
        amount = count(magnitude / 86400, "1 day", "%1 days");
    else if (magnitude < 30 * 86400)
        amount = count(magnitude / (7 * 86400), "1 wk.", "%1 wk.");
    else if (magnitude < 365 * 86400)
        amount = count(magnitude / (30 * 86400), "1 mo.", "%1 mo.");
    else
        amount = count(magnitude / (365 * 86400), "1 yr.", "%1 yr.");
    return seconds < 0 ? tr("%1 ago").arg(amount) : tr("in %1").arg(amount);
}

} // namespace tessaro
