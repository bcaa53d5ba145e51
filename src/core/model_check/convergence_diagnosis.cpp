/*
 * Turns the figures of a failed solve into head lines and advice lines of plain text.
 * data_runtime10 picks the figures out of the solve result, estimate_r10_iterations extrapolates
 * them to an iteration count, runtime10_branch reduces them to two codes, and runtime10_text words
 * both. convergence_text sits on top: it takes that text and then replaces or filters parts of it
 * according to how the solve ended. The filtering finds advice lines by position and by their
 * opening words, so the wording in runtime10_text is relied on elsewhere here. The functions keep
 * no state between calls.
 */
#include "core/model_check/convergence_diagnosis.h"

#include <cmath>

#include "core/model_check/run_gate.h"
#include "core/model_check/tables.h"
#include "core/runs/failure_cause.h"
#include "core/solver/switches.h"

namespace kelvara::core::model_check {

namespace {

// The iteration count above which only a larger tolerance can help.
constexpr std::int64_t ITERATION_LIMIT = 1000;

// The largest tolerance recommended for a length unit, from R10_TOL_LIMITS. A unit text other than
// "in" is looked up as "m", the same fallback runtime10_text uses for its unit label.
double tolerance_limit(std::string_view unit_info) {
    const std::string_view lookup_key = unit_info == "in" ? "in" : "m";
    for (const auto& [k, v] : R10_TOL_LIMITS)
        if (k == lookup_key) return v;
    // With a bound of 0 no non-negative change or tolerance lies below it, so runtime10_branch
    // could not give the code "C".
    return 0.0;
}

// A figure of the diagnosis: e_vorda, right-aligned in 12 characters.
std::string pad_figure12(double v) {
    std::string s = e_vorda(v, 4);
    // Pads on the left and cuts nothing: a figure longer than 12 characters keeps its digits and
    // pushes its unit to the right.
    if (s.size() < 12) s.insert(0, 12 - s.size(), ' ');
    return s;
}

std::string number_line(std::string label, double v, std::string_view unit) {
    // Filling the label to 52 characters puts the equals signs of the four figures in one column;
    // a longer label is kept whole and shifts its own line.
    if (label.size() < 52) label.append(52 - label.size(), ' ');
    return label + "= " + pad_figure12(v) + " " + std::string(unit);
}

// A last change already below the tolerance: the deflections had
// converged, and what was still moving was the settling of the soil springs
// on their curves or of the sections' bending stiffness. An estimate from
// the change would count backwards, and a tolerance above the change lies
// below the one set.
bool changed_below_tolerance(const DataRuntime10& d) { return d.tol > 0.0 && d.dy < d.tol; }

std::vector<std::string> settling_advice(const solver::SolveResult& sv, const DataRuntime10& d) {
    std::vector<std::string> out{
        "The largest deflection change is already below the tolerance: the iteration had not yet settled every "
        "node on its p-y curve and the bending stiffness of the sections, and a larger tolerance will not help."};
    // Two cases leave no use in a higher limit: a solve that ended at its stagnation stop before
    // reaching the limit, and one whose limit is already 1000, the highest the advice may name.
    if (!stopped_without_progress(sv) && d.N < ITERATION_LIMIT)
        out.push_back("Raising the iteration limit (at most 1000) may give a solution.");
    else
        out.push_back("Changing the solution settings is unlikely to give a solution; increasing the number of pile "
                      "increments may.");
    return out;
}

// A solve still converging at its limit: the estimate, the advice to raise
// the limit above it (whatever the tolerance: more passes are what it
// lacks), and the tolerance's own advice where a larger one may help; not
// that settings are unlikely to help.
std::vector<std::string> converging_advice(const std::vector<std::string>& advice) {
    // Relies on runtime10_text putting its estimate line first; the sentence added here points
    // back to it with "this estimate".
    std::vector<std::string> out{advice.front(), "Raising the iteration limit above this estimate may give a solution."};
    // The tolerance lines are recognised by their opening words. Rewording them in runtime10_text
    // without changing the prefixes here and in convergence_text would silently drop them from the
    // advice.
    for (const std::string& line : advice)
        if (line.rfind("The tolerance is below", 0) == 0 || line.rfind("Do not raise the tolerance", 0) == 0)
            out.push_back(line);
    return out;
}

}  // namespace

std::string stopped_head(const solver::SolveResult& sv) {
    return "The solution stopped making progress after " + std::to_string(sv.iterations) +
           " iterations: its largest deflection change did not fall 2 % below its best in " +
           std::to_string(progress_window(sv)) + " iterations.";
}

DataRuntime10 data_runtime10(const solver::SolveResult& sv) {
    const solver::SolveDiagnostics& g = sv.diagnostics;
    DataRuntime10 d;
    d.dy = sv.max_dy;
    // With last changes of 0.5 and then 0.375, dy is 0.375 and delta 0.125. Without a previous
    // pass delta equals dy, as if the change had fallen from twice its size.
    d.delta = g.max_dy_previous ? std::fabs(d.dy - *g.max_dy_previous) : d.dy;
    // The minimum over all passes, else over the improving ones.
    d.dmin = g.max_dy_min_all ? *g.max_dy_min_all : g.max_dy_min ? *g.max_dy_min : d.dy;
    // A max_iter of 0 means the diagnostics carry no limit, so the passes actually made stand in
    // for it.
    d.N = g.max_iter != 0 ? g.max_iter : sv.iterations;
    d.tol = g.convergence_tol;
    return d;
}

// Linear extrapolation: the excess over the tolerance divided by the fall per pass, added to the
// limit. With n_limit 500, dy 0.75, tol 0.25 and delta 0.125 the excess 0.5 takes 4 more passes,
// which gives 504. Since delta is absolute, a change that grew in the last pass is counted as if
// it had fallen.
std::int64_t estimate_r10_iterations(std::int64_t n_limit, double dy, double delta, double tol) {
    if (delta == 0.0) return MIN_INT64;
    const double difference = dy - tol;
    const double divide = difference / delta;
    const double x = static_cast<double>(n_limit) + divide;
    // The bound is 2 to the power 63. Converting a double at or beyond it, or one that is not
    // finite, to a 64-bit integer is undefined in C++, so this test has to stand before the cast.
    if (!std::isfinite(x) || std::fabs(x) >= 9.223372036854776e18) return MIN_INT64;
    return static_cast<std::int64_t>(std::trunc(x));
}

// The two codes are chosen independently. With a limit of 500 and dy at or above the bound, an
// estimate of 790 gives "D1", while 1500 gives "A" and "D2". MIN_INT64 is below every limit here,
// so a missing estimate is treated like a small one: never "A", and "D1" while the limit is below
// 1000.
std::pair<std::optional<std::string>, std::string> runtime10_branch(std::int64_t n_limit, double dy, double tol,
                                                                    std::int64_t est,
                                                                    std::string_view length_unit_name) {
    const double bound = tolerance_limit(length_unit_name);
    std::optional<std::string> iterate;
    if (est > ITERATION_LIMIT)
        iterate = "A";
    else if (n_limit < ITERATION_LIMIT && (tol < bound || !R10_B_TOL_CONDITION))
        iterate = "B";
    std::string tolerance;
    if (dy < bound)
        tolerance = "C";
    else if (n_limit < ITERATION_LIMIT && est <= ITERATION_LIMIT)
        tolerance = "D1";
    else
        tolerance = "D2";
    return {iterate, tolerance};
}

std::pair<std::vector<std::string>, std::vector<std::string>> runtime10_text(
    std::int64_t n_limit, double dy, double delta, double dmin, double tol, std::string_view length_unit_name,
    std::optional<std::int64_t> est) {
    const bool in_inches = length_unit_name == "in";
    // These texts are written out by hand while runtime10_branch compares against R10_TOL_LIMITS,
    // so a change to the table must be repeated here.
    const std::string limit_text = in_inches ? "0.0001 in" : "2.54E-6 m";
    const std::string unit = in_inches ? "in" : "m";
    const std::int64_t e = est ? *est : estimate_r10_iterations(n_limit, dy, delta, tol);

    std::vector<std::string> header = {
        "The solution did not converge within " + std::to_string(n_limit) + " iterations.",
        "",
        number_line("Largest deflection change, last iteration", dy, unit),
        number_line("Change of that value from the previous iteration", delta, unit),
        number_line("Smallest such change over all iterations", dmin, unit),
        number_line("Convergence tolerance on deflection", tol, unit),
    };

    // iteration_code may be empty; comparing an empty optional with "A" or "B" is simply false,
    // and the advice then has no line about the iteration limit.
    const auto [iteration_code, tolerance_code] = runtime10_branch(n_limit, dy, tol, e, length_unit_name);
    std::vector<std::string> advice;
    // The marker of a missing estimate is no iteration count to show.
    if (e == MIN_INT64)
        advice.push_back("No estimate can be given of the iterations needed to converge with the current tolerance.");
    else
        advice.push_back("About " + std::to_string(e) +
                        " iterations would be needed to converge with the current tolerance.");
    if (iteration_code == "A")
        advice.push_back("That is more than 1000 iterations; only a larger convergence tolerance can give a solution.");
    else if (iteration_code == "B")
        advice.push_back("Raising the iteration limit above this estimate may give a solution.");
    if (tolerance_code == "C") {
        std::string step_text = pad_figure12(dy);
        // The padding serves the columns of the head lines; inside a sentence it would leave a
        // gap, so the leading blanks come off.
        step_text.erase(0, step_text.find_first_not_of(' '));
        advice.push_back("The tolerance is below the recommended maximum of " + limit_text + "; raising it above " +
                        step_text + " " + unit + " should allow a solution.");
        advice.push_back("Do not raise the tolerance above " + limit_text + ".");
    } else if (tolerance_code == "D1") {
        advice.push_back(
            "Changing the solution settings is unlikely to help, but raising the iteration limit to 1000 may still "
            "give a solution.");
    } else {
        advice.push_back(
            "Changing the solution settings will not give a solution; the pile is probably loaded beyond its "
            "structural or geotechnical capacity.");
    }
    return {header, advice};
}

std::vector<std::string> runtime10_block(std::int64_t n_limit, double dy, double delta, double dmin, double tol,
                                        std::string_view length_unit_name, std::optional<std::int64_t> est) {
    auto [header, advice] = runtime10_text(n_limit, dy, delta, dmin, tol, length_unit_name, est);
    std::vector<std::string> out = std::move(header);
    out.push_back("");
    out.push_back("Convergence diagnosis:");
    for (auto& s : advice) out.push_back(std::move(s));
    return out;
}

// A limit of 0 is unknown and gives false, as does an aborted solve. With a limit of 500, ending
// unconverged after 180 passes counts as stopped; ending after 500 does not.
bool stopped_without_progress(const solver::SolveResult& sv) {
    const std::int64_t limit = sv.diagnostics.max_iter;
    return !sv.converged && sv.abort_reason.empty() && limit > 0 && sv.iterations > 0 && sv.iterations < limit;
}

std::int64_t progress_window(const solver::SolveResult& sv) {
    const solver::SolveDiagnostics& g = sv.diagnostics;
    // Reads the minimum over the improving passes, not max_dy_min_all, and falls back to the last
    // change where no pass recorded one.
    const double best = g.max_dy_min ? *g.max_dy_min : sv.max_dy;
    return best < g.convergence_tol * solver::STAGNATION_TOL_RATIO.get() ? solver::STAGNATION_WINDOW_NEAR.get()
                                                                          : solver::STAGNATION_WINDOW.get();
}

std::pair<std::vector<std::string>, std::vector<std::string>> convergence_text(const solver::SolveResult& sv,
                                                                               std::string_view length_unit_name) {
    const DataRuntime10 d = data_runtime10(sv);
    auto [header, advice] = runtime10_text(d.N, d.dy, d.delta, d.dmin, d.tol, length_unit_name);
    // The order of these tests matters. A last change below the tolerance makes the estimate and
    // the tolerance advice meaningless, so it is settled first, even for a solve that also stopped
    // without progress.
    if (changed_below_tolerance(d)) {
        if (stopped_without_progress(sv)) header.front() = stopped_head(sv);
        return {header, settling_advice(sv, d)};
    }
    if (runs::still_converging(sv)) return {header, converging_advice(advice)};
    if (!stopped_without_progress(sv)) return {header, advice};
    // The solve ended at its own stop, well short of the limit: more
    // iterations would repeat the passes that made no progress.
    header.front() = stopped_head(sv);
    // MIN_INT64 can stand in for the estimate because the one question left is whether the code is
    // "C", which depends on dy and the bound alone. "D1" and "D2" share the other branch below, so
    // no advice to raise the limit gets through.
    const auto [iteration_code, tolerance_code] = runtime10_branch(d.N, d.dy, d.tol, MIN_INT64, length_unit_name);
    (void)iteration_code;
    std::vector<std::string> kept;
    if (tolerance_code == "C") {
        // The tolerance lines stand as they are; the estimate and the
        // iteration-limit lines go.
        for (const std::string& line : advice)
            if (line.rfind("The tolerance is below", 0) == 0 || line.rfind("Do not raise the tolerance", 0) == 0)
                kept.push_back(line);
    } else {
        kept.push_back(
            "Changing the solution settings will not give a solution; the pile is probably loaded beyond its "
            "structural or geotechnical capacity.");
    }
    return {header, kept};
}

std::vector<std::string> convergence_block(const solver::SolveResult& sv, std::string_view length_unit_name) {
    auto [header, advice] = convergence_text(sv, length_unit_name);
    std::vector<std::string> out = std::move(header);
    out.push_back("");
    out.push_back("Convergence diagnosis:");
    for (auto& s : advice) out.push_back(std::move(s));
    return out;
}

}  // namespace kelvara::core::model_check
