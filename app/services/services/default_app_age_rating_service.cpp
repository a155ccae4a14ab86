/*
 * Sends the two age rating requests through the shared provider: a write that passes on a
 * declaration's attributes, and a read that picks the rating text from an app info's reply.
 */
#include "default_app_age_rating_service.h"

#include "api_transport.h"
#include "asc_requests.h"

namespace tessaro {

QCoro::Task<void> DefaultAppAgeRatingService::updateAgeRatingDeclaration(QString id, ApiResource declaration)
{
    // A declaration without attributes goes out as an empty object.
    return sendForNothing(m_provider,
                          asc::UpdateAgeRatingDeclaration{id, declaration.attributes.value_or(QJsonObject())}.toWire());
}

QCoro::Task<std::optional<QString>> DefaultAppAgeRatingService::fetchAgeRatingDeclaration(QString appInfoId)
{
    const std::shared_ptr<AscRequestProvider> provider = m_provider;
    const asc::GetAppInfoWithAgeRating request{appInfoId};
    const ApiDocument reply = co_await sendForResource(provider, request.toWire());
    co_return reply.data.text(QStringLiteral("appStoreAgeRating"));
}

} // namespace tessaro
