#pragma once

#include "api_key_checker.h"

#include <QList>
#include <QObject>

#include <QCoroSignal>

#include <optional>
#include <stdexcept>

// Stands in for the request-backed checker where a test is about what happens
// around the check, not the request itself.
class ScriptedKeyChecker : public QObject, public tessaro::APIKeyChecker {
    Q_OBJECT
public:
    std::optional<QString> failWith;
    // The failure is one of a check that judged nothing (no connection, say).
    bool failUnjudged = false;
    bool holdUntilReleased = false;
    QList<tessaro::KeyCredentials> calls;

    QCoro::Task<void> check(tessaro::KeyCredentials credentials) override
    {
        calls.append(credentials);
        const std::optional<QString> failure = failWith;
        if (holdUntilReleased)
            co_await qCoro(this, &ScriptedKeyChecker::released);
        if (failure && failUnjudged)
            throw tessaro::KeyCheckUnavailable(failure->toStdString());
        if (failure)
            throw std::runtime_error(failure->toStdString());
    }

    void release() { emit released(); }

signals:
    void released();
};
