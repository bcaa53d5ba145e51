/*
 * Words the outcome of a solve for reports. The abort reason selects both the short status and the
 * longer sentence, and the converged flag decides only where no reason is recognised. Where a
 * cause can be named, a critical axial load ranks above a bending overload, and the advice follows
 * the same ranking. unsolved_length_note puts the status in front of the sentence from
 * unsolved_reason, so it depends on that sentence starting with the name, a colon and a blank.
 */
#include "core/model_check/unsolved_text.h"

#include <cmath>
#include <vector>

#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/model_check/convergence_diagnosis.h"
#include "core/model_check/critical_text.h"
#include "core/model_check/run_gate.h"
#include "core/units/units.h"

namespace kelvara::core::model_check {

namespace {

using solver::SolveResult;

// An info entry that is there and not none.
const Value* info_entry(const SolveResult& sv, std::string_view key) {
    const Value* v = sv.info.get(key);
    return v != nullptr && !v->is_none() ? v : nullptr;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i > 0 ? " " : "") + lines[i];
    return out;
}

// Every run of white space as one blank, none at either end.
std::string collapse_space(const std::string& text) {
    std::string out;
    bool gap = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            // The gap counts only once something has been written, which drops leading white
            // space; a gap at the end is never written out. A tab, "a", two blanks, "b" and a
            // newline give "a b".
            gap = !out.empty();
            continue;
        }
        if (gap) out += ' ';
        gap = false;
        out += c;
    }
    return out;
}

std::string deflection_against_limit(const runs::LoadCaseResult& lc, std::string_view verb,
                                     std::string_view length_suffix) {
    std::string text = "the pile-head deflection " + e_vorda(lc.top_deflection) + std::string(length_suffix) + " " +
                       std::string(verb) + " the deflection limit";
    // Without a recorded limit the sentence simply ends at "the deflection limit".
    if (const Value* limit = info_entry(lc.solve, "deflection_limit"))
        text += " " + e_vorda(py_float(*limit)) + std::string(length_suffix);
    return text;
}

}  // namespace

std::string solve_status_text(const SolveResult& sv) {
    const std::string& reason = sv.abort_reason;
    // A non-empty reason outranks the converged flag. That matters for a buckled pile, whose
    // iteration may have converged without giving a solution.
    if (reason.empty()) return sv.converged ? "converged" : "no solution — did not converge";
    if (reason == "excessive_deflection") return "no solution — deflection limit exceeded";
    if (reason == "singular") return "no solution — near-zero pivot";
    if (reason == "ei_nol") return "no solution — zero bending stiffness";
    if (reason == "off_curve") return "no solution — off the soil's p-y curves";
    if (reason == "unstable") return "no solution — the pile buckled";
    if (reason == "not_run") return "not analysed (Run Analysis = No)";
    // Any reason not listed above still reads as a failure, so a new abort reason needs its own
    // line here to be told apart.
    return "no solution";
}

std::string solve_status_text(const runs::LoadCaseResult& lc) {
    std::string text = solve_status_text(lc.solve);
    const std::optional<solver::FailureCause> c = runs::cause_of(lc);
    if (!c) return text;
    // The status for "unstable" already says that the pile buckled, so the cause is added only to
    // other reasons, as in "no solution — did not converge; the pile buckled".
    if (c->kind == solver::FailureCause::Kind::buckling)
        return lc.solve.abort_reason == "unstable" ? text : text + "; the pile buckled";
    return text + "; overloaded in bending";
}

std::string buckled_text(const runs::LoadCaseResult& lc, std::string_view length_unit_name,
                         std::string_view force_unit_name, const std::optional<SolvedAxial>& solved) {
    const SolveResult& sv = lc.solve;
    // The deflection recorded for the unstable state comes first, then that of the first node, and
    // 0 if the solve kept no deflections.
    const double y0 = sv.unstable_head_deflection.value_or(sv.y.empty() ? 0.0 : sv.y.front());
    const std::string head = "head deflection " + e_vorda(y0) + " " + std::string(length_unit_name);
    // With a critical load at hand the text quotes it as the cause. Without one it can only
    // describe the head moving against its loads and name both possible causes.
    if (const std::optional<std::string> critical = critical_load_clause(lc, force_unit_name, solved))
        return "the pile buckled: " + *critical +
               ", so the iteration converged to an equilibrium whose stiffness cannot carry that load (" + head +
               "). " + buckling_advice();
    return "the pile buckled: the iteration converged, but to an equilibrium that moves the pile head against "
           "the loads that drive it (" +
           head +
           "), which happens when the axial load exceeds the buckling load or the bending moment exceeds the "
           "capacity of the section. " +
           buckling_advice();
}

std::string zero_stiffness_text() {
    return "a section has no bending stiffness at the axial load of this case: the load is at or near the "
           "section's axial capacity, or a user-defined nonlinear section has no bending curve for it. Changing the "
           "solution settings will not give a solution.";
}

std::string off_curve_text(const SolveResult& sv, std::string_view length_unit_name,
                           std::string_view force_unit_name) {
    const std::optional<solver::OffCurveNode>& k = sv.diagnostics.off_curve;
    if (!k) return {};
    const std::string L(length_unit_name);
    const std::string P = std::string(force_unit_name) + "/" + L;
    // The band is compared with the size of the deflection, so its direction is dropped; the two
    // reactions keep their signs.
    const double y = std::fabs(k->deflection);
    std::string text = "the iteration settled on a state that is not on the soil's p-y curves: at depth " +
                       e_vorda(k->depth) + " " + L + " the soil reaction is " + e_vorda(k->reaction) + " " + P +
                       " where the p-y curve gives " + e_vorda(k->curve_reaction) + " " + P +
                       " at the deflection there (" + e_vorda(y) + " " + L;
    // A band of zero or less adds nothing, which also keeps the division valid. A deflection of
    // 0.02 against a band of 0.004 is told as 5 times the band; one equal to the band counts as
    // within it. The parenthesis opened above is closed after this block.
    if (k->band > 0.0) {
        text += y > k->band ? ", " + format_float(y / k->band, ".3g") + " times the " + e_vorda(k->band) + " " + L +
                                  " to which the curve's small-deflection modulus applies"
                            : ", within the " + e_vorda(k->band) + " " + L +
                                  " to which the curve's small-deflection modulus applies";
    }
    text += ")";
    if (k->nodes_off > 1) text += "; " + std::to_string(k->nodes_off) + " nodes miss their curves";
    return text + ". That state is no solution of the soil as given.";
}

std::string off_curve_advice(const SolveResult& sv, double axial) {
    // More passes help only a solve that ran out of them, and the critical
    // load only a pile that carries an axial load.
    const std::int64_t limit = sv.diagnostics.max_iter;
    // A limit of zero never counts as reached. With a limit of 100, a solve that used 100
    // iterations is told to raise it and one that stopped at 40 is not.
    const bool at_limit = limit > 0 && sv.iterations >= limit;
    return std::string("Increase the number of pile increments") + (at_limit ? " or the iteration limit" : "") +
           ", or reduce the loads" +
           (axial > 0.0 ? "; near the critical axial load the pile may have no solution." : ".");
}

std::string moment_unit_of(std::string_view moment_unit_name, std::string_view force_unit_name) {
    if (!moment_unit_name.empty()) return std::string(moment_unit_name);
    // Any force unit other than the US one falls back to the SI moment unit.
    return units::u(force_unit_name == units::u("US", "force") ? "US" : "SI", "moment");
}

std::optional<std::string> unsolved_reason(const runs::LoadCaseResult& lc, const std::string& name,
                                           std::string_view length_suffix, std::string_view length_unit_name,
                                           std::string_view force_unit_name, std::string_view moment_unit_name,
                                           const std::optional<SolvedAxial>& solved) {
    const SolveResult& sv = lc.solve;
    const std::optional<std::string> critical = critical_load_clause(lc, force_unit_name, solved);
    const std::optional<std::string> bending =
        bending_overload_sentence(lc, moment_unit_of(moment_unit_name, force_unit_name));
    // The leading blank lets the cause follow a full stop directly, and an empty cause adds
    // nothing. The dereference relies on critical_load_sentence having a value whenever
    // critical_load_clause has one for the same arguments.
    const std::string cause = critical ? " " + *critical_load_sentence(lc, force_unit_name, solved)
                              : bending ? " " + *bending
                                        : std::string();
    if (sv.abort_reason == "excessive_deflection")
        return name + ": " + deflection_against_limit(lc, "exceeded", length_suffix) + "." + cause;
    // Neither this branch nor the three tests after it append the cause; buckled_text works out
    // the critical load for itself.
    if (sv.abort_reason == "singular") {
        std::string line = name + ": the system of equations has a near-zero pivot";
        if (const Value* node = info_entry(sv, "singular_node")) line += " at node " + str(*node);
        if (const Value* pivot = info_entry(sv, "singular_pivot")) {
            const double p = py_float(*pivot);
            // NaN is not equal to itself, so a pivot that is no number is left out of the line.
            if (p == p) line += " (pivot " + e_vorda(p, 5) + ")";
        }
        return line + ".";
    }
    if (sv.abort_reason == "unstable") return name + ": " + buckled_text(lc, length_unit_name, force_unit_name, solved);
    if (sv.abort_reason == "ei_nol") return name + ": " + zero_stiffness_text();
    if (sv.abort_reason == "off_curve") return name + ": " + off_curve_text(sv, length_unit_name, force_unit_name);
    // Takes solves that simply did not converge, along with any reason not handled above.
    if (!sv.converged && sv.abort_reason != "not_run") {
        const auto [head, advice] = convergence_text(sv, length_unit_name);
        // The advice matches the cause just named; the general convergence advice is given only
        // when neither a critical load nor a bending overload was found.
        return name + ": " + collapse_space(joined(head)) + cause + " " +
               (critical ? buckling_advice() : bending ? bending_advice(lc) : joined(advice));
    }
    return std::nullopt;
}

std::optional<std::string> unsolved_length_note(const runs::LoadCaseResult& lc, bool counted_converged,
                                                const std::string& name, std::string_view length_suffix,
                                                std::string_view length_unit_name, std::string_view force_unit_name,
                                                std::string_view moment_unit_name) {
    if (counted_converged || lc.solve.abort_reason == "not_run") return std::nullopt;
    // The solve converged, yet the caller counts the length as failed, so the deflection limit is
    // given as the reason without asking unsolved_reason, which may have nothing to say about a
    // converged case.
    if (lc.solve.converged)
        return name + ": no solution — deflection limit exceeded; " +
               deflection_against_limit(lc, "exceeds", length_suffix) + ".";
    std::string why =
        unsolved_reason(lc, name, length_suffix, length_unit_name, force_unit_name, moment_unit_name)
            .value_or(name + ": ");
    // Cuts off the name and ": " so that the status can go between them and the reason. The
    // fallback above has the same prefix, which keeps the cut valid. A singular solve can give "10
    // m: no solution — near-zero pivot; the system of equations has a near-zero pivot at node 3."
    why.erase(0, name.size() + 2);
    // The overload for a SolveResult is used, so the status carries no cause of its own.
    return name + ": " + solve_status_text(lc.solve) + "; " + why;
}

}  // namespace kelvara::core::model_check
