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

const std::string PAST = "its axial load (950000 lbs) is at or past the critical load of ";
// The critical load the solve's last state gives.
const std::string ITS_OWN = "922871";
const std::string LAST_ITERATION = "what the pile in its last iteration can carry; a buckling analysis gives the "
                                   "critical load";
const std::string ADVICE = "Changing the solution settings will not give a solution; reduce the axial load, shorten the "
                           "free length or increase the pile size.";

TEST(CriticalLoadTexts, EveryFailureAtTheCriticalLoadNamesBothLoads) {
    struct Row {
        const char* name;
        std::string reason;
        double axial;
        std::string finding;  // in the message
        std::string hint;     // the hint begins so
        std::string reason_text;
    };
    const std::vector<Row> rows = {
        {"buckled branch refused", "unstable", 950000.0,
         "Load case 4: no solution \u2014 the pile buckled: " + PAST +
             "the equilibrium found (about 922871 lbs). The iteration converged, but to an equilibrium whose "
             "stiffness cannot carry that load (pile-head deflection 8.2581E-01 in).",
         "Reduce the axial load, shorten the free length or increase the pile size; a buckling analysis shows the "
         "buckling load.",
         "LC 4: the pile buckled: " + PAST +
             "the equilibrium found (about 922871 lbs), so the iteration converged to an equilibrium whose stiffness "
             "cannot carry that load (head deflection 8.2581E-01 in). " + ADVICE},
        {"deflection limit past it", "excessive_deflection", 950000.0,
         "exceeded the deflection limit (1.0000E+02 in). The pile buckled: its axial load (950000 lbs) is at or past " +
             LAST_ITERATION + ".",
         ADVICE, "The pile buckled: its axial load (950000 lbs) is at or past " + LAST_ITERATION + "."},
        {"iteration limit just below it", "", 920000.0,
         "Convergence tolerance on deflection = 1.0000E-05 in The pile is about to buckle: its axial load (920000 "
         "lbs) is close to " + LAST_ITERATION + ".",
         ADVICE,
         "The pile is about to buckle: its axial load (920000 lbs) is close to " + LAST_ITERATION + ". " + ADVICE},
    };
    for (const Row& row : rows) {
        const LoadCaseResult lc = failed_case(row.reason, 922870.75, row.axial);
        const std::vector<CheckFinding> f = check_runtime({lc}, "US");
        ASSERT_EQ(f.size(), 1u) << row.name;
        EXPECT_TRUE(has(f[0].message(), row.finding)) << row.name << "\n" << f[0].message();
        EXPECT_EQ(f[0].advice().rfind(row.hint, 0), 0u) << row.name << "\n" << f[0].advice();
        // No word of more iterations or a larger tolerance at the critical load.
        EXPECT_FALSE(has(f[0].advice(), "iterations would be needed")) << row.name;
        const std::optional<std::string> why = unsolved_reason(lc, "LC 4", " (in)", "in", "lbs");
        ASSERT_TRUE(why) << row.name;
        EXPECT_TRUE(has(*why, row.reason_text)) << row.name << "\n" << *why;
        const std::optional<std::string> length_note =
            unsolved_length_note(lc, false, "LC 4", " (in)", "in", "lbs", "in\u00b7lbs");
        ASSERT_TRUE(length_note) << row.name;
        const std::string told = row.reason_text.rfind("LC 4: ", 0) == 0 ? row.reason_text.substr(6) : row.reason_text;
        EXPECT_TRUE(has(*length_note, told)) << row.name << "\n" << *length_note;
        // Only the converged equilibrium is a state of the pile whose
        // critical load may be named.
        EXPECT_EQ(has(f[0].message(), ITS_OWN), row.reason == "unstable") << row.name;
        EXPECT_EQ(has(*why, ITS_OWN), row.reason == "unstable") << row.name;
    }
}

// A case told beside the cases of its run solved under the same head
// loads: below it they bracket the critical load; at or above it the axial
// load was no cause, and buckling goes unnamed; other head loads bracket
// nothing. A buckled equilibrium's critical load below a load the run
// solved is no figure to give.
TEST(CriticalLoadTexts, TheCasesSolvedBesideAFailedCaseBracketItsCriticalLoad) {
    struct Row {
        const char* name;
        std::string reason;
        double solved_axial;
        double solved_shear;
        std::string told;  // in the finding's message, the reason and the notes' sentence; empty: no clause
    };
    const std::vector<Row> rows = {
        {"diverged, solved below", "excessive_deflection", 900000.0, 5000.0,
         "The pile buckled: its axial load (950000 lbs) is at or past what the pile in its last iteration can carry; "
         "load case 1 was solved at 900000 lbs, so the critical load lies between the two; a buckling analysis gives "
         "the critical load."},
        {"not converged, solved below", "", 900000.0, 5000.0,
         "load case 1 was solved at 900000 lbs, so the critical load lies between the two"},
        {"diverged, solved at a higher load", "excessive_deflection", 960000.0, 5000.0, ""},
        {"diverged, solved under another shear", "excessive_deflection", 900000.0, 6000.0,
         "The pile buckled: its axial load (950000 lbs) is at or past " + LAST_ITERATION + "."},
        {"buckled, its critical load below a solved one", "unstable", 930000.0, 5000.0,
         "its axial load (950000 lbs) is at or past what the equilibrium found can carry; load case 1 was solved at "
         "930000 lbs, so the critical load lies between the two"},
        {"buckled, solved below its critical load", "unstable", 900000.0, 5000.0,
         PAST + "the equilibrium found (about 922871 lbs)"},
    };
    for (const Row& row : rows) {
        LoadCaseResult lc = failed_case(row.reason, 922870.75);
        lc.v1 = 5000.0;
        LoadCaseResult solved;
        solved.index = 1;
        solved.v1 = row.solved_shear;
        solved.axial = row.solved_axial;
        solved.solve.converged = true;
        const std::vector<LoadCaseResult> run = {solved, lc};
        const std::optional<SolvedAxial> beside = highest_solved_axial(run, lc);
        const std::vector<CheckFinding> f = check_runtime(run, "US");
        ASSERT_EQ(f.size(), 1u) << row.name;
        const std::string why = *unsolved_reason(lc, "LC 4", " (in)", "in", "lbs", "in\u00b7lbs", beside);
        if (row.told.empty()) {
            EXPECT_FALSE(has(f[0].message(), "buckl")) << row.name << "\n" << f[0].message();
            EXPECT_FALSE(has(f[0].advice(), ADVICE)) << row.name;
            EXPECT_FALSE(has(why, "critical load")) << row.name << "\n" << why;
            continue;
        }
        EXPECT_TRUE(has(f[0].message(), row.told)) << row.name << "\n" << f[0].message();
        EXPECT_TRUE(has(why, row.told)) << row.name << "\n" << why;
        EXPECT_EQ(has(why, ITS_OWN), row.name == std::string("buckled, solved below its critical load")) << row.name;
    }
}

// A case whose moment passed its section's capacity is overloaded in
// bending, at or near its critical load or not, with or without an axial
// load: no text says it buckles, and the axial load is named in the advice
// only where the case has one.
TEST(CriticalLoadTexts, AMomentPastTheSectionsCapacityIsToldAsBendingNotBuckling) {
    const std::string BENDING = "The pile is overloaded in bending: the moment of its last iteration (7569725.176 "
                                "in\u00b7lbs) passes the moment capacity of its section at this axial load (5966577.367 "
                                "in\u00b7lbs).";
    struct Row {
        const char* name;
        std::string reason;
        double axial;
        std::optional<double> critical;
        std::string advice;
    };
    const std::string WITH_AXIAL = "Changing the solution settings will not give a solution; reduce the lateral or "
                                   "axial load, or use a section with a larger moment capacity.";
    const std::string NO_AXIAL = "Changing the solution settings will not give a solution; reduce the lateral load, "
                                 "or use a section with a larger moment capacity.";
    const std::vector<Row> rows = {
        {"deflection limit, at the last state's critical load", "excessive_deflection", 950000.0, 922870.75,
         WITH_AXIAL},
        {"iteration limit, at the last state's critical load", "", 950000.0, 922870.75, WITH_AXIAL},
        {"deflection limit, no axial load", "excessive_deflection", 0.0, std::nullopt, NO_AXIAL},
        {"iteration limit, no axial load", "", 0.0, std::nullopt, NO_AXIAL},
    };
    for (const Row& row : rows) {
        LoadCaseResult lc = failed_case(row.reason, row.critical, row.axial);
        lc.solve.over_capacity = solver::MomentOverCapacity{3, 122.4, 7569725.176, 5966577.367};
        const std::vector<CheckFinding> f = check_runtime({lc}, "US");
        ASSERT_EQ(f.size(), 1u) << row.name;
        const std::string why = *unsolved_reason(lc, "LC 4", " (in)", "in", "lbs", "in\u00b7lbs");
        const std::string note = *unsolved_length_note(lc, false, "LC 4", " (in)", "in", "lbs", "in\u00b7lbs");
        for (const std::string& text : {f[0].message(), why, note}) {
            EXPECT_TRUE(has(text, BENDING)) << row.name << "\n" << text;
            EXPECT_FALSE(has(text, "buckl")) << row.name << "\n" << text;
            EXPECT_FALSE(has(text, "critical load")) << row.name << "\n" << text;
        }
        if (row.reason.empty()) {
            EXPECT_TRUE(has(why, row.advice)) << row.name << "\n" << why;
            EXPECT_FALSE(has(why, "iterations would be needed")) << row.name;
        }
        EXPECT_EQ(f[0].advice().rfind(row.advice, 0), 0u) << row.name << "\n" << f[0].advice();
    }
}

// A moment on the plateau just below its section's capacity, where a
// secant iteration through a hinge moves, has reached it: bending, said as
// the share it reached.
TEST(CriticalLoadTexts, AMomentOnThePlateauBelowTheCapacityIsBendingToo) {
    LoadCaseResult lc = failed_case("", 922870.75, 950000.0);
    lc.solve.over_capacity = solver::MomentOverCapacity{3, 122.4, -5310420.0, 5466420.0};
    const std::vector<CheckFinding> f = check_runtime({lc}, "US");
    ASSERT_EQ(f.size(), 1u);
    EXPECT_TRUE(has(f[0].message(), "The pile is overloaded in bending: the moment of its last iteration "
                                    "(-5310420 in\u00b7lbs) reaches 97 % of the moment capacity of its section at "
                                    "this axial load (5466420 in\u00b7lbs)."))
        << f[0].message();
    EXPECT_FALSE(has(f[0].message(), "buckl")) << f[0].message();
}

// Far below its critical load a failed case keeps the diagnosis it had,
// and a case refused by the head's movement alone keeps its own words.
TEST(CriticalLoadTexts, BelowTheCriticalLoadTheDiagnosisIsUnchanged) {
    for (const char* reason : {"", "excessive_deflection"}) {
        for (const std::optional<double> critical : {std::optional<double>(), std::optional<double>(1.0e6)}) {
            const LoadCaseResult lc = failed_case(reason, critical, 950000.0);
            const std::vector<CheckFinding> f = check_runtime({lc}, "US");
            ASSERT_EQ(f.size(), 1u);
            EXPECT_FALSE(has(f[0].message(), "critical load")) << reason;
            EXPECT_FALSE(has(f[0].advice(), ADVICE)) << reason;
            EXPECT_FALSE(has(*unsolved_reason(lc, "LC 4", " (in)", "in", "lbs"), "critical load")) << reason;
        }
    }
    const LoadCaseResult moved_back = failed_case("unstable", std::nullopt);
    EXPECT_TRUE(has(check_runtime({moved_back}, "US")[0].message(), "deflects the pile head against the applied shear"));
    EXPECT_TRUE(has(buckled_text(moved_back, "in", "lbs"), "moves the pile head against the loads"));
    // 0.98 of the critical load is at it; a little less is not.
    EXPECT_TRUE(critical_load_clause(failed_case("", 1.0e6, 980000.0), "lbs"));
    EXPECT_FALSE(critical_load_clause(failed_case("", 1.0e6, 979999.0), "lbs"));
}

}  // namespace
}  // namespace kelvara::core::model_check
