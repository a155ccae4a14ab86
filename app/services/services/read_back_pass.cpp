#include "read_back_pass.h"

#include <QList>

#include <exception>

namespace tessaro {

namespace {

// What one request found: the document, or why it could not be read. A
// failed reading is kept as well: the sections after it would only send it
// again and wait out the same time-out, each with its own verdict.
struct Reading {
    std::weak_ptr<AscRequestProvider> provider;
    QString appId;
    asc::ListDocument<asc::AppInfo> document;
    std::exception_ptr error;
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
            if (reading.appId != appId || reading.provider.lock() != provider)
                continue;
            if (reading.error)
                std::rethrow_exception(reading.error);
            co_return reading.document;
        }
    }
    const bool shared = state.open > 0;
    const quint64 generation = state.generation;
    const asc::ListAppInfosOfApp request{appId};
    Reading reading{provider, appId, {}, {}};
    try {
        reading.document = co_await provider->send(request);
    } catch (...) {
        reading.error = std::current_exception();
    }
    if (shared && state.open > 0 && state.generation == generation)
        state.readings.append(reading);
    if (reading.error)
        std::rethrow_exception(reading.error);
    co_return reading.document;
}

} // namespace tessaro
