#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace tessaro::compliance {

// Why a privacy and compliance save was refused, in whole or in part.
class PrivacyComplianceError : public std::exception {
public:
    enum class Case { NoStoreLocalization, AgeRatingDeclarationNotFound };

    explicit PrivacyComplianceError(Case errorCase, std::optional<QString> writtenDeclarationId = std::nullopt)
        : m_case(errorCase)
        , m_writtenDeclarationId(std::move(writtenDeclarationId))
    {
    }

    Case errorCase() const { return m_case; }
    // The age rating declaration written before the URLs were refused, if any.
    std::optional<QString> writtenDeclarationId() const { return m_writtenDeclarationId; }
    const char *what() const noexcept override;

private:
    Case m_case;
    std::optional<QString> m_writtenDeclarationId;
};

} // namespace tessaro::compliance
