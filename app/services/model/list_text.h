#pragma once

#include <QString>
#include <QStringList>

namespace tessaro {

// Names joined into one phrase of a sentence ("A, B and C"). The sentences
// around them are English, so the joining words are too, whatever the
// user's locale formats otherwise.
QString listText(const QStringList &names);

} // namespace tessaro
