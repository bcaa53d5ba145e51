/*
 * Checks how a section outline is turned into the areas of horizontal bands, which the force
 * integration works with. An outline is a width function of depth that may also carry circles and
 * break depths; band_areas uses these to integrate exactly or to split a band, and otherwise
 * samples the width at points within each band. slice_areas builds the concrete, core and tube
 * areas for a slice count and keeps them with the section, so the later tests count width calls
 * and change switches to see when areas are reused. The exact summation helpers are tested here
 * too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/base/errors.h"
#include "core/base/settings.h"
#include "core/moment_curvature/outlines.h"
#include "core/moment_curvature/slices.h"
#include "core/moment_curvature/util.h"
#include "helpers.h"

namespace kelvara::core::moment_curvature {
namespace {

using V = std::vector<double>;

// --- Outlines ---------------------------------------------------------------------

TEST(Outlines, Rectangle) {
    const FiberSection s = rect_section(0.4, 0.6, {});
    // The width is the same at depths outside the section, so limiting the depth to 0..h is the
    // caller's task.
    for (double d : {-1.0, 0.3, 5.0}) EXPECT_EQ(s.width_of(d), 0.4);
    EXPECT_EQ(s.gross_I, 0.4 * std::pow(0.6, 3.0) / 12.0);
    EXPECT_EQ(s.Ag, 0.4 * 0.6);
    EXPECT_EQ(s.centroid, 0.3);
    EXPECT_EQ(s.conc_tens_edge, 0.6);
    EXPECT_TRUE(s.width_of.circles.empty());
}

TEST(Outlines, Circle) {
    const FiberSection s = circ_section(0.6, {});
    const std::vector<std::pair<double, double>> w{{0.0, 0.0}, {0.3, 0.6}, {0.6, 0.0}, {-0.1, 0.0}, {0.7, 0.0}};
    for (const auto& [d, width] : w) EXPECT_EQ(s.width_of(d), width) << d;
    // The outline carries its circle besides the width function. Without it the band areas could
    // only be sampled.
    ASSERT_EQ(s.width_of.circles.size(), 1u);
    EXPECT_EQ(s.width_of.circles[0].center_depth, 0.3);
    EXPECT_EQ(s.width_of.circles[0].circle_radius, 0.3);
    EXPECT_EQ(s.width_of.circles[0].weight, 1.0);
    EXPECT_EQ(s.c_tens, 0.3);
    EXPECT_EQ(s.Ag, std::numbers::pi * std::pow(0.3, 2.0));
}

TEST(Outlines, ChamferedSquare) {
    const FiberSection s = chamfered_square_section(1.0, 0.1, {});
    // Inside the chamfer the width is 1 - 2 * (0.1 - d), so 0.9 at d = 0.05.
    const std::vector<std::pair<double, double>> w{{0.0, 0.8}, {0.05, 0.9}, {0.1, 1.0}, {0.5, 1.0}, {0.9, 1.0},
                                                   {1.0, 0.8}};
    for (const auto& [d, width] : w) EXPECT_DOUBLE_EQ(s.width_of(d), width) << d;
    EXPECT_EQ(s.Ag, 0.98);
    EXPECT_EQ(s.width_of(-2.0), 0.0);  // the taper continues outside, floored at 0
    // Four corner triangles come off the full square, each with a^4 / 36 about its own axis plus
    // its area a^2 / 2 times the squared distance 0.5 - a / 3 to the centroid.
    EXPECT_EQ(s.gross_I, std::pow(1.0, 4.0) / 12.0 -
                             4.0 * (std::pow(0.1, 4.0) / 36.0 + ((0.1 * 0.1) / 2.0) * std::pow(0.5 - 0.1 / 3.0, 2.0)));
    // A missing, zero or negative chamfer all give the plain square.
    for (std::optional<double> c : {std::optional<double>{}, std::optional<double>{0.0}, std::optional<double>{-0.2}}) {
        const FiberSection q = chamfered_square_section(2.0, c, {});
        EXPECT_EQ(q.width_of(0.0), 2.0);
        EXPECT_EQ(q.Ag, 4.0);
        EXPECT_EQ(q.gross_I, 16.0 / 12.0);
    }
    const FiberSection big = chamfered_square_section(1.0, 0.8, {});
    EXPECT_EQ(big.width_of(0.0), 0.0);
    EXPECT_EQ(big.Ag, 1.0 - 2.0 * 0.8 * 0.8);
}

// --- Exact sums ---------------------------------------------------------------------

TEST(BandAreas, ExactlyRoundedSums) {
    struct Case {
        V xs;
        double sum;
    };
    // Doubles near 1e16 are 2 apart, so adding 1.0 twice in a plain loop changes nothing, while
    // the exact sum is 1e16 + 2. In the cases at 2^53 the sum lies halfway between two doubles,
    // and the tiny third term alone decides whether it goes up or down.
    for (const Case& k : {Case{{1e16, 1.0, 1.0}, 1.0000000000000002e+16}, Case{{1.0, 1e-16, 1e-16}, 1.0000000000000002},
                          Case{{1e16, 1.0}, 1e16}, Case{V(10, 0.1), 1.0},
                          Case{{9007199254740992.0, 1.0, 8.673617379884035e-19}, 9007199254740994.0},
                          Case{{9007199254740992.0, 1.0, -8.673617379884035e-19}, 9007199254740992.0},
                          Case{{1e-300, 1e300, 1e-300, -1e300}, 2e-300}, Case{{}, 0.0}}) {
        EXPECT_EQ(exact_sum(k.xs), k.sum);
    }
    const V over{1e308, 1e308, -1e308};
    // The true sum is 1e308, but the running sum passes the largest double after two terms, and
    // that is reported as an error.
    EXPECT_THROW(exact_sum(over), OverflowError);
    // A plain loop would give 0.0, because the 1.0 is lost beside 1e16.
    EXPECT_EQ(neumaier_sum(V{1e16, 1.0, -1e16}), 1.0);
    EXPECT_EQ(neumaier_sum(V{}), 0.0);
}

// --- Band areas ---------------------------------------------------------------------

TEST(BandAreas, ConstantWidthIsExactlyWidthTimesThickness) {
    // Averaging equal widths must bring in no rounding of its own. The thickness h / 7 is formed
    // first and then multiplied, and the comparison is exact.
    for (int k : {256, 4096}) {
        const double w = 0.37;
        const double h = 1.3;
        const V a = band_areas(WidthFn([w](double) { return w; }), h, 7, k);
        for (double x : a) EXPECT_EQ(x, w * (h / 7)) << k;
    }
}

TEST(BandAreas, CircleBandsAreExact) {
    const V a = moment_curvature::detail::circle_band_areas(0.3, 0.3, 0.6, 10);
    // Upper and lower bands differ in their last digits, so the expected values cannot be
    // mirrored.
    const V expected{0.014715099791395597, 0.02554146982874951, 0.031084038641639625, 0.03427252213058731,
                     0.03575853901916865,  0.03575853901916865, 0.03427252213058731,  0.031084038641639625,
                     0.02554146982874954,  0.01471509979139557};
    EXPECT_EQ(a, expected);
    EXPECT_NEAR(exact_sum(a), std::numbers::pi * 0.09, 1e-15);
    // The same bands through a circular outline, whatever k.
    const FiberSection c = circ_section(0.6, {});
    // One sample per band would be far off for a sampled circle; the equality shows that k plays
    // no part when the outline carries its circle.
    EXPECT_EQ(band_areas(c.width_of, 0.6, 10, 1), expected);
    // Outside the section nothing counts; a bottom on a boundary leaves the band below empty.
    EXPECT_EQ(moment_curvature::detail::circle_band_areas(-1.0, 0.3, 0.6, 10), V(10, 0.0));
    EXPECT_EQ(moment_curvature::detail::circle_band_areas(2.0, 0.3, 0.6, 10), V(10, 0.0));
    // The circle is centred on the top face, so only its lower half counts, and with radius 0.1
    // that fills just the first band.
    const V top = moment_curvature::detail::circle_band_areas(0.0, 0.1, 1.0, 10);
    EXPECT_NEAR(top[0], std::numbers::pi * 0.01 / 2, 1e-15);
    const V on = moment_curvature::detail::circle_band_areas(0.3, 0.1, 1.0, 10);  // bottom at 0.4 = 4 * 0.1
    EXPECT_EQ(on[4], 0.0);
    EXPECT_THROW(moment_curvature::detail::circle_band_areas(0.3, 0.0, 1.0, 10), ValueError);
}

TEST(BandAreas, ChamferRingAndBreaks) {
    const FiberSection s = chamfered_square_section(1.0, 0.1, {});
    V exp(10, 0.1);
    // The mean width of an end band is 0.9, times a thickness of 0.1.
    exp[0] = exp[9] = 0.09000000000000001;
    EXPECT_EQ(band_areas(s.width_of, 1.0, 10), exp);
    WidthFn ring([](double) { return 0.0; });
    // Weights add and subtract circles: a disc of radius 0.5 less a hole of radius 0.3. The plain
    // width function returns 0, so the areas come from the circles alone.
    ring.circles = {{0.5, 0.5, 1.0}, {0.5, 0.3, -1.0}};
    EXPECT_EQ(band_areas(ring, 1.0, 8),
              (V{0.056663969247201185, 0.08562835404719232, 0.05811917459842349, 0.05091591439436645,
                 0.05091591439436645, 0.05811917459842349, 0.08562835404719232, 0.056663969247201185}));
    WidthFn degenerate([](double) { return 0.0; });
    // The hole is larger than the disc, so the difference is negative and is held at 0. The circle
    // with a negative radius adds nothing and raises no error on this path.
    degenerate.circles = {{0.5, 0.3, 1.0}, {0.5, 0.4, -1.0}, {0.5, -1.0, 1.0}};
    for (double x : band_areas(degenerate, 1.0, 8)) EXPECT_EQ(x, 0.0);
    WidthFn step([](double d) { return d < 0.3 ? 1.0 : 2.0; });
    // The jump at 0.3 falls 51.2 samples into the second band. 51 samples see width 1 and 205 see
    // width 2, so the area is 461 / 256 * 0.25 = 0.4501953125.
    EXPECT_EQ(band_areas(step, 1.0, 4), (V{0.25, 0.4501953125, 0.5, 0.5}));
    step.break_depths = {0.3};
    // With the break known the band is split there: 0.05 * 1 + 0.2 * 2 = 0.45, without sampling
    // error.
    EXPECT_EQ(band_areas(step, 1.0, 4), (V{0.25, 0.45, 0.5, 0.5}));
    step.break_depths = {0.25, 0.5};  // on band limits: no inner break
    EXPECT_EQ(band_areas(step, 1.0, 4), (V{0.25, 0.4501953125, 0.5, 0.5}));
}

TEST(BandAreas, NegativeWidthsAddNothing) {
    const V a = band_areas(WidthFn([](double d) { return d < 0.5 ? -3.0 : 1.0; }), 1.0, 2);
    EXPECT_EQ(a, (V{0.0, 0.5}));
}

// Piece sample counts go to the nearest whole number, ties to even.
TEST(BandAreas, PieceCountsRoundHalfToEven) {
    struct Case {
        double brk;
        int k;
        int above;
        int below;
    };
    // A break at 0.25 with k = 10 gives 2.5 and 7.5 samples, rounded to 2 and 8; at 0.35, 3.5 and
    // 6.5 become 4 and 6. A piece that would round to none still gets one sample, so the last case
    // uses 257 in all.
    for (const Case& c : {Case{0.25, 10, 2, 8}, Case{0.35, 10, 4, 6}, Case{0.25, 256, 64, 192},
                          Case{1e-9, 256, 1, 256}}) {
        std::vector<double> seen;
        WidthFn f([&seen](double d) {
            seen.push_back(d);
            return 1.0;
        });
        f.break_depths = {c.brk};
        band_areas(f, 1.0, 1, c.k);
        int above = 0;
        for (double d : seen) above += d < c.brk;
        EXPECT_EQ(above, c.above) << c.brk;
        EXPECT_EQ(static_cast<int>(seen.size()) - above, c.below) << c.brk;
    }
}

TEST(BandAreas, AreaTripleIsCachedPerSliceCount) {
    int calls = 0;
    FiberSectionFields f;
    f.h = 1.0;
    f.width_of = WidthFn([&calls](double) {
        ++calls;
        return 1.0;
    });
    const FiberSection s(f);
    const auto a = slice_areas(s, 4);
    const int first = calls;
    EXPECT_EQ(first, 4 * 256 + 1);  // and one probe of the pure-steel test
    // The result is a shared pointer, so equality means the very same stored object, and the
    // unchanged call count confirms that no width was evaluated again.
    EXPECT_EQ(slice_areas(s, 4), a);
    EXPECT_EQ(calls, first);
    EXPECT_NE(slice_areas(s, 5), a);
    // Each slice count, here 4 and 5, has its own entry.
    EXPECT_EQ(s.area_cache(false)->size(), 2u);
    EXPECT_FALSE(a->core_part.has_value());
    EXPECT_TRUE(a->tube_areas.empty());
    EXPECT_THROW(slice_areas(s, 0), ValueError);
}

TEST(BandAreas, AFailedFillStoresNothing) {
    // Captured by reference, so the same section can fail first and succeed later.
    bool fail = true;
    FiberSectionFields f;
    f.h = 1.0;
    f.width_of = WidthFn([&fail](double) {
        if (fail) throw ValueError("width");
        return 1.0;
    });
    const FiberSection s(f);
    EXPECT_THROW(slice_areas(s, 4), ValueError);
    // A half-filled entry left behind would be handed out by the next call, so the cache must
    // still be empty after the error.
    EXPECT_EQ(s.area_cache(false)->size(), 0u);
    fail = false;
    EXPECT_EQ(slice_areas(s, 4)->concrete_part, V(4, 0.25));
}

// Areas computed under other switch values are never handed out.
TEST(BandAreas, CachedAreasFollowTheSwitches) {
    const FiberSection c = circ_section(0.6, {});
    const auto exact = slice_areas(c, 10);
    {
        // Switches the circle back to sampling for this block only. The areas move by less than
        // 1e-6, enough to tell the two sets apart.
        settings::ScopedOverride sampled(EXACT_CIRCLE_AREAS, false);
        const auto mid = slice_areas(c, 10);
        EXPECT_NE(mid->concrete_part, exact->concrete_part);
        EXPECT_NEAR(mid->concrete_part[5], exact->concrete_part[5], 1e-6);
    }
    // Contents are compared, not pointers, so the areas may be computed anew after the switch
    // returns.
    EXPECT_EQ(slice_areas(c, 10)->concrete_part, exact->concrete_part);
}

TEST(BandAreas, CoreOnlyWithConfinedConcreteAndACoreWidth) {
    FiberSection s = rect_section(1.0, 1.0, {});
    // A core width alone gives no core areas, nor does confined concrete alone; both are needed.
    s.core_width_of = WidthFn([](double) { return 0.5; });
    EXPECT_FALSE(slice_areas(s, 2)->core_part.has_value());
    FiberSection t = rect_section(1.0, 1.0, {});
    t.confined_conc = std::make_shared<const Concrete>(test::concrete(4000.0));
    EXPECT_FALSE(slice_areas(t, 2)->core_part.has_value());
    t.core_width_of = WidthFn([](double) { return 0.5; });
    // Areas for two slices were already filled for t before it had a core width. Building a new
    // section from its fields gives areas that match the new width: 0.5 * 0.5 in each band.
    EXPECT_EQ(*slice_areas(FiberSection(t.fields()), 2)->core_part, (V{0.25, 0.25}));
}

// A bare steel pipe is cut finer; bars or concrete inside bring 256 back.
TEST(BandAreas, TubesOfABarePipeUseTheFineGrid) {
    auto pipe = [](bool bars, bool filled) {
        FiberSectionFields f;
        f.h = 1.0;
        // A zero outline width stands for an empty pipe, a width of 1.0 for one filled with
        // concrete.
        f.width_of = WidthFn([filled](double) { return filled ? 1.0 : 0.0; });
        if (bars) f.bars.push_back({0.1, 0.5, test::steel(60000.0)});
        int* calls = new int(0);
        // Only the tube's width calls are counted, so probes of the outline do not enter the
        // totals below.
        f.steel_tubes.push_back({WidthFn([calls](double) {
                                     ++*calls;
                                     return 0.1;
                                 }),
                                 test::steel(36000.0)});
        const FiberSection s(f);
        slice_areas(s, 2);
        const int n = *calls;
        delete calls;
        return n;
    };
    EXPECT_EQ(pipe(false, false), 2 * 4096);
    EXPECT_EQ(pipe(true, false), 2 * 256);
    EXPECT_EQ(pipe(false, true), 2 * 256);
}

TEST(BandAreas, BadCountsAreValueErrors) {
    const WidthFn w([](double) { return 1.0; });
    EXPECT_THROW(band_areas(w, 1.0, 0), ValueError);
    EXPECT_THROW(band_areas(w, 1.0, 3, 0), ValueError);
    // A width function with no target is refused up front with the same error type as a bad count.
    EXPECT_THROW(band_areas(WidthFn(), 1.0, 3), ValueError);
    EXPECT_THROW(moment_curvature::detail::circle_band_areas(0.5, 0.1, 1.0, -2), ValueError);
}

}  // namespace
}  // namespace kelvara::core::moment_curvature
