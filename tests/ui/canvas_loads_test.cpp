// The load drawing: the pile-head loads of the shown case by head
// condition, and the three families along the pile, in the 2D projection
// (s down the scene, dx to the right of the axis at x 0).
#include <QGraphicsPolygonItem>
#include "drawing/canvas/canvas_text.h"

#include "canvas_test_support.h"
#include "drawing/canvas/load_arrow.h"
#include "drawing/canvas/loads.h"
#include "drawing/canvas/materials.h"

namespace kelvara::drawing::canvas {
namespace {

// Builds small projects, draws them with draw_loads into a fresh QGraphicsScene, and reads the
// result back from the items' text, lines, paths and data tags. layout_2d fixes the geometry,
// one_case and family_project supply the loads, and texts and arrows gather what a test compares.
// The head-load tests turn on load type, sign and selected row; the family tests on clipping,
// scaling and the choice between project-wide and per-case lists. Expected coordinates come from
// 12 scene units per unit of depth and from these two lengths: a lateral head arrow has its tip at
// CONTACT and its tail EXTENT further out, at 49.
constexpr double EXTENT = 40.0;
constexpr double CONTACT = 9.0;

// With the default length the pile tip lies at 10 * 12 = 120 in the scene. project_point hands s
// back unscaled as y, so it has to be given scene units rather than depths, and it drops its third
// argument because the view is flat.
LoadLayout layout_2d(double total_len = 10.0) {
    return {.px = 12.0,
            .project_point = [](double s, double dx, double) { return QPointF(dx, s); },
            .extent = EXTENT,
            .contact = CONTACT,
            .total_len = total_len};
}

std::vector<QString> texts(const QGraphicsScene& scene) {
    std::vector<QString> out;
    for (const auto* t : test::items_of<CanvasText>(scene)) out.push_back(t->text());
    // Sorting frees the comparison from the scene's item order, but expected lists must then be
    // written in code-unit order: capitals come before small letters, so "V" precedes "y". The
    // case title starts with "L" and so sorts ahead of "M", "P", "Slope" and "V".
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<LoadArrow*> arrows(const QGraphicsScene& scene) { return test::items_of<LoadArrow>(scene); }

// The load type decides what v1 and v2 mean: type 1 reads them as a force and a moment, type 4 as
// a displacement and a moment. With one head load in the project the title is "LOAD CASE 1".
core::Project one_case(std::int64_t type, double v1, double v2, double axial = 0.0) {
    core::Project p;
    p.pile_head_loads = {{.load_type = type, .v1 = v1, .v2 = v2, .axial = axial}};
    return p;
}

TEST(CanvasHeadLoads, EachHeadConditionDrawsItsGlyphsAndSymbols) {
    struct Case {
        std::int64_t type;
        double v1, v2;
        std::vector<QString> labels;
        // Counts LoadArrow items, arc heads included: type 1 with 10 and 50 gives one force arrow
        // and one arc head, so 2. A slope or a stiffness adds a label but no arrow.
        int arrows;
        bool arc;
    };
    const Case cases[] = {
        {1, 0, 0, {"LOAD CASE 1"}, 0, false},
        {1, 0, 50, {"LOAD CASE 1", "M"}, 1, true},  // the arc's head is an arrow
        {1, 10, 50, {"LOAD CASE 1", "M", "V"}, 2, true},
        {2, 10, 0.01, {"LOAD CASE 1", "Slope", "V"}, 1, false},
        {3, 10, 1e5, {"LOAD CASE 1", "V", QString::fromUtf8("k\u03B8")}, 1, false},
        {4, -0.01, 20, {"LOAD CASE 1", "M", "y"}, 2, true},
        {5, 0.01, 0.001, {"LOAD CASE 1", "Slope", "y"}, 1, false},
        {1, std::nan(""), std::nan(""), {"LOAD CASE 1"}, 0, false},  // a NaN value is not present
    };
    for (const Case& c : cases) {
        const core::Project p = one_case(c.type, c.v1, c.v2);
        QGraphicsScene scene;
        draw_loads(scene, p, {}, layout_2d());
        EXPECT_EQ(texts(scene), c.labels) << c.type << " " << c.v1 << " " << c.v2;
        EXPECT_EQ(static_cast<int>(arrows(scene).size()), c.arrows) << c.type;
        EXPECT_EQ(test::items_with(scene, DATA_LOAD, "moment").size(), c.arc ? 1U : 0U) << c.type;
        for (const QGraphicsItem* item : test::items_with(scene, DATA_LOAD))
            EXPECT_EQ(item->data(DATA_LOAD_FAMILY).toString(), "head");
        // Labels carry no family tag, so a search of the scene by family finds glyphs and not
        // their text.
        for (const QGraphicsItem* label : test::items_of<CanvasText>(scene))
            EXPECT_FALSE(label->data(DATA_LOAD_FAMILY).isValid());
    }
}

TEST(CanvasHeadLoads, ForcesPushTowardsTheLoadAndPrescribedDeflectionsAreDashed) {
    struct Case {
        std::int64_t type;
        double v1;
        // Runs from tail to tip, so the order of the end points carries the direction: 25 gives
        // -49 to -9, pointing right, and -25 the mirror image. The length stays 40 for a value of
        // 25 and of 0.01 alike, as head arrows are not scaled by their load.
        QLineF line;
        Qt::PenStyle style;
        const char* colour;
        const char* tip;
    };
    const Case cases[] = {
        {1, 25, QLineF(-(CONTACT + EXTENT), 0, -CONTACT, 0), Qt::SolidLine, "#98513d", "Pile-head lateral force"},
        {1, -25, QLineF(CONTACT + EXTENT, 0, CONTACT, 0), Qt::SolidLine, "#98513d", "Pile-head lateral force"},
        {4, -0.01, QLineF(CONTACT + EXTENT, 0, CONTACT, 0), Qt::DashLine, "#386e8d", "Prescribed displacement"},
    };
    for (const Case& c : cases) {
        QGraphicsScene scene;
        // A zero v2 keeps the moment arc and its arrow head out, which leaves the lateral arrow as
        // a[0].
        draw_loads(scene, one_case(c.type, c.v1, 0), {}, layout_2d());
        const auto a = arrows(scene);
        ASSERT_EQ(a.size(), 1U);
        EXPECT_EQ(a[0]->line(), c.line) << c.v1;
        EXPECT_EQ(a[0]->pen().style(), c.style);
        EXPECT_EQ(a[0]->pen().color().name(), c.colour);
        EXPECT_EQ(a[0]->toolTip(), c.tip);
    }
}

TEST(CanvasHeadLoads, AxialLoadsStopFiveUnitsShortOfTheHead) {
    // Scene y grows downwards, so compression runs from -40 down to -5 above the head, and tension
    // from 40 up to 5 below it. Both arrows are 35 long.
    for (const auto& [axial, line, tip] : {std::tuple{100.0, QLineF(0, -EXTENT, 0, -5), "Axial compression"},
                                           {-100.0, QLineF(0, EXTENT, 0, 5), "Axial tension"}}) {
        QGraphicsScene scene;
        draw_loads(scene, one_case(1, 0, 0, axial), {}, layout_2d());
        const auto a = arrows(scene);
        ASSERT_EQ(a.size(), 1U);
        EXPECT_EQ(a[0]->line(), line);
        EXPECT_EQ(a[0]->toolTip(), tip);
        EXPECT_EQ(texts(scene), (std::vector<QString>{"LOAD CASE 1", "P"}));
    }
}

TEST(CanvasHeadLoads, AMomentArcTurnsClockwiseForAPositiveMoment) {
    for (const double m : {50.0, -50.0}) {
        QGraphicsScene scene;
        draw_loads(scene, one_case(1, 0, m), {}, layout_2d());
        const auto arcs = test::items_with(scene, DATA_LOAD, "moment");
        ASSERT_EQ(arcs.size(), 1U);
        // The cast is not checked at run time: it relies on the "moment" tag sitting on a path
        // item. The arc's arrow head must bear another tag, or the count of one above would fail.
        const QPainterPath path = static_cast<QGraphicsPathItem*>(arcs[0])->path();
        ASSERT_EQ(path.elementCount(), 65);
        const double r = 0.53 * EXTENT;
        // The two starts mirror each other about the vertical axis, and each sweep of 250 degrees
        // passes through 90. With r = 21.2, a positive moment starts at x = -17.37 and y = +12.16,
        // which is below the head because y is the negated sine.
        const double start = (m >= 0 ? 215.0 : -35.0) * (M_PI / 180);
        EXPECT_NEAR(path.elementAt(0).x, r * std::cos(start), 1e-9);
        EXPECT_NEAR(path.elementAt(0).y, -r * std::sin(start), 1e-9);
        // Both runs pass over the head side, the point on the axis above
        // the head, from the left for a positive moment (clockwise with y
        // downwards) and from the right for a negative one.
        EXPECT_NEAR(path.elementAt(32).x, 0.0, 1e-9);
        EXPECT_NEAR(path.elementAt(32).y, -r, 1e-9);
        // Element 16 is halfway by count from the start to the top, so the sign of its x tells
        // from which side the arc climbs. The start and the top alone would not show which way
        // round the path goes.
        EXPECT_EQ(path.elementAt(16).x < 0, m >= 0);
    }
}

TEST(CanvasHeadLoads, TheSelectedRowChoosesTheLoadCase) {
    core::Project p;
    p.pile_head_loads = {{.v1 = 10}, {.v1 = 0, .v2 = 5}, {.v1 = -3}};
    // Rows count from zero and titles from one. Both -1, no selection, and 3, one past the last
    // row, fall back to the first case.
    const std::pair<int, const char*> rows[] = {{-1, "LOAD CASE 1"}, {1, "LOAD CASE 2"}, {2, "LOAD CASE 3"},
                                                {3, "LOAD CASE 1"}};
    for (const auto& [row, title] : rows) {
        QGraphicsScene scene;
        draw_loads(scene, p, {.head_row = row}, layout_2d());
        EXPECT_EQ(texts(scene).front(), title) << row;
    }
    QGraphicsScene empty_scene;
    core::Project none;
    none.distributed_loads = {{.x_top = 0, .w_top = 5, .x_bottom = 2, .w_bottom = 5}};
    // The default LoadingState still draws the project-wide families, so an empty head-load list
    // must leave out the title without ending the whole drawing.
    draw_loads(empty_scene, none, {}, layout_2d());
    EXPECT_EQ(texts(empty_scene), std::vector<QString>{"w"}) << "no head loads and no title; the families still";
}

// A project with one load of each family, project-wide and on case 1.
core::Project family_project() {
    // The values are picked to tell outcomes apart: w goes from 10 to -10 over 4 units of depth
    // and so crosses zero at 2, the movements are out of depth order with a zero among them, and
    // one concentrated load has neither force nor moment. Case 1 has a concentrated load but no
    // distributed one, which shows whose lists were used.
    core::Project p;
    p.pile_head_loads = {{.v1 = 0}};
    p.distributed_loads = {{.x_top = 0, .w_top = 10, .x_bottom = 4, .w_bottom = -10}};
    p.soil_movements = {{.depth = 0, .movement = 5}, {.depth = 10, .movement = 10}, {.depth = 3, .movement = 0}};
    p.concentrated_loads = {{.depth = 6, .lateral = 30, .moment = 12}, {.depth = 7}};
    p.pile_head_loads[0].conc_loads = {{.depth = 2, .lateral = -4}};
    return p;
}

TEST(CanvasLoadFamilies, ADistributedLoadChangingSignIsDrawnOnBothSides) {
    const core::Project p = family_project();
    QGraphicsScene scene;
    draw_loads(scene, p, {}, layout_2d());
    const auto areas = test::items_with(scene, DATA_LOAD, "distributed-area");
    ASSERT_EQ(areas.size(), 2U) << "split at the zero crossing";
    std::vector<QRectF> bounds;
    for (const auto* a : areas) bounds.push_back(static_cast<const QGraphicsPolygonItem*>(a)->polygon().boundingRect());
    // Puts the shallower piece first whatever order the scene returns. The crossing at depth 2 is
    // 2 * 12 = 24 in the scene, where the upper piece ends.
    std::sort(bounds.begin(), bounds.end(), [](const QRectF& a, const QRectF& b) { return a.top() < b.top(); });
    EXPECT_DOUBLE_EQ(bounds[0].top(), 0.0);
    EXPECT_DOUBLE_EQ(bounds[0].bottom(), 24.0);
    EXPECT_LT(bounds[0].right(), 0.0) << "the upper piece on the -dx side";
    // The end value 10 is the largest of its family, so it takes the full reach of 0.86 extents: 9
    // + 34.4 = 43.4 to the left.
    EXPECT_DOUBLE_EQ(bounds[0].left(), -(CONTACT + 0.86 * EXTENT));
    EXPECT_GT(bounds[1].left(), 0.0) << "the lower piece on the +dx side";
    EXPECT_EQ(test::items_with(scene, DATA_LOAD, "distributed-envelope").size(), 2U);
    for (const auto* item : test::items_with(scene, DATA_LOAD, "distributed-area")) EXPECT_EQ(item->zValue(), 28);
    // Seven arrow depths, the one at the zero crossing left out.
    int dist_arrows = 0;
    for (const auto* a : arrows(scene))
        if (a->data(DATA_LOAD_FAMILY) == "dist") ++dist_arrows;
    EXPECT_EQ(dist_arrows, 6);
    const std::vector<QString> labels = texts(scene);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "w"), 1);
}

TEST(CanvasLoadFamilies, SegmentsAreClippedToThePileAndScaledWithinTheirFamily) {
    struct Case {
        std::vector<core::DistLoadSegment> segments;
        int areas;
        // In the first row w at the tip is 4 + 4 * 2/4 = 6, while the scale keeps the unclipped 8,
        // so the reach is 0.645 * 40 = 25.8 units. In the last row 1e300 must stay out of the
        // scale, or the sound load of 5 would shrink to nothing.
        double reach;  // of the first drawn outline beyond the contact line, in extents
    };
    const Case cases[] = {
        {{{.x_top = 2, .w_top = 4, .x_bottom = 6, .w_bottom = 8}}, 1, 0.86 * 6 / 8},  // clipped at 4: the midpoint 6
        {{{.x_top = -1, .w_top = 5, .x_bottom = 2, .w_bottom = 5}, {.x_top = 1, .w_top = 10, .x_bottom = 3, .w_bottom = 10}},
         2, 0.43},
        {{{.x_top = 4, .w_top = 5, .x_bottom = 6, .w_bottom = 5}, {.x_top = 3, .w_top = 10, .x_bottom = 2, .w_bottom = 10}},
         0, 0.0},  // beyond the tip, and upside down: nothing, but both count in the scale
        {{{.x_top = 0, .w_top = 0, .x_bottom = 2, .w_bottom = 0}, {.x_top = 3, .w_top = 5, .x_bottom = 4, .w_bottom = 5}},
         2, 0.0},  // a zero band lies on the contact line
        {{{.x_top = 0, .w_top = std::nan(""), .x_bottom = 2, .w_bottom = 1e300},
          {.x_top = 1, .w_top = 5, .x_bottom = 2, .w_bottom = 5}},
         1, 0.86},  // a damaged segment is left out of the drawing and the scale
    };
    for (const Case& c : cases) {
        core::Project p;
        p.distributed_loads = c.segments;
        QGraphicsScene scene;
        draw_loads(scene, p, {}, layout_2d(4.0));
        auto areas = test::items_with(scene, DATA_LOAD, "distributed-area");
        ASSERT_EQ(static_cast<int>(areas.size()), c.areas);
        EXPECT_TRUE(test::all_finite(scene));
        // The row with no areas ends here, since front() on an empty vector is undefined.
        if (areas.empty()) continue;
        std::sort(areas.begin(), areas.end(), [](auto* a, auto* b) { return a->sceneBoundingRect().top() < b->sceneBoundingRect().top(); });
        const QRectF r = static_cast<QGraphicsPolygonItem*>(areas.front())->polygon().boundingRect();
        EXPECT_NEAR(-r.left() - CONTACT, c.reach * EXTENT, 1e-9);
        // The pile is 4 long in this test, so its tip is at 4 * 12 = 48.
        EXPECT_LE(r.bottom(), 48.0) << "never below the tip";
    }
}

TEST(CanvasLoadFamilies, SoilMovementAndConcentratedLoadsAlongThePile) {
    const core::Project p = family_project();
    QGraphicsScene scene;
    draw_loads(scene, p, {}, layout_2d());
    std::vector<LoadArrow*> moves;
    for (auto* a : arrows(scene))
        if (a->data(DATA_LOAD_FAMILY) == "move") moves.push_back(a);
    ASSERT_EQ(moves.size(), 2U) << "at the head and at the tip; no arrow for no movement";
    for (const auto* a : moves) EXPECT_EQ(a->data(DATA_LOAD).toString(), "displacement");
    std::sort(moves.begin(), moves.end(), [](auto* a, auto* b) { return a->line().y1() < b->line().y1(); });
    // Movements are scaled by the largest of them, 10: a movement of 5 gets half of the full 34.4,
    // so 17.2. The sort by depth makes moves[0] the one at the head.
    EXPECT_DOUBLE_EQ(moves[0]->line().length(), 0.43 * EXTENT);
    EXPECT_DOUBLE_EQ(moves[1]->line().length(), 0.86 * EXTENT);
    EXPECT_DOUBLE_EQ(moves[1]->line().y1(), 120.0);
    const auto all = texts(scene);
    EXPECT_EQ(std::count(all.begin(), all.end(), QString::fromUtf8("\u0394s")), 2);
    // A single H and a single M mean that the concentrated load at depth 7, which has no values,
    // adds no label.
    EXPECT_EQ(std::count(all.begin(), all.end(), "H"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "M"), 1);
    for (const char* role : {"moment", "moment-tip"})
        for (const auto* item : test::items_with(scene, DATA_LOAD, role))
            EXPECT_EQ(item->data(DATA_LOAD_FAMILY).toString(), "conc");
}

TEST(CanvasLoadFamilies, EachFamilyFollowsItsOwnScopeChoice) {
    const core::Project p = family_project();
    struct Case {
        LoadingState loading;
        int conc_arrows;
        bool dist;
    };
    // The project-wide list and case 1's both yield one concentrated force, so in the second row
    // it is the missing distributed load that shows the switch to the case.
    const Case cases[] = {
        {{.families = FamilyScopes{}}, 1, true},                            // project-wide lists
        {{.families = FamilyScopes{.dist = 1, .conc = 1}}, 1, false},       // load case 1's lists
        {{.families = FamilyScopes{.conc = 5}}, 1, true},                   // beyond the cases: project-wide
        {{.families = std::nullopt}, 0, false},                             // no loading panel: head loads only
    };
    for (const Case& c : cases) {
        QGraphicsScene scene;
        draw_loads(scene, p, c.loading, layout_2d());
        // Counts arrows tagged "force", as the moment at depth 6 brings an arrow head of its own
        // into the same family.
        int conc = 0;
        for (const auto* a : arrows(scene))
            if (a->data(DATA_LOAD_FAMILY) == "conc" && a->data(DATA_LOAD) == "force") ++conc;
        EXPECT_EQ(conc, c.conc_arrows);
        EXPECT_EQ(!test::items_with(scene, DATA_LOAD_FAMILY, "dist").empty(), c.dist);
    }
    // Comparing addresses demands references into the project, not copies. Scopes count from one,
    // with 0 for the project: 1 means pile_head_loads[0], and 2, past the single case, falls back
    // to the project's list.
    EXPECT_EQ(&dist_target(p, 0), &p.distributed_loads);
    EXPECT_EQ(&conc_target(p, 1), &p.pile_head_loads[0].conc_loads);
    EXPECT_EQ(&move_target(p, 2), &p.soil_movements);
}

}  // namespace
}  // namespace kelvara::drawing::canvas
