// The loading-regime texts and the p-y rule generation switch. They sit at
// the bottom of the soil layer because the default rules here read them as
// well as the curve builders above.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "core/base/settings.h"

namespace kelvara::core::soil_physics {

inline constexpr std::string_view STATIC = "static";
inline constexpr std::string_view CYCLIC = "cyclic";

// The loading regime of a node; loading_name gives STATIC or CYCLIC.
enum class Loading : std::uint8_t { Static, Cyclic };
constexpr std::string_view loading_name(Loading l) { return l == Loading::Cyclic ? CYCLIC : STATIC; }
std::ostream& operator<<(std::ostream& os, Loading l);

// True selects the 2026 generation of p-y rules, false the 2022 one. Readers
// look at it each time they run; it is written at most once, by
// use_py_2022(), before any computation (see core/base/settings.h).
extern settings::Switch<bool> PY_2026;

// Switches the whole process to the 2022 rules; nothing switches back. A
// second call changes nothing; a first call after a computation has read
// the switch is refused with a RuntimeError.
void use_py_2022();

inline bool py_2026() { return PY_2026.get(); }

}  // namespace kelvara::core::soil_physics
