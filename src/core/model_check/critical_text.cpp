#include "core/model_check/critical_text.h"

#include "core/base/display_number.h"

// Replies carry these texts as well as the notes and the reports: the
// point is the decimal separator whatever the locale.

namespace kelvara::core::model_check {

std::optional<std::string> critical_load_clause(const runs::LoadCaseResult& lc, std::string_view force_unit_name) {
    const solver::SolveResult& sv = lc.solve;
    const std::optional<double>& critical = sv.diagnostics.critical_axial;
    if (sv.converged || !critical || !(*critical > 0.0) || sv.abort_reason == "not_run") return std::nullopt;
    const double P = lc.axial;
    if (!(P >= NEAR_CRITICAL_SHARE * *critical)) return std::nullopt;
    const std::string unit(force_unit_name);
    const bool buckled_state = sv.abort_reason == "unstable";
    return "its axial load (" + display_number(P, "g", ".") + " " + unit + ") is " + (P >= *critical ? "at or past" : "at") +
           " the critical load of " + (buckled_state ? "the equilibrium found" : "the pile in its last iteration") +
           " (about " + display_number(*critical, "g", ".") + " " + unit + ")";
}

std::optional<std::string> critical_load_sentence(const runs::LoadCaseResult& lc, std::string_view force_unit_name) {
    const std::optional<std::string> clause = critical_load_clause(lc, force_unit_name);
    if (!clause) return std::nullopt;
    const bool past = lc.axial >= *lc.solve.diagnostics.critical_axial;
    return std::string(past ? "The pile buckled: " : "The pile is about to buckle: ") + *clause + ".";
}

std::string buckling_advice() {
    return "Changing the solution settings will not give a solution; reduce the axial load, shorten the free "
           "length or increase the pile size.";
}

}  // namespace kelvara::core::model_check
