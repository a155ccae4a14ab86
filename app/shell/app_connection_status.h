#pragma once

#include <QString>

#include <memory>

namespace tessaro {

class AscRequestProvider;

// The outcome of turning the stored key profiles into a connection.
class AppConnectionStatus {
public:
    enum class Kind { invalid, authenticated, unauthenticated };

    // `keyJudged` false: the key was never looked at (the signing library is
    // missing, say), so nothing is wrong with it as far as anyone knows.
    static AppConnectionStatus invalid(QString errorDescription, bool keyJudged = true)
    {
        AppConnectionStatus status{Kind::invalid, std::move(errorDescription), {}};
        status.m_keyJudged = keyJudged;
        return status;
    }
    static AppConnectionStatus authenticated(std::shared_ptr<AscRequestProvider> provider)
    {
        return {Kind::authenticated, {}, std::move(provider)};
    }
    static AppConnectionStatus unauthenticated() { return {Kind::unauthenticated, {}, {}}; }

    Kind kind() const { return m_kind; }
    // Why the chosen profile was refused; empty unless invalid.
    const QString &errorDescription() const { return m_error; }
    // Whether an invalid status is a verdict on the key itself.
    bool keyJudged() const { return m_keyJudged; }
    // The provider built for the chosen profile; null unless authenticated.
    const std::shared_ptr<AscRequestProvider> &provider() const { return m_provider; }

    // Providers are never compared: two authenticated statuses are never equal.
    bool operator==(const AppConnectionStatus &other) const
    {
        if (m_kind != other.m_kind)
            return false;
        switch (m_kind) {
        case Kind::invalid: return m_error == other.m_error && m_keyJudged == other.m_keyJudged;
        case Kind::unauthenticated: return true;
        case Kind::authenticated: return false;
        }
        return false;
    }

private:
    AppConnectionStatus(Kind kind, QString error, std::shared_ptr<AscRequestProvider> provider)
        : m_kind(kind)
        , m_error(std::move(error))
        , m_provider(std::move(provider))
    {
    }

    Kind m_kind;
    QString m_error;
    std::shared_ptr<AscRequestProvider> m_provider;
    bool m_keyJudged = true;
};

} // namespace tessaro
