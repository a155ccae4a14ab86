#include "rule_line.h"

namespace tessaro::kit {

RuleLine ruleLine(const QString &fieldTitle, const QString &message)
{
    if (fieldTitle.isEmpty())
        return {QString(), message};
    const QString title = fieldTitle.trimmed();
    // The name as the message's own first words, whatever their case, and
    // ending there: "Version" opens "Version must follow…" but does not name
    // the field "Version Number".
    if (!title.isEmpty() && message.startsWith(title, Qt::CaseInsensitive) &&
        (message.size() == title.size() || !message.at(title.size()).isLetterOrNumber()))
        return {message.first(title.size()), message.mid(title.size())};
    return {fieldTitle, QStringLiteral(": ") + message};
}

} // namespace tessaro::kit
