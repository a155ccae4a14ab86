#include "read_back_pass.h"

#include <QList>

namespace tessaro {

namespace {

struct Reading {
    std::weak_ptr<AscRequestProvider> provider;
    QString appId;
    asc::ListDocument<asc::AppInfo> document;
};

struct Passes {
    int open = 0;
    // Grows as each pass opens: a reading is shared only within the
    // generation it was begun in.
    quint64 generation = 0;
    QList<Reading> readings;
};

Passes &passes()
{
    static Passes state;
    return state;
}

} // namespace

ReadBackPass::ReadBackPass()
{
    Passes &state = passes();
    ++state.open;
    ++state.generation;
    state.readings.clear();
}

ReadBackPass::~ReadBackPass()
{
    Passes &state = passes();
    if (--state.open == 0)
        state.readings.clear();
}

QCoro::Task<asc::ListDocument<asc::AppInfo>> ReadBackPass::appInfos(std::shared_ptr<AscRequestProvider> provider,
                                                                    QString appId)
{
    Passes &state = passes();
    if (state.open > 0) {
        for (const Reading &reading : std::as_const(state.readings)) {
            if (reading.appId == appId && reading.provider.lock() == provider)
                co_return reading.document;
        }
    }
    const bool shared = state.open > 0;
    const quint64 generation = state.generation;
    const asc::ListAppInfosOfApp request{appId};
    asc::ListDocument<asc::AppInfo> document = co_await provider->send(request);
    if (shared && state.open > 0 && state.generation == generation)
        state.readings.append(Reading{provider, appId, document});
    co_return document;
}

} // namespace tessaro
