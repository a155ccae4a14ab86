#pragma once

namespace tessaro::storedomains {

// The host suffix every account API endpoint of the store ends in.
inline constexpr char kStoreAPIDomainSuffix[] = ".r2.cloudflarestorage.com";
// The store's public bucket domain, which serves published objects unsigned.
inline constexpr char kStorePublicDomainSuffix[] = ".r2.dev";

} // namespace tessaro::storedomains
