/*
 * Builds, for each section that supports an interaction diagram, capacity curves over a sorted set
 * of axial thrusts and the demand points to plot against them. Both builders follow one path:
 * gather thrusts, let fill_curves evaluate and scale the rows, then turn results into points.
 * Values stay in base units until they are stored for display. Load cases are tied to a section by
 * its address, LRFD rows by its 1-based position.
 */
#include "ui/dialogs/interaction_demand/demand_data.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "core/base/errors.h"
#include "core/base/lookup.h"
#include "core/base/numtext.h"
#include "core/project/load_forms.h"
#include "core/section_props/depth_queries.h"
#include "core/section_services/capacities.h"
#include "core/section_services/capacity.h"
#include "core/sections/section_list.h"
#include "core/units/units.h"
#include "drawing/plots/section_curves.h"

namespace kelvara::ui::dialogs::interaction_demand {

namespace {

using core::List;
using core::Map;
using core::Value;
using core::runs::LoadCaseResult;
namespace ss = core::section_services;

struct DisplayFactors {
    double M;
    double P;
};

DisplayFactors factors_of(const core::Project& proj) {
    const std::string& units = proj.options.units;
    return {core::units::unit_display_factor(units, "moment_k"), core::units::unit_display_factor(units, "force_k")};
}

// Only this abort reason excludes a case; a solve that stopped for another reason still counts as
// run.
bool ran(const LoadCaseResult& r) { return r.solve.abort_reason != "not_run"; }

// The section's curves over a thrust series; keep_all keeps the rows beyond
// the axial capacity (the LRFD diagram draws them at Mn 0).
void fill_curves(SectionDemand& out, const core::Section& s, const std::string& units, const std::set<double>& thrusts,
                 const DisplayFactors& f, bool keep_all) {
    const std::vector<double> axials(thrusts.begin(), thrusts.end());
    for (const ss::FactoredInteractionPoint& row : ss::interaction_diagram_factored(s, units, axials)) {
        // The negated test also drops a row whose Mn is NaN. The row at P 0 stays whatever its Mn.
        if (!keep_all && !(row.Mn > 0 || row.P == 0.0)) continue;
        out.nominal.push_back({row.Mn * f.M, row.P * f.P});
        // Both reduced values must be present, so factored can be shorter than nominal and the two
        // must not be paired by index.
        if (row.P_phi && row.Mn_phi) out.factored.push_back({*row.Mn_phi * f.M, *row.P_phi * f.P});
    }
}

// none and zero read as 0.0, as the records' absent demands do.
double number_or_zero(const Value& v) { return v.is_none() ? 0.0 : v.to_double(); }

const Map* section_row(const Map& record, long long position) {
    const Value& rows = entry_or_none(record, "per_section");
    if (!rows.is_list()) return nullptr;
    for (const Value& row : rows.as_list()) {
        if (!row.is_map()) continue;
        const Value& sec = entry_or_none(row.as_map(), "section");
        if (sec.is_number() && sec.to_double() == static_cast<double>(position)) return &row.as_map();
    }
    return nullptr;
}

}  // namespace

bool has_interaction_section(const core::Project& proj) {
    for (const core::Section& s : proj.sections)
        if (drawing::plots::supports_interaction(s)) return true;
    return false;
}

double max_moment_in_section(const core::Project& proj, const LoadCaseResult& res, const core::Section& own) {
    const std::vector<double>& d = res.solve.depth;
    const std::vector<double>& m = res.solve.moment;
    const std::size_t n = std::min(d.size(), m.size());
    bool any = false;
    double best = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        // The match is by address, so own must be an element of this proj's sections; an equal
        // copy would match no node and give 0.
        if (core::section_props::section_at_depth(proj, d[k]) != &own) continue;
        const double a = std::fabs(m[k]);
        // Comparisons with NaN are false, so without this return a later NaN would be passed over
        // and the maximum would look valid.
        if (std::isnan(a)) return std::numeric_limits<double>::quiet_NaN();
        if (!any || a > best) best = a;
        any = true;
    }
    return any ? best : 0.0;
}

std::vector<double> capacity_range_thrusts(const core::Project& proj, const core::Section& section,
                                           std::string_view units) {
    const core::NonlinearEI& ne = proj.nonlinear_ei;
    std::vector<double> fractions;
    try {
        fractions = core::project::generate_thrusts(static_cast<double>(ne.gen_n), ne.gen_min, ne.gen_max, ne.gen_zero);
    } catch (const core::ValueError&) {
        // Settings the generator refuses are replaced by the default ones, so the curves still get
        // a range.
        fractions = core::project::generate_thrusts(core::project::ThrustGeneration{});
    } catch (const core::TypeError&) {
        fractions = core::project::generate_thrusts(core::project::ThrustGeneration{});
    }
    std::vector<double> out;
    for (double f : fractions) {
        // Zero is added directly: if it resolved to 0, it would equal its fraction and the test
        // below would drop it.
        if (f == 0.0) {
            out.push_back(0.0);
            continue;
        }
        const std::vector<double> P = ss::resolve_axial_thrusts(section, units, std::vector<double>{f}, 0);
        // An unchanged value marks a fraction that was not scaled: 0.5 coming back as 0.5 is
        // skipped, while 0.5 resolved to 400 is kept as a force.
        if (!P.empty() && P.front() != f) out.push_back(P.front());
    }
    return out;
}

DemandDiagram load_case_demand(const core::Project& proj, const std::vector<LoadCaseResult>& results) {
    const std::string& units = proj.options.units;
    const DisplayFactors f = factors_of(proj);
    const bool own_list = !proj.nonlinear_ei.axial_thrusts.empty();
    DemandDiagram out;
    long long position = 0;
    for (const core::Section& s : proj.sections) {
        // Counted before the skip, so the number stays the place in the project: when only
        // sections 1 and 3 are supported, the latter still gets 3.
        ++position;
        if (!drawing::plots::supports_interaction(s)) continue;
        std::set<double> thrusts;
        for (double t : ss::output_axial_thrusts(proj, s, units)) thrusts.insert(t);
        // NaN has no order and would break the set, so only finite loads enter. Equal loads merge
        // into one thrust.
        for (const LoadCaseResult& r : results)
            if (ran(r) && std::isfinite(r.axial)) thrusts.insert(r.axial);
        thrusts.insert(0.0);
        if (!own_list)
            for (double t : capacity_range_thrusts(proj, s, units)) thrusts.insert(t);

        SectionDemand entry_out;
        entry_out.name = core::sections::shown_name(s, position);
        fill_curves(entry_out, s, units, thrusts, f, false);
        for (const LoadCaseResult& r : results) {
            if (!ran(r)) continue;
            const double M = max_moment_in_section(proj, r, s) * f.M;
            const double P = r.axial * f.P;
            // A NaN moment from max_moment_in_section ends here and costs the case its point in
            // this section only.
            if (!std::isfinite(M) || !std::isfinite(P)) continue;
            entry_out.demand.push_back({"LC " + std::to_string(r.index), M, P, std::nullopt});
        }
        out.push_back(std::move(entry_out));
    }
    return out;
}

DemandDiagram lrfd_demand(const core::Project& proj, const List& lrfd) {
    const std::string& units = proj.options.units;
    const DisplayFactors f = factors_of(proj);
    DemandDiagram out;
    long long position = 0;
    for (const core::Section& s : proj.sections) {
        ++position;
        if (!drawing::plots::supports_interaction(s)) continue;
        std::set<double> thrusts;
        for (double t : ss::output_axial_thrusts(proj, s, units)) thrusts.insert(t);
        thrusts.insert(0.0);

        SectionDemand entry_out;
        entry_out.name = core::sections::shown_name(s, position);
        fill_curves(entry_out, s, units, thrusts, f, true);
        for (const Value& item : lrfd) {
            if (!item.is_map()) continue;
            const Map& r = item.as_map();
            const Map* row = section_row(r, position);
            // The section's own moment wins over the record's overall one. The test is for the
            // key, so a none stored there reads as 0 and does not fall back.
            const Value& v = row != nullptr && row->contains("dev_moment") ? entry_or_none(*row, "dev_moment")
                                                                            : entry_or_none(r, "dev_moment");
            DemandPoint p;
            const Value& name = entry_or_none(r, "name");
            p.label = name.is_text() ? name.as_text() : (name.is_none() ? std::string() : core::str(name));
            p.M = std::fabs(number_or_zero(v)) * f.M;
            p.P = number_or_zero(entry_or_none(r, "axial")) * f.P;
            // This capacity comes only from the per-section row; without it phi_Mn stays empty and
            // the dialog draws no capacity marker for the point.
            if (row != nullptr && !entry_or_none(*row, "phiMn").is_none())
                p.phi_Mn = entry_or_none(*row, "phiMn").to_double() * f.M;
            entry_out.demand.push_back(std::move(p));
        }
        out.push_back(std::move(entry_out));
    }
    return out;
}

}  // namespace kelvara::ui::dialogs::interaction_demand
