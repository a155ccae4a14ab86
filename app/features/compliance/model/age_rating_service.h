#pragma once

#include "age_rating_declaration.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tessaro {
class AppAgeRatingService;
class AscRequestProvider;
} // namespace tessaro

namespace tessaro::compliance {

// An app's age rating at App Store Connect, in the editor's own declaration
// type. Every operation sends one request and fails with its error.
class AppAgeRatingService {
public:
    virtual ~AppAgeRatingService() = default;

    // Writes the answers named in `attributes` (every present answer when
    // absent) to the declaration `id`, which names it in the path and the
    // body alike. A placeholder id is refused before anything is sent.
    virtual QCoro::Task<void> updateAgeRatingDeclaration(QString id, AgeRatingDeclaration declaration,
                                                         std::optional<QList<QString>> attributes = std::nullopt) = 0;
    // The App Store age rating App Store Connect shows for the app info.
    virtual QCoro::Task<std::optional<QString>> fetchAgeRatingDeclaration(QString appInfoId) = 0;
    // The id of the app info's age rating declaration; throws
    // PrivacyComplianceError when it has none.
    virtual QCoro::Task<QString> fetchAgeRatingDeclarationId(QString appInfoId) = 0;
};

// Over the service layer's age rating operations; the id look-up reads the
// app info's relationship through the request provider.
class DefaultAppAgeRatingService final : public AppAgeRatingService {
public:
    DefaultAppAgeRatingService(std::shared_ptr<tessaro::AppAgeRatingService> service,
                               std::shared_ptr<AscRequestProvider> provider);

    QCoro::Task<void> updateAgeRatingDeclaration(QString id, AgeRatingDeclaration declaration,
                                                 std::optional<QList<QString>> attributes = std::nullopt) override;
    QCoro::Task<std::optional<QString>> fetchAgeRatingDeclaration(QString appInfoId) override;
    QCoro::Task<QString> fetchAgeRatingDeclarationId(QString appInfoId) override;

private:
    std::shared_ptr<tessaro::AppAgeRatingService> m_service;
    std::shared_ptr<AscRequestProvider> m_provider;
};

} // namespace tessaro::compliance
