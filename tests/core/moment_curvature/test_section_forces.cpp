/*
 * Checks the axial force and moment that section_forces returns for a neutral axis depth and a
 * curvature. Strain at depth d is phi * (c - d), compression positive, and moments are taken about
 * the centroid. Simple sections are compared with closed forms; bars, tubes, strands and confined
 * cores are compared with hand-built equivalents or with the detail functions that the section's
 * fields select. Exact comparisons also fix the order in which contributions are added, so
 * regrouping a sum can fail a test without any change in the mechanics.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/base/errors.h"
#include "core/base/settings.h"
#include "core/moment_curvature/forces.h"
#include "core/moment_curvature/outlines.h"
#include "core/moment_curvature/slices.h"
#include "core/moment_curvature/util.h"
#include "helpers.h"

namespace kelvara::core::moment_curvature {
namespace {

// The tolerance scales with the expected value and vanishes when that is zero, so results that
// should cancel are checked with an absolute EXPECT_NEAR instead.
void expect_rel(double actual, double expected, double rel) {
    EXPECT_NEAR(actual, expected, std::fabs(expected) * rel) << actual << " vs " << expected;
}

// A 24 in circular pile with eight 0.79 in^2 bars on a 9 in radius.
FiberSection circular_rc() {
    const auto st = test::steel(60000.0);
    std::vector<BarEntry> bars;
    for (int i = 0; i < 8; ++i) {
        const double ang = 2 * std::numbers::pi * i / 8;
        // Depth is measured from the top: i = 0 lies at 3, i = 2 at 12 and i = 4 at 21.
        bars.push_back({0.79, 12.0 - 9.0 * std::cos(ang), st});
    }
    return circ_section(24.0, bars);
}

// The midpoint sums of a parabola and a cubic have closed forms, so an
// all-compression rectangle on the rising branch is known to rounding.
TEST(SectionForces, AllCompressionRectangleMatchesTheClosedForm) {
    const FiberSection s = rect_section(12.0, 20.0, {});
    const Concrete conc = test::concrete(4000.0);
    // The strains run from 4e-5 * 45 = 0.0018 at the top to 4e-5 * 25 = 0.001 at the bottom, so no
    // fibre is in tension.
    const auto [F, M] = section_forces(s, conc, 45.0, 4e-5, 100);
    expect_rel(F, 881811.5562467289, 1e-12);
    expect_rel(M, 349837.7557914526, 1e-12);
    // Every fibre past eps_term: the constant tail, no moment left.
    const auto [F2, M2] = section_forces(s, conc, 1000.0, 1e-4, 100);
    // This is 816000 for the full 240 in^2; the stress is uniform, so the moment about the
    // centroid cancels to rounding.
    expect_rel(F2, 0.85 * 4000.0 * 12.0 * 20.0, 1e-14);
    EXPECT_NEAR(M2, 0.0, 1e-6);
}

// Bars alone (no concrete width, concrete cracked at the bars): the steel
// law at each bar, about the centroid.
TEST(SectionForces, BareBarLayoutMatchesTheClosedForm) {
    const auto st = test::steel(60000.0);
    FiberSectionFields f;
    f.h = 20.0;
    f.width_of = WidthFn([](double) { return 0.0; });
    f.bars = {{1.5, 2.0, st}, {2.5, 18.0, st}};
    const FiberSection s(f);
    const Concrete conc = test::concrete(4000.0);
    const auto [F, M] = section_forces(s, conc, -10.0, 1e-4, 100);
    // The upper bar has strain -0.0012 and stays elastic at -34800, giving F1 = -52200.
    const double f1 = 29000000.0 * (1e-4 * (-10.0 - 2.0));
    const double F1 = 1.5 * f1;
    // The lower bar's strain of -0.0028 would give -81200 elastically, so the yield stress caps it
    // and F2 = -150000.
    const double F2 = 2.5 * -60000.0;
    EXPECT_EQ(F, F1 + F2);
    EXPECT_EQ(M, F1 * (10.0 - 2.0) + F2 * (10.0 - 18.0));
    // With phi = 0 every bar strain is the prestrain.
    FiberSection p(f);
    p.prestrain = -0.001;
    const auto [Fp, Mp] = section_forces(p, conc, 5.0, 0.0, 10);
    // Each bar force is the steel stress minus that of the concrete it displaces. The prestrain
    // enters the steel only, so the concrete is taken at zero strain, where its stress is zero and
    // the moment below can leave it out.
    EXPECT_EQ(Fp, 1.5 * (29000000.0 * -0.001 - conc.stress(0.0)) + 2.5 * (29000000.0 * -0.001 - conc.stress(0.0)));
    EXPECT_EQ(Mp, 1.5 * (29000000.0 * -0.001) * 8.0 + 2.5 * (29000000.0 * -0.001) * -8.0);
}

// Bit for bit against an independent evaluation of the same rules.
TEST(SectionForces, CircularReinforcedSectionToTheBit) {
    const FiberSection s = circular_rc();
    const Concrete conc = test::concrete(4000.0);
    struct Case {
        double c, phi;
        bool nt;
        double F, M;
    };
    // The cases cover a neutral axis inside the section, one below the 24 in depth with everything
    // compressed, one above the top with tension neglected, and zero curvature.
    for (const Case& k : {Case{8.0, 2e-4, false, 136091.6032817311, 3672109.546641114},
                          Case{30.0, 5e-5, false, 1416365.0965860984, 2148749.202349087},
                          Case{-3.0, 1e-4, true, -264246.3305574291, 654365.4640698},
                          Case{12.0, 0.0, false, 0.0, 0.0}}) {
        const auto [F, M] = section_forces(s, conc, k.c, k.phi, 100, k.nt);
        // Exact equality guards the summation order too: a reordered loop that changes the last
        // bit fails here.
        EXPECT_EQ(F, k.F) << k.c;
        EXPECT_EQ(M, k.M) << k.c;
    }
}

TEST(SectionForces, NegativeDepthWithoutTensionLeavesTheBarsAlone) {
    const FiberSection s = circular_rc();
    const FiberSection bare(FiberSectionFields{.h = 24.0, .width_of = WidthFn([](double) { return 0.0; }),
                                               .bars = s.bars});
    const Concrete conc = test::concrete(4000.0);
    // With c = -1 every depth is in tension, and neglecting it removes the concrete both as slices
    // and as the part displaced by bars. The pair comparison covers force and moment.
    EXPECT_EQ(section_forces(s, conc, -1.0, 1e-4, 100, true), section_forces(bare, conc, -1.0, 1e-4, 100, true));
}

TEST(SectionForces, SteelPipeInElasticTension) {
    FiberSectionFields f;
    f.h = 24.0;
    f.width_of = WidthFn([](double) { return 0.0; });
    WidthFn ring([](double) { return 0.0; });
    // The signs add the outer disc and subtract the inner one; the width function below must
    // describe the same ring by chords.
    ring.circles = {{12.0, 12.0, 1.0}, {12.0, 11.5, -1.0}};
    ring.f = [](double d) {
        auto chord = [d](double r) {
            const double y = 12.0 - d;
            // Within 0.5 in of either face the inner circle has no chord and v is negative; the
            // guard returns zero where the square root would give NaN.
            const double v = r * r - y * y;
            return v > 0 ? 2.0 * std::sqrt(v) : 0.0;
        };
        return chord(12.0) - chord(11.5);
    };
    f.steel_tubes = {{ring, test::steel(36000.0)}};
    const FiberSection s(f);
    const Concrete conc = test::concrete(4000.0);
    const double A = std::numbers::pi * (144.0 - 11.5 * 11.5);
    const auto [F, M] = section_forces(s, conc, -20.0, 2e-5, 100);
    // The largest strain is 2e-5 * 44 = 0.00088, below the yield strain of about 0.00124. Stress
    // is therefore linear in depth, and the resultant is the stress at the centre times the area.
    expect_rel(F, 29000000.0 * 2e-5 * (-20.0 - 12.0) * A, 1e-9);
    // Bending about the centre: E * phi * I of the ring.
    const double I = std::numbers::pi / 4 * (std::pow(12.0, 4) - std::pow(11.5, 4));
    // With the axis at the centre the force cancels, so it is judged against the tension force
    // above. The finer slicing brings the second moment within the 1e-5 tolerance.
    const auto [F0, M0] = section_forces(s, conc, 12.0, 2e-5, 1000);
    EXPECT_NEAR(F0, 0.0, 1e-6 * std::fabs(F));
    expect_rel(M0, 29000000.0 * 2e-5 * I, 1e-5);
}

TEST(SectionForces, OneSliceAndBadInput) {
    const FiberSection s = rect_section(10.0, 20.0, {});
    const Concrete conc = test::concrete(4000.0);
    const auto [F, M] = section_forces(s, conc, 30.0, 5e-5, 1);
    // The single slice is evaluated at its mid-depth of 10, where the strain is 0.001, and it acts
    // at the centroid with no lever arm.
    EXPECT_EQ(F, conc.stress(5e-5 * (30.0 - 10.0)) * (10.0 * 20.0));
    EXPECT_EQ(M, F * 0.0);
    EXPECT_THROW(section_forces(s, conc, 1.0, 1e-4, 0), ValueError);
    const auto st = test::steel(60000.0);
    FiberSection q = rect_section(10.0, 20.0, {{1.0, 2.0, st}, {1.0, 18.0, st}});
    // A non-empty strand_quant needs one entry per bar. One value for two bars must raise an error
    // that names the field.
    q.strand_quant = {0.01};
    try {
        section_forces(q, conc, 1.0, 1e-4, 10);
        ADD_FAILURE();
    } catch (const ValueError& e) {
        EXPECT_NE(e.message().find("strand_quant"), std::string::npos);
    }
    q.strand_quant = {0.01, 0.02};
    EXPECT_NO_THROW(section_forces(q, conc, 1.0, 1e-4, 10));
    FiberSection none = rect_section(10.0, 20.0, {{1.0, 2.0, nullptr}});
    // A bar entry without a steel law must be refused with a ValueError.
    EXPECT_THROW(section_forces(none, conc, 1.0, 1e-4, 10), ValueError);
}

TEST(SectionForces, ShiftsOfPointBars) {
    const auto st = test::steel(60000.0);
    FiberSection s = rect_section(10.0, 20.0, {{1.0, 2.0, st}, {1.0, 18.0, st}});
    s.strand_shift_bar = {0.5};
    s.strand_shift = 0.25;
    s.strand_quant = {0.0, 0.125};
    const Concrete conc = test::concrete(4000.0);
    // Shifts reduce the depth. The first bar has its own entry, 2 - 0.5 - 0 = 1.5; the second has
    // none and falls back to strand_shift, 18 - 0.25 - 0.125 = 17.625. These depths are exact in
    // binary, so bitwise equality can hold.
    FiberSection moved = rect_section(10.0, 20.0, {{1.0, 1.5, st}, {1.0, 17.625, st}});
    EXPECT_EQ(section_forces(s, conc, 5.0, 1e-4, 50), section_forces(moved, conc, 5.0, 1e-4, 50));
}

TEST(SectionForces, RupturedCableStillRemovesItsConcrete) {
    const auto cf = test::strand(354.0, "cfcc");
    FiberSection s = rect_section(10.0, 20.0, {{0.5, 18.0, cf}});
    const Concrete conc = test::concrete(4000.0);
    const FiberSection plain = rect_section(10.0, 20.0, {});
    const double phi = 1e-3;
    const double c = 2.0;  // strain at the cable about -0.016: broken
    const auto [F, M] = section_forces(s, conc, c, phi, 100);
    const auto [F0, M0] = section_forces(plain, conc, c, phi, 100);
    // Rupture zeroes only the cable stress; the concrete term for the cable's area is still
    // subtracted.
    const double Fb = 0.5 * (0.0 - conc.stress(phi * (c - 18.0)));
    EXPECT_EQ(F, F0 + Fb);
    EXPECT_EQ(M, M0 + Fb * (10.0 - 18.0));
    // Below the rupture strain the cable carries its stress.
    const auto [Fs, Ms] = section_forces(s, conc, 17.0, 1e-4, 100);
    const auto [Fs0, Ms0] = section_forces(plain, conc, 17.0, 1e-4, 100);
    // At strain -0.0001 both the cable and the concrete it replaces enter the net force.
    EXPECT_EQ(Fs, Fs0 + 0.5 * (cf->stress(1e-4 * (17.0 - 18.0)) - conc.stress(1e-4 * (17.0 - 18.0))));
    static_cast<void>(Ms);
    static_cast<void>(Ms0);
}

TEST(SectionForces, ConfinedCoreAndTheBarsItDisplaces) {
    FiberSection s = rect_section(12.0, 12.0, {});
    s.confined_conc = std::make_shared<const Concrete>(
        Concrete(ConcreteFields{.fc = 4000.0, .units = "US", .confined = true, .fl = 400.0}));
    s.core_width_of = WidthFn([](double d) { return (d > 2.0 && d < 10.0) ? 8.0 : 0.0; });
    const Concrete conc = test::concrete(4000.0);
    const double e = 0.001;
    // With phi = 0 this prestrain puts all concrete at one strain, so the force is just stress
    // times area for each law.
    s.conc_prestrain = e;
    const auto [F, M] = section_forces(s, conc, 6.0, 0.0, 60);
    // The 60 slices are 0.2 in thick, so the core limits at 2 and 10 fall on slice boundaries and
    // the core area comes to 64.
    expect_rel(F, conc.stress(e) * (144.0 - 64.0) + s.confined_conc->stress(e) * 64.0, 1e-13);
    // A bar in the cover removes confined concrete.
    const auto st = test::steel(60000.0);
    FiberSection b = s;
    b.bars = {{1.0, 1.0, st}};
    const auto [Fb, Mb] = section_forces(b, conc, 6.0, 0.0, 60);
    // The bar at depth 1 lies outside the core, yet the confined law is the one deducted. The
    // steel is taken at strain 0 because conc_prestrain shifts the concrete alone.
    EXPECT_EQ(Fb, F + 1.0 * (st->stress(0.0) - s.confined_conc->stress(e)));
    static_cast<void>(M);
    static_cast<void>(Mb);
}

// Spread bars go through the bar groups; with a prestrain they are point
// fibres; the two agree to the slice discretisation.
TEST(SectionForces, SpreadBarsAndTheirDispatch) {
    FiberSection s = circular_rc();
    s.bar_single_areas = std::vector<double>(8, 0.79);
    // The flag, together with the single bar areas, sends the section through manual_bar_forces,
    // as the exact match below shows.
    s.rebar_sliced = true;
    const Concrete conc = test::concrete(4000.0);
    const auto spread = section_forces(s, conc, 8.0, 2e-4, 100);
    EXPECT_EQ(spread, moment_curvature::detail::manual_bar_forces(s, conc, 8.0, 2e-4, 100));
    EXPECT_NE(spread, section_forces(circular_rc(), conc, 8.0, 2e-4, 100));
    // Elastic steel, concrete on its smooth branch: the two agree closely.
    const auto sp = section_forces(s, conc, 30.0, 5e-5, 100);
    const auto point = section_forces(circular_rc(), conc, 30.0, 5e-5, 100);
    expect_rel(sp.first, point.first, 1e-4);
    expect_rel(sp.second, point.second, 1e-3);
    // The bar-free copy integrates the full outline.
    const auto mb = moment_curvature::detail::manual_bar_areas(s, 100);
    EXPECT_EQ(section_forces(*mb->duplicate, conc, 8.0, 2e-4, 100),
              section_forces(circ_section(24.0, {}), conc, 8.0, 2e-4, 100));
    // A prestrain turns the spread bars into point fibres.
    FiberSection ps = s;
    // The prestrain is mechanically negligible; being nonzero is enough to switch the dispatch.
    // The reference gets the same value so that the results can match to the bit.
    ps.prestrain = 1e-12;
    FiberSection pt = circular_rc();
    pt.prestrain = 1e-12;
    EXPECT_EQ(section_forces(ps, conc, 8.0, 2e-4, 100), section_forces(pt, conc, 8.0, 2e-4, 100));
}

TEST(SectionForces, SpreadPrestressedStrands) {
    const auto strand = test::strand(270.0);
    FiberSection s = rect_section(12.0, 12.0, {{0.153, 2.0, strand}, {0.153, 10.0, strand}});
    s.prestressed = true;
    s.prestrain = -0.006;
    s.conc_prestrain = 0.0003;
    const Concrete conc = test::concrete(5000.0);
    const auto [F, M] = section_forces(s, conc, 7.0, 1e-4, 100);
    // The strands as slice lists, each slice with the steel and concrete law.
    const FiberSection plain = [&] {
        FiberSection p = rect_section(12.0, 12.0, {});
        // The bar-free section needs the same concrete prestrain, or its slice forces would not
        // match those inside s.
        p.conc_prestrain = 0.0003;
        return p;
    }();
    auto [Fe, Me] = section_forces(plain, conc, 7.0, 1e-4, 100);
    double Fs = 0.0, Ms = 0.0;
    for (std::size_t ib = 0; ib < 2; ++ib)
        for (const auto& [dj, a] : moment_curvature::detail::ps_bar_slices(s, ib, 100)) {
            const double e = 1e-4 * (7.0 - dj);
            // Steel and displaced concrete share the curvature strain but add their own
            // prestrains. Near depth 2 that strain is 0.0005, giving about -0.0055 in the strand
            // and 0.0008 in the concrete.
            const double f_ = a * (strand->stress(e + s.prestrain) - conc.stress(e + s.conc_prestrain));
            Fs += f_;
            Ms += f_ * (6.0 - dj);
        }
    // Strand slices are summed on their own and added to the concrete once; adding them one by one
    // to Fe could round differently.
    EXPECT_EQ(F, Fe + Fs);
    EXPECT_EQ(M, Me + Ms);
}

// --- Confined slice forces -----------------------------------------------------------

TEST(ConfinedForces, SumsOverTheTable) {
    const auto st = test::steel(60000.0);
    FiberSection s = rect_section(18.0, 25.0, {{2.0, 3.0, st}, {2.0, 22.0, st}});
    // Each bar entry has area 2.0 but a single-bar area of 1.0, so it stands for two bars.
    s.bar_single_areas = {1.0, 1.0};
    s.rect_confined_slicing = std::pair{18.0, 2.5};
    s.rect_confined_slicing_si = true;
    s.confined_conc = std::make_shared<const Concrete>(
        Concrete(ConcreteFields{.fc = 5000.0, .units = "US", .confined = true, .fl = 500.0}));
    const Concrete conc = test::concrete(5000.0);
    // Setting rect_confined_slicing is what routes section_forces to the confined table.
    EXPECT_EQ(section_forces(s, conc, 9.0, 2e-4, 100), moment_curvature::detail::rect_confined_forces(s, conc, 9.0, 2e-4, 100));
    // phi = 0: one strain everywhere; the areas sum to the section's.
    s.conc_prestrain = 0.001;
    const auto [F, M] = moment_curvature::detail::rect_confined_forces(s, conc, 9.0, 0.0, 100);
    const auto tab = moment_curvature::detail::confined_table(s, 100);
    double cover = 0.0, core = 0.0, bars = 0.0;
    for (const ConfinedRow& r : tab->rows) {
        cover += r.cover;
        core += r.core;
        for (const auto& [a, m] : r.bars) bars += a;
    }
    // Without curvature or a steel prestrain the bars carry no stress, so only the cover and core
    // areas appear, each with its own law.
    expect_rel(F, conc.stress(0.001) * cover + s.confined_conc->stress(0.001) * core, 1e-12);
    // The bar pieces spread over the rows must add up to the two entries of 2.0.
    expect_rel(bars, 4.0, 1e-12);
    static_cast<void>(M);
    // A negative cover area (the residual slice) subtracts unconfined stress.
    EXPECT_LT(tab->rows[89].cover, 0.0);
}

TEST(ConfinedForces, CoreWithoutAConfinedLawIsAValueError) {
    FiberSection s = rect_section(18.0, 25.0, {});
    s.rect_confined_slicing = std::pair{18.0, 2.5};
    // The slicing is requested but confined_conc is left unset, so the core has no stress law and
    // the call must throw.
    EXPECT_THROW(section_forces(s, test::concrete(5000.0), 9.0, 2e-4, 100), ValueError);
}

}  // namespace
}  // namespace kelvara::core::moment_curvature
