/*
 * Checks what is derived from the moment-curvature results for output: row flags, the printed
 * table, stiffness at a moment, resistance factors, interaction points, factored capacities and
 * the thrusts to be listed. The small helpers are fed hand-made points and rows so that each
 * expected number can be followed by hand, while the table and diagram tests run real sections.
 * Switch overrides are scoped objects that last to the end of their block, so expectations for the
 * default rules stand before them or outside that block.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/settings.h"
#include "core/fiber_builders/builder.h"
#include "core/moment_curvature/records.h"
#include "core/section_props/switches.h"
#include "core/section_services/capacities.h"
#include "core/section_services/capacity.h"
#include "core/section_services/section_mphi.h"
#include "core/section_services/tables.h"
#include "helpers.h"

namespace kelvara::core::section_services {
namespace {

using test::make;

// Only the message is filled in, since latch_msg is judged on the flags alone.
std::vector<MphiTableRow> column_list(std::initializer_list<const char*> msgs) {
    std::vector<MphiTableRow> rows;
    for (const char* m : msgs) {
        MphiTableRow r;
        r.msg = m;
        rows.push_back(r);
    }
    return rows;
}

std::vector<std::string> messages_of(const std::vector<MphiTableRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.msg);
    return out;
}

TEST(LatchMsg, FlagsStayAndCollapseBelongsToTheLastRow) {
    struct Scenario {
        std::vector<MphiTableRow> in;
        std::vector<std::string> want;
    };
    // In the first case C and Y, once seen, stay on later rows, so the bare "C" in row four
    // becomes "CY". Z appears only if the last row has it: the second case drops the Z of its
    // middle row. The third shows that an unknown letter such as X is ignored.
    Scenario cases[] = {
        {column_list({"C", "", "CY", "C", "CZ"}), {"C", "C", "CY", "CY", "CYZ"}},
        {column_list({"", "CZ", "C"}), {"", "C", "C"}},
        {column_list({"Y", "T", "X"}), {"Y", "YT", "YT"}},
        {{}, {}},
    };
    for (auto& c : cases) EXPECT_EQ(messages_of(section_services::detail::latch_msg(c.in)), c.want);
}

struct SectionParts {
    mc::FiberSection sec;
    mc::Concrete conc;
    // The same bar law that the section's bars use, kept here so that a test can pass it to
    // run_msg, or pass null instead.
    std::shared_ptr<const mc::Steel> steel;
};

// Builds a rectangle 20 deep and 10 wide with bars at depths 2 and 18. These round numbers make
// the strains in the tests easy to check: at curvature 0.001 and neutral axis 13, the lower bar is
// at -0.005.
SectionParts tables_pile_section(bool prestressed = false, std::size_t tube_areas = 0) {
    auto steel = std::make_shared<const mc::Steel>(mc::SteelFields{.fy = 60000.0, .Es = 29000000.0, .units = "US"});
    mc::FiberSectionFields f;
    f.h = 20.0;
    f.width_of = mc::WidthFn([](double) { return 10.0; });
    f.bars = {{1.0, 2.0, steel}, {1.0, 18.0, steel}};
    f.centroid = 10.0;
    f.prestressed = prestressed;
    // The tubes have zero width, so they add no steel; only their number matters to the flag
    // rules.
    for (std::size_t i = 0; i < tube_areas; ++i) f.steel_tubes.push_back({mc::WidthFn([](double) { return 0.0; }), steel});
    return {mc::FiberSection(f), mc::Concrete(mc::ConcreteFields{.fc = 4000.0, .units = "US"}), steel};
}

TEST(RunMsg, FlagsOfOneRow) {
    const SectionParts rc = tables_pile_section();
    // T: the strain at the deepest bar centre against -0.005, the printed strain above 0.003.
    mc::MPhiPoint p{0.001, 1.0, 1000.0, 13.0, 0.013, -0.007};  // bar at 18: 0.001*(13-18) = -0.005
    // The stress is 1e-9 short of the yield strength of 60000 and must still read Y, so the yield
    // check needs a small tolerance.
    p.sig_steel = 60000.0 - 1e-9;
    EXPECT_EQ(section_services::detail::run_msg(rc.sec, rc.conc, rc.steel.get(), p, 0.003, 0.0, "US"), "CY");
    EXPECT_EQ(section_services::detail::run_msg(rc.sec, rc.conc, rc.steel.get(), p, 0.0030001, 0.0, "US"), "CYT");
    // Z only in US, only for a converged point, c below a tenth of h.
    p.c = 1.0;
    p.sig_steel = 0.0;
    p.eps_tens = 0.0;
    EXPECT_EQ(section_services::detail::run_msg(rc.sec, rc.conc, rc.steel.get(), p, 0.0, 0.0, "US"), "Z");
    EXPECT_EQ(section_services::detail::run_msg(rc.sec, rc.conc, rc.steel.get(), p, 0.0, 0.0, "si"), "");
    p.converged = false;
    EXPECT_EQ(section_services::detail::run_msg(rc.sec, rc.conc, rc.steel.get(), p, 0.0, 0.0, "US"), "");
    // Under tension a cracked point reads C before the fibre reaches eps_r.
    p.converged = true;
    // A depth of 5 is above the limit of 2, so Z drops out and the two calls below differ only in
    // the sign of the thrust: -10 lets the cracked mark count, zero does not.
    p.c = 5.0;
    p.cracked = true;
    EXPECT_EQ(section_services::detail::run_msg(rc.sec, rc.conc, rc.steel.get(), p, 0.0, -10.0, "US"), "C");
    EXPECT_EQ(section_services::detail::run_msg(rc.sec, rc.conc, rc.steel.get(), p, 0.0, 0.0, "US"), "");
    // No bar law: no bar Y and no T.
    mc::MPhiPoint q{0.001, 1.0, 1000.0, 13.0, 0.013, -0.007};
    // This stress and the printed strain of 0.01 would raise both Y and T on the plain section, so
    // a missing letter below comes from the section or the absent bar law, not from the point.
    q.sig_steel = 1e9;
    EXPECT_EQ(section_services::detail::run_msg(rc.sec, rc.conc, nullptr, q, 0.01, 0.0, "US"), "C");
    // A prestressed section gets neither Y nor T.
    const SectionParts ps = tables_pile_section(true);
    EXPECT_EQ(section_services::detail::run_msg(ps.sec, ps.conc, ps.steel.get(), q, 0.01, 0.0, "US"), "C");
    // Two tubes (casing and core): no T.
    const SectionParts cored = tables_pile_section(false, 2);
    EXPECT_EQ(section_services::detail::run_msg(cored.sec, cored.conc, cored.steel.get(), q, 0.01, 0.0, "US"), "CY");
}

TEST(EiAtMoment, InterpolatesCurvatureInMoment) {
    std::vector<MphiTableRow> rows;
    for (auto [phi, M] : {std::pair{0.0, 0.0}, {1e-4, 100.0}, {2e-4, 150.0}, {3e-4, 160.0}}) {
        MphiTableRow r;
        r.phi = phi;
        r.M = M;
        rows.push_back(r);
    }
    // 125 lies halfway between 100 and 150, which gives a curvature of 1.5e-4, and 125 / 1.5e-4 is
    // 833333.3.
    EXPECT_EQ(*ei_at_moment(rows, 125.0), 833333.3333333333);
    EXPECT_EQ(*ei_at_moment(rows, 100.0), 1000000.0);
    // Below the first loaded row the curvature is not scaled down towards zero: it stays at 1e-4,
    // so the result is 50 / 1e-4.
    EXPECT_EQ(*ei_at_moment(rows, 50.0), 500000.0);
    // Beyond the highest moment the last curvature is held, giving 200 / 3e-4.
    EXPECT_EQ(*ei_at_moment(rows, 200.0), 666666.6666666667);
    EXPECT_FALSE(ei_at_moment(rows, 0.0));
    EXPECT_FALSE(ei_at_moment(rows, std::nullopt));
    // A negative moment also ends up on the last curvature, 3e-4, and keeps its sign in the
    // result.
    EXPECT_EQ(*ei_at_moment(rows, -125.0), -416666.6666666667);
    EXPECT_FALSE(ei_at_moment({}, 1.0));
}

TEST(ResistanceFactor, StrainClassesOfBothGenerations) {
    const Section spiral = make("round_concrete", "US", {{"estimate_resistance", Value(true)}});
    const Section hoop = make("rect_concrete", "US", {{"estimate_resistance", Value(true)}, {"tr_type", Value("hoop")}});
    // The capital letter matters: "Hoop" is not matched as "hoop", so this section gets the 0.75
    // of a spiral.
    const Section hoop_case = make("round_concrete", "US", {{"estimate_resistance", Value(true)}, {"tr_type", Value("Hoop")}});
    struct Scenario {
        const Section* s;
        double e;
        FlexureResistanceFactor want;
    };
    // The sign of the strain is ignored. Up to 0.002 the compression factor holds, from 0.005 on
    // it is 0.9, and between them it is linear: 0.0035 is halfway, so the spiral gets 0.75 + 0.5 *
    // 0.15 = 0.825 and the hoop 0.65 + 0.5 * 0.25 = 0.775.
    const Scenario cases[] = {
        {&spiral, 0.005, {0.9, "TC"}},      {&spiral, -0.006, {0.9, "TC"}},  {&spiral, 0.002, {0.75, "CC"}},
        {&spiral, 0.0, {0.75, "CC"}},       {&hoop, 0.001, {0.65, "CC"}},    {&spiral, 0.0035, {0.825, "TR"}},
        {&hoop, 0.0035, {0.775, "TR"}},     {&hoop_case, 0.001, {0.75, "CC"}},
    };
    for (const auto& c : cases) {
        const auto rf = resistance_factor_aci(*c.s, "US", 0.0, c.e);
        ASSERT_TRUE(rf);
        EXPECT_EQ(rf->class_code, c.want.class_code) << c.e;
        EXPECT_NEAR(rf->phi, c.want.phi, 1e-15) << c.e;
    }
    {
        // The first factor belongs to spirals and the second to hoops, so this pair swaps the two
        // results at 0.0035.
        settings::ScopedOverride o(section_props::PHI_CC, section_props::PhiCcFactors{0.65, 0.75});
        EXPECT_NEAR(resistance_factor_aci(spiral, "US", 0.0, 0.0035)->phi, 0.775, 1e-15);
        EXPECT_NEAR(resistance_factor_aci(hoop, "US", 0.0, 0.0035)->phi, 0.825, 1e-15);
    }
    // No factor is estimated unless the option is on, and a prestressed section gets none even
    // then.
    EXPECT_FALSE(resistance_factor_aci(make("round_concrete", "US"), "US", 0.0, 0.01));
    EXPECT_FALSE(resistance_factor_aci(make("round_ps", "US", {{"estimate_resistance", Value(true)}}), "US", 0.0, 0.01));
    EXPECT_FALSE(nominal_eps_tens(make("elastic", "US"), "US", 0.0));
}

TEST(PrintedTable, ConcreteAndSteelTables) {
    const Section s = make("round_concrete", "US", {{"num_bars", Value(8)}, {"diameter", Value(26.0)}});
    auto t = mphi_table(s, "US", 0.0);
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->steel);
    EXPECT_FALSE(t->rows.empty());
    ASSERT_TRUE(t->Mn);
    ASSERT_TRUE(t->eps_c_Mn && t->eps_t_Mn);
    // Tension strains are negative in the table, and nominal_eps_tens must later return this very
    // value with its sign.
    EXPECT_LT(*t->eps_t_Mn, 0.0);
    // The returned table is the caller's own copy; clearing its rows must not empty the one the
    // next request receives.
    t->rows.clear();
    const auto again = mphi_table(s, "US", 0.0);
    EXPECT_FALSE(again->rows.empty());
    const auto est = nominal_eps_tens(s, "US", 0.0);
    ASSERT_TRUE(est);
    EXPECT_EQ(*est, *again->eps_t_Mn);

    const auto steel = mphi_table(make("steel_pipe", "US"), "US", 0.0);
    ASSERT_TRUE(steel);
    EXPECT_TRUE(steel->steel);
    EXPECT_FALSE(steel->confined);
    EXPECT_FALSE(steel->eps_c_Mn || steel->eps_t_Mn || steel->caltrans);
    // A steel table has no strains at nominal moment; its Mn is simply the largest moment among
    // the rows.
    double max_of = steel->rows.front().M;
    for (const auto& r : steel->rows) max_of = std::max(max_of, r.M);
    EXPECT_EQ(*steel->Mn, max_of);
    EXPECT_FALSE(mphi_table(make("steel_pipe", "US"), "US", 1e12));  // beyond the squash load: no table
    EXPECT_FALSE(mphi_table(make("elastic", "US"), "US", 0.0));
}

TEST(Interaction, OrderDuplicatesAndCapacity) {
    const Section s = make("round_concrete", "US", {{"num_bars", Value(8)}, {"diameter", Value(27.0)}});
    const auto fib = fiber_builders::section_to_fiber(s, "US");
    // A thrust of twice the capacity makes build_section_mphi throw, but a diagram must still
    // return one point per thrust, so this one gets a moment of zero.
    const double big = 2.0 * *axial_capacity_bounds(*fib->sec, *fib->conc)->pn_c;
    // Thrusts come back in the order given and duplicates are kept: results 0 and 2 both stand for
    // 100 and must agree.
    const auto d = interaction_diagram(s, "US", {100.0, 0.0, 100.0, big});
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].P, 100.0);
    EXPECT_EQ(d[1].P, 0.0);
    EXPECT_EQ(d[0].Mn, d[2].Mn);
    EXPECT_GT(d[0].Mn, 0.0);
    EXPECT_EQ(d[3].Mn, 0.0);
    const auto f = interaction_diagram_factored(s, "US", {100.0});
    ASSERT_EQ(f.size(), 1u);
    // Without the estimate option the point is still listed, but its factored fields stay empty.
    EXPECT_FALSE(f[0].phi || f[0].P_phi || f[0].Mn_phi);
    EXPECT_TRUE(interaction_diagram(s, "US", {}).empty());
}

TEST(FactoredRows, FixedSetsLimitTheFactoredThrust) {
    const Section s = make("round_concrete", "US", {{"num_bars", Value(8)}});
    const auto fib = fiber_builders::section_to_fiber(s, "US");
    const double Pn = *axial_capacity_bounds(*fib->sec, *fib->conc)->pn_c;
    MphiTable tab;
    tab.Mn = 1000.0;
    // At 0.9 Pn the first two sets are limited: 0.65 * 0.9 = 0.585 exceeds 0.8 * 0.65 = 0.52, and
    // 0.75 * 0.9 = 0.675 exceeds 0.85 * 0.75 = 0.6375. The third set simply multiplies the thrust
    // by 0.9.
    const double P = 0.9 * Pn;
    const auto sets = factored_capacity_rows(s, "US", {{P, tab}, {0.0, std::nullopt}, {-50.0, tab}});
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0].phi, 0.65);
    // The brackets keep the order of multiplication, because the comparison is exact and another
    // order could change the last digit.
    EXPECT_EQ(sets[0].rows[0].P_ult, (0.8 * 0.65) * Pn);
    EXPECT_TRUE(sets[0].rows[0].bound);
    EXPECT_EQ(sets[1].rows[0].P_ult, (0.85 * 0.75) * Pn);
    EXPECT_TRUE(sets[1].rows[0].bound);
    EXPECT_EQ(sets[2].rows[0].P_ult, 0.9 * P);
    EXPECT_FALSE(sets[2].rows[0].bound);
    EXPECT_EQ(sets[0].rows[0].M_ult, 650.0);
    // The second thrust has no table and is left out, but numbering follows the input, so the
    // tension row keeps number 3.
    EXPECT_EQ(sets[0].rows[1].no, 3);
    EXPECT_FALSE(sets[0].rows[1].bound);
    EXPECT_TRUE(factored_capacity_rows(make("steel_pipe", "US"), "US", {{0.0, tab}}).empty());
    EXPECT_TRUE(
        factored_capacity_rows(make("round_ps", "US", {{"estimate_resistance", Value(true)}}), "US", {{0.0, tab}}).empty());
}

TEST(OutputThrusts, SourcesInPrecedence) {
    Project p;
    p.options.units = "US";
    const Section s = make("round_concrete", "US", {{"num_bars", Value(8)}});
    // With no load given anywhere, a single thrust of zero is listed, so the output is never
    // without a curve.
    EXPECT_EQ(output_axial_thrusts(p, s, "US"), std::vector<double>{0.0});
    p.pile_head_loads.resize(2);
    p.pile_head_loads[0].axial = 50.0;
    p.pile_head_loads[1].axial = 10.0;
    // Pile-head thrusts come out in ascending order, not in the order of the load cases.
    EXPECT_EQ(output_axial_thrusts(p, s, "US"), (std::vector<double>{10.0, 50.0}));
    // Thrusts entered by hand replace those of the load cases instead of joining them.
    p.nonlinear_ei.axial_thrusts = {CurvePoint{7.0, 0.0}};
    EXPECT_EQ(output_axial_thrusts(p, s, "US"), std::vector<double>{7.0});

    Project lrfd;
    lrfd.options.units = "US";
    lrfd.options.mode = "lrfd";
    Section plain = make("round_concrete", "US", {{"num_bars", Value(8)}});
    lrfd.sections = {plain};
    // The real combinations: one dead load of 100 under a single case with
    // a flexure factor of 0.65.
    LRFDLoad dead;
    dead.axial = 100.0;
    lrfd.lrfd_loads = {dead};
    LRFDCase strength;
    strength.set_factor_at(0, Value(1.0));
    strength.phi_flexure = 0.65;
    lrfd.lrfd_cases = {strength};
    // The factored load of 100 is listed together with the nominal thrust it requires, 100 / 0.65
    // = 153.846.
    EXPECT_EQ(output_axial_thrusts(lrfd, lrfd.sections[0], "US"), (std::vector<double>{100.0, 153.84615384615384}));
    // With the estimate option the case's 0.65 is no longer the divisor: the limits 0.9 and 0.75
    // give 111.11 and 133.33 instead.
    lrfd.sections[0].params["estimate_resistance"] = Value(true);
    EXPECT_EQ(output_axial_thrusts(lrfd, lrfd.sections[0], "US"),
              (std::vector<double>{100.0, 111.11111111111111, 133.33333333333334}));
}

TEST(OutputThrusts, BucklingSweepThrustsFollowTheLoadCases) {
    Project p;
    p.options.units = "US";
    p.options.compute_buckling = true;
    p.special.buckling_min_thrust = 0.0;
    p.special.buckling_max_thrust = 90.0;
    // Four counts the values, not the steps: 0 to 90 gives 0, 30, 60 and 90. The load case of 45
    // is then merged in at its sorted place.
    p.special.buckling_increments = 4;
    const Section s = make("round_concrete", "US", {{"num_bars", Value(8)}});
    p.sections = {s};
    p.pile_head_loads.resize(1);
    p.pile_head_loads[0].axial = 45.0;
    EXPECT_EQ(output_axial_thrusts(p, p.sections[0], "US"), (std::vector<double>{0.0, 30.0, 45.0, 60.0, 90.0}));
}

TEST(ExtraPhiDivisor, ConfinementAndGeneration) {
    // Hoops count only when the section is marked confined; here that mark is absent, so the
    // divisor stays 0.75.
    EXPECT_EQ(section_services::detail::extra_phi_divisor(make("round_concrete", "US", {{"tr_type", Value("hoop")}})), 0.75);
    EXPECT_EQ(section_services::detail::extra_phi_divisor(make("round_concrete", "US", {{"confined", Value(true)}, {"tr_type", Value("hoop")}})), 0.65);
    EXPECT_EQ(section_services::detail::extra_phi_divisor(make("round_concrete", "US", {{"confined", Value(true)}})), 0.75);
    // With the rules switch off and the pair reversed, the two confined sections trade divisors.
    // Both overrides last to the end of the test, so the default cases had to come first.
    settings::ScopedOverride a(section_props::PHI_CC_RULES_2026, false);
    settings::ScopedOverride b(section_props::PHI_CC, section_props::PhiCcFactors{0.65, 0.75});
    EXPECT_EQ(section_services::detail::extra_phi_divisor(make("round_concrete", "US", {{"confined", Value(true)}, {"tr_type", Value("hoop")}})), 0.75);
    EXPECT_EQ(section_services::detail::extra_phi_divisor(make("round_concrete", "US", {{"confined", Value(true)}})), 0.65);
}

}  // namespace
}  // namespace kelvara::core::section_services

namespace kelvara::core::section_services {
namespace {

// Divides by phi without a check, so the curvature passed in must not be zero.
mc::MPhiPoint pt(double phi, double M, double ec, double et, bool conv = true) {
    return {phi, M, M / phi, 1.0, ec, et, conv};
}

TEST(NominalStrains, SourcesInOrder) {
    const std::vector<mc::MPhiPoint> upward = {pt(1, 10, 0.001, -0.001), pt(2, 20, 0.002, -0.004),
                                             pt(3, 30, 0.004, -0.008)};
    // Interpolation between the second and third points.
    auto [ec, et] = section_services::detail::mn_strains(upward, {}, 25.0, 0.0, std::nullopt);
    // 0.003 lies halfway between 0.002 and 0.004, so the tension strain is taken halfway between
    // -0.004 and -0.008, at -0.006.
    EXPECT_EQ(*ec, 0.003);
    EXPECT_EQ(*et, -0.004 + 0.5 * (-0.008 - -0.004));
    // A point exactly at 0.003 gives its own tension strain.
    const std::vector<mc::MPhiPoint> exact_pts = {pt(1, 10, 0.001, -0.001), pt(2, 20, 0.003, -0.005)};
    EXPECT_EQ(section_services::detail::mn_strains(exact_pts, {}, 20.0, 0.0, std::nullopt).second, -0.005);
    // The precompression strain counts in the bracket.
    EXPECT_EQ(section_services::detail::mn_strains(upward, {}, 25.0, 0.0015, std::nullopt).first, 0.003);
    // Adding 0.0015 turns the compression strains into 0.0025, 0.0035 and 0.0055. The bracket
    // moves to the first two points and the tension strain becomes -0.0025.
    EXPECT_EQ(*section_services::detail::mn_strains(upward, {}, 25.0, 0.0015, std::nullopt).second, -0.001 + 0.5 * (-0.004 - -0.001));
    // The casing point wins even when the curve crosses 0.003.
    EXPECT_EQ(section_services::detail::mn_strains(upward, {}, 25.0, 0.0, 0).second, -0.001);
    // Below 0.003: the converged point nearest Mn, never the end of the curve.
    const std::vector<mc::MPhiPoint> shorter = {pt(1, 10, 0.001, -0.001), pt(2, 20, 0.0015, -0.002),
                                               pt(3, 30, 0.002, -0.003)};
    // 29 is closest to the end point at 30, but the end of the curve is not a candidate while
    // others exist, so the point at 20 is used.
    EXPECT_EQ(section_services::detail::mn_strains(shorter, {}, 29.0, 0.0, std::nullopt).second, -0.002);
    // Equally near: the later point.
    EXPECT_EQ(section_services::detail::mn_strains(shorter, {}, 15.0, 0.0, std::nullopt).second, -0.002);
    // A single converged point is kept.
    const std::vector<mc::MPhiPoint> one_point = {pt(1, 10, 0.001, -0.001)};
    EXPECT_EQ(section_services::detail::mn_strains(one_point, {}, 10.0, 0.0, std::nullopt).second, -0.001);
    // Mn zero and no crossing: none.
    EXPECT_FALSE(section_services::detail::mn_strains(shorter, {}, 0.0, 0.0, std::nullopt).first);
}

TEST(FactoredRows, EstimatedFactorAndItsLimitByGeneration) {
    const Section s = make("round_concrete", "US", {{"num_bars", Value(8)}, {"estimate_resistance", Value(true)}});
    const auto fib = fiber_builders::section_to_fiber(s, "US");
    const double Pn = *axial_capacity_bounds(*fib->sec, *fib->conc)->pn_c;
    MphiTable tab;
    tab.Mn = 1000.0;
    // The magnitude 0.01 is beyond 0.005, so the estimated factor is 0.9, and one set replaces the
    // three fixed ones.
    tab.eps_t_Mn = -0.01;  // tension-controlled
    const double P = 0.9 * Pn;
    auto sets = factored_capacity_rows(s, "US", {{P, tab}});
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].phi, 0.9);
    EXPECT_EQ(sets[0].rows[0].class_code, "TC");
    // The factored thrust would be 0.9 * 0.9 = 0.81 Pn, which is above the limit of 0.85 * 0.9 =
    // 0.765 Pn, so the limit is printed and marked.
    EXPECT_EQ(sets[0].rows[0].P_ult, (0.85 * 0.9) * Pn);
    EXPECT_TRUE(sets[0].rows[0].bound);
    // With this switch off the limit does not apply to an estimated factor, and the same thrust
    // comes back as 0.9 * P, unmarked.
    settings::ScopedOverride o(section_props::PHI_CC_RULES_2026, false);
    sets = factored_capacity_rows(s, "US", {{P, tab}});
    EXPECT_EQ(sets[0].rows[0].P_ult, 0.9 * P);
    EXPECT_FALSE(sets[0].rows[0].bound);
}

}  // namespace
}  // namespace kelvara::core::section_services

namespace kelvara::core::section_services {
namespace {

// Face strains follow from curvature and neutral axis for a depth of 20, matching
// tables_pile_section. The steel strain is passed separately, so a test can let one side yield
// without the other.
mc::MPhiPoint at(double phi, double M, double c, double eps_steel) {
    mc::MPhiPoint p{phi, M, M / phi, c, phi * c, phi * (c - 20.0)};
    p.eps_steel = eps_steel;
    return p;
}

TEST(EiElCaltrans, AnchorOfAReinforcedSection) {
    const SectionParts rc = tables_pile_section();
    const Section rec = make("round_concrete", "US");
    // A leading point without moment is skipped; the second yields its
    // compression bar only (the tension side still elastic).
    std::vector<mc::MPhiPoint> compression_pts = {at(1e-5, 0.0, 10.0, -8e-5), at(1e-5, 5.0, 10.0, -8e-5),
                                        at(0.001, 50.0, 19.0, 0.0)};
    // In the last point the bar at depth 2 strains 0.001 * (19 - 2) = 0.017, far beyond the yield
    // strain of 60000 / 29000000, about 0.0021, while the tension steel is at zero. Its M over phi
    // is the anchor.
    EXPECT_EQ(ei_el_caltrans(rc.sec, rc.conc, compression_pts, rec, "US"), 50.0 / 0.001);
    // Tension yield first: no override.
    std::vector<mc::MPhiPoint> tension = {at(1e-5, 5.0, 10.0, -8e-5), at(0.001, 50.0, 10.0, -0.008)};
    // Both bars reach 0.008 in the second point, so compression yield does not come before tension
    // yield and no anchor is returned.
    EXPECT_FALSE(ei_el_caltrans(rc.sec, rc.conc, tension, rec, "US"));
    // At a strain of 8e-5 nothing has yielded, so a curve that ends this early has no anchor
    // either.
    EXPECT_FALSE(ei_el_caltrans(rc.sec, rc.conc, {at(1e-5, 5.0, 10.0, -8e-5)}, rec, "US"));
}

}  // namespace
}  // namespace kelvara::core::section_services
