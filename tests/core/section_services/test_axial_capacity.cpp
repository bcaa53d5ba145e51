/*
 * Checks the axial force bounds of fibre models and the smallest compression capacity of a whole
 * project. Sections start from registry defaults, become fibre models and go to
 * axial_capacity_bounds, whose results are compared with formulas written out for concrete, bars,
 * casing and strands. Compression counts as positive and tension as negative. Edge cases alter a
 * copy of a model's section, and the project tests run after their fixture has set the steel shape
 * table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "core/fiber_builders/builder.h"
#include "core/section_services/axial_capacity.h"
#include "core/sections/registry.h"
#include "core/steel_fiber/steel_profile.h"
#include "core/steel_shapes/shape_table.h"

namespace kelvara::core::section_services {
namespace {

namespace mc = moment_curvature;

// The extra values go on top of finished defaults and nothing is derived again from them, so
// values that belong together, such as aisc_size with depth and area, must be passed together.
Section pile_section(const std::string& type_key, std::string_view units, Map extra = {}, std::string name = "S") {
    Section s;
    s.name = std::move(name);
    s.type_key = type_key;
    s.params = sections::default_params(type_key, units);
    for (const auto& [k, v] : extra) s.params.set(k, v);
    return s;
}

// ASSERT macros work only in functions that return void, so a missing model is reported by an
// exception, which gtest records as a failure of the running test.
fiber_builders::FiberModel fiber_model(const Section& s, std::string_view units) {
    auto m = fiber_builders::section_to_fiber(s, units);
    if (!m) throw std::logic_error("no fibre model");
    return *m;
}

// 36 in round section, f'c 4 ksi, 12 bars #8 of 60 ksi.
const Section kRoundSection = pile_section("round_concrete", "US", Map{{"num_bars", 12}});

// The bars have 12 * 0.79 = 9.48 in2 and the circle 1017.88 in2. Tension is -9.48 * 60000 =
// -568,800 lb; compression is 3400 * 1008.40 + 568,800, about 3.997 million lb. The concrete
// displaced by the bars must not be counted twice.
TEST(AxialBounds, ReinforcedSectionTakesConcreteOnTheNetAreaAndBarsAtYield) {
    const auto m = fiber_model(kRoundSection, "US");
    const auto cap = axial_capacity_bounds(m);
    ASSERT_TRUE(cap);
    const double A_bar = 12 * 0.79, Ag = m.sec->Ag;
    EXPECT_NEAR(Ag, std::numbers::pi * 18.0 * 18.0, 1e-6 * Ag);
    ASSERT_TRUE(cap->pn_t && cap->pn_c);
    EXPECT_NEAR(*cap->pn_t, -A_bar * 60000.0, 1e-6);
    EXPECT_NEAR(*cap->pn_c, 0.85 * 4000.0 * (Ag - A_bar) + A_bar * 60000.0, 1e-3);
}

// The flag for a plain section wins over the bar count, which stays at 8 here. The tension bound
// is then absent, which is not the same as a bound of zero.
TEST(AxialBounds, PlainSectionHasNoTensionBound) {
    const auto m = fiber_model(pile_section("round_concrete", "US", Map{{"plain_no_rebars", true}, {"num_bars", 8}}), "US");
    const auto cap = axial_capacity_bounds(m);
    ASSERT_TRUE(cap);
    EXPECT_FALSE(cap->pn_t);
    // Exact equality holds only if the factors are multiplied in the same order as in the
    // function, hence the brackets.
    EXPECT_EQ(*cap->pn_c, (0.85 * 4000.0) * m.sec->Ag);
}

// The added bar makes the net concrete area negative, 1017.88 - 9.48 - 2035.75 in2. That term must
// stop at zero instead of reducing the force of the real bars, so 568,800 lb remains in both
// directions.
TEST(AxialBounds, BarsBeyondTheConcreteAreaLeaveOnlyTheirForce) {
    const auto m = fiber_model(kRoundSection, "US");
    mc::FiberSection s = *m.sec;
    auto steel_without_fy = std::make_shared<const mc::Steel>(mc::SteelFields{.fy = 0.0, .Es = 29e6, .units = "US"});
    s.bars.push_back({2.0 * s.Ag, s.h / 2.0, steel_without_fy});  // area without force
    const auto cap = axial_capacity_bounds(s, *m.conc);
    ASSERT_TRUE(cap);
    EXPECT_NEAR(*cap->pn_c, 12 * 0.79 * 60000.0, 1e-6);
    EXPECT_NEAR(*cap->pn_t, -12 * 0.79 * 60000.0, 1e-6);
}

// The whole result is empty when the area is zero or negative or the depth is zero, so callers
// must test it before reading either bound.
TEST(AxialBounds, NoAreaOrDepthGivesNoBounds) {
    const auto m = fiber_model(kRoundSection, "US");
    mc::FiberSection without_area = *m.sec;
    without_area.Ag = 0.0;
    EXPECT_FALSE(axial_capacity_bounds(without_area, *m.conc));
    mc::FiberSection all_negative = *m.sec;
    all_negative.Ag = -1.0;
    EXPECT_FALSE(axial_capacity_bounds(all_negative, *m.conc));
    mc::FiberSection flat_leg = *m.sec;
    flat_leg.h = 0.0;
    EXPECT_FALSE(axial_capacity_bounds(flat_leg, *m.conc));
}

TEST(AxialBounds, CasingAddsItsRingToBothBoundsAndTheConcreteIsTheIntegratedWidth) {
    const Section s = pile_section("round_casing", "US", Map{{"plain_no_rebars", true}});
    const auto m = fiber_model(s, "US");
    ASSERT_EQ(m.sec->steel_tubes.size(), 1u);
    const double fy = m.sec->steel_tubes[0].steel->fy;
    const double D = m.sec->h;
    const double t = s.params.get("casing_wall")->as_real();
    // The ring is the outer circle less the inner one: with D = 36 and t = 0.5 it would be pi / 4
    // * (1296 - 1225) = 55.8. It yields in both directions, while the concrete fills only the
    // inner circle.
    const double ring = std::numbers::pi / 4.0 * (D * D - (D - 2 * t) * (D - 2 * t));
    const double inner = std::numbers::pi / 4.0 * (D - 2 * t) * (D - 2 * t);
    const auto cap = axial_capacity_bounds(m);
    ASSERT_TRUE(cap && cap->pn_t);
    // Dividing by the expected force makes 1e-4 a relative tolerance, wider than the 1e-6 used for
    // the area of the round section without casing.
    EXPECT_NEAR(*cap->pn_t / -(ring * fy), 1.0, 1e-4);
    EXPECT_NEAR(*cap->pn_c / (0.85 * m.conc->fc * inner + ring * fy), 1.0, 1e-4);
}

TEST(AxialBounds, PrestressTakesCompressionAndStrandsGiveTheTensionBound) {
    const auto m = fiber_model(pile_section("round_ps", "US"), "US");
    ASSERT_TRUE(m.sec->prestressed);
    const auto cap = axial_capacity_bounds(m);
    ASSERT_TRUE(cap && cap->pn_t);
    double Fpu = 0.0;
    ASSERT_EQ(m.strand->conv, 1000.0);  // ksi to psi
    // The grade is in ksi, so the factor 1000 gives pounds: a strand of 0.153 in2 and grade 270
    // would add 41,310 lb.
    for (const auto& b : m.sec->bars) Fpu += b.area * m.strand->grade * 1000.0;
    ASSERT_GT(Fpu, 0.0);
    EXPECT_NEAR(*cap->pn_t, -Fpu, 1e-6 * Fpu);
    // The prestress already uses part of the concrete stress. An f_pc of 1000 psi would leave 3400
    // - 600 = 2800 psi over the gross area.
    EXPECT_EQ(*cap->pn_c, ((0.85 * 4000.0) - (0.6 * m.sec->f_pc)) * m.sec->Ag);
    EXPECT_FALSE(ps_without_capacity(m));
}

TEST(AxialBounds, PrestressBeyondTheConcreteLeavesNoCompressionCapacity) {
    const auto m = fiber_model(pile_section("round_ps", "US"), "US");
    struct Case {
        double f_pc;  // in units of f'c
        bool exhausted;
    };
    // The limit is 0.85 / 0.6 = 1.4167 times f'c. At 1.4 there is 0.85 - 0.84 = 0.01 of f'c left,
    // at 1.42 the rest is -0.002.
    for (const Case c : {Case{1.4, false}, Case{1.42, true}, Case{3.0, true}}) {
        mc::FiberSection s = *m.sec;
        s.f_pc = c.f_pc * m.conc->fc;
        EXPECT_EQ(ps_without_capacity(s, *m.conc), c.exhausted) << c.f_pc;
    }
    // Exactly zero left counts as none left.
    mc::FiberSection zero_case = *m.sec;
    // This solves 0.85 * fc - 0.6 * f_pc = 0. Rounding may leave a tiny remainder of either sign,
    // so the check below applies only when the bound comes out as exactly zero.
    zero_case.f_pc = (0.85 * m.conc->fc) / 0.6;
    const auto cap = axial_capacity_bounds(zero_case, *m.conc);
    if (*cap->pn_c == 0.0) {
        EXPECT_TRUE(ps_without_capacity(zero_case, *m.conc));
    }
    // No usable area: no capacity at all.
    mc::FiberSection missing_items = *m.sec;
    missing_items.Ag = 0.0;
    EXPECT_TRUE(ps_without_capacity(missing_items, *m.conc));
    // A reinforced section is never consumed by a prestress.
    mc::FiberSection rc = *fiber_model(kRoundSection, "US").sec;
    rc.f_pc = 1e9;
    EXPECT_FALSE(ps_without_capacity(rc, *m.conc));
}

class ProjectCapacity : public ::testing::Test {
protected:
    void SetUp() override { steel_shapes::set_table_file(std::string(KELVARA_RESOURCES) + "/aisc_shapes.csv"); }
    static Project make_project(std::vector<Section> s, std::string units = "US") {
        Project p;
        p.options.units = std::move(units);
        p.sections = std::move(s);
        return p;
    }
};

// Elastic sections contribute nothing, so a project with no others has no capacity at all, not
// zero. The 24 in pipe has about 36.9 in2 and carries 1.85 million lb, less than the concrete
// section's 4.0 million, so it governs.
TEST_F(ProjectCapacity, SmallestCapacityAmongTheSections) {
    Section elastic;
    elastic.type_key = "elastic";
    EXPECT_EQ(nominal_compression_capacity(make_project({})), std::nullopt);
    EXPECT_EQ(nominal_compression_capacity(make_project({elastic})), std::nullopt);

    const double rc = *axial_capacity_bounds(fiber_model(kRoundSection, "US"))->pn_c;
    const Section pipe_section = pile_section("steel_pipe", "US", Map{{"diameter", 24.0}, {"wall_thickness", 0.5}, {"fy", 50000.0}});
    const double A = steel_fiber::axial_steel_area(pipe_section, "US");
    EXPECT_EQ(nominal_compression_capacity(make_project({elastic, kRoundSection})), rc);
    EXPECT_EQ(nominal_compression_capacity(make_project({kRoundSection, pipe_section})), std::min(rc, A * 50000.0));

    // A rolled pipe carries no axial load.
    const Section rolled = pile_section("aisc_strong", "US", Map{{"aisc_family", "Pipe"}, {"aisc_size", "Pipe6SCH40"}, {"depth", 6.625}, {"area", 5.2}});
    EXPECT_EQ(nominal_compression_capacity(make_project({kRoundSection, rolled})), 0.0);
}

// The key stays in place with an empty value, which must count as missing. The two defaults are
// the same stress, as 36,000 psi equals 248,211 kPa.
TEST_F(ProjectCapacity, SteelWithoutYieldStressTakesTheDefaultOfTheUnitSystem) {
    for (const char* u : {"US", "SI"}) {
        Section s = pile_section("steel_pipe", u);
        s.params.set("fy", Value());
        const double A = steel_fiber::axial_steel_area(s, u);
        ASSERT_GT(A, 0.0) << u;
        EXPECT_EQ(nominal_compression_capacity(make_project({s}, u)), A * (std::string(u) == "US" ? 36000.0 : 248211.0)) << u;
    }
}

// A zero diameter and a yield stress given as text each drop only their own section. With no
// usable section left the result is empty.
TEST_F(ProjectCapacity, ABrokenSectionDoesNotHideTheOthers) {
    Section zero_diameter = pile_section("round_concrete", "US", Map{{"diameter", 0.0}});
    Section fy_text = pile_section("steel_pipe", "US", Map{{"fy", "strong"}});
    const double rc = *axial_capacity_bounds(fiber_model(kRoundSection, "US"))->pn_c;
    EXPECT_EQ(nominal_compression_capacity(make_project({zero_diameter, fy_text, kRoundSection})), rc);
    EXPECT_EQ(nominal_compression_capacity(make_project({zero_diameter, fy_text})), std::nullopt);
}

TEST_F(ProjectCapacity, APrestressThatTakesEverythingGivesANegativeCapacity) {
    const Section ps = pile_section("round_ps", "US");
    // A prestressing force far beyond what the concrete can take.
    Section exhausted = ps;
    exhausted.params.set("ps_force", 1e9);
    const auto mh = fiber_model(exhausted, "US");
    const auto cap = axial_capacity_bounds(mh);
    ASSERT_TRUE(cap && *cap->pn_c < 0.0);
    EXPECT_TRUE(ps_without_capacity(mh));
    // The negative bound is neither clamped to zero nor skipped as broken, so it becomes the
    // smallest of the project and reveals the exhausted section.
    EXPECT_EQ(nominal_compression_capacity(make_project({kRoundSection, exhausted})), *cap->pn_c);
}

}  // namespace
}  // namespace kelvara::core::section_services
