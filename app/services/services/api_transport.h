#pragma once

#include "api_resource.h"

#include <QCoroTask>
#include <QStringList>

#include <memory>
#include <optional>

namespace tessaro {

class AscRequestProvider;
namespace asc {
struct WireRequest;
}

// Sends one described request through the provider and decodes the reply as
// a JSON:API document; a reply that is not one throws AscError (Decoding).
// The provider is held by the coroutine, so it outlives the request.
QCoro::Task<ApiListDocument> sendForList(std::shared_ptr<AscRequestProvider> provider, asc::WireRequest wire);
QCoro::Task<ApiDocument> sendForResource(std::shared_ptr<AscRequestProvider> provider, asc::WireRequest wire);
QCoro::Task<void> sendForNothing(std::shared_ptr<AscRequestProvider> provider, asc::WireRequest wire);

// A URL attribute of a write: absent stays absent; the empty text clears the
// URL (JSON null); a valid URL is sent in its parsed text form; anything else
// throws InvalidInputError naming `label`.
enum class UrlWrite { LeaveOut, Clear, Set };
struct UrlAttribute {
    UrlWrite write = UrlWrite::LeaveOut;
    QString text;
};
UrlAttribute urlAttribute(const std::optional<QString> &value, const QString &label);
// Applies `attribute` to the write body of `wire` under `name`.
void applyUrlAttribute(asc::WireRequest &wire, const QString &name, const UrlAttribute &attribute);

} // namespace tessaro
