#include "interactive_form_data.h"

namespace tessaro::kit::light {

InteractiveFormData::InteractiveFormData(QString entityId, QString entityName, std::chrono::milliseconds saveDelay,
                                         QObject *parent)
    : KeyedTextEntity(std::move(entityId), std::move(entityName),
                      {{QStringLiteral("projectName"), QStringLiteral("Project Name")},
                       {QStringLiteral("description"), QStringLiteral("Description")},
                       {QStringLiteral("category"), QStringLiteral("Category")},
                       {QStringLiteral("contactEmail"), QStringLiteral("Contact Email")},
                       {QStringLiteral("websiteURL"), QStringLiteral("Website URL")},
                       {QStringLiteral("notes"), QStringLiteral("Notes")}},
                      saveDelay, parent)
{
}

QStringList InteractiveFormData::validationErrors() const
{
    QStringList errors;
    if (projectName().trimmed().isEmpty())
        errors << QStringLiteral("Project name is required");
    if (description().trimmed().isEmpty())
        errors << QStringLiteral("Description is required");
    if (contactEmail().trimmed().isEmpty())
        errors << QStringLiteral("Contact email is required");
    else if (!contactEmail().contains(QLatin1Char('@')))
        errors << QStringLiteral("Contact email must be valid");
    const QString url = websiteURL().toLower();
    if (!url.isEmpty() && !url.startsWith(QStringLiteral("http://")) && !url.startsWith(QStringLiteral("https://")))
        errors << QStringLiteral("Website URL must start with http:// or https://");
    return errors;
}

int InteractiveFormData::completedRequiredFieldCount() const
{
    return int(!projectName().isEmpty()) + int(!description().isEmpty()) +
           int(!contactEmail().isEmpty() && contactEmail().contains(QLatin1Char('@')));
}

} // namespace tessaro::kit::light
