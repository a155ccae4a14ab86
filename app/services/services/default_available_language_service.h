#pragma once

#include "available_language_service.h"

#include <memory>

namespace tessaro {

class AscRequestProvider;

// The live language operations.
class DefaultAvailableLanaugeService final : public AvailableLanguageService {
public:
    explicit DefaultAvailableLanaugeService(std::shared_ptr<AscRequestProvider> provider)
        : m_provider(std::move(provider))
    {
    }

    QCoro::Task<ApiListDocument> fetchAppInfoLocalization(QString appInfoId, QString locale) override;
    QCoro::Task<void> updatePrimaryLocale(QString appId, QString locale) override;
    // Creates the version localization, then gives the app info localization
    // of the locale, creating it from the content's name, subtitle and privacy
    // URLs when the app info has none yet. URLs that are no URLs are refused
    // before anything is sent.
    QCoro::Task<std::pair<ApiResource, ApiDocument>>
    createAppStoreVersionLocalization(QString locale, LocalizationContent content) override;
    QCoro::Task<ApiResource> provideAppInfoLocalization(QString locale, LocalizationContent content) override;
    QCoro::Task<std::optional<ApiResource>> fetchAppStoreVersionLocalization(QString appStoreVersionId,
                                                                             QString locale) override;
    QCoro::Task<void> deleteAppStoreVersionLocalization(QString id) override;
    QCoro::Task<void> deleteAppInfoLocalization(QString id) override;

private:
    std::shared_ptr<AscRequestProvider> m_provider;
};

using DefaultAvailableLanguageService = DefaultAvailableLanaugeService;

} // namespace tessaro
