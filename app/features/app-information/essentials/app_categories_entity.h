#pragma once

#include "application_info_service.h"
#include "trackable_entity.h"
#include "tracked.h"
#include "tracked_save.h"

#include <QStringList>

#include <memory>

namespace tessaro {

class AppDetails;

// The primary and secondary category held as display names, saved through
// the application information service. For a categories-only editor; the App
// Information screen edits categories through AppEssentials.
class AppCategoriesEntity final : public vantro::TrackableEntity, public kit::ConfirmsUnansweredSave {
    Q_OBJECT
public:
    // `appInfoId` is the entity id and the app info the save writes to;
    // `appId`, its app, lets a save whose answer never came be read back.
    AppCategoriesEntity(QString appInfoId, QString entityName, std::shared_ptr<ApplicationInfoService> appService,
                        QString primaryCategory = {}, QString secondaryCategory = {}, QString appId = {});

    // The names of every category App Store Connect has: those the rules accept.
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
    QCoro::Task<Confirmation> confirmUnansweredSave() override;

    QStringList availableCategories() const { return m_availableCategories; }

    vantro::Tracked<QString> primaryCategory;
    vantro::Tracked<QString> secondaryCategory;

private:
    // The last save sent, kept until its answer arrives.
    struct SentCategories {
        QString primary;
        QString secondary;
        QString primaryId;
        std::optional<QString> secondaryId;
        bool primaryChanged = false;
        bool secondaryChanged = false;
    };
    std::optional<SentCategories> m_unanswered;
    QString m_appId;
    QString m_entityId;
    QString m_entityName;
    std::shared_ptr<ApplicationInfoService> m_appService;
    QStringList m_availableCategories;
};

vantro::ValidationResult primaryCategoryNameResult(const QString &name);
vantro::ValidationResult secondaryCategoryNameResult(const QString &name);

} // namespace tessaro
