/*
 * Finds bar diameters for the layout and brings them to working units. Params and stored file
 * figures are small lengths, so they go through len_to_base, while catalogue diameters are in
 * inches and go through inch_to_base. Mixing the two would be wrong by a factor of 25.4 in SI.
 */
#include "core/sections/eval_services.h"

#include <cmath>
#include <numbers>
#include <string>

#include "core/base/lenient.h"
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/catalog/bars.h"
#include "core/catalog/custom_rebar.h"
#include "core/sections/param_read.h"

namespace kelvara::core::sections::eval {

using catalog::CustomBar;
using catalog::CustomBarCatalog;
using catalog::bar_dia_in;
using catalog::custom_bar_catalog;
using catalog::is_catalog_bar;
using catalog::is_non_catalog_bar;
using catalog::key_text;

namespace {

double inch_to_base(std::string_view units) { return units == "SI" ? 0.0254 : 1.0; }

// The catalogue diameter in inches of the bar named by p[key] (`absent` when
// the key is missing), or `none` when the key names no bar.
double catalogue_dia_in(const Map& p, std::string_view key, std::string_view absent, double none) {
    // The two fallbacks differ: a missing key is looked up as the bar `absent`, while a key that
    // is present but names no bar gives the number `none`.
    const Value* v = p.get(key);
    const std::string name = v ? key_text(*v) : std::string(absent);
    const auto d = bar_dia_in(name);
    return d ? *d : none;
}

}  // namespace

// 25 mm becomes 0.025 m in SI; inches pass through unchanged.
double len_to_base(double v, std::string_view units) { return units == "SI" ? v / 1000.0 : v; }

double nonblank_number_or(const Map& p, std::string_view k, double d) { return float_nonblank_or(p, k, d); }

double bar_dia_base(const Map& p, std::string_view units) {
    const Value* size = p.get("bar_size");
    const std::string name(strip(size ? key_text(*size) : std::string()));
    // A custom bar wins over an entered bar_dia, so its name is tried first; built-in sizes and
    // the non-catalogue choices skip this lookup.
    if (!name.empty() && !is_catalog_bar(name) && !is_non_catalog_bar(name)) {
        const CustomBarCatalog custom = custom_bar_catalog();
        if (const CustomBar* bar = custom.find(name)) {
            // A custom bar without an outside diameter gets that of a solid round bar of its area:
            // 0.79 in² gives about 1.003 in.
            const double od = bar->od_in > 0.0 ? bar->od_in : std::sqrt(4.0 * bar->area_in2 / std::numbers::pi);
            return od * inch_to_base(units);
        }
    }
    if (const Value* dia = p.get("bar_dia"); dia && truthy(*dia)) {
        double x;
        // Both conversion failures become one ValueError that names the field and shows the value.
        try {
            x = py_float(*dia);
        } catch (const ValueError&) {
            throw ValueError("bar_dia is not a number: " + repr(*dia));
        } catch (const TypeError&) {
            throw ValueError("bar_dia is not a number: " + repr(*dia));
        }
        return len_to_base(x, units);
    }
    return catalogue_dia_in(p, "bar_size", "US Std. #8", 1.0) * inch_to_base(units);
}

double transverse_bar_dia(const Map& p, std::string_view units) {
    // A file diameter counts only together with a file area; if either is zero or blank, the
    // catalogue size decides.
    if (nonblank_number_or(p, "tr_dia_file", 0.0) > 0.0 && nonblank_number_or(p, "tr_area_file", 0.0) > 0.0)
        return len_to_base(nonblank_number_or(p, "tr_dia_file"), units);
    return catalogue_dia_in(p, "tr_bar_size", "US Std. #4", 0.5) * inch_to_base(units);
}

}  // namespace kelvara::core::sections::eval
