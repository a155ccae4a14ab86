#include "example_app_store_info.h"

namespace tessaro::kit::light {

ExampleAppStoreInfo::ExampleAppStoreInfo(QString entityId, QString entityName, std::chrono::milliseconds saveDelay,
                                         QObject *parent)
    : KeyedTextEntity(std::move(entityId), std::move(entityName),
                      {{QStringLiteral("name"), QStringLiteral("App Name")},
                       {QStringLiteral("shortDescription"), QStringLiteral("Short Description")},
                       {QStringLiteral("fullDescription"), QStringLiteral("Full Description")},
                       {QStringLiteral("category"), QStringLiteral("Category")},
                       {QStringLiteral("keywords"), QStringLiteral("Keywords")}},
                      saveDelay, parent)
{
}

QStringList ExampleAppStoreInfo::validationErrors() const
{
    QStringList errors;
    if (name().trimmed().isEmpty())
        errors << QStringLiteral("App name is required");
    if (shortDescription().trimmed().isEmpty())
        errors << QStringLiteral("Short description is required");
    if (category().trimmed().isEmpty())
        errors << QStringLiteral("Category is required");
    return errors;
}

PreviewAppStoreInfo::PreviewAppStoreInfo(QString entityId, QString entityName, QObject *parent)
    : ChangeTrackingEntity(parent)
    , m_entityId(std::move(entityId))
    , m_entityName(std::move(entityName))
{
}

void PreviewAppStoreInfo::setName(const QString &v)
{
    m_name = v;
    emit changed();
}

void PreviewAppStoreInfo::setShortDescription(const QString &v)
{
    m_shortDescription = v;
    emit changed();
}

void PreviewAppStoreInfo::setCategory(const QString &v)
{
    m_category = v;
    emit changed();
}

void PreviewAppStoreInfo::setHasUnsavedChanges(bool flag)
{
    m_hasUnsavedChanges = flag;
    emit changed();
}

QString PreviewAppStoreInfo::changeDescription() const
{
    return m_hasUnsavedChanges ? QStringLiteral("App Store Information") : QStringLiteral("No changes");
}

QStringList PreviewAppStoreInfo::validationErrors() const
{
    QStringList errors;
    if (m_name.isEmpty())
        errors << QStringLiteral("App name required");
    if (m_shortDescription.isEmpty())
        errors << QStringLiteral("Description required");
    if (m_category.isEmpty())
        errors << QStringLiteral("Category required");
    return errors;
}

QCoro::Task<void> PreviewAppStoreInfo::saveChanges()
{
    setHasUnsavedChanges(false);
    co_return;
}

void PreviewAppStoreInfo::discardChanges()
{
    setName(QString());
    setShortDescription(QString());
    setCategory(QString());
    setHasUnsavedChanges(false);
}

} // namespace tessaro::kit::light
