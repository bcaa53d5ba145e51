// Soil materials: unit weights, user p-y points and the parameter map.
#include "core/convert/converter.h"
#include "core/convert/param_maps.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/traits.h"
#include "core/units/units.h"

namespace kelvara::core::convert {

KeySet archived_soil_keys(std::string_view model_key) {
    KeySet out;
    for (std::string_view key : soil_models::traits(model_key).archived_param_keys) out.emplace(key);
    return out;
}

void ProjectConverter::soil(SoilMaterial& s, const std::string& where) {
    val_into(s.gamma_unsat, "unit_weight", where + ".gamma_unsat");
    // Below the water table the analysis uses gamma_sat - gamma_w; converting
    // that difference keeps the buoyant weight exact across systems.
    const double g_sat = s.gamma_sat;
    if (CONVERT_VIA_EFFECTIVE_GAMMA && g_sat > 0.0) {
        const Value g_eff = val(Value(g_sat - units::gamma_w(frm)), "unit_weight", where + ".gamma_sat");
        s.gamma_sat = units::snap_ulp(g_eff.to_double() + units::gamma_w(to));
    } else {
        val_into(s.gamma_sat, "unit_weight", where + ".gamma_sat");
    }

    const TypeSpec& spec = soil_models::get(s.model_key);
    KeySet known = archived_soil_keys(s.model_key);
    const std::string P = where + ".params";
    if (soil_models::traits(s.model_key).is_user_curve) {
        known.insert("points");
        convert_user_py(s.params, P);
    }
    params(s.params, spec, known, P);
}

void ProjectConverter::convert_user_py(Map& params, const std::string& where) {
    Value* points = params.get("points");
    if (!points || !points->is_list() || points->as_list().empty()) return;
    const List& pts = points->as_list();
    // One malformed point keeps the whole curve in the source system, so a
    // curve is never left half converted.
    for (const Value& pt : pts) {
        const bool ok = pt.is_list() && pt.as_list().size() == 2 &&
                        (pt[0].is_number() || pt[0].is_bool()) && (pt[1].is_number() || pt[1].is_bool());
        if (!ok) {
            unc.push_back(where + "[points]: unknown p-y data format");
            return;
        }
    }
    List out;
    for (const Value& pt : pts)
        out.emplace_back(List{val(pt[0], "length", where + "[points].y"), val(pt[1], "p", where + "[points].p")});
    *points = Value(std::move(out));
}

}  // namespace kelvara::core::convert
