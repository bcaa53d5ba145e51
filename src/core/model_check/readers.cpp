/*
 * Turns loosely typed stored values into the numbers, texts and flags the rules compare, each
 * function settling for itself what a missing, blank or unreadable entry becomes. The functions
 * keep no state and do not depend on one another.
 */
#include "core/model_check/readers.h"

#include <limits>

#include "core/base/numtext.h"

namespace kelvara::core::model_check {

double number_or_nan(const Value* v) {
    if (!v) return std::numeric_limits<double>::quiet_NaN();
    return as_double(*v).value_or(std::numeric_limits<double>::quiet_NaN());
}

std::string unit_system(const Project& proj) { return proj.options.units.empty() ? "SI" : proj.options.units; }

std::string format_g_text(double x) { return printf_float("%g", x); }

std::string text_or_default(const Map& p, std::string_view key, std::string_view dflt) {
    const Value* v = p.get(key);
    return v ? str(*v) : std::string(dflt);
}

std::string nonblank_text(const Map& p, std::string_view key) {
    const Value* v = p.get(key);
    return is_blank(v) ? std::string() : str(*v);
}

bool bool_or(const Map& p, std::string_view key, bool dflt) {
    const Value* v = p.get(key);
    return v ? truthy(*v) : dflt;
}

std::optional<double> positive_dimension(const Map& p, std::string_view key) {
    const Value* v = p.get(key);
    if (!v || v->is_none() || (v->is_text() && v->as_text().empty())) return std::nullopt;
    const double x = py_float(*v);
    // The comparison is false for NaN as well, so NaN ends as nullopt along with zero and
    // negatives.
    if (x > 0) return x;
    return std::nullopt;
}

double float_blank_zero(const Value& v) { return is_blank(&v) ? 0.0 : py_float(v); }

bool has_nonzero(const Value* v) {
    if (!v || v->is_none()) return false;
    if (v->is_bool()) return v->as_bool();
    if (v->is_small_int()) return v->as_int() != 0;
    if (v->is_real()) return v->as_real() != 0.0;
    // Reached by texts, lists, maps and integers too large for the small form; a NaN has already
    // counted as nonzero above.
    return true;
}

Value bundle_size(std::string_view bar_size) {
    if (bar_size.empty() || bar_size.front() != 'b') return Value(1);
    // No range is imposed: "b0" gives 0 and "b-2" gives -2.
    if (auto n = parse_int(bar_size.substr(1))) return *n;
    return Value(1);
}

}  // namespace kelvara::core::model_check
