/*
 * Turns a pile section's parameters into a fibre model: concrete and steel laws, bars at their
 * depths, and a section the moment-curvature engine can slice. section_to_fiber checks the
 * dimensions, calls section_to_fiber_impl and finishes the model. The impl hands prestressed and
 * cased types to their own builders and makes round and rectangular concrete itself: it lays the
 * bars by pattern, settles them against the outline, and only then derives the section,
 * confinement and slicing flags from the settled bars. Lengths are converted to base units as they
 * are read, while stresses keep the caller's units and travel with the units string.
 */
#include "core/fiber_builders/builder.h"

#include <cmath>
#include <numbers>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/fiber_builders/casing.h"
#include "core/fiber_builders/confinement.h"
#include "core/fiber_builders/layouts.h"
#include "core/fiber_builders/readers.h"
#include "core/fiber_builders/strands.h"
#include "core/moment_curvature/outlines.h"
#include "core/section_props/base_units.h"
#include "core/section_props/constants.h"
#include "core/section_props/dimension_checks.h"
#include "core/section_props/reinforcement.h"
#include "core/section_props/switches.h"

namespace kelvara::core::fiber_builders {

namespace {

namespace mc = moment_curvature;
using section_props::len_to_base;
using section_props::contains;
using section_props::is_si;

std::string note_dropped(const Section& section, std::int64_t n) {
    return "Section '" + section_props::section_name(section) + "': " + std::to_string(n) +
           (n == 1 ? " bar lies" : " bars lie") +
           " wholly outside the concrete with no bar further in to take its place; left out of the "
           "moment-curvature model.";
}

}  // namespace

std::optional<FiberModel> section_to_fiber_impl(const Section& section, std::string_view units) {
    const std::string& t = section.type_key;
    const Map& p = section.params;
    // Prestressed types leave before the NONLINEAR_TYPES test, so they need not be listed there to
    // get a model.
    if (contains(section_props::PS_TYPES, t)) return detail::ps_section_to_fiber(section, units);
    const Reader g{p};
    if (!contains(section_props::NONLINEAR_TYPES, t)) return std::nullopt;
    const bool si = is_si(units);
    const std::string name = section_props::section_name(section);

    const double fc = g("fc", si ? 30000.0 : 4000.0);
    const double fy = g("fy", si ? 400000.0 : 60000.0);
    const double Es = g("Es", si ? 199950000.0 : 29000000.0);
    if (fc <= 0 || fy <= 0 || Es <= 0)
        throw SectionError("Concrete section '" + name + "': f'c (" + repr_float(fc) + "), fy (" + repr_float(fy) +
                           ") and Es (" + repr_float(Es) + ") must all be positive.");
    // Held as non-const, unlike the steel, because section_to_fiber still sets the spall flag
    // after the build.
    auto conc = std::make_shared<mc::Concrete>(
        mc::ConcreteFields{.fc = fc, .units = std::string(units), .prestressed = false});
    const bool confined = flag(p, "confined");
    // With HARDENING_ONLY_CONFINED on, a ticked strain_harden has no effect on an unconfined
    // section.
    const bool harden = flag(p, "strain_harden") && (confined || !section_props::HARDENING_ONLY_CONFINED);
    auto steel = std::make_shared<const mc::Steel>(mc::SteelFields{.fy = fy,
                                                                  .Es = Es,
                                                                  .units = std::string(units),
                                                                  .harden = harden,
                                                                  .fu_fy = g("fu_fy", 1.25),
                                                                  .esh = g("esh", 0.0125),
                                                                  .esu = g("esu", 0.09)});

    const double cover = len_to_base(present_number_or(p, "cover", si ? 50.0 : 2.0), units);
    const double tr_inset = detail::transverse_inset(p, units);
    const double cover_long = cover + tr_inset;
    const std::int64_t nb = flag(p, "plain_no_rebars") ? 0 : trunc_int(g("num_bars", 0.0));
    const double a_single = section_props::bar_area_base(p, units);
    const std::string bundle = text_of(p, "bundle", "single");
    // The bar count of a bundle: an unknown bundle text counts as a single bar. With b3 and a
    // single area of 0.79, a_bar becomes 2.37. The grid and casing layouts take a_bar, whereas
    // circle_bars takes a_single together with bundle_n, so the two must not be swapped.
    const int bundle_n = bundle == "b2" ? 2 : bundle == "b3" ? 3 : 1;
    const double a_bar = a_single * bundle_n;
    const double d_bar = section_props::bar_dia_base(p, units);
    const std::string pattern = text_of(p, "pattern", "circle");
    const bool manual = pattern == "manual";
    const double off = flag(p, "offset_enabled") ? len_to_base(g("offset"), units) : 0.0;

    // Cased sections get the plain cover, without the transverse inset, and return here, so none
    // of the confinement or slicing steps below apply to them.
    if (t == "round_casing" || t == "round_casing_core") {
        FiberModel m = detail::casing_to_fiber(section, units, conc, steel, cover, nb, a_bar, d_bar, g, manual, off);
        if (m.dropped_bars > 0) m.notes.push_back(note_dropped(section, m.dropped_bars));
        return m;
    }

    const double nx = static_cast<double>(trunc_int(g("n_x", 3.0)));
    const double ny = static_cast<double>(trunc_int(g("n_y", 3.0)));
    const bool round = t == "round_concrete";
    double w = 0.0, h = 0.0;
    Bars prerun;
    if (round) {
        h = len_to_base(g("diameter", si ? 600.0 : 24.0), units);
        if (h <= 0)
            throw SectionError("Round concrete section '" + name + "': diameter must be positive, got " +
                               repr_float(g("diameter")) + ".");
        if (manual) {
            prerun = detail::manual_rebar_bars(p, units, h, steel);
        } else if (pattern == "rect") {
            prerun = detail::grid_perimeter_bars(h, h, cover_long, d_bar, nx, ny, a_bar, off, steel, bundle_n);
        } else {
            // Radius of the circle through the bar centres: half the depth, less the cover to the
            // bar and half a bar. A diameter of 24 with cover_long 2.5 and a bar of 1 gives 12 -
            // 2.5 - 0.5 = 9. The second ring is derived from this R, so the first must be laid
            // before it.
            const double R = (h / 2.0 - cover_long) - d_bar / 2.0;
            prerun = bundle_n != 1 ? detail::circle_bars(h, R, nb, a_single, off, steel, bundle_n, d_bar)
                                : detail::circle_bars(h, R, nb, a_single, off, steel);
            Bars ring2 = detail::second_ring_bars(p, units, h, R, a_single, off, steel, bundle_n, d_bar);
            prerun.insert(prerun.end(), ring2.begin(), ring2.end());
        }
    } else {
        w = len_to_base(g("width", si ? 450.0 : 18.0), units);
        h = len_to_base(g("depth", si ? 600.0 : 24.0), units);
        if (w <= 0 || h <= 0)
            throw SectionError("Rectangular concrete section '" + name + "': width (" + repr_float(g("width")) +
                               ") and depth (" + repr_float(g("depth")) + ") must be positive.");
        const double cover_bar = confined ? cover : cover_long;
        if (manual) {
            prerun = detail::manual_rebar_bars(p, units, h, steel);
        } else if (pattern == "rect") {
            prerun = detail::grid_perimeter_bars(w, h, cover_bar, d_bar, nx, ny, a_bar, off, steel, bundle_n);
        } else {
            // The shorter side limits the ring: 18 by 24 with a cover of 2 and a bar of 1 gives 9
            // - 2 - 0.5 = 6.5.
            const double R = (std::min(w, h) / 2.0 - cover_bar) - d_bar / 2.0;
            prerun = bundle_n != 1 ? detail::circle_bars(h, R, nb, a_single, off, steel, bundle_n, d_bar)
                                : detail::circle_bars(h, R, nb, a_single, off, steel);
        }
    }
    // The laid-out bars stay in prerun beside the settled ones, because moved_bar_indices compares
    // the two lists further down.
    Settled settled = detail::drop_protruding_bars(prerun, d_bar, h, off);
    const Bars& bars = settled.bars;
    auto sec = std::make_shared<mc::FiberSection>(round ? mc::circ_section(h, bars) : mc::rect_section(w, h, bars));

    // One entry for each settled bar, in the same order. A manual bar brings its own area; for the
    // other patterns this is the area of one bar, not of its bundle.
    std::vector<double> single;
    for (const auto& b : bars) single.push_back(manual ? b.area : a_single);
    sec->bar_single_areas = single;
    sec->manual_bars_sliced = manual;
    sec->bar_shift = manual ? detail::manual_bar_shifts(p, units, single) : detail::nominal_bar_shifts(d_bar, single);
    // Summed over the settled bars, so steel that was dropped does not count towards confinement.
    double total = 0.0;
    for (const auto& b : bars) total += b.area;
    if (round)
        detail::apply_confinement(*sec, p, units, fc, h, total);
    else
        detail::apply_confinement_rect(*sec, p, units, fc, w, h, total);
    // Read only after confinement has been applied, since a section with confined concrete does
    // not slice its bars. An offset also rules slicing out unless OFFSET_SLICING is on; in that
    // case the bars that settling moved are listed in point_bar_indices.
    sec->rebar_sliced =
        !bars.empty() && !manual && !sec->confined_conc && (off == 0.0 || section_props::OFFSET_SLICING);
    if (sec->rebar_sliced && off != 0.0) sec->point_bar_indices = detail::moved_bar_indices(prerun, bars);

    FiberModel m;
    m.sec = std::move(sec);
    m.conc = std::move(conc);
    m.steel = std::move(steel);
    m.dropped_bars = settled.dropped;
    if (m.dropped_bars > 0) m.notes.push_back(note_dropped(section, m.dropped_bars));
    return m;
}

std::optional<FiberModel> section_to_fiber(const Section& section, std::string_view units) {
    section_props::check_dimensions(section, units);
    std::optional<FiberModel> m = section_to_fiber_impl(section, units);
    if (!m) return std::nullopt;
    // Unless the switch makes every section spall, only one with confined concrete does. This
    // needs the finished section, so it cannot be set where the concrete is created.
    m->conc->spall = section_props::spall_unconfined() ? true : static_cast<bool>(m->sec->confined_conc);
    // The tag is part of the cache key, so these maps are shared only with sections joined under
    // the same tag.
    m->sec = detail::share_fiber_cache(m->sec, section, units, "serat");
    return m;
}

}  // namespace kelvara::core::fiber_builders
