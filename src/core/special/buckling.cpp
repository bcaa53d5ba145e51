/*
 * Sweeps the pile through a grid of axial thrusts under one constant head load, and gathers head
 * deflection and largest moment into a curve from which the buckling load is judged. The last
 * thrust with a converged and still moderate deflection becomes pcr; a hyperbolic fit of the curve
 * gives a second estimate. That estimate is weighed against the squash load of the section to tell
 * whether yield comes first. buckling_map then turns the outcome into named entries.
 */
#include "core/special/buckling.h"

#include <cmath>
#include <exception>
#include <limits>

#include "config/constants.h"
#include "core/base/errors.h"
#include "core/base/log.h"
#include "core/base/numtext.h"
#include "core/runs/runs.h"
#include "core/section_services/axial_capacity.h"
#include "core/soil_profile/switches.h"
#include "core/special/shared_inputs.h"

namespace kelvara::core::special {

namespace {

// A head deflection no larger than this cannot serve as the reference, since ratios to it would be
// meaningless.
constexpr double Y_REF_MIN = 1e-12;
constexpr double BLOWUP_RATIO = 20.0;

double ratio_value(const Map& m) {
    const Value* r = m.get("ratio");
    // Minus infinity for a missing ratio lets any finite one replace it.
    return r && r->is_number() ? r->to_double() : -std::numeric_limits<double>::infinity();
}

}  // namespace

BucklingResult pile_buckling(Project& proj) {
    model::PileModel model = runs::pile_model(proj);
    const PileHeadLoad* ld = proj.pile_head_loads.empty() ? nullptr : &proj.pile_head_loads.front();
    const SpecialAnalyses& sp = proj.special;
    const std::int64_t fixity = sp.buckling_fixity;
    const double Vb = sp.buckling_shear, Mb = sp.buckling_moment, Sb = sp.buckling_slope,
                 Kb = sp.buckling_rot_stiffness;

    PileHeadLoad testkit;
    // One nonzero value is enough to make the sweep use its own head load; with all four at zero
    // the first load case stands in.
    if (Vb != 0.0 || Mb != 0.0 || Sb != 0.0 || Kb != 0.0) {
        // Codes other than 0..2 are refused by input validation; should one
        // arrive, it is taken as shear and moment.
        testkit.load_type = fixity == 1 ? 2 : fixity == 2 ? 3 : 1;
        testkit.v1 = Vb;
        // The meaning of v2 depends on the load type chosen above: slope for 2, rotational
        // stiffness for 3, moment for 1. The two selections have to change together.
        testkit.v2 = fixity == 1 ? Sb : fixity == 2 ? Kb : Mb;
    } else if (ld) {
        // Only the type and the two head values are taken over. The thrust comes from the grid at
        // each trial, and distributed loads are set separately below.
        testkit.load_type = ld->load_type;
        testkit.v1 = ld->v1;
        testkit.v2 = ld->v2;
    } else {
        // With no head load at all there is nothing to sweep; the incomplete mark makes
        // buckling_map stop after the curve and pcr.
        BucklingResult vacant;
        vacant.is_complete = false;
        return vacant;
    }

    const std::vector<double> grid = buckling_thrust_grid(proj);
    if (const auto dist_carrier = special_dist_load(proj)) testkit.dist_segments = dist_carrier->dist_segments;

    BucklingResult h;
    // Size and sign of the first usable head deflection, fixed for the rest of the sweep; later
    // trials are measured against them.
    std::optional<double> y_ref;
    double y_sign = 0.0;
    bool solved_once = false;
    // A sweep that ends before any trial has a solution has no point at
    // all: the trial that ended it says why.
    const auto stop_here = [&](double P, std::size_t i, std::string reason) {
        if (solved_once) return;
        h.stop_no_solution = Map{{"thrust", Value(P)},
                                 {"step", Value(static_cast<long long>(i + 1))},
                                 {"reason", Value(std::move(reason))}};
    };
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const double P = grid[i];
        testkit.axial = P;
        try {
            const runs::LoadCaseResult res = runs::run_load_case(proj, model, testkit, 1, true);
            const double yt = res.top_deflection;
            const bool conv = res.solve.converged;
            // A trial that does not converge ends the sweep without adding a point, so pcr stays
            // at the last accepted thrust.
            if (!conv) {
                stop_here(P, i, res.solve.abort_reason.empty() ? "iteration_limit" : res.solve.abort_reason);
                break;
            }
            solved_once = true;
            // A clear swing to the side opposite the reference ends the sweep before the point is
            // recorded. A small one, within the threshold times y_ref, is let through.
            if (y_ref && yt * y_sign < 0.0 && std::fabs(yt) > soil_profile::BUCKLING_SIGN_THRESHOLD.get() * *y_ref) break;
            if (const auto& d = res.solve.curvature_warning) {
                // Keeps the warning with the largest ratio over the sweep, with its thrust and
                // one-based step; on a tie the earlier trial stays.
                if (!h.curvature_warning || d->ratio > ratio_value(*h.curvature_warning)) {
                    Map map_copy = d->to_map();
                    map_copy.set("thrust", P);
                    map_copy.set("step", Value(static_cast<long long>(i + 1)));
                    h.curvature_warning = std::move(map_copy);
                }
            }
            Extras extras;
            extras.emplace_back("vmax", Value(res.max_shear));
            h.curve.emplace_back(List{P, yt, res.max_moment, conv}, std::move(extras));
            if (!y_ref && std::fabs(yt) > Y_REF_MIN) {
                y_ref = std::fabs(yt);
                y_sign = yt > 0.0 ? 1.0 : -1.0;
            }
            // With a reference of 0.002 the limit is 0.04. A point beyond it stays in the curve
            // and the sweep goes on, but pcr is not moved to its thrust.
            const bool blow = y_ref && std::fabs(yt) > BLOWUP_RATIO * *y_ref;
            if (conv && !blow) h.pcr = P;
        } catch (const Cancelled&) {
            // Handlers are tried in order, so this one must stay ahead of the general one, which
            // would otherwise be able to record a cancelled run as a failed point and carry on.
            throw;
        } catch (const AxialCapacityError&) {
            stop_here(P, i, "axial_capacity");
            break;
        } catch (const std::exception& e) {
            log::get("kelvara.core.analysis")
                ->error("{}: {}", printf_float("pile_buckling: error tak-diharapkan di P=%.4g", P), e.what());
            // An unexpected error costs only this thrust: the row holds NaN and false with the
            // error text beside it, pcr is untouched and the next thrust is tried.
            const double nan = std::numeric_limits<double>::quiet_NaN();
            Extras extras;
            extras.emplace_back("error", Value(std::string(e.what())));
            h.curve.emplace_back(List{P, nan, nan, false}, std::move(extras));
        }
    }
    h.fit = hyperbolic_buckling_fit(h.curve);
    // A capacity of zero (a rolled Pipe section carries no axial load) is no
    // strength to weigh the fit against.
    if (const auto squash = section_services::nominal_compression_capacity(proj); squash && *squash > 0.0)
        h.squash_load = *squash;
    return h;
}

bool yield_governs(const BucklingResult& h) {
    // False whenever the squash load, the fit or its pcr_hyp is absent; otherwise the fitted load
    // must lie strictly above the squash load.
    return h.squash_load && h.fit && h.fit->pcr_hyp && *h.fit->pcr_hyp > *h.squash_load;
}

std::string yield_governs_statement(std::string_view squash_load_text) {
    return "Pcr,hyp lies above the squash load of the section (" + std::string(squash_load_text) +
           "): yield governs before buckling.";
}

Map buckling_map(const BucklingResult& h) {
    List curve;
    for (const SpecialResultRow& r : h.curve) curve.emplace_back(r.values());
    Map m;
    m.set("curve", std::move(curve));
    // Keys for pcr, fit and pcr_hyp are written with an empty value when there is none, while the
    // squash load and the underscored entries are left out, so readers have to test for those
    // keys.
    m.set("pcr", h.pcr ? Value(*h.pcr) : Value());
    if (!h.is_complete) return m;
    m.set("fit", h.fit ? Value(fit_map(*h.fit)) : Value());
    m.set("pcr_hyp", h.fit && h.fit->pcr_hyp ? Value(*h.fit->pcr_hyp) : Value());
    if (h.squash_load) {
        m.set("squash_load", *h.squash_load);
        m.set("yield_governs", yield_governs(h));
    }
    if (h.curvature_warning) m.set("_curvature_warning", *h.curvature_warning);
    if (h.stop_no_solution) m.set("_stop_no_solution", *h.stop_no_solution);
    return m;
}

}  // namespace kelvara::core::special
