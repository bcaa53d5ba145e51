/*
 * Turns a section into chart series of curvature, moment and EI. section_curve_series picks the
 * source by type_key: stored user curves, an elastic law capped by a moment capacity, or the
 * moment-curvature service for the rest. The first two sources yield a function from curvature to
 * EI, which is sampled here, with the moment computed as curvature times EI. A section without a
 * usable law gives an empty list, while malformed knots raise an error.
 */
#include "drawing/plots/section_curves.h"

#include <algorithm>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/runs/ei_user.h"
#include "core/section_props/depth_queries.h"
#include "core/section_props/moment_capacity.h"
#include "core/section_props/nonlinear_gate.h"
#include "core/section_services/tables.h"

namespace kelvara::drawing::plots {

namespace {

using core::List;
using core::Value;

// The knots of every thrust curve, as stored; an entry or a knot that is
// not a pair is the invalid-value error of unpacking it.
std::vector<double> positive_knot_curvatures(const List& thrusts) {
    std::vector<double> out;
    for (const Value& entry : thrusts) {
        // The shape is checked before indexing. Only the knots, the second item, are read here;
        // the thrust itself matters to the interpolation in user_curves.
        if (!entry.is_list() || entry.as_list().size() != 2)
            throw core::ValueError("a thrust entry must be a pair (axial thrust, knots)");
        const Value& knots = entry.as_list()[1];
        if (!knots.is_list()) throw core::ValueError("the knots of a thrust curve must be a list of pairs");
        for (const Value& knot : knots.as_list()) {
            if (!knot.is_list() || knot.as_list().size() != 2)
                throw core::ValueError("a knot must be a pair (curvature, moment)");
            const double phi = core::py_float(knot.as_list()[0]);
            // Zero and negative curvatures are left out, so a user curve starts at its first
            // positive knot.
            if (phi > 0.0) out.push_back(phi);
        }
    }
    std::sort(out.begin(), out.end());
    // unique drops only equal neighbours, hence the sort before it. Knots 0, 0.002, 0.001 and
    // 0.001, 0.003 of two thrusts become 0.001, 0.002, 0.003.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<SectionCurveSeries> user_curves(const core::Section& section, double axial, const std::string& label) {
    const List* stored = core::runs::detail::mphi_thrusts_of(section);
    if (!stored || stored->empty()) return {};
    // One law for the requested thrust, built from all stored curves; it is then evaluated at the
    // knots of every curve, not just those of the nearest thrust.
    const auto fn = core::runs::detail::usermphi_ei_of_curv(*stored, axial);
    const std::vector<double> phis = positive_knot_curvatures(*stored);
    if (!fn || phis.empty()) return {};
    SectionCurveSeries s{.label = label, .points = {}};
    // fn returns EI, so the moment follows by multiplication: curvature 0.002 with EI 50000 gives
    // 100.
    for (double phi : phis) s.points.push_back({phi, phi * (*fn)(phi), (*fn)(phi)});
    return {std::move(s)};
}

std::vector<SectionCurveSeries> capacity_curves(const core::Section& section, std::string_view units,
                                                const std::string& label) {
    if (!core::section_props::is_nonlinear_section(section)) return {};
    // ei_b_at_depth looks sections up in a project, so a temporary one is made around a copy of
    // this section.
    core::Project view;
    view.sections = {section};
    view.is_blank_project = false;
    double top = section.top;
    double bottom = section.bottom;
    // Without a depth extent of its own the section is taken from 0 to its length, or to 1 when
    // the length is blank, so that the two ends differ in depth.
    if (bottom <= top) {
        top = 0.0;
        const Value* length = section.params.get("length");
        bottom = core::is_blank(length) ? 1.0 : core::py_float(*length);
    }
    const auto [cap_top, cap_bottom] = core::section_props::entered_end_mcaps(section);
    const double ei_top = core::section_props::ei_b_at_depth(view, top, units).EI;
    const double ei_bottom = core::section_props::ei_b_at_depth(view, bottom, units).EI;
    // The comparison is exact: the slightest difference in EI or capacity between the ends gives
    // two series.
    const bool tapered = ei_top != ei_bottom || cap_top != cap_bottom;
    struct End {
        double EI, cap;
        std::string label;
    };
    std::vector<End> ends;
    if (tapered)
        ends = {{ei_top, cap_top, label + " — top"}, {ei_bottom, cap_bottom, label + " — bottom"}};
    else
        ends = {{ei_top, cap_top, label}};
    std::vector<SectionCurveSeries> out;
    for (const End& end : ends) {
        const auto fn = core::runs::detail::mcap_ei_of_curv(end.EI, end.cap);
        // Curvature at which the elastic line reaches the capacity: 100 / 20000 = 0.005.
        const double phi_y = end.cap / end.EI;
        SectionCurveSeries s{.label = end.label, .points = {}};
        for (int k = 0; k <= 32; ++k) {
            // Steps of an eighth of the yield curvature put k = 8 exactly on the yield point, so
            // the chart shows the corner sharply. With 0.005 the points lie 0.000625 apart and end
            // at 0.02.
            const double phi = phi_y * k / 8.0;
            s.points.push_back({phi, phi * (*fn)(phi), (*fn)(phi)});
        }
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace

bool supports_interaction(const core::Section& section) {
    // These two types are ruled out by key because is_nonlinear_section alone is not enough:
    // capacity_curves relies on it accepting an elastic_mcap section.
    if (section.type_key == "elastic_mcap" || section.type_key == "user_nonlinear") return false;
    return core::section_props::is_nonlinear_section(section);
}

std::vector<SectionCurveSeries> section_curve_series(const core::Section& section, std::string_view units,
                                                     double axial, bool ei_only,
                                                     const std::optional<std::string>& label) {
    const std::string name = label && !label->empty() ? *label : section.name;
    if (section.type_key == "user_nonlinear") return user_curves(section, axial, name);
    // The capped elastic law does not depend on thrust, so axial is not passed on; ei_only matters
    // only to the service call below.
    if (section.type_key == "elastic_mcap") return capacity_curves(section, units, name);
    const auto points = core::section_services::mphi_points(section, units, axial, std::nullopt, ei_only);
    if (!points || points->empty()) return {};
    SectionCurveSeries s{.label = name, .points = {}};
    for (const auto& p : *points) s.points.push_back({p.phi, p.M, p.EI});
    return {std::move(s)};
}

}  // namespace kelvara::drawing::plots
