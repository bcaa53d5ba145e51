// The drawing routines: bars and bundles, rings, grids, manual layouts,
// strands, ties with legs, H shapes, profiles, double-angle gaps and
// casing cores.
#include <cmath>
#include <numbers>

#include <QGraphicsScene>
#include <gtest/gtest.h>

#include "core/base/numtext.h"
#include "section_scene_support.h"
#include "drawing/canvas/section_drawing/drawing_context.h"
#include "drawing/canvas/section_drawing/drawing_parts.h"
#include "drawing/canvas/section_drawing/section_drawing.h"

namespace {

using namespace kelvara;
using namespace kelvara::drawing::canvas::section_drawing;
using namespace kelvara::drawing::canvas::section_drawing::detail;
using ui::test::Circle;
using ui::test::items_of;
using ui::test::params_of;

// A drawing context on its own scene, for calling one routine.
struct Drawing {
    // Members are initialised in the order of their declaration, and the context is prepared from
    // the scene and the parameters. Both must therefore stay above c.
    QGraphicsScene scene;
    core::Map params;
    DrawingContext c;
    Drawing(const char* type, std::initializer_list<core::Map::Entry> changes, const char* shape = "round",
            const char* units = "SI")
        : params(params_of(type, units, changes)), c(prepare_context(scene, shape, params, type, units)) {}
    // Reads the scene afresh on each call. The routines under test add to the scene without
    // clearing it, so after several calls the result holds the items of all of them in drawing
    // order.
    ui::test::SceneItems items() { return items_of(scene); }
};

// Distance between two centres. For bars of equal diameter it equals that diameter exactly when
// they touch.
double gap(const Circle& a, const Circle& b) { return std::hypot(a.cx - b.cx, a.cy - b.cy); }

TEST(SectionDrawingBars, ASingleBarIsOneOutlinedCircle) {
    Drawing d("round_concrete", {});
    // The position is given in scene coordinates and arrives unchanged: −20 stays −20, with no
    // turn of the y axis. The size is a diameter, hence the radius of 12.5 below.
    place(d.c, 10.0, -20.0, 25.0, Disc::bar);
    const auto items = d.items();
    ASSERT_EQ(items.circles.size(), 1u);
    EXPECT_DOUBLE_EQ(items.circles[0].cx, 10.0);
    EXPECT_DOUBLE_EQ(items.circles[0].cy, -20.0);
    EXPECT_DOUBLE_EQ(items.circles[0].r, 12.5);
    EXPECT_EQ(items.circles[0].pen, "#4e0f0f");
}

TEST(SectionDrawingBars, BundlesOnARingKeepTheirBarsOnTheRing) {
    const double R = 300.0, dd = 30.0, th = 0.7;
    // Half the angle between two touching bars on the ring. Their centres are a chord of 2R · sin
    // α = d apart, so α = asin(30 / 600), about 0.05.
    const double alpha = std::asin(dd / (2.0 * R));
    for (const char* bundle : {"b2", "b3"}) {
        SCOPED_TRACE(bundle);
        Drawing d("round_concrete", {{"bundle", bundle}});
        place(d.c, R * std::cos(th), R * std::sin(th), dd, Disc::bar, th, R);
        const auto bars = d.items().circles;
        ASSERT_EQ(bars.size(), std::string(bundle) == "b2" ? 2u : 3u);
        // The third bar of a triple is left out here because it lies inside the ring.
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_NEAR(ui::test::distance(bars[i].cx, bars[i].cy), R, 1e-9);
            // No bar of the pair reaches further out than a single bar on the same ring would, so
            // a bundle cannot cross the tie around it.
            EXPECT_LE(ui::test::distance(bars[i].cx, bars[i].cy) + dd / 2.0, R + dd / 2.0 + 1e-9);
        }
        EXPECT_NEAR(std::atan2(bars[0].cy, bars[0].cx), th - alpha, 1e-12);
        EXPECT_NEAR(std::atan2(bars[1].cy, bars[1].cx), th + alpha, 1e-12);
        EXPECT_NEAR(gap(bars[0], bars[1]), dd, 1e-9);
        if (bars.size() == 3) {
            // The third bar completes an equilateral triangle towards the centre. The middle of
            // the chord is at 300 · cos α = 299.62, and the triangle is 30 · √3 / 2 = 25.98 high,
            // which puts the bar at about 273.64.
            EXPECT_NEAR(ui::test::distance(bars[2].cx, bars[2].cy), R * std::cos(alpha) - dd * std::sqrt(3.0) / 2.0,
                        1e-9);
            EXPECT_NEAR(gap(bars[0], bars[2]), dd, 1e-9);
            EXPECT_NEAR(gap(bars[1], bars[2]), dd, 1e-9);
        }
    }
}

TEST(SectionDrawingBars, BundlesOffARingLieAcrossTheirDirection) {
    // At the centre without a direction: a pair stands upright, a triple has
    // its single bar on the left.
    Drawing pair("round_concrete", {{"bundle", "b2"}});
    // Without an angle the direction is 0, along x, and the pair lies across it: one bar 10 above
    // the centre and one 10 below.
    place(pair.c, 0.0, 0.0, 20.0, Disc::bar);
    const auto p = pair.items().circles;
    ASSERT_EQ(p.size(), 2u);
    EXPECT_NEAR(p[0].cx, 0.0, 1e-12);
    EXPECT_NEAR(p[0].cy, -10.0, 1e-12);
    EXPECT_NEAR(p[1].cy, 10.0, 1e-12);
    Drawing triple("round_concrete", {{"bundle", "b3"}});
    place(triple.c, 0.0, 0.0, 20.0, Disc::bar);
    const auto t = triple.items().circles;
    ASSERT_EQ(t.size(), 3u);
    // Off a ring the triangle is centred on the given point, and 20 / √3 = 11.55 is the distance
    // from its centre to a corner. The single bar comes first here, whereas on a ring it comes
    // last.
    EXPECT_NEAR(t[0].cx, -20.0 / std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(t[0].cy, 0.0, 1e-12);
    EXPECT_NEAR(gap(t[1], t[2]), 20.0, 1e-9);
    // A ring radius not above half a bar diameter is no ring.
    Drawing small("round_concrete", {{"bundle", "b2"}});
    // With R = 10 and d = 20 the ratio d / 2R is already 1, and for any smaller ring the arcsine
    // would have no value. This limit therefore takes the path without a ring, as the positions
    // (10, ±10) show.
    place(small.c, 10.0, 0.0, 20.0, Disc::bar, 0.0, 10.0);
    const auto s = small.items().circles;
    ASSERT_EQ(s.size(), 2u);
    EXPECT_NEAR(s[0].cx, 10.0, 1e-12);
    EXPECT_NEAR(s[0].cy, -10.0, 1e-12);
}

TEST(SectionDrawingBars, StrandsNeverFormBundles) {
    Drawing d("round_concrete", {{"bundle", "b3"}});
    // Bundled, six positions would give 18 circles.
    ring(d.c, 200.0, 6, 12.0, Disc::strand);
    EXPECT_EQ(d.items().circles.size(), 6u);
}

TEST(SectionDrawingBars, RingsMoveWithTheCageOffsetBundlesIncluded) {
    Drawing plain("round_concrete", {{"bundle", "b2"}});
    // A positive offset moves the cage up, which is towards negative y in the scene.
    Drawing moved("round_concrete", {{"bundle", "b2"}, {"offset_enabled", true}, {"offset", 40.0}});
    ring(plain.c, 300.0, 4, 25.0, Disc::bar);
    ring(moved.c, 300.0, 4, 25.0, Disc::bar);
    const auto a = plain.items().circles, b = moved.items().circles;
    ASSERT_EQ(a.size(), 8u);
    ASSERT_EQ(b.size(), 8u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The bars are compared one by one, so the whole cage has to shift as a rigid body. A
        // bundle must be turned about the centre of the cage; measured from the centre of the
        // outline it would change its angle with the offset.
        EXPECT_NEAR(b[i].cx, a[i].cx, 1e-9);
        EXPECT_NEAR(b[i].cy, a[i].cy - 40.0, 1e-9);
    }
}

TEST(SectionDrawingBars, EmptyRingsDrawNothing) {
    Drawing d("round_concrete", {});
    // No positions, a radius of zero and a negative radius all end without an item and without an
    // error.
    ring(d.c, 300.0, 0, 25.0, Disc::bar);
    ring(d.c, 0.0, 8, 25.0, Disc::bar);
    ring(d.c, -5.0, 8, 25.0, Disc::bar);
    spiral(d.c, 0.0);
    EXPECT_EQ(d.items().count(), 0u);
    // n_trans of zero means that there is no tie, so even a usable radius draws no spiral.
    Drawing no_tie("round_concrete", {{"n_trans", 0}});
    spiral(no_tie.c, 300.0);
    EXPECT_EQ(no_tie.items().count(), 0u);
}

TEST(SectionDrawingBars, GridCountsFallBackAndHaveFloors) {
    struct Case {
        // Bars along the horizontal and the vertical faces, with the corners counted in both. The
        // total is 2 · n_x + 2 · (n_y − 2).
        core::Value n_x, n_y;
        std::size_t bars;
    };
    // Zero, an empty text and an absent value all count as 3. Smaller counts have floors: n_x may
    // be 1, but n_y is at least 2, so {4, 1} gives 2 · 4 + 0 = 8 bars and {1, 2} gives 2.
    const Case cases[] = {
        {3, 3, 8}, {1, 2, 2}, {0, 3, 8}, {"", 3, 8}, {4, 1, 8}, {2, 4, 8}, {core::Value(), core::Value(), 8},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(core::repr(tc.n_x) + " " + core::repr(tc.n_y));
        // Without a tie the scene holds bars alone, and the tie takes no room between cover and
        // bar.
        Drawing d("rect_concrete", {{"n_x", tc.n_x}, {"n_y", tc.n_y}, {"cover", 50.0}, {"n_trans", 0}}, "rect");
        grid_draw(d.c, 400.0, 600.0, 20.0);
        EXPECT_EQ(d.items().circles.size(), tc.bars);
    }
    // One bar per face sits at mid-width, without corner bars.
    Drawing one("rect_concrete", {{"n_x", 1}, {"n_y", 2}, {"cover", 50.0}, {"n_trans", 0}}, "rect");
    grid_draw(one.c, 400.0, 600.0, 20.0);
    const auto bars = one.items().circles;
    EXPECT_DOUBLE_EQ(bars[0].cx, 0.0);
    // 300 − 50 − 10 = 240: half the depth less the cover and half the bar.
    EXPECT_DOUBLE_EQ(bars[0].cy, -240.0);
    EXPECT_DOUBLE_EQ(bars[1].cy, 240.0);
    // Too small for cover and bar: nothing.
    Drawing tight("rect_concrete", {{"cover", 195.0}, {"n_trans", 0}}, "rect");
    // Half the width leaves 200 − 195 − 10 = −5 for the bar centres, and a negative half side
    // draws nothing.
    grid_draw(tight.c, 400.0, 600.0, 20.0);
    EXPECT_EQ(tight.items().count(), 0u);
}

TEST(SectionDrawingBars, ManualBarsGoWhereTheTableSaysWithYUpward) {
    // The second row has an empty x and the third has none at all. Both are read as zero and the
    // row is kept.
    const core::List rows = {core::Map{{"x", 100.0}, {"y", 50.0}}, core::Map{{"x", ""}, {"y", 900.0}},
                             core::Map{{"y", -20.0}}};
    Drawing d("round_concrete", {{"rebar_layout", rows}, {"offset_enabled", true}, {"offset", 5.0}});
    manual_draw(d.c, 20.0);
    const auto bars = d.items().circles;
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_DOUBLE_EQ(bars[0].cx, 100.0);
    // The offset is added while y still points up, and the sign changes afterwards: −(50 + 5) =
    // −55. The last row gives −(−20 + 5) = 15 in the same way.
    EXPECT_DOUBLE_EQ(bars[0].cy, -55.0);
    EXPECT_DOUBLE_EQ(bars[1].cx, 0.0);
    EXPECT_DOUBLE_EQ(bars[1].cy, -905.0);  // outside the outline, drawn all the same
    EXPECT_DOUBLE_EQ(bars[2].cy, 15.0);
}

TEST(SectionDrawingBars, SquareStrandPatternsOnlyOnSquareSections) {
    Drawing square("square_ps", {{"ps_pattern", "square"}, {"n_strands", 8}}, "rect");
    // The single length is the radius of a strand circle or, for the square pattern, half the
    // side, which is why the corner lies at 150 in both directions.
    place_strands(square.c, 150.0);
    const auto s = square.items().circles;
    ASSERT_EQ(s.size(), 8u);
    // The walk starts at the bottom-left corner (section y up, scene y down).
    EXPECT_DOUBLE_EQ(s[0].cx, -150.0);
    EXPECT_DOUBLE_EQ(s[0].cy, 150.0);
    // These types ignore the square pattern and keep their strands on a circle.
    for (const char* type : {"round_ps", "oct_ps"}) {
        Drawing d(type, {{"ps_pattern", "square"}, {"n_strands", 8}});
        place_strands(d.c, 150.0);
        // The loop reads a member of a returned temporary. Binding the range to that member keeps
        // the whole temporary alive until the loop ends.
        for (const auto& c : d.items().circles) EXPECT_NEAR(ui::test::distance(c.cx, c.cy), 150.0, 1e-9) << type;
    }
    Drawing circle("square_ps", {{"ps_pattern", "circle"}, {"n_strands", 8}}, "rect");
    place_strands(circle.c, 150.0);
    for (const auto& c : circle.items().circles) EXPECT_NEAR(ui::test::distance(c.cx, c.cy), 150.0, 1e-9);
}

// --- Ties and steel -----------------------------------------------------------------

TEST(SectionDrawingSteel, TieLegsSplitTheSidesEvenly) {
    struct Case {
        // The count includes the two sides of the tie itself, so up to 2 nothing is added. A
        // fraction is cut off: 2.9 counts as 2.
        core::Value legs;
        // n legs divide the width into n − 1 equal parts. For 4 legs the parts are 2/3 of ha wide,
        // and the inner legs stand at −1 + 2/3 = −1/3 and at 1/3.
        std::vector<double> xs;  // interior legs, as fractions of ha
    };
    const Case cases[] = {
        {core::Value(), {}}, {0, {}}, {1, {}}, {2, {}}, {2.9, {}}, {3, {0.0}},
        {4, {-1.0 / 3.0, 1.0 / 3.0}}, {5, {-0.5, 0.0, 0.5}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(core::repr(tc.legs));
        Drawing d("rect_concrete", {{"n_legs_x", tc.legs}, {"tr_dia_file", 10.0}}, "rect");
        rect_tie(d.c, 150.0, 250.0);
        const auto items = d.items();
        ASSERT_EQ(items.rects.size(), 1u);
        // rect_tie takes half sides measured to the middle of the stroke, so 150 and 250 give a
        // rectangle of 300 by 500.
        EXPECT_EQ(items.rects[0], QRectF(-150.0, -250.0, 300.0, 500.0));
        ASSERT_EQ(items.lines.size(), tc.xs.size());
        for (std::size_t i = 0; i < tc.xs.size(); ++i) {
            EXPECT_NEAR(items.lines[i].x1(), 150.0 * tc.xs[i], 1e-9);
            EXPECT_EQ(items.lines[i].y1(), -250.0);
            EXPECT_EQ(items.lines[i].y2(), 250.0);
        }
    }
    // n_legs_y counts the legs that run horizontally, n_legs_x the upright ones.
    Drawing across("rect_concrete", {{"n_legs_y", 3}, {"tr_dia_file", 10.0}}, "rect");
    rect_tie(across.c, 150.0, 250.0);
    ASSERT_EQ(across.items().lines.size(), 1u);
    EXPECT_EQ(across.items().lines[0], QLineF(-150.0, 0.0, 150.0, 0.0));
}

TEST(SectionDrawingSteel, TiesNeedATieBarAndRoom) {
    Drawing none("rect_concrete", {{"n_trans", 0}}, "rect");
    rect_tie(none.c, 150.0, 250.0);
    EXPECT_EQ(none.items().count(), 0u);
    Drawing room("rect_concrete", {{"tr_dia_file", 10.0}}, "rect");
    // One half side of zero or less is enough to leave out the whole tie.
    rect_tie(room.c, 0.0, 250.0);
    rect_tie(room.c, 150.0, -1.0);
    EXPECT_EQ(room.items().count(), 0u);
}

TEST(SectionDrawingSteel, TieStrokeIsTheBarWhileOutlinesStayThin) {
    Drawing d("rect_concrete", {{"tr_dia_file", 16.0}}, "rect");
    rect_tie(d.c, 150.0, 250.0);
    draw_h(d.c, 200.0, 300.0, 15.0, 10.0, d.c.steel);
    // Ascending order lists the lowest item first, and items of the same level in the order they
    // were added. The casts below rely on it: the tie was drawn before the H.
    QList<QGraphicsItem*> items = d.scene.items(Qt::AscendingOrder);
    ASSERT_EQ(items.size(), 2);
    const QPen tie = qgraphicsitem_cast<QGraphicsRectItem*>(items[0])->pen();
    EXPECT_DOUBLE_EQ(tie.widthF(), 16.0);
    // The tie's width is a real dimension and has to grow with the zoom. A cosmetic pen, as on the
    // outline, keeps its width on the screen at any scale.
    EXPECT_FALSE(tie.isCosmetic());
    const QPen outline = qgraphicsitem_cast<QGraphicsPolygonItem*>(items[1])->pen();
    EXPECT_DOUBLE_EQ(outline.widthF(), 1.6);
    EXPECT_TRUE(outline.isCosmetic());
}

TEST(SectionDrawingSteel, HShapeTurnedExchangesXAndY) {
    Drawing d("steel_h_strong", {}, "h");
    draw_h(d.c, 200.0, 300.0, 15.0, 10.0, d.c.steel);
    draw_h(d.c, 200.0, 300.0, 15.0, 10.0, d.c.steel, true);
    const auto items = d.items();
    ASSERT_EQ(items.polygons.size(), 2u);
    const QPolygonF& upright = items.polygons[0];
    ASSERT_EQ(upright.size(), 12);
    EXPECT_EQ(upright[0], QPointF(-100.0, -150.0));
    // The fourth corner is where the upper flange meets the right side of the web: half the web of
    // 10, and the flange of 15 below the top at −150.
    EXPECT_EQ(upright[3], QPointF(5.0, -135.0));
    // Exchanging x and y mirrors the shape on the diagonal. For an H, symmetric about both axes,
    // that gives the same outline as a quarter turn.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(items.polygons[1][i], QPointF(upright[i].y(), upright[i].x()));
}

TEST(SectionDrawingSteel, BoxInsideNeedsRoomAndTakesItsFill) {
    Drawing d("steel_box", {}, "box");
    draw_profile(d.c, "box", 200.0, 300.0, 10.0, 10.0);
    draw_profile(d.c, "box", 20.0, 300.0, 10.0, 10.0);  // bf = 2·tw: solid
    draw_profile(d.c, "box", 200.0, 20.0, 10.0, 10.0);  // d = 2·tf: solid
    draw_profile(d.c, "box", 200.0, 300.0, 10.0, 10.0, false, 0.0, 0.0, d.c.conc);
    const auto items = d.items();
    // The two hollow boxes give an outer and an inner polygon each, the two solid ones a single
    // polygon: 2 + 1 + 1 + 2 = 6. Indices 1 and 5 are therefore the insides of the first and the
    // last box.
    ASSERT_EQ(items.polygons.size(), 6u);
    EXPECT_EQ(items.polygon_fills[1], "#ffffff");
    EXPECT_EQ(items.polygon_fills[5], ui::test::CONCRETE);
}

TEST(SectionDrawingSteel, ChannelLipsNeedLengthBeyondTheFlangeAndThickness) {
    struct Case {
        double ls, ts;
        int corners;
    };
    // A lip of 10 does not reach past the flange of 10 and is left out, as is one without
    // thickness. Two real lips add two corners each to the plain channel's 8.
    for (const Case& tc : {Case{10.0, 5.0, 8}, Case{25.0, 0.0, 8}, Case{25.0, 5.0, 12}}) {
        Drawing d("steel_c", {}, "c");
        draw_profile(d.c, "c", 90.0, 250.0, 10.0, 8.0, false, tc.ls, tc.ts);
        ASSERT_EQ(d.items().polygons.size(), 1u);
        EXPECT_EQ(d.items().polygons[0].size(), tc.corners) << tc.ls << " " << tc.ts;
    }
}

TEST(SectionDrawingSteel, AnglesKeepTheLongerLegUpright) {
    Drawing d("aisc_strong", {}, "l");
    draw_profile(d.c, "l", 150.0, 100.0, 10.0, 10.0);
    draw_profile(d.c, "l", 100.0, 150.0, 10.0, 10.0);
    const auto items = d.items();
    // The order in which the two legs are given does not matter: the smaller one becomes the width
    // and the larger one the height.
    EXPECT_EQ(items.polygons[0], items.polygons[1]);
    EXPECT_EQ(items.polygons[0].boundingRect(), QRectF(-50.0, -75.0, 100.0, 150.0));
}

TEST(SectionDrawingSteel, DoubleAngleGapComesFromTheShapeName) {
    struct Case {
        const char* name;
        const char* units;
        // The gap is the part of the name after the third dimension, read as a fraction of an inch
        // and converted for SI: 3/8 = 0.375, times 25.4 = 9.525. A name without that part, or with
        // a denominator of zero, gives no gap.
        double gap;
        // The longer leg stands upright unless the name ends in SLBB. The height stays 8 in SI
        // too, since the legs come from the arguments and not from the name.
        double upright;  // height of the upright legs
    };
    const Case cases[] = {
        {"2L8X8X1-1/8X3/8", "US", 0.375, 8.0},
        {"2L8X8X1-1/8X3/8", "SI", 9.525, 8.0},
        {"2L8X6X1X3/4LLBB", "US", 0.75, 8.0},
        {"2L8X6X1X3/4LLBB", "SI", 19.05, 8.0},
        {"2L8X6X1X3/4SLBB", "US", 0.75, 6.0},
        {"2L8X6X1", "US", 0.0, 8.0},
        {"2L8X6X1X3/0", "US", 0.0, 8.0},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(std::string(tc.name) + " " + tc.units);
        Drawing d("aisc_strong", {}, "2l", tc.units);
        draw_profile(d.c, "2l", 6.0, 8.0, 1.0, 1.0, false, 0.0, 0.0, std::nullopt, tc.name);
        const auto items = d.items();
        ASSERT_EQ(items.polygons.size(), 2u);
        const QRectF right = items.polygons[0].boundingRect();
        const QRectF left = items.polygons[1].boundingRect();
        EXPECT_NEAR(right.left() - left.right(), tc.gap, 1e-12);
        // Half the gap on the right of the origin, together with the full gap above, puts the pair
        // symmetrically about the vertical axis.
        EXPECT_NEAR(right.left(), tc.gap / 2.0, 1e-12);
        EXPECT_DOUBLE_EQ(right.height(), tc.upright);
    }
}

TEST(SectionDrawingSteel, CasingCoresByTypeAndFamily) {
    struct Case {
        // An initializer_list only refers to its entries. They live as long as the array below
        // because the rows are initialised in place with braces; a row assembled from a temporary
        // list elsewhere would not keep them.
        std::initializer_list<core::Map::Entry> core;
        int circles, polygons;
        bool wide;  // the outline is wider than tall (turned H, turned box)
    };
    const Case cases[] = {
        {{{"core_type", "h_strong"}, {"core_depth", 0.0}}, 2, 0, false},
        {{{"core_type", "h_strong"}, {"core_depth", 300.0}, {"core_bf", 200.0}}, 0, 1, false},
        {{{"core_type", "h_weak"}, {"core_depth", 300.0}, {"core_bf", 200.0}}, 0, 1, true},
        {{{"core_type", "aisc_weak"}, {"core_aisc_family", "HSS Round"}, {"core_depth", 300.0}, {"core_bf", 200.0}},
         2, 0, false},
        {{{"core_type", "aisc_weak"}, {"core_aisc_family", "HSS"}, {"core_depth", 300.0}, {"core_bf", 200.0}},
         0, 2, true},
        {{{"core_type", "aisc_weak"}, {"core_aisc_family", "W"}, {"core_depth", 300.0}, {"core_bf", 200.0}},
         0, 1, true},
        {{{"core_type", "aisc_strong"}, {"core_aisc_family", "W"}, {"core_depth", 300.0}, {"core_bf", 200.0}},
         0, 1, false},
        {{{"core_type", "aisc_strong"}, {"core_aisc_family", "2L"}, {"core_depth", 300.0}, {"core_bf", 200.0}},
         0, 2, false},
        {{{"core_type", "t_weak"}, {"core_depth", 300.0}, {"core_bf", 200.0}}, 0, 1, true},
    };
    for (const Case& tc : cases) {
        // The rows use a depth of 300 and a flange of 200, so an upright shape is taller than wide
        // and a turned one wider than tall. That is enough to recognise the turn from the bounding
        // box.
        SCOPED_TRACE(core::repr(core::Value(core::Map(tc.core))));
        Drawing d("round_casing_core", tc.core);
        core_insert(d.c, 1000.0);
        const auto items = d.items();
        EXPECT_EQ(static_cast<int>(items.circles.size()), tc.circles);
        EXPECT_EQ(static_cast<int>(items.polygons.size()), tc.polygons);
        // Pipes have no polygon and look the same when turned, so wide is not checked for them.
        if (!items.polygons.empty()) {
            const QRectF r = items.polygons[0].boundingRect();
            EXPECT_EQ(r.width() > r.height(), tc.wide);
        }
    }
}

TEST(SectionDrawingSteel, PipeInsertDefaultsAndFill) {
    Drawing plain("round_casing_core", {{"core_type", "steel_pipe"}, {"core_diameter", 0.0}, {"core_wall", 0.0}});
    core_insert(plain.c, 1000.0);
    auto c = plain.items().circles;
    ASSERT_EQ(c.size(), 2u);
    EXPECT_DOUBLE_EQ(c[0].r, 200.0);  // 0.4 of the casing diameter
    // A wall of zero is replaced as well, here by 24.
    EXPECT_DOUBLE_EQ(c[1].r, 200.0 - 24.0);
    EXPECT_EQ(c[1].fill, ui::test::VOID_FILL);
    Drawing filled("round_casing_core", {{"core_filled", true}});
    core_insert(filled.c, 1000.0);
    // The core type is left at its default, a pipe, so the second circle is its inside. Filling
    // the core changes that circle's colour and not the number of circles.
    EXPECT_EQ(filled.items().circles[1].fill, ui::test::CONCRETE);
    Drawing solid("round_casing_core", {{"core_diameter", 100.0}, {"core_wall", 60.0}});
    core_insert(solid.c, 1000.0);
    // A wall of 60 is more than the radius of 50, so no inside remains and the steel disc stands
    // alone.
    ASSERT_EQ(solid.items().circles.size(), 1u);
    EXPECT_EQ(solid.items().circles[0].fill, ui::test::STEEL);
}

}  // namespace
