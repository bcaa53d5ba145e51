/*
 * Checks the number format of messages, the axial bounds, the thrust check that throws
 * AxialCapacityError, the resolving of thrust lists and the shear strength. Sections come from the
 * shared helper; their fibre models give the bounds that the thrust check measures loads against.
 * A missing bound means that there is nothing to compare with. Many results are compared exactly,
 * so the expected expressions keep a fixed order of multiplication.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/base/settings.h"
#include "core/fiber_builders/builder.h"
#include "core/section_props/switches.h"
#include "core/section_services/capacity.h"
#include "helpers.h"

namespace kelvara::core::section_services {
namespace {

using test::make;

// Four digits switch to an exponent once the value reaches 10,000, so 17563.3 becomes 1.756e+04
// while 1500 stays fixed and gets its comma. Small values stay fixed down to 0.0001.
TEST(MessageNumber, FourSignificantDigitsWithThousandsSeparator) {
    const std::pair<double, const char*> cases[] = {
        {250.0, "250"}, {1500.0, "1,500"}, {-3210.0, "-3,210"}, {17563.3, "1.756e+04"}, {0.00012345, "0.0001234"}};
    for (const auto& [x, text] : cases) EXPECT_EQ(message_number(x), text) << x;
}

TEST(AxialBounds, ReinforcedSectionWithoutBarsHasOnlyTheConcreteTerm) {
    const auto fib = fiber_builders::section_to_fiber(make("round_concrete", "US"), "US");
    ASSERT_TRUE(fib);
    mc::FiberSection sec = *fib->sec;
    sec.bars.clear();
    const auto cap = axial_capacity_bounds(sec, *fib->conc);
    ASSERT_TRUE(cap);
    EXPECT_FALSE(cap->pn_t);
    EXPECT_EQ(*cap->pn_c, (0.85 * fib->conc->fc) * sec.Ag);
}

// Without an area there are no bounds, and the check then lets even 1e30 pass. It refuses loads
// only against a known capacity and does not replace a check of the section's input.
TEST(AxialBounds, InsufficientDataGivesNoneAndPassesEveryThrust) {
    const auto fib = fiber_builders::section_to_fiber(make("round_concrete", "US"), "US");
    ASSERT_TRUE(fib);
    mc::FiberSection sec = *fib->sec;
    sec.Ag = 0.0;
    EXPECT_FALSE(axial_capacity_bounds(sec, *fib->conc));
    EXPECT_NO_THROW(section_services::detail::check_axial_capacity(1e30, sec, *fib->conc, make("round_concrete", "US")));
}

// The tolerance works in both directions. With a capacity of 3,000,000 a thrust of 3,060,000 still
// passes and 3,090,000 is refused. The message names the bound itself, without the two percent.
TEST(AxialCheck, RefusesBeyondTwoPercentWithFormattedMessages) {
    Section s = make("round_concrete", "US", {{"num_bars", Value(8)}});
    s.name = "Pile A";
    const auto fib = fiber_builders::section_to_fiber(s, "US");
    ASSERT_TRUE(fib);
    const auto cap = axial_capacity_bounds(*fib->sec, *fib->conc);
    ASSERT_TRUE(cap && cap->pn_c && cap->pn_t);
    const double pn_c = *cap->pn_c, pn_t = *cap->pn_t;
    EXPECT_NO_THROW(section_services::detail::check_axial_capacity(1.02 * pn_c, *fib->sec, *fib->conc, s));
    EXPECT_NO_THROW(section_services::detail::check_axial_capacity(1.02 * pn_t, *fib->sec, *fib->conc, s));
    const double P = 1.03 * pn_c;
    try {
        section_services::detail::check_axial_capacity(P, *fib->sec, *fib->conc, s);
        // A check that throws nothing would otherwise leave the try block unnoticed and the test
        // would pass.
        FAIL() << "no error";
    } catch (const AxialCapacityError& e) {
        EXPECT_EQ(e.message(), "Axial thrust " + format_float(P, ",.4g") +
                                   " exceeds the nominal axial structural capacity Pn = " + format_float(pn_c, ",.4g") +
                                   " of section 'Pile A'. Reduce the axial load or enlarge the section.");
    }
    // The tension bound is negative, so multiplying it by 1.03 moves further into tension.
    const double T = 1.03 * pn_t;
    try {
        section_services::detail::check_axial_capacity(T, *fib->sec, *fib->conc, s);
        FAIL() << "no error";
    } catch (const AxialCapacityError& e) {
        EXPECT_EQ(e.message(), "Axial tension " + format_float(T, ",.4g") + " exceeds the nominal tensile capacity " +
                                   format_float(pn_t, ",.4g") + " (= -Ast*fy) of section 'Pile A'.");
        // The error has its own class but also answers to the kind ValueError, which code that
        // sorts errors by kind can rely on.
        EXPECT_TRUE(e.is_kind("ValueError"));
    }
}

TEST(AxialCheck, PrestressedSectionConsumedByItsPrestress) {
    Section s = make("round_ps", "US");
    s.name = "PS";
    const auto fib = fiber_builders::section_to_fiber(s, "US");
    ASSERT_TRUE(fib);
    mc::FiberSection sec = *fib->sec;
    // The concrete keeps 0.85 - 0.6 * 2 = -0.35 of f'c, so the bound is negative. The section is
    // then refused even at zero thrust, with a message about the prestress rather than the load.
    sec.f_pc = 2.0 * fib->conc->fc;  // beyond 0.85/0.6 of f'c
    EXPECT_TRUE(ps_without_capacity(sec, *fib->conc));
    try {
        section_services::detail::check_axial_capacity(0.0, sec, *fib->conc, s);
        FAIL() << "no error";
    } catch (const AxialCapacityError& e) {
        // The searched text ends at the minus sign, so it proves the sign of Pn without fixing its
        // digits.
        EXPECT_NE(e.message().find("Section 'PS' has no axial compressive capacity (Pn = -"), std::string::npos);
        EXPECT_NE(e.message().find("Check the prestressing force per strand"), std::string::npos);
    }
    EXPECT_FALSE(ps_without_capacity(*fib->sec, *fib->conc));
}

TEST(NominalCompression, SmallestCapacityOfTheProject) {
    Project p;
    p.options.units = "US";
    EXPECT_FALSE(nominal_compression_capacity(p));
    p.sections = {make("elastic", "US")};
    EXPECT_FALSE(nominal_compression_capacity(p));
    Section pipe = make("steel_pipe", "US");
    // Here the key is removed altogether, and the pipe must still get a positive capacity from a
    // default yield stress.
    pipe.params.erase("fy");
    p.sections.push_back(pipe);
    const auto cap = nominal_compression_capacity(p);
    ASSERT_TRUE(cap);
    EXPECT_GT(*cap, 0.0);
    // An unreadable section is skipped, not an error.
    Section broken = make("round_concrete", "US", {{"diameter", Value(-1.0)}});
    p.sections.push_back(broken);
    // Comparing the two optionals shows that the section with a negative diameter neither lowers
    // the minimum nor empties it.
    EXPECT_EQ(nominal_compression_capacity(p), cap);
}

struct FallResolve {
    std::vector<double> vals;
    // The mode is a double so that values such as 2.7 reach the function unrounded.
    double mode;
    std::optional<AxialCapacity> cap;
    std::vector<double> want;
};

// Modes 0 and 1 read the values as fractions of the bound on their side: with bounds of -500 and
// 2000, 0.5 becomes 1000 and -0.5 becomes -250, while 1.2 exceeds the capacity and is dropped. A
// side without a bound keeps its values unscaled. Modes 2.7, 3 and 4 take them as forces.
TEST(ResolveThrusts, ExamplesOfModesAndCapacities) {
    // The tension bound comes first. A thrust exactly at a bound stays, but 3000.0001 goes, so the
    // two percent of the thrust check do not apply here. Results are sorted, and near duplicates
    // such as 500 and 500.0000000001 merge.
    const AxialCapacity cap1{-1000.0, 3000.0};
    const FallResolve cases[] = {
        {{500, -100, 500.0000000001, 200}, 3, cap1, {-100.0, 200.0, 500.0}},
        {{500, -1200, 3000.0001, -1000}, 3, cap1, {-1000.0, 500.0}},
        {{0.5, -0.5, 0, 1.2}, 0, AxialCapacity{-500.0, 2000.0}, {-250.0, 0.0, 1000.0}},
        {{0.5, -0.5, 0, 0.5}, 1, std::nullopt, {-0.5, 0.0, 0.5}},
        {{0.5, -0.5, 0}, 0, AxialCapacity{std::nullopt, 2000.0}, {-0.5, 0.0, 1000.0}},
        {{}, 0, cap1, {}},
        {{0.5}, 2.7, cap1, {0.5}},
        {{0.5}, 1.0, cap1, {1500.0}},
        {{0.5}, 4, cap1, {0.5}},
    };
    for (const auto& c : cases) EXPECT_EQ(section_services::detail::resolve_with_capacity(c.vals, c.mode, c.cap), c.want) << c.mode;
}

TEST(ResolveThrusts, SteelSectionsAndAiscPipes) {
    Section pipe = make("aisc_strong", "SI",
                        {{"aisc_family", Value("Pipe")}, {"aisc_size", Value("Pipe8STD")}, {"depth", Value(219.0)},
                         {"area", Value(5060.0)}, {"wall_thickness", Value(7.62)}});
    // The rolled pipe has no axial capacity, so even a thrust of zero is dropped and the list is
    // empty.
    EXPECT_TRUE(resolve_axial_thrusts(pipe, "SI", List{Value(0.0), Value(10.0)}, 3).empty());
    Section s = make("steel_pipe", "SI");
    s.params.erase("fy");
    const auto r = resolve_axial_thrusts(s, "SI", List{Value(1e12), Value(0.0)}, 3);
    // The pipe without fy still gets a finite capacity: 1e12 goes and zero stays.
    EXPECT_EQ(r, std::vector<double>{0.0});
    EXPECT_THROW(resolve_axial_thrusts(s, "SI", List{Value("abc")}, 3), ValueError);
}

TEST(ShearCapacity, UsCircularSectionWithoutTransverseSteel) {
    // A spacing of zero means no transverse steel and must give Vs = 0 rather than a division by
    // zero. Vc is 2 * 63.25 * 24 * 19.2 = 58,287 lb, with 0.8 of the diameter as the effective
    // depth.
    Section s = make("round_concrete", "US",
                     {{"diameter", Value(24.0)}, {"fc", Value(4000.0)}, {"tr_spacing", Value(0.0)}});
    const auto v = shear_capacity(s, "US");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Vc, ((2.0 * std::sqrt(4000.0)) * 24.0) * (0.8 * 24.0));
    EXPECT_NEAR(v->Vc, 58287.1, 0.05);
    EXPECT_EQ(v->Vs, 0.0);
    EXPECT_EQ(v->Vn, v->Vc);
}

TEST(ShearCapacity, UnsupportedSectionsGiveNone) {
    for (const char* t : {"steel_pipe", "elastic", "round_ps"}) EXPECT_FALSE(shear_capacity(make(t, "US"), "US")) << t;
    EXPECT_FALSE(shear_capacity(make("round_concrete", "US", {{"confined", Value(true)}}), "US"));
}

TEST(ShearCapacity, CapsAndGenerations) {
    // Close spacing and an extreme yield stress push the steel term far beyond its limit, so Vs
    // ends at exactly four times Vc.
    Section big = make("rect_concrete", "US",
                       {{"tr_spacing", Value(1.0)}, {"n_trans", Value(6)}, {"tr_fy", Value(1e7)}, {"fc", Value(4000.0)}});
    const auto v = shear_capacity(big, "US");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Vs, 4.0 * v->Vc);

    // The root of fc stops at 100 psi, so 16,000 psi counts as 10,000 and Vc is 2 * 100 * 24 *
    // 19.2 = 92,160 lb.
    Section hi = make("round_concrete", "US", {{"fc", Value(16000.0)}, {"diameter", Value(24.0)}});
    const auto capped = shear_capacity(hi, "US");
    ASSERT_TRUE(capped);
    EXPECT_EQ(capped->Vc, ((2.0 * std::sqrt(10000.0)) * 24.0) * (0.8 * 24.0));

    Section r = make("rect_concrete", "US", {{"tr_spacing", Value(6.0)}, {"n_trans", Value(2.7)}});
    const auto v26 = shear_capacity(r, "US");
    std::optional<ShearStrength> v22;
    {
        // The override lasts only to the end of this block, so the checks further down run with
        // the normal setting again. The result is declared outside to outlive it.
        settings::ScopedOverride o(section_props::ACI_SHEAR_2026, false);
        v22 = shear_capacity(r, "US");
    }
    ASSERT_TRUE(v26 && v22);
    // The factor of two between the settings shows only below the limit of 4 * Vc; a capped value
    // would hide it.
    ASSERT_LT(v26->Vs, 4.0 * v26->Vc);
    EXPECT_DOUBLE_EQ(v22->Vs, v26->Vs / 2.0);

    Section none = make("round_concrete", "US", {{"n_trans", Value(0)}, {"tr_spacing", Value(6.0)}});
    none.params.erase("tr_dia_file");
    const auto vn = shear_capacity(none, "US");
    ASSERT_TRUE(vn);
    EXPECT_EQ(vn->Vs, 0.0);

    const struct {
        const char* units;
        double fc;
        const char* words;
    } below_zero[] = {
        {"US", -1.0, "fc is below zero: -1.0; the concrete's shear strength needs fc of zero or more."},
        {"SI", -2500.5, "fc is below zero: -2500.5; the concrete's shear strength needs fc of zero or more."},
    };
    for (const auto& c : below_zero) {
        try {
            (void)shear_capacity(make("round_concrete", c.units, {{"fc", Value(c.fc)}}), c.units);
            // Unlike FAIL, this does not leave the test, so the other unit system is still tried.
            ADD_FAILURE() << "no error for " << c.words;
        } catch (const ValueError& e) {
            EXPECT_STREQ(e.what(), c.words);
        }
    }
}

}  // namespace
}  // namespace kelvara::core::section_services
