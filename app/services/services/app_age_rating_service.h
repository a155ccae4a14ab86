#pragma once

#include "api_resource.h"

#include <QCoroTask>

#include <optional>

namespace tessaro {

// The age-rating operations. Each fails with its request's error.
class AppAgeRatingService {
public:
    virtual ~AppAgeRatingService() = default;

    // `declaration` is an ageRatingDeclarations resource; its attributes are
    // the answers sent.
    virtual QCoro::Task<void> updateAgeRatingDeclaration(QString id, ApiResource declaration) = 0;
    // The app info's computed store age rating (FOUR_PLUS ... UNRATED), if any.
    virtual QCoro::Task<std::optional<QString>> fetchAgeRatingDeclaration(QString appInfoId) = 0;
};

} // namespace tessaro
