// What the sources ask of the platform they are built for. The build
// answers it once (KELVARA_ON_WINDOWS, from CMake's WIN32), so that code
// tests one name of ours instead of the compiler's own macros, and both
// branches of every test are compiled everywhere.
#pragma once

#include <string_view>

#ifndef KELVARA_ON_WINDOWS
#error "KELVARA_ON_WINDOWS is set by the kelvara_flags target; link it"
#endif

namespace kelvara::core {

inline constexpr bool ON_WINDOWS = KELVARA_ON_WINDOWS != 0;

// The line end of text files the user opens with other programs.
inline constexpr std::string_view TEXT_LINE_END = ON_WINDOWS ? "\r\n" : "\n";

}  // namespace kelvara::core
