#include "core/model_check/critical_text.h"

#include <cmath>

#include "core/base/display_number.h"

// Replies carry these texts as well as the notes and the reports: the
// point is the decimal separator whatever the locale.

namespace kelvara::core::model_check {

namespace {

std::string number(double x) { return display_number(x, "g", "."); }

bool solved(const runs::LoadCaseResult& lc) { return lc.solve.converged && lc.solve.abort_reason.empty(); }

bool judged_near_critical(const runs::LoadCaseResult& lc) {
    const solver::SolveResult& sv = lc.solve;
    const std::optional<double>& critical = sv.diagnostics.critical_axial;
    if (sv.converged || !critical || !(*critical > 0.0) || sv.abort_reason == "not_run") return false;
    return lc.axial >= NEAR_CRITICAL_SHARE * *critical;
}

}  // namespace

std::optional<SolvedAxial> highest_solved_axial(const std::vector<runs::LoadCaseResult>& run,
                                                const runs::LoadCaseResult& lc) {
    std::optional<SolvedAxial> best;
    for (const runs::LoadCaseResult& other : run) {
        if (!solved(other) || other.bc_type != lc.bc_type || other.v1 != lc.v1 || other.v2 != lc.v2) continue;
        if (!std::isfinite(other.axial)) continue;
        if (!best || other.axial > best->axial) best = SolvedAxial{other.index, other.axial};
    }
    return best;
}

bool failed_at_critical_load(const runs::LoadCaseResult& lc, const std::optional<SolvedAxial>& solved_case) {
    if (!judged_near_critical(lc) || lc.solve.over_capacity) return false;
    // The pile carried this axial load, or more, under the same head loads:
    // whatever stopped this case, it was not that load.
    return !(solved_case && solved_case->axial >= lc.axial);
}

std::optional<std::string> critical_load_clause(const runs::LoadCaseResult& lc, std::string_view force_unit_name,
                                                const std::optional<SolvedAxial>& solved_case) {
    if (!failed_at_critical_load(lc, solved_case)) return std::nullopt;
    const solver::SolveResult& sv = lc.solve;
    const double P = lc.axial;
    const double critical = *sv.diagnostics.critical_axial;
    const std::string unit(force_unit_name);
    const bool past = P >= critical;
    const std::string load = "its axial load (" + number(P) + " " + unit + ") is ";
    const bool buckled = sv.abort_reason == "unstable";
    // A buckled state is an equilibrium: its critical load is one of the
    // pile, unless the run solved the pile under a higher load.
    if (buckled && !(solved_case && solved_case->axial > critical))
        return load + (past ? "at or past" : "at") + " the critical load of the equilibrium found (about " +
               number(critical) + " " + unit + ")";
    std::string text = load + (past ? "at or past" : "close to") + " what " +
                       (buckled ? "the equilibrium found" : "the pile in its last iteration") + " can carry";
    if (solved_case && solved_case->axial > 0.0)
        text += "; load case " + std::to_string(solved_case->index) + " was solved at " + number(solved_case->axial) +
                " " + unit + ", so the critical load lies between the two";
    return text + "; a buckling analysis gives the critical load";
}

std::optional<std::string> critical_load_sentence(const runs::LoadCaseResult& lc, std::string_view force_unit_name,
                                                  const std::optional<SolvedAxial>& solved_case) {
    const std::optional<std::string> clause = critical_load_clause(lc, force_unit_name, solved_case);
    if (!clause) return std::nullopt;
    const bool past = lc.axial >= *lc.solve.diagnostics.critical_axial;
    return std::string(past ? "The pile buckled: " : "The pile is about to buckle: ") + *clause + ".";
}

std::string buckling_advice() {
    return "Changing the solution settings will not give a solution; reduce the axial load, shorten the free "
           "length or increase the pile size.";
}

std::optional<std::string> bending_overload_sentence(const runs::LoadCaseResult& lc,
                                                     std::string_view moment_unit_name) {
    const std::optional<solver::MomentOverCapacity>& over = lc.solve.over_capacity;
    if (!over || lc.solve.abort_reason == "not_run" || (lc.solve.converged && lc.solve.abort_reason.empty()))
        return std::nullopt;
    const std::string unit(moment_unit_name);
    // Past the capacity, or on the plateau just below its top.
    const double share = std::fabs(over->moment) / over->capacity;
    const std::string against =
        share > 1.0 ? ") passes the moment capacity"
                    : ") reaches " + std::to_string(static_cast<int>(std::floor(share * 100.0))) + " % of the moment capacity";
    return "The pile is overloaded in bending: the moment of its last iteration (" + number(over->moment) + " " +
           unit + against + " of its section at this axial load (" + number(over->capacity) + " " + unit + ").";
}

std::string bending_advice(const runs::LoadCaseResult& lc) {
    return std::string("Changing the solution settings will not give a solution; reduce the ") +
           (lc.axial != 0.0 ? "lateral or axial load" : "lateral load") +
           ", or use a section with a larger moment capacity.";
}

}  // namespace kelvara::core::model_check
