// A case without a solution is told by its cause at every door: the MCP
// run's findings, the console's notes (its check and the case's block) and
// the report's reason. A
// critical load is never named below an axial load the same run solved; a
// moment past the section's capacity is told as bending, not buckling; a
// stop for want of progress is no iteration limit.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/model_check/critical_text.h"
#include "core/model_check/unsolved_text.h"
#include "core/project/project_file.h"
#include "core/units/units.h"
#include "mcp_test_support.h"

namespace kelvara::api {
namespace {

using core::Map;
using core::Value;
using core::runs::LoadCaseResult;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

core::Project fixture(const std::string& name) {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/runs/critical/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return core::project::from_dict(core::from_json(text.str()));
}

// The fixture's one load case, once per (shear, axial load).
core::Project swept(const std::string& name, const std::vector<std::pair<double, double>>& loads) {
    core::Project p = fixture(name);
    const core::PileHeadLoad base = p.pile_head_loads.front();
    p.pile_head_loads.clear();
    for (const auto& [shear, axial] : loads) {
        core::PileHeadLoad lc = base;
        lc.v1 = shear;
        lc.axial = axial;
        p.pile_head_loads.push_back(lc);
    }
    return p;
}

// What every door told of each case without a solution.
struct Told {
    const LoadCaseResult* lc = nullptr;
    std::vector<std::pair<std::string, std::string>> doors;  // door, text
};

class UnsolvedCauseDoors : public mcp::testing_support::ToolTest {
protected:
    // Runs the project through MCP and the console, and gathers for each
    // case without a solution its finding, its notes block and its
    // report's reason.
    std::vector<Told> run_at_every_door(const core::Project& p) {
        session_.project_for_change() = p;
        const Value reply = call("kelvara_run");
        EXPECT_TRUE(session_.command("run").ok);
        notes_ = session_.command("notes").text;
        const auto& cases = session_.results().load_cases;
        EXPECT_TRUE(cases.has_value());
        std::vector<Told> out;
        if (!cases) return out;
        for (const LoadCaseResult& lc : *cases) {
            if (lc.solve.converged && lc.solve.abort_reason.empty()) continue;
            Told t;
            t.lc = &lc;
            const std::string head = "Load case " + std::to_string(lc.index) + ": ";
            if (const Value* findings = reply.get("findings"); findings != nullptr && findings->is_list())
                for (const Value& f : findings->as_list())
                    if (f["message"].as_text().rfind(head, 0) == 0)
                        t.doors.emplace_back("mcp", f["message"].as_text() + " " + f["hint"].as_text());
            // The notes' model check: the finding's line and its hint's.
            if (const std::size_t at = notes_.find("] " + head); at != std::string::npos) {
                const std::size_t hint_end = notes_.find('\n', notes_.find('\n', at) + 1);
                t.doors.emplace_back("notes' check", notes_.substr(at, hint_end - at));
            }
            const std::string block_head = "Load Case " + std::to_string(lc.index) + ":";
            const std::size_t from = notes_.find(block_head);
            EXPECT_NE(from, std::string::npos) << notes_;
            // The block runs to the next case's, or to the closing line.
            const std::size_t to = std::min(notes_.find("\nLoad Case ", from + 1), notes_.find("\nOne or more", from));
            if (from != std::string::npos) t.doors.emplace_back("notes", notes_.substr(from, to - from));
            const std::string& sys = p.options.units;
            const std::string L = core::units::u(sys, "length");
            t.doors.emplace_back("report", core::model_check::unsolved_reason(
                                               lc, "LC", " (" + L + ")", L, core::units::u(sys, "force"),
                                               core::units::u(sys, "moment"),
                                               core::model_check::highest_solved_axial(*cases, lc))
                                               .value_or(""));
            EXPECT_EQ(t.doors.size(), 4u) << lc.index << "\n" << core::to_json(reply) << notes_;
            out.push_back(std::move(t));
        }
        return out;
    }

    double highest_solved() const {
        double top = 0.0;
        for (const LoadCaseResult& lc : *session_.results().load_cases)
            if (lc.solve.converged && lc.solve.abort_reason.empty()) top = std::max(top, lc.axial);
        return top;
    }

    std::string notes_;
};

// The forces of every sentence that speaks of a critical load.
std::vector<double> forces_beside_critical_loads(const std::string& text) {
    std::vector<double> out;
    static const std::regex force("([0-9][0-9.]*(e[+-]?[0-9]+)?) lbs");
    for (std::size_t at = text.find("critical load"); at != std::string::npos;
         at = text.find("critical load", at + 1)) {
        std::size_t begin = text.rfind(". ", at);
        begin = begin == std::string::npos ? 0 : begin;
        const std::size_t end = std::min(text.find(". ", at), text.find('\n', at));
        const std::string sentence = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        for (std::sregex_iterator m(sentence.begin(), sentence.end(), force), none; m != none; ++m)
            out.push_back(std::stod((*m)[1].str()));
    }
    return out;
}

TEST_F(UnsolvedCauseDoors, NoDoorNamesACriticalLoadBelowAnAxialLoadTheRunSolved) {
    struct Sweep {
        const char* file;
        std::vector<double> axial;
        double solved;  // the highest axial load the sweep solves
    };
    const std::vector<Sweep> sweeps = {
        {"pipe16_soft_clay.json", {1.0e6, 1.1e6, 1.15e6, 1.2e6, 1.21e6}, 1.15e6},
        {"hpile_soft_clay.json", {1.2e6, 1.255e6, 1.2625e6, 1.27e6, 1.28e6, 1.285e6}, 1.255e6},
    };
    for (const Sweep& sweep : sweeps) {
        SCOPED_TRACE(sweep.file);
        std::vector<std::pair<double, double>> loads;
        for (const double P : sweep.axial) loads.emplace_back(5000.0, P);
        const std::vector<Told> told = run_at_every_door(swept(sweep.file, loads));
        ASSERT_EQ(highest_solved(), sweep.solved);
        ASSERT_FALSE(told.empty());
        for (const Told& t : told) {
            ASSERT_GT(t.lc->axial, sweep.solved);
            for (const auto& [door, text] : t.doors) {
                SCOPED_TRACE(door + " of load case " + std::to_string(t.lc->index));
                for (const double F : forces_beside_critical_loads(text)) EXPECT_GE(F, sweep.solved) << text;
                // Each case is told its cause.
                EXPECT_TRUE(has(text, "buckl") || has(text, "overloaded in bending")) << text;
            }
        }
    }
}

// The jetty pile (a 914 x 19 mm pipe, its head 12 m above the seabed in very
// soft clay over sand and stiff clay) fails at 350 kN of shear with 800 kN
// of axial load and without, and carries 800 kN under 200 kN of shear; the
// 16 in pipe in soft clay likewise at 100 kips of shear. Without an axial
// load a case is told by the moment of its last iteration; with one, by the
// same lateral loads failing without it too.
TEST_F(UnsolvedCauseDoors, AMomentPastTheSectionsCapacityIsToldAsBendingAtEveryDoor) {
    struct Row {
        const char* file;
        std::vector<std::pair<double, double>> loads;
        std::size_t failed;
    };
    const std::vector<Row> rows = {
        {"jetty_pipe914.json", {{350.0, 800.0}, {350.0, 0.0}, {200.0, 800.0}, {200.0, 0.0}}, 2},
        {"pipe16_soft_clay.json", {{60000.0, 0.0}, {100000.0, 0.0}, {100000.0, 300000.0}}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const std::vector<Told> told = run_at_every_door(swept(row.file, row.loads));
        ASSERT_EQ(told.size(), row.failed);
        for (const Told& t : told) {
            for (const auto& [door, text] : t.doors) {
                SCOPED_TRACE(door + " of load case " + std::to_string(t.lc->index));
                EXPECT_TRUE(has(text, t.lc->axial == 0.0
                                          ? "The pile is overloaded in bending: the moment of its last iteration ("
                                          : "The pile is overloaded in bending: without its axial load the same "
                                            "lateral loads find no solution either, and the moment of their last "
                                            "iteration ("))
                    << text;
                // Past its top, or on the plateau just below it.
                EXPECT_TRUE(has(text, ") passes the moment capacity of its section") ||
                            has(text, " % of the moment capacity of its section"))
                    << text;
                EXPECT_FALSE(has(text, "buckl")) << text;
                EXPECT_FALSE(has(text, "critical load")) << text;
                // No axial load to reduce where the case has none.
                if (door == "mcp" || door == "notes' check") {
                    EXPECT_EQ(has(text, "axial load,"), t.lc->axial != 0.0) << text;
                }
            }
        }
    }
}

TEST_F(UnsolvedCauseDoors, AStopForWantOfProgressIsNoIterationLimitAtAnyDoor) {
    for (const std::int64_t limit : {std::int64_t{500}, std::int64_t{1000}}) {
        SCOPED_TRACE(limit);
        core::Project p = swept("hpile_soft_clay.json", {{5000.0, 1278900.0}});
        p.options.max_iterations = limit;
        const std::vector<Told> told = run_at_every_door(p);
        ASSERT_EQ(told.size(), 1u);
        const std::int64_t passes = told[0].lc->solve.iterations;
        ASSERT_LT(passes, limit);
        for (const auto& [door, text] : told[0].doors) {
            SCOPED_TRACE(door);
            EXPECT_TRUE(has(text, "The solution stopped making progress after " + std::to_string(passes) +
                                      " iterations"))
                << text;
            EXPECT_FALSE(has(text, "did not converge within")) << text;
            EXPECT_FALSE(has(text, "iteration limit")) << text;
        }
    }
}

}  // namespace
}  // namespace kelvara::api
