#include "demo_entity.h"

namespace tessaro::kit::light {

DemoEntity::DemoEntity(QString entityId, QString entityName, std::chrono::milliseconds saveDelay, QObject *parent)
    : KeyedTextEntity(
          std::move(entityId), std::move(entityName),
          {{QStringLiteral("text"), QStringLiteral("text")}, {QStringLiteral("email"), QStringLiteral("email")}},
          saveDelay, parent)
{
    // Each field has a saved value from the start, empty until set.
    storeOriginalValues();
}

void DemoEntity::setOriginalText(const QString &v)
{
    auto values = originalValues();
    values.insert(QStringLiteral("text"), v);
    setOriginalValues(values);
}

void DemoEntity::setOriginalEmail(const QString &v)
{
    auto values = originalValues();
    values.insert(QStringLiteral("email"), v);
    setOriginalValues(values);
}

QStringList DemoEntity::validationErrors() const
{
    QStringList errors;
    if (text().trimmed().isEmpty())
        errors << QStringLiteral("Text is required");
    if (!email().isEmpty() && !email().contains(QLatin1Char('@')))
        errors << QStringLiteral("Invalid email format");
    return errors;
}

} // namespace tessaro::kit::light
