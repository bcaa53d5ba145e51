/*
 * Answers yes-or-no questions about a section from its parameters and type key, for the other
 * section services.
 */
#include "core/section_services/internal.h"

#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/section_props/constants.h"

namespace kelvara::core::section_services {

bool detail::adjust_softening(const Section& section) {
    const Value* v = section.params.get("adjust_softening");
    return !v || !is_blank(v);
}

// A missing entry is not a hoop, so callers then take the spiral values.
bool detail::is_hoop(const Section& section) {
    const Value* v = section.params.get("tr_type");
    if (!v) return false;
    return str(*v) == "hoop";
}

bool detail::is_steel(const Section& section) { return section_props::contains(section_props::STEEL_TYPES, section.type_key); }

}  // namespace kelvara::core::section_services
