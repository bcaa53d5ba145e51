/*
 * Finds out why a requested second bar ring of a round section would not be built, and returns the
 * reason as text, or nullopt when there is nothing to report. The checks run from section type and
 * flags to count, distance and geometry, and the first that fails gives the reason.
 */
#include <cmath>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/fiber_builders/builder.h"
#include "core/fiber_builders/readers.h"
#include "core/section_props/base_units.h"
#include "core/section_props/reinforcement.h"

namespace kelvara::core::fiber_builders {

std::optional<std::string> ignored_second_ring_reason(const Section& section, std::string_view units) {
    const Map& p = section.params;
    if (section.type_key != "round_concrete") return std::nullopt;
    if (!flag(p, "ring2") || flag(p, "plain_no_rebars") || text_of(p, "pattern", "circle") != "circle")
        return std::nullopt;
    // Blank, null or false reads as 0.0; unreadable text raises from py_float, which ends in the
    // catch below with no reason given.
    auto number = [&](std::string_view k) {
        const Value* v = p.get(k);
        return (!v || !truthy(*v)) ? 0.0 : py_float(*v);
    };
    try {
        const std::int64_t count = trunc_int(number("ring2_num_bars"));
        const double dist = section_props::len_to_base(number("ring2_dist"), units);
        if (count <= 0) return "the number of bars in the second layer is zero";
        if (dist <= 0) return "the distance between the two layers is zero";
        const double D = section_props::len_to_base(number("diameter"), units);
        const double cover =
            section_props::len_to_base(present_number_or(p, "cover", section_props::is_si(units) ? 50.0 : 2.0), units);
        // Radius of the outer bar ring. With D 36, cover 2, inset 0.5 and bar diameter 1 it is 15,
        // so a distance of 15 or more reaches the centre.
        const double r_outer =
            D / 2.0 - cover - detail::transverse_inset(p, units) - section_props::bar_dia_base(p, units) / 2.0;
        if (D > 0 && r_outer - dist <= 0) return "the distance between the two layers reaches the centre of the section";
    } catch (const Error&) {
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace kelvara::core::fiber_builders
