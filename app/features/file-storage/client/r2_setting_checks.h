#pragma once

#include <QString>

#include <optional>

namespace tessaro {

// Checks of the storage settings as the user types them, each giving what is
// expected when the value does not fit. An empty value passes: whether a value
// is required is the screen's own concern.

// The endpoint is an https address with a host. Plain http is accepted only
// for a store on this machine (localhost or a loopback address), which is
// never reached over a network.
std::optional<QString> endpointProblem(const QString &endpoint);

// The bucket name follows the S3 naming rules: 3 to 63 lowercase letters,
// digits, dots and hyphens, a letter or digit at each end, no two dots in a
// row, not an IP address, and none of the reserved prefixes and suffixes.
std::optional<QString> bucketNameProblem(const QString &bucketName);

} // namespace tessaro
