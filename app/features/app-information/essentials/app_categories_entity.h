#pragma once

#include "application_info_service.h"
#include "trackable_entity.h"
#include "tracked.h"

#include <QStringList>

#include <memory>

namespace tessaro {

class AppDetails;

// The primary and secondary category held as display names, saved through
// the application information service. For a categories-only editor; the App
// Information screen edits categories through AppEssentials.
class AppCategoriesEntity final : public vantro::TrackableEntity {
    Q_OBJECT
public:
    // `appInfoId` is the entity id and the app info the save writes to.
    AppCategoriesEntity(QString appInfoId, QString entityName, std::shared_ptr<ApplicationInfoService> appService,
                        QString primaryCategory = {}, QString secondaryCategory = {});

    // The 21 category names the rules accept.
    static QStringList availableCategoryNames();

    // Loads both categories from the service layer's details (by id).
    void load(const AppDetails &details);

    QString entityId() const override { return m_entityId; }
    QString entityName() const override { return m_entityName; }
    bool hasUnsavedChanges() const override;
    QString changeDescription() const override;
    vantro::ValidationResult validationResult() const override;
    QCoro::Task<void> saveChanges() override;
    void discardChanges() override;

    QStringList availableCategories() const { return m_availableCategories; }

    vantro::Tracked<QString> primaryCategory;
    vantro::Tracked<QString> secondaryCategory;

private:
    QString m_entityId;
    QString m_entityName;
    std::shared_ptr<ApplicationInfoService> m_appService;
    QStringList m_availableCategories;
};

vantro::ValidationResult primaryCategoryNameResult(const QString &name);
vantro::ValidationResult secondaryCategoryNameResult(const QString &name);

} // namespace tessaro
