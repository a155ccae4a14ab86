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
    return contentRights.hasChanged() ? tr("Changed: Content Rights") : tr("No changes");
}

QCoro::Task<void> ContentRightsEntity::saveChanges()
{
    const std::shared_ptr<ApplicationInfoService> service = m_appService;
    const ContentRightsDeclaration sent = contentRights.wrappedValue();
    QPointer<ContentRightsEntity> self(this);
    m_unanswered = sent;
    QCoro::Task<void> update = service->updateContentRights(m_appId, sent);
    co_await std::move(update);
    if (!self)
        co_return;
    m_unanswered.reset();
    kit::settleAnswered(contentRights, std::optional(sent));
}

QCoro::Task<kit::ConfirmsUnansweredSave::Confirmation> ContentRightsEntity::confirmUnansweredSave()
{
    const std::shared_ptr<ApplicationInfoService> service = m_appService;
    const std::optional<ContentRightsDeclaration> sent = m_unanswered;
    QPointer<ContentRightsEntity> self(this);
    std::optional<ContentRightsDeclaration> held;
    if (sent) {
        QCoro::Task<std::optional<ContentRightsDeclaration>> reading = service->fetchContentRights(m_appId);
        held = co_await std::move(reading);
    }
    Confirmation result;
    if (!self)
        co_return result;
    m_unanswered.reset();
    // No declaration held is none the field can show: nothing to settle on.
    result.settle(contentRights, sent, sent ? held : std::nullopt);
    co_return result;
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

QCoro::Task<void> MockContentRightsApplicationService::updateAppInformation(QString, std::optional<QString>,
                                                                            std::optional<QString>)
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
