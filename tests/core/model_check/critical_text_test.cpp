// A case without a solution at or past the pile's critical load says so in
// every diagnosis: the findings, the report's and the sweeps' reasons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model_check/critical_text.h"
#include "core/model_check/solver_findings.h"
#include "core/model_check/unsolved_text.h"

namespace kelvara::core::model_check {
namespace {

using runs::LoadCaseResult;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A case of 950 kips that ended as `reason` with the last iteration's
// critical load `critical` (none for a state never judged).
LoadCaseResult failed_case(std::string reason, std::optional<double> critical, double axial = 950000.0) {
    LoadCaseResult lc;
    lc.index = 4;
    lc.axial = axial;
    lc.top_deflection = 413.327;
    lc.solve.converged = false;
    lc.solve.abort_reason = std::move(reason);
    lc.solve.max_dy = 5.4821;
    lc.solve.diagnostics.max_iter = 500;
    lc.solve.diagnostics.max_dy_previous = 5.4821 - 1.1374e-09;
    lc.solve.diagnostics.convergence_tol = 1e-05;
    lc.solve.diagnostics.deflection_limit = 100.0;
    lc.solve.diagnostics.critical_axial = critical;
    if (lc.solve.abort_reason == "unstable") {
        lc.solve.diagnostics.past_critical = critical.has_value();
        lc.solve.unstable_head_deflection = 0.825806;
    }
    return lc;
}

using Cause = solver::FailureCause;
using Source = Cause::Source;

// The run's judgement of a case.
LoadCaseResult judged(LoadCaseResult lc, std::optional<Cause> cause) {
    lc.solve.failure_cause = std::move(cause);
    lc.solve.cause_judged = true;
    return lc;
}

// A cause as the run records it: its evidence, a solved state's critical
// load and case, the moment quoted and the capacity.
struct Evidence {
    std::optional<double> critical;
    std::int64_t solved_case = 0;
    double solved_axial = 0.0, moment = 0.0, capacity = 0.0;
};
Cause cause(Cause::Kind kind, Source source, const Evidence& e) {
    return Cause{kind, source, e.critical, e.solved_case, e.solved_axial, e.moment, e.capacity};
}
Cause buckling(Source source, const Evidence& e) { return cause(Cause::Kind::buckling, source, e); }
Cause bending(Source source, const Evidence& e) { return cause(Cause::Kind::bending, source, e); }

const std::string BUCKLING_ADVICE = "Changing the solution settings will not give a solution; reduce the axial load, "
                                    "shorten the free length or increase the pile size.";
const std::string WITH_AXIAL = "Changing the solution settings will not give a solution; reduce the lateral or axial "
                               "load, or use a section with a larger moment capacity.";
const std::string NO_AXIAL = "Changing the solution settings will not give a solution; reduce the lateral load, or use "
                             "a section with a larger moment capacity.";

// Each cause told with its evidence, the same in the finding, the report's
// reason, a swept length's note and the status a table shows.
TEST(CriticalLoadTexts, EveryCauseIsToldWithItsEvidence) {
    struct Row {
        const char* name;
        std::string reason;
        double axial;
        Cause cause;
        std::string told;    // in the finding, the reason and the note
        std::string advice;  // the finding's hint begins so
        std::string status;  // the status ends so
    };
    const std::vector<Row> rows = {
        {"its own buckled equilibrium", "unstable", 950000.0, buckling(Source::own_equilibrium, {.critical = 922870.75}),
         "its axial load (950000 lbs) is at or past the critical load of the equilibrium found (about 922871 lbs)",
         "Reduce the axial load, shorten the free length or increase the pile size; a buckling analysis shows the "
         "buckling load.",
         "the pile buckled"},
        {"past a solved lower load's critical load", "excessive_deflection", 950000.0,
         buckling(Source::lower_equilibrium, {.critical = 935000.0, .solved_case = 1, .solved_axial = 900000.0}),
         "The pile buckled: its axial load (950000 lbs) is at or past the critical load of the equilibrium solved in "
         "load case 1 at 900000 lbs (about 935000 lbs).",
         BUCKLING_ADVICE, "deflection limit exceeded; the pile buckled"},
        {"just short of it", "", 920000.0, buckling(Source::lower_equilibrium, {.critical = 930000.0, .solved_case = 1, .solved_axial = 900000.0}),
         "The pile is about to buckle: its axial load (920000 lbs) is close to the critical load of the equilibrium "
         "solved in load case 1 at 900000 lbs (about 930000 lbs).",
         BUCKLING_ADVICE, "did not converge; the pile buckled"},
        {"the lateral loads carried without it", "excessive_deflection", 950000.0,
         buckling(Source::without_axial, {.solved_case = 1, .solved_axial = 900000.0, .moment = 1277208.718, .capacity = 5966577.367}),
         "The pile buckled: its axial load (950000 lbs) is more than the pile can carry: without it the same lateral "
         "loads solve with a largest moment of 1277208.718 in\u00b7lbs, 21 % of the moment capacity of its section; "
         "load case 1 was solved at 900000 lbs, so the critical load lies between the two; a buckling analysis gives "
         "the critical load.",
         BUCKLING_ADVICE, "deflection limit exceeded; the pile buckled"},
        {"its last iteration without an axial load", "excessive_deflection", 0.0,
         bending(Source::last_iterate, {.moment = 7569725.176, .capacity = 5966577.367}),
         "The pile is overloaded in bending: the moment of its last iteration (7569725.176 in\u00b7lbs) passes the "
         "moment capacity of its section at this axial load (5966577.367 in\u00b7lbs).",
         NO_AXIAL, "deflection limit exceeded; overloaded in bending"},
        {"on the plateau just below the capacity", "", 0.0, bending(Source::last_iterate, {.moment = -5310420.0, .capacity = 5466420.0}),
         "The pile is overloaded in bending: the moment of its last iteration (-5310420 in\u00b7lbs) reaches 97 % of "
         "the moment capacity of its section at this axial load (5466420 in\u00b7lbs).",
         NO_AXIAL, "did not converge; overloaded in bending"},
        {"no solution without the axial load either", "excessive_deflection", 950000.0,
         bending(Source::without_axial_unsolved, {.moment = 7569725.176, .capacity = 5966577.367}),
         "The pile is overloaded in bending: without its axial load the same lateral loads find no solution either, "
         "and the moment of their last iteration (7569725.176 in\u00b7lbs) passes the moment capacity of its section "
         "(5966577.367 in\u00b7lbs).",
         WITH_AXIAL, "deflection limit exceeded; overloaded in bending"},
        {"at the capacity without the axial load", "excessive_deflection", 950000.0,
         bending(Source::without_axial, {.moment = 5700000.0, .capacity = 5966577.367}),
         "The pile is overloaded in bending: without its axial load the same lateral loads solve with a largest "
         "moment of 5700000 in\u00b7lbs, 95 % of the moment capacity of its section (5966577.367 in\u00b7lbs).",
         WITH_AXIAL, "deflection limit exceeded; overloaded in bending"},
        {"a solved lower load at the capacity", "", 950000.0,
         bending(Source::lower_equilibrium, {.solved_case = 1, .solved_axial = 900000.0, .moment = -5800000.0, .capacity = 5966577.367}),
         "The pile is overloaded in bending: the equilibrium solved in load case 1 at 900000 lbs already has a "
         "largest moment of -5800000 in\u00b7lbs, 97 % of the moment capacity of its section (5966577.367 "
         "in\u00b7lbs).",
         WITH_AXIAL, "did not converge; overloaded in bending"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const LoadCaseResult lc = judged(failed_case(row.reason, 922870.75, row.axial), row.cause);
        const std::vector<CheckFinding> f = check_runtime({lc}, "US");
        ASSERT_EQ(f.size(), 1u);
        const std::string why = unsolved_reason(lc, "LC 4", " (in)", "in", "lbs", "in\u00b7lbs").value_or("");
        const std::string note =
            unsolved_length_note(lc, false, "LC 4", " (in)", "in", "lbs", "in\u00b7lbs").value_or("");
        for (const std::string& text : {f[0].message(), why, note}) EXPECT_TRUE(has(text, row.told)) << text;
        EXPECT_EQ(f[0].advice().rfind(row.advice, 0), 0u) << f[0].advice();
        // No word of more iterations or a larger tolerance where the cause is known.
        EXPECT_FALSE(has(f[0].advice(), "iterations would be needed")) << f[0].advice();
        const std::string status = solve_status_text(lc);
        EXPECT_EQ(status.substr(status.size() - std::min(status.size(), row.status.size())), row.status) << status;
        // Bending is never told as buckling, nor buckling as bending.
        const bool bent = row.cause.kind == Cause::Kind::bending;
        EXPECT_EQ(has(f[0].message(), "buckl"), !bent) << f[0].message();
        EXPECT_EQ(has(f[0].message(), "overloaded in bending"), bent) << f[0].message();
    }
}

// The iterate a diverging solve leaves decides nothing: neither its
// stiffness's critical load nor its moment past the capacity names a
// cause, whether the run judged the case and found none or a special
// analysis's trial was never judged. Only a converged equilibrium's own
// critical load, or a last iteration of a case without an axial load, is
// told without a judgement.
TEST(CriticalLoadTexts, ADivergedIterateDecidesNothing) {
    for (const char* reason : {"", "excessive_deflection"}) {
        for (const bool run_judged : {false, true}) {
            SCOPED_TRACE(std::string(reason) + (run_judged ? ", judged" : ", not judged"));
            LoadCaseResult lc = failed_case(reason, 922870.75, 950000.0);
            lc.solve.over_capacity = solver::MomentOverCapacity{3, 122.4, -64657.9, 15302.0};
            if (run_judged) lc = judged(lc, std::nullopt);
            const std::vector<CheckFinding> f = check_runtime({lc}, "US");
            ASSERT_EQ(f.size(), 1u);
            const std::string why = unsolved_reason(lc, "LC 4", " (in)", "in", "lbs").value_or("");
            for (const std::string& text : {f[0].message() + f[0].advice(), why}) {
                EXPECT_FALSE(has(text, "critical load")) << text;
                EXPECT_FALSE(has(text, "buckl")) << text;
                EXPECT_FALSE(has(text, "overloaded in bending")) << text;
                EXPECT_FALSE(has(text, "-64657.9")) << text;
            }
            EXPECT_EQ(solve_status_text(lc), solve_status_text(lc.solve));
        }
    }
    // Without an axial load the last iteration's moment tells bending.
    LoadCaseResult lateral = failed_case("excessive_deflection", std::nullopt, 0.0);
    lateral.solve.over_capacity = solver::MomentOverCapacity{3, 122.4, 7569725.176, 5966577.367};
    EXPECT_TRUE(has(check_runtime({lateral}, "US")[0].message(), "The pile is overloaded in bending"));
}

// A case refused by the head's movement alone keeps its own words, and
// 0.98 of a converged equilibrium's critical load is at it.
TEST(CriticalLoadTexts, AnEquilibriumWithoutACriticalLoadKeepsItsWords) {
    const LoadCaseResult moved_back = failed_case("unstable", std::nullopt);
    EXPECT_TRUE(has(check_runtime({moved_back}, "US")[0].message(), "deflects the pile head against the applied shear"));
    EXPECT_TRUE(has(buckled_text(moved_back, "in", "lbs"), "moves the pile head against the loads"));
    EXPECT_TRUE(critical_load_clause(failed_case("unstable", 1.0e6, 980000.0), "lbs"));
    EXPECT_FALSE(critical_load_clause(failed_case("unstable", 1.0e6, 979999.0), "lbs"));
}

}  // namespace
}  // namespace kelvara::core::model_check
