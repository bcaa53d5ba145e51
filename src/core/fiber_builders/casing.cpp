/*
 * Builds the fibre model of a steel casing filled with concrete, with or without a steel core.
 * Each steel part becomes a tube, a width function over depth paired with its steel, and the
 * concrete is one width function for the space they leave; circles and profiles are all centred at
 * depth R_out. The core branch sets either the radii conc_inner and core_fill_r or the width
 * core_w with its second moment core_h_I, and the concrete width and I_conc then read both sets,
 * with zero or empty meaning absent. Bars are laid and settled last.
 */
#include "core/fiber_builders/casing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/catalog/bars.h"
#include "core/fiber_builders/layouts.h"
#include "core/steel_profiles/rolled_families.h"
#include "core/section_props/base_units.h"
#include "core/section_props/constants.h"
#include "core/section_props/dimension_checks.h"
#include "core/steel_fiber/casing_cores.h"

namespace kelvara::core::fiber_builders {

namespace {

constexpr double PI = std::numbers::pi;
namespace mc = moment_curvature;
using section_props::len_to_base;
using section_props::is_si;

// Chord of a circle of radius R centred at depth R_out. With R_out 10, R 5 and d 7, v is -3 and
// the width is 2 * sqrt(25 - 9) = 8. At the edge and beyond it the width is 0, which also keeps
// the root from a negative number.
double w_circ(double R_out, double R, double d) {
    const double v = d - R_out;
    const double val = R * R - v * v;
    return val > 0 ? 2.0 * std::sqrt(val) : 0.0;
}

// Outer chord less inner chord: radii 5 and 4 give 10 - 8 = 2 at the centre, the two walls
// together. The circles list states the same shape as signed circles (centre depth, radius, sign)
// and must stay in step with the lambda.
mc::WidthFn ring_width(double R_out, double ro, double ri) {
    mc::WidthFn f([=](double d) { return std::max(w_circ(R_out, ro, d) - w_circ(R_out, ri, d), 0.0); });
    f.circles = {{R_out, ro, 1.0}, {R_out, ri, -1.0}};
    return f;
}

// The set orders the depths and merges equal ones, so a web of zero thickness yields R_out once
// rather than twice.
std::vector<double> distinct_sorted(std::initializer_list<double> xs) {
    std::set<double> s(xs);
    return {s.begin(), s.end()};
}

// A profile centred at depth R_out, and its second moment about that depth.
std::pair<mc::WidthFn, double> centred_profile_width(double R_out, const steel_profiles::Profile& pr) {
    const double h = pr.h();
    const double z0 = R_out - h / 2.0;
    // The width function outlives the caller's profile, so it holds a copy of its own.
    auto keep = std::make_shared<const steel_profiles::Profile>(pr);
    mc::WidthFn f([keep, z0, h](double d) {
        const double z = d - z0;
        return (0.0 <= z && z <= h) ? keep->breadth(z) : 0.0;
    });
    // Parallel-axis shift from the centroid to mid-height, which lies at R_out. With h 10 and s.c
    // 3 it adds 4 times the area; a centroid at mid-height adds nothing.
    const auto s = pr.properties();
    return {std::move(f), s.I + s.A * std::pow(s.c - h / 2.0, 2.0)};
}

}  // namespace

// Expects cover, a_bar, d_bar and off in base units, with a_bar the area of a whole bundle.
FiberModel detail::casing_to_fiber(const Section& section, std::string_view units, std::shared_ptr<mc::Concrete> conc,
                            std::shared_ptr<const mc::Steel> steel, double cover, std::int64_t nb, double a_bar,
                            double d_bar, const Reader& g, bool manual, double off) {
    const Map& p = section.params;
    const bool si = is_si(units);
    const double D_out = len_to_base(g("diameter", si ? 1067.0 : 42.0), units);
    double wall = len_to_base(si ? 12.7 : 0.5, units);
    // A missing entry, an empty text or a value that is no number leaves the default wall. A given
    // 0 is kept and passes the check below, giving a casing tube of zero width.
    if (const Value* cw = p.get("casing_wall"); cw && !(cw->is_text() && cw->as_text().empty())) {
        if (const auto x = as_double(*cw)) wall = len_to_base(*x, units);
    }
    if (D_out <= 0 || wall < 0 || wall >= D_out / 2.0)
        throw SectionError("Cased concrete section '" + section_props::section_name(section) +
                           "': casing diameter (" + repr_float(g("diameter")) + ") & wall (" +
                           repr_float(g("casing_wall")) + ") must be non-negative with wall < radius.");
    const double R_out = D_out / 2.0;
    const double R_conc = std::max(R_out - wall, 1e-09);
    const double es_dflt = si ? 199950000.0 : 29000000.0, fy_dflt = si ? 248000.0 : 36000.0;
    auto casing_steel = std::make_shared<const mc::Steel>(mc::SteelFields{
        .fy = g("casing_fy", fy_dflt), .Es = g("casing_Es", es_dflt), .units = std::string(units)});
    std::vector<mc::SteelTube> tubes = {{ring_width(R_out, R_out, R_conc), casing_steel}};
    double conc_inner = 0.0, core_fill_r = 0.0, core_h_I = 0.0;
    mc::WidthFn core_w, outline_w;

    if (section.type_key == "round_casing_core") {
        auto core_steel = std::make_shared<const mc::Steel>(
            mc::SteelFields{.fy = g("core_fy", fy_dflt), .Es = g("core_Es", es_dflt), .units = std::string(units)});
        const std::string ct = text_of(p, "core_type", "steel_pipe");
        // A pipe chosen through an aisc type is round, so it must skip both the H and the profile
        // branch and reach the ring branch at the end. An aisc core of a family in
        // PROFILE_FAMILIES takes the profile branch; any other is drawn as an H from its entered
        // dimensions.
        const bool pipe_section = steel_fiber::core_is_aisc_pipe(p);
        const bool aisc = ct == "aisc_strong" || ct == "aisc_weak";
        const bool is_aisc_profile = aisc && !pipe_section &&
                                 section_props::contains(steel_profiles::PROFILE_FAMILIES, text_of(p, "core_aisc_family", ""));
        const bool filled = flag(p, "core_filled");
        if ((ct == "h_strong" || ct == "h_weak" || aisc) && !pipe_section && !is_aisc_profile) {
            const double cd = len_to_base(g("core_depth"), units), cbf = len_to_base(g("core_bf"), units);
            const double ctf = len_to_base(g("core_tf"), units), ctw = len_to_base(g("core_tw"), units);
            if (cd > 0 && cbf > 0) {
                if (ct.ends_with("weak")) {
                    // Bending about the weak axis, so y runs along the flanges. With cd 12, cbf
                    // 10, ctf 1 and ctw 0.5, y 0.2 lies in the web and gives 12, y 3 cuts only the
                    // two flanges and gives 2, and y 6 is outside.
                    core_w = mc::WidthFn([=](double d) {
                        const double y = std::fabs(d - R_out);
                        if (y > cbf / 2.0) return 0.0;
                        if (y <= ctw / 2.0) return cd;
                        return 2.0 * ctf;
                    });
                    // The depths at which the width jumps; they must match the limits tested in
                    // the lambda.
                    core_w.break_depths = distinct_sorted(
                        {R_out - cbf / 2.0, R_out - ctw / 2.0, R_out + ctw / 2.0, R_out + cbf / 2.0});
                    core_h_I = 2.0 * ctf * std::pow(cbf, 3.0) / 12.0 +
                               std::max(cd - 2.0 * ctf, 0.0) * std::pow(ctw, 3.0) / 12.0;
                } else {
                    // Bending about the strong axis: with cd 12 and ctf 1, y 5.5 lies in a flange
                    // and gives cbf, y 3 gives the web ctw, and y 7 is outside.
                    core_w = mc::WidthFn([=](double d) {
                        const double y = std::fabs(d - R_out);
                        if (y > cd / 2.0) return 0.0;
                        if (y >= cd / 2.0 - ctf) return cbf;
                        return ctw;
                    });
                    core_w.break_depths = distinct_sorted({R_out - cd / 2.0, (R_out - cd / 2.0) + ctf,
                                                     (R_out + cd / 2.0) - ctf, R_out + cd / 2.0});
                    core_h_I = 2.0 * (cbf * std::pow(ctf, 3.0) / 12.0 +
                                      cbf * ctf * std::pow(cd / 2.0 - ctf / 2.0, 2.0)) +
                               ctw * std::pow(std::max(cd - 2.0 * ctf, 0.0), 3.0) / 12.0;
                }
                tubes.push_back({core_w, core_steel});
            }
        } else if (section_props::contains(section_props::CORE_PROFILE_TYPES_2026, ct) || is_aisc_profile) {
            if (const auto pr = steel_fiber::shaped_core_profile(p, units, g)) {
                std::tie(core_w, core_h_I) = centred_profile_width(R_out, *pr);
                // An unfilled hollow profile displaces concrete over its whole outline, so the
                // outline's width and second moment are what the concrete loses. The tube still
                // takes core_w, the steel alone.
                if (pr->solid_outline() && !filled) std::tie(outline_w, core_h_I) = centred_profile_width(R_out, *pr->solid_outline());
                tubes.push_back({core_w, core_steel});
            }
        } else {
            double R_core_o = len_to_base(g("core_diameter", si ? 305.0 : 12.0), units) / 2.0;
            double layer_thickness = len_to_base(g("core_wall", si ? 12.7 : 0.5), units);
            // A round HSS replaces the entered size: its first value is a diameter and is halved,
            // its second is the wall.
            if (const auto hss = steel_fiber::round_hss_core(p, units)) {
                R_core_o = hss->first / 2.0;
                layer_thickness = hss->second;
            }
            // A wall thicker than the radius gives a solid core, with an inner radius of 0.
            const double R_core_i = std::max(R_core_o - layer_thickness, 0.0);
            conc_inner = R_core_o;
            tubes.push_back({ring_width(R_out, R_core_o, R_core_i), core_steel});
            if (filled) core_fill_r = R_core_i;
        }
    }

    // Concrete.
    const double rc = R_conc, ri = conc_inner, rf = core_fill_r;
    // Concrete inside the casing, less the core, plus any fill within it. At the centre, radii rc
    // 20, ri 6 and rf 5.5 give 40 - 12 + 11 = 39. The lambda copies core_w and outline_w, so both
    // must be final before this point.
    mc::WidthFn cw([=](double d) {
        double w = w_circ(R_out, rc, d) - (ri > 0 ? w_circ(R_out, ri, d) : 0.0);
        if (rf > 0) w = w + w_circ(R_out, rf, d);
        if (core_w) w = w - (outline_w ? outline_w(d) : core_w(d));
        return std::max(w, 0.0);
    });
    // A profile core cannot be written as circles, so only its jump depths are passed on, if it
    // has any. Otherwise the signed circles repeat the lambda's terms.
    if (core_w) {
        if (!core_w.break_depths.empty()) cw.break_depths = core_w.break_depths;
    } else {
        cw.circles = {{R_out, rc, 1.0}};
        if (ri > 0) cw.circles.push_back({R_out, ri, -1.0});
        if (rf > 0) cw.circles.push_back({R_out, rf, 1.0});
    }

    // Bars.
    Bars bars;
    if (manual) {
        bars = detail::manual_rebar_bars(p, units, D_out, steel);
    } else {
        const double R_bar = R_conc - cover - d_bar / 2.0;
        const std::string b = text_of(p, "bundle", "single");
        const int bundle_cas = b == "b2" ? 2 : b == "b3" ? 3 : 1;
        // circle_bars wants the area of one bar, hence the division. With CASING_UNBUNDLE off, a
        // bundle is laid below as one bar of area a_bar.
        if (bundle_cas > 1 && section_props::CASING_UNBUNDLE && nb > 0 && R_bar > 0) {
            bars = detail::circle_bars(D_out, R_bar, nb, a_bar / bundle_cas, off, steel, bundle_cas, d_bar);
        } else if (nb > 0 && R_bar > 0) {
            for (std::int64_t i = 0; i < nb; ++i) {
                // Equal steps around the ring: four bars give sines 0, 1, 0 and -1, so depths
                // R_out, R_out - R_bar, R_out and R_out + R_bar before the offset is taken off.
                const double y = R_bar * std::sin(((2.0 * PI) * static_cast<double>(i)) / static_cast<double>(nb));
                bars.push_back({a_bar, (R_out - y) - off, steel});
            }
        }
    }
    const Bars bars_before_settling = bars;
    Settled settled = detail::drop_protruding_bars(bars, d_bar, D_out, off);
    bars = std::move(settled.bars);

    // Concrete only. At most one of conc_inner and core_h_I is non-zero, so a core is never
    // deducted twice.
    const double I_conc = (PI / 4.0) * (std::pow(R_conc, 4.0) - (conc_inner > 0 ? std::pow(conc_inner, 4.0) : 0.0) +
                                        (core_fill_r > 0 ? std::pow(core_fill_r, 4.0) : 0.0)) -
                          core_h_I;

    auto sec = std::make_shared<mc::FiberSection>(mc::FiberSectionFields{
        .h = D_out, .width_of = cw, .bars = bars, .centroid = R_out, .gross_I = I_conc, .c_tens = R_conc,
        .Ag = PI * (R_out * R_out), .steel_tubes = tubes, .conc_tens_edge = D_out});
    if (section_props::CASING_REBAR_SLICING) {
        std::vector<double> single;
        for (const auto& b : bars) single.push_back(b.area);
        sec->bar_single_areas = single;
        sec->manual_bars_sliced = manual;
        auto same = [&] {
            if (bars.size() != bars_before_settling.size()) return false;
            for (std::size_t i = 0; i < bars.size(); ++i)
                if (bars[i].area != bars_before_settling[i].area || bars[i].d != bars_before_settling[i].d || bars[i].mat != bars_before_settling[i].mat)
                    return false;
            return true;
        };
        // With an offset, bars are sliced only if settling left each one exactly as it was laid,
        // in area, depth and steel.
        sec->rebar_sliced = !bars.empty() && !manual && (same() || off == 0.0);
        sec->bar_shift = manual ? detail::manual_bar_shifts(p, units, single) : detail::nominal_bar_shifts(d_bar, single);
    }
    FiberModel m;
    m.sec = std::move(sec);
    m.conc = std::move(conc);
    m.steel = std::move(steel);
    // Only the count is passed on; section_to_fiber_impl turns it into a note.
    m.dropped_bars = settled.dropped;
    return m;
}

}  // namespace kelvara::core::fiber_builders
