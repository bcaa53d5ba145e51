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

namespace {

// The text of a stored value: `if_empty` when missing or false.
std::string text_or(const Map& p, std::string_view key, std::string_view if_empty) {
    const Value* v = p.get(key);
    if (is_blank(v)) return std::string(if_empty);
    return str(*v);
}

bool elastic_type(std::string_view t) { return t == "elastic" || t == "elastic_mcap"; }

}  // namespace

std::optional<int> kode_elastis_berlaku(const Map& p) {
    const Value* v = p.get("elastic_shape_code");
    double code = 0.0;
    if (!is_blank(v)) {
        const auto d = as_double(*v);
        if (!d || !std::isfinite(*d)) return std::nullopt;
        code = std::trunc(*d);
    }
    if (code < 1.0 || code > 9.0) return std::nullopt;
    const int k = static_cast<int>(code);
    const std::string shape = text_or(p, "structural_shape", "");
    if (shape.empty() || shape == *_PETA_KODE_ELASTIS(k)) return k;
    return std::nullopt;
}

std::string _bentuk_elastis(const Map& p) {
    if (const auto k = kode_elastis_berlaku(p)) return std::string(*_PETA_KODE_ELASTIS(*k));
    return text_or(p, "structural_shape", "");
}

bool _eq_diameter_berlaku(const Section& section) {
    const std::string& t = section.type_key;
    if (t == "user_nonlinear") return false;
    if (!elastic_type(t)) return true;
    const std::string shape = text_or(section.params, "structural_shape", "circular");
    if (eqd_elastis_2026()) return contains(_EQD_ELASTIS_DIPAKAI_2026, shape);
    return contains(_EQD_ELASTIS_DIPAKAI, shape);
}

double _eq_diameter_di(const Section& section, double frac) {
    const Map& p = section.params;
    const Value* tv = p.get("eq_diameter_py");
    const auto top = tv ? as_double(*tv) : std::nullopt;
    if (!top) return 0.0;
    const bool tapers = eqd_elastis_2026() && elastic_type(section.type_key) &&
                        contains(_EQD_ELASTIS_MERUNCING_2026, text_or(p, "structural_shape", "circular"));
    if (!tapers) return *top;
    const Value* bv = p.get("eq_diameter_py_bottom");
    const auto b = bv ? as_double(*bv) : std::nullopt;
    const double bottom = b ? *b : 0.0;
    if (!std::isfinite(bottom) || bottom <= 0.0 || !std::isfinite(*top)) return *top;
    const double f = std::min(std::max(frac, 0.0), 1.0);
    if (f >= 1.0) return bottom;
    return *top + f * (bottom - *top);
}

double _fy_deformed_2026(const Map& p) {
    std::optional<long long> index;
    if (const Value* iv = p.get("strand_size_index"); iv && !iv->is_none()) {
        index = strand_index_value(*iv);
    } else {
        const Value* size = p.get("strand_size");
        if (const StrandRow* row = strand_entry("deformed", size ? kunci_teks(*size) : std::string()))
            index = row->index;
    }
    if (index)
        for (const auto& [k, fy] : _FY_DEFORMED_2026)
            if (k == *index) return fy;
    return 150.0;
}

}  // namespace kelvara::core::section_props
