// The axial-capacity rule of the pre-run check (LC-AXIAL-CAPACITY): a
// pile-head load case whose axial load a section's moment-curvature build
// refuses, found before the run, and only where the run would stop on it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/base/display_number.h"
#include "core/base/errors.h"
#include "core/fiber_builders/builder.h"
#include "core/model_check/check_model.h"
#include "core/model_check/prerun_test_util.h"
#include "core/model_check/run_gate.h"
#include "core/runs/runs.h"
#include "core/section_services/axial_capacity.h"
#include "core/sections/registry.h"
#include "core/steel_fiber/steel_profile.h"
#include "core/steel_shapes/shape_table.h"

namespace kelvara::core::model_check {
namespace {

namespace testkit = prerun_test;
using CaseList = std::vector<std::pair<double, bool>>;  // axial load, run flag
using NumberList = std::vector<std::int64_t>;

// Used both to filter the findings and to build the expected ones.
constexpr const char* CODE = "LC-AXIAL-CAPACITY";

// The next representable double is the smallest possible step past a limit, so a test with it can
// tell "greater than" from "greater than or equal".
double above(double x) { return std::nextafter(x, std::numeric_limits<double>::infinity()); }
// Tension is negative here, so stepping towards minus infinity means slightly more tension.
double below(double x) { return std::nextafter(x, -std::numeric_limits<double>::infinity()); }

// A section of the registry's SI defaults over the pile's 10 m.
Section registry_section(const std::string& type_key, const std::string& name, Map extra = {}) {
    Section s;
    s.name = name;
    s.type_key = type_key;
    s.top = 0.0;
    s.bottom = 10.0;
    // The defaults go in first and the extras overwrite them; the other way round, the extras
    // would be lost.
    s.params = sections::default_params(type_key, "SI");
    for (const auto& [k, v] : extra) s.params.set(k, v);
    return s;
}

Section concrete(const std::string& name = "Shaft") {
    return registry_section("round_concrete", name, Map{{"num_bars", 12}, {"diameter", 900.0}});
}

Section steel_pipe(const std::string& name = "Tube") {
    // The yield stress 345000 is repeated in steel_limit and in the expected squash-load text, so
    // the three must change together.
    return registry_section("steel_pipe", name, Map{{"diameter", 610.0}, {"wall_thickness", 12.7}, {"fy", 345000.0}});
}

// Throws when a model or one of the two bounds is missing, so callers can dereference both
// optionals without testing them, and a broken setup shows up as such and not as a wrong verdict.
section_services::AxialCapacity bounds_of(const Section& s) {
    const auto fib = fiber_builders::section_to_fiber(s, "SI");
    if (!fib) throw std::logic_error("no fibre model");
    const auto cap = section_services::axial_capacity_bounds(*fib);
    if (!cap || !cap->pn_c || !cap->pn_t) throw std::logic_error("no bounds");
    return *cap;
}

// The thrust beyond which the steel curve refuses: 1.02 A fy.
double steel_limit(const Section& s) { return (1.02 * steel_fiber::axial_steel_area(s, "SI")) * 345000.0; }

// The healthy project of the tests with its pile made of `sections` and the
// given load cases.
Project axial_project(std::vector<Section> sections, const CaseList& cases, std::string mode = "conventional") {
    // Starts from the healthy project and replaces its pile and load cases. The old cases are
    // cleared so that the load case number in a finding is the 1-based position in `cases`, with
    // switched-off ones counted.
    Project p = testkit::healthy_project();
    p.options.mode = std::move(mode);
    p.sections = std::move(sections);
    p.pile_head_loads.clear();
    for (const auto& [axial, run] : cases) {
        PileHeadLoad lc;
        // The shear is the same in all cases, so they differ just in axial load and run flag.
        lc.v1 = 10.0;
        lc.axial = axial;
        lc.run_analysis = run;
        p.pile_head_loads.push_back(lc);
    }
    return p;
}

// The rolled shapes come from the shipped shape table while one lives.
struct ShippedTable {
    // The table file is a process-wide setting. It is set on construction and set again on
    // destruction, so it does not outlast the test that needs it, even when an assertion returns
    // early.
    ShippedTable() { steel_shapes::set_table_file(std::string(KELVARA_RESOURCES) + "/aisc_shapes.csv"); }
    ~ShippedTable() { steel_shapes::set_table_file(""); }
    // A copy would reset the table in its own destructor while the first object still relied on
    // it.
    ShippedTable(const ShippedTable&) = delete;
    ShippedTable& operator=(const ShippedTable&) = delete;
};

// Tests using this section hold a ShippedTable for as long as they check or run it, since its
// shape is looked up by family and size.
Section rolled_pipe() {
    return registry_section("aisc_strong", "Rolled",
                            Map{{"aisc_family", "Pipe"}, {"aisc_size", "Pipe6SCH40"}, {"depth", 168.3},
                                {"wall_thickness", 7.11}});
}

// A prestress far beyond what the concrete can take.
Section exhausted_prestress() { return registry_section("round_ps", "Spun", Map{{"ps_force", 1e9}}); }

// Other rules may have something to say about these extreme projects; filtering by code keeps them
// out of the counts.
std::vector<CheckFinding> axial_findings(const Project& p) { return testkit::having(check_model(p, true), CODE); }

// A finding without a load case becomes -1, which matches no expected number, so it fails the
// comparison and does not throw.
NumberList case_numbers(const std::vector<CheckFinding>& t) {
    NumberList out;
    for (const CheckFinding& f : t) out.push_back(f.load_case().value_or(-1));
    return out;
}

// Formats a force as the messages do in SI projects. The US case below checks its lbs text
// directly.
std::string force(double x) { return display_number(x, "g", ".") + " kN"; }

// The limit is 1.02 times the capacity and is itself still allowed; the next double beyond it is
// refused. The same holds on the tension side and for steel pipes in both directions.
TEST(PrerunAxialCapacity, FiresExactlyWhereTheMomentCurvatureBuildRefusesTheThrust) {
    const Section rc = concrete();
    const auto cap = bounds_of(rc);
    const double Pn = *cap.pn_c, Pt = *cap.pn_t;
    // The rows multiply these bounds and step away from zero, so a bound of the wrong sign would
    // turn the meaning of "above" and "below" around.
    ASSERT_GT(Pn, 0.0);
    ASSERT_LT(Pt, 0.0);
    const Section pipe = steel_pipe();
    const double Ps = steel_limit(pipe);
    // Has a plastic moment capacity but no moment-curvature build, so even an axial load of 1e12
    // must not be reported.
    Section mcap = testkit::elastic_section();
    mcap.type_key = "elastic_mcap";
    mcap.params.set("plas_mom_cap", 500.0);

    // Expected numbers are load case numbers, not finding counts. With loads of 2 Pn, 0.5 Pn and 2
    // Pt, the first and third pass their limits and the result is 1 and 3. With a switched-off
    // case ahead of a running one, the running one is still number 2.
    const struct {
        const char* label;
        std::vector<Section> sections;
        CaseList cases;
        std::string mode;
        NumberList expected;
    } rows[] = {
        {"compression just above 1.02 Pn", {rc}, {{above(1.02 * Pn), true}}, "conventional", {1}},
        {"compression at exactly 1.02 Pn", {rc}, {{1.02 * Pn, true}}, "conventional", {}},
        {"tension just past 1.02 Pn_t", {rc}, {{below(1.02 * Pt), true}}, "conventional", {1}},
        {"tension at exactly 1.02 Pn_t", {rc}, {{1.02 * Pt, true}}, "conventional", {}},
        {"steel pipe past 1.02 A fy", {pipe}, {{above(Ps), true}}, "conventional", {1}},
        {"steel pipe in tension past 1.02 A fy", {pipe}, {{-above(Ps), true}}, "conventional", {1}},
        {"steel pipe at 1.02 A fy", {pipe}, {{Ps, true}, {-Ps, true}}, "conventional", {}},
        {"elastic section", {testkit::elastic_section()}, {{1e12, true}, {-1e12, true}}, "conventional", {}},
        {"elastic section with a moment capacity", {mcap}, {{1e12, true}, {-1e12, true}}, "conventional", {}},
        {"run flag off", {rc}, {{2.0 * Pn, false}, {2.0 * Pt, false}}, "conventional", {}},
        {"two cases give two findings in order", {rc}, {{2.0 * Pn, true}, {0.5 * Pn, true}, {2.0 * Pt, true}},
         "conventional", {1, 3}},
        {"only the cases that run", {rc}, {{2.0 * Pn, false}, {2.0 * Pn, true}}, "conventional", {2}},
        {"LRFD mode runs its combinations", {rc}, {{2.0 * Pn, true}}, "lrfd", {}},
        {"Nonlinear EI Only runs no load case", {rc}, {{2.0 * Pn, true}}, "nonlinear_ei", {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        const auto found = axial_findings(axial_project(r.sections, r.cases, r.mode));
        EXPECT_EQ(case_numbers(found), r.expected);
        // The finding must be an error, because a mere warning would not announce that the run
        // stops.
        for (const CheckFinding& f : found) EXPECT_TRUE(f.is_error());
    }
}

TEST(PrerunAxialCapacity, OneFindingPerCaseAndSectionInLoadCaseOrder) {
    // Two concrete sections down the pile, the lower one smaller.
    Section upper = concrete("Upper");
    upper.bottom = 5.0;
    Section lower = registry_section("round_concrete", "Lower", Map{{"num_bars", 8}, {"diameter", 600.0}});
    lower.top = 5.0;
    const double Pn_upper = *bounds_of(upper).pn_c, Pn_lower = *bounds_of(lower).pn_c;
    ASSERT_LT(Pn_lower, Pn_upper);
    // Halfway between the two limits: beyond what the lower section takes, within what the upper
    // one takes. This works only if the lower limit really is smaller, as asserted just above.
    const double between = 0.5 * (1.02 * Pn_lower + 1.02 * Pn_upper);
    const auto found = axial_findings(axial_project({upper, lower}, {{between, true}, {2.0 * Pn_upper, true}}));
    ASSERT_EQ(found.size(), 3u);
    // Load case 1 fails in the lower section alone. Load case 2, at twice the upper capacity,
    // fails in both and is listed with the upper section first, so the outer order is by load case
    // and the inner one by section.
    EXPECT_EQ(case_numbers(found), (NumberList{1, 2, 2}));
    // Messages refer to a section by its position down the pile, not by its name.
    EXPECT_NE(found[0].message().find("Section 2 "), std::string::npos);
    EXPECT_NE(found[1].message().find("Section 1 "), std::string::npos);
    EXPECT_NE(found[2].message().find("Section 2 "), std::string::npos);
}

TEST(PrerunAxialCapacity, TheMessageNamesTheCaseItsLoadTheSectionAndTheCapacity) {
    const Section rc = concrete();
    const auto cap = bounds_of(rc);
    const double P = 2.0 * *cap.pn_c;
    // The first load case, at 10.0, is harmless. It is there to show that the number in the
    // message is the position of the case and not a count of findings.
    EXPECT_EQ(testkit::only_finding(axial_findings(axial_project({rc}, {{10.0, true}, {P, true}})), CODE),
              CheckFinding("error", CODE,
                           "Load case 2: the axial load (" + force(P) +
                               ") is more than 1.02 times the nominal axial compression capacity of Section 1 (Pn = " +
                               force(*cap.pn_c) + "); the analysis would stop at this load case.",
                           "Reduce the axial load of load case 2 or enlarge the section.")
                  .about_load_case(2));
    // The nominal tensile capacity is negative, so this load is tension, and the message prints
    // both values with their minus sign.
    const double T = 2.0 * *cap.pn_t;
    EXPECT_EQ(testkit::only_finding(axial_findings(axial_project({rc}, {{T, true}})), CODE).message(),
              "Load case 1: the axial tension (" + force(T) +
                  ") is more than 1.02 times the nominal tensile capacity of Section 1 (Pn,t = -Ast*fy = " +
                  force(*cap.pn_t) + "); the analysis would stop at this load case.");
    const Section pipe = steel_pipe();
    // The load is twice the limit with its factor of 1.02, whereas the message quotes the plain
    // A*fy without it.
    const double S = 2.0 * steel_limit(pipe);
    EXPECT_EQ(testkit::only_finding(axial_findings(axial_project({pipe}, {{S, true}})), CODE).message(),
              "Load case 1: the axial load (" + force(S) +
                  ") is more than 1.02 times the steel squash load of Section 1 (A*fy = " +
                  force(steel_fiber::axial_steel_area(pipe, "SI") * 345000.0) +
                  "); the analysis would stop at this load case.");
    // US loads and capacities are shown in lbs.
    Project us = axial_project({concrete()}, {{1e9, true}});
    // Changing the unit option does not convert stored numbers, so the SI parameters are replaced
    // with the US defaults as well.
    us.options.units = "US";
    us.sections[0].params = sections::default_params("round_concrete", "US");
    const auto found = axial_findings(us);
    ASSERT_EQ(found.size(), 1u);
    // The load must be written out in full and not as 1e+09. For the capacity only the unit is
    // checked, not the value.
    EXPECT_NE(found[0].message().find("(1000000000 lbs)"), std::string::npos) << found[0].message();
    EXPECT_NE(found[0].message().find(" lbs); the analysis"), std::string::npos) << found[0].message();
}

TEST(PrerunAxialCapacity, PrestressAndRolledPipeAreNamedForWhatTheyLack) {
    // A prestress far beyond what the concrete can take leaves no
    // compressive capacity: even a load case without axial load stops.
    const Section ps = exhausted_prestress();
    // The axial load is zero, so the finding comes from the section's lack of capacity and not
    // from the size of the load.
    const auto found = axial_findings(axial_project({ps}, {{0.0, true}}));
    ASSERT_EQ(found.size(), 1u);
    // Searching backwards from position 0 makes this a test for the start of the text. The prefix
    // ends at the minus sign, so a negative Pn is required but its value is left open.
    EXPECT_EQ(found[0].message().rfind("Load case 1: Section 1 has no axial compressive capacity (Pn = -", 0), 0u)
        << found[0].message();
    EXPECT_EQ(found[0].advice(),
              "Check the prestressing force per strand and the number of strands (and the section dimensions).");

    // Must stay alive to the end of the test, since the checks below look up the rolled shape.
    const ShippedTable table;
    const Section rolled = rolled_pipe();
    // A shape without axial capacity is still usable as long as nothing has to be carried; a
    // single kN of tension in the second project is enough to be refused.
    EXPECT_TRUE(axial_findings(axial_project({rolled}, {{0.0, true}})).empty());
    EXPECT_EQ(testkit::only_finding(axial_findings(axial_project({rolled}, {{0.0, true}, {-1.0, true}})), CODE),
              CheckFinding("error", CODE,
                           "Load case 2: Section 1 (AISC Pipe shape) has no axial capacity, so the axial load (-1 kN) "
                           "cannot be carried; the analysis would stop at this load case.",
                           "Use zero axial load for load case 2, or model the pile as a Steel Pipe section.")
                  .about_load_case(2));
}

TEST(PrerunAxialCapacity, SectionsTheRunBuildsNoCurveForAtTheThrustAreLeftAlone) {
    const Section rc = concrete();
    // Twice the capacity of the 900 mm shaft. The much smaller 300 mm section below would be
    // refused at this load if it were looked at.
    const double P = 2.0 * *bounds_of(rc).pn_c;
    // A section below the pile's tip holds no node.
    Section deeper = registry_section("round_concrete", "Below the tip", Map{{"num_bars", 4}, {"diameter", 300.0}});
    // The section begins exactly where the 10 m pile ends, so merely touching the tip does not
    // bring it into the analysis.
    deeper.top = 10.0;
    deeper.bottom = 20.0;
    EXPECT_TRUE(axial_findings(axial_project({testkit::elastic_section(), deeper}, {{P, true}})).empty());
    // User-defined curves put every other section on their thrust series,
    // where a refused thrust only leaves a curve out.
    Section upper = rc;
    upper.bottom = 5.0;
    // Two curves of one point each, for thrusts of 0 and 1000. Their presence changes how the
    // concrete section above is handled, although that section has no curves of its own.
    Section user = testkit::user_nonlinear(
        List{Value(List{Value(0.0), Value(List{Value(List{Value(1e-4), Value(50.0)})})}),
             Value(List{Value(1000.0), Value(List{Value(List{Value(1e-4), Value(60.0)})})})});
    user.top = 5.0;
    EXPECT_TRUE(axial_findings(axial_project({upper, user}, {{P, true}})).empty());
    // The same project without the user curves stops.
    EXPECT_EQ(axial_findings(axial_project({rc}, {{P, true}})).size(), 1u);
}

// The refusals come from the test engine with round limits: A takes up to 100 in compression and B
// down to -50 in tension. The engine also records the sections it was asked about, which makes the
// number of requests visible.
TEST(PrerunAxialCapacity, EachSectionsLimitsAreWorkedOutOnceForAllLoadCases) {
    testkit::Mphi engine;
    engine.refusal = [](const Section& s, double P) -> std::optional<MphiThrustRefusal> {
        if (s.name == "A" && P > 100.0) return MphiThrustRefusal{MphiThrustRefusal::Kind::compression, 100.0};
        if (s.name == "B" && P < -50.0) return MphiThrustRefusal{MphiThrustRefusal::Kind::tension, -50.0};
        return std::nullopt;
    };
    Section a = testkit::pile_section("round_concrete", Map{{"diameter", 800.0}, {"cover", 75.0}});
    a.name = "A";
    a.bottom = 5.0;
    // B copies A and differs in name and position only, so the name is what the refusal rule can
    // tell them apart by.
    Section b = a;
    b.name = "B";
    b.top = 5.0;
    b.bottom = 10.0;
    // 150 is over A's 100 and gives case 1; -60 is past B's -50 and gives case 2; 0 troubles
    // neither; 500 would fail in A but is not run.
    const Project p = axial_project({a, b}, {{150.0, true}, {-60.0, true}, {0.0, true}, {500.0, false}});
    const auto found = testkit::having(check_model(p, true, testkit::FakeSpecialService(), engine), CODE);
    EXPECT_EQ(case_numbers(found), (NumberList{1, 2}));
    // Three load cases run against two sections, yet each section appears once. Asking again per
    // load case would make this list longer.
    EXPECT_EQ(engine.thrust_tests_of, (std::vector<std::string>{"A", "B"}));
    // Without a load case that runs, no section's limits are asked for.
    engine.thrust_tests_of.clear();
    (void)check_model(axial_project({a, b}, {{150.0, false}}), true, testkit::FakeSpecialService(), engine);
    EXPECT_TRUE(engine.thrust_tests_of.empty());
}

// The check's verdict against the run itself: where the check finds the
// load case, the gate stops the run and the run, forced on, stops with
// AxialCapacityError; where it does not, the run goes on.
TEST(PrerunAxialCapacity, TheVerdictAgreesWithTheRun) {
    // Needed by the rolled pipe rows, both while checking and while the run builds the section.
    const ShippedTable table;
    const Section rc = concrete();
    const auto cap = bounds_of(rc);
    const Section pipe = steel_pipe();
    const double Ps = steel_limit(pipe);
    Section upper = rc;
    upper.bottom = 5.0;
    Section user = testkit::user_nonlinear(
        List{Value(List{Value(0.0), Value(List{Value(List{Value(1e-4), Value(50.0)})})}),
             Value(List{Value(1000.0), Value(List{Value(List{Value(1e-4), Value(60.0)})})})});
    user.top = 5.0;
    Section deeper = registry_section("round_concrete", "Below the tip", Map{{"num_bars", 4}, {"diameter", 300.0}});
    deeper.top = 10.0;
    deeper.bottom = 20.0;
    // Each row becomes a project with a single running load case P, so "stops" means exactly one
    // finding, in the check and again at the gate. The rows without a stop cover loads within the
    // limits, a section on its thrust series, one below the tip, and a rolled pipe with nothing to
    // carry.
    const struct {
        const char* label;
        std::vector<Section> sections;
        double P;
        bool stops;
    } rows[] = {
        {"compression just above 1.02 Pn", {rc}, above(1.02 * *cap.pn_c), true},
        {"compression just below 1.02 Pn", {rc}, 0.99 * *cap.pn_c, false},
        {"tension just past 1.02 Pn_t", {rc}, below(1.02 * *cap.pn_t), true},
        {"tension at 1.02 Pn_t", {rc}, 1.02 * *cap.pn_t, false},
        {"steel pipe past 1.02 A fy", {pipe}, above(Ps), true},
        {"steel pipe just below 1.02 A fy", {pipe}, 0.99 * Ps, false},
        {"user curves put the section on their series", {upper, user}, 2.0 * *cap.pn_c, false},
        {"a section below the tip", {testkit::elastic_section(), deeper}, 2.0 * *cap.pn_c, false},
        {"prestress without compressive capacity", {exhausted_prestress()}, 0.0, true},
        {"rolled pipe without axial load", {rolled_pipe()}, 0.0, false},
        {"rolled pipe with an axial load", {rolled_pipe()}, -1.0, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        Project p = axial_project(r.sections, {{r.P, true}});
        EXPECT_EQ(axial_findings(p).size(), r.stops ? 1u : 0u);
        // The gate is fed with the check's own findings and must let this one through as a reason
        // to stop.
        const auto gate = prerun_errors(p, check_model(p, true));
        EXPECT_EQ(testkit::having(gate, CODE).size(), r.stops ? 1u : 0u);
        // The run is called directly, whatever the gate said, to see if it would truly stop. Only
        // AxialCapacityError counts as a refusal; a different exception leaves the loop and fails
        // the test, so an unrelated breakdown cannot pass for agreement.
        bool refused = false;
        try {
            (void)runs::run_all(p);
        } catch (const AxialCapacityError&) {
            refused = true;
        }
        // Compared in both directions: a finding without a refusal would block a project that can
        // run, and a refusal without a finding would surprise the user in mid-run.
        EXPECT_EQ(refused, r.stops);
    }
}

}  // namespace
}  // namespace kelvara::core::model_check
