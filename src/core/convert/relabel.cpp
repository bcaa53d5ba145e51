/*
 * Recomputes single values by a ratio of display factors and hands soil parameters to the
 * inherited params().
 */
#include "core/convert/relabel.h"

#include "core/convert/param_maps.h"
#include "core/soil_models/registry.h"
#include "core/units/units.h"

namespace kelvara::core::convert {

Value ProjectRelabeler::val(const Value& x, Dim dim, const std::string& where) {
    if (!x.is_number()) return x;
    // A missing quantity is looked up as the empty one.
    const std::string_view q = dim.value_or(std::string_view{});
    const double f = units::unit_display_factor(frm, q) / units::unit_display_factor(to, q);
    if (f == 1.0) return x;
    const double raw = x.to_double() * f;
    refuse_overflow(x.to_double(), raw, where, to);
    return Value(units::snap_ulp(raw));
}

void ProjectRelabeler::soil(SoilMaterial& s, const std::string& where) {
    val_into(s.gamma_unsat, "unit_weight_soil", where + ".gamma_unsat");
    val_into(s.gamma_sat, "unit_weight_soil", where + ".gamma_sat");
    const TypeSpec& spec = soil_models::get(s.model_key);
    KeySet known = archived_soil_keys(s.model_key);
    // Added for every model, whether or not it is a user curve, so that params() does not report a
    // non-empty list of points as unclassified.
    known.insert("points");
    params(s.params, spec, known, where + ".params");
}

}  // namespace kelvara::core::convert
