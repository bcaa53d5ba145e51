/*
 * Derives what the fibre model needs from a steel section: its width by depth, height, second
 * moment, perpendicular size and area. steel_fiber_profile and steel_geom draw on the same
 * sources, namely a shape profile, a pipe's diameters or four I-shape dimensions. They must agree
 * on which source a section uses, because the curve takes its widths from one and its step size
 * and axial strain from the other. axial_steel_area prefers the table and falls back to
 * steel_geom.
 */
#include "core/steel_fiber/steel_profile.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

#include "core/base/lenient.h"
#include "core/section_props/base_units.h"
#include "core/section_props/shape_table.h"
#include "core/section_props/steel_geometry.h"
#include "core/steel_fiber/casing_cores.h"

namespace kelvara::core::steel_fiber {

using section_props::len_to_base;
using section_props::is_si;

namespace {

constexpr double PI = std::numbers::pi;

bool is_aisc(std::string_view t) { return t == "aisc_strong" || t == "aisc_weak"; }
bool strong_axis(std::string_view t) { return t == "steel_h_strong" || t == "aisc_strong"; }

// A dimension in base length: missing, blank or unreadable is 0.0.
double length_value(const Section& s, std::string_view key, std::string_view units) {
    return len_to_base(num_nonzero_or(s.params, key, 0.0), units);
}

// The two diameters of a rolled Pipe in base length, or nullopt.
std::optional<std::pair<double, double>> aisc_pipe_dims(const Section& s, std::string_view units) {
    // The pair is outer diameter first, inner second; both callers also require the outer one to
    // be positive.
    if (!is_aisc(s.type_key)) return std::nullopt;
    const auto ids = section_props::aisc_pipe_ids(s.params, units);
    if (!ids) return std::nullopt;
    return std::pair{len_to_base(ids->first, units), len_to_base(ids->second, units)};
}

// For diameters 10 and 9 the area is π · 19 / 4 = 14.92 and the second moment below is π · 3439 /
// 64 = 168.8.
double ring_area(double D, double D_inner) { return (PI * (D * D - D_inner * D_inner)) / 4.0; }
double ring_inertia(double D, double D_inner) { return (PI * (std::pow(D, 4) - std::pow(D_inner, 4))) / 64.0; }

}  // namespace

FiberProfile steel_fiber_profile(const Section& section, std::string_view units) {
    if (auto pb = section_props::steel_shape_profile(section, units)) {
        const double h = pb->h();
        const double I = pb->properties().I;
        auto shared = std::make_shared<const steel_profiles::Profile>(std::move(*pb));
        return {moment_curvature::WidthFn([shared](double z) { return shared->breadth(z); }), h, I};
    }
    const std::string& t = section.type_key;
    if (t == "steel_pipe") {
        const double D = length_value(section, "diameter", units);
        if (D <= 0) return {};
        // A wall thicker than the radius is clamped to a solid bar. A missing wall makes D_inner
        // equal D, hence I = 0, and steel_mphi_pts then returns nullopt.
        const double D_inner = std::max(D - 2.0 * length_value(section, "wall_thickness", units), 0.0);
        return {detail::annulus_width_fn(D, D_inner), D, ring_inertia(D, D_inner)};
    }
    if (const auto pipe_section = aisc_pipe_dims(section, units); pipe_section && pipe_section->first > 0) {
        const auto [D, D_inner] = *pipe_section;
        return {detail::annulus_width_fn(D, D_inner), D, ring_inertia(D, D_inner)};
    }
    const double d = length_value(section, "depth", units);
    const double bf = length_value(section, "flange_width", units);
    const double tf = length_value(section, "flange_thickness", units);
    const double tw = length_value(section, "web_thickness", units);
    if (d <= 0 || bf <= 0 || tf <= 0 || tw <= 0) return {};
    const double web = d - 2.0 * tf;
    if (strong_axis(t)) {
        // A fibre exactly at a flange's inner face belongs to the web.
        auto wof_strong = [d, bf, tf, tw](double z) { return (z < tf || z > d - tf) ? bf : tw; };
        // The full rectangle less the spaces beside the web. For d = 10, bf = 8, tf = 1 and tw =
        // 0.5 this is (8 · 1000 - 7.5 · 512) / 12 = 346.7.
        return {moment_curvature::WidthFn(wof_strong), d,
                (bf * std::pow(d, 3) - (bf - tw) * std::pow(web, 3)) / 12.0};
    }
    // About the weak axis both flanges run over the whole height and the
    // web lies across the middle.
    auto wof_weak = [bf, tf, tw, web](double z) {
        // For the same shape the width is 2 near the flange tips and 2 + 8 = 10 within 0.25 of z =
        // 4.
        return 2.0 * tf + (std::fabs(z - bf / 2.0) < tw / 2.0 ? web : 0.0);
    };
    // The bending height is now bf, not d. The example gives (2 · 512 + 8 · 0.125) / 12 = 85.4.
    return {moment_curvature::WidthFn(wof_weak), bf, ((2.0 * tf) * std::pow(bf, 3) + web * std::pow(tw, 3)) / 12.0};
}

std::pair<double, double> detail::steel_geom(const Section& section, std::string_view units) {
    const std::string& t = section.type_key;
    if (t == "steel_pipe") {
        const double D = length_value(section, "diameter", units);
        const double D_inner = std::max(D - 2.0 * length_value(section, "wall_thickness", units), 0.0);
        if (D > 0) return {D, ring_area(D, D_inner)};
        return {0.0, 0.0};
    }
    if (const auto pb = section_props::steel_shape_profile(section, units)) return {pb->b_py(), pb->properties().A};
    if (const auto pipe_section = aisc_pipe_dims(section, units); pipe_section && pipe_section->first > 0)
        return {pipe_section->first, ring_area(pipe_section->first, pipe_section->second)};
    const double d = length_value(section, "depth", units);
    const double bf = length_value(section, "flange_width", units);
    const double tf = length_value(section, "flange_thickness", units);
    const double tw = length_value(section, "web_thickness", units);
    if (d <= 0 || bf <= 0 || tf <= 0 || tw <= 0) return {0.0, 0.0};
    const double A = (2.0 * bf) * tf + (d - 2.0 * tf) * tw;
    // The perpendicular size is the dimension not used as bending height: bf about the strong
    // axis, d about the weak one.
    return {strong_axis(t) ? bf : d, A};
}

double axial_steel_area(const Section& section, std::string_view units) {
    if (is_aisc(section.type_key)) {
        if (const auto rec = section_props::aisc_get(section_props::aisc_name(section.params.get("aisc_size")))) {
            if (is_si(units)) {
                // Table areas in SI are in mm²: 9000 becomes 0.009 m². An area that is not
                // positive falls through to the dimensions.
                if (rec->si.A > 0.0) return rec->si.A * 1e-06;
            } else if (rec->us.A > 0.0) {
                return rec->us.A;
            }
        }
    }
    return detail::steel_geom(section, units).second;
}

}  // namespace kelvara::core::steel_fiber
