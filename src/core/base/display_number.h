// Numbers as the windows, the reports and the text views show them: the
// general format without a large number in exponent form, and the decimal
// separator of the system locale. Files and replies never go through here;
// they keep the point.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/value.h"

namespace kelvara::core {

// x formatted by spec (format_float's grammar; "g" by default) with the
// exponent repaired: a result in exponent form whose magnitude lies in
// [0.0001, 1e15), or zero, is written in fixed notation instead, with three
// decimals when |x| >= 1 (none for a ".Ng" spec) and ten below, trailing
// zeros and point dropped. Every "." then becomes decimal_point. A spec
// that does not apply to a real gives repr_float(x), with the point.
std::string display_number(double x, std::string_view spec, std::string_view decimal_point);

// The same with the system locale's decimal separator.
std::string display_number(double x, std::string_view spec = "g");

// Any value for display: a number (a truth value counts as 1 or 0) as
// above; a text holding a number literal (parse_float's grammar: a comma is
// no decimal separator here, and inf and nan are numbers) as that number;
// anything else, and any value under a spec that does not apply to a real,
// as its own text form (str()), untouched by the separator.
std::string display_number(const Value& v, std::string_view spec, std::string_view decimal_point);
std::string display_number(const Value& v, std::string_view spec = "g");

// A typed number: the text (a number is read from its str() form) with
// every "," taken as a point, read by parse_float. Unreadable texts and
// results that are not finite ("inf", "nan", "1e999") give fallback, so
// that a field bounded only from below never passes an infinity on. The
// locale is never consulted: the program's own texts read back too.
std::optional<double> to_float(const Value& text, std::optional<double> fallback = std::nullopt);

// The decimal separator of the system locale, looked up on the first call
// and kept for the life of the process ("." when the locale cannot be
// read). Regional settings changed while the program runs are not seen.
const std::string& system_decimal_point();

}  // namespace kelvara::core
