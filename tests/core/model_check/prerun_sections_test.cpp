// Section rules of the pre-run check: user-defined bending curves, section
// data and the bar catalogue, reinforcement and strand limits.
#include <gtest/gtest.h>

#include <fstream>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/catalog/custom_rebar.h"
#include "core/model_check/check_model.h"
#include "core/model_check/prerun_test_util.h"
#include "core/section_props/gross_props.h"
#include "support/temp_dir.h"

namespace kelvara::core::model_check {

using catalog::CUSTOM_REBAR_FILE;

namespace {

namespace testkit = prerun_test;
using testkit::codes;
using CodeList = std::vector<std::string>;

// One thrust row: the thrust and its (curvature, moment) points.
Value thrust_row(double thrust, std::vector<std::pair<double, double>> points = {{1e-4, 50.0}, {2e-4, 80.0}}) {
    // Gives the nested list [thrust, [[curvature, moment], ...]]. The default curve has two points
    // with positive curvature, so it breaks neither the empty-curve nor the zero-curvature rule;
    // thrust_row(100.0, {}) gives [100, []], a thrust without a curve.
    List pts;
    for (const auto& [phi, m] : points) pts.push_back(Value(List{Value(phi), Value(m)}));
    return Value(List{Value(thrust), Value(std::move(pts))});
}

// Makes one load case per axial load, in the given order. The healthy project's own cases are
// removed first, so the argument alone decides how many different axial loads the rules can count.
Project with_loads(std::vector<double> axial_loads) {
    Project p = testkit::healthy_project();
    p.pile_head_loads.clear();
    for (double a : axial_loads) {
        PileHeadLoad lc;
        lc.v1 = 10.0;
        lc.axial = a;
        p.pile_head_loads.push_back(lc);
    }
    return p;
}

TEST(PrerunUserNonlinear, OneThrustLevelAgainstSeveralAxialLoads) {
    Project p = with_loads({0.0, 500.0});
    // The section is added behind the healthy one, which is why the messages call it Section 2.
    p.sections.push_back(testkit::user_nonlinear(List{thrust_row(0.0)}));
    EXPECT_EQ(testkit::only_finding(testkit::check_project(p), "USERMPHI-ONE-THRUST"),
              CheckFinding("warning", "USERMPHI-ONE-THRUST",
                     "Section 2 (User-Defined Nonlinear) has bending data for only one axial thrust, but the analysis "
                     "uses 2 different axial loads.",
                     "The single curve is used for every axial load. Enter curves for at least two axial thrust "
                     "levels so the bending stiffness can be interpolated by axial load."));
    // No thrust row at all is treated like one row: an empty list and a missing key both still
    // give the warning. It goes away once there are two levels.
    p.sections[1].params.set("mphi_thrusts", List{});
    EXPECT_EQ(codes(p), CodeList{"USERMPHI-ONE-THRUST"});
    p.sections[1].params.erase("mphi_thrusts");
    EXPECT_EQ(codes(p), CodeList{"USERMPHI-ONE-THRUST"});
    p.sections[1].params.set("mphi_thrusts", List{thrust_row(0.0), thrust_row(500.0)});
    EXPECT_EQ(codes(p), CodeList{});
    // A load case that is not run still uses its axial load.
    p.sections[1].params.set("mphi_thrusts", List{thrust_row(0.0)});
    p.pile_head_loads[1].run_analysis = false;
    EXPECT_EQ(codes(p), CodeList{"USERMPHI-ONE-THRUST"});

    // Each row pairs a mode with its axial loads. Loads are compared after rounding: 100.0000004
    // becomes 100.000000 and equals 100, while 100.000002 stays different and makes two loads. In
    // nonlinear_ei mode even 0 and 500 give no warning.
    const struct {
        const char* mode;
        std::vector<double> axial_loads;
        bool expected_value;
    } cases[] = {
        {"conventional", {100.0, 100.0000004}, false},  // equal to 6 decimals
        {"conventional", {100.0, 100.000002}, true},
        {"conventional", {5.0, 5.0, 5.0}, false},
        {"nonlinear_ei", {0.0, 500.0}, false},
    };
    for (const auto& c : cases) {
        Project q = with_loads(c.axial_loads);
        q.options.mode = c.mode;
        q.sections.push_back(testkit::user_nonlinear(List{thrust_row(0.0)}));
        SCOPED_TRACE(c.mode);
        // Looks at this one code, so other findings that a mode may bring do not disturb the row.
        EXPECT_EQ(testkit::having(testkit::check_project(q), "USERMPHI-ONE-THRUST").size(), c.expected_value ? 1u : 0u);
    }
}

TEST(PrerunUserNonlinear, LrfdCountsTheFactoredAxialLoadsOfTheCombinations) {
    // Both load cases have axial load 0. A count of 2 in the message can therefore come only from
    // the combinations that the fake service returns below.
    Project p = with_loads({0.0, 0.0});
    p.options.mode = "lrfd";
    p.sections[0] = testkit::user_nonlinear(List{thrust_row(0.0)});
    testkit::FakeSpecialService specials;
    specials.combination = [](const Project&) {
        // Three combinations hold two different loads, since 10.0000001 rounds to 10.000000 at six
        // decimals and equals the first.
        return std::vector<Map>{Map{{"axial", 10.0}}, Map{{"axial", 20.0}}, Map{{"axial", 10.0000001}}};
    };
    EXPECT_EQ(testkit::only_finding(testkit::check_project(p, specials), "USERMPHI-ONE-THRUST").message(),
              "Section 1 (User-Defined Nonlinear) has bending data for only one axial thrust, but the analysis uses 2 "
              "different axial loads.");
}

TEST(PrerunUserNonlinear, EmptyCurvesAndMomentsAtZeroCurvature) {
    // A code appears once per section even when several thrusts are at fault, as with rows 2 and 3
    // both empty. A point at the origin is allowed because its moment is zero too; a negative
    // moment at zero curvature counts like a positive one, and a curvature of 0.000001 is not
    // taken as zero.
    const struct {
        const char* label;
        List rows;
        CodeList expected_value;
    } cases[] = {
        {"rows 2 and 3 empty", List{thrust_row(0.0), thrust_row(100.0, {}), thrust_row(200.0, {})}, {"USERMPHI-EMPTY-CURVE"}},
        {"origin point", List{thrust_row(0.0, {{0.0, 0.0}, {1e-4, 5.0}})}, {}},
        {"moment at zero curvature", List{thrust_row(0.0), thrust_row(50.0, {{0.0, 12.5}})}, {"USERMPHI-ZERO-CURVATURE"}},
        {"tiny curvature", List{thrust_row(0.0, {{0.000001, 12.5}})}, {}},
        {"both", List{thrust_row(0.0, {{0.0, -3.0}}), thrust_row(100.0, {})},
         {"USERMPHI-EMPTY-CURVE", "USERMPHI-ZERO-CURVATURE"}},
    };
    for (const auto& c : cases) {
        Project p = testkit::healthy_project();
        p.sections.push_back(testkit::user_nonlinear(c.rows));
        SCOPED_TRACE(c.label);
        EXPECT_EQ(codes(p), c.expected_value);
    }
    Project p = testkit::healthy_project();
    // Thrusts 2 and 3 both lack a curve. The message names the first of them, counting thrusts
    // from one.
    p.sections.push_back(testkit::user_nonlinear(List{thrust_row(0.0), thrust_row(100.0, {}), thrust_row(200.0, {})}));
    EXPECT_EQ(testkit::only_finding(testkit::check_project(p), "USERMPHI-EMPTY-CURVE"),
              CheckFinding("error", "USERMPHI-EMPTY-CURVE",
                     "Section 2 (User-Defined Nonlinear): axial thrust #2 has no bending curve.",
                     "Enter the bending curve points for every axial thrust, or remove the empty thrust."));
    // The bad point is the second of its curve, behind one with positive curvature, so a rule that
    // looked at the first point alone would miss it. The message gives the number of the thrust,
    // not of the point.
    p.sections[1].params.set("mphi_thrusts", List{thrust_row(0.0), thrust_row(1.0), thrust_row(2.0, {{1e-4, 1.0}, {0.0, 12.5}})});
    EXPECT_EQ(testkit::only_finding(testkit::check_project(p), "USERMPHI-ZERO-CURVATURE"),
              CheckFinding("error", "USERMPHI-ZERO-CURVATURE",
                     "Section 2 (User-Defined Nonlinear): axial thrust #3 has a point with zero curvature but a "
                     "non-zero moment.",
                     "Give that point a positive curvature, or remove it."));

    // After the final order these errors stand before the warnings.
    Project q = with_loads({0.0, 100.0});
    // Section 2 breaks two rules with one row: it has a moment at zero curvature, and a single
    // thrust against axial loads 0 and 100. Section 3 has two thrusts, so the two lists differ as
    // well and all three codes appear.
    q.sections.push_back(testkit::user_nonlinear(List{thrust_row(0.0, {{0.0, 4.0}})}));
    q.sections.push_back(testkit::user_nonlinear(List{thrust_row(0.0), thrust_row(100.0)}));
    EXPECT_EQ(codes(q), (CodeList{"USERMPHI-ZERO-CURVATURE", "USERMPHI-ONE-THRUST", "USERMPHI-THRUST-DIFF"}));
}

TEST(PrerunUserNonlinear, AllSectionsUseTheThrustLevelsOfTheLastOne) {
    // Builds one section per entry. An empty list stands for an elastic section, not for a
    // user-defined section without thrusts, so a test can put another type between two
    // user-defined ones.
    const auto make_project = [](std::vector<List> levels) {
        Project p = testkit::healthy_project();
        p.sections.clear();
        for (const List& l : levels) {
            if (l.empty()) {
                p.sections.push_back(testkit::elastic_section());
                continue;
            }
            p.sections.push_back(testkit::user_nonlinear(l));
        }
        return p;
    };
    // A single user-defined section has nothing to differ from.
    EXPECT_EQ(codes(make_project({List{thrust_row(0.0), thrust_row(5.0)}})), CodeList{});
    // The lists differ in length, 2 against 3 thrusts, with an elastic section between them. The
    // elastic one is not compared but does count in the numbering, so the last user-defined
    // section is called Section 3.
    const auto out = testkit::check_project(make_project({List{thrust_row(0.0), thrust_row(100.0)}, List{}, List{thrust_row(0.0), thrust_row(100.0), thrust_row(200.0)}}));
    EXPECT_EQ(testkit::only_finding(out, "USERMPHI-THRUST-DIFF"),
              CheckFinding("warning", "USERMPHI-THRUST-DIFF",
                     "The user-defined nonlinear sections have different axial thrust values. One set of thrust values "
                     "is used for all of them: the values of Section 3 (the last one).",
                     "Open the first user-defined nonlinear section and press OK to copy its thrust values to the "
                     "others."));
    // Equal to 9 decimals.
    EXPECT_EQ(codes(make_project({List{thrust_row(0.0), thrust_row(100.0000000004)}, List{thrust_row(0.0), thrust_row(100.0)}})), CodeList{});
    // At nine decimals 100.000000002 keeps its last digit and differs from 100, whereas the
    // 0.0000000004 above is rounded away.
    EXPECT_EQ(codes(make_project({List{thrust_row(0.0), thrust_row(100.000000002)}, List{thrust_row(0.0), thrust_row(100.0)}})),
              CodeList{"USERMPHI-THRUST-DIFF"});
    // The first and last sections agree at thrust 1 and only the middle one has 2. Comparing just
    // the first with the last would find nothing, so the sections between them must be compared
    // too.
    const auto three = testkit::check_project(make_project({List{thrust_row(1.0)}, List{thrust_row(2.0)}, List{thrust_row(1.0)}}));
    EXPECT_NE(testkit::only_finding(three, "USERMPHI-THRUST-DIFF").message().find("Section 3 (the last one)"), std::string::npos);
}

TEST(PrerunSectionData, ElasticSectionsMustEvaluate) {
    Project p = testkit::healthy_project();
    p.sections = {testkit::elastic_section(0, 4), testkit::elastic_section(4, 10)};
    p.sections[1].params.set("elastic_mod", 0.0);
    p.sections[1].params.set("diameter_bottom", -5.0);  // would fail at the bottom too
    std::string error_message;
    try {
        // The expected text is taken from the exception of gross_props itself, so the test follows
        // that function's wording and requires the check to pass it on unchanged.
        section_props::gross_props(p.sections[1], "SI", 0.0);
    } catch (const SectionError& e) {
        error_message = e.what();
    }
    // If gross_props did not throw, the text would stay empty and the comparison below would prove
    // nothing, so the test stops here.
    ASSERT_FALSE(error_message.empty());
    // The whole list is compared: two bad values in Section 2 still give one finding, and Section
    // 1 gives none. The section number stands in the advice because the message is the text of the
    // exception.
    EXPECT_EQ(testkit::check_project(p), (std::vector<CheckFinding>{CheckFinding(
                               "error", "ELASTIC-PROPS", error_message,
                               "Correct the geometry and elastic properties of Section 2 before analysis.")}));

    // A bottom that cannot be evaluated is found when a bottom key is there.
    Project q = testkit::healthy_project();
    q.sections[0].params.set("diameter_bottom", -5.0);
    EXPECT_EQ(codes(q), CodeList{"ELASTIC-PROPS"});
    // Types other than the elastic ones are left to their own rules.
    Project r = testkit::healthy_project();
    r.sections[0].type_key = "round_concrete";
    r.sections[0].params = Map{{"diameter", 600.0}, {"cover", 75.0}};
    // Only this code is looked for, since the sparse parameters of the new type may well bring
    // findings of other rules.
    EXPECT_EQ(testkit::having(testkit::check_project(r), "ELASTIC-PROPS").size(), 0u);
}

// Points the settings folder at a new temporary directory for each test, so a custom rebar
// catalogue on the computer that runs the tests cannot make an unknown bar size known. A test that
// needs such a catalogue writes the file into dir_ itself.
class PrerunBarCatalogue : public ::testing::Test {
protected:
    kelvara::testing::TempDir dir_;
    // Must be declared after dir_: members are initialised in the order of declaration and this
    // one reads the path of dir_. Destruction runs the other way, so the variable's scope ends
    // before that of the directory.
    kelvara::testing::ScopedEnv env_{"KELVARA_SETTINGS_DIR", dir_.path().c_str()};

    // Makes a round concrete section with eight bars. The entries of extra are set after the
    // defaults, so they add keys or replace them, including the bar size.
    static Section bar_law(const std::string& bar_size, Map extra = {}) {
        Map p{{"diameter", 800.0}, {"cover", 75.0}, {"num_bars", 8}, {"bar_size", bar_size}};
        for (const auto& [k, v] : extra) p.set(k, v);
        return testkit::pile_section("round_concrete", p);
    }
};

TEST_F(PrerunBarCatalogue, UnknownBarSizesAreNamedUpToSix) {
    Project p = testkit::healthy_project();
    p.sections.clear();
    // Six unknown names are the most that the message lists in full, and it then ends with a plain
    // full stop. The seventh section added below is not named; an ellipsis after the sixth takes
    // its place.
    for (int i = 1; i <= 6; ++i) p.sections.push_back(bar_law("Bar " + std::to_string(i)));
    const std::string advice =
        "Add the bar under Tools \u25B8 Edit Custom Rebar Data, or choose a catalogue bar size in the Pile Sections "
        "step.";
    EXPECT_EQ(testkit::only_finding(testkit::check_project(p), "BAR-SIZE-UNKNOWN"),
              CheckFinding("error", "BAR-SIZE-UNKNOWN",
                     "Bar sizes not found in the bar catalogue or in the custom rebar catalogue of this computer: "
                     "section 1 'Bar 1'; section 2 'Bar 2'; section 3 'Bar 3'; section 4 'Bar 4'; section 5 'Bar 5'; "
                     "section 6 'Bar 6'.",
                     advice));
    p.sections.push_back(bar_law("Bar 7"));
    EXPECT_EQ(testkit::only_finding(testkit::check_project(p), "BAR-SIZE-UNKNOWN").message(),
              "Bar sizes not found in the bar catalogue or in the custom rebar catalogue of this computer: section 1 "
              "'Bar 1'; section 2 'Bar 2'; section 3 'Bar 3'; section 4 'Bar 4'; section 5 'Bar 5'; section 6 'Bar "
              "6' \u2026.");

    // Two names in one section: the bar and the tie.
    Project q = testkit::healthy_project();
    // The bar and the tie are separate entries under the same section number, bar first, so the
    // limit of six applies to names and not to sections.
    q.sections = {bar_law("Bar A", {{"n_trans", 6}, {"tr_bar_size", "Tie B"}})};
    EXPECT_EQ(testkit::only_finding(testkit::check_project(q), "BAR-SIZE-UNKNOWN").message(),
              "Bar sizes not found in the bar catalogue or in the custom rebar catalogue of this computer: section 1 "
              "'Bar A'; section 1 'Tie B'.");

    // A damaged catalogue of this computer is said in the hint.
    std::ofstream(dir_.path() / CUSTOM_REBAR_FILE) << "{not json";
    // A catalogue that cannot be read does not stop the check. The same finding is still given,
    // and its usual advice follows one extra sentence.
    EXPECT_EQ(testkit::only_finding(testkit::check_project(q), "BAR-SIZE-UNKNOWN").advice(),
              "The custom rebar catalogue could not be read. " + advice);
}

// A file that keeps the area and diameter of an earlier bar size beside a
// new one is run with the stored values: the check says so, with both pairs.
TEST_F(PrerunBarCatalogue, StoredBarValuesOfAnotherSizeAreNamed) {
    Project p = testkit::healthy_project();
    p.options.units = "SI";
    // The stored pair, 804 and 32, fits a 32 mm bar: 32 x 32 x pi / 4 is about 804. The named size
    // has 491 and 25, so both values disagree, and the message prints both pairs in the unit of
    // the project.
    p.sections = {bar_law("Euro 25 mm", {{"bar_area", 804}, {"bar_dia", 32}})};
    const std::string advice =
        "Choose the bar size again in the section editor, or set the bar size to the one the stored values belong "
        "to (custom for a bar of your own).";
    EXPECT_EQ(testkit::only_finding(testkit::check_project(p), "BAR-SIZE-MISMATCH"),
              CheckFinding("warning", "BAR-SIZE-MISMATCH",
                           "Section 1 stores Bar Area 804 mm\u00B2 and Bar Diameter 32 mm, but its bar size 'Euro 25 "
                           "mm' has 491 mm\u00B2 and 25 mm in the bar catalogue; the analysis uses the stored values.",
                           advice));

    // One of the two is enough; a value not stored is said as none.
    p.options.units = "US";
    // The area 0.79 agrees with the catalogue and only the diameter differs, 1.128 against 1.
    p.sections = {bar_law("US Std. #8", {{"bar_area", 0.79}, {"bar_dia", 1.128}})};
    EXPECT_EQ(testkit::only_finding(testkit::check_project(p), "BAR-SIZE-MISMATCH").message(),
              "Section 1 stores Bar Area 0.79 in\u00B2 and Bar Diameter 1.128 in, but its bar size 'US Std. #8' has "
              "0.79 in\u00B2 and 1 in in the bar catalogue; the analysis uses the stored values.");
    // A missing area is printed as "none" and is not filled in from the catalogue, while the
    // stored diameter is still compared.
    p.sections = {bar_law("US Std. #8", {{"bar_dia", 1.128}})};
    EXPECT_EQ(testkit::only_finding(testkit::check_project(p), "BAR-SIZE-MISMATCH").message(),
              "Section 1 stores Bar Area none and Bar Diameter 1.128 in, but its bar size 'US Std. #8' has "
              "0.79 in\u00B2 and 1 in in the bar catalogue; the analysis uses the stored values.");

    // Values of the size itself, to a printed figure's rounding, values of a
    // custom bar, and a plain section say nothing.
    p.options.units = "SI";
    // The comparison leaves room for rounding and converts units. A 32 mm bar has about 804.25
    // mm², stored as 804; a #8 bar has 0.79 in², which is 0.79 x 645.16 = 509.68 mm², stored as
    // 509.7, and its 1 in is 25.4 mm. The last row holds values that are reported above, but its
    // section is marked as having no bars.
    const std::vector<Section> agreeing = {
        bar_law("Euro 32 mm", {{"bar_area", 804.0}, {"bar_dia", 32.0}}),
        bar_law("US Std. #8", {{"bar_area", 509.7}, {"bar_dia", 25.4}}),
        bar_law("US Std. #8"),
        bar_law("custom", {{"bar_area", 700.0}, {"bar_dia", 30.0}, {"bar_area_manual", true}}),
        bar_law("Euro 25 mm", {{"bar_area", 804.0}, {"bar_dia", 32.0}, {"plain_no_rebars", true}}),
    };
    for (const Section& sec : agreeing) {
        p.sections = {sec};
        EXPECT_TRUE(testkit::having(testkit::check_project(p), "BAR-SIZE-MISMATCH").empty())
            << core::str(Value(sec.params));
    }
    // Every section of several is named with its own number.
    p.sections = {bar_law("Euro 32 mm", {{"bar_area", 804.0}, {"bar_dia", 32.0}}),
                  bar_law("Euro 25 mm", {{"bar_area", 804.0}, {"bar_dia", 32.0}})};
    // Section 1 agrees with its size and Section 2 does not. The single finding must carry the
    // position in the project, not the position among the faulty sections.
    const auto found = testkit::having(testkit::check_project(p), "BAR-SIZE-MISMATCH");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].message().starts_with("Section 2 stores")) << found[0].message();
}

TEST_F(PrerunBarCatalogue, ConfinedSectionsWithManualOrNoBars) {
    // A manual pattern without any layout breaks both rules at once, as a degenerate combination
    // and as a confined section without bars. The elastic row has the same confined and manual
    // keys but gives nothing, so the type matters as well as the keys.
    const struct {
        const char* label;
        const char* type;
        Map params;
        CodeList expected_value;
    } cases[] = {
        {"manual, no bars", "rect_concrete",
         Map{{"width", 600.0}, {"depth", 600.0}, {"confined", true}, {"tr_spacing", 100.0}, {"pattern", "manual"}},
         {"CONF-MANUAL-DEGENERATE", "CONF-NO-REBAR"}},
        {"plain", "round_concrete",
         Map{{"diameter", 600.0}, {"confined", true}, {"tr_spacing", 100.0}, {"plain_no_rebars", true}},
         {"CONF-NO-REBAR"}},
        {"circle with bars", "round_concrete",
         Map{{"diameter", 600.0}, {"confined", true}, {"tr_spacing", 100.0}, {"num_bars", 8}}, {}},
        {"not confined", "rect_concrete", Map{{"width", 600.0}, {"depth", 600.0}, {"pattern", "manual"}}, {}},
        {"elastic", "elastic",
         Map{{"structural_shape", "circular"}, {"elastic_mod", 2.5e7}, {"diameter", 600.0}, {"inertia", 6.4e9},
             {"confined", true}, {"tr_spacing", 100.0}, {"pattern", "manual"}},
         {}},
    };
    for (const auto& c : cases) {
        Project p = testkit::healthy_project();
        p.sections = {testkit::pile_section(c.type, c.params)};
        SCOPED_TRACE(c.label);
        // Collects the codes that start with CONF-, in the order found. The sections are given few
        // parameters, and findings of other rules about them are not the subject here.
        CodeList k;
        for (const auto& t : testkit::check_project(p))
            if (t.code().rfind("CONF-", 0) == 0) k.push_back(t.code());
        EXPECT_EQ(k, c.expected_value);
    }
    Project p = testkit::healthy_project();
    // Uses the first row of the table again, now behind the healthy section, to fix the full
    // wording with section number 2.
    p.sections.push_back(testkit::pile_section("rect_concrete", cases[0].params));
    const auto out = testkit::check_project(p);
    EXPECT_EQ(testkit::only_finding(out, "CONF-MANUAL-DEGENERATE"),
              CheckFinding("warning", "CONF-MANUAL-DEGENERATE",
                     "Section 2 combines a confined concrete section with a manual rebar layout. Kelvara computes the "
                     "confined section normally, but this combination is sensitive in fiber analysis.",
                     "Cross-check the section with the unconfined option or a circular rebar pattern."));
    EXPECT_EQ(testkit::only_finding(out, "CONF-NO-REBAR"),
              CheckFinding("warning", "CONF-NO-REBAR",
                     "Section 2 is a confined concrete section without longitudinal reinforcement. Kelvara computes "
                     "it as plain concrete; the confined core is not defined without bars.",
                     "Add longitudinal bars or switch the section to unconfined."));
}

TEST_F(PrerunBarCatalogue, BarsAtTheFaceAndOverlappingBarsInTheProjectsUnit) {
    // The bar centre lies at 287.5 and the entry's own diameter is 25, so its outer edge is at
    // 287.5 + 12.5 = 300, exactly the radius of the section. Touching the face already counts. The
    // cover of 0 shows that the entry's diameter is used and not the 25.4 mm of its named size.
    const Map edge_limit{{"diameter", 600},
                   {"pattern", "manual"},
                   {"rebar_layout", List{Value(Map{{"x", 287.5}, {"y", 0}, {"diameter", 25}, {"bar_size", "US Std. #8"}})}}};
    // The ring of bar centres has radius 300 - 75 - 12.7 = 212.3, as there are no ties. Neighbours
    // among 53 bars are 2 x 212.3 x sin(pi / 53) = 25.154 apart, less than the bar diameter of
    // 25.4, which leaves the clear spacing of about -0.2464 mm in the message.
    const Map tight_bars{{"diameter", 600}, {"cover", 75}, {"bar_size", "US Std. #8"}, {"n_trans", 0}, {"num_bars", 53}};
    Project p = testkit::healthy_project();
    p.sections = {testkit::pile_section("round_concrete", edge_limit), testkit::pile_section("round_concrete", tight_bars)};
    const auto out = testkit::check_project(p);
    EXPECT_EQ(testkit::only_finding(out, "MANUAL-BAR-EDGE"),
              CheckFinding("warning", "MANUAL-BAR-EDGE",
                     "Section 1 has 1 manual reinforcing bar(s) that touch or cross the concrete face (minimum "
                     "geometric cover 0 mm). Kelvara keeps the bar layout as entered, but zero or negative cover is "
                     "not a buildable section.",
                     "Move the affected bar centers inward so every bar has positive geometric cover."));
    EXPECT_EQ(testkit::only_finding(out, "REBAR-OVERLAP"),
              CheckFinding("warning", "REBAR-OVERLAP",
                     "Section 2 has 53 reinforcing bars on a circular layout with negative minimum clear spacing "
                     "(-0.246429 mm); adjacent bars overlap physically. Kelvara integrates the section as entered, "
                     "but the layout is not buildable.",
                     "Reduce the bar count, bar diameter, or cover, or enlarge the section until the minimum clear "
                     "spacing is nonnegative."));

    Project us = p;
    // Changing the unit does not convert stored numbers, so Section 2 is given again in inches.
    // Section 1 keeps its old numbers, which does not matter because only the overlap finding is
    // read from this project.
    us.options.units = "US";
    us.sections[1].params = Map{{"diameter", 600.0 / 25.4}, {"cover", 75.0 / 25.4}, {"bar_size", "US Std. #8"},
                                {"n_trans", 0}, {"num_bars", 53}};
    // The same gap in inches: -0.246429 / 25.4 = -0.00970194.
    EXPECT_NE(testkit::only_finding(testkit::check_project(us), "REBAR-OVERLAP").message().find("(-0.00970194 in)"), std::string::npos);
}

// The section editor clears the softening adjustment while CALTRANS is on;
// a section stored with both is computed with both, and the check says so
// wherever the sweep reads the adjustment (absent counts as on).
TEST(PrerunSections, SofteningWithCaltransIsReportedWhereTheSweepReadsIt) {
    struct Case {
        const char* what;
        const char* type;
        Map options;
        bool reported;
    };
    // The two options have opposite defaults: a missing softening key counts as on, as the second
    // row shows, while a missing CALTRANS key counts as off, as the fourth shows. The steel row
    // has both set and stays silent because of its type.
    const std::vector<Case> cases = {
        {"both on", "round_concrete", Map{{"caltrans_eq", true}, {"adjust_softening", true}}, true},
        {"softening absent", "square_ps", Map{{"caltrans_eq", true}}, true},
        {"softening off", "round_concrete", Map{{"caltrans_eq", true}, {"adjust_softening", false}}, false},
        {"no CALTRANS", "rect_concrete", Map{{"adjust_softening", true}}, false},
        {"steel reads no softening", "steel_pipe", Map{{"caltrans_eq", true}, {"adjust_softening", true}}, false},
    };
    for (const Case& c : cases) {
        Project p = testkit::healthy_project();
        // Holds dimensions for all the types in the table, so one set of parameters serves every
        // row and just the options differ.
        Map params{{"diameter", 600.0}, {"width", 600.0}, {"depth", 600.0}, {"wall_thickness", 12.0}};
        for (const auto& [k, v] : c.options) params.set(k, v);
        p.sections.push_back(testkit::pile_section(c.type, params));
        const std::vector<CheckFinding> found = testkit::having(testkit::check_project(p), "SOFTENING-CALTRANS");
        // Has to stop the test on a wrong count, because found[0] is read below and would be out
        // of range on an empty list.
        ASSERT_EQ(found.size(), c.reported ? 1u : 0u) << c.what;
        if (!c.reported) continue;
        EXPECT_EQ(found[0], CheckFinding("warning", "SOFTENING-CALTRANS",
                                         "Section 2 selects both Adjust Softening of Moment Curvature and the CALTRANS "
                                         "equivalent elastoplastic moment curvature; the curve is computed with the "
                                         "softening adjustment, which the section editor switches off for this "
                                         "combination.",
                                         "Clear Adjust Softening of Moment Curvature, or open the section and press OK."))
            << c.what;
    }
}

// A prestressed section left without prestress is analysed as plain
// concrete; the check names the section, the field and the way to set it
// at each door. A force with loss, or without loss given, is prestress.
TEST(PrerunSections, PrestressedSectionWithoutPrestressIsReported) {
    // One row per section type with the parameters that differ from the common ones. The text in
    // why is the middle part of the expected message, so the rows also check which of the two
    // reasons is given.
    struct Case {
        const char* what;
        const char* type;
        Map params;
        const char* why;  // nullptr: nothing reported
    };
    const char* no_force = "its Prestress Force Before Losses is 0";
    // A missing force is reported in the same words as a force of 0. With a force of 1715 the loss
    // decides: a fraction of 1 leaves nothing and is reported, while a fraction of 0 or a missing
    // one is accepted.
    const std::vector<Case> cases = {
        {"force absent", "square_ps", Map{}, no_force},
        {"force 0", "round_ps_void", Map{{"ps_force", 0.0}}, no_force},
        {"all lost", "square_ps_void", Map{{"ps_force", 1715.0}, {"ps_loss_frac", 1.0}},
         "its Fraction of Loss of Prestress is 1 or more, which leaves no prestress"},
        {"force with the default loss", "square_ps", Map{{"ps_force", 1715.0}}, nullptr},
        {"force without loss", "round_ps", Map{{"ps_force", 1715.0}, {"ps_loss_frac", 0.0}}, nullptr},
        {"reinforced concrete has no prestress", "round_concrete", Map{}, nullptr},
    };
    for (const Case& c : cases) {
        Project p = testkit::healthy_project();
        // Twelve strands are present in every row, also in the reinforced concrete one, so strands
        // alone do not make a section prestressed; its type does.
        Map params{{"diameter", 450.0}, {"width", 450.0}, {"n_strands", 12}};
        for (const auto& [k, v] : c.params) params.set(k, v);
        p.sections.push_back(testkit::pile_section(c.type, params));
        const std::vector<CheckFinding> found = testkit::having(testkit::check_project(p), "PS-FORCE-ZERO");
        ASSERT_EQ(found.size(), c.why ? 1u : 0u) << c.what;
        if (!c.why) continue;
        // The section number appears twice, in the message and in the path sections[2] of the
        // advice. Both count from one, so they must stay the same number.
        EXPECT_EQ(found[0], CheckFinding("warning", "PS-FORCE-ZERO",
                                         std::string("Section 2 is a prestressed concrete section, but ") + c.why +
                                             ": the analysis treats it as concrete without prestress.",
                                         "In the window, open the section and press \"Compute 70% Prestress Force "
                                         "and Stress\" under Prestressing, or type the force; in the console or "
                                         "through the assistant, give set sections[2].params.ps_force=70% (or the "
                                         "force)."))
            << c.what;
    }
}

TEST(PrerunReinforcement, ConfinedSectionsNeedATransverseSpacing) {
    // Any positive spacing is enough, even 0.01. A missing, negative or non-numeric value such as
    // "abc" is treated as no spacing, and without the confined option the spacing is not asked
    // for.
    const struct {
        Map params;
        bool expected_value;
    } cases[] = {
        {Map{{"confined", true}}, true},
        {Map{{"confined", true}, {"tr_spacing", 0.01}}, false},
        {Map{{"confined", true}, {"tr_spacing", -1}}, true},
        {Map{{"confined", true}, {"tr_spacing", "abc"}}, true},
        {Map{{"confined", false}}, false},
    };
    for (const auto& c : cases) {
        Project p = testkit::healthy_project();
        for (const auto& [k, v] : c.params) p.sections[0].params.set(k, v);
        EXPECT_EQ(testkit::having(testkit::check_project(p), "CONF-SPACING").size(), c.expected_value ? 1u : 0u) << repr(Value(c.params));
    }
    Project p = testkit::healthy_project();
    p.sections[0].params.set("confined", true);
    EXPECT_EQ(testkit::only_finding(testkit::check_project(p), "CONF-SPACING"),
              CheckFinding("error", "CONF-SPACING",
                     "Section 1 is confined, but its transverse reinforcement spacing is zero or negative.",
                     "Enter a positive spacing or turn off the confined option."));
}

TEST(PrerunReinforcement, BarCountBundleAndCover) {
    // A 600 x 600 section that breaks none of the limits tested here. The 3 x 3 layout has 2 x (3
    // + 3) - 4 = 8 bars round the edge, which agrees with num_bars; extra then replaces the values
    // a row wants to test.
    const auto rc = [](Map extra) {
        Map p{{"width", 600.0}, {"depth", 600.0}, {"cover", 75.0}, {"num_bars", 8}, {"n_x", 3}, {"n_y", 3}};
        for (const auto& [k, v] : extra) p.set(k, v);
        return testkit::pile_section("rect_concrete", p);
    };
    // For the rectangular pattern the bars round the edge are counted: 2 x (75 + 77) - 4 = 300,
    // just at the limit. The circular pattern takes num_bars. The bundle size is the number behind
    // the b, read with spaces and a plus sign allowed; a bundle text without a number, such as "b"
    // or "bx", is not reported.
    const struct {
        const char* label;
        // The cover rows compare twice the cover with the smaller side. 2 x 150 = 300 leaves
        // nothing of a 300 side and is reported, 2 x 149.9 = 299.8 is not. A width of 0 is passed
        // over instead of being the smaller side, so the depth of 100 is judged against 2 x 50.
        Map extra;
        std::string code;
        std::string expected_message;  // empty: no such finding
    } cases[] = {
        {"300 bars", {{"pattern", "rect"}, {"n_x", 75}, {"n_y", 77}}, "REBAR-MAX", ""},
        {"301 bars", {{"pattern", "circle"}, {"num_bars", 301}}, "REBAR-MAX",
         "Section 1 has 301 longitudinal bars; at most 300 are allowed."},
        {"a billion bars", {{"pattern", "circle"}, {"num_bars", 1000000000}}, "REBAR-MAX",
         "Section 1 has more than 10^9 longitudinal bars; at most 300 are allowed."},
        {"b3", {{"bundle", "b3"}}, "BUNDLE-MAX", ""},
        {"b4", {{"bundle", "b4"}}, "BUNDLE-MAX", "Section 1 has 4 bars per bundle; at most 3 are allowed."},
        {"b alone", {{"bundle", "b"}}, "BUNDLE-MAX", ""},
        {"bx", {{"bundle", "bx"}}, "BUNDLE-MAX", ""},
        {"b +12", {{"bundle", "b +12 "}}, "BUNDLE-MAX", "Section 1 has 12 bars per bundle; at most 3 are allowed."},
        {"single", {{"bundle", "single"}}, "BUNDLE-MAX", ""},
        {"cover 150 in 300 x 500", {{"width", 300.0}, {"depth", 500.0}, {"cover", 150.0}}, "COVER-D2",
         "Section 1: a cover of 150 leaves no room for the reinforcement in a 300 dimension."},
        {"cover 149.9", {{"width", 300.0}, {"depth", 500.0}, {"cover", 149.9}}, "COVER-D2", ""},
        {"cover 0", {{"width", 100.0}, {"cover", 0}}, "COVER-D2", ""},
        {"zero width", {{"width", 0}, {"depth", 100.0}, {"cover", 50.0}}, "COVER-D2",
         "Section 1: a cover of 50 leaves no room for the reinforcement in a 100 dimension."},
    };
    for (const auto& c : cases) {
        Project p = testkit::healthy_project();
        p.sections = {rc(c.extra)};
        SCOPED_TRACE(c.label);
        // Picks out the row's own code, since an extreme value such as a billion bars may bring
        // other findings too.
        const auto d = testkit::having(testkit::check_project(p), c.code);
        if (c.expected_message.empty()) {
            EXPECT_EQ(d.size(), 0u);
        } else {
            // Stops the row before d[0] is read when nothing was found.
            ASSERT_EQ(d.size(), 1u);
            EXPECT_EQ(d[0].message(), c.expected_message);
        }
    }
    Project p = testkit::healthy_project();
    p.sections = {rc({{"bundle", "b4"}})};
    EXPECT_EQ(testkit::only_finding(testkit::check_project(p), "BUNDLE-MAX").advice(), "Reduce the bundle size.");
}

TEST(PrerunReinforcement, BarsAndStrandsThatDoNotFit) {
    // #18 bars are 57.3 mm wide.
    const struct {
        const char* label;
        const char* type;
        // A #18 bar does not fit a 50 mm diameter or a 50 mm side, but a section without rebars is
        // not asked. Strands are counted by type: 151 of them in round_concrete are not reported.
        // A strand cover of 0 is reported when it is stored and ps_auto is not switched off; a
        // missing key gives nothing.
        Map params;
        CodeList expected_value;
    } cases[] = {
        {"round: bar wider than the pile", "round_concrete",
         Map{{"diameter", 50.0}, {"num_bars", 4}, {"bar_size", "US Std. #18"}}, {"BAR-GT-PILE"}},
        {"round plain", "round_concrete",
         Map{{"diameter", 50.0}, {"num_bars", 4}, {"bar_size", "US Std. #18"}, {"plain_no_rebars", true}}, {}},
        {"rectangle: bar wider than a side", "rect_concrete",
         Map{{"width", 50.0}, {"depth", 600.0}, {"num_bars", 4}, {"bar_size", "US Std. #18"}}, {"BAR-GT-SECTION"}},
        {"151 strands", "round_ps", Map{{"diameter", 600.0}, {"n_strands", 151}}, {"STRAND-MAX"}},
        {"301 bars and 151 strands", "round_concrete", Map{{"diameter", 600.0}, {"num_bars", 301}, {"n_strands", 151}},
         {"REBAR-MAX"}},
        {"strand cover 0", "round_ps", Map{{"diameter", 600.0}, {"n_strands", 8}, {"ps_cover", 0}}, {"PS-COVER-ZERO"}},
        {"strands by hand", "round_ps", Map{{"diameter", 600.0}, {"n_strands", 8}, {"ps_cover", 0}, {"ps_auto", false}},
         {}},
        {"no strand cover key", "round_ps", Map{{"diameter", 600.0}, {"n_strands", 8}}, {}},
    };
    // Limits the comparison to the codes of the fit and count rules. The strand rows, for example,
    // store no prestress force, which has a code of its own that would otherwise appear. Within
    // this list a row must match exactly, so an unexpected second code still fails.
    const CodeList these_codes = {"REBAR-MAX",      "BUNDLE-MAX",      "COVER-D2",     "BAR-GT-PILE",   "STRAND-MAX",
                           "STRAND-GT-SECTION", "BAR-GT-SECTION", "BAR-AREA-GT-SECTION", "PS-COVER-ZERO"};
    for (const auto& c : cases) {
        Project p = testkit::healthy_project();
        p.sections = {testkit::pile_section(c.type, c.params)};
        SCOPED_TRACE(c.label);
        CodeList k;
        for (const auto& t : testkit::check_project(p))
            if (std::find(these_codes.begin(), these_codes.end(), t.code()) != these_codes.end()) k.push_back(t.code());
        EXPECT_EQ(k, c.expected_value);
    }
    Project p = testkit::healthy_project();
    // 151 is one more than the 150 strands allowed.
    p.sections = {testkit::pile_section("round_ps", Map{{"diameter", 600.0}, {"n_strands", 151}})};
    EXPECT_EQ(testkit::only_finding(testkit::check_project(p), "STRAND-MAX"),
              CheckFinding("error", "STRAND-MAX", "Section 1 has 151 prestressing strands; at most 150 are allowed.",
                     "Reduce the number of strands."));
}

TEST(PrerunReinforcement, FindingsOfASectionComeInTestOrderAfterEverySpacingFinding) {
    // Section 1 breaks four rules: no transverse spacing, 400 bars, a bundle of 5, and a cover of
    // 150 in a 300 side. Section 2 lacks the spacing and has a strand cover of 0. Its force of
    // 1000 keeps PS-FORCE-ZERO away, which the filter below would let through.
    Project p = testkit::healthy_project();
    p.sections = {
        testkit::pile_section("rect_concrete", Map{{"width", 300.0}, {"depth", 300.0}, {"cover", 150.0}, {"bundle", "b5"},
                                        {"pattern", "circle"}, {"num_bars", 400}, {"confined", true}}),
        testkit::pile_section("round_ps", Map{{"diameter", 600.0}, {"n_strands", 8}, {"ps_cover", 0}, {"ps_force", 1000.0},
                                             {"confined", true}}),
    };
    CodeList k;
    for (const auto& t : testkit::check_project(p))
        if (t.code() != "SECTION-MATERIAL" && t.code() != "SECTION-DIMENSION" && t.code() != "CONF-NO-REBAR")
            k.push_back(t.code());
    // Both spacing findings come first, although Section 1 has other faults, because spacing is
    // reported for all sections before the remaining rules. Those then follow section by section,
    // so the strand cover of Section 2 stands last.
    EXPECT_EQ(k, (CodeList{"CONF-SPACING", "CONF-SPACING", "REBAR-MAX", "BUNDLE-MAX", "COVER-D2", "PS-COVER-ZERO"}));
}

}  // namespace
}  // namespace kelvara::core::model_check
