// Special-analysis rules of the pre-run check: the length sweep's head
// condition, pile-head stiffness and step counts, LRFD, buckling and
// variable pile length.
#include <gtest/gtest.h>

#include "core/model_check/check_model.h"
#include "core/model_check/prerun_test_util.h"

namespace kelvara::core::model_check {
namespace {

namespace testkit = prerun_test;
using testkit::codes;
using CodeList = std::vector<std::string>;

// Builds a project whose load cases are exactly the given list, each pair being a load type and
// its deflection-versus-length sweep flag. The rest comes from healthy_project(), so differences
// in the findings trace back to the load cases. An empty list yields a project without load cases.
Project with_cases(std::vector<std::pair<std::int64_t, bool>> case_kinds) {
    Project p = testkit::healthy_project();
    // Dropping the healthy project's own load case makes a pair's position in the list its load
    // case number in the messages.
    p.pile_head_loads.clear();
    for (const auto& [kind_code, sweep_curve] : case_kinds) {
        PileHeadLoad lc;
        lc.load_type = kind_code;
        lc.v1 = 10.0;
        // Type 1 is the shear + moment condition and gets a real moment. The other types get 0 in
        // the second value, so a finding for them cannot depend on it.
        lc.v2 = kind_code == 1 ? 5.0 : 0.0;
        lc.compute_top_y_vs_l = sweep_curve;
        p.pile_head_loads.push_back(lc);
    }
    return p;
}

TEST(PrerunLengthSweep, NeedsAHeadConditionWithAShear) {
    // Cases 2 and 5 both ask for the sweep with type 4, and the expected finding names case 2, the
    // first of them. Case 4, of type 2 with the sweep off, and the two type 1 cases play no part
    // in it.
    EXPECT_EQ(testkit::only_finding(testkit::check_project(with_cases({{1, false}, {4, true}, {1, true}, {2, false}, {4, true}})), "TOPY-BC"),
              CheckFinding("warning", "TOPY-BC",
                     "Load case 2: the pile-head deflection vs. pile length sweep needs a head condition with a "
                     "specified shear (V + M, V + S or V + k\u03B8).",
                     "The sweep is skipped for that load case."));
    // Types 1, 2 and 3 carry a specified shear and may sweep. Type 5 does not, but passes here
    // because its sweep flag is off; the next check turns the flag on for the same type and gets
    // the warning.
    EXPECT_EQ(codes(with_cases({{1, true}, {2, true}, {3, true}, {5, false}})), CodeList{});
    EXPECT_EQ(codes(with_cases({{5, true}})), CodeList{"TOPY-BC"});
    // Without load cases only the run's own refusal is named.
    EXPECT_EQ(codes(with_cases({})), CodeList{"LC-NONE"});
}

// Runs a table of first load cases through the stiffness rules, then compares the full texts. The
// head condition is judged first: a wrong type gives KMAT-BC alone even with both values zero,
// while type 1 gets a separate finding per zero value.
TEST(PrerunStiffness, LoadCaseOneMustBeShearAndMomentWithBothValues) {
    const struct {
        const char* label;
        bool via_option;  // switched on by the program option instead of the special record
        // Option 1 lifts the demands on load case 1: type 2 with zeros gives KMAT-BC under option
        // 0 and nothing under option 1.
        std::int64_t option, kind_code;
        // The zero test works on magnitude with a small tolerance: a shear of 1e-13 counts as
        // zero, while -5.0 is a valid shear.
        double v1, v2;
        bool without_cases;
        CodeList expected_value;
    } cases[] = {
        {"kind 2 with zeros", false, 0, 2, 0.0, 0.0, false, {"KMAT-BC"}},
        {"zeros", false, 0, 1, 0.0, 0.0, false, {"KMAT-V0", "KMAT-M0"}},
        {"the same through the option", true, 0, 1, 0.0, 0.0, false, {"KMAT-V0", "KMAT-M0"}},
        {"tiny shear", false, 0, 1, 1e-13, 5.0, false, {"KMAT-V0"}},
        {"negative shear", false, 0, 1, -5.0, 5.0, false, {}},
        {"option 1", false, 1, 2, 0.0, 0.0, false, {}},
        // Only the run's own refusal: the stiffness rules need a load case.
        {"no load case", false, 0, 1, 0.0, 0.0, true, {"LC-NONE"}},
    };
    for (const auto& c : cases) {
        Project p = testkit::healthy_project();
        (c.via_option ? p.options.compute_stiffness_matrix : p.special.stiffness_enabled) = true;
        p.special.stiffness_option = c.option;
        p.pile_head_loads[0].load_type = c.kind_code;
        p.pile_head_loads[0].v1 = c.v1;
        p.pile_head_loads[0].v2 = c.v2;
        // The clearing has to come after the writes above, since indexing element 0 of an emptied
        // container is undefined.
        if (c.without_cases) p.pile_head_loads.clear();
        // Adds the row's label to failure messages; without it a failing comparison in the loop
        // would not tell which row it belongs to.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(codes(p), c.expected_value);
    }
    Project p = testkit::healthy_project();
    p.special.stiffness_enabled = true;
    p.pile_head_loads[0].v2 = 0.0;
    p.pile_head_loads[0].v1 = 0.0;
    const auto out = testkit::check_project(p);
    // Comparing the whole vector fixes the order, shear before moment, and also proves that no
    // other rule speaks up for this project.
    EXPECT_EQ(out, (std::vector<CheckFinding>{
                       CheckFinding("error", "KMAT-V0", "Pile-head stiffness computation: the shear of load case 1 is zero.",
                              "Give load case 1 a non-zero shear."),
                       CheckFinding("error", "KMAT-M0", "Pile-head stiffness computation: the moment of load case 1 is zero.",
                              "Give load case 1 a non-zero moment.")}));
    // Only the type changes and both values stay zero, so the wrong head condition has to replace
    // the two zero-value findings rather than join them.
    p.pile_head_loads[0].load_type = 3;
    EXPECT_EQ(testkit::only_finding(testkit::check_project(p), "KMAT-BC"),
              CheckFinding("error", "KMAT-BC",
                     "Pile-head stiffness computation needs load case 1 to be a shear + moment head condition.",
                     "Set load case 1 to shear + moment with both values non-zero, or turn off the stiffness option."));
}

TEST(PrerunStiffness, DistributedLoadAndLrfdAreWarnings) {
    Project p = testkit::healthy_project();
    p.special.stiffness_enabled = true;
    // A non-zero moment keeps KMAT-M0 out, so what remains comes from combining stiffness with
    // distributed loads and LRFD.
    p.pile_head_loads[0].v2 = 5.0;
    p.options.mode = "lrfd";
    // A default-constructed entry is enough: the presence of a distributed load triggers the
    // rules, not its values.
    p.distributed_loads.push_back({});
    const auto out = testkit::check_project(p);
    // The two LRFD codes come along because the same project is in LRFD mode with a distributed
    // load and an elastic section without moment capacity. The stiffness findings precede them.
    EXPECT_EQ(codes(out), (CodeList{"KMAT-DIST", "KMAT-LRFD", "LRFD-DIST", "LRFD-ELASTIC"}));
    EXPECT_EQ(out[0], CheckFinding("warning", "KMAT-DIST",
                             "Pile-head stiffness is computed together with distributed lateral loading.",
                             "The stiffness values will include the effect of the distributed load. Uncheck one of "
                             "the two for a clean pile-head stiffness."));
    EXPECT_EQ(out[1], CheckFinding("warning", "KMAT-LRFD",
                             "Pile-head stiffness computation is not available together with LRFD loading.",
                             "Pick one: the stiffness computation, or the LRFD load combinations."));
    // A distributed load of one load case counts too.
    Project q = testkit::healthy_project();
    q.options.compute_stiffness_matrix = true;
    q.pile_head_loads[0].v2 = 5.0;
    // Here the load sits inside load case 1 instead of the project-wide table. The stiffness rule
    // counts both places, unlike LRFD-DIST, which ignores the segments of a load case.
    q.pile_head_loads[0].dist_segments.push_back({});
    EXPECT_EQ(codes(q), CodeList{"KMAT-DIST"});
}

// Checks the step-count limits of the stiffness, buckling, pushover and variable-length sweeps.
// The lower bound differs: stiffness accepts 2 to 101 and gives 0 its own code, whereas pushover
// accepts a single step. Where distribution 2 selects an own list, the count is not judged, so 102
// or 200 passes.
TEST(PrerunStepCounts, EachSweepHasItsBounds) {
    using Setter = void (*)(Project&, std::int64_t);
    const struct {
        const char* label;
        // A plain function pointer suffices because the lambdas made by ROW capture nothing. The
        // assignments in a row are wrapped in parentheses so that their commas do not split the
        // macro argument.
        Setter setter;
        std::int64_t n;
        // Filled from the trailing arguments of ROW; a row without any expects an empty list,
        // meaning no finding at all.
        CodeList expected_value;
    } cases[] = {
#define ROW(label, body, n, ...) {label, [](Project& p, std::int64_t k) { body; }, n, CodeList{__VA_ARGS__}}
        ROW("stiffness 1", (p.special.stiffness_enabled = true, p.special.stiffness_points = k), 1, "KMAT-STEPS"),
        ROW("stiffness 2", (p.special.stiffness_enabled = true, p.special.stiffness_points = k), 2),
        ROW("stiffness 101", (p.special.stiffness_enabled = true, p.special.stiffness_points = k), 101),
        ROW("stiffness 102", (p.special.stiffness_enabled = true, p.special.stiffness_points = k), 102, "KMAT-STEPS"),
        ROW("stiffness 0", (p.special.stiffness_enabled = true, p.special.stiffness_points = k), 0, "KMAT-STEPS-ZERO"),
        ROW("buckling option 1", (p.options.compute_buckling = true, p.special.buckling_increments = k), 1,
            "BUCK-STEPS"),
        ROW("pushover 1", (p.special.pushover_enabled = true, p.special.pushover_increments = k), 1),
        ROW("pushover 102", (p.special.pushover_enabled = true, p.special.pushover_increments = k), 102, "PUSH-STEPS"),
        ROW("pushover own list",
            (p.special.pushover_enabled = true, p.special.pushover_distribution = 2, p.special.pushover_increments = k),
            102),
        ROW("pushover lc1 200",
            (p.special.pushover_enabled = true, p.special.pushover_method = 1, p.special.pushover_factor_steps = k),
            200, "PUSH-LC1-STEPS"),
        ROW("pushover lc1 own list",
            (p.special.pushover_enabled = true, p.special.pushover_method = 1, p.special.pushover_distribution = 2,
             p.special.pushover_factor_steps = k),
            200),
        ROW("var len 150", (p.special.var_len_enabled = true, p.special.var_len_top = 10.0, p.special.var_len_count = k),
            150, "VARLEN-COUNT-MAX"),
        ROW("var len 150 lrfd",
            (p.options.mode = "lrfd", p.special.var_len_enabled = true, p.special.var_len_count = k), 150),
        ROW("var len own list",
            (p.special.var_len_enabled = true, p.special.var_len_distribution = 2,
             p.special.var_len_lengths = List{Value(8.0)}, p.special.var_len_count = k),
            150),
#undef ROW
    };
    for (const auto& c : cases) {
        Project p = testkit::healthy_project();
        // These shared values satisfy the other rules of the sweeps, so a row that enables one
        // sweep can fail on its count alone. They switch nothing on themselves. Without the thrust
        // and shear, for example, the buckling row would also report BUCK-PMAX and BUCK-NOLOAD.
        p.special.buckling_max_thrust = 100.0;
        p.special.buckling_shear = 1.0;
        p.special.var_len_increment = 1.0;
        p.special.pushover_max_defl = 0.05;
        p.special.pushover_disps = List{Value(0.01)};
        // Needed by the stiffness rows, which would otherwise add KMAT-M0.
        p.pile_head_loads[0].v2 = 5.0;
        // Needed by the row in LRFD mode: an elastic section without a moment capacity would add
        // LRFD-ELASTIC to its expected empty list.
        p.sections[0].params.set("plas_mom_cap", 500.0);
        // Runs last so that a row's own settings win over the shared ones.
        c.setter(p, c.n);
        SCOPED_TRACE(c.label);
        EXPECT_EQ(codes(p), c.expected_value);
    }

    Project p = testkit::healthy_project();
    p.special.stiffness_enabled = true;
    p.special.stiffness_points = 1;
    p.pile_head_loads[0].v2 = 5.0;
    EXPECT_EQ(testkit::only_finding(testkit::check_project(p), "KMAT-STEPS"),
              CheckFinding("error", "KMAT-STEPS",
                     "Pile-head stiffness computation: the number of loading steps (1) must be between 2 and 101.",
                     "Enter 2 to 101 steps in the analysis dialog."));
    Project q = testkit::healthy_project();
    q.special.pushover_enabled = true;
    q.special.pushover_method = 1;
    // With method 1 the count is read from pushover_factor_steps, not pushover_increments, and the
    // message speaks of load factors instead of loading steps.
    q.special.pushover_factor_steps = 200;
    EXPECT_EQ(testkit::only_finding(testkit::check_project(q), "PUSH-LC1-STEPS"),
              CheckFinding("error", "PUSH-LC1-STEPS",
                     "Pushover analysis: the number of load factors (200) must be between 1 and 101.",
                     "Enter 1 to 101 steps in the analysis dialog."));
    Project r = testkit::healthy_project();
    r.special.var_len_enabled = true;
    // The healthy pile is 10 m long, so this maximum is set and does not exceed the pile; neither
    // VARLEN-NOT-SET nor VARLEN-PAST-PILE applies.
    r.special.var_len_top = 10.0;
    r.special.var_len_increment = 1.0;
    r.special.var_len_count = 150;
    EXPECT_EQ(testkit::only_finding(testkit::check_project(r), "VARLEN-COUNT-MAX"),
              CheckFinding("error", "VARLEN-COUNT-MAX",
                     "Variable pile length: the number of pile lengths (150) must be between 1 and 101.",
                     "Enter 1 to 101 pile lengths."));
}

// Shows when the pre-run check asks the special service for findings and when it must not. The
// fake returns prepared findings and counts its queries, so a skipped rule set can be told from
// one that was asked and found nothing.
TEST(PrerunStepCounts, PushoverOnLoadCaseOneAndShearDemandHandOverToTheirRuleSets) {
    testkit::FakeSpecialService specials;
    specials.pushover = {CheckFinding("error", "PUSH-LC1-FACTORS", "no factor")};
    // The warning is deliberately listed before the error. The expected result has SD-MOVE-EMPTY
    // ahead of SD-INC, so the check puts errors before warnings whatever order the service
    // delivers.
    specials.shear_demand = {CheckFinding("warning", "SD-INC", "zero increment"), CheckFinding("error", "SD-MOVE-EMPTY", "empty")};
    Project p = testkit::healthy_project();
    p.special.pushover_enabled = true;
    p.special.pushover_method = 1;
    p.special.pushover_distribution = 2;  // the own list still goes to the rule set
    p.special.shear_demand_enabled = true;
    // Keeps LRFD-ELASTIC out of the results once the project is switched to LRFD below.
    p.sections[0].params.set("plas_mom_cap", 500.0);
    EXPECT_EQ(codes(testkit::check_project(p, specials)), (CodeList{"PUSH-LC1-FACTORS", "SD-MOVE-EMPTY", "SD-INC"}));
    p.options.mode = "lrfd";
    // The previous check already queried the service, so the counter must restart for the zero
    // expected below to mean anything.
    specials.shear_demand_queries = 0;
    EXPECT_EQ(codes(testkit::check_project(p, specials)), (CodeList{"PUSH-LC1-FACTORS"}));
    // In LRFD mode the shear-demand service is not even queried, although shear_demand_enabled is
    // still on. The pushover rule set still answers.
    EXPECT_EQ(specials.shear_demand_queries, 0);
    // Method 0 does not use the load-case-one rule set: the prepared PUSH-LC1-FACTORS finding must
    // vanish and the pushover counter must stay at 0. Distribution 2 is still set, so the next
    // line supplies an own displacement.
    p.special.pushover_method = 0;
    p.special.pushover_disps = List{Value(0.01)};
    specials.pushover_queries = 0;
    EXPECT_EQ(codes(testkit::check_project(p, specials)), CodeList{});
    EXPECT_EQ(specials.pushover_queries, 0);
}

// Builds an LRFD combination with 13 factor slots, filled from the front and zero beyond the given
// values. The default resistance factors are positive, so a test gets findings only for what it
// sets otherwise. At most 13 load factors may be passed, because the copy loop indexes the slots
// directly.
LRFDCase combination(std::vector<double> load_factors, double phi_m = 0.9, double phi_v = 0.85) {
    LRFDCase c;
    c.factors = List(13, Value(0.0));
    for (std::size_t i = 0; i < load_factors.size(); ++i) c.factors[i] = Value(load_factors[i]);
    c.phi_flexure = phi_m;
    c.phi_shear = phi_v;
    return c;
}

TEST(PrerunLrfd, CombinationsNeedLoadFactorsAndResistanceFactors) {
    Project p = testkit::healthy_project();
    p.options.mode = "lrfd";
    p.sections[0].params.set("plas_mom_cap", 500.0);
    // Combination 1 is valid and 2 has a sum of 0. Combination 3 has a zero shear factor.
    // Combination 4 sums to 0.7 despite its negative entry and fails on the moment factor -1,
    // while 1e-9 passes as a positive shear factor. Combinations 5 and 6 bracket the tolerance: a
    // sum of 1e-12 counts as zero, 2e-12 does not.
    p.lrfd_cases = {combination({1.2, 1.6}), combination({}), combination({1.0}, 0.9, 0.0), combination({1.2, -0.5}, -1, 1e-9),
                    combination({1e-12}), combination({2e-12})};
    const auto out = testkit::check_project(p);
    // Findings follow the combination order, so the second LRFD-FACTORS-ZERO belongs to
    // combination 5 and combination 6 adds nothing.
    EXPECT_EQ(codes(out), (CodeList{"LRFD-FACTORS-ZERO", "LRFD-PHI-SHEAR", "LRFD-PHI-MOMENT", "LRFD-FACTORS-ZERO"}));
    EXPECT_EQ(out[0], CheckFinding("error", "LRFD-FACTORS-ZERO",
                             "LRFD load combination 2 has no positive load factors (their sum is zero or negative).",
                             "Enter positive load factors for this combination."));
    EXPECT_EQ(out[1], CheckFinding("error", "LRFD-PHI-SHEAR",
                             "Combination 3 has a shear resistance factor of zero or below; LRFD needs a positive value.",
                             "Enter a positive resistance factor for shear (for example 0.90 for flexure of a tied "
                             "section, 0.85 for shear)."));
    EXPECT_EQ(out[2].message(),
              "Combination 4 has a moment resistance factor of zero or below; LRFD needs a positive value.");
    // The space after the 5 keeps the search from matching a longer number such as 50.
    EXPECT_NE(out[3].message().find("combination 5 "), std::string::npos);

    // The same combinations outside LRFD mode give nothing.
    p.lrfd_cases = {combination({}, 0.0, 0.0)};
    // The mode is still LRFD at this point. A zero factor sum does not hide the resistance
    // factors: one combination can give all three findings, moment before shear.
    EXPECT_EQ(codes(p), (CodeList{"LRFD-FACTORS-ZERO", "LRFD-PHI-MOMENT", "LRFD-PHI-SHEAR"}));
    for (const char* mode : {"conventional", "nonlinear_ei"}) {
        p.options.mode = mode;
        EXPECT_EQ(codes(p), CodeList{}) << mode;
    }
}

// One section that can supply a capacity is enough for the whole pile: either a nonlinear section
// or an elastic one with a positive plas_mom_cap. A capacity of 0 counts as not entered, and a
// project without sections gives no LRFD finding.
TEST(PrerunLrfd, ElasticSectionsNeedAMomentCapacity) {
    const struct {
        const char* label;
        std::vector<Section> pile_section;
        CodeList expected_value;
    } cases[] = {
        {"elastic, no capacity", {testkit::elastic_section()}, {"LRFD-ELASTIC"}},
        {"capacity 0", {testkit::elastic_section(0, 5), testkit::elastic_section(5, 10)}, {"LRFD-ELASTIC"}},
        {"capacity on one", {testkit::elastic_section(0, 5), testkit::elastic_section(5, 10)}, {}},
        {"a nonlinear section", {testkit::elastic_section(0, 5), testkit::user_nonlinear(List{})}, {}},
        {"no section", {}, {}},
    };
    for (const auto& c : cases) {
        Project p = testkit::healthy_project();
        p.options.mode = "lrfd";
        // A valid combination, so that the factor rules, whose codes share the LRFD- prefix, add
        // nothing to the filtered list.
        p.lrfd_cases = {combination({1.0})};
        p.sections = c.pile_section;
        // The two rows use identical section lists, so the label decides which capacity is written
        // afterwards.
        if (std::string(c.label) == "capacity 0") p.sections[0].params.set("plas_mom_cap", 0);
        if (std::string(c.label) == "capacity on one") p.sections[1].params.set("plas_mom_cap", 250.0);
        SCOPED_TRACE(c.label);
        CodeList k;
        // Keeps only codes that start with LRFD-, since replacing the sections may upset other
        // rules that this test does not judge.
        for (const auto& t : testkit::check_project(p))
            if (t.code().rfind("LRFD-", 0) == 0) k.push_back(t.code());
        EXPECT_EQ(k, c.expected_value);
    }
    Project p = testkit::healthy_project();
    p.options.mode = "lrfd";
    p.pile_head_loads[0].dist_segments.push_back({});  // not the conventional table
    EXPECT_EQ(testkit::check_project(p), (std::vector<CheckFinding>{CheckFinding(
                               "warning", "LRFD-ELASTIC",
                               "LRFD checks need a moment capacity, which elastic sections do not provide.",
                               "Use a nonlinear section, or enter a plastic moment capacity.")}));
    // Now the conventional table has an entry as well, and that is what brings LRFD-DIST; the
    // segments of the load case alone did not.
    p.distributed_loads.push_back({});
    EXPECT_EQ(testkit::only_finding(testkit::check_project(p), "LRFD-DIST"),
              CheckFinding("warning", "LRFD-DIST", "Conventional distributed lateral loads are not used in LRFD analysis.",
                     "Enter the distributed load on the LRFD unfactored-load rows instead of the conventional "
                     "Distributed tab."));
}

// Covers the buckling thrust limits, the need for some lateral load and the comparison with the
// section's compression capacity. Independent faults are reported together, as the last row shows
// with three codes.
TEST(PrerunBuckling, ThrustLimitsLateralLoadAndCapacity) {
    const struct {
        const char* label;
        double pmin, pmax, shear, moment_value, on_slope;
        // Decides which lateral values count. With fixity 1 the rule looks at shear and slope, so
        // a moment of 5 still gives BUCK-NOLOAD; with fixity 5 the same moment is read and
        // satisfies it.
        std::int64_t fixity;
        // Without a value there is no capacity to compare with, so the capacity rules stay silent.
        // With 1756.3, a maximum of exactly 1756.3 passes and 2000 does not.
        std::optional<double> capacity;
        // The mode sets the severity of a maximum above the capacity: conventional runs get the
        // error BUCK-PCAP, LRFD runs the warning BUCK-PMAX-LIMITED, since there the sweep stops at
        // the capacity.
        const char* mode;
        CodeList expected_value;
    } cases[] = {
        {"negative minimum, zero maximum", -1, 0, 1, 0, 0, 0, std::nullopt, "conventional", {"BUCK-PMIN", "BUCK-PMAX"}},
        {"order", 500, 100, 1, 0, 0, 0, std::nullopt, "conventional", {"BUCK-PORDER"}},
        {"zero minimum", 0, 100, 1, 0, 0, 0, std::nullopt, "conventional", {}},
        {"slope fixity without load", 0, 100, 0, 5, 0, 1, std::nullopt, "conventional", {"BUCK-NOLOAD"}},
        {"fixity 5 reads the moment", 0, 100, 0, 5, 0, 5, std::nullopt, "conventional", {}},
        {"maximum above capacity", 0, 2000, 1, 0, 0, 0, 1756.3, "conventional", {"BUCK-PCAP"}},
        {"maximum above capacity, lrfd", 0, 2000, 1, 0, 0, 0, 1756.3, "lrfd", {"BUCK-PMAX-LIMITED"}},
        {"minimum above capacity", 1800, 2000, 1, 0, 0, 0, 1756.3, "conventional", {"BUCK-PCAP"}},
        {"maximum at capacity", 0, 1756.3, 1, 0, 0, 0, 1756.3, "conventional", {}},
        {"all at once", -1, 2000, 0, 0, 0, 0, 1756.3, "conventional", {"BUCK-PMIN", "BUCK-NOLOAD", "BUCK-PCAP"}},
    };
    for (const auto& c : cases) {
        Project p = testkit::healthy_project();
        p.options.mode = c.mode;
        p.special.buckling_enabled = true;
        p.special.buckling_min_thrust = c.pmin;
        p.special.buckling_max_thrust = c.pmax;
        p.special.buckling_shear = c.shear;
        p.special.buckling_moment = c.moment_value;
        p.special.buckling_slope = c.on_slope;
        p.special.buckling_fixity = c.fixity;
        testkit::Mphi engine;
        engine.capacity = c.capacity;
        SCOPED_TRACE(c.label);
        // The filter matters for the LRFD row, whose elastic section without moment capacity also
        // raises LRFD-ELASTIC.
        CodeList k;
        for (const auto& t : testkit::check_project(p, testkit::FakeSpecialService(), engine))
            if (t.code().rfind("BUCK-", 0) == 0) k.push_back(t.code());
        EXPECT_EQ(k, c.expected_value);
    }

    Project p = testkit::healthy_project();
    // Buckling is switched on through the program option this time, not the special record; both
    // routes must reach the same rules.
    p.options.compute_buckling = true;
    p.special.buckling_max_thrust = 2000;
    p.special.buckling_fixity = 1;
    // Fixity 1 does not read the moment, so this value must not prevent BUCK-NOLOAD.
    p.special.buckling_moment = 5.0;
    testkit::Mphi engine;
    engine.capacity = 1756.3;
    auto out = testkit::check_project(p, testkit::FakeSpecialService(), engine);
    EXPECT_EQ(out, (std::vector<CheckFinding>{
                       CheckFinding("error", "BUCK-NOLOAD", "Buckling analysis: the pile-head shear and pile-head slope are "
                                                      "both zero.",
                              "Apply some lateral loading for the buckling analysis."),
                       CheckFinding("error", "BUCK-PCAP",
                              "Buckling analysis: the axial load exceeds the compression capacity of the pile.",
                              "Use a smaller load, or strengthen the section to raise its compression capacity "
                              "(capacity 1,756).")}));
    p.options.mode = "lrfd";
    p.special.buckling_shear = 1.0;
    // Large enough to change the printed form: the text shows four significant digits, so 1756.3
    // appears as 1,756 but 17563.1 as 1.756e+04.
    engine.capacity = 17563.1;
    p.special.buckling_max_thrust = 20000;
    EXPECT_EQ(testkit::only_finding(testkit::check_project(p, testkit::FakeSpecialService(), engine), "BUCK-PMAX-LIMITED"),
              CheckFinding("warning", "BUCK-PMAX-LIMITED",
                     "Buckling analysis: the maximum compression load exceeds the axial compression capacity; it is "
                     "limited to that capacity.",
                     "Buckling analysis sweeps up to the axial compression capacity (1.756e+04)."));
    // Minimum and maximum are now both 20000, which is not an order fault, but the whole range
    // lies above 17563.1. Limiting the maximum cannot help then, so even LRFD mode reports
    // BUCK-PCAP, with a text about the minimum.
    p.special.buckling_min_thrust = 20000;
    EXPECT_EQ(testkit::only_finding(testkit::check_project(p, testkit::FakeSpecialService(), engine), "BUCK-PCAP").message(),
              "Buckling analysis: the minimum compression load is larger than the compression capacity of the section.");

    // Switched off: nothing, and the capacity is not asked.
    Project q = testkit::healthy_project();
    // A negative minimum would give BUCK-PMIN if buckling were on, so the empty result shows that
    // the switch is respected.
    q.special.buckling_min_thrust = -5;
    // The engine is reused from the checks above, so its counter must be reset first.
    engine.capacity_queries = 0;
    EXPECT_EQ(codes(testkit::check_project(q, testkit::FakeSpecialService(), engine)), CodeList{});
    EXPECT_EQ(engine.capacity_queries, 0);
}

// Runs range and own-list settings through the variable-length rules, first in the project's
// normal mode and then in LRFD, where none of them may speak. An unset maximum is reported as such
// and not as a bad range, and a zero count hides a zero increment.
TEST(PrerunVariableLength, SettingsThatMakeTheSweepDegenerate) {
    const struct {
        const char* label;
        // Goes into var_len_distribution. Value 2 selects the own list and ignores the range, so a
        // maximum of 50 does not matter there. Values 0 and 1 differ for a zero increment with two
        // lengths: 1 gives VARLEN-INC, 0 gives nothing until a third length is asked for.
        std::int64_t D;
        double top, bottom, inc;
        std::int64_t N;
        List value_list;
        CodeList expected_value;
    } cases[] = {
        {"no maximum", 0, 0, 5, 1, 5, {}, {"VARLEN-NOT-SET"}},
        {"maximum equal to minimum", 0, 15, 15, 2, 5, {}, {"VARLEN-RANGE"}},
        {"minimum 0", 0, 9, 0, 2, 5, {}, {}},
        {"no count", 0, 9, 2, 2, 0, {}, {"VARLEN-COUNT"}},
        {"no count, no increment", 0, 9, 2, 0, 0, {}, {"VARLEN-COUNT"}},
        {"increment 0, D1, N2", 1, 9, 2, 0, 2, {}, {"VARLEN-INC"}},
        {"increment 0, D0, N2", 0, 9, 2, 0, 2, {}, {}},
        {"increment 0, D0, N3", 0, 9, 2, 0, 3, {}, {"VARLEN-INC"}},
        {"own list empty", 2, 0, 0, 0, 0, {}, {"VARLEN-MANUAL-EMPTY"}},
        {"own list not positive", 2, 50, 0, 0, 0, List{Value(0), Value(-5)}, {"VARLEN-MANUAL-EMPTY"}},
        {"own list too long for the profile", 2, 0, 0, 0, 0, List{Value(9), Value(20), Value(14.0)},
         {"VARLEN-PROFILE"}},
        {"own list within the profile", 2, 0, 0, 0, 0, List{Value(9), Value(13)}, {}},
    };
    for (const auto& c : cases) {
        Project p = testkit::healthy_project();
        // With the head 1 above ground, a length reaches its value minus 1 below the surface. The
        // 19 long pile ends exactly at the profile's end of 18 and is longer than the largest
        // range maximum of 15. An own length of 20 reaches 19 and fails; 14 reaches 13 and passes.
        p.pile_head_above_ground = 1.0;
        p.layers[0].thickness = 18.0;
        p.pile_total_length = 19.0;
        auto& sp = p.special;
        sp.var_len_enabled = true;
        sp.var_len_distribution = c.D;
        sp.var_len_top = c.top;
        sp.var_len_bottom = c.bottom;
        sp.var_len_increment = c.inc;
        sp.var_len_count = c.N;
        sp.var_len_lengths = c.value_list;
        SCOPED_TRACE(c.label);
        // Compares the full list of codes, so a row also proves that its settings trigger no
        // second rule.
        EXPECT_EQ(codes(p), c.expected_value);
        p.options.mode = "lrfd";
        CodeList k;
        // LRFD mode brings findings of its own, such as LRFD-ELASTIC, so only the variable-length
        // codes are collected; none is expected.
        for (const auto& t : testkit::check_project(p))
            if (t.code().rfind("VARLEN", 0) == 0) k.push_back(t.code());
        EXPECT_EQ(k, CodeList{}) << "lrfd";
    }
}

TEST(PrerunVariableLength, MessagesAndTheEndOfTheProfile) {
    Project p = testkit::healthy_project();
    p.pile_head_above_ground = 1.0;
    p.layers[0].thickness = 18.0;
    p.pile_total_length = 19.0;
    p.special.var_len_enabled = true;
    p.special.var_len_distribution = 2;
    // The longest length stands in the middle, so the rule has to search the list rather than take
    // the first or last entry. Its tip is at 20 - 1 = 19.
    p.special.var_len_lengths = List{Value(9), Value(20), Value(14)};
    EXPECT_EQ(testkit::check_project(p), (std::vector<CheckFinding>{CheckFinding(
                               "error", "VARLEN-PROFILE",
                               "Variable pile length: the soil profile ends at 18, above the tip of the longest pile "
                               "(19 below the ground surface).",
                               "Extend the lowest soil layer, or reduce the maximum length.")}));
    p.special.var_len_lengths = List{Value(19.0)};
    EXPECT_EQ(codes(p), CodeList{});
    // The next two checks bracket the tolerance at the end of the profile: an excess of 1e-9 is
    // accepted, 1e-8 is not.
    p.special.var_len_lengths = List{Value(19.0 + 1e-9)};
    EXPECT_EQ(codes(p), CodeList{});
    p.special.var_len_lengths = List{Value(19.0 + 1e-8)};
    EXPECT_EQ(codes(p), CodeList{"VARLEN-PROFILE"});
    // Without soil layers there is no profile end to compare with, so even a length of 50 must not
    // give VARLEN-PROFILE. Only that code is looked at, as a project without soil may well raise
    // others.
    p.layers.clear();
    p.soils.clear();
    p.special.var_len_lengths = List{Value(50.0)};
    EXPECT_EQ(testkit::having(testkit::check_project(p), "VARLEN-PROFILE").size(), 0u);

    const struct {
        std::int64_t D;
        double top, bottom, inc;
        std::int64_t N;
        CheckFinding expected_value;
    } cases[] = {
        {0, 0, 0, 0, 5,
         CheckFinding("warning", "VARLEN-NOT-SET",
                "Variable pile length is switched on but no maximum pile length has been entered; the lengths are "
                "taken as 100 % down to 20 % of the pile length.",
                "Enter the pile lengths in the Variable Pile Length dialog, or switch the option off.")},
        {2, 0, 0, 0, 0,
         CheckFinding("error", "VARLEN-MANUAL-EMPTY",
                "Variable pile length (manual lengths): no positive pile length has been entered.",
                "Enter the pile lengths in the Variable Pile Length dialog.")},
        {0, 10, 12, 1, 5,
         CheckFinding("warning", "VARLEN-RANGE",
                "Variable pile length: the maximum length is not larger than the minimum length; the lengths are "
                "generated as entered.",
                "Check the maximum and minimum pile lengths.")},
        {0, 10, 2, 1, 0,
         CheckFinding("error", "VARLEN-COUNT",
                "Variable pile length: the number of pile lengths is zero, so no length would be analysed.",
                "Enter at least one pile length (or an increment, which sets the number of lengths).")},
        {1, 10, 2, 0, 4,
         CheckFinding("warning", "VARLEN-INC",
                "Variable pile length: the length increment is zero, so the same pile length is analysed repeatedly.",
                "Open the Variable Pile Length dialog and press OK to derive the increment, or enter it.")},
    };
    // The healthy 10 m pile is kept here, so the maximum of 10 in the range rows just fits and
    // VARLEN-PAST-PILE stays out of the one-element lists.
    for (const auto& c : cases) {
        Project q = testkit::healthy_project();
        q.special.var_len_enabled = true;
        q.special.var_len_distribution = c.D;
        q.special.var_len_top = c.top;
        q.special.var_len_bottom = c.bottom;
        q.special.var_len_increment = c.inc;
        q.special.var_len_count = c.N;
        EXPECT_EQ(testkit::check_project(q), std::vector<CheckFinding>{c.expected_value});
    }
}

// A maximum length past the pile (a range set before the pile was shortened)
// is named: a warning while some lengths of the range are the pile's, an
// error when even the minimum is longer. An own list is not a range.
TEST(PrerunVariableLength, AMaximumLongerThanThePileIsNamed) {
    const std::vector<CheckFinding> none;
    const struct {
        const char* label;
        std::int64_t D;
        // The minimum decides the severity: with a maximum of 11.5, a minimum of 5 leaves usable
        // lengths and gives a warning, while 10.5 exceeds the 10 m pile and gives an error. A
        // maximum of 10 + 1e-10 still counts as the pile's own length.
        double top, bottom;
        // Empty in the range rows. The own-list row also sets a maximum of 11.5, which must be
        // ignored, and lists a length of 11.5, which this rule does not judge.
        List own;
        std::vector<CheckFinding> expected;
    } cases[] = {
        {"by count, past the pile", 0, 11.5, 5, {},
         {CheckFinding("warning", "VARLEN-PAST-PILE",
                       "Variable pile length: the maximum length (11.5 m) is longer than the pile (10 m); the lengths "
                       "longer than the pile are left out of the sweep.",
                       "Enter a maximum length of at most the pile length (10 m) in the Variable Pile Length dialog.")}},
        {"by increment, past the pile", 1, 11.5, 5, {},
         {CheckFinding("warning", "VARLEN-PAST-PILE",
                       "Variable pile length: the maximum length (11.5 m) is longer than the pile (10 m); the lengths "
                       "longer than the pile are left out of the sweep.",
                       "Enter a maximum length of at most the pile length (10 m) in the Variable Pile Length dialog.")}},
        {"the minimum past the pile too", 0, 11.8, 10.5, {},
         {CheckFinding("error", "VARLEN-PAST-PILE",
                       "Variable pile length: the maximum length (11.8 m) is longer than the pile (10 m), and so is "
                       "the minimum length (10.5 m): no length of the sweep is one the pile has.",
                       "Enter a maximum length of at most the pile length (10 m) in the Variable Pile Length dialog.")}},
        {"the pile's own length", 0, 10, 5, {}, none},
        {"within the tolerance", 0, 10 + 1e-10, 5, {}, none},
        {"own list", 2, 11.5, 5, List{Value(11.5), Value(8)}, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Project p = testkit::healthy_project();
        auto& sp = p.special;
        sp.var_len_enabled = true;
        sp.var_len_distribution = c.D;
        sp.var_len_top = c.top;
        sp.var_len_bottom = c.bottom;
        sp.var_len_increment = 0.5;
        sp.var_len_count = 4;
        sp.var_len_lengths = c.own;
        // Compares just the findings with this code, but in full, so severity and text are checked
        // while findings of other rules do not disturb the row.
        EXPECT_EQ(testkit::having(testkit::check_project(p), "VARLEN-PAST-PILE"), c.expected);
    }
}

}  // namespace
}  // namespace kelvara::core::model_check
