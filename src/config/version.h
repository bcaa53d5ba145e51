/*
 * Holds the version and names of the program as compile-time constants.
 */
#pragma once

namespace kelvara {

inline constexpr const char* app_version = "1.0.4";
inline constexpr const char* app_name = "Kelvara";
inline constexpr const char* company_name = "Dravent";

}  // namespace kelvara
