// The outlines of the section drawing, their covers and the radii of ties,
// bar rings and strand circles.
#include <cmath>

#include <QGraphicsScene>
#include <gtest/gtest.h>

#include "section_scene_support.h"
#include "drawing/canvas/section_drawing/section_drawing.h"

namespace {

using namespace kelvara;
using namespace kelvara::drawing::canvas::section_drawing;
using ui::test::items_of;
using ui::test::params_of;
using ui::test::SceneItems;

// Draws one section and returns what the scene then holds. A refused drawing is reported with
// EXPECT because ASSERT leaves the function without a value and so cannot be used in one that
// returns something.
SceneItems draw(const char* shape, const core::Map& params, const char* type, const char* units = "SI") {
    // The calls share one scene, so the exact counts in the tests below hold only while
    // draw_section replaces what the previous call left there. As a local static it is built on
    // the first call and not before main starts.
    static QGraphicsScene scene;
    const DrawOutcome out = draw_section(scene, shape, params, type, units);
    EXPECT_TRUE(out.drawn) << out.message.toStdString();
    return items_of(scene);
}

// Circular concrete, SI, diameter 900, cover 75, a 12 mm tie and 12 bars of
// 25 mm: the spiral's centre line at 450 − 81 and the bar centres at
// 450 − 87 − 12.5, so a bar touches the inside of the tie.
TEST(SectionDrawingOutline, CircularConcreteSpiralAndBarRingSitAtTheirCovers) {
    const auto items = draw("round",
                            params_of("round_concrete", "SI",
                                      {{"diameter", 900.0}, {"cover", 75.0}, {"tr_dia_file", 12.0},
                                       {"bar_size", "custom"}, {"bar_dia", 25.0}, {"num_bars", 12}}),
                            "round_concrete");
    const auto ties = items.filled("none");
    ASSERT_EQ(ties.size(), 1u);
    // 450 − 75 − 12 / 2 = 369, the middle of the tie's stroke.
    EXPECT_DOUBLE_EQ(ties[0].r, 369.0);
    EXPECT_EQ(ties[0].pen, ui::test::STIRRUP);
    // The stroke is as wide as the tie bar and covers the radii 363 to 375. Its outer edge keeps
    // the cover of 75, and its inner edge meets the bars, which reach out to 350.5 + 12.5 = 363.
    EXPECT_DOUBLE_EQ(ties[0].pen_width, 12.0);
    const auto bars = items.filled(ui::test::REBAR);
    ASSERT_EQ(bars.size(), 12u);
    for (const auto& b : bars) {
        EXPECT_NEAR(ui::test::distance(b.cx, b.cy), 350.5, 1e-9);
        EXPECT_DOUBLE_EQ(b.r, 12.5);
    }
    // The first bar lies on the right, the next ones clockwise on screen.
    EXPECT_NEAR(bars[0].cx, 350.5, 1e-9);
    EXPECT_NEAR(bars[0].cy, 0.0, 1e-9);
    // Scene y grows downward, so a positive cy means that the second bar lies below the first.
    EXPECT_GT(bars[1].cy, 0.0);
}

// A diameter of zero counts as missing. The two fallbacks are separate round numbers and not
// conversions of each other: 600 / 25.4 would give 23.6 and not 24.
TEST(SectionDrawingOutline, MissingDiameterAndDepthFallBackPerUnitSystem) {
    for (auto [units, diameter] : {std::pair{"SI", 600.0}, std::pair{"US", 24.0}}) {
        const auto items = draw("round", params_of("round_concrete", units, {{"diameter", 0.0}}), "round_concrete",
                                units);
        ASSERT_FALSE(items.circles.empty());
        EXPECT_DOUBLE_EQ(items.circles[0].r * 2.0, diameter) << units;
    }
    // A depth stands in for a missing diameter.
    const auto by_depth = draw("round", params_of("elastic", "SI", {{"depth", 500.0}}), "elastic");
    EXPECT_DOUBLE_EQ(by_depth.circles[0].r, 250.0);
}

TEST(SectionDrawingOutline, CasingWallDefaultsToThreePercentAndTheCasingHasNoSpiral) {
    const core::Map p = params_of("round_casing", "SI", {{"diameter", 1000.0}, {"num_bars", 10}});
    // The key is removed and not set to zero, so the default for an absent wall is what runs: 3 %
    // of 1000 is 30, and the concrete gets the radius 500 − 30 = 470.
    core::Map without_wall = p;
    without_wall.erase("casing_wall");
    const auto items = draw("round", without_wall, "round_casing");
    ASSERT_GE(items.circles.size(), 2u);
    // The wall is not drawn as a ring. A full steel disc comes first and a smaller concrete disc
    // after it, so the order of the two is part of the result.
    EXPECT_EQ(items.circles[0].fill, ui::test::STEEL);
    EXPECT_DOUBLE_EQ(items.circles[0].r, 500.0);
    EXPECT_EQ(items.circles[1].fill, ui::test::CONCRETE);
    EXPECT_DOUBLE_EQ(items.circles[1].r, 470.0);
    EXPECT_TRUE(items.filled("none").empty());
    EXPECT_EQ(items.filled(ui::test::REBAR).size(), 10u);
    // The core goes on top of the casing's concrete.
    const auto cored = draw("round", params_of("round_casing_core", "SI", {{"diameter", 1000.0}}), "round_casing_core");
    // Casing steel, casing concrete, core steel and the inside of the core make four circles.
    ASSERT_EQ(cored.circles.size(), 4u);
    EXPECT_EQ(cored.circles[2].fill, ui::test::STEEL);
}

TEST(SectionDrawingOutline, PipeWallFromThicknessAreaOrFourPercent) {
    struct Case {
        const char* type;
        // Zero stands for no area and leads to the 4 % wall.
        double area;
        // Expected inner radius. With an area it solves A = π(R² − r²): √(305² − 11000 / π) =
        // 299.205. Without one the wall is 0.04 · 610 = 24.4, which leaves 305 − 24.4 = 280.6.
        double void_r;
    };
    for (const Case& c : {Case{"steel_pipe", 11000.0, 299.205}, Case{"steel_pipe", 0.0, 280.6},
                          Case{"elastic", 11000.0, 299.205}}) {
        SCOPED_TRACE(c.type);
        const auto items = draw("pipe",
                                params_of(c.type, "SI", {{"diameter", 610.0}, {"wall_thickness", 0.0}, {"area", c.area}}),
                                c.type);
        ASSERT_EQ(items.circles.size(), 2u);
        EXPECT_EQ(items.circles[0].fill, ui::test::STEEL);
        EXPECT_EQ(items.circles[1].fill, ui::test::VOID_FILL);
        EXPECT_NEAR(items.circles[1].r, c.void_r, 1e-3);
    }
    const auto thick = draw("pipe", params_of("steel_pipe", "SI", {{"diameter", 610.0}, {"wall_thickness", 10.0}}),
                            "steel_pipe");
    // A given thickness needs no derivation: 305 − 10 = 295.
    EXPECT_DOUBLE_EQ(thick.circles[1].r, 295.0);
}

TEST(SectionDrawingOutline, EmbeddedPoleOnlyWhenSmallerThanTheShaft) {
    // The comparison is strict, so a pole of 600 in a shaft of 600 is left out just like one of
    // 700.
    for (auto [pole, drawn] : {std::pair{300.0, true}, std::pair{600.0, false}, std::pair{700.0, false}}) {
        const auto items = draw("round",
                                params_of("elastic", "SI",
                                          {{"structural_shape", "embedded_pole"}, {"diameter", 600.0},
                                           {"struct_diameter", pole}}),
                                "elastic");
        // The shaft itself does not have the steel fill, so this count sees the pole alone.
        EXPECT_EQ(items.filled(ui::test::STEEL).size(), drawn ? 1u : 0u) << pole;
    }
}

TEST(SectionDrawingOutline, StrandCircleUsesTheStrandCover) {
    // The radius runs to the strand centres: 300 − 40 − 6.35 = 253.65. A cover of zero is taken as
    // missing and acts as 50, hence 300 − 50 − 6.35 = 243.65.
    for (auto [cover, radius] : {std::pair{40.0, 253.65}, std::pair{0.0, 243.65}}) {
        const auto items = draw("round",
                                params_of("round_ps", "SI",
                                          {{"diameter", 600.0}, {"ps_cover", cover}, {"strand_diameter", 0.0127}}),
                                "round_ps");
        const auto strands = items.filled(ui::test::REBAR);
        ASSERT_EQ(strands.size(), 8u);
        for (const auto& s : strands) EXPECT_NEAR(ui::test::distance(s.cx, s.cy), radius, 1e-9);
        // The strand diameter is stored in metres although the section is in millimetres: 0.0127 ·
        // 1000 / 2 = 6.35.
        EXPECT_DOUBLE_EQ(strands[0].r, 6.35);
    }
}

TEST(SectionDrawingOutline, TooManyBarPositionsDrawTheTieButNoBars) {
    // One position above the limit drops all the bars; the count is not cut back to 300. The tie
    // does not depend on the bar count and stays.
    const auto items = draw("round", params_of("round_concrete", "SI", {{"num_bars", 301}}), "round_concrete");
    EXPECT_TRUE(items.filled(ui::test::REBAR).empty());
    EXPECT_EQ(items.filled("none").size(), 1u);
    // The limit itself is still allowed.
    const auto limit = draw("round", params_of("round_concrete", "SI", {{"num_bars", 300}}), "round_concrete");
    EXPECT_EQ(limit.filled(ui::test::REBAR).size(), 300u);
}

TEST(SectionDrawingOutline, RectangleTiesFollowTheBarPattern) {
    const core::Map base = params_of("rect_concrete", "SI",
                                     {{"width", 400.0}, {"depth", 600.0}, {"cover", 50.0}, {"tr_dia_file", 10.0},
                                      {"bar_size", "custom"}, {"bar_dia", 20.0}, {"num_bars", 8}});
    // The pattern is left at its default here, which arranges bars and tie in a circle even though
    // the section is a rectangle. The smaller half side, 200, sets the radii.
    const auto circle = draw("rect", base, "rect_concrete");
    const auto spiral = circle.filled("none");
    ASSERT_EQ(spiral.size(), 1u);
    // 55 is the cover of 50 plus half the tie bar of 10.
    EXPECT_DOUBLE_EQ(spiral[0].r, 200.0 - 55.0);
    for (const auto& b : circle.filled(ui::test::REBAR))
        EXPECT_NEAR(ui::test::distance(b.cx, b.cy), 200.0 - 60.0 - 10.0, 1e-9);

    core::Map rect = base;
    rect.set("pattern", "rect");
    const auto grid = draw("rect", rect, "rect_concrete");
    // The outline and the tie rectangle of centre line 145 × 245.
    ASSERT_EQ(grid.rects.size(), 2u);
    // The half sides are 200 − 55 = 145 and 300 − 55 = 245, so the rectangle measures 290 by 490
    // around the origin.
    EXPECT_EQ(grid.rects[1], QRectF(-145.0, -245.0, 290.0, 490.0));
    const auto bars = grid.filled(ui::test::REBAR);
    ASSERT_EQ(bars.size(), 8u);  // 3 × 3 grid: 2·3 + 2·1
    // The grid starts at the top left corner of the screen, at (−130, −230).
    EXPECT_DOUBLE_EQ(bars[0].cx, -(200.0 - 60.0 - 10.0));
    EXPECT_DOUBLE_EQ(bars[0].cy, -(300.0 - 60.0 - 10.0));
}

TEST(SectionDrawingOutline, ChamferCutsEachCornerAlongBothSides) {
    const auto items = draw("rect", params_of("square_ps", "SI", {{"width", 400.0}, {"depth", 600.0}, {"chamfer", 50.0}}),
                            "square_ps");
    ASSERT_EQ(items.polygons.size(), 1u);
    const QPolygonF expected({{-150, -300}, {150, -300}, {200, -250}, {200, 250}, {150, 300}, {-150, 300},
                              {-200, 250}, {-200, -250}});
    // The polygons are compared point by point, so the starting corner and the clockwise direction
    // are fixed along with the outline.
    EXPECT_EQ(items.polygons[0], expected);
}

TEST(SectionDrawingOutline, OctagonHasFlatsAcrossBothAxes) {
    const auto items = draw("octagon", params_of("oct_ps", "SI", {{"width", 500.0}}), "oct_ps");
    ASSERT_EQ(items.polygons.size(), 1u);
    const QPolygonF& oct = items.polygons[0];
    ASSERT_EQ(oct.size(), 8);
    // With flats at 250 from the centre, the corners lie at 250 / cos 22.5° = 270.598 and half a
    // flat measures 250 · tan 22.5° = 103.553.
    EXPECT_NEAR(std::hypot(oct[0].x(), oct[0].y()), 270.598, 1e-3);
    EXPECT_NEAR(oct[0].x(), 250.0, 1e-9);
    EXPECT_NEAR(oct[0].y(), 103.553, 1e-3);
    EXPECT_NEAR(oct[1].x(), 103.553, 1e-3);
    EXPECT_NEAR(oct[1].y(), 250.0, 1e-9);
    EXPECT_TRUE(items.filled("none").empty());
}

TEST(SectionDrawingOutline, PrestressedAndSteelSectionsNeverGetTies) {
    // Bars and a tie are asked for in the parameters of all four types, so it must be the type
    // that rules the tie out. The steel H is drawn in the round shape on purpose of the same
    // check.
    for (auto [type, shape] : {std::pair{"round_ps", "round"}, std::pair{"square_ps", "rect"},
                               std::pair{"steel_pipe", "pipe"}, std::pair{"steel_h_strong", "round"}}) {
        const auto items = draw(shape, params_of(type, "SI", {{"num_bars", 8}, {"n_trans", 1}}), type);
        EXPECT_TRUE(items.filled("none").empty()) << type;
        // One rectangle may be the outline; a second would be a rectangular tie.
        EXPECT_TRUE(items.rects.size() <= 1u) << type;
    }
}

TEST(SectionDrawingOutline, UnknownShapeDrawsThePlaceholderAndTheAxisReachesBeyondTheDrawing) {
    for (const char* units : {"SI", "US"}) {
        const auto items = draw("hexagon", core::Map{}, "", units);
        ASSERT_EQ(items.rects.size(), 1u);
        // The placeholder has the same size in both unit systems.
        EXPECT_EQ(items.rects[0], QRectF(-70.0, -90.0, 140.0, 180.0));
        ASSERT_EQ(items.lines.size(), 1u);
        // 70 for half the width, 0.8 for half of a 1.6 pen and 10 of overhang give 80.8.
        EXPECT_EQ(items.lines[0], QLineF(-80.8, 0.0, 80.8, 0.0));  // the outline's pen counts in its bounds
    }
}

TEST(SectionDrawingOutline, TaperedSectionsAreDrawnWithTheirTopDimensions) {
    const auto items = draw("round",
                            params_of("elastic", "SI",
                                      {{"diameter", 600.0}, {"diameter_bottom", 900.0}, {"width_bottom", 900.0}}),
                            "elastic");
    // Half of the top diameter of 600; the bottom values of 900 leave no trace.
    EXPECT_DOUBLE_EQ(items.circles[0].r, 300.0);
}

TEST(SectionDrawingOutline, RepeatedDrawingsGiveTheSameScene) {
    const core::Map p = params_of("round_concrete", "SI", {{"num_bars", 12}, {"bundle", "b3"}});
    QGraphicsScene a, b;
    draw_section(a, "round", p, "round_concrete", "SI");
    draw_section(b, "round", p, "round_concrete", "SI");
    // The second drawing into the same scene must replace the first. If it added to it, b would
    // hold twice as many circles as a.
    draw_section(b, "round", p, "round_concrete", "SI");
    const auto ia = items_of(a), ib = items_of(b);
    ASSERT_EQ(ia.circles.size(), ib.circles.size());
    for (std::size_t i = 0; i < ia.circles.size(); ++i) {
        // The comparison is exact, without a tolerance, because equal input has to give bit for
        // bit equal positions.
        EXPECT_EQ(ia.circles[i].cx, ib.circles[i].cx);
        EXPECT_EQ(ia.circles[i].cy, ib.circles[i].cy);
    }
    EXPECT_EQ(a.sceneRect(), b.sceneRect());
}

}  // namespace
