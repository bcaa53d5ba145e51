// How the model-check rules read stored section values and print numbers.
//
// The rules differ in what an absent, blank or unreadable value means; each
// reader here is named by what it does and is built on the base layer's
// lenient readers (core/base/lenient.h), which the rules also use directly:
//
//   reading                                   reader
//   number or NaN (messages, required > 0)    number_or_nan
//   blank or unreadable as 0.0 (plates)       num_nonzero_or(p, k, 0.0)
//   blank as 0.0, else float() (geometry)     float_blank_zero_or(p, k, 0.0)
//   blank as 0, unreadable as present         blank_zero_number(p, k, TooLarge::unreadable)
//   whole number, else 0 (transverse count)   int_or(p, k, 0)
//   int() of a value (bar counts)             py_int
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/lenient.h"
#include "core/base/value.h"
#include "core/project/records.h"

namespace kelvara::core::model_check {

// The project's unit system; "SI" when none is set.
std::string unit_system(const Project& proj);

// A number as itself (true and false as 1 and 0), a text by its decimal
// reading; absent (nullptr), None, lists, maps and texts that are no number
// read as NaN.
double number_or_nan(const Value* v);

// The smaller and larger of two numbers as a dynamic language's min and max
// pick them: the first unless the second compares below (above) it, so a
// NaN in first place wins and one in second place is passed over.
inline double min_py(double a, double b) { return b < a ? b : a; }
inline double max_py(double a, double b) { return b > a ? b : a; }

// A number in messages: "%g" (six significant digits, "1.23457e+06",
// "1e-05", "nan", "inf").
std::string format_g_text(double x);

// --- Readers of the pre-run check ------------------------------------------
//   reading                                         reader
//   spacing, cover: blank or unreadable as 0.0      float_nonblank_or(p, k, 0.0)
//   diameter of the bar-in-pile test                float_blank_zero_or(p, k, 0.0)
//   dimension the cover must fit in                 positive_dimension
//   choice text with a default (pattern)            text_or_default
//   choice text, blank as empty (bundle)            nonblank_text
//   switch that is on when missing (ps_auto)        bool_or
//   entered and not zero as stored (plas_mom_cap)   has_nonzero
//   load factor: blank as 0.0, else float()         float_blank_zero

// The plain text of p[key] (a text unchanged, other values in their
// literal form, None as "None"); dflt when the key is missing.
std::string text_or_default(const Map& p, std::string_view key, std::string_view dflt);

// The plain text of p[key]; the empty text when the value is blank.
std::string nonblank_text(const Map& p, std::string_view key);

// The truth value of p[key]; dflt when the key is missing.
bool bool_or(const Map& p, std::string_view key, bool dflt);

// A dimension the reinforcement cover must fit in: nullopt when the key is
// missing, None or the empty text, or when its number is not above zero.
// Other values convert as float() does, its errors passing to the caller.
std::optional<double> positive_dimension(const Map& p, std::string_view key);

// float() of a value, 0.0 when it is blank (None, false, zero, empty text
// or list); float()'s errors pass to the caller.
double float_blank_zero(const Value& v);

// A value entered and not zero as it is stored, without conversion: false
// when absent or None, and for false, 0 and 0.0; true for anything else,
// texts included ("0" too).
bool has_nonzero(const Value* v);

// The bars per bundle of a bundle choice: the whole number after a leading
// "b" ("b3" and "b 3" give 3), an optional sign and blanks around it
// allowed; 1 for a text that does not begin with "b" and when the rest is
// no whole number. An Int, or a BigInt for a number beyond 64 bits.
Value bundle_size(std::string_view bar_size);

}  // namespace kelvara::core::model_check
