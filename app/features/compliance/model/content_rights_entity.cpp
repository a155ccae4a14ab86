#include "content_rights_entity.h"

#include "app_details.h"
#include "console.h"

#include <QPointer>

namespace tessaro::compliance {

ContentRightsEntity::ContentRightsEntity(QString appId, std::shared_ptr<ApplicationInfoService> appService,
                                         ContentRightsDeclaration declaration, QObject *parent)
    : vantro::TrackableEntity(parent)
    , contentRights(this, QStringLiteral("contentRights"), ContentRightsDeclaration::DoesNotUseThirdPartyContent)
    , m_appId(std::move(appId))
    , m_appService(std::move(appService))
{
    contentRights.load(declaration);
}

QString ContentRightsEntity::changeDescription() const
{
    return contentRights.hasChanged() ? QStringLiteral("Changed: contentRights") : QStringLiteral("No changes");
}

QCoro::Task<void> ContentRightsEntity::saveChanges()
{
    const std::shared_ptr<ApplicationInfoService> service = m_appService;
    const ContentRightsDeclaration sent = contentRights.wrappedValue();
    QPointer<ContentRightsEntity> self(this);
    QCoro::Task<void> update = service->updateContentRights(m_appId, sent);
    co_await std::move(update);
    if (self)
        contentRights.markSaved(sent);
}

void ContentRightsEntity::load(const AppDetails &details)
{
    contentRights.load(details.contentRights());
}

QCoro::Task<ApiListDocument> MockContentRightsApplicationService::fetchAppInfoLocalization(QString, QString)
{
    throw MockServiceError();
    co_return {};
}

QCoro::Task<void> MockContentRightsApplicationService::updateAppPrivacy(QString, std::optional<QString>,
                                                                        std::optional<QString>)
{
    co_return;
}

QCoro::Task<void> MockContentRightsApplicationService::updateContentRights(QString,
                                                                           ContentRightsDeclaration declaration)
{
    console::print(QStringLiteral("Updating content rights - Declaration: ") +
                   contentRightsDeclarationText(declaration));
    co_return;
}

QCoro::Task<void> MockContentRightsApplicationService::updateBasicAppInformation(QString, QString,
                                                                                 std::optional<QString>)
{
    co_return;
}

QCoro::Task<void> MockContentRightsApplicationService::updateLocalization(
    QString, QString, std::optional<QString>, std::optional<QString>, std::optional<QString>, std::optional<QString>,
    std::optional<QString>, std::optional<QString>)
{
    co_return;
}

QCoro::Task<void> MockContentRightsApplicationService::updateVersion(QString, std::optional<QString>,
                                                                     std::optional<QString>)
{
    co_return;
}

QCoro::Task<void> MockContentRightsApplicationService::updateAppInformation(QString, QString, std::optional<QString>)
{
    co_return;
}

QCoro::Task<void> MockContentRightsApplicationService::updateAgeRatingDeclaration(QString, ApiResource)
{
    co_return;
}

QCoro::Task<std::optional<QString>> MockContentRightsApplicationService::fetchAgeRatingDeclaration(QString)
{
    co_return std::nullopt;
}

} // namespace tessaro::compliance
