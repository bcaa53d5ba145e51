// The thrusts of the printed tables and the factored moment capacities.
#include <algorithm>
#include <cmath>

#include "config/constants.h"
#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/fiber_builders/builder.h"
#include "core/lrfd/lrfd_combinations.h"
#include "core/section_props/constants.h"
#include "core/section_props/steel_geometry.h"
#include "core/section_props/switches.h"
#include "core/section_services/capacities.h"
#include "core/section_services/axial_capacity.h"
#include "core/section_services/capacity.h"
#include "core/section_services/internal.h"
#include "core/project/special_step_defaults.h"

namespace kelvara::core::section_services {

namespace {

namespace sp = section_props;

// Looks the fraction up by name; 0.85 applies when the table lacks the name.
double estimate_limit_fraction(bool hoop) {
    for (const auto& [k, v] : sp::ESTIMATE_LIMIT_FRACTIONS)
        if (k == (hoop ? "hoop" : "spiral")) return v;
    return 0.85;
}

}  // namespace

// Evenly spaced thrusts from Pmin to Pmax, both ends included: 0 to 1000 in 5 steps gives 0, 250,
// 500, 750, 1000. A single step gives Pmax alone.
std::vector<double> buckling_thrust_grid(const Project& proj) {
    const SpecialAnalyses& sp = proj.special;
    double Pmax = sp.buckling_max_thrust;
    const double Pmin = sp.buckling_min_thrust;
    // Zero stands for the default count; the clamp below turns a negative count into 1.
    std::int64_t n = sp.buckling_increments == 0 ? DEFAULT_BUCKLING_INCREMENTS
                                                  : static_cast<std::int64_t>(sp.buckling_increments);
    n = std::max<std::int64_t>(1, n);
    if (proj.options.mode == config::MODE_LRFD) {
        const auto Pn = nominal_compression_capacity(proj);
        // In LRFD mode the nominal capacity lowers the upper end, but not below Pmin: with 0 to
        // 10,000 and Pn = 8000 the grid ends at 8000. If Pn is under Pmin, the entered range
        // stays.
        if (Pn && Pmin <= *Pn && *Pn < Pmax) Pmax = *Pn;
    }
    std::vector<double> grid;
    grid.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        const double t = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 1.0;
        grid.push_back(Pmin + (Pmax - Pmin) * t);
    }
    return grid;
}

// The second resistance factor by which output_axial_thrusts divides a factored thrust, besides
// 0.9. An unconfined section gets 0.75; for a confined one it depends on the transverse type and
// the active switch.
double detail::extra_phi_divisor(const Section& section) {
    if (!truthy_at(section.params, "confined")) return 0.75;
    const bool hoop = detail::is_hoop(section);
    if (sp::phi_cc_2026()) return hoop ? 0.65 : 0.75;
    return detail::phi_cc_for(hoop);
}

// The user's thrust block wins when it has values. Otherwise thrusts are gathered from the load
// combinations (LRFD) or from the pile-head loads, pushover and buckling grid.
// resolve_axial_thrusts then drops those beyond capacity, sorts them and removes duplicates, so
// repeats gathered here do no harm.
std::vector<double> output_axial_thrusts(const Project& proj, const Section& section, std::string_view units) {
    std::vector<double> raw;
    for (const CurvePoint& t : proj.nonlinear_ei.axial_thrusts) raw.push_back(static_cast<double>(t.x));
    double mode = static_cast<double>(proj.nonlinear_ei.axial_thrust_mode);
    const bool has_block = !raw.empty();
    if (raw.empty()) {
        // Gathered thrusts are forces already, so the block's mode, which may mean capacity
        // factors, must not apply to them.
        mode = 3;
        if (proj.options.mode == config::MODE_LRFD) {
            std::vector<const Section*> considered;
            bool included = false;
            for (const Section& s : proj.sections) {
                considered.push_back(&s);
                // Compared by address: a section that is a copy, not an element of the project, is
                // added to the list below.
                if (&s == &section) included = true;
            }
            if (!included) considered.push_back(&section);
            std::vector<std::pair<bool, double>> flag_at;
            for (const Section* s : considered) {
                const bool est = truthy_at(s->params, "estimate_resistance") &&
                                 (s->type_key == "round_concrete" || s->type_key == "rect_concrete");
                flag_at.emplace_back(est, detail::extra_phi_divisor(*s));
            }
            for (const lrfd::FactoredCombination& combination : lrfd::lrfd_combinations(proj)) {
                const double P = combination.axial;
                const double phic = combination.phi_flexure;
                raw.push_back(P);
                // Nominal thrusts are formed for all considered sections, not just the one being
                // printed. For P = 900, an estimating section with divisor 0.75 adds 1200 and
                // 1000, while another section with phi 0.9 adds 1000.
                for (const auto& [est, add_entry] : flag_at) {
                    if (est) {
                        raw.push_back(P / add_entry);
                        raw.push_back(P / 0.9);
                    } else if (phic > 0.0) {
                        // The test above keeps a zero factor out of this division.
                        raw.push_back(P / phic);
                    }
                }
            }
        } else {
            for (const PileHeadLoad& lc : proj.pile_head_loads) raw.push_back(static_cast<double>(lc.axial));
            if (proj.options.compute_pushover) raw.push_back(static_cast<double>(proj.special.pushover_axial));
            if (proj.options.compute_buckling) {
                for (double P : buckling_thrust_grid(proj)) raw.push_back(P);
            }
        }
    }
    if (raw.empty()) return {0.0};
    std::vector<double> thrusts = resolve_axial_thrusts(section, units, raw, mode);
    // With a thrust block given, an AISC pipe may end with no thrusts at all; other sections fall
    // back to zero thrust below.
    if (thrusts.empty() && has_block && sp::AISC_PIPE_ZERO_CAP && sp::is_aisc_pipe(section)) return {};
    if (thrusts.empty()) return {0.0};
    return thrusts;
}

// Secant stiffness M / phi, with phi interpolated linearly on the first stretch of the curve that
// reaches M. For points (0.001, 100) and (0.002, 180), M = 140 gives phi = 0.0015 and EI of about
// 93,333. A missing or zero moment, or a table without positive curvatures, gives nullopt.
std::optional<double> ei_at_moment(const std::vector<MphiTableRow>& rows, std::optional<double> M) {
    if (rows.empty() || !M || *M == 0.0) return std::nullopt;
    std::vector<std::pair<double, double>> pts;
    for (const MphiTableRow& r : rows)
        if (r.phi > 0.0) pts.emplace_back(r.phi, r.M);
    if (pts.empty()) return std::nullopt;
    // Mirrors the moments so that one search serves both signs; the result uses the signed M
    // again.
    const double s = *M >= 0.0 ? 1.0 : -1.0;
    const double target = s * *M;
    // Used when M lies beyond the whole curve: the last curvature then serves as the divisor.
    double phi = pts.back().first;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (s * pts[i].second >= target) {
            if (i == 0) {
                // M lies below the first point, so that point's curvature is used without
                // interpolating back to the origin.
                phi = pts[0].first;
            } else {
                const double ma = s * pts[i - 1].second, mi = s * pts[i].second;
                const double d = mi - ma;
                const double f = d != 0.0 ? (target - ma) / d : 0.0;
                phi = pts[i - 1].first + f * (pts[i].first - pts[i - 1].first);
            }
            break;
        }
    }
    if (phi == 0.0) return std::nullopt;
    return *M / phi;
}

// Builds one set of rows per printed factor, or a single set with a factor worked out per thrust
// when the section estimates its resistance. Steel sections and sections without a fibre model
// give none.
std::vector<FactoredCapacitySet> factored_capacity_rows(const Section& section, std::string_view units,
                                              const std::vector<std::pair<double, std::optional<MphiTable>>>& tables_by_thrust) {
    if (detail::is_steel(section)) return {};
    const auto fib = fiber_builders::section_to_fiber(section, units);
    if (!fib) return {};
    // Stays empty when the compression bound is missing or zero, and P_ult is then not capped.
    std::optional<double> Pn;
    if (const auto cap = axial_capacity_bounds(*fib->sec, *fib->conc, fib->fpu_nt); cap && cap->pn_c && *cap->pn_c != 0.0)
        Pn = *cap->pn_c;
    const bool est = truthy_at(section.params, "estimate_resistance");
    const bool hoop = detail::is_hoop(section);
    std::vector<std::pair<std::optional<double>, std::optional<double>>> sets;
    // The empty pair marks factor and limit as still to be found for each row.
    if (est)
        sets.emplace_back(std::nullopt, std::nullopt);
    else
        for (const auto& [f, limit_fraction] : sp::PRINTED_PHI_FACTORS) sets.emplace_back(f, limit_fraction);
    std::vector<FactoredCapacitySet> out;
    for (auto [phi_set, fraction_set] : sets) {
        std::vector<FactoredCapacityRow> rows;
        double last_phi = phi_set.value_or(0.0);
        for (std::size_t i = 0; i < tables_by_thrust.size(); ++i) {
            const auto& [P, tab] = tables_by_thrust[i];
            // A thrust without a usable Mn is skipped, but row numbers come from i + 1, so the
            // remaining rows keep the numbers of their tables.
            if (!tab || !tab->Mn || *tab->Mn == 0.0) continue;
            std::string class_code;
            double phi = phi_set.value_or(0.0);
            std::optional<double> limit_fraction = fraction_set;
            if (est) {
                const auto rf = resistance_factor_aci(section, units, P, tab->eps_t_Mn);
                if (!rf) continue;
                phi = rf->phi;
                class_code = rf->class_code;
                // With the 2026 switch on, the limit depends on the transverse type alone.
                // Otherwise class "TC" has no limit, and the other classes get 0.8 for hoops or
                // 0.85.
                if (sp::phi_cc_2026())
                    limit_fraction = estimate_limit_fraction(hoop);
                else if (class_code == "TC")
                    limit_fraction.reset();
                else
                    limit_fraction = hoop ? 0.8 : 0.85;
            }
            const double Mn = *tab->Mn;
            const double M_ult = phi * Mn;
            double P_ult = phi * P;
            bool bound = false;
            if (limit_fraction && Pn) {
                // Caps the factored thrust. With phi = 0.65, fraction 0.8 and Pn = 10,000 the
                // limit is 5200, so P = 9000, factored to 5850, is printed as 5200 and marked as
                // bound. Tension stays below a positive limit.
                const double lim = (*limit_fraction * phi) * *Pn;
                if (P_ult > lim) {
                    P_ult = lim;
                    bound = true;
                }
            }
            std::optional<double> EI_ult;
            // When the table has Caltrans rows, EI is read from a fixed row instead of being
            // interpolated at M_ult.
            if (tab->caltrans && !tab->caltrans->rows.empty()) {
                if (!tab->rows.empty())
                    EI_ult = tab->rows[std::min<std::size_t>(3, tab->rows.size() - 1)].EI;
                else
                    EI_ult = tab->caltrans->rows[0].EI;
            } else {
                EI_ult = ei_at_moment(tab->rows, M_ult);
            }
            rows.push_back({static_cast<long long>(i + 1), P, Mn, P_ult, bound, M_ult, EI_ult, phi, class_code});
            last_phi = phi;
        }
        // Sets left without rows are dropped. In the estimated case the set carries the phi of its
        // last row, so the factor of each thrust must be read from the row itself.
        if (!rows.empty()) out.push_back({last_phi, std::move(rows)});
    }
    return out;
}

}  // namespace kelvara::core::section_services
