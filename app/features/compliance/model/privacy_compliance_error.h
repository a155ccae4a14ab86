#pragma once

#include <exception>

namespace tessaro::compliance {

// Why a privacy and compliance save was refused before anything was sent.
class PrivacyComplianceError : public std::exception {
public:
    enum class Case { NoStoreLocalization, AgeRatingDeclarationNotFound };

    explicit PrivacyComplianceError(Case errorCase)
        : m_case(errorCase)
    {
    }

    Case errorCase() const { return m_case; }
    const char *what() const noexcept override;

private:
    Case m_case;
};

} // namespace tessaro::compliance
