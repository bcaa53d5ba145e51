// The advice given a case without a solution names only what can help it:
// a solve that stopped for want of progress is told so, with no word of the
// iteration limit, and a state off the soil's curves is told of the
// iteration limit and the critical axial load only where they bear on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model_check/convergence_diagnosis.h"
#include "core/model_check/solver_findings.h"
#include "core/model_check/unsolved_text.h"

namespace kelvara::core::model_check {
namespace {

using runs::LoadCaseResult;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// An H-pile case of 1,262,500 lbs that ended after `passes` of its limit
// of `limit`, its best change `best`.
LoadCaseResult stopped_case(std::int64_t passes, std::int64_t limit, double best) {
    LoadCaseResult lc;
    lc.index = 3;
    lc.axial = 1262500.0;
    lc.solve.converged = false;
    lc.solve.iterations = passes;
    lc.solve.max_dy = 0.654091;
    lc.solve.diagnostics.max_iter = limit;
    lc.solve.diagnostics.max_dy_previous = 0.654091 - 0.69167;
    lc.solve.diagnostics.max_dy_min = best;
    lc.solve.diagnostics.max_dy_min_all = best;
    lc.solve.diagnostics.convergence_tol = 1e-05;
    return lc;
}

// The console's and MCP's finding (message and hint), the report's reason
// and the notes' block of one case.
std::vector<std::string> doors_of(const LoadCaseResult& lc) {
    const std::vector<CheckFinding> f = check_runtime({lc}, "US");
    EXPECT_EQ(f.size(), 1u);
    std::string block;
    for (const std::string& line : convergence_block(lc.solve, "in")) block += line + "\n";
    return {f.empty() ? std::string() : f[0].message() + " " + f[0].advice(),
            unsolved_reason(lc, "LC 3", " (in)", "in", "lbs").value_or(""), block};
}

TEST(UnsolvedAdvice, AStopForWantOfProgressIsToldSoWithNoWordOfTheIterationLimit) {
    struct Row {
        const char* name;
        std::int64_t passes, limit;
        double best;
        std::string head;
    };
    const std::vector<Row> rows = {
        {"at 500", 201, 500, 1.2628e-3,
         "The solution stopped making progress after 201 iterations: its largest deflection change did not fall 2 % "
         "below its best in 200 iterations."},
        {"at 1000", 201, 1000, 1.2628e-3,
         "The solution stopped making progress after 201 iterations: its largest deflection change did not fall 2 % "
         "below its best in 200 iterations."},
        {"near the tolerance", 640, 1000, 5.0e-4,
         "The solution stopped making progress after 640 iterations: its largest deflection change did not fall 2 % "
         "below its best in 600 iterations."},
    };
    for (const Row& row : rows) {
        for (const std::string& text : doors_of(stopped_case(row.passes, row.limit, row.best))) {
            EXPECT_TRUE(has(text, row.head)) << row.name << "\n" << text;
            EXPECT_FALSE(has(text, "did not converge within")) << row.name << "\n" << text;
            EXPECT_FALSE(has(text, "iteration limit")) << row.name << "\n" << text;
            EXPECT_FALSE(has(text, "iterations would be needed")) << row.name << "\n" << text;
            EXPECT_TRUE(has(text, "Changing the solution settings will not give a solution")) << row.name;
        }
    }
    // A solve that ran to its limit keeps the limit's diagnosis.
    for (const std::string& text : doors_of(stopped_case(500, 500, 1.2628e-3)))
        EXPECT_TRUE(has(text, "The solution did not converge within 500 iterations.")) << text;
}

TEST(UnsolvedAdvice, AStateOffTheCurvesIsAdvisedOnlyWhatBearsOnIt) {
    struct Row {
        const char* name;
        double axial;
        std::int64_t passes;
        std::string advice;
    };
    const std::vector<Row> rows = {
        {"no axial load, settled", 0.0, 75,
         "Increase the number of pile increments, or reduce the loads."},
        {"no axial load, at the limit", 0.0, 500,
         "Increase the number of pile increments or the iteration limit, or reduce the loads."},
        {"axial load, settled", 1278900.0, 75,
         "Increase the number of pile increments, or reduce the loads; near the critical axial load the pile may "
         "have no solution."},
        {"axial load, at the limit", 1278900.0, 500,
         "Increase the number of pile increments or the iteration limit, or reduce the loads; near the critical "
         "axial load the pile may have no solution."},
        {"tension", -200000.0, 75, "Increase the number of pile increments, or reduce the loads."},
    };
    for (const Row& row : rows) {
        LoadCaseResult lc;
        lc.index = 1;
        lc.axial = row.axial;
        lc.solve.converged = false;
        lc.solve.abort_reason = "off_curve";
        lc.solve.iterations = row.passes;
        lc.solve.diagnostics.max_iter = 500;
        lc.solve.diagnostics.off_curve = solver::OffCurveNode{84, 16.8, 6.3e-07, 0.143, 1.507, 0.01, 3.05e-07, 1};
        EXPECT_EQ(off_curve_advice(lc.solve, lc.axial), row.advice) << row.name;
        const std::vector<CheckFinding> f = check_runtime({lc}, "SI");
        ASSERT_EQ(f.size(), 1u) << row.name;
        EXPECT_EQ(f[0].advice(), row.advice) << row.name;
    }
}

}  // namespace
}  // namespace kelvara::core::model_check
