/*
 * Joins names with a fixed US English QLocale.
 */
#include "list_text.h"

#include <QLocale>

namespace tessaro {

QString listText(const QStringList &names)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).createSeparatedList(names);
}

} // namespace tessaro
