#include "read_back_pass.h"

#include <QCoroFuture>
#include <QFuture>
#include <QList>
#include <QPromise>

#include <any>
#include <exception>

namespace tessaro {

namespace {

// What one request found, or will: the document, or why it could not be
// read. A failed reading is kept as well: the sections after it would only
// send it again and wait out the same time-out, each with its own verdict.
// Sections that ask while it is on its way wait for the same answer.
struct Reading {
    std::weak_ptr<AscRequestProvider> provider;
    QString key;
    std::any document;
    std::exception_ptr error;
    QPromise<void> promise;
    QFuture<void> done;
};

struct Passes {
    int open = 0;
    // Grows as each pass opens: a reading is shared only within the
    // generation it was begun in.
    quint64 generation = 0;
    QList<std::shared_ptr<Reading>> readings;
};

Passes &passes()
{
    static Passes state;
    return state;
}

template<typename Document>
QCoro::Task<Document> sharedRead(std::shared_ptr<AscRequestProvider> provider, QString key,
                                 std::function<QCoro::Task<Document>()> read)
{
    Passes &state = passes();
    if (state.open > 0) {
        for (const std::shared_ptr<Reading> &found : std::as_const(state.readings)) {
            if (found->key != key || found->provider.lock() != provider)
                continue;
            const std::shared_ptr<Reading> reading = found;
            QFuture<void> done = reading->done;
            co_await done;
            if (reading->error)
                std::rethrow_exception(reading->error);
            co_return std::any_cast<Document>(reading->document);
        }
    }
    if (state.open == 0) {
        QCoro::Task<Document> alone = read();
        co_return co_await std::move(alone);
    }
    auto reading = std::make_shared<Reading>();
    reading->provider = provider;
    reading->key = key;
    reading->promise.start();
    reading->done = reading->promise.future();
    state.readings.append(reading);
    try {
        QCoro::Task<Document> request = read();
        reading->document = co_await std::move(request);
    } catch (...) {
        reading->error = std::current_exception();
    }
    reading->promise.finish();
    if (reading->error)
        std::rethrow_exception(reading->error);
    co_return std::any_cast<Document>(reading->document);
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
    const std::function<QCoro::Task<asc::ListDocument<asc::AppInfo>>()> read =
        [provider, appId]() -> QCoro::Task<asc::ListDocument<asc::AppInfo>> {
        const asc::ListAppInfosOfApp request{appId};
        co_return co_await provider->send(request);
    };
    QCoro::Task<asc::ListDocument<asc::AppInfo>> reading =
        sharedRead(provider, QStringLiteral("appInfos:") + appId, read);
    co_return co_await std::move(reading);
}

QCoro::Task<QList<asc::AppStoreVersionLocalization>>
ReadBackPass::versionLocalizations(std::shared_ptr<AscRequestProvider> provider, QString appStoreVersionId)
{
    const std::function<QCoro::Task<QList<asc::AppStoreVersionLocalization>>()> read =
        [provider, appStoreVersionId]() -> QCoro::Task<QList<asc::AppStoreVersionLocalization>> {
        const asc::ListAppStoreVersionLocalizationsOfVersion request{appStoreVersionId};
        co_return co_await provider->sendAllPages(request);
    };
    QCoro::Task<QList<asc::AppStoreVersionLocalization>> reading =
        sharedRead(provider, QStringLiteral("versionLocalizations:") + appStoreVersionId, read);
    co_return co_await std::move(reading);
}

} // namespace tessaro
