// How the model-check rules read stored section values and print numbers.
//
// The rules differ in what an absent, blank or unreadable value means; each
// reader here is named by what it does and is built on the base layer's
// lenient readers (core/base/lenient.h), which the rules also use directly:
//
//   reading                                   reader
//   number or NaN (messages, required > 0)    angka_atau_nan
//   blank or unreadable as 0.0 (plates)       num_nonzero_or(p, k, 0.0)
//   blank as 0.0, else float() (geometry)     float_blank_zero_or(p, k, 0.0)
//   blank as 0, unreadable as present         blank_zero_number(p, k, TooLarge::unreadable)
//   whole number, else 0 (transverse count)   int_or(p, k, 0)
//   int() of a value (bar counts)             py_int
#pragma once

#include <string>
#include <string_view>

#include "core/base/lenient.h"
#include "core/base/value.h"
#include "core/project/records.h"

namespace kelvara::core::model_check {

// The project's unit system; "SI" when none is set.
std::string sistem_satuan(const Project& proj);

// A number as itself (true and false as 1 and 0), a text by its decimal
// reading; absent (nullptr), None, lists, maps and texts that are no number
// read as NaN.
double angka_atau_nan(const Value* v);

// The smaller and larger of two numbers as a dynamic language's min and max
// pick them: the first unless the second compares below (above) it, so a
// NaN in first place wins and one in second place is passed over.
inline double min_py(double a, double b) { return b < a ? b : a; }
inline double max_py(double a, double b) { return b > a ? b : a; }

// A number in messages: "%g" (six significant digits, "1.23457e+06",
// "1e-05", "nan", "inf").
std::string teks_g(double x);

}  // namespace kelvara::core::model_check
