#pragma once

#include "api_resource.h"
#include "app_language.h"

#include <QCoroTask>

#include <exception>
#include <optional>
#include <utility>

namespace tessaro {

// The version localization of a new locale was created and the app info
// localization after it was not: the first is on App Store Connect all the
// same, and creating it again would be refused as a duplicate.
class StoreTextsCreatedError final : public std::exception {
public:
    StoreTextsCreatedError(ApiDocument created, std::exception_ptr cause)
        : m_created(std::move(created))
        , m_cause(std::move(cause))
    {
    }
    const ApiDocument &created() const { return m_created; }
    // The app info localization's own failure.
    std::exception_ptr cause() const { return m_cause; }
    const char *what() const noexcept override { return "The app information could not be created"; }

private:
    ApiDocument m_created;
    std::exception_ptr m_cause;
};

// The language operations of one app. Each fails with its request's error.
class AvailableLanguageService {
public:
    virtual ~AvailableLanguageService() = default;

    // The app info's localization of one locale; an empty list when it has none.
    virtual QCoro::Task<ApiListDocument> fetchAppInfoLocalization(QString appInfoId, QString locale) = 0;
    virtual QCoro::Task<void> updatePrimaryLocale(QString appId, QString locale) = 0;
    // Creates the version localization of `locale`; gives the app info
    // localization of that locale and the created version localization.
    // Throws StoreTextsCreatedError when only the version localization was made.
    virtual QCoro::Task<std::pair<ApiResource, ApiDocument>>
    createAppStoreVersionLocalization(QString locale, LocalizationContent content) = 0;
    // The app info localization of `locale`; created from the content's name,
    // subtitle and privacy URLs when the app info has none yet.
    virtual QCoro::Task<ApiResource> provideAppInfoLocalization(QString locale, LocalizationContent content) = 0;
    // The version's localization of `locale` as App Store Connect holds it
    // now, or none: tells whether a request whose answer never came arrived.
    virtual QCoro::Task<std::optional<ApiResource>> fetchAppStoreVersionLocalization(QString appStoreVersionId,
                                                                                     QString locale) = 0;
    virtual QCoro::Task<void> deleteAppStoreVersionLocalization(QString id) = 0;
    // Removing a language also removes its app information texts, so the
    // app's locale set stays the same as the version's.
    virtual QCoro::Task<void> deleteAppInfoLocalization(QString id) = 0;
};

} // namespace tessaro
