/*
 * Builds the two pile-head stiffness tables by solving the pile once per load level and dividing
 * head reactions by the head movement. The project is first replaced by the context of a length
 * sweep where there is one, otherwise by a plain copy, and the tables are computed on that. The
 * stiffness option chooses whether levels scale the first load case's loads, the movements that
 * case produces, or movements entered by the user. The K22 levels run before the K23 levels, and
 * the first level that fails ends the whole analysis with the rows gathered so far and a record of
 * the stop.
 */
#include "core/special/stiffness.h"

#include <cmath>

#include "core/base/numtext.h"
#include "core/runs/acceptance.h"
#include "core/runs/runs.h"
#include "core/solver/switches.h"
#include "core/special/disp_step.h"
#include "core/special/run_notes.h"
#include "core/project/special_step_defaults.h"

namespace kelvara::core::special {

Value detail::KmatIterationStop::to_record() const {
    Map m;
    m.set("code", Value(std::int64_t{45}));
    m.set("series", Value(series));
    m.set("loading_step", Value(loading_step));
    m.set("iterations", Value(iterations));
    m.set("iteration_limit", Value(iteration_limit));
    return Value(std::move(m));
}

Value detail::KmatNoSolutionStop::to_record() const {
    Map m;
    m.set("series", Value(series));
    m.set("loading_step", Value(loading_step));
    m.set("reason", Value(reason));
    m.set("deflection_limit", deflection_limit);
    return Value(std::move(m));
}

// Gives rising fractions that end at 1. For n = 4 the logarithmic form gives 0.25, 0.625, about
// 0.844 and 1.0, the arithmetic one 0.25, 0.5, 0.75 and 1.0. The count is truncated and raised to
// at least 1, so 2.9 gives two levels and -3 gives one.
std::vector<double> detail::k_fracs(double n_in, double dist) {
    const std::int64_t n = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::trunc(n_in)));
    // A single level must return here: ln(1) is 0 and the logarithmic form divides by it.
    if (n == 1) return {1.0};
    std::vector<double> u;
    u.reserve(static_cast<std::size_t>(n));
    const double nf = static_cast<double>(n);
    if (static_cast<std::int64_t>(std::trunc(dist)) == 0) {
        const double a = 1.0 / nf;
        const double b = 1.0 - 1.0 / nf;
        const double ln_n = std::log(nf);
        for (std::int64_t i = 1; i <= n; ++i) {
            const double bl = b * std::log(static_cast<double>(i));
            const double q = bl / ln_n;
            u.push_back(a + q);
        }
    } else {
        for (std::int64_t i = 1; i <= n; ++i) u.push_back(static_cast<double>(i) / nf);
    }
    return u;
}

// Compares the tolerance with the smallest nonzero head deflection in column 0. With tol 1e-5 and
// a smallest deflection of 1e-3 the ratio is 0.01, above the threshold of 0.005, and the note
// reports 1 %; with 1e-2 the ratio is 0.001 and there is none. An empty table or a tolerance of
// zero or less also gives none.
std::optional<std::string> detail::kmat_band(const Project&, const std::vector<SpecialResultRow>& k22, double tol) {
    std::optional<double> smallest;
    for (const auto& r : k22) {
        const double m = std::fabs(r[0].to_double());
        if (m > 0.0 && (!smallest || m < *smallest)) smallest = m;
    }
    if (!smallest || tol <= 0.0) return std::nullopt;
    const double ratio = tol / *smallest;
    if (ratio <= KMAT_BAND_THRESHOLD) return std::nullopt;
    return "Convergence tolerance is " + printf_float("%.3g", 100.0 * ratio) +
           " % of the smallest pile-head deflection in this table. K[2,2] = V/y with V prescribed, so the "
           "leading rows carry iteration residual rather than stiffness. Tighten the convergence tolerance if "
           "you need them.";
}

namespace {

SpecialResultRow row3(double a, double b, double c) { return SpecialResultRow(List{Value(a), Value(b), Value(c)}); }

Value note_lines(const std::optional<std::string>& s) { return s ? Value(*s) : Value(); }

// Takes a project it may change, so callers pass their own copy. Loads and tolerances are prepared
// once, then reused by each level through the lambdas below.
SpecialResult stiffness_tables(Project& proj, std::optional<double> nsteps, const LengthService& service) {
    const SpecialAnalyses& sp = proj.special;
    model::PileModel model = runs::pile_model(proj);
    const std::int64_t option = sp.stiffness_option;
    std::int64_t n = sp.stiffness_points == 0 ? DEFAULT_STIFFNESS_POINTS : sp.stiffness_points;
    // An explicit count overrides the stored one, but a zero leaves the stored or default count in
    // force.
    if (nsteps && *nsteps != 0.0) n = static_cast<std::int64_t>(std::trunc(*nsteps));
    const std::vector<double> u =
        detail::k_fracs(static_cast<double>(n), static_cast<double>(sp.stiffness_distribution));
    const PileHeadLoad* lc1 = proj.pile_head_loads.empty() ? nullptr : &proj.pile_head_loads.front();

    SpecialResult result;
    // Only option 2 brings its own maxima; the others scale load case 1, so without a load case
    // both tables come back empty. This return is also what allows option 1 to dereference lc1
    // further down.
    if (option != 2 && !lc1) {
        result.set("k22", std::vector<SpecialResultRow>{});
        result.set("k23", std::vector<SpecialResultRow>{});
        return result;
    }
    // Magnitudes are taken because the series climb from a small positive level to the maximum;
    // the sign of the load case is dropped. The axial load keeps its sign.
    const double V_max = lc1 ? std::fabs(static_cast<double>(lc1->v1)) : 0.0;
    double M_max = lc1 ? std::fabs(static_cast<double>(lc1->v2)) : 0.0;
    // A load case without moment would give the K23 series nothing to apply at any level, so a
    // nonzero moment takes its place.
    if (option == 0 && M_max == 0.0) M_max = proj.options.units == "US" ? 1.0 : 0.00011298482902;
    const double Px = lc1 ? static_cast<double>(lc1->axial) : 0.0;

    detail::SpecialInput m;
    m.curves = detail::base_curves(proj, model, Px);
    m.mi = detail::iteration_cap(proj);
    m.tol = runs::conv_tol_of(proj, model);
    std::tie(m.ei_of_M, m.mphi_adaptive) = runs::build_ei_of_M(proj, model, Px);
    detail::prepare_loads(proj, model, m, service);

    std::vector<SpecialResultRow> k22, k23;
    std::optional<Value> stop_iter, stop_ns;
    // The boundary kind decides what v1 and v2 mean: shear and slope, deflection and moment, or
    // deflection and slope. Axial load, curves and limits stay the same for every level.
    auto solve = [&](int kind, double v1, double v2) {
        const double bound = runs::deflection_limit_of(proj, model);
        return detail::solve_disp_step(model, m.curves, kind, v1, Px, m.mi, m.tol, m.ei_of_M, m.mphi_adaptive, m.applied_load,
                                m.shear_deformation, m.bound, bound, v2);
    };
    // Assembles the result on normal and early exits alike, so a stopped series still delivers its
    // earlier rows. The stop records are moved out, so it is to be called once, as the last act.
    auto finished = [&]() {
        result.set("k22", k22);
        result.set("k23", k23);
        result.set("catatan_pita", note_lines(detail::kmat_band(proj, k22, m.tol)));
        if (stop_iter) result.set("_stop_iteration_limit", std::move(*stop_iter));
        if (stop_ns) result.set("_stop_no_solution", std::move(*stop_ns));
        if (m.residual_load) result.set("_load_note", Value(std::string(RESIDUAL_LOAD_NOTE)));
        return result;
    };
    // True when the series must stop at this level; the stop is recorded.
    auto r45 = [&](const solver::SolveResult& r, const char* series_name, std::int64_t steps) {
        // Running out of iterations shows as not converged with an empty abort reason; any stated
        // reason falls to the second test. The recorded step counts from 1.
        if (KMAT_R45 && !r.converged && r.abort_reason.empty()) {
            stop_iter = detail::KmatIterationStop{series_name, steps, r.iterations, m.mi}.to_record();
            return true;
        }
        if (!r.abort_reason.empty()) {
            const std::optional<double>& dl = r.diagnostics.deflection_limit;
            stop_ns = detail::KmatNoSolutionStop{series_name, steps, r.abort_reason, dl ? Value(*dl) : Value()}.to_record();
            return true;
        }
        return false;
    };

    // Load-controlled form: shear with zero slope for K22, then moment with zero deflection for
    // K23.
    if (option != 1 && option != 2) {
        for (std::size_t i = 0; i < u.size(); ++i) {
            const double V = V_max * u[i];
            const auto r = solve(solver::BC_SHEAR_SLOPE, V, 0.0);
            if (r45(r, "K22", static_cast<std::int64_t>(i + 1))) return finished();
            const double y = r.y[0];
            // A row is head movement, shear stiffness, moment stiffness. With V = 10, y = 0.02 and
            // a head moment of 30 it is (0.02, 500, 1500). A level with practically no deflection
            // is left out, since it would divide by about zero, so the table may have fewer rows
            // than levels.
            if (std::fabs(y) > 1e-30) k22.push_back(row3(y, V / std::fabs(y), std::fabs(r.moment[0]) / std::fabs(y)));
        }
        for (std::size_t i = 0; i < u.size(); ++i) {
            const double M = M_max * u[i];
            const auto r = solve(solver::BC_DEFL_MOMENT, 0.0, M);
            if (r45(r, "K23", static_cast<std::int64_t>(i + 1))) return finished();
            const double t = r.slope[0];
            if (std::fabs(t) > 1e-30) k23.push_back(row3(t, std::fabs(r.shear[0]) / std::fabs(t), M / std::fabs(t)));
        }
        return finished();
    }
    double d_max = 0.0, r_max = 0.0;
    // Movement-controlled form. Option 1 solves load case 1 once and uses its head deflection and
    // slope as maxima; option 2 reads them from the settings.
    if (option == 1) {
        const runs::LoadCaseResult lc = runs::run_load_case(proj, model, *lc1, 1);
        d_max = std::fabs(lc.top_deflection);
        r_max = std::fabs(lc.top_slope);
    } else {
        d_max = static_cast<double>(sp.stiffness_max_defl);
        r_max = static_cast<double>(sp.stiffness_max_rot);
    }
    // A zero maximum skips its series and leaves that table empty, without a stop record.
    if (d_max != 0.0) {
        for (std::size_t i = 0; i < u.size(); ++i) {
            const auto r = solve(solver::BC_DEFL_SLOPE, u[i] * d_max, 0.0);
            if (r45(r, "K22", static_cast<std::int64_t>(i + 1))) return finished();
            const double y = r.y[0];
            if (std::fabs(y) > 1e-30)
                k22.push_back(row3(y, std::fabs(r.shear[0]) / std::fabs(y), std::fabs(r.moment[0]) / std::fabs(y)));
        }
    }
    if (r_max != 0.0) {
        for (std::size_t i = 0; i < u.size(); ++i) {
            const double t = u[i] * r_max;
            const auto r = solve(solver::BC_DEFL_SLOPE, 0.0, t);
            if (r45(r, "K23", static_cast<std::int64_t>(i + 1))) return finished();
            // The divisor is the prescribed slope itself. It needs no small-value test like the
            // ones above, because r_max is nonzero here and the fractions start at 1/n.
            k23.push_back(row3(t, std::fabs(r.shear[0]) / std::fabs(t), std::fabs(r.moment[0]) / std::fabs(t)));
        }
    }
    return finished();
}

}  // namespace

// When a length sweep supplies a context, the tables describe that pile, and the result also
// carries its length and the source of its load.
SpecialResult pile_head_stiffness(const Project& proj, std::optional<double> nsteps, const LengthService& service) {
    if (std::optional<Project> ctx = detail::after_length_variation(proj, service)) {
        SpecialResult h = stiffness_tables(*ctx, nsteps, service);
        h.set("_analysis_length", Value(static_cast<double>(ctx->pile_total_length)));
        // The load the context runs under: the sweep's control load exactly
        // when the context took it in place of the load cases.
        const bool vl = service.varlen_control_load(proj.special).has_value();
        h.set("_load_source", Value(std::string(vl ? "variable_length" : "first_load_case")));
        return h;
    }
    // The copy is needed because stiffness_tables takes a project it can modify, while this one
    // belongs to the caller.
    Project work_rows = proj;
    return stiffness_tables(work_rows, nsteps, service);
}

}  // namespace kelvara::core::special
