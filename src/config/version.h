#pragma once

namespace kelvara {

inline constexpr const char* __version__ = "1.0.4";
inline constexpr const char* __app_name__ = "Kelvara";
inline constexpr const char* __company__ = "Dravent";

}  // namespace kelvara
