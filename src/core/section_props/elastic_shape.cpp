/*
 * Settles which shape name an elastic section goes by, whether the equivalent p-y diameter applies
 * to it, and which diameter and bar strength follow. An imported code is checked against the
 * stored shape first, and the shape name is then built on that result. The diameter rules also
 * look at the section type and at the elastic_eqd_2026() switch, which chooses the list of
 * eligible shapes and allows a taper. Unreadable input leads to nullopt, an empty text or a
 * default, not to an exception raised here.
 */
#include "core/section_props/elastic_shape.h"

#include <algorithm>
#include <cmath>

#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/catalog/bars.h"
#include "core/catalog/strands.h"
#include "core/section_props/constants.h"
#include "core/section_props/switches.h"

namespace kelvara::core::section_props {

using catalog::StrandRow;
using catalog::key_text;
using catalog::strand_entry;
using catalog::strand_index_value;

namespace {

// The text of a stored value: `if_empty` when missing or false.
std::string text_or(const Map& p, std::string_view key, std::string_view if_empty) {
    const Value* v = p.get(key);
    if (is_blank(v)) return std::string(if_empty);
    return str(*v);
}

bool elastic_type(std::string_view t) { return t == "elastic" || t == "elastic_mcap"; }

}  // namespace

std::optional<int> elastic_code_in_force(const Map& p) {
    const Value* v = p.get("elastic_shape_code");
    double code = 0.0;
    if (!is_blank(v)) {
        const auto d = as_double(*v);
        // NaN must stop here: it would pass both range comparisons below and reach the integer
        // cast.
        if (!d || !std::isfinite(*d)) return std::nullopt;
        // Truncation comes before the range test, so 9.7 counts as 9 while 0.9 becomes 0 and is
        // refused.
        code = std::trunc(*d);
    }
    if (code < 1.0 || code > 9.0) return std::nullopt;
    const int k = static_cast<int>(code);
    const std::string shape = text_or(p, "structural_shape", "");
    if (shape.empty() || shape == *ELASTIC_CODE_SHAPE(k)) return k;
    return std::nullopt;
}

std::string detail::elastic_shape_name(const Map& p) {
    if (const auto k = elastic_code_in_force(p)) return std::string(*ELASTIC_CODE_SHAPE(*k));
    return text_or(p, "structural_shape", "");
}

bool eq_diameter_applies(const Section& section) {
    const std::string& t = section.type_key;
    if (t == "user_nonlinear") return false;
    if (!elastic_type(t)) return true;
    const std::string shape = text_or(section.params, "structural_shape", "circular");
    if (elastic_eqd_2026()) return contains(ELASTIC_EQD_SHAPES_2026, shape);
    return contains(ELASTIC_EQD_SHAPES, shape);
}

double detail::eq_diameter_at(const Section& section, double frac) {
    const Map& p = section.params;
    const Value* tv = p.get("eq_diameter_py");
    const auto top = tv ? as_double(*tv) : std::nullopt;
    if (!top) return 0.0;
    const bool tapers = elastic_eqd_2026() && elastic_type(section.type_key) &&
                        contains(TAPERED_ELASTIC_EQD_SHAPES_2026, text_or(p, "structural_shape", "circular"));
    if (!tapers) return *top;
    const Value* bv = p.get("eq_diameter_py_bottom");
    const auto b = bv ? as_double(*bv) : std::nullopt;
    const double bottom = b ? *b : 0.0;
    // Without a usable bottom diameter the top one holds over the whole length.
    if (!std::isfinite(bottom) || bottom <= 0.0 || !std::isfinite(*top)) return *top;
    const double f = std::min(std::max(frac, 0.0), 1.0);
    // Returning the bottom value itself avoids rounding at the tip. In between, 24 at the top and
    // 36 at the bottom give 27 at 0.25.
    if (f >= 1.0) return bottom;
    return *top + f * (bottom - *top);
}

double fy_deformed_2026(const Map& p) {
    std::optional<long long> index;
    if (const Value* iv = p.get("strand_size_index"); iv && !iv->is_none()) {
        index = strand_index_value(*iv);
    } else {
        const Value* size = p.get("strand_size");
        if (const StrandRow* row = strand_entry("deformed", size ? key_text(*size) : std::string()))
            index = row->index;
    }
    // An index that is absent from the table falls through to the default, like a missing one.
    if (index)
        for (const auto& [k, fy] : FY_DEFORMED_BY_SIZE_2026)
            if (k == *index) return fy;
    return 150.0;
}

}  // namespace kelvara::core::section_props
