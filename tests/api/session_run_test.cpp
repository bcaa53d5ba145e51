// The session's model check and analysis run, through its operations and
// through the check, run and results commands.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "api/session/session_analysis.h"
#include "api/text/command_error.h"
#include "api_test_support.h"
#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/base/work_steps.h"
#include "core/catalog/custom_rebar.h"
#include "core/project/project_file.h"
#include "support/temp_dir.h"

namespace kelvara::api {
namespace {

using testing::fixture;

using core::Value;
using core::model_check::CheckFinding;

// A 30 m pipe in soft clay with two load cases (shear at the head), which
// the model check passes.
core::Project session_run_clean_project() { return fixture("runs/soft_clay.json"); }

// A layer below the pile tip that names no soil: the run gate's
// LAYER-NO-MATERIAL, which no rule of the model check reports.
void add_layer_without_material(core::Project& p) {
    core::Layer deep;
    deep.name = "Deep";
    deep.thickness = 5.0;
    deep.soil_idx = std::nullopt;
    p.layers.push_back(deep);
}

// The second case turned into a head deflection that asks for the length
// sweep: the model check's TOPY-BC warning; the case still runs.
void add_prerun_warning(core::Project& p) {
    p.pile_head_loads[1].load_type = 4;
    p.pile_head_loads[1].v1 = 0.005;
    p.pile_head_loads[1].compute_top_y_vs_l = true;
}

std::vector<std::string> codes(const std::vector<FindingRecord>& findings) {
    std::vector<std::string> out;
    for (const FindingRecord& f : findings) out.push_back(f.code);
    return out;
}

std::vector<std::string> codes(const Value& finding_maps) {
    std::vector<std::string> out;
    for (const Value& f : finding_maps.as_list()) out.push_back(f.as_map().at("code").as_text());
    return out;
}

CommandError command_error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const CommandError& e) {
        return e;
    }
    ADD_FAILURE() << "no CommandError";
    return CommandError("");
}

// A pile without sections, as a file may hold it: the check reports it and
// the run refuses.
TEST(SessionRun, APileWithoutSectionsIsNotRun) {
    core::Project p = session_run_clean_project();
    p.sections.clear();
    Session s(p);
    const Reply check = s.command("check");
    EXPECT_FALSE(check.ok);
    EXPECT_NE(check.text.find("ERROR PILE-NO-SECTIONS: The pile has no sections."), std::string::npos) << check.text;
    const Reply r = s.command("run");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.text.find("PILE-NO-SECTIONS: The pile has no sections."), std::string::npos) << r.text;
    EXPECT_FALSE(s.results().load_cases);
}

// A forced run goes past the model check's increment limit, but not past
// the count the solver accepts.
TEST(SessionRun, AForcedRunRefusesMoreIncrementsThanTheSolverTakes) {
    // The door refuses such a count; a project file may still hold one.
    core::Project p = session_run_clean_project();
    p.options.n_increments = 1000000000000000000;
    Session s(std::move(p));
    EXPECT_FALSE(s.command("set options.n_increments 1000000000000000000").ok);
    const Reply r = s.command("run force=yes");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.text.find("n_increments: the pile can be divided into at most 10000 increments (entered "
                          "1000000000000000000)."),
              std::string::npos)
        << r.text;
    EXPECT_FALSE(s.results().load_cases);
}

TEST(SessionCheck, CleanProjectHasNoFindings) {
    Session s(session_run_clean_project());
    EXPECT_TRUE(s.check().empty());
    const Reply r = s.command("check");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "Model check: no problems found.");
    EXPECT_EQ(r.data, Value(core::List{}));
    EXPECT_FALSE(s.results().load_cases);
}

// A check asked again of the same project, by this session or another of
// the process (a window makes one per call), is answered without checking
// again; a change to the project, and one to the user's bar catalogue that
// every check reads, is checked anew.
TEST(SessionCheck, AnUnchangedProjectIsNotCheckedAgain) {
    kelvara::testing::TempDir settings;
    kelvara::testing::ScopedEnv env("KELVARA_SETTINGS_DIR", settings.str().c_str());
    core::Project p = session_run_clean_project();
    // No other test's project: the last check is the process's.
    p.info.title = "Checked once";
    Session s(std::move(p));
    const std::uint64_t before = detail::model_checks_made();
    EXPECT_TRUE(s.check().empty());
    EXPECT_TRUE(s.check().empty());
    Session other(s.project());
    EXPECT_TRUE(other.check().empty());
    EXPECT_EQ(detail::model_checks_made(), before + 1);

    s.set("water_table_depth", Value(3.5));
    const std::vector<std::string> found = codes(s.check());
    EXPECT_EQ(codes(s.check()), found);
    EXPECT_EQ(detail::model_checks_made(), before + 2);
    s.undo();
    EXPECT_TRUE(s.check().empty());
    EXPECT_EQ(detail::model_checks_made(), before + 3);

    core::catalog::save_custom_rebar({Value(core::Map{
        {"name", "B1"}, {"od_in", 1.0}, {"id_in", 0.0}, {"area_in2", 0.7853981633974483}, {"area_manual", false}})});
    EXPECT_TRUE(s.check().empty());
    EXPECT_EQ(detail::model_checks_made(), before + 4);
}

TEST(SessionCheck, GateFindingsFollowTheCheckAndErrorsAppearOnce) {
    core::Project p = session_run_clean_project();
    add_layer_without_material(p);
    add_prerun_warning(p);
    p.pile_total_length = 0.0;  // PILE-LENGTH-ZERO, an error both lists hold
    Session s(std::move(p));
    const std::vector<FindingRecord> found = s.check();
    ASSERT_EQ(codes(found), (std::vector<std::string>{"PILE-LENGTH-ZERO", "TOPY-BC", "LAYER-NO-MATERIAL"}));
    EXPECT_EQ(found[2].to_map(), (core::Map{{"level", "error"},
                                            {"code", "LAYER-NO-MATERIAL"},
                                            {"message", "These layers have no soil material assigned: Deep."},
                                            {"hint", "Assign a soil material to every layer."}}));

    const Reply r = s.command("check");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.data, Value(finding_list(found)));
    const std::string expected =
        "Model check: 2 error(s), 1 warning(s).\n"
        "  ERROR PILE-LENGTH-ZERO: The total pile length must be greater than zero.\n"
        "        \u2192 Enter the pile length in the Pile Sections step.\n"
        "  warn  TOPY-BC: " + found[1].message + "\n"
        "        \u2192 The sweep is skipped for that load case.\n"
        "  ERROR LAYER-NO-MATERIAL: These layers have no soil material assigned: Deep.\n"
        "        \u2192 Assign a soil material to every layer.";
    EXPECT_EQ(r.text, expected);
}

TEST(SessionCheck, WarningsAloneDoNotFailTheCommand) {
    core::Project p = session_run_clean_project();
    add_prerun_warning(p);
    Session s(std::move(p));
    const Reply r = s.command("check");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text.substr(0, r.text.find('\n')), "Model check: 0 error(s), 1 warning(s).");
}

TEST(SessionRefusal, OnlyErrorsRefuseTheRun) {
    const CheckFinding warning = CheckFinding::warning("W-1", "A warning.");
    const CheckFinding first = CheckFinding::error("E-1", "First error.", "Fix it.");
    const CheckFinding second = CheckFinding::error("E-2", "Second error.");
    EXPECT_NO_THROW(detail::refuse_input_errors({}));
    EXPECT_NO_THROW(detail::refuse_input_errors({warning, warning}));

    const CommandError e = command_error_of([&] { detail::refuse_input_errors({warning, first, warning, second}); });
    EXPECT_EQ(e.message(),
              "Input errors \u2014 the analysis was not run:\n  E-1: First error.\n  E-2: Second error.");
    EXPECT_EQ(e.data(), Value(finding_list({FindingRecord::of(first), FindingRecord::of(second)})));
}

TEST(SessionRun, CleanRunStoresItsResultsAndSummary) {
    Session s(session_run_clean_project());
    const core::List rows = s.run();
    ASSERT_EQ(rows.size(), 2u);
    const core::Map& row = rows[1].as_map();
    EXPECT_EQ(row.keys(), (std::vector<std::string>{"lc", "name", "load_type", "v1", "v2", "axial", "converged",
                                                    "iterations", "abort_reason", "y_top", "slope_top", "M_max",
                                                    "z_M_max", "V_max", "z_V_max"}));
    EXPECT_EQ(row.at("lc"), Value(2));
    EXPECT_EQ(row.at("name"), Value("Load case 2"));
    EXPECT_EQ(row.at("axial"), Value(500.0));
    EXPECT_EQ(row.at("converged"), Value(true));
    EXPECT_TRUE(row.at("abort_reason").is_none());
    const auto& lc = (*s.results().load_cases)[1];
    EXPECT_EQ(row.at("y_top"), Value(lc.top_deflection));
    EXPECT_EQ(row.at("M_max"), Value(lc.max_moment));
    EXPECT_TRUE(s.results().model);
    EXPECT_TRUE(s.results().special.empty());
    EXPECT_TRUE(s.results().findings.empty());
    EXPECT_EQ(s.summary(), rows);
    EXPECT_FALSE(s.modified());
    EXPECT_EQ(s.undo_count(), 0u);
}

// A forced run goes past the errors of the check and the gate, but the
// findings it stores are those of the run itself: the pre-run warnings and
// what the results show, never the errors it was forced past.
// A forced run goes past its input errors, but keeps them among its stored
// findings: its results never read as those of a project without errors.
TEST(SessionRun, ForcedRunKeepsItsBlockingFindings) {
    core::Project p = session_run_clean_project();
    add_layer_without_material(p);
    add_prerun_warning(p);
    Session s(std::move(p));
    const CommandError refused = command_error_of([&] { s.run(); });
    EXPECT_EQ(refused.message(),
              "Input errors \u2014 the analysis was not run:\n  LAYER-NO-MATERIAL: These layers have no soil "
              "material assigned: Deep.");
    ASSERT_EQ(refused.data().as_list().size(), 1u);
    EXPECT_EQ(codes(refused.data()), (std::vector<std::string>{"LAYER-NO-MATERIAL"}));

    ASSERT_EQ(s.run(true).size(), 2u);
    EXPECT_EQ(codes(s.results().findings), (std::vector<std::string>{"TOPY-BC", "LAYER-NO-MATERIAL"}));
    EXPECT_EQ(s.results().findings.back().level, "error");

    const Reply r = s.command("run force=yes");
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_EQ(codes(r.data.as_map().at("findings")), (std::vector<std::string>{"TOPY-BC", "LAYER-NO-MATERIAL"}));
}

TEST(SessionRun, RefusalsLeaveEarlierResults) {
    struct Case {
        const char* name;
        void (*spoil)(core::Project&);
        bool force;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"nonlinear EI, even with input errors",
         [](core::Project& p) {
             p.options.mode = "nonlinear_ei";
             add_layer_without_material(p);
         },
         true, "Nonlinear EI mode has no load-case analysis: use 'mphi' or 'interaction'."},
        {"one blocking finding", add_layer_without_material, false,
         "Input errors \u2014 the analysis was not run:\n  LAYER-NO-MATERIAL: These layers have no soil material "
         "assigned: Deep."},
    };
    for (const Case& c : cases) {
        Session s(session_run_clean_project());
        s.run();
        const auto earlier = s.results().load_cases;
        c.spoil(s.project_for_change());
        EXPECT_EQ(command_error_of([&] { s.run(c.force); }).message(), c.message) << c.name;
        EXPECT_EQ(s.results().load_cases->size(), earlier->size()) << c.name;
        EXPECT_EQ(s.summary().size(), 2u) << c.name;
    }
}

TEST(SessionRun, RefusalsAfterTheResultsAreDiscarded) {
    struct Case {
        const char* name;
        void (*spoil)(core::Project&);
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no load case", [](core::Project& p) { p.pile_head_loads.clear(); },
         "Define at least one pile-head load case first (add loads \u2026)."},
        {"LRFD without combinations", [](core::Project& p) { p.options.mode = "lrfd"; },
         "Define LRFD load combinations first (add lrfdcases \u2026)."},
    };
    for (const Case& c : cases) {
        Session s(session_run_clean_project());
        s.run();
        c.spoil(s.project_for_change());
        EXPECT_EQ(command_error_of([&] { s.run(true); }).message(), c.message) << c.name;
        EXPECT_FALSE(s.results().load_cases) << c.name;
        EXPECT_FALSE(s.results().model) << c.name;
    }
}

TEST(SessionRun, AStoppedAnalysisLeavesNoResults) {
    Session s(session_run_clean_project());
    s.run();
    s.project_for_change().sections[0].params.set("elastic_mod", Value(0.0));
    const CommandError e = command_error_of([&] { s.run(true); });
    EXPECT_EQ(e.message(),
              "The analysis stopped: Elastic section 'Pipe' has a non-positive elastic modulus (0.0); enter a "
              "positive value.");
    // The section's own sentence says everything: no cause is kept.
    EXPECT_NO_THROW(std::rethrow_if_nested(e));
    EXPECT_FALSE(s.results().load_cases);
    EXPECT_FALSE(s.results().model);
    EXPECT_TRUE(s.results().findings.empty());
    EXPECT_EQ(s.command("results").text, "No results: run the analysis first (run).");
}

TEST(SessionRun, FailedCaseGivesRuntimeFindingFirst) {
    core::Project p = session_run_clean_project();
    p.pile_head_loads[1].v1 = 1e7;  // beyond what the clay can hold
    Session s(std::move(p));
    const core::List rows = s.run();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].as_map().at("converged"), Value(true));
    EXPECT_EQ(rows[1].as_map().at("converged"), Value(false));
    ASSERT_FALSE(s.results().findings.empty());
    EXPECT_EQ(s.results().findings[0].level, "error");
    EXPECT_EQ(s.results().findings[0].code.substr(0, 3), "RUN");
}

TEST(SessionRun, LrfdRunStoresCombinationsOnly) {
    core::Project p = fixture("special/steel_pipe_lrfd.json");
    for (auto& c : p.lrfd_cases) c.factors.resize(13, 0.0);
    Session s(std::move(p));
    const core::List rows = s.run();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0].as_map().at("name"), Value("Combination 1"));
    ASSERT_EQ(s.results().special.size(), 1u);
    EXPECT_EQ(s.results().special[0].first, "lrfd");
    ASSERT_TRUE(s.results().lrfd);
    EXPECT_EQ(s.results().lrfd->size(), 10u);
    EXPECT_TRUE(s.results().model);
    for (const FindingRecord& f : s.results().findings) EXPECT_NE(f.code.substr(0, 3), "RUN") << f.code;
}

TEST(SessionResults, SummaryRowsAndTheResultTable) {
    core::Project p = session_run_clean_project();
    p.pile_head_loads[1].run_analysis = false;
    Session s(std::move(p));
    EXPECT_EQ(command_error_of([&] { s.summary(); }).message(), "No results: run the analysis first (run).");
    const Reply before = s.command("results");
    EXPECT_FALSE(before.ok);
    EXPECT_EQ(before.text, "No results: run the analysis first (run).");

    const Reply run = s.command("run");
    ASSERT_TRUE(run.ok) << run.text;
    const core::List rows = s.summary();
    const core::Map& off = rows[1].as_map();
    EXPECT_EQ(off.at("converged"), Value(false));
    EXPECT_EQ(off.at("iterations"), Value(0));
    EXPECT_EQ(off.at("abort_reason"), Value("not_run"));

    const Reply results = s.command("summary");
    ASSERT_TRUE(results.ok);
    EXPECT_EQ(results.text, run.text);  // no special analyses, no findings
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> out;
        std::stringstream in(results.text);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Results (y m, M kN\u00B7m, V kN, z m)");
    EXPECT_EQ(lines[1].substr(0, 2), "lc");
    EXPECT_NE(lines[2].find("yes"), std::string::npos);
    // A case that was not run shows why and no values.
    const std::string off_row = lines[3].substr(lines[3].find("not run"));
    std::size_t dashes = 0;
    for (std::size_t at = off_row.find("\u2014"); at != std::string::npos; at = off_row.find("\u2014", at + 1)) ++dashes;
    EXPECT_EQ(dashes, 4u) << lines[3];
    EXPECT_EQ(results.data.as_map().at("units"), Value(s.result_units()));
    // NaN of the case not run equals nothing, so the rows are compared as text.
    EXPECT_EQ(core::repr(results.data.as_map().at("summary")), core::repr(Value(s.summary())));
    EXPECT_EQ(run.data.as_map().keys(), (std::vector<std::string>{"summary", "special", "findings"}));
}

TEST(SessionResults, UnitLabelsOfBothSystems) {
    Session si(session_run_clean_project());
    Session us("US");
    EXPECT_EQ(si.result_units().at("M_max"), Value("kN\u00B7m"));
    EXPECT_EQ(us.result_units().at("depth"), Value("in"));
    EXPECT_EQ(us.result_units().at("M_max"), Value("in\u00B7lbs"));
    EXPECT_EQ(us.result_units().at("slope_top"), Value("rad"));
    EXPECT_EQ(us.result_units().size(), 17u);
}

TEST(RunCommand, ForceWords) {
    core::Project p = session_run_clean_project();
    add_layer_without_material(p);
    const struct {
        const char* line;
        bool ok;
        const char* text_start;
    } cases[] = {
        {"run force=maybe", false, "Expected yes/no, got 'maybe'."},
        {"run", false, "Input errors \u2014 the analysis was not run:"},
        {"run force=no", false, "Input errors \u2014 the analysis was not run:"},
        {"run force=0", false, "Input errors \u2014 the analysis was not run:"},
        {"analyse force=yes", true, "Results (y m"},
    };
    for (const auto& c : cases) {
        Session s(p);
        const Reply r = s.command(c.line);
        EXPECT_EQ(r.ok, c.ok) << c.line;
        EXPECT_EQ(r.text.substr(0, std::string(c.text_start).size()), c.text_start) << c.line;
        EXPECT_EQ(bool(s.results().load_cases), c.ok) << c.line;
    }
}

}  // namespace
}  // namespace kelvara::api

namespace kelvara::api {
namespace {

// A run tells its steps, the layers of its layering correction and its
// load cases, where the front end shows a long export's (the console's step
// line), each after the run's name; a session whose front end shows none
// (the assistant's tools) runs the same without telling anything.
TEST(SessionRun, TellsItsStepsWhereTheFrontEndShowsThem) {
    core::Project p = session_run_clean_project();
    p.layers[0].thickness = 10.0;
    core::Layer below = p.layers[0];
    below.thickness = 30.0;
    p.layers.push_back(below);
    const std::string run = "Run Analysis \u2014 computing\u2026 ";
    struct Door {
        const char* name;
        bool shown;
        std::vector<std::string> steps;
    };
    const Door doors[] = {
        {"a front end showing steps", true,
         {run + "layering correction, layer 1 of 2", run + "layering correction, layer 2 of 2", run + "load case 1 of 2",
          run + "load case 2 of 2"}},
        {"a front end showing none", false, {}},
    };
    for (const Door& door : doors) {
        SCOPED_TRACE(door.name);
        Session s{core::Project(p)};
        std::vector<std::string> told;
        if (door.shown) s.set_export_progress([&told](const std::string& step) { told.push_back(step); });
        EXPECT_EQ(s.run().size(), 2u);
        EXPECT_EQ(told, door.steps);
        EXPECT_FALSE(core::work_steps_heard());
    }
}

}  // namespace
}  // namespace kelvara::api
