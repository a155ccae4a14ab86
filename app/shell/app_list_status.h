#pragma once

#include <QObject>
#include <QString>

namespace tessaro {

// How the last load of the account's app list went, so the sidebar can tell
// "still loading" from "failed" and from "the account has no apps".
class AppListStatus final : public QObject {
    Q_OBJECT
public:
    enum class Phase { idle, loading, loaded, failed };
    Q_ENUM(Phase)

    explicit AppListStatus(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    Phase phase() const { return m_phase; }
    // Why the last load failed; empty unless the phase is failed.
    QString errorText() const { return m_errorText; }

    void setLoading() { set(Phase::loading, {}); }
    void setLoaded() { set(Phase::loaded, {}); }
    void setFailed(const QString &errorText) { set(Phase::failed, errorText); }
    void reset() { set(Phase::idle, {}); }

signals:
    void changed();
    // The user asked for the list to be loaded again.
    void retryRequested();

private:
    void set(Phase phase, const QString &errorText)
    {
        m_phase = phase;
        m_errorText = errorText;
        emit changed();
    }

    Phase m_phase = Phase::idle;
    QString m_errorText;
};

} // namespace tessaro
