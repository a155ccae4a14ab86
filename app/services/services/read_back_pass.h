#pragma once

#include "asc_request_provider.h"
#include "asc_requests.h"

#include <QCoroTask>
#include <QString>

#include <QList>

#include <functional>
#include <memory>

namespace tessaro {

// One pass of reading back what saves whose answers never came did. The
// sections of one editor ask the same resource (an app's app infos hold its
// categories, privacy answers, age rating and content rights): while a pass
// is open it is read once and every section compares with that one reading,
// instead of each waiting out its own request; sections that read back
// together share a reading still on its way. A reading begun before the
// latest pass opened is not used again: it may predate the write that pass
// reads back. Main thread only.
class ReadBackPass {
public:
    ReadBackPass();
    ~ReadBackPass();
    ReadBackPass(const ReadBackPass &) = delete;
    ReadBackPass &operator=(const ReadBackPass &) = delete;

    // The app infos of `appId` with their included resources; outside a
    // pass, read afresh at every call. Throws the request's error; within a
    // pass a failed reading is kept too, so every section is told the same.
    static QCoro::Task<asc::ListDocument<asc::AppInfo>> appInfos(std::shared_ptr<AscRequestProvider> provider,
                                                                 QString appId);
    // The store texts of every language of a version, the same way.
    static QCoro::Task<QList<asc::AppStoreVersionLocalization>>
    versionLocalizations(std::shared_ptr<AscRequestProvider> provider, QString appStoreVersionId);
};

} // namespace tessaro
