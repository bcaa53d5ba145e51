// Pre-run rule on the sizes of the entered values: a section or soil
// parameter past what any pile or soil can have (units/physical_limits.h).
// Such a value passes the other rules and then fails every load case, or
// gives curves of infinite resistance; named here, it stops the run.
#include <string>

#include "core/base/numtext.h"
#include "core/model_check/check_model_internal.h"
#include "core/sections/registry.h"
#include "core/soil_models/registry.h"
#include "core/units/physical_limits.h"

namespace kelvara::core::model_check::prerun {

namespace {

// Every number of `params` that a field of `spec` with a unit holds, the
// bottom value of a tapered member too, against its quantity's limits.
void judge_params(CheckContext& k, const fieldspec::TypeSpec& spec, const Map& params, const std::string& owner,
                  const std::string& advice) {
    for (const fieldspec::FieldSpec& f : spec.fields) {
        if (f.unit.empty()) continue;
        for (const std::string& key : {f.key, f.key + "_bottom"}) {
            const Value* v = params.get(key);
            if (!v || !v->is_number() || v->is_bool()) continue;
            const double x = v->to_double();
            if (auto phrase = units::physical_limit_error(x, f.unit, k.o.units))
                k.flag_error("VALUE-PHYSICAL", owner + ": " + key + " = " + format_float(x, ".6g") + " " + *phrase + ".",
                             advice);
        }
    }
}

}  // namespace

void physical_limit_rule(CheckContext& k) {
    for (std::size_t i = 0; i < k.proj.sections.size(); ++i) {
        const Section& sec = k.proj.sections[i];
        const fieldspec::TypeSpec& spec = sections::get(sec.type_key);
        if (spec.key != sec.type_key) continue;
        judge_params(k, spec, sec.params, section_label(i + 1),
                     "Enter a value a pile can have for " + section_label(i + 1) + " in the Pile Sections step.");
    }
    for (const SoilMaterial& m : k.proj.soils) {
        const fieldspec::TypeSpec& spec = soil_models::get(m.model_key);
        if (spec.key != m.model_key) continue;
        judge_params(k, spec, m.params, "Soil material '" + m.name + "'",
                     "Enter a value a soil can have for '" + m.name + "' in the Soil Parameters step.");
    }
}

}  // namespace kelvara::core::model_check::prerun
