/*
 * Decides from the type key, and for two types from one parameter, whether a section's stiffness
 * depends on its moment.
 */
#include "core/section_props/nonlinear_gate.h"

#include <exception>

#include "core/base/lenient.h"

namespace kelvara::core::section_props {

bool is_nonlinear_section(const Section& section) {
    const std::string_view t = section.type_key;
    if (in_set(NONLINEAR_TYPES, t) || in_set(PS_TYPES, t) || in_set(STEEL_TYPES, t)) return true;
    if (t == "elastic_mcap") {
        const Value* v = section.params.get("plas_mom_cap");
        // A blank capacity is settled before the strict conversion below, which throws on text
        // that is not a number.
        if (is_blank(v)) return false;
        // Anything that does not read as a number is no capacity.
        try {
            return py_float(*v) > 0.0;
        } catch (const std::exception&) {
            return false;
        }
    }
    if (t == "user_nonlinear") return truthy_at(section.params, "mphi_thrusts");
    return false;
}

}  // namespace kelvara::core::section_props
