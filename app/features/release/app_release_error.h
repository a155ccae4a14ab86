#pragma once

#include <QString>

#include <stdexcept>

namespace tessaro {

// What the release service refuses, apart from the service's own errors.
// what() is fixed English; detail() names the value involved.
class AppReleaseError : public std::runtime_error {
public:
    enum class Case {
        // The submission found or created is in another state than ready for review.
        submissionNotReady,
        // Not one of the service's platform values.
        unknownPlatform,
        // A request was left without the id it must name.
        missingIdentifier,
    };

    AppReleaseError(Case which, QString detail = {});

    Case which() const { return m_case; }
    const QString &detail() const { return m_detail; }

private:
    Case m_case;
    QString m_detail;
};

} // namespace tessaro
