/*
 * Answers what section lies at a depth and what stiffness, width and stress data it has there. The
 * depth queries start from section_and_frac, which walks the sections from the top and returns a
 * section with a position inside it; that fraction is then handed to the property functions.
 * Lengths and results pass through in base units, so the same units text has to reach each call.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/section_props/base_units.h"
#include "core/section_props/constants.h"
#include "core/section_props/depth_queries.h"
#include "core/section_props/dimension_checks.h"
#include "core/section_props/elastic_shape.h"
#include "core/section_props/stress_geometry.h"

namespace kelvara::core::section_props {

namespace {

double stored_length(const Section& s) {
    const Value* v = s.params.get("length");
    // A blank length counts as zero, which gives the section no height. A value of the wrong type
    // is rethrown as ValueError, so callers see one error type for a bad length.
    if (is_blank(v)) return 0.0;
    try {
        return py_float(*v);
    } catch (const TypeError& e) {
        throw ValueError(e.message());
    }
}

}  // namespace

std::pair<const Section*, double> section_and_frac(const Project& proj, double depth) {
    const auto& secs = proj.sections;
    double cum = 0.0;
    for (std::size_t i = 0; i < secs.size(); ++i) {
        const Section& s = secs[i];
        double top = s.top;
        double bot = s.bottom;
        // Stacks a section that has no extent of its own. With lengths 10 and 5 the second spans
        // 10 to 15, so depth 12 gives the fraction 2 / 5 = 0.4.
        if (bot <= top) {
            top = cum;
            bot = cum + stored_length(s);
        }
        if (depth <= bot || i + 1 == secs.size()) {
            double frac = bot > top ? (depth - top) / (bot - top) : 0.0;
            frac = std::min(std::max(frac, 0.0), 1.0);
            // The pointer refers into proj.sections and is valid only while that list is left
            // unchanged.
            return {&s, frac};
        }
        // Explicit extents move the running bottom too, so a stacked section can follow one with
        // its own top and bottom.
        cum = bot;
    }
    return {nullptr, 0.0};
}

const Section* section_at_depth(const Project& proj, double depth) { return section_and_frac(proj, depth).first; }

EIb ei_b_at_depth(const Project& proj, double depth, std::string_view units) {
    const auto [s, frac] = section_and_frac(proj, depth);
    if (!s) return {1.0, 1.0};
    EIb r;
    try {
        r = gross_props(*s, units, frac);
    } catch (const SectionError&) {
        // A new project is shown before its numbers are filled in.
        if (proj.is_blank_project) return {1.0, 1.0};
        throw;
    }
    if (!is_blank(s->params.get("use_eq_diameter_py")) && eq_diameter_applies(*s)) {
        const double D = detail::eq_diameter_at(*s, frac);
        if (!std::isfinite(D) || D <= 0.0)
            throw SectionError("Section '" + section_name(*s) +
                               "' enables equivalent diameter for p-y calculations, but its equivalent "
                               "diameter is not positive.");
        // Only the width is replaced; EI stays that of the actual shape.
        r.b = len_to_base(D, units);
    }
    if (r.EI <= 0) r.EI = 1.0;
    if (r.b <= 0) r.b = 1.0;
    return r;
}

double ei_b_at_depth_section(const Section& section, std::string_view units) {
    return gross_props(section, units, 0.0).EI;
}

std::optional<StressGeom> stress_geom_at_depth(const Project& proj, double depth, std::string_view units) {
    const auto [s, frac] = section_and_frac(proj, depth);
    if (!s) return std::nullopt;
    const auto ca = extreme_fiber_ca(*s, units, frac);
    double E = detail::E_ref(*s, units);
    // A section with a stress inertia but no usable modulus still gets a result, using the
    // placeholder modulus. Writing !(E > 0) also catches NaN.
    if (!(E > 0) && stress_inertia(*s, units)) E = CONCRETE_E_FOR_STRESS;
    if (!ca || !(E > 0)) return std::nullopt;
    return StressGeom{ca->c, ca->A, E};
}

std::optional<double> stress_inertia_at_depth(const Project& proj, double depth, std::string_view units) {
    const Section* s = section_at_depth(proj, depth);
    if (!s) return std::nullopt;
    return stress_inertia(*s, units);
}

}  // namespace kelvara::core::section_props
