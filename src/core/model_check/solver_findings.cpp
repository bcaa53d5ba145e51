#include "core/model_check/solver_findings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/base/display_number.h"
#include "core/base/numtext.h"
#include "core/model_check/convergence_diagnosis.h"
#include "core/model_check/critical_text.h"
#include "core/model_check/run_gate.h"
#include "core/model_check/unsolved_text.h"
#include "core/section_props/depth_queries.h"
#include "core/units/units.h"

namespace kelvara::core::model_check {

namespace {

// Runs of white space become one blank; none at either end.
std::string squeeze_spaces(const std::string& s) {
    std::string out;
    bool clear_spacing = false;
    for (unsigned char c : s) {
        if (std::isspace(c)) {
            clear_spacing = true;
            continue;
        }
        if (clear_spacing && !out.empty()) out += ' ';
        clear_spacing = false;
        out += static_cast<char>(c);
    }
    return out;
}

std::string join_items(const std::vector<std::string>& items, std::string_view sep) {
    std::string s;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) s += sep;
        s += items[i];
    }
    return s;
}

// The numbers (from 1) of the sections holding the zero-stiffness nodes, in
// order of first occurrence. A node that cannot be placed is left out.
std::vector<std::size_t> section_numbers(const Project* proj, const solver::SolveResult& s) {
    std::vector<std::size_t> out;
    if (!proj) return out;
    for (const std::int64_t i : s.diagnostics.zero_ei_nodes) {
        try {
            if (i < 0 || static_cast<std::uint64_t>(i) >= s.depth.size()) continue;
            const Section* sec = section_props::section_and_frac(*proj, s.depth[static_cast<std::size_t>(i)]).first;
            if (!sec || proj->sections.empty()) continue;
            const Section* initial = proj->sections.data();
            if (sec < initial || sec >= initial + proj->sections.size()) continue;
            const std::size_t n = static_cast<std::size_t>(sec - initial) + 1;
            if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
        } catch (const Error&) {
            // A depth that places no section leaves this node out.
        }
    }
    return out;
}

// What every finding of a run shares: its units' words, the advice on tip
// springs and the project the sections are looked up in.
struct RunTexts {
    std::string L, F, M;
    std::string tip_advice;
    const Project* proj;
};

// One case without a solution: its opening words and what it says of its
// cause (its critical load, or a moment past its section's capacity).
struct UnsolvedCase {
    const runs::LoadCaseResult& lc;
    const RunTexts& t;
    std::string initial;
    std::optional<std::string> critical;
    std::string buckled;       // the cause's sentence after what is said of the deflection
    std::string cause_advice;  // the cause's advice, in place of the reason's own
};

// A case that failed at its critical load, or whose moment passed its
// section's capacity, says so beside what it says of the deflection or the
// iterations.
UnsolvedCase unsolved_case(const runs::LoadCaseResult& lc, const std::vector<runs::LoadCaseResult>& whole_run,
                           const RunTexts& t) {
    UnsolvedCase c{lc, t, "Load case " + std::to_string(lc.index) + ": no solution \u2014 ", {}, {}, {}};
    const std::optional<SolvedAxial> solved = highest_solved_axial(whole_run, lc);
    c.critical = critical_load_clause(lc, t.F, solved);
    const std::optional<std::string> bending = bending_overload_sentence(lc, t.M);
    c.buckled = c.critical ? " " + *critical_load_sentence(lc, t.F, solved)
                : bending  ? " " + *bending
                           : std::string();
    c.cause_advice = c.critical ? buckling_advice() : bending ? bending_advice(lc) : std::string();
    return c;
}

CheckFinding excessive_deflection_finding(const UnsolvedCase& c) {
    const solver::SolveResult& S = c.lc.solve;
    std::string bound;
    const std::optional<double>& lim = S.diagnostics.deflection_limit;
    if (lim && *lim != 0.0) bound = " (" + e_vorda(*lim) + " " + c.t.L + ")";
    return CheckFinding::error(
        "RUN00009",
        c.initial + "the pile-head deflection (" + e_vorda(c.lc.top_deflection) + " " + c.t.L +
            ") exceeded the deflection limit" + bound +
            (!c.buckled.empty() ? "." + c.buckled : ". The pile may be overloaded, or the input may be wrong."),
        (!c.cause_advice.empty() ? c.cause_advice
                                 : "Check the loads and soil properties; if they are correct, increase the pile "
                                   "diameter or length.") +
            c.t.tip_advice);
}

CheckFinding singular_finding(const UnsolvedCase& c) {
    const solver::SolveResult& S = c.lc.solve;
    std::string node_text, pivot;
    if (const auto& n = S.diagnostics.singular_node) node_text = " at node " + std::to_string(*n);
    if (const auto& p = S.diagnostics.singular_pivot; p && std::isfinite(*p)) pivot = " (pivot " + e_vorda(*p, 5) + ")";
    return CheckFinding::error(
        "RUN00011", c.initial + "the system of equations has a near-zero pivot" + node_text + pivot + ".",
        "This usually means the soil cannot resist the lateral load. Reduce the load, or increase the pile "
        "diameter or length." +
            c.t.tip_advice);
}

// Nodes without bending stiffness: the axial load at the section's capacity,
// or a user-defined nonlinear section without a curve for that load.
CheckFinding zero_stiffness_finding(const UnsolvedCase& c) {
    const Project* proj = c.t.proj;
    std::vector<std::string> ordinal;
    bool user_curves = true;
    for (std::size_t n : section_numbers(proj, c.lc.solve)) {
        ordinal.push_back(std::to_string(n));
        user_curves = user_curves && proj->sections[n - 1].type_key == "user_nonlinear";
    }
    const std::string section_part = ordinal.empty() ? "part of the pile" : "section " + join_items(ordinal, ", ");
    if (!user_curves)
        return CheckFinding::error(
            "RUN00028",
            c.initial + "its axial load (" + display_number(c.lc.axial) + " " + c.t.F +
                ") leaves " + section_part + " no bending stiffness: the load is at or near the section's axial "
                "capacity.",
            "Reduce the axial load of this load case, or use a section with a larger axial capacity.");
    return CheckFinding::error(
        "RUN00028",
        c.initial + section_part +
            " has no bending curve for this axial load (its curves follow the axial thrust values of the "
            "user-defined nonlinear section), so its bending stiffness is zero.",
        "Check the axial thrust values of the user-defined nonlinear section against the axial loads of the "
        "load cases.");
}

// An equilibrium that cannot carry its load: past its critical load where
// one is known, else one that deflects the head against the shear.
CheckFinding buckled_finding(const UnsolvedCase& c) {
    const solver::SolveResult& S = c.lc.solve;
    const std::string advice =
        "Reduce the axial load, shorten the free length or increase the pile size; a buckling analysis shows "
        "the buckling load.";
    if (c.critical)
        return CheckFinding::error(
            "RUN00012",
            c.initial + "the pile buckled: " + *c.critical +
                ". The iteration converged, but to an equilibrium whose stiffness cannot carry that load "
                "(pile-head deflection " +
                e_vorda(S.unstable_head_deflection.value_or(0.0)) + " " + c.t.L + ").",
            advice);
    const double yh = S.unstable_head_deflection.value_or(0.0);
    return CheckFinding::error(
        "RUN00012",
        c.initial + "the pile buckled. The only equilibrium found deflects the pile head against the applied "
                    "shear (" +
            e_vorda(yh) + " " + c.t.L +
            "), which happens when the axial thrust exceeds the buckling load or the bending moment exceeds "
            "the capacity of the section.",
        advice);
}

// A solve that ran out of iterations. At the critical load, or past the
// section's capacity, more iterations or a larger tolerance cannot help,
// whatever the estimate says.
CheckFinding not_converged_finding(const UnsolvedCase& c) {
    const auto [header, advice] = convergence_text(c.lc.solve, c.t.L);
    return CheckFinding::error("RUN00010", c.initial + squeeze_spaces(join_items(header, " ")) + c.buckled,
                               (!c.cause_advice.empty() ? c.cause_advice : join_items(advice, " ")) + c.t.tip_advice);
}

// The finding of a case without a solution, by the reason its solve stopped;
// none for a reason no finding tells.
std::optional<CheckFinding> unsolved_case_finding(const runs::LoadCaseResult& lc,
                                                  const std::vector<runs::LoadCaseResult>& whole_run,
                                                  const RunTexts& t) {
    const UnsolvedCase c = unsolved_case(lc, whole_run, t);
    const std::string& R = lc.solve.abort_reason;
    if (R == "excessive_deflection") return excessive_deflection_finding(c);
    if (R == "singular") return singular_finding(c);
    if (R == "ei_nol") return zero_stiffness_finding(c);
    if (R == "unstable") return buckled_finding(c);
    if (R == "off_curve")
        return CheckFinding::error("RUN-OFF-CURVE", c.initial + off_curve_text(lc.solve, t.L, t.F),
                                   off_curve_advice(lc.solve, lc.axial));
    if (R.empty()) return not_converged_finding(c);
    return std::nullopt;
}

}  // namespace

std::string tip_spring_advice(const Project* proj) {
    if (!proj) return {};
    std::vector<std::string> word_text;
    if (proj->options.incl_tip_shear && !proj->tip_shear_curve.empty()) word_text.push_back("tip shear");
    if (proj->options.incl_tip_moment && !proj->tip_moment_curve.empty()) word_text.push_back("tip moment");
    if (word_text.empty()) return {};
    return " Tip resistance curves are included (" + join_items(word_text, " and ") +
           "); they are solved iteratively and can stop the solution when a curve is very stiff, or when tip shear "
           "and tip moment are combined on a pile whose tip barely moves. Try the run without one of them, or with a "
           "softer curve.";
}

std::vector<CheckFinding> check_runtime(const std::vector<runs::LoadCaseResult>& results, std::string_view units,
                                    const Project* proj, const std::vector<runs::LoadCaseResult>* run) {
    const std::vector<runs::LoadCaseResult>& whole_run = run != nullptr ? *run : results;
    const RunTexts texts{units::u(units, "length"), units::u(units, "force"), units::u(units, "moment"),
                         tip_spring_advice(proj), proj};
    std::vector<CheckFinding> out;
    for (const runs::LoadCaseResult& lc : results) {
        const solver::SolveResult& S = lc.solve;
        if (S.abort_reason.empty() && S.converged) continue;
        if (S.abort_reason == "not_run") continue;
        if (std::optional<CheckFinding> f = unsolved_case_finding(lc, whole_run, texts)) out.push_back(std::move(*f));
    }
    return out;
}

}  // namespace kelvara::core::model_check
