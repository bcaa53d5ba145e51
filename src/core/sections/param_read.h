// The text reader of section params: it never fails on a value a user
// could have stored.
#pragma once

#include <string>
#include <string_view>

#include "core/base/value.h"

namespace kelvara::core::sections::detail {

// The numbers and truth values of section params are read with the shared
// readers of core/base/lenient.h (num_nonzero_or with 0.0 for the geometry
// formulas, truthy_at for flags).

// p[key] as text for keys such as an outline: an empty value reads as
// `if_empty`, a text as itself, anything else in its plain text form.
std::string text_or(const Map& p, std::string_view key, std::string_view if_empty);

}  // namespace kelvara::core::sections::detail
