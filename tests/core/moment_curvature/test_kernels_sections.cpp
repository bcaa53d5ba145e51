// The kernel route's section arrays, root search and printed columns on
// hand-made sections: what each builder holds, when it declines, and the
// edge cases of the root and the column extremum.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/errors.h"
#include "core/base/settings.h"
#include "core/moment_curvature/kernels.h"
#include "core/moment_curvature/outlines.h"
#include "core/moment_curvature/slices.h"
#include "core/moment_curvature/steel_candidates.h"
#include "core/moment_curvature/switches.h"
#include "helpers.h"

namespace kelvara::core::moment_curvature {
namespace {

bool kernels_sections_identical(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// A 12 x 20 in prestressed section with three strand rows.
FiberSection ps_rect(std::shared_ptr<const BarMaterial> mat) {
    FiberSection sec = rect_section(12.0, 20.0, {{0.459, 3.0, mat}, {0.306, 10.0, mat}, {0.459, 17.0, mat}});
    sec.prestressed = true;
    sec.prestrain = -0.005;
    return sec;
}

TEST(KernelBarArrays, PointBarsTakeTheirShiftsInThePlainLoopsOrder) {
    if (!nb_kernels()) GTEST_SKIP() << "the kernel route is switched off (FENMARK_NB=0)";
    FiberSection sec = ps_rect(test::strand(270.0));
    sec.strand_shift_bar = {0.25};  // shorter than bars: the rest take strand_shift
    sec.strand_shift = -0.5;
    sec.strand_quant = {0.0, 0.125, 1.0};
    settings::ScopedOverride o(PS_STRAND_SLICING, false);  // strands as point fibres
    const auto s = moment_curvature::detail::nb_set(sec, 100);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->mode, 3);
    EXPECT_EQ(s->KIND, (std::vector<std::int64_t>{0, 0, 0}));
    // Bar 0 has its own shift and gives 3 - 0.25 - 0 = 2.75; bars 1 and 2 fall back to
    // strand_shift, giving 10 + 0.5 - 0.125 = 10.375 and 17 + 0.5 - 1 = 16.5. The shift is taken
    // off first and strand_quant second; with less simple numbers another order could round
    // differently.
    EXPECT_EQ(s->DEFF, (std::vector<double>{(3.0 - 0.25) - 0.0, (10.0 - -0.5) - 0.125, (17.0 - -0.5) - 1.0}));
    EXPECT_TRUE(s->SLICE_D.empty());
    EXPECT_EQ(s->AREA[1], 0.306);
    EXPECT_EQ(s->P_bt[0][0], 1.0);
}

TEST(KernelBarArrays, SlicedBarsLieEndToEndInBarOrder) {
    if (!nb_kernels()) GTEST_SKIP() << "the kernel route is switched off (FENMARK_NB=0)";
    const FiberSection sec = ps_rect(test::strand(160.0, "bar"));
    const auto s = moment_curvature::detail::nb_set(sec, 100);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->mode, 3);
    const auto bar_slices = moment_curvature::detail::all_ps_bar_slices(sec, 100);
    std::int64_t start_time = 0;
    // START and NSLICES index one flat pair of arrays shared by all bars. With 10, 12 and 10
    // slices the bars would start at 0, 10 and 22, so the running sum start_time has to equal
    // START[i] before the slices of that bar are compared. A gap or an overlap would give a bar
    // the strips of another.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s->KIND[i], 1);
        EXPECT_EQ(s->START[i], start_time);
        EXPECT_EQ(s->NSLICES[i], static_cast<std::int64_t>((*bar_slices)[i].size()));
        for (std::size_t k = 0; k < (*bar_slices)[i].size(); ++k) {
            EXPECT_EQ(s->SLICE_D[static_cast<std::size_t>(start_time) + k], (*bar_slices)[i][k].first);
            EXPECT_EQ(s->SLICE_A[static_cast<std::size_t>(start_time) + k], (*bar_slices)[i][k].second);
        }
        start_time += s->NSLICES[i];
    }
    // A changed slice count is a new set; the old one stays.
    const auto s2 = moment_curvature::detail::nb_set(sec, 40);
    ASSERT_TRUE(s2);
    EXPECT_NE(s2, s);
    // Asking for 100 again after 40 gives back the first set, so sets are kept side by side for
    // each slice count rather than replaced.
    EXPECT_EQ(moment_curvature::detail::nb_set(sec, 100), s);
}

TEST(KernelBarArrays, SectionsTheKernelsDoNotServeRunThePlainLoops) {
    // A cable read as a point fibre keeps its rupture rule.
    FiberSection cfcc = rect_section(12.0, 20.0, {{0.3, 17.0, test::strand(354.0, "cfcc")}});
    EXPECT_FALSE(moment_curvature::detail::nb_set(cfcc, 100));
    // A bar without a material, and a point bar beyond strand_quant: the
    // plain loop reports them.
    FiberSection leer = rect_section(12.0, 20.0, {{0.3, 17.0, nullptr}});
    EXPECT_FALSE(moment_curvature::detail::nb_set(leer, 100));
    EXPECT_THROW(section_forces(leer, test::concrete(5000.0), 8.0, 1e-4, 100), ValueError);
    FiberSection subtract = rect_section(12.0, 20.0, {{0.3, 3.0, test::steel(60000.0)}, {0.3, 17.0, test::steel(60000.0)}});
    // One entry for two bars, so bar 1 has none. Unlike a short strand_shift_bar, which falls back
    // to strand_shift, a short strand_quant has no fallback and ends in a ValueError.
    subtract.strand_quant = {0.1};
    EXPECT_FALSE(moment_curvature::detail::nb_set(subtract, 100));
    EXPECT_THROW(section_forces(subtract, test::concrete(5000.0), 8.0, 1e-4, 100), ValueError);
    // Off switches.
    FiberSection rc = rect_section(12.0, 20.0, {{0.6, 17.0, test::steel(60000.0)}});
    {
        settings::ScopedOverride o(EXACT_AREAS, false);
        EXPECT_FALSE(moment_curvature::detail::nb_set(rc, 100));
    }
    settings::ScopedOverride o(NB_ACTIVE, false);
    EXPECT_FALSE(moment_curvature::detail::nb_set(rc, 100));
}

// Tubes of hardening and plain steel, with and without a confined core on
// the general loop: every law variant of the slice kernel.
TEST(KernelSlices, TubesAndCoresAgreeWithThePlainLoop) {
    const Concrete conc = test::concrete(5000.0);
    const auto hard_variant = std::make_shared<const Steel>(SteelFields{.fy = 50000.0, .units = "US", .harden = true});
    const auto softening = test::steel(36000.0);
    const auto core_part = std::make_shared<const Concrete>(
        ConcreteFields{.fc = 5000.0, .units = "US", .confined = true, .fl = 600.0, .eps_cu = 0.012});
    // The wall width at depth d is the chord of the outer circle (radius 12) less the chord of the
    // inner one (11.5). At mid-depth, d = 12, that is 24 - 23 = 1. At d = 0.25 the inner circle is
    // not yet reached, its chord counts as 0, and the full outer chord of about 4.87 remains.
    const WidthFn ring_width([](double d) {
        auto chord_width = [d](double r) {
            const double y = 12.0 - d;
            const double v = r * r - y * y;
            return v > 0 ? 2.0 * std::sqrt(v) : 0.0;
        };
        return chord_width(12.0) - chord_width(11.5);
    });
    for (const auto& tube_steel : {hard_variant, softening}) {
        for (bool with_core : {false, true}) {
            FiberSection sec = circ_section(24.0, {{0.79, 4.0, test::steel(60000.0)}, {0.79, 20.0, test::steel(60000.0)}});
            sec.steel_tubes = {{ring_width, tube_steel}};
            if (with_core) {
                sec.confined_conc = core_part;
                // The core is a circle of radius 9 about the same centre, 18 wide at d = 12 and of
                // zero width for d up to 3 and from 21 on.
                sec.core_width_of = WidthFn([](double d) {
                    const double y = 12.0 - d;
                    const double v = 9.0 * 9.0 - y * y;
                    return v > 0 ? 2.0 * std::sqrt(v) : 0.0;
                });
            }
            for (double phi : {1e-5, 4e-4, 3e-3})
                for (double c : {-5.0, 3.0, 11.0, 30.0}) {
                    // This result is computed before the override on the next line exists, and the
                    // second one after it. With the lines swapped both would run the plain loop
                    // and the comparison would show nothing. The override ends with each pass of
                    // the loop, so the next pass starts under the outer setting again.
                    const ForceMoment a = section_forces(sec, conc, c, phi, 100);
                    settings::ScopedOverride o(NB_ACTIVE, false);
                    const ForceMoment b = section_forces(sec, conc, c, phi, 100);
                    EXPECT_TRUE(kernels_sections_identical(a.first, b.first) && kernels_sections_identical(a.second, b.second)) << phi << " " << c;
                }
            if (nb_kernels()) {
                // Must stay outside the loops above, where NB_ACTIVE is no longer overridden: with
                // the switch off nb_set gives no set.
                const auto set = moment_curvature::detail::nb_set(sec, 100);
                ASSERT_TRUE(set);
                EXPECT_EQ(set->plain_tube_law, tube_steel == softening);
                EXPECT_EQ(set->A_core != nullptr, with_core);
            }
        }
    }
}

// The two searches must also match when they do not succeed: loads of plus and minus 1e12 are far
// beyond what these sections carry, and limits of 0, 1 and 7 iterations cut the search short. The
// bracket ends, the depth and the moment reached by then must still be the same bits.
TEST(KernelRoot, EqualsThePlainBracketAndBisectionInEveryCase) {
    if (!nb_kernels()) GTEST_SKIP() << "the kernel route is switched off (FENMARK_NB=0)";
    const Concrete conc = test::concrete(5000.0);
    std::vector<FiberSection> secs;
    secs.push_back(rect_section(12.0, 20.0, {{0.6, 3.0, test::steel(60000.0)}, {0.6, 17.0, test::steel(60000.0)}}));
    secs.push_back(ps_rect(test::strand(270.0)));
    secs.push_back(rect_section(12.0, 20.0, {}));
    for (const FiberSection& sec : secs) {
        const double h = sec.h;
        for (double P : {0.0, 150000.0, -20000.0, 1e12, -1e12})
            for (int max_iter : {0, 1, 7, 100})
                for (double phi : {0.0, 2e-5, 4e-4})
                    for (double tol : {force_tolerance(P), 0.0}) {
                        const auto k = moment_curvature::detail::nb_bracket_root(sec, conc, P, phi, 100, tol, max_iter, false);
                        ASSERT_TRUE(k);
                        // nb_bracket_root is not given a bracket, so the plain search must be
                        // handed the one the kernel starts from: 0 to 3h for P >= 0, and -2h to 3h
                        // for tension, which is -40 to 60 for h = 20. With another start the
                        // bisection points, and so the bits, would differ.
                        const double lo0 = P >= 0 ? 0.0 : -2.0 * h;
                        const BracketResult w = moment_curvature::detail::bracket_root(sec, conc, P, phi, 100, tol, max_iter, false, lo0, 3.0 * h, h);
                        EXPECT_TRUE(kernels_sections_identical(k->lo, w.lo) && kernels_sections_identical(k->hi, w.hi) && kernels_sections_identical(k->c, w.c) && kernels_sections_identical(k->M, w.M))
                            << P << " " << max_iter << " " << phi;
                        EXPECT_EQ(k->converged, w.converged);
                        if (max_iter == 0) {
                            EXPECT_EQ(k->M, 0.0);
                            EXPECT_FALSE(k->converged);
                            // With no iterations c is just the middle of the bracket, 30 if that
                            // is still 0 to 60, and M keeps its 0.0.
                            EXPECT_EQ(k->c, 0.5 * (k->lo + k->hi));
                        }
                    }
    }
}

TEST(KernelColumns, TheExtremumFoldsNearTiesToTheLargerValue) {
    // The larger magnitude wins unless the two magnitudes tie within COLUMN_TIE_REL; then the
    // larger signed value wins. So 5.0 stays against -5.0004 but yields to -5.1, and -5.0 gives
    // way to -4.9996 although that is smaller in size. A rounding difference between equal
    // compression and tension thus cannot flip the sign of the column.
    struct TableRow {
        double best, v, want;
    } cases[] = {
        {0.0, 0.0, 0.0},       {0.0, -0.0, 0.0},        {0.0, 5.0, 5.0},         {5.0, -5.0, 5.0},
        {-5.0, 5.0, 5.0},      {-5.0, 5.0004, 5.0004},  {5.0, -5.0004, 5.0},     {5.0, -5.1, -5.1},
        {-5.0, -4.9996, -4.9996}, {5.0, 4.9, 5.0},
    };
    for (const TableRow& b : cases) EXPECT_EQ(moment_curvature::detail::extreme_step(b.best, b.v, COLUMN_TIE_REL), b.want) << b.best << " " << b.v;
    // The same fold as the plain column.
    const std::vector<double> v = {1.0, -3.0, 3.0002, -2.0, 0.0, -3.0003};
    // The fold starts from 0.0 and goes to 1.0, to -3.0, then to 3.0002 by the tie rule; -2.0 and
    // 0.0 change nothing, and -3.0003 ties and loses, leaving 3.0002. With ties the outcome can
    // depend on the order of the values, so both folds must take them in the same order.
    double best = 0.0;
    for (double x : v) best = moment_curvature::detail::extreme_step(best, x, COLUMN_TIE_REL);
    EXPECT_EQ(best, moment_curvature::detail::signed_extreme(v));
}

TEST(KernelColumns, DeclinesWhereThePlainColumnsMustServe) {
    if (!nb_kernels()) GTEST_SKIP() << "the kernel route is switched off (FENMARK_NB=0)";
    const Concrete conc = test::concrete(5000.0);
    const FiberSection rc = rect_section(12.0, 20.0, {{0.6, 17.0, test::steel(60000.0)}});
    const double t = rc.h / PRINT_NSLICES;
    // The baseline: with these arguments the kernel serves the section, so a refusal of the same
    // call below comes from the one thing changed there.
    EXPECT_TRUE(moment_curvature::detail::nb_stress_columns(rc, conc, 6.0, 2e-4, PRINT_NSLICES, t, false));
    {
        settings::ScopedOverride o(STEEL_COLUMN_SLICES, false);
        EXPECT_FALSE(moment_curvature::detail::nb_stress_columns(rc, conc, 6.0, 2e-4, PRINT_NSLICES, t, false));
    }
    {
        settings::ScopedOverride o(NB_COLUMNS, false);
        EXPECT_FALSE(moment_curvature::detail::nb_stress_columns(rc, conc, 6.0, 2e-4, PRINT_NSLICES, t, false));
        EXPECT_FALSE(moment_curvature::detail::nb_critical_steel_strain(rc, 6.0, 2e-4, 100));
    }
    // Confined concrete whose core is not integrated in rows.
    FiberSection conf = rc;
    conf.confined_conc = std::make_shared<const Concrete>(
        ConcreteFields{.fc = 5000.0, .units = "US", .confined = true, .fl = 600.0});
    EXPECT_FALSE(moment_curvature::detail::nb_stress_columns(conf, conc, 6.0, 2e-4, PRINT_NSLICES, t, false));
    // A cable as a point fibre: the plain columns and strain.
    const FiberSection cfcc = rect_section(12.0, 20.0, {{0.3, 17.0, test::strand(354.0, "cfcc")}});
    EXPECT_FALSE(moment_curvature::detail::nb_stress_columns(cfcc, conc, 6.0, 2e-4, PRINT_NSLICES, t, false));
    EXPECT_FALSE(moment_curvature::detail::nb_critical_steel_strain(cfcc, 6.0, 2e-4, 100));
    // No steel at all: steel column 0.0; the strain stays on the plain path.
    const FiberSection ordinary = rect_section(12.0, 20.0, {});
    const auto k = moment_curvature::detail::nb_stress_columns(ordinary, conc, 6.0, 2e-4, PRINT_NSLICES, t, false);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->sig_steel, 0.0);
    EXPECT_FALSE(moment_curvature::detail::nb_critical_steel_strain(ordinary, 6.0, 2e-4, 100));
    // The whole section in tension: the outermost fibre's stress.
    const auto tension = moment_curvature::detail::nb_stress_columns(rc, conc, -40.0, 1e-5, PRINT_NSLICES, t, true);
    ASSERT_TRUE(tension);
    EXPECT_EQ(tension->sig_conc, 0.0);
}

TEST(KernelColumns, KernelAndPlainColumnsAgreeOverDepthsAndCurvatures) {
    if (!nb_kernels()) GTEST_SKIP() << "the kernel route is switched off (FENMARK_NB=0)";
    const Concrete conc = test::concrete(5000.0);
    std::vector<FiberSection> secs;
    secs.push_back(rect_section(12.0, 20.0, {{0.6, 3.0, test::steel(60000.0, "US", true)},
                                             {0.6, 17.0, test::steel(60000.0, "US", true)}}));
    secs.push_back(ps_rect(test::strand(270.0)));
    secs.push_back(ps_rect(test::strand(160.0, "bar")));
    for (const FiberSection& sec : secs)
        for (double c : {-30.0, 0.0, 2.0, 6.5, 10.0, 19.0, 50.0})
            for (double phi : {0.0, 1e-5, 3e-4, 5e-3})
                for (bool nt : {false, true}) {
                    const auto k = moment_curvature::detail::nb_stress_columns(sec, conc, c, phi, PRINT_NSLICES, sec.h / PRINT_NSLICES, nt);
                    ASSERT_TRUE(k);
                    const auto e = moment_curvature::detail::nb_critical_steel_strain(sec, c, phi, 100);
                    ASSERT_TRUE(e);
                    // Comes after both kernel calls, which need NB_ACTIVE on. From here to the end
                    // of the pass the plain functions give the reference values, the critical
                    // strain in the last check included.
                    settings::ScopedOverride o(NB_ACTIVE, false);
                    const StressColumns w = moment_curvature::detail::stress_columns(sec, conc, c, phi, 100, nt);
                    EXPECT_TRUE(kernels_sections_identical(k->sig_conc, w.sig_conc) && kernels_sections_identical(k->sig_conf, w.sig_conf) &&
                                kernels_sections_identical(k->sig_steel, w.sig_steel))
                        << c << " " << phi;
                    EXPECT_TRUE(kernels_sections_identical(*e, moment_curvature::detail::critical_steel_strain(sec, c, phi, 100)));
                }
}

}  // namespace
}  // namespace kelvara::core::moment_curvature
