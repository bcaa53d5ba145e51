/*
 * Computes EI and the p-y width by picking one rule per section type, after the dimension guard
 * has run. Each rule reads its parameters through the lenient Reader, where a missing value
 * becomes zero or a stated default, and converts them to base units before calculating. Inertia
 * comes from the dimensions, from an entered value or table, or, for user curves, EI comes
 * straight from the moment-curvature points. Bars and strands add nothing to these stiffnesses,
 * but a steel casing does. Only the elastic types, handled by gross_elastic, depend on the
 * position along the pile.
 */
#include "core/section_props/gross_props.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/section_props/base_units.h"
#include "core/section_props/constants.h"
#include "core/section_props/dimension_checks.h"
#include "core/section_props/gross_internal.h"
#include "core/section_props/shape_table.h"
#include "core/section_props/steel_geometry.h"
#include "core/section_props/switches.h"

namespace kelvara::core::section_props {

namespace {


double p4(double x) { return std::pow(x, 4); }
double p3(double x) { return std::pow(x, 3); }

// A number of a user curve; NaN when it does not read, so that it never
// counts as a positive curvature or moment.
double curve_number(const Value& v) {
    const auto d = as_double(v);
    return d ? *d : std::nan("");
}

// The [curvature, moment] points of entry i of the stored curves; an entry
// that is not a [thrust, points] pair has none.
std::vector<std::pair<double, double>> curve_points(const List& thr, std::size_t i) {
    std::vector<std::pair<double, double>> pts;
    const Value& entry = thr[i];
    if (!entry.is_list() || entry.as_list().size() < 2 || !entry.as_list()[1].is_list()) return pts;
    for (const Value& pt : entry.as_list()[1].as_list()) {
        // A malformed point is kept as NaN, which fails the positive-curvature tests of the caller
        // and so is passed over.
        if (pt.is_list() && pt.as_list().size() >= 2)
            pts.emplace_back(curve_number(pt.as_list()[0]), curve_number(pt.as_list()[1]));
        else
            pts.emplace_back(std::nan(""), std::nan(""));
    }
    return pts;
}

// EI is the secant slope from the origin to the first usable point of a curve: a curvature of
// 0.0001 with a moment of 5,000,000 gives 5e10.
EIb user_curve(const Section& s, std::string_view units, const detail::Reader& g) {
    // The default is in stored units, so it has to go through the same conversion as an entered
    // diameter.
    const double b = len_to_base(g("diameter", is_si(units) ? 600.0 : 24.0), units);
    const Value* tv = s.params.get("mphi_thrusts");
    static const List empty;
    const List& thr = (tv && tv->is_list()) ? tv->as_list() : empty;
    std::optional<double> ei0;
    if (!thr.empty()) {
        for (const auto& [c, m] : curve_points(thr, 0)) {
            // In the first curve the first positive curvature decides, whatever its moment; a
            // leading (0, 0) point is skipped and cannot cause a division by zero.
            if (c > 0) {
                ei0 = m / c;
                break;
            }
        }
    }
    // Later curves are tried only when the first one gave a zero or negative slope.
    if (ei0 && *ei0 <= 0) {
        for (std::size_t i = 1; i < thr.size(); ++i) {
            for (const auto& [c, m] : curve_points(thr, i)) {
                // Both numbers must be positive here, so a slope found in this loop is usable and
                // ends the search below.
                if (c > 0 && m > 0) {
                    ei0 = m / c;
                    break;
                }
            }
            if (*ei0 > 0) break;
        }
    }
    if (!ei0 || *ei0 <= 0)
        throw SectionError("User nonlinear section '" + section_name(s) +
                           "': the moment-curvature curve is empty or has no positive-curvature point; "
                           "cannot derive EI.");
    return {*ei0, b};
}

EIb round_concrete(const Section& s, std::string_view units, const detail::Reader& g) {
    const double D = len_to_base(g("diameter"), units);
    const double Ec = concrete_Ec(g("fc"), units);
    const double Ig = (std::numbers::pi / 64.0) * p4(D);
    // The whole circle counts as concrete at first, including the ring that a casing would occupy.
    double EI = Ec * Ig;
    if (s.type_key == "round_casing" || s.type_key == "round_casing_core") {
        const double tw = len_to_base(g("casing_wall"), units);
        const double Es = g("casing_Es");
        // Without a wall or a casing modulus the section stays plain concrete; a zero modulus
        // would otherwise subtract the ring.
        if (tw > 0 && Es > 0) {
            const double D_inner = std::max(0.0, D - 2 * tw);
            const double I_ring = (std::numbers::pi / 64.0) * (p4(D) - p4(D_inner));
            // Only the difference in modulus is added because Ec times the ring is already in EI.
            // For D = 24 and a wall of 0.5 the ring inertia is about 2549.
            EI = EI + (Es - Ec) * I_ring;
        }
    }
    return {EI, D};
}

EIb steel_pipe(const Section& s, std::string_view units, const detail::Reader& g) {
    const double D = len_to_base(g("diameter"), units);
    const double tw = len_to_base(g("wall_thickness"), units);
    const double Es = g("Es");
    // A wall beyond the radius is treated as a solid bar.
    const double D_inner = std::max(0.0, D - 2 * tw);
    const double I = (std::numbers::pi / 64.0) * (p4(D) - p4(D_inner));
    if (I <= 0.0)
        throw SectionError("Steel pipe section '" + section_name(s) +
                           "' has non-positive moment of inertia (diameter=" + repr_float(g("diameter")) +
                           ", wall=" + repr_float(g("wall_thickness")) +
                           "); check the outer diameter and wall thickness.");
    return {Es * I, D};
}

EIb steel_h(const Section& s, std::string_view units, const detail::Reader& g) {
    const double bf = len_to_base(g("flange_width"), units);
    const double d = len_to_base(g("depth"), units);
    const double tf = len_to_base(g("flange_thickness"), units);
    const double tw = len_to_base(g("web_thickness"), units);
    const double Es = g("Es");
    const double web = std::max(0.0, d - 2 * tf);
    // Strong axis: the full rectangle less the space beside the web. Weak axis: two flanges plus
    // the web, each about its own centre. With bf 10, d 12, tf 1 and tw 0.5 these are about 648.3
    // and 166.8.
    const double I = s.type_key == "steel_h_strong" ? ((bf * p3(d)) - (bf - tw) * p3(web)) / 12.0
                                                     : ((2 * tf) * p3(bf) + web * p3(tw)) / 12.0;
    return {Es * I, bf};
}

EIb steel_profile(const Section& s, std::string_view units, const detail::Reader& g) {
    const auto pb = steel_shape_profile(s, units);
    // The profile is absent when its dimensions do not make up a shape, and it must not be
    // dereferenced then.
    if (!pb) throw SectionError("Steel section '" + section_name(s) + "' has incomplete dimensions.");
    return {g("Es") * pb->properties().I, pb->b_py()};
}

double fc_ps(std::string_view units, const detail::Reader& g) {
    return concrete_Ec(g("fc", is_si(units) ? FC_PS_DEFAULT[1] : FC_PS_DEFAULT[0]), units);
}

double void_dia(const Section& s, std::string_view units, const detail::Reader& g) {
    // The type key decides, so a void diameter left over in a solid section's parameters has no
    // effect.
    return s.type_key.find("void") != std::string::npos ? len_to_base(g("void_diameter"), units) : 0.0;
}

EIb round_ps(const Section& s, std::string_view units, const detail::Reader& g) {
    const double D = len_to_base(g("diameter"), units);
    const double Dv = void_dia(s, units, g);
    const double Ec = fc_ps(units, g);
    // The void is taken as concentric, so its inertia is subtracted without a shift term.
    const double I = (std::numbers::pi / 64.0) * (p4(D) - p4(Dv));
    return {Ec * I, D};
}

EIb square_ps(const Section& s, std::string_view units, const detail::Reader& g) {
    const double w = len_to_base(g("width"), units);
    const double Dv = void_dia(s, units, g);
    const double c = len_to_base(g("chamfer"), units);
    const double Ec = fc_ps(units, g);
    double I = (p4(w) / 12.0) - (std::numbers::pi / 64.0) * p4(Dv);
    // Each chamfer removes a right triangle with legs c: its own inertia plus its area times the
    // squared distance of its centroid from the axis. For w = 20 and c = 2 the four corners take
    // about 698.7 from 13333.3, leaving 12634.7.
    if (c > 0) I = I - 4.0 * ((p4(c) / 36.0) + ((c * c) / 2.0) * std::pow((w / 2.0) - (c / 3.0), 2));
    return {Ec * I, w};
}

EIb oct_ps(const Section& s, std::string_view units, const detail::Reader& g) {
    const double w = len_to_base(g("width"), units);
    const double Dv = void_dia(s, units, g);
    const double Ec = fc_ps(units, g);
    // A regular octagon has an inertia of about 0.0547 times the fourth power of its width across
    // the flats; w = 24 gives about 18148 before the void is taken off.
    const double I = 0.0547 * p4(w) - (std::numbers::pi / 64.0) * p4(Dv);
    return {Ec * I, w};
}

double steel_default(std::string_view units) { return is_si(units) ? STEEL_ES_DEFAULT[1] : STEEL_ES_DEFAULT[0]; }

EIb aisc(const Section& s, std::string_view units, const detail::Reader& g) {
    const bool strong = s.type_key == "aisc_strong";
    double E = g("Es");
    if (E == 0.0) E = steel_default(units);
    // The entered inertia is only the starting value. A nonzero table value for the bending axis
    // replaces it, so it counts for a size that is not in the table or has no value there.
    double I = detail::inertia_to_base(g("inertia"), units);
    if (const auto sh = aisc_get(aisc_name(s.params.get("aisc_size")))) {
        const double itab = strong ? sh->us.Ix : sh->us.Iy;
        if (itab != 0.0) I = detail::in4_to_base(itab, units);
        const double i_si = strong ? sh->si.Ix : sh->si.Iy;
        // Must come after the US value, which it overrides when the project is in SI and the
        // metric table is switched on.
        if (is_si(units) && i_si != 0.0 && aisc_si_metric()) I = detail::inertia_to_base(i_si, "SI");
    }
    const double w = len_to_base(g("flange_width"), units);
    const double d = len_to_base(g("depth"), units);
    // Pipes are settled first, since their p-y width is the depth field for both axes. Other table
    // shapes use the profile's width.
    if (aisc_pipe_ids(s.params, units)) return {E * I, d};
    if (const auto pb = steel_shape_profile(s, units)) return {E * I, pb->b_py()};
    // Strong-axis bending turns the flange to the soil and weak-axis bending turns the depth to
    // it.
    return {E * I, strong ? w : d};
}

// Fallback for types without a rule of their own. For the modulus and the width alike, the first
// nonzero field in the order below is used, and the inertia has to be entered.
EIb gross_props_general(std::string_view units, const detail::Reader& g) {
    double E = g("elastic_mod");
    if (E == 0.0) E = g("Es");
    if (E == 0.0) E = steel_default(units);
    const double I = detail::inertia_to_base(g("inertia"), units);
    double b = g("diameter");
    if (b == 0.0) b = g("width");
    if (b == 0.0) b = g("depth");
    return {E * I, len_to_base(b, units)};
}

}  // namespace

EIb gross_props(const Section& section, std::string_view units, double frac) {
    const std::string& t = section.type_key;
    const detail::Reader g{section.params};
    // Runs before the rules because several of them do not test their own dimensions. Passing the
    // units makes it refuse impossible sections as well.
    check_dimensions(section, units);
    if (t == "elastic" || t == "elastic_mcap") return detail::gross_elastic(section, units, frac);
    if (t == "user_nonlinear") return user_curve(section, units, g);
    if (t == "round_concrete" || t == "round_casing" || t == "round_casing_core")
        return round_concrete(section, units, g);
    if (t == "rect_concrete") {
        const double w = len_to_base(g("width"), units);
        const double d = len_to_base(g("depth"), units);
        const double Ec = concrete_Ec(g("fc"), units);
        // Bending is about the depth while the width faces the soil: w = 12 and d = 20 give 8000.
        const double Ig = (w * p3(d)) / 12.0;
        return {Ec * Ig, w};
    }
    if (t == "steel_pipe") return steel_pipe(section, units, g);
    if (t == "steel_h_strong" || t == "steel_h_weak") return steel_h(section, units, g);
    if (contains(STEEL_PROFILE_TYPES_2026, t)) return steel_profile(section, units, g);
    if (t == "round_ps" || t == "round_ps_void") return round_ps(section, units, g);
    if (t == "square_ps" || t == "square_ps_void") return square_ps(section, units, g);
    if (t == "oct_ps" || t == "oct_ps_void") return oct_ps(section, units, g);
    if (t == "aisc_strong" || t == "aisc_weak") return aisc(section, units, g);
    // A type key that matches nothing above ends here and raises no error for being unknown.
    return gross_props_general(units, g);
}

}  // namespace kelvara::core::section_props
