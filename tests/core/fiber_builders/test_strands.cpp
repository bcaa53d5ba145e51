/*
 * Follows prestressing strands from their pattern to the finished fibre model. The first tests pin
 * the parts: points on a square, the ripple that comes from lumping a bar into depth slices, and
 * the reading of a size label. The builder tests then pass whole sections through
 * ps_section_to_fiber and look at area, strand depths, stress, strength and shifts. Two of them
 * change a global setting through a scoped override, which holds to the end of the test, so a
 * model meant to show the default must be built before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/base/settings.h"
#include "core/fiber_builders/strands.h"
#include "core/section_props/switches.h"

namespace kelvara::core::fiber_builders {
namespace {

using Pts = std::vector<std::pair<double, double>>;
std::string strands_f(double x, int n) { return format_float(x, "." + std::to_string(n) + "f"); }

void expect_pts(const Pts& got, const Pts& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].first, want[i].first, 1e-12) << i;
        EXPECT_NEAR(got[i].second, want[i].second, 1e-12) << i;
    }
}

TEST(SquareStrands, FewerThanFourOnTheCircle) {
    EXPECT_TRUE(square_strand_xy(0, 1.0).empty());
    EXPECT_TRUE(square_strand_xy(-3, 1.0).empty());
    EXPECT_TRUE(square_strand_xy(4, 0.0).empty());
    const double c = std::cos(std::numbers::pi / 4);
    // Fewer than four strands cannot fill the corners, so they go on a circle of radius 1 that
    // starts at 45°. One strand lands on (0.7071, 0.7071), and the second of three is at 45 + 120
    // = 165°.
    expect_pts(square_strand_xy(1, 1.0, true), {{c, c}});
    const Pts three = square_strand_xy(3, 1.0);
    EXPECT_NEAR(std::atan2(three[1].second, three[1].first) * 180 / std::numbers::pi, 165.0, 1e-9);
}

TEST(SquareStrands, CornersThenFacesCounterClockwise) {
    const double h = 1.0, t = 2.0 / 3.0;
    // Points run bottom left, bottom right, top right, top left, with extra strands listed in
    // between on the way round. The flag decides which faces fill first: the fifth strand goes to
    // the bottom without it and to the left face with it.
    expect_pts(square_strand_xy(4, h), {{-h, -h}, {h, -h}, {h, h}, {-h, h}});
    expect_pts(square_strand_xy(5, h), {{-h, -h}, {0, -h}, {h, -h}, {h, h}, {-h, h}});
    expect_pts(square_strand_xy(5, h, true), {{-h, -h}, {h, -h}, {h, h}, {-h, h}, {-h, 0}});
    expect_pts(square_strand_xy(6, h, true), {{-h, -h}, {h, -h}, {h, 0}, {h, h}, {-h, h}, {-h, 0}});
    // Six extra strands with the flag: two on either side face, one on top and one at the bottom.
    // A side pair sits at the middle and 2/3 further along the walk, so the right face gets +2/3
    // and the left -2/3.
    expect_pts(square_strand_xy(10, h, true), {{-h, -h}, {0, -h}, {h, -h}, {h, 0}, {h, t}, {h, h}, {0, h},
                                               {-h, h}, {-h, 0}, {-h, -t}});
    const Pts twelve = square_strand_xy(12, h);
    // Eight extras give all four faces two, so the flag no longer matters. Pairs on the top and
    // bottom sit at ±1/3, unlike the side pairs.
    expect_pts(twelve, square_strand_xy(12, h, true));
    expect_pts(twelve, {{-h, -h}, {-h / 3, -h}, {h / 3, -h}, {h, -h}, {h, 0}, {h, t}, {h, h}, {h / 3, h},
                        {-h / 3, h}, {-h, h}, {-h, 0}, {-h, -t}});
    const Pts sixteen = square_strand_xy(16, h);
    EXPECT_NEAR(sixteen[5].second, -0.5, 1e-12);
    EXPECT_NEAR(sixteen[6].second, 0.0, 1e-12);
    EXPECT_NEAR(sixteen[7].second, 0.5, 1e-12);
}

TEST(Ripple, WorkedValues) {
    for (const auto& [r, t] : {std::pair{0.0, 1.0}, {0.5, 0.0}, {-1.0, 1.0}, {0.5, -1.0}})
        EXPECT_EQ(fiber_builders::detail::slice_ripple_shift(0.3, r, t), 0.0);
    // The arguments are depth, bar radius and slice thickness. A bar wholly inside one slice acts
    // at that slice's centre: 0.3 - 0.5 = -0.2, where negative means deeper than its true place.
    EXPECT_NEAR(fiber_builders::detail::slice_ripple_shift(0.3, 0.1, 1.0), -0.2, 1e-15);
    EXPECT_NEAR(fiber_builders::detail::slice_ripple_shift(0.5, 0.5, 1.0), 0.0, 1e-15);
    EXPECT_NEAR(fiber_builders::detail::slice_ripple_shift(1.0, 0.5, 1.0), 0.0, 1e-15);
    // This bar reaches into the slice above: 19.55 % of its area acts at -0.5 and the rest at 0.5.
    // The mean is 0.3045, and 0.25 - 0.3045 = -0.0545.
    EXPECT_EQ(strands_f(fiber_builders::detail::slice_ripple_shift(0.25, 0.5, 1.0), 7), "-0.0544989");
    EXPECT_EQ(strands_f(fiber_builders::detail::slice_ripple_shift(0.75, 0.5, 1.0), 7), "0.0544989");
    EXPECT_NEAR(fiber_builders::detail::slice_ripple_shift(10.25, 0.5, 1.0), fiber_builders::detail::slice_ripple_shift(0.25, 0.5, 1.0), 1e-12);
    EXPECT_EQ(strands_f(fiber_builders::detail::slice_ripple_shift(0.1, 0.5, 1.0), 7), "-0.0264700");
    // Sampled at 1000 midpoints over one full slice, the shifts must cancel: lumping moves single
    // bars but has no bias on average.
    double sum = 0.0;
    for (int i = 0; i < 1000; ++i) sum += fiber_builders::detail::slice_ripple_shift((i + 0.5) / 1000.0, 0.3, 1.0);
    EXPECT_NEAR(sum / 1000.0, 0.0, 1e-6);
    EXPECT_NEAR(fiber_builders::detail::circle_segment_area(0.5, 0.5) - fiber_builders::detail::circle_segment_area(-0.5, 0.5), std::numbers::pi * 0.25, 1e-15);
    EXPECT_EQ(fiber_builders::detail::circle_segment_area(0.7, 0.5), fiber_builders::detail::circle_segment_area(0.5, 0.5));
}

TEST(ManualStrandRow, UnresolvedSizesGiveNothing) {
    // The number after A= must be readable and positive; a zero or a lone point gives no result
    // instead of a strand without area.
    EXPECT_EQ(fiber_builders::detail::manual_strand_area_dia(Value("g270"), Value("A=0"), "US"), std::nullopt);
    EXPECT_EQ(fiber_builders::detail::manual_strand_area_dia(Value("g270"), Value("x A=."), "US"), std::nullopt);
    EXPECT_EQ(fiber_builders::detail::manual_strand_area_dia(Value("g270"), Value("1/2\" 7-wire A=0.153"), "US"), std::make_pair(0.153, 0.5));
}

// --- The prestressed builder ---------------------------------------------------

Section ps(const char* type, Map p) {
    Section s;
    s.name = "P1";
    s.type_key = type;
    s.params = std::move(p);
    return s;
}

TEST(PrestressedBuilder, OctagonOfBothGenerations) {
    Map p;
    p["width"] = 600;
    const FiberModel m = fiber_builders::detail::ps_section_to_fiber(ps("oct_ps", p), "SI");
    EXPECT_EQ(strands_f(m.sec->Ag, 7), "0.2982309");
    // With the factor unset, the area is that of the regular octagon, 2(√2 - 1)·0.6² = 0.2982338,
    // slightly more than the default gives above.
    settings::ScopedOverride o(section_props::OCTAGON_FACTOR, std::optional<double>());
    EXPECT_EQ(strands_f(fiber_builders::detail::ps_section_to_fiber(ps("oct_ps", p), "SI").sec->Ag, 7), "0.2982338");
}

TEST(PrestressedBuilder, CoverLossAndEmptyPattern) {
    Map p;
    p["ps_force"] = 1000.0;
    // Stored zeros are not treated alike: a zero loss is honoured, so f_pc uses the full 1000,
    // while a zero diameter gives way to the fallback width. With the loss key missing, 15 % is
    // taken off.
    p["ps_cover"] = 0;
    p["ps_loss_frac"] = 0;
    p["diameter"] = 0;
    const FiberModel m = fiber_builders::detail::ps_section_to_fiber(ps("round_ps", p), "SI");
    EXPECT_EQ(m.sec->h, 0.4);  // the circular fallback width
    EXPECT_TRUE(m.sec->bars.empty());
    EXPECT_EQ(m.sec->prestrain, 0.0);
    EXPECT_EQ(m.sec->f_pc, 1000.0 / m.sec->Ag);
    p.erase("ps_loss_frac");
    EXPECT_EQ(fiber_builders::detail::ps_section_to_fiber(ps("round_ps", p), "SI").sec->f_pc, 1000.0 * (1.0 - 0.15) / m.sec->Ag);
    EXPECT_TRUE(fiber_builders::detail::ps_section_to_fiber(ps("round_ps", p), "SI").conc->prestressed);
}

TEST(PrestressedBuilder, CircleStrandsStartAtMidDepth) {
    Map p;
    p["diameter"] = 24;
    p["n_strands"] = 8;
    p["strand_type"] = "g270";
    p["strand_size"] = "1/2\" 7-wire A=0.153";
    const FiberModel m = fiber_builders::detail::ps_section_to_fiber(ps("round_ps", p), "US");
    ASSERT_EQ(m.sec->bars.size(), 8u);
    // Strand centres lie inside the outer radius by the default cover of 1.5 and the strand radius
    // of 0.25, which leaves 10.25. Strand 2 of 8 is at 90°, so its depth is 1.75.
    const double half = 12.0 - 1.5 - 0.25;
    EXPECT_EQ(m.sec->bars[0].d, 12.0);
    EXPECT_EQ(m.sec->bars[2].d, 12.0 - half);
    EXPECT_EQ(m.sec->bars[0].area, 0.153);
    EXPECT_EQ(m.sec->strand_shift, 0.25 - std::sqrt(0.153 / std::numbers::pi));
    EXPECT_EQ(m.sec->strand_quant.size(), 8u);
    // Equal strands share the single strand_shift, 0.25 - 0.2207 = 0.0293, so the per-strand list
    // stays empty.
    EXPECT_TRUE(m.sec->strand_shift_bar.empty());
    EXPECT_LT(m.sec->prestrain, 0.0 + 1e-300);
    EXPECT_FALSE(m.fpu_nt);
}

TEST(PrestressedBuilder, SquarePatternAndVoid) {
    Map p;
    p["width"] = 18;
    p["n_strands"] = 4;
    p["ps_pattern"] = "square";
    p["void_diameter"] = 8;
    const FiberModel m = fiber_builders::detail::ps_section_to_fiber(ps("square_ps_void", p), "US");
    EXPECT_EQ(m.sec->Ag, 18.0 * 18.0 - std::numbers::pi * 64.0 / 4.0);
    // The void spans depths 5 to 13: at 9 the width loses the full 8, at 0.5 nothing.
    EXPECT_EQ(m.sec->width_of(9.0), 10.0);  // the void cut out of the width
    EXPECT_EQ(m.sec->width_of(0.5), 18.0);
    ASSERT_EQ(m.sec->bars.size(), 4u);
    EXPECT_EQ(m.sec->bars[0].d, m.sec->bars[1].d);  // both bottom corners
    // ps_pattern still says square here; the null strand_pattern overrides it because its key
    // exists.
    p["strand_pattern"] = Value();  // present but null: the circle
    EXPECT_EQ(fiber_builders::detail::ps_section_to_fiber(ps("square_ps_void", p), "US").sec->bars[0].d, 9.0);
    // A void exactly as wide as the pile is already refused, not just a wider one.
    p["void_diameter"] = 18;
    try {
        fiber_builders::detail::ps_section_to_fiber(ps("square_ps_void", p), "US");
        FAIL();
    } catch (const SectionError& e) {
        EXPECT_STREQ(e.what(),
                     "Prestressed section 'P1': void diameter (18.0) must be smaller than the outer dimension.");
    }
    p["void_diameter"] = 30;
    EXPECT_NO_THROW(fiber_builders::detail::ps_section_to_fiber(ps("square_ps", p), "US"));  // no void on this type
}

// A 450 mm square prestressed pile with the "Square" strand pattern: the
// side strands of the right face fill upwards from its middle and those of
// the left face downwards (the left face is the right one turned by 180°),
// so the strands' depths are symmetric about mid-depth and the layout
// itself puts the prestress at the centroid. What moves it is the rule
// that every strand acts its nominal radius less its equal-area radius
// nearer the compression face: the prestress then bends the section at
// zero curvature by Pe times that shift, plus the slice ripple, which
// averages out over the strands.
TEST(PrestressedBuilder, SquarePatternIsSymmetricAndThePrestressActsAtTheStrandShift) {
    // Eight strands put one at the middle of each face. Twelve put two on a side, at 0 and 2/3 of
    // the half width, where only the opposite fill of the left face keeps the sum at zero.
    for (const int n : {8, 12}) {
        SCOPED_TRACE(n);
        Map p{{"width", 450.0}, {"n_strands", n}, {"ps_pattern", "square"}, {"ps_force", 1715.0563},
              {"strand_size", "1/2\" 7-wire A=0.153"}};
        const FiberModel m = fiber_builders::detail::ps_section_to_fiber(ps("square_ps", p), "SI");
        const auto& sec = *m.sec;
        ASSERT_EQ(sec.bars.size(), static_cast<std::size_t>(n));
        ASSERT_EQ(sec.strand_quant.size(), sec.bars.size());
        double area = 0.0, first_moment = 0.0, acting = 0.0, ripple_bound = 0.0;
        std::vector<double> offsets;
        for (std::size_t i = 0; i < sec.bars.size(); ++i) {
            // y is positive upwards from mid-depth, so adding a positive shift moves a strand
            // towards the compression face.
            const double y = sec.h / 2.0 - sec.bars[i].d;
            offsets.push_back(y);
            area += sec.bars[i].area;
            first_moment += sec.bars[i].area * y;
            acting += sec.bars[i].area * (y + sec.strand_shift + sec.strand_quant[i]);
            ripple_bound = std::max(ripple_bound, std::fabs(sec.strand_quant[i]));
        }
        // Symmetry is checked on sorted copies, because a strand and its mirror image do not share
        // an index.
        std::vector<double> mirrored = offsets;
        for (double& y : mirrored) y = -y;
        std::sort(offsets.begin(), offsets.end());
        std::sort(mirrored.begin(), mirrored.end());
        for (std::size_t i = 0; i < offsets.size(); ++i) EXPECT_NEAR(offsets[i], mirrored[i], 1e-12) << i;
        EXPECT_NEAR(first_moment / area, 0.0, 1e-15);
        // A half-inch strand: 6.35 mm less the radius of 98.71 mm².
        EXPECT_NEAR(sec.strand_shift, 0.00635 - std::sqrt(0.153 * 0.00064516 / std::numbers::pi), 1e-15);
        EXPECT_NEAR(sec.strand_shift, 0.000745, 1e-6);
        const double eccentricity = acting / area;
        // An area-weighted mean of the ripple cannot exceed its largest single value, so that
        // value serves as the tolerance.
        EXPECT_NEAR(eccentricity, sec.strand_shift, ripple_bound);
        // The moment of the effective prestress (0.85 of the force) about
        // the centroid at zero curvature, kN·m.
        EXPECT_NEAR(1715.0563 * 0.85 * sec.strand_shift, 1.086, 0.001);
    }
}

TEST(PrestressedBuilder, BarsTakeTheirStrengthBySize) {
    Map p;
    p["strand_type"] = "deformed";
    p["strand_size_index"] = 3;
    p["n_strands"] = 4;
    const FiberModel m = fiber_builders::detail::ps_section_to_fiber(ps("square_ps", p), "US");
    EXPECT_EQ(m.strand->grade, 160.0);
    EXPECT_TRUE(m.fpu_nt);
    // m was built before this override and shows the default strength, 160. With the switch off
    // the same size gets 150, while fpu_nt does not change.
    settings::ScopedOverride o(section_props::DEFORMED_FY_2026, false);
    const FiberModel old = fiber_builders::detail::ps_section_to_fiber(ps("square_ps", p), "US");
    EXPECT_EQ(old.strand->grade, 150.0);
    EXPECT_EQ(old.fpu_nt, m.fpu_nt);
}

TEST(PrestressedBuilder, CarbonFibreStrands) {
    Map p;
    p["strand_type"] = "cfcc";
    p["strand_size"] = "0.6\" CFCC A=0.1792";
    p["n_strands"] = 6;
    const FiberModel m = fiber_builders::detail::ps_section_to_fiber(ps("round_ps", p), "SI");
    EXPECT_EQ(m.strand->material, "cfcc");
    EXPECT_EQ(m.strand->grade, 338.7576729910714);
    EXPECT_EQ(m.strand->E_cfcc_ksi, 22481.0);
    // The 0.1792 in the label is a rounded figure; the bar carries the unrounded area.
    EXPECT_EQ(m.sec->bars[0].area, 0.17918035836071672 * 0.00064516);
    p["strand_size_index"] = 6;  // a file size of another area: ignored
    EXPECT_EQ(fiber_builders::detail::ps_section_to_fiber(ps("round_ps", p), "SI").strand->E_cfcc_ksi, 22481.0);
    // An unreadable index is an error even though strand_size already names the strand.
    p["strand_size_index"] = "x";
    try {
        fiber_builders::detail::ps_section_to_fiber(ps("round_ps", p), "SI");
        ADD_FAILURE() << "no error";
    } catch (const ValueError& e) {
        EXPECT_STREQ(e.what(), "strand_size_index: 'x' is not a whole number.");
    }
}

TEST(PrestressedBuilder, UnknownStrandTypeIsRefused) {
    Map p;
    p["strand_type"] = "g999";
    try {
        fiber_builders::detail::ps_section_to_fiber(ps("round_ps", p), "US");
        FAIL();
    } catch (const ValueError& e) {
        EXPECT_NE(std::string(e.what()).find("'g999'"), std::string::npos) << e.what();
    }
    // The default strand of grade 250 is for a missing type; an unknown one throws.
    p.erase("strand_type");
    EXPECT_EQ(fiber_builders::detail::ps_section_to_fiber(ps("round_ps", p), "US").strand->grade, 250.0);
}

TEST(PrestressedBuilder, ManualRowsWithCatalogueSizes) {
    Map sized, plain;
    sized["y"] = 100;
    sized["size"] = "1/2\" 7-wire A=0.153";
    plain["y"] = -100;
    // A row's area is in square inches even in an SI section, hence the factor 0.00064516 below.
    // The section's strand_area of 0.217 serves neither row, as both bring their own area.
    plain["area"] = 0.2;
    Map p;
    p["strand_type"] = "g270";
    p["strand_area"] = 0.217;
    p["ps_auto"] = false;
    p["strand_layout"] = List{Value(sized), Value(plain)};
    const FiberModel m = fiber_builders::detail::ps_section_to_fiber(ps("round_ps", p), "SI");
    ASSERT_EQ(m.sec->bars.size(), 2u);
    EXPECT_EQ(m.sec->bars[0].area, 0.153 * 0.00064516);
    EXPECT_EQ(m.sec->bars[1].area, 0.2 * 0.00064516);
    EXPECT_EQ(m.sec->strand_shift_bar.size(), 2u);
    EXPECT_EQ(m.sec->strand_shift, 0.0);  // an area given directly has its own circle
    // In automatic mode the rows are ignored, and without n_strands no strands are laid out.
    p["ps_auto"] = true;
    EXPECT_EQ(fiber_builders::detail::ps_section_to_fiber(ps("round_ps", p), "SI").sec->bars.size(), 0u);
}

}  // namespace
}  // namespace kelvara::core::fiber_builders
