// The frame of the pre-run check: input validation first, its own rules on
// pile length, load cases and table sizes, the services it asks, and the
// final order of the findings.
#include "core/model_check/check_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "core/input_validation/input_check.h"
#include "core/model_check/prerun_test_util.h"
#include "core/new_project/blank_project.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "core/project/same_saved.h"

namespace kelvara::core::model_check {

using input_validation::input_errors;

namespace {

namespace testkit = prerun_test;
using CodeList = std::vector<std::string>;

// The baseline for the tests below: they start from this project and change a few fields, so
// whatever is then reported comes from those changes.
TEST(CheckModel, SoundProjectHasNothingToReport) { EXPECT_EQ(prerun_test::codes(testkit::healthy_project()), CodeList{}); }

// Input validation acts as a gate: once it finds errors, the result holds those errors alone and
// the model rules add nothing. The project is broken in both ways to show this.
TEST(CheckModel, MalformedInputGivesOnlyItsInputDataErrors) {
    Project p = testkit::healthy_project();
    p.pile_total_length = std::numeric_limits<double>::quiet_NaN();
    // A thrust row with a single number is malformed. Together with the NaN length it gives at
    // least two errors, so the loop below also checks their order.
    p.sections.push_back(testkit::pile_section("user_nonlinear", Map{{"mphi_thrusts", List{Value(List{Value(1.0)})}}}));
    // Rules that would fire: no load case run, a soil without strength.
    p.pile_head_loads[0].run_analysis = false;
    p.soils[0].params.set("cu", 0);
    const std::vector<std::string> errors = input_errors(p);
    ASSERT_GE(errors.size(), 2u);

    const auto out = testkit::check_project(p);
    // Sizes must agree before out[i] is read, and an equal size also shows that neither the idle
    // load case nor the zero strength added a finding.
    ASSERT_EQ(out.size(), errors.size());
    for (std::size_t i = 0; i < errors.size(); ++i) {
        EXPECT_EQ(out[i], CheckFinding("error", "INPUT-DATA", errors[i], "Correct the indicated field before analysis."));
    }
}

// The blank flag silences the rule for a zero length and for a negative one alike, so a fresh
// project does not open with this error.
TEST(CheckModel, PileLengthMustBePositiveUnlessTheProjectIsNewAndBlank) {
    const struct {
        double length_value;
        bool blank;
        bool expected_value;
    } cases[] = {{0.0, false, true}, {0.0, true, false}, {-1.0, false, true}, {-1.0, true, false}, {10.0, false, false}};
    for (const auto& c : cases) {
        Project p = testkit::healthy_project();
        p.pile_total_length = c.length_value;
        p.is_blank_project = c.blank;
        const auto out = testkit::check_project(p);
        SCOPED_TRACE(testing::Message() << c.length_value << (c.blank ? " blank" : ""));
        // Counts the findings instead of asking whether one exists, so a rule reporting twice
        // fails as well.
        EXPECT_EQ(testkit::having(out, "PILE-LENGTH-ZERO").size(), c.expected_value ? 1u : 0u);
    }
    Project p = testkit::healthy_project();
    p.pile_total_length = 0.0;
    EXPECT_EQ(testkit::only_finding(testkit::check_project(p), "PILE-LENGTH-ZERO"),
              CheckFinding("error", "PILE-LENGTH-ZERO", "The total pile length must be greater than zero.",
                     "Enter the pile length in the Pile Sections step."));
}

TEST(CheckModel, APileWithoutSectionsIsAnError) {
    Project p = testkit::healthy_project();
    // The untouched project gives no such finding, so the one below is due to clearing the
    // sections.
    EXPECT_EQ(testkit::having(testkit::check_project(p), "PILE-NO-SECTIONS").size(), 0u);
    p.sections.clear();
    EXPECT_EQ(testkit::only_finding(testkit::check_project(p), "PILE-NO-SECTIONS"),
              CheckFinding("error", "PILE-NO-SECTIONS", "The pile has no sections.",
                           "Add at least one pile section in the Pile Sections step."));
}

TEST(CheckModel, EveryLoadCaseSwitchedOffIsAConventionalWarning) {
    // The warning needs conventional mode and at least one load case with all of them switched
    // off. One case left on is enough to silence it, and an empty table belongs to LC-NONE
    // instead. The lrfd and nonlinear_ei modes do not raise it.
    const struct {
        const char* mode;
        std::vector<bool> to_run;
        bool expected_value;
    } cases[] = {
        {"conventional", {false, false, false}, true}, {"conventional", {false, true, false}, false},
        {"conventional", {}, false},                   {"lrfd", {false, false, false}, false},
        {"nonlinear_ei", {false}, false},
    };
    for (const auto& c : cases) {
        Project p = testkit::healthy_project();
        p.options.mode = c.mode;
        p.pile_head_loads.clear();
        for (bool j : c.to_run) {
            PileHeadLoad lc;
            lc.v1 = 1.0;
            lc.run_analysis = j;
            p.pile_head_loads.push_back(lc);
        }
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.to_run.size());
        EXPECT_EQ(testkit::having(testkit::check_project(p), "LC-NONE-RUN").size(), c.expected_value ? 1u : 0u);
    }
    Project p = testkit::healthy_project();
    p.pile_head_loads[0].run_analysis = false;
    EXPECT_EQ(testkit::only_finding(testkit::check_project(p), "LC-NONE-RUN"),
              CheckFinding("warning", "LC-NONE-RUN",
                     "Run Analysis is set to No for every load case, so no load case is analysed.",
                     "Set Run Analysis to Yes for the load cases to analyse (special analyses still run)."));
}

// The run refuses a project with nothing to analyse; the check names it
// first, in each mode for the table that mode runs.
TEST(CheckModel, NothingToAnalyseIsNamed) {
    // Each mode looks only at its own table: lrfd at the combinations, the other two at the load
    // cases. So conventional with combinations but no load cases still gives LC-NONE, and lrfd
    // with combinations passes without any load case.
    const struct {
        const char* mode;
        bool load_cases;
        bool combinations;
        std::vector<std::string> expected;
    } cases[] = {
        {"conventional", false, true, {"LC-NONE"}},
        {"nonlinear_ei", false, false, {"LC-NONE"}},
        {"lrfd", true, false, {"LRFD-CASES-NONE"}},
        {"conventional", true, false, {}},
        {"lrfd", false, true, {}},
    };
    for (const auto& c : cases) {
        Project p = testkit::healthy_project();
        p.options.mode = c.mode;
        if (!c.load_cases) p.pile_head_loads.clear();
        if (!c.combinations) p.lrfd_cases.clear();
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.load_cases << " " << c.combinations);
        std::vector<std::string> found;
        // The order of found follows this list of codes, not the order in which the check reports
        // them.
        for (const char* code : {"LC-NONE", "LRFD-CASES-NONE"})
            if (!testkit::having(testkit::check_project(p), code).empty()) found.push_back(code);
        EXPECT_EQ(found, c.expected);
    }
    Project p = testkit::healthy_project();
    p.pile_head_loads.clear();
    p.lrfd_cases.clear();
    // An error where the run refuses; in Nonlinear EI Only mode, which runs
    // no load case, a note.
    EXPECT_EQ(testkit::only_finding(testkit::check_project(p), "LC-NONE"),
              CheckFinding("error", "LC-NONE",
                           "The project has no pile-head load cases, so the analysis (run) has nothing to analyse.",
                           "Add at least one pile-head load case (add loads \u2026)."));
    // Only the mode changes here, so the same message and hint must come back with the level
    // lowered from error to warning.
    p.options.mode = "nonlinear_ei";
    EXPECT_EQ(testkit::only_finding(testkit::check_project(p), "LC-NONE"),
              CheckFinding("warning", "LC-NONE",
                           "The project has no pile-head load cases, so the analysis (run) has nothing to analyse.",
                           "Add at least one pile-head load case (add loads \u2026)."));
    p.options.mode = "lrfd";
    EXPECT_EQ(testkit::only_finding(testkit::check_project(p), "LRFD-CASES-NONE"),
              CheckFinding("error", "LRFD-CASES-NONE",
                           "The project has no LRFD load combinations, so the analysis (run) has nothing to analyse.",
                           "Add at least one LRFD load combination (add lrfdcases \u2026)."));
}

// A parameter past what any pile or soil can have stops the run, named
// with its value in the unit the project stores it in.
TEST(CheckModel, ParametersPastPhysicalLimitsAreErrors) {
    Project p = testkit::healthy_project();
    // 1e308 is huge but finite, so it passes the input validation that stops NaN and reaches the
    // physical limits.
    p.sections[0].params.set("diameter", 1e308);
    // The smallest positive double. It is not zero, yet lies far below the smallest size accepted
    // for a modulus, so the rule has to test a lower bound as well as an upper one. The message
    // prints it with six significant digits as 4.94066e-324.
    p.sections[0].params.set("elastic_mod", 5e-324);
    p.soils[0].params.set("cu", 1e308);
    std::vector<std::string> found;
    for (const CheckFinding& t : testkit::having(testkit::check_project(p), "VALUE-PHYSICAL")) {
        EXPECT_EQ(t.level(), "error");
        found.push_back(t.message() + " | " + t.advice());
    }
    // Sections are reported before soils. The hint names the place to correct: the section by its
    // number, the soil by its name.
    EXPECT_EQ(found, (std::vector<std::string>{
                         "Section 1: diameter = 1e+308 lies past the physical limit of 100000 mm. | Enter a value a "
                         "pile can have for Section 1 in the Pile Sections step.",
                         "Section 1: elastic_mod = 4.94066e-324 must be 0 or at least 1e-06 kPa in size. | Enter a value a "
                         "pile can have for Section 1 in the Pile Sections step.",
                         "Soil material 'Clay': cu = 1e+308 lies past the physical limit of 1e+09 kPa. | Enter a "
                         "value a soil can have for 'Clay' in the Soil Parameters step.",
                     }));
    // A healthy project passes; in US units the limits are told in its
    // units, where 3000 in is a diameter a pile can have.
    EXPECT_TRUE(testkit::having(testkit::check_project(testkit::healthy_project()), "VALUE-PHYSICAL").empty());
    // Switching the units does not convert the stored numbers, so 3000 is now read as inches. That
    // is 76200 mm, below the limit of 100000 mm, and the diameter is no longer reported.
    p.options.units = "US";
    p.sections[0].params.set("diameter", 3000.0);
    const auto us = testkit::having(testkit::check_project(p), "VALUE-PHYSICAL");
    // The modulus and the soil strength remain out of range. The lower bound is converted for the
    // message: 1e-06 kPa / 6.894757 = 1.45038e-07 psi.
    ASSERT_EQ(us.size(), 2u);
    EXPECT_EQ(us[0].message(), "Section 1: elastic_mod = 4.94066e-324 must be 0 or at least 1.45038e-07 psi in size.");

    // The project's own numbers, on their size alone.
    Project r = testkit::healthy_project();
    r.pile_head_loads[0].v1 = 1e308;
    // The limit applies to the size, not the sign: 2e9 exceeds 1e9, and the message keeps the
    // minus sign.
    r.pile_head_loads[0].axial = -2e9;
    r.layers[0].thickness = 5000.0;
    r.soils[0].gamma_sat = 1e308;
    // Would fail the 1000 m limit that applies to a layer thickness, but no message is expected
    // for it.
    r.top_elevation = 4500.0;              // a height above a datum
    r.options.convergence_tol = 1e-300;  // a tolerance may be as small as it likes
    std::vector<std::string> own;
    for (const CheckFinding& t : testkit::having(testkit::check_project(r), "VALUE-PHYSICAL")) own.push_back(t.message());
    // The findings come in the order layers, loads, soils, not in the order the values were set
    // above. Indexes in the messages count from 1, so layers[0] is shown as layers[1].
    EXPECT_EQ(own, (std::vector<std::string>{
                       "layers[1].thickness = 5000 lies past the physical limit of 1000 m.",
                       "loads[1].v1 = 1e+308 lies past the physical limit of 1e+09 kN.",
                       "loads[1].axial = -2e+09 lies past the physical limit of 1e+09 kN.",
                       "soils[1].gamma_sat = 1e+308 lies past the physical limit of 1e+09 kN/m\u00b3.",
                   }));
}

TEST(CheckModel, LoadTablesHoldAtMostOneHundredRows) {
    Project p = testkit::healthy_project();
    p.pile_head_loads.assign(100, p.pile_head_loads[0]);
    // Exactly 100 rows are still allowed; the error starts with row 101.
    EXPECT_EQ(prerun_test::codes(p), CodeList{});
    p.pile_head_loads.push_back(p.pile_head_loads[0]);
    p.pile_head_loads[7].run_analysis = false;  // counted all the same
    EXPECT_EQ(testkit::only_finding(testkit::check_project(p), "LC-MAX"),
              CheckFinding("error", "LC-MAX", "The project has 101 pile-head load cases; up to 100 are allowed.",
                     "Remove pile-head load cases until 100 remain, or split the analysis into two projects."));

    // Conventional mode counts the LRFD tables too; the order is fixed.
    LRFDCase c;
    c.factors = List(13, Value(1.0));
    // The two LRFD tables get different sizes, 101 and 102, so a message that counted the wrong
    // table would show the wrong number.
    p.lrfd_cases.assign(101, c);
    p.lrfd_loads.assign(102, LRFDLoad{});
    const auto out = testkit::check_project(p);
    // The unfactored loads come before the combinations although the combinations were filled
    // first. LC-MAX is still there because the 101 load cases were kept.
    EXPECT_EQ(prerun_test::codes(out), (CodeList{"LC-MAX", "LRFD-LOADS-MAX", "LRFD-CASES-MAX"}));
    EXPECT_EQ(out[1].message(), "The project has 102 unfactored LRFD loads; up to 100 are allowed.");
    EXPECT_EQ(out[2].advice(),
              "Remove LRFD load combinations until 100 remain, or split the analysis into two projects.");
}

TEST(CheckModel, ErrorsComeFirstAndEachLevelKeepsRuleOrder) {
    Project p = testkit::healthy_project();
    p.pile_head_loads[0].run_analysis = false;     // step 4: warning
    p.pile_head_loads[0].compute_top_y_vs_l = true;  // step 15: warning
    p.pile_head_loads[0].load_type = 4;
    p.layers[0].thickness = 5.0;  // soil rules, last: error
    const auto out = testkit::check_project(p);
    // The layer error comes from the last group of rules but moves to the front. The two warnings
    // follow in the order in which their steps ran, so sorting by level must not disturb the order
    // within a level.
    EXPECT_EQ(prerun_test::codes(out), (CodeList{"PROFILE-ABOVE-TIP", "LC-NONE-RUN", "TOPY-BC"}));

    // Without errors the steps keep their order.
    p.layers[0].thickness = 12.0;
    EXPECT_EQ(prerun_test::codes(p), (CodeList{"LC-NONE-RUN", "TOPY-BC"}));
}

// A stand-in engine whose concrete sections all give a 150-point curve
// peaking at a concrete strain of 0.002.
class CurveMphi : public testkit::Mphi {
public:
    std::shared_ptr<const MphiFiberModel> section_to_fiber(const Section&, std::string_view) const override {
        // An empty model is enough, because concrete_mphi_points below ignores the model it is
        // given.
        return std::make_shared<MphiFiberModel>();
    }
    // Section name and axial load together keep the curves of different sections or loads apart.
    // std::to_string writes six decimals, so loads that differ by less than that would share a
    // key.
    std::string mphi_key(const Section& s, std::string_view, double P, std::string_view) const override {
        return "periksa-test|" + s.name + "|" + std::to_string(P);
    }
    std::vector<MphiCurvePoint> concrete_mphi_points(const Section&, std::string_view, double,
                                             const MphiFiberModel&) const override {
        std::vector<MphiCurvePoint> t(150, MphiCurvePoint{1.0, 0.001});
        // Index 40 becomes the peak, with moment 50 at strain 0.002; the other 149 points stay
        // flat at moment 1 and strain 0.001.
        t[40] = {50.0, 0.002};
        return t;
    }
};

TEST(CheckModel, TheQuickCheckLeavesOutOnlyTheMomentCurvatureDiagnostics) {
    Project p = testkit::healthy_project();
    p.sections[0] = testkit::pile_section("round_concrete", Map{{"diameter", 800.0}, {"cover", 75.0}, {"confined", true}});
    p.sections[0].name = "Shaft";
    p.pile_head_loads[0].run_analysis = false;
    const CurveMphi engine;
    // The same project and engine run in both modes, so any difference between the two lists is
    // due to the second argument.
    const auto full_run = check_model(p, false, testkit::FakeSpecialService(), engine);
    const auto fast = check_model(p, true, testkit::FakeSpecialService(), engine);
    // Confinement is on but the section has no transverse steel data, hence the two CONF findings.
    // The point limit is not reported for this confined section.
    EXPECT_EQ(prerun_test::codes(full_run), (CodeList{"CONF-SPACING", "LC-NONE-RUN", "CONF-NO-REBAR", "MPHI-EPS003"}));
    Project q = p;
    q.sections[0].params.set("confined", false);
    // Without confinement both CONF findings go away and MPHI-POINT-LIMIT appears for the same
    // 150-point curve.
    EXPECT_EQ(prerun_test::codes(check_model(q, false, testkit::FakeSpecialService(), engine)), (CodeList{"LC-NONE-RUN", "MPHI-EPS003", "MPHI-POINT-LIMIT"}));
    // The quick check of the same project keeps the load case warning and drops both curve
    // findings.
    EXPECT_EQ(prerun_test::codes(check_model(q, true, testkit::FakeSpecialService(), engine)), (CodeList{"LC-NONE-RUN"}));
    std::vector<CheckFinding> without_mphi;
    for (const auto& t : full_run)
        if (t.code() != "MPHI-EPS003" && t.code() != "MPHI-POINT-LIMIT") without_mphi.push_back(t);
    // Comparing the whole lists shows that the quick check loses no other finding and also keeps
    // the order.
    EXPECT_EQ(fast, without_mphi);
}

TEST(CheckModel, TheProgramsOwnEngineRunsTheFullCheck) {
    const Project p = testkit::healthy_project();
    EXPECT_EQ(check_model(p, true), std::vector<CheckFinding>{});
    EXPECT_EQ(check_model(p, false), std::vector<CheckFinding>{});
}

TEST(CheckModel, CancellationOfTheDiagnosticsReachesTheCaller) {
    class Cancelling : public CurveMphi {
    public:
        // Asks to stop from the first query on, so the diagnostics cannot complete.
        bool cancel() const override { return true; }
    };
    Project p = testkit::healthy_project();
    p.sections[0] = testkit::pile_section("round_concrete", Map{{"diameter", 800.0}, {"cover", 75.0}});
    try {
        // Cancelling must leave the function as a Cancelled exception; it is neither turned into a
        // finding nor answered with a partial list.
        check_model(p, false, testkit::FakeSpecialService(), Cancelling());
        FAIL() << "not cancelled";
    } catch (const Cancelled& e) {
        EXPECT_STREQ(e.what(), "Model check cancelled by the user.");
    }
    // The quick check leaves out the diagnostics, so the same engine cannot stop it and the call
    // returns normally.
    EXPECT_NO_THROW(check_model(p, true, testkit::FakeSpecialService(), Cancelling()));
}

// The axial loads of the combinations come from a service that can fail. The check then treats
// them as unknown and skips the rule that needs them, rather than failing as a whole or guessing
// from part of the data.
TEST(CheckModel, LrfdCombinationsThatFailLeaveTheAxialLoadsUnknown) {
    Project p = testkit::healthy_project();
    p.options.mode = "lrfd";
    p.sections.push_back(testkit::user_nonlinear(List{}));
    // A distributed load in lrfd mode gives LRFD-DIST. Its presence in each result below shows
    // that the other rules still ran after the service failed.
    p.distributed_loads.push_back({});
    testkit::FakeSpecialService specials;
    specials.combination = [](const Project&) {
        // One combination without an axial load makes the whole set unknown; the 100 of the first
        // one is not used on its own.
        return std::vector<Map>{Map{{"axial", 100.0}}, Map{{"V", 1.0}}};  // no "axial"
    };
    // The other rules still report; the section gets no one-thrust warning.
    EXPECT_EQ(prerun_test::codes(testkit::check_project(p, specials)), (CodeList{"LRFD-DIST"}));
    // An exception from the service is caught inside the check and has the same effect as the
    // missing key.
    specials.combination = [](const Project&) -> std::vector<Map> { throw ZeroDivisionError("float division by zero"); };
    EXPECT_EQ(prerun_test::codes(testkit::check_project(p, specials)), (CodeList{"LRFD-DIST"}));
    // The program's own service is not built yet and counts as such a failure.
    EXPECT_EQ(prerun_test::codes(check_model(p, true, special_service(), testkit::Mphi())), (CodeList{"LRFD-DIST"}));
    // Now each combination has an axial load, the second as numeric text. With 100 and 250 known,
    // the one-thrust warning for the added section appears.
    specials.combination = [](const Project&) { return std::vector<Map>{Map{{"axial", 100.0}}, Map{{"axial", "250"}}}; };
    EXPECT_EQ(prerun_test::codes(testkit::check_project(p, specials)), (CodeList{"USERMPHI-ONE-THRUST", "LRFD-DIST"}));
}

TEST(CheckModel, TheCheckLeavesTheProjectUnchanged) {
    Project p = testkit::healthy_project();
    p.pile_head_loads[0].run_analysis = false;
    // The cover of 150 equals the radius of the 300 mm section, so no room is left for a bar ring.
    // Such odd data, with the special analyses switched on below, leads the check through more of
    // its rules.
    p.sections.push_back(testkit::pile_section("round_concrete", Map{{"diameter", 300.0}, {"cover", 150.0}, {"bundle", "b4"}}));
    p.special.buckling_enabled = true;
    p.special.var_len_enabled = true;
    // The state is recorded twice, as JSON text and as a copy, because the two comparisons below
    // work in different ways: one on the written text, the other on the project objects.
    const std::string before = to_json(Value(to_dict(p)));
    const Project duplicate = p;
    const auto a = testkit::check_project(p);
    // Guards the test itself: with no findings, an unchanged project would prove little.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(to_json(Value(to_dict(p))), before);
    EXPECT_TRUE(core::project::same_saved(p, duplicate));
    // A second run must give equal findings in the same order, so no result may depend on an
    // earlier run.
    EXPECT_EQ(testkit::check_project(p), a);
}

TEST(CheckModel, BlankProjectIsExemptOnlyFromThePileLengthRule) {
    // The new project's elastic section has no modulus yet, its soft clay no
    // strength and no unit weight, and its 5 m layer ends above the 10 m
    // pile's tip.
    Project p = new_project::blank_project();
    const CodeList expected_value = {"ELASTIC-PROPS", "SOIL-STRENGTH-ZERO", "PROFILE-ABOVE-TIP", "GAMMA-MISSING"};
    // The quick check with the program's own engine and the run through the test helper must agree
    // on this list.
    EXPECT_EQ(prerun_test::codes(check_model(p, true)), expected_value);
    EXPECT_EQ(prerun_test::codes(testkit::check_project(p)), expected_value);
    // The blank flag is still set, so a zero length is accepted.
    p.pile_total_length = 0.0;
    EXPECT_EQ(testkit::having(testkit::check_project(p), "PILE-LENGTH-ZERO").size(), 0u);
    // Only the flag changes here, so the error that now appears shows that the flag alone had held
    // it back, not some other property of the new project.
    p.is_blank_project = false;
    EXPECT_EQ(testkit::having(testkit::check_project(p), "PILE-LENGTH-ZERO").size(), 1u);
}

}  // namespace
}  // namespace kelvara::core::model_check
