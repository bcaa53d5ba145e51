// The 3D pile: section outlines and bores, the one-way winding of the
// silhouette quads, the battered pile point, the loft with its shading and
// caps, and the silhouettes that light up, carry their section and say so.
#include <set>

#include <QGraphicsPathItem>
#include <QGraphicsView>
#include <QTest>

#include "canvas_test_support.h"
#include "drawing/canvas/materials.h"
#include "drawing/canvas/section_geometry.h"
#include "drawing/canvas/section_items.h"
#include "drawing/canvas/three_d/frame_3d.h"
#include "drawing/canvas/three_d/model_3d.h"

namespace kelvara::drawing::canvas {
namespace {

using three_d::section_bore;
using three_d::section_outline;

// Follows a pile section from its sizes to the item on the scene: outline and bore, winding,
// placement along a battered axis, walls and caps, and finally the silhouette under the mouse. The
// loft tests mostly use PileStep, which stops after add_pile, so faces can be read by index in the
// order they were added, before sorting and painting change it. The remaining tests call the
// outline functions directly or make a full drawing where items on a scene are needed.
core::Section section(const char* type, double top, double bottom, core::Map params) {
    core::Section s;
    s.type_key = type;
    s.top = top;
    s.bottom = bottom;
    s.params = std::move(params);
    return s;
}

core::Map sizes(std::initializer_list<std::pair<const char*, core::Value>> entries) {
    core::Map m;
    for (const auto& [k, v] : entries) m.set(k, v);
    return m;
}

// Without layers, and with a fixed length of 20 m, the tip lies at 20 × 12 = 240 scene units
// whatever the sections are.
core::Project pile_of(std::vector<core::Section> sections) {
    core::Project p;
    p.pile_total_length = 20.0;
    p.layers.clear();
    p.sections = std::move(sections);
    return p;
}

// The pile step of one drawing on its own, without soil.
struct PileStep {
    // The struct keeps its own copy of the project and in points at that copy, so callers can pass
    // a temporary. Members are built in the order they are declared, and f needs scene and in,
    // which in turn needs p; moving f up would hand it members that are not built yet. The project
    // must have a length, as the result of set_up is read unchecked.
    explicit PileStep(const core::Project& project, CameraAngles3d camera = {})
        : p(project), in{.project = &p, .camera = camera}, f(scene, in, *three_d::set_up(in)) {
        three_d::add_pile(f);
    }
    const std::vector<three_d::Face>& faces() const { return f.faces.faces(); }
    // The caps: the faces outlined with the pile's edge pen.
    std::vector<const three_d::Face*> caps() const {
        // The pointers lead into the face list of f, so they hold while the PileStep lives and no
        // further face is added.
        std::vector<const three_d::Face*> out;
        for (const auto& face : faces())
            if (face.pen.style() != Qt::NoPen) out.push_back(&face);
        return out;
    }
    core::Project p;
    QGraphicsScene scene;
    DrawInput in;
    three_d::Frame3d f;
};

TEST(CanvasModel3dOutline, PointCountsDependOnTheShapeAlone) {
    const std::pair<const char*, std::size_t> counts[] = {{"round", 64}, {"pipe", 64}, {"octagon", 8}, {"rect", 4},
                                                          {"box", 4},    {"h", 12},    {"c", 8},       {"t", 8},
                                                          {"l", 6},      {"2l", 8},    {"oval", 4}};
    for (const auto& [shape, n] : counts)
        for (const bool weak : {false, true}) {
            EXPECT_EQ(section_outline(shape, 30, 12, 0, 0, weak).size(), n) << shape;
            EXPECT_EQ(section_outline(shape, 7, 19, 2, 1, weak).size(), n) << shape;
        }
}

// With 64 points a quarter turn is 16 steps, so point 16 lies on +y and point 32 on −x. The
// octagon's first corner is at (10, 10·tan 22.5°) = (10, 4.142), which puts a flat side, not a
// corner, at x = 10.
TEST(CanvasModel3dOutline, CirclesStartOnTheLoadSideAndOctagonsStandOnTheirFlats) {
    const std::vector<QPointF> pipe = section_outline("pipe", 20, 20);
    EXPECT_EQ(pipe[0], QPointF(10, 0));
    EXPECT_NEAR(pipe[16].x(), 0, 1e-12);
    EXPECT_NEAR(pipe[16].y(), 10, 1e-12);
    EXPECT_NEAR(pipe[32].x(), -10, 1e-12);
    const std::vector<QPointF> ellipse = section_outline("round", 30, 10);
    EXPECT_EQ(ellipse[0], QPointF(15, 0));
    EXPECT_NEAR(ellipse[16].y(), 5, 1e-12) << "an ellipse, not a circle";
    const std::vector<QPointF> oct = section_outline("octagon", 20, 20);
    EXPECT_NEAR(oct[0].x(), 10, 1e-12);
    EXPECT_NEAR(oct[0].y(), 10 * std::tan(std::numbers::pi / 8), 1e-12);
    double lo = 0;
    double hi = 0;
    for (const QPointF& q : oct) {
        lo = std::min(lo, q.x());
        hi = std::max(hi, q.x());
    }
    EXPECT_NEAR(lo, -10, 1e-12);
    EXPECT_NEAR(hi, 10, 1e-12);
    for (const char* round : {"round", "pipe", "octagon"})
        EXPECT_EQ(section_outline(round, 30, 12, 0, 0, true), section_outline(round, 30, 12, 0, 0, false)) << round;
    // A profile bent about its weak axis is turned: its flange lies along x.
    const std::vector<QPointF> strong = section_outline("h", 30, 12);
    const std::vector<QPointF> weak = section_outline("h", 30, 12, 0, 0, true);
    EXPECT_NE(strong, weak);
    EXPECT_EQ(strong, world_outline("h", 30, 12, false, 0, 0));
}

TEST(CanvasModel3dOutline, SizeParametersThatAreNotGivenReadAsZero) {
    // One key for each kind of value: numbers, text that reads as a number, empty or other text,
    // NaN, infinity, zero, an unset value and a truth value. Whatever gives no finite number comes
    // back as 0, so callers have one case of "not given" to handle.
    const core::Map p = sizes({{"a", core::Value(12)}, {"b", core::Value("12.5")}, {"c", core::Value("")},
                               {"d", core::Value("thick")}, {"e", core::Value(std::nan(""))}, {"f", core::Value(HUGE_VAL)},
                               {"g", core::Value(0.0)}, {"h", core::Value()}, {"i", core::Value(true)}});
    const std::pair<const char*, double> cases[] = {{"a", 12},  {"b", 12.5}, {"c", 0}, {"d", 0}, {"e", 0},
                                                    {"f", 0},   {"g", 0},    {"h", 0}, {"i", 1}, {"missing", 0}};
    for (const auto& [key, want] : cases) EXPECT_EQ(three_d::size_param(p, key), want) << key;
}

TEST(CanvasModel3dOutline, BoresOfPipesAndBoxesOnlyWhereTheirWallsAreGiven) {
    const three_d::SectionScale unit{1.0, 1.0, 1.0};
    struct Case {
        const char* what;
        const char* shape;
        core::Map params;
        std::optional<std::size_t> points;
    };
    const Case cases[] = {
        {"pipe", "pipe", sizes({{"wall_thickness", core::Value(2.0)}}), 64},
        {"pipe without wall", "pipe", sizes({{"wall_thickness", core::Value("")}}), std::nullopt},
        {"pipe wall 0", "pipe", sizes({{"wall_thickness", core::Value(0.0)}}), std::nullopt},
        {"pipe wall a text", "pipe", sizes({{"wall_thickness", core::Value("thin")}}), std::nullopt},
        {"pipe wall half the span", "pipe", sizes({{"wall_thickness", core::Value(5.0)}}), std::nullopt},
        {"box", "box", sizes({{"flange_thickness", core::Value(1.0)}, {"web_thickness", core::Value(2.0)}}), 4},
        {"box without web", "box", sizes({{"flange_thickness", core::Value(1.0)}, {"web_thickness", core::Value("")}}),
         std::nullopt},
    };
    for (const Case& c : cases) {
        const auto bore = section_bore(c.shape, 10, 14, c.params, unit);
        // Asserted first so that a bore is read below just where one is expected. A wall of 5 on a
        // span of 10 leaves 10 − 2 × 5 = 0, and an opening of no width counts as no bore.
        ASSERT_EQ(bore.has_value(), c.points.has_value()) << c.what;
        if (bore) {
            EXPECT_EQ(bore->size(), *c.points) << c.what;
        }
    }
    const core::Map all = sizes({{"wall_thickness", core::Value(1.0)}, {"flange_thickness", core::Value(1.0)},
                                 {"web_thickness", core::Value(1.0)}});
    for (const char* solid : {"round", "octagon", "rect", "h", "c", "t", "l", "2l"})
        EXPECT_FALSE(section_bore(solid, 10, 14, all, unit)) << solid;
    // The flange comes off the span along the load, the web off the span across.
    const auto box = section_bore("box", 10, 14, cases[5].params, unit);
    EXPECT_EQ(*box, section_outline("rect", 8, 10));
    // The wall goes through the three factors of the scale, 2 × 0.001 × 12 × 2 = 0.048, while the
    // spans are passed in already scaled. The bore is then 9.904 by 13.904.
    const auto pipe = section_bore("pipe", 10, 14, cases[0].params, three_d::SectionScale{0.001, 12.0, 2.0});
    EXPECT_EQ(*pipe, section_outline("pipe", 10 - 2 * 0.048, 14 - 2 * 0.048)) << "the wall scaled as the spans";
}

TEST(CanvasModel3dOutline, SilhouetteQuadsAreWoundOneWaySoOverlapsAddUp) {
    const QPolygonF ccw({QPointF(0, 0), QPointF(10, 0), QPointF(10, 10), QPointF(0, 10)});
    const QPolygonF cw(ccw.rbegin(), ccw.rend());
    // All four points lie on one line, so the sum is 0 and gives no direction. The second point
    // tells the order: x = 5 as given, but 10 if the points were reversed.
    const QPolygonF flat({QPointF(0, 0), QPointF(5, 5), QPointF(10, 10), QPointF(2, 2)});
    EXPECT_GT(three_d::shoelace(ccw), 0);
    EXPECT_EQ(three_d::wound_subpath(ccw).toFillPolygon(), three_d::wound_subpath(cw).toFillPolygon())
        << "a negative sum comes back reversed";
    EXPECT_EQ(three_d::wound_subpath(ccw).elementAt(1).x, 10) << "a positive sum keeps its order";
    EXPECT_EQ(three_d::shoelace(flat), 0);
    EXPECT_EQ(three_d::wound_subpath(flat).elementAt(1).x, 5) << "a zero sum keeps its order";
    QPainterPath both;
    // Under the winding rule two quads wound the same way add up to 2 and stay filled; wound in
    // opposite ways they would cancel to 0 and leave a hole where they overlap.
    both.setFillRule(Qt::WindingFill);
    three_d::add_wound(both, ccw);
    three_d::add_wound(both, cw);
    EXPECT_TRUE(both.simplified().contains(QPointF(5, 5))) << "solid, not an empty ring";
}

TEST(CanvasModel3dLoft, ThePilePointLeansWithTheBatter) {
    core::Project p = pile_of({});
    PileStep upright(p);
    const three_d::WorldPoint a = upright.f.pile_point(100, 5, 3);
    EXPECT_EQ(a.x, 5);
    EXPECT_EQ(a.y, 3);
    EXPECT_EQ(a.z, 100);
    p.options.incl_batter_slope = true;
    p.pile_batter_angle = 10.0;
    PileStep battered(p);
    // A point z along the axis and u across it lands at x = z·sin b + u·cos b and z·cos b − u·sin
    // b. For z = 100 that is (17.36, 98.48); for u = 5 at the head it is (4.92, −0.87), so the
    // head tilts with the pile.
    const three_d::WorldPoint tip = battered.f.pile_point(100, 0, 0);
    EXPECT_NEAR(tip.x, 17.3648, 1e-4);
    EXPECT_NEAR(tip.z, 98.4808, 1e-4);
    const three_d::WorldPoint side = battered.f.pile_point(0, 5, 0);
    EXPECT_NEAR(side.x, 4.9240, 1e-4);
    EXPECT_NEAR(side.z, -0.8682, 1e-4);
}

TEST(CanvasModel3dLoft, APileWithoutSectionsIsOneRoundPrismThatCannotBeEdited) {
    PileStep s(pile_of({}));
    // One wall for each of the 64 points of the circle, then head and tip cap. The silhouette has
    // no index because there is no section in the project to point back to.
    EXPECT_EQ(s.faces().size(), 64U + 2);
    EXPECT_EQ(s.caps().size(), 2U);
    ASSERT_EQ(s.f.silhouettes.size(), 1U);
    EXPECT_FALSE(s.f.silhouettes[0].index);
    const QPolygonF wall = std::get<QPolygonF>(s.faces()[0].shape);
    EXPECT_EQ(wall[0], s.f.camera(6, 0, 0).point) << "12 scene units wide";
    QGraphicsScene scene;
    const core::Project p = pile_of({});
    const DrawOutput out = draw_model_3d(scene, {.project = &p});
    EXPECT_TRUE(out.section_items.empty());
    EXPECT_TRUE(test::items_of<SectionSilhouette>(scene).empty());
    int outlines = 0;
    for (const auto* path : test::items_of<QGraphicsPathItem>(scene))
        if (path->pen().color() == colour(PILE_EDGE) && path->brush().style() == Qt::NoBrush) ++outlines;
    EXPECT_EQ(outlines, 1);
}

TEST(CanvasModel3dLoft, SectionsAreSkippedOrWidenedAndNeighboursDecideTheShoulders) {
    const auto round = [](double top, double bottom, double d) {
        return section("round_concrete", top, bottom, sizes({{"diameter", core::Value(d)}}));
    };
    // 1667 mm is 20 scene units: a shoulder only for a step down of over 0.5.
    struct Case {
        const char* what;
        std::vector<core::Section> sections;
        std::size_t caps;
    };
    // At 12 units per metre 1700 mm is 20.40 and 1667 mm is 20.00, a step of 0.40 without a
    // shoulder; 1717 mm is 20.60 and gets one. In the last row the section of zero length is
    // passed over, so 24 units meet 20 directly and make a shoulder.
    const Case cases[] = {
        {"one section: head and tip", {round(0, 20, 1667)}, 2},
        {"a step down of 0.4", {round(0, 10, 1700), round(10, 20, 1667)}, 2},
        {"a step down of 0.6", {round(0, 10, 1717), round(10, 20, 1667)}, 3},
        {"a step up", {round(0, 10, 1667), round(10, 20, 2000)}, 2},
        {"no lengths", {round(0, 0, 1667), round(5, 3, 1667)}, 0},
        {"a skipped one between", {round(0, 10, 2000), round(10, 10, 500), round(10, 20, 1667)}, 3},
    };
    for (const Case& c : cases) {
        const PileStep s(pile_of(c.sections));
        EXPECT_EQ(s.caps().size(), c.caps) << c.what;
    }
    // Section 0 has no length and is not drawn, yet the drawn ones keep 1 and 2 as their numbers,
    // since a click has to lead to the right section of the project. Faces 0 to 63 are the walls
    // of the first drawn section, 64 is its head cap and 65 the first wall of the next.
    const PileStep skipped(pile_of({round(0, 0, 900), round(0, 10, 2000), round(10, 20, 0)}));
    ASSERT_EQ(skipped.f.silhouettes.size(), 2U);
    EXPECT_EQ(skipped.f.silhouettes[0].index, 1) << "the project's own section number";
    // The first drawn section gets the head cap; without a size the last is
    // as wide as the widest (pw), so no shoulder between them.
    ASSERT_EQ(skipped.caps().size(), 2U);
    EXPECT_EQ(skipped.caps()[0], &skipped.faces()[64]);
    const QPolygonF last_wall = std::get<QPolygonF>(skipped.faces()[65].shape);
    EXPECT_EQ(last_wall[0], skipped.f.camera(skipped.f.pw / 2, 0, 10 * 12.0).point);
}

TEST(CanvasModel3dLoft, WallsAreShadedByALightThatTurnsWithTheCamera) {
    const QColor concrete("#CBD0CD");
    const PileStep rect(pile_of({section("rect_concrete", 0, 20, sizes({{"width", core::Value(1000)}, {"depth", core::Value(1500)}}))}),
                        {32.0, 22.0});
    // Wall k faces -x, +y, +x, -y in turn.
    const int factors[] = {141, 116, 91, 116};
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(rect.faces()[k].brush.color(), concrete.darker(factors[k])) << k;
    EXPECT_EQ(rect.faces()[4].brush.color(), concrete.lighter(113)) << "head cap";
    EXPECT_EQ(rect.faces()[5].brush.color(), concrete.darker(128)) << "tip cap";
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(rect.faces()[k].pen.style(), Qt::NoPen);

    const QColor steel("#B8C4CE");
    const PileStep pipe(pile_of({section("steel_pipe", 0, 20, sizes({{"diameter", core::Value(1500)},
                                                                     {"wall_thickness", core::Value(100)}}))}),
                        {32.0, 22.0});
    // Here come 64 outer walls, 64 walls of the bore and 2 caps; the loop below relies on the bore
    // being faces 64 to 127.
    ASSERT_EQ(pipe.faces().size(), 64U * 2 + 2);
    std::set<int> inner;
    for (std::size_t k = 64; k < 128; ++k)
        for (int f = 100; f <= 142; ++f)
            if (pipe.faces()[k].brush.color() == steel.darker(f)) inner.insert(f);
    ASSERT_FALSE(inner.empty());
    EXPECT_EQ(*inner.begin(), 102);
    EXPECT_EQ(*inner.rbegin(), 129) << "lit opposite to the outer wall";
    // The caps of a pipe have a hole and lie at the depth of the axis.
    for (const auto* cap : pipe.caps()) {
        ASSERT_TRUE(std::holds_alternative<QPainterPath>(cap->shape));
        // With the odd-even rule the bore is left open whichever way its outline is wound, because
        // a point inside it is enclosed twice.
        EXPECT_EQ(std::get<QPainterPath>(cap->shape).fillRule(), Qt::OddEvenFill);
    }
    EXPECT_EQ(pipe.caps()[0]->depth, pipe.f.camera(0, 0, 0).depth);
    EXPECT_EQ(pipe.caps()[1]->depth, pipe.f.camera(0, 0, 240).depth);
    EXPECT_TRUE(pipe.f.silhouettes[0].path.contains(pipe.f.camera(0, 0, 120).point)) << "the silhouette is solid";
    // The depth of 1000 mm is 12 units and is boosted to 14; the flange is boosted by the same
    // factor and keeps its ratio, 14 × 0.6 = 8.4. An H has 12 walls, so face 12 is the head cap.
    const PileStep h(pile_of({section("steel_h_strong", 0, 20, sizes({{"depth", core::Value(1000)}, {"flange_width", core::Value(600)}}))}));
    EXPECT_EQ(h.faces()[12].brush.color(), steel.lighter(113));
    double mean = 0;
    for (const QPointF& q : section_outline("h", 14, 14 * 0.6)) mean += h.f.camera(q.x(), q.y(), 0).depth;
    EXPECT_NEAR(h.faces()[12].depth, mean / 12, 1e-12) << "a solid cap at the mean depth of its outline";
}

TEST(CanvasModel3dLoft, SilhouettesLightUpCarryTheirSectionAndSaySo) {
    core::Project p = pile_of({section("round_concrete", 0, 10, sizes({{"diameter", core::Value(1500)}})),
                               section("elastic", 10, 20, sizes({{"diameter", core::Value(1500)}}))});
    QGraphicsScene scene;
    const DrawOutput out = draw_model_3d(scene, {.project = &p});
    ASSERT_EQ(out.section_items.size(), 2U);
    auto* second = dynamic_cast<SectionSilhouette*>(out.section_items[1].first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(out.section_items[1].second, 1);
    EXPECT_EQ(second->section_index(), 1);
    EXPECT_EQ(second->toolTip(), QStringLiteral("Section 2: Elastic Section (Non-yielding)  (double-click to edit)"));
    EXPECT_EQ(second->brush().style(), Qt::NoBrush);
    EXPECT_EQ(second->pen().widthF(), 0.8);
    QGraphicsView view(&scene);
    view.resize(700, 700);
    view.show();
    // The fit sets the view's transform and has to come before mapFromScene, which uses that
    // transform to find the mouse position.
    view.fitInView(out.fit->rect, Qt::KeepAspectRatio);
    QCoreApplication::processEvents();
    const QPointF middle = second->boundingRect().center();
    QTest::mouseMove(view.viewport(), view.mapFromScene(middle));
    QCoreApplication::processEvents();
    QColor tint("#BBD8F2");
    tint.setAlpha(150);
    EXPECT_EQ(second->brush().color(), tint);
    EXPECT_EQ(second->pen().color(), QColor("#1F6FB5"));
    EXPECT_EQ(second->pen().widthF(), 2.0);
    // The corner lies in the margin the fit leaves around the model, so the mouse leaves the
    // silhouette and its first look must come back.
    QTest::mouseMove(view.viewport(), QPoint(3, 3));
    QCoreApplication::processEvents();
    EXPECT_EQ(second->brush().style(), Qt::NoBrush);
    EXPECT_EQ(second->pen().widthF(), 0.8);
    EXPECT_EQ(second->pen().color(), colour(PILE_EDGE));
}

}  // namespace
}  // namespace kelvara::drawing::canvas
