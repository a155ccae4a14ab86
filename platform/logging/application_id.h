#pragma once

namespace tessaro {

// Reverse-domain identifier of the application: the keychain service name,
// the desktop file name and the subsystem of the application-wide log.
inline constexpr char kApplicationId[] = "dev.tessaro.Tessaro";
inline constexpr char kApplicationName[] = "Tessaro";
inline constexpr char kOrganizationDomain[] = "tessaro.dev";

} // namespace tessaro
