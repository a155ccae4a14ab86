#pragma once

#include <stdexcept>

namespace tessaro {

// Refusal to save credentials that have not passed a check.
class ValidationError : public std::runtime_error {
public:
    enum class Case { credentialsNotValidated };
    explicit ValidationError(Case which = Case::credentialsNotValidated)
        : std::runtime_error("Please validate your credentials before saving")
        , m_case(which)
    {
    }
    Case which() const { return m_case; }

private:
    Case m_case;
};

} // namespace tessaro
