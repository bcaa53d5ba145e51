/*
 * Words the cause of a failed load case, as runs::cause_of judged it, into sentences about
 * buckling or bending. The buckling side goes in steps: highest_solved_axial finds a comparable
 * solved case, failed_at_critical_load decides whether buckling may be claimed,
 * critical_load_clause builds the wording from the source of the evidence, and
 * critical_load_sentence puts a head on it. The bending side is one switch over the same sources.
 * Each function returns nothing when the cause is of the other kind, so a caller may try both.
 */
#include "core/model_check/critical_text.h"

#include <cmath>

#include "core/base/display_number.h"
#include "core/runs/failure_cause.h"
#include "core/units/units.h"

// Replies carry these texts as well as the notes and the reports: the
// point is the decimal separator whatever the locale.

namespace kelvara::core::model_check {

namespace {

using solver::FailureCause;
using Kind = FailureCause::Kind;
using Source = FailureCause::Source;

std::string number(double x) { return display_number(x, "g", "."); }

// Convergence alone is not enough: a case that carries an abort reason is not counted as solved,
// even when its converged flag is set.
bool solved(const runs::LoadCaseResult& lc) { return lc.solve.converged && lc.solve.abort_reason.empty(); }

std::optional<FailureCause> cause_of_kind(const runs::LoadCaseResult& lc, Kind kind) {
    std::optional<FailureCause> c = runs::cause_of(lc);
    if (!c || c->kind != kind) return std::nullopt;
    return c;
}

// The units of the other system of quantities: the moment beside a force,
// the force beside a moment.
std::string moment_unit_beside(std::string_view force_unit_name) {
    // A force unit that is not the US one is taken as SI, so an unexpected text still yields a
    // unit.
    return units::u(force_unit_name == units::u("US", "force") ? "US" : "SI", "moment");
}
std::string force_unit_beside(std::string_view moment_unit_name) {
    return units::u(moment_unit_name == units::u("US", "moment") ? "US" : "SI", "force");
}

// "x % of the moment capacity of its section", the share rounded down.
std::string share_of_capacity(double moment, double capacity) {
    // Needs a capacity above 0, which both callers' paths test first. Rounding down keeps a moment
    // just short of the capacity from printing as 100 %: 999 of 1000 gives 99, and 167.7 of 13000
    // gives 1.
    return std::to_string(static_cast<int>(std::floor(std::fabs(moment) / capacity * 100.0))) +
           " % of the moment capacity of its section";
}

// "(M) passes the moment capacity" past its top, or "(M) reaches x % of the
// moment capacity" on the plateau just below it.
std::string against_capacity(double moment, double capacity, const std::string& unit) {
    // The sign of the moment is dropped for the comparison but kept in the printed figure. A share
    // of exactly 1 still "reaches 100 %"; above it the text says "passes".
    const double share = std::fabs(moment) / capacity;
    return "(" + number(moment) + " " + unit + ") " +
           (share > 1.0 ? std::string("passes the moment capacity of its section")
                        : "reaches " + share_of_capacity(moment, capacity));
}

std::string solved_case_text(const FailureCause& c, const std::string& force_unit) {
    return "load case " + std::to_string(c.solved_case) + " at " + number(c.solved_axial) + " " + force_unit;
}

}  // namespace

std::optional<SolvedAxial> highest_solved_axial(const std::vector<runs::LoadCaseResult>& run,
                                                const runs::LoadCaseResult& lc) {
    std::optional<SolvedAxial> best;
    for (const runs::LoadCaseResult& other : run) {
        // Head loads must match exactly, without a tolerance, because a case with other lateral
        // loads says nothing about the axial load this one can carry. A failed `lc` that is itself
        // in the run is dropped by the solved test.
        if (!solved(other) || other.bc_type != lc.bc_type || other.v1 != lc.v1 || other.v2 != lc.v2) continue;
        // A NaN taken as the first best would stay there, since no later load compares greater
        // than it.
        if (!std::isfinite(other.axial)) continue;
        // The strict comparison keeps the earliest case when several were solved at the same axial
        // load.
        if (!best || other.axial > best->axial) best = SolvedAxial{other.index, other.axial};
    }
    return best;
}

bool failed_at_critical_load(const runs::LoadCaseResult& lc, const std::optional<SolvedAxial>& solved_case) {
    const std::optional<FailureCause> c = cause_of_kind(lc, Kind::buckling);
    if (!c) return false;
    // A case's own equilibrium told alone: the pile carried this axial load,
    // or more, under the same head loads, so it was not that load.
    if (!lc.solve.cause_judged && solved_case && solved_case->axial >= lc.axial) return false;
    // Reached by a buckling cause that was judged within the run, or that no solved case
    // contradicts. An unjudged case failing at 900 while another was solved at 1000 under the same
    // head loads has already been turned away above.
    return true;
}

std::optional<std::string> critical_load_clause(const runs::LoadCaseResult& lc, std::string_view force_unit_name,
                                                const std::optional<SolvedAxial>& solved_case) {
    if (!failed_at_critical_load(lc, solved_case)) return std::nullopt;
    // failed_at_critical_load has just returned true, which it does only with a cause present, so
    // the optional can be read directly.
    const FailureCause c = *runs::cause_of(lc);
    const std::string unit(force_unit_name);
    const double P = lc.axial;
    const std::string load = "its axial load (" + number(P) + " " + unit + ") is ";
    // The first two sources print c.critical without testing it: a cause from either equilibrium
    // must carry a critical load. The last wording, for a pile solved without its axial load, does
    // not use one.
    if (c.source == Source::own_equilibrium)
        return load + (P >= *c.critical ? "at or past" : "at") + " the critical load of the equilibrium found (about " +
               number(*c.critical) + " " + unit + ")";
    if (c.source == Source::lower_equilibrium)
        return load + (P >= *c.critical ? "at or past" : "close to") + " the critical load of the equilibrium solved in " +
               solved_case_text(c, unit) + " (about " + number(*c.critical) + " " + unit + ")";
    // Without the axial load the same lateral loads solve within the
    // capacity: the axial load is what the pile cannot carry.
    const std::string M = moment_unit_beside(force_unit_name);
    std::string text = load + "more than the pile can carry: without it the same lateral loads solve with a largest "
                              "moment of " +
                       number(c.moment) + " " + M;
    // A capacity of 0 means none is known, and the share, which divides by it, is left out.
    if (c.capacity > 0.0) text += ", " + share_of_capacity(c.moment, c.capacity);
    // Case numbers start at 1 here; 0 means that no lower axial load was solved, and then no
    // bracket for the critical load can be given.
    if (c.solved_case > 0)
        text += "; load case " + std::to_string(c.solved_case) + " was solved at " + number(c.solved_axial) + " " +
                unit + ", so the critical load lies between the two";
    return text + "; a buckling analysis gives the critical load";
}

std::optional<std::string> critical_load_sentence(const runs::LoadCaseResult& lc, std::string_view force_unit_name,
                                                  const std::optional<SolvedAxial>& solved_case) {
    const std::optional<std::string> clause = critical_load_clause(lc, force_unit_name, solved_case);
    if (!clause) return std::nullopt;
    const FailureCause c = *runs::cause_of(lc);
    // An axial load of 930 against a critical load of 935 is "about to buckle"; 935 or more has
    // buckled. Without a critical load the sentence also says buckled, since the pile solved once
    // the axial load was taken away.
    const bool short_of = c.critical && lc.axial < *c.critical;
    return std::string(short_of ? "The pile is about to buckle: " : "The pile buckled: ") + *clause + ".";
}

std::string buckling_advice() {
    return "Changing the solution settings will not give a solution; reduce the axial load, shorten the free "
           "length or increase the pile size.";
}

std::optional<std::string> bending_overload_sentence(const runs::LoadCaseResult& lc,
                                                     std::string_view moment_unit_name) {
    const std::optional<FailureCause> c = cause_of_kind(lc, Kind::bending);
    // Each sentence below either divides by the capacity or prints it, so a cause without a
    // positive one gives no sentence. Written this way the test also rejects NaN.
    if (!c || !(c->capacity > 0.0)) return std::nullopt;
    const std::string unit(moment_unit_name);
    const std::string head = "The pile is overloaded in bending: ";
    const std::string capacity = " (" + number(c->capacity) + " " + unit + ").";
    // The switch names each source and has no default, which lets a compiler warn when a new one
    // is added. The case's own equilibrium is evidence of buckling, not of bending, and falls
    // through to no sentence.
    switch (c->source) {
        case Source::last_iterate:
            return head + "the moment of its last iteration " + against_capacity(c->moment, c->capacity, unit) +
                   " at this axial load" + capacity;
        case Source::without_axial_unsolved:
            return head + "without its axial load the same lateral loads find no solution either, and the moment of "
                          "their last iteration " +
                   against_capacity(c->moment, c->capacity, unit) + capacity;
        case Source::without_axial:
            return head + "without its axial load the same lateral loads solve with a largest moment of " +
                   number(c->moment) + " " + unit + ", " + share_of_capacity(c->moment, c->capacity) + capacity;
        case Source::lower_equilibrium:
            // The solved case is told by its axial load, a force, while this function is given the
            // moment unit; the force unit is derived from it.
            return head + "the equilibrium solved in " + solved_case_text(*c, force_unit_beside(moment_unit_name)) +
                   " already has a largest moment of " + number(c->moment) + " " + unit + ", " +
                   share_of_capacity(c->moment, c->capacity) + capacity;
        case Source::own_equilibrium:
            break;
    }
    return std::nullopt;
}

std::string bending_advice(const runs::LoadCaseResult& lc) {
    // Tests for any axial load other than 0, whatever its sign.
    return std::string("Changing the solution settings will not give a solution; reduce the ") +
           (lc.axial != 0.0 ? "lateral or axial load" : "lateral load") +
           ", or use a section with a larger moment capacity.";
}

}  // namespace kelvara::core::model_check
