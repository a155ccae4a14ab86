#pragma once

#include "validation_result.h"

#include <QMetaType>
#include <QTest>

Q_DECLARE_METATYPE(vantro::ValidationResult)
Q_DECLARE_METATYPE(vantro::ValidationSeverity)

namespace QTest {

// Readable failures: a result prints as its validity, severity and message.
template<> inline char *toString(const vantro::ValidationResult &result)
{
    const QString text = QStringLiteral("ValidationResult(%1, severity %2, \"%3\")")
                             .arg(result.isValid() ? QStringLiteral("valid") : QStringLiteral("invalid"),
                                  QString::number(int(result.severity())), result.message());
    return qstrdup(text.toUtf8().constData());
}

} // namespace QTest
