#pragma once

#include <QString>

namespace tessaro::kit {

// A broken rule told after the name of its field, the name said once
// wherever a rule is told beside it (the section's bar, the save card's
// Details). A message that opens with the field's name ("Earliest release
// date is required") is told as it is, its opening words standing for the
// name; any other follows the name ("Version Number: Version must follow…").
struct RuleLine {
    // The words that name the field, as they are shown.
    QString name;
    // What follows them, its separator included: the whole line is name + rest.
    QString rest;

    QString whole() const { return name + rest; }
};
RuleLine ruleLine(const QString &fieldTitle, const QString &message);

} // namespace tessaro::kit
