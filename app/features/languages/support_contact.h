#pragma once

#include "app_language_aware.h"
#include "app_store_app.h"
#include "trackable_entity.h"
#include "tracked.h"
#include "tracked_save.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tessaro {

class AscRequestProvider;

// Whether the trimmed text is an http or https address.
bool isWebAddress(const QString &text);
vantro::ValidationResult supportURLResult(const QString &text);
vantro::ValidationResult marketingURLResult(const QString &text);

// One save of the URLs: the values when the save started.
struct SupportContactChanges {
    QString supportURL;
    QString marketingURL;
    bool supportURLChanged = false;
    bool marketingURLChanged = false;
    QString language;
};

class SupportContactRepository {
public:
    virtual ~SupportContactRepository() = default;
    virtual QCoro::Task<void> update(QString localizationId, SupportContactChanges changes) = 0;
    // What the service holds for one localization of a version; none when it
    // has no such localization or the store cannot be read back. Throws the
    // request's error.
    virtual QCoro::Task<std::optional<AppStore::AppStoreVersionLocalization>> stored(QString appStoreVersionId,
                                                                                    QString localizationId);
};

// PATCH /v1/appStoreVersionLocalizations/{id} with supportUrl and
// marketingUrl. An address is sent trimmed; an emptied marketing URL is sent
// as null, which removes it.
class AppStoreConnectSupportContactRepository final : public SupportContactRepository {
public:
    explicit AppStoreConnectSupportContactRepository(std::shared_ptr<AscRequestProvider> provider);
    QCoro::Task<void> update(QString localizationId, SupportContactChanges changes) override;
    QCoro::Task<std::optional<AppStore::AppStoreVersionLocalization>> stored(QString appStoreVersionId,
                                                                            QString localizationId) override;

private:
    std::shared_ptr<AscRequestProvider> m_provider;
};

// For previews: stores nothing and succeeds.
class MockSupportContactRepository final : public SupportContactRepository {
public:
    QCoro::Task<void> update(QString, SupportContactChanges) override { co_return; }
};

// The support and marketing URLs of the current version in the current store
// language. A save needs that localization; the sent URLs become the saved
// ones and are written back into the app model.
class SupportContact final : public vantro::TrackableEntity,
                             public AppLanguageAware,
                             public kit::ConfirmsUnansweredSave {
    Q_OBJECT
public:
    SupportContact(AppStore::AppPtr app, std::unique_ptr<SupportContactRepository> repository);

    QString entityId() const override { return m_entityId; }
    QString entityName() const override { return tr("Support & Contact"); }
    bool hasUnsavedChanges() const override;
    QString changeDescription() const override;
    vantro::ValidationResult validationResult() const override;
    QCoro::Task<void> saveChanges() override;
    void discardChanges() override;
    void didDiscard() override { settleShownLanguage(); }
    QCoro::Task<Confirmation> confirmUnansweredSave() override;

    AppStore::AppPtr app() const override { return m_app; }
    void loadData() override;

    vantro::Tracked<QString> supportURL;
    vantro::Tracked<QString> marketingURL;

private:
    // The last save sent, kept until its answer arrives, so a save whose
    // answer never came can be compared with what the service holds.
    struct SentSave {
        SupportContactChanges changes;
        QString appStoreVersionId;
        QString localizationId;
    };
    std::optional<SentSave> m_unanswered;
    QString m_entityId;
    AppStore::AppPtr m_app;
    std::shared_ptr<SupportContactRepository> m_repository;
};

} // namespace tessaro
