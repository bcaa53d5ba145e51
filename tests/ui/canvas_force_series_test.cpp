// The internal force along the pile: which kind, which load cases and the
// common maximum, the caption, and the diagram on the 2D pile.
#include <QGraphicsPathItem>
#include "drawing/canvas/canvas_text.h"

#include "canvas_result_fixture.h"
#include "canvas_test_support.h"
#include "drawing/canvas/curve_item.h"
#include "drawing/canvas/force_series.h"
#include "drawing/canvas/materials.h"
#include "drawing/canvas/result_kinds.h"

namespace kelvara::drawing::canvas {
namespace {

using test::not_run;
using test::result;

TEST(CanvasForceSeries, OnlyCasesThatConvergedWithoutAnAbortAreDrawn) {
    std::vector<core::runs::LoadCaseResult> rs = {result(1, 5), not_run(2, 5), result(3, 5, 10.0), result(4, 5)};
    // Case 4 is built like case 1 but for its number, so the abort reason alone must be what
    // leaves it out.
    rs[3].solve.abort_reason = "unstable";
    const ForceSeries fs = force_series(&rs, {});
    EXPECT_EQ(fs.kind, "y");
    ASSERT_EQ(fs.series.size(), 2U);
    // A series points into the caller's vector and holds no copy of the result, so the vector must
    // outlive the ForceSeries and must not reallocate while it is in use.
    EXPECT_EQ(fs.series[0].result, &rs[0]);
    EXPECT_EQ(fs.series[1].result, &rs[2]);
    EXPECT_EQ(fs.series[1].position, 1) << "the position among the drawn cases, not the case's number";
    EXPECT_DOUBLE_EQ(fs.maximum, 25.0) << "one case ten times larger sets the scale for all";

    const std::vector<core::runs::LoadCaseResult> failed = {not_run(1, 5)};
    // The cast gives both list elements one type, which the braced list needs. No results at all
    // and results with no drawable case must end the same way: the kind stays empty although
    // "moment" was asked for.
    for (const auto* results : {static_cast<const std::vector<core::runs::LoadCaseResult>*>(nullptr), &failed}) {
        const ForceSeries none = force_series(results, {"moment"});
        EXPECT_TRUE(none.kind.empty());
        EXPECT_TRUE(none.series.empty());
        EXPECT_EQ(none.maximum, 0.0);
        EXPECT_FALSE(none.drawable());
    }
}

TEST(CanvasForceSeries, TheFirstKindChoosesTheArray) {
    std::vector<core::runs::LoadCaseResult> rs = {result(1, 4)};
    // The largest magnitude is the negative value, so a maximum taken without the sign removed
    // would give 7 instead of 9.
    rs[0].solve.soil_p = {0, 7, -9, 1};
    struct Case {
        std::vector<std::string> kinds;
        const char* kind;
        double maximum;
    };
    // The kind keeps the name it was asked by even when another array is read: "p" reads soil_p,
    // and "nonsense" reads y with its maximum of 2. "stress" also keeps its name, but with no
    // array it has no series and a maximum of 0.
    const Case cases[] = {
        {{"p", "y"}, "p", 9.0},
        {{"soil_p"}, "soil_p", 9.0},
        {{"nonsense"}, "nonsense", 2.0},  // drawn as the deflection
        {{"stress"}, "stress", 0.0},      // no stress array in any case
        {{}, "y", 2.0},
    };
    for (const Case& c : cases) {
        const ForceSeries fs = force_series(&rs, c.kinds);
        EXPECT_EQ(fs.kind, c.kind);
        EXPECT_DOUBLE_EQ(fs.maximum, c.maximum) << c.kind;
        // The string_view makes this a comparison of text; two const char pointers would be
        // compared by address.
        EXPECT_EQ(fs.series.empty(), std::string_view(c.kind) == "stress");
    }
    // Stress is a dynamic list that may mix doubles, integers and text. The text element becomes
    // NaN in its own place and is not dropped, so later values keep their node index. The maximum
    // is 4, from -4.
    rs[0].solve.stress = core::Value(core::List{core::Value(1.0), core::Value(-4.0), core::Value("x"), core::Value(2)});
    const ForceSeries stress = force_series(&rs, {"stress"});
    ASSERT_EQ(stress.series.size(), 1U);
    EXPECT_TRUE(std::isnan(stress.series[0].values[2])) << "an element that is no number";
    EXPECT_DOUBLE_EQ(stress.maximum, 4.0);
}

TEST(CanvasForceSeries, ValuesThatAreNoNumbersAreLeftOutOfTheMaximum) {
    std::vector<core::runs::LoadCaseResult> rs = {result(1, 4)};
    // NaN and infinity are both passed over; an infinite maximum would shrink the drawing scale to
    // zero. What remains gives 3, the magnitude of -3.
    rs[0].solve.y = {0.0, std::nan(""), HUGE_VAL, -3.0};
    EXPECT_DOUBLE_EQ(force_series(&rs, {"y"}).maximum, 3.0);
}

TEST(CanvasForceSeries, CaptionsNameTheQuantityItsMaximumAndTheScale) {
    struct Case {
        const char* kind;
        double maximum, scale;
        const char* units;
        const char* caption;
    };
    // The scale is cut to three significant digits, so 5853.7 reads 5.85e+03, while the maximum
    // keeps more: 245.7 and 2000 stay whole. The slope has no unit and so no brackets, and the
    // unit system changes the unit text only, not the number.
    const Case cases[] = {
        {"moment", 245.7, 0.29304, "SI", "Moment (kN\u00B7m) \u2014 max 245.7  (visual x0.293)"},
        {"slope", 0.0123, 5853.7, "SI", "Slope \u2014 max 0.0123  (visual x5.85e+03)"},
        {"p", 12.0, 6.0, "US", "Soil reaction (lbs/in) \u2014 max 12  (visual x6)"},
        {"nonsense", 0.5, 144.0, "SI", "Deflection (m) \u2014 max 0.5  (visual x144)"},
        {"es", 2000.0, 72.0, "SI", "Soil modulus Es (kPa) \u2014 max 2000  (visual x72)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(force_caption(c.kind, c.maximum, c.scale, c.units), QString::fromUtf8(c.caption)) << c.kind;
}

// The diagram along the pile is drawn and captioned from the one table of
// result kinds: its short title stands beside the result panel's title in
// the same row, "p" is the soil reaction's row, and a kind the canvas does
// not draw along the pile takes the deflection's.
TEST(CanvasForceSeries, TheDiagramTakesItsRowFromTheOneTableOfResultKinds) {
    struct Case {
        const char* key;
        const char* row;
        const char* panel_title;
        const char* caption;
    };
    const Case cases[] = {
        {"y", "y", "Lateral Deflection", "Deflection"},
        {"moment", "moment", "Bending Moment", "Moment"},
        {"shear", "shear", "Shear Force", "Shear"},
        {"soil_p", "soil_p", "Soil Reaction p", "Soil reaction"},
        {"p", "soil_p", "Soil Reaction p", "Soil reaction"},
        {"slope", "slope", "Slope", "Slope"},
        {"stress", "stress", "Total Stress", "Total stress"},
        {"es", "es", "Soil Modulus Es", "Soil modulus Es"},
        {"curvature", "curvature", "Curvature", "Curvature"},
        {"ei", "y", "Lateral Deflection", "Deflection"},
        {"nonsense", "y", "Lateral Deflection", "Deflection"},
    };
    for (const Case& c : cases) {
        const config::ResultKind& row = force_kind(c.key);
        // Addresses are compared, so force_kind must return the table's own row and not an equal
        // copy.
        EXPECT_EQ(&row, kind_by_key(c.row)) << c.key;
        EXPECT_EQ(row.title, c.panel_title) << c.key;
        EXPECT_EQ(row.caption, c.caption) << c.key;
        EXPECT_TRUE(force_caption(c.key, 1.0, 1.0, "SI").startsWith(QString::fromUtf8(c.caption))) << c.key;
    }
    // Every kind the canvas draws along the pile has its short title there.
    for (const config::ResultKind& k : config::RESULT_KINDS)
        EXPECT_EQ(&force_kind(k.key) == &k, !k.caption.empty()) << k.key;
}

TEST(CanvasForceSeries, MarkersThinOutToEveryNthNode) {
    // The strides agree with n / 18 rounded down, with 1 as the least: 35 / 18 gives 1, 36 / 18
    // gives 2 and 501 / 18 gives 27.
    const std::pair<std::size_t, int> cases[] = {{1, 1}, {35, 1}, {36, 2}, {101, 5}, {501, 27}};
    for (const auto& [n, stride] : cases) EXPECT_EQ(marker_stride(n), stride) << n;
}

// The scene owns these items, so the pointers hold only while it lives.
struct Diagram {
    std::vector<CurveItem*> curves;
    std::vector<QGraphicsItem*> markers;
    QGraphicsLineItem* base = nullptr;
    CanvasText* caption = nullptr;
};

// Sorts the items by the force flag first, then by the markers' z value of 12, then by type. The
// order matters: a flagged item counts as a curve whatever its z value. If there were several
// plain lines or texts, the last one met would be kept.
Diagram diagram_of(const QGraphicsScene& scene) {
    Diagram d;
    for (QGraphicsItem* item : scene.items()) {
        // An item flagged as a force but of another class is stored as null, which is why the
        // tests check a curve before using it.
        if (item->data(DATA_FORCE).toBool()) d.curves.push_back(dynamic_cast<CurveItem*>(item));
        else if (item->zValue() == 12) d.markers.push_back(item);
        else if (auto* l = dynamic_cast<QGraphicsLineItem*>(item)) d.base = l;
        else if (auto* t = dynamic_cast<CanvasText*>(item)) d.caption = t;
    }
    return d;
}

TEST(CanvasForceDiagram, CurvesHangOnThePileAxisWithTheLargestValue72UnitsAway) {
    std::vector<core::runs::LoadCaseResult> rs = {result(1, 37), not_run(2, 37), result(3, 11, 3.0)};
    // The second drawn case has 11 nodes and a smaller maximum, so both cases must share the scale
    // set by this one node.
    rs[0].solve.y[5] = 18.5 * 3;  // the common maximum
    QGraphicsScene scene;
    draw_force_diagram_2d(scene, force_series(&rs, {"y"}), 12.0, 204.0, 10.0, 360.0, "SI");
    const Diagram d = diagram_of(scene);
    ASSERT_EQ(d.curves.size(), 4U) << "a glow and a line for each drawn case";
    ASSERT_NE(d.base, nullptr);
    EXPECT_EQ(d.base->line(), QLineF(204, 0, 204, 36 * 12)) << "to the deepest node of any drawn case";
    EXPECT_EQ(d.base->pen().style(), Qt::DotLine);
    // The largest value is drawn 72 units from the axis, so 55.5 lands at x = 204 + 72 = 276.
    // Depth is drawn at 12 units each, which puts node 5 at y = 60.
    const double scale = 72.0 / 55.5;
    std::vector<QPolygonF> lines;
    for (const auto* c : d.curves) {
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->runs().size(), 1U);
        lines.push_back(c->runs().front());
    }
    // The scene's order does not say which case a curve belongs to, so the node count does:
    // entries 0 and 1 are the glow and line of the 37-node case, 2 and 3 those of the 11-node
    // case.
    std::sort(lines.begin(), lines.end(), [](const QPolygonF& a, const QPolygonF& b) { return a.size() > b.size(); });
    EXPECT_EQ(lines[0].size(), 37);
    EXPECT_NEAR(lines[0][5].x(), 204 + 55.5 * scale, 1e-9);
    EXPECT_NEAR(lines[0][5].x(), 276.0, 1e-9);
    EXPECT_DOUBLE_EQ(lines[0][5].y(), 60.0);
    EXPECT_EQ(lines[2].size(), 11);
    // 37 nodes: every second one (19 markers); 11 nodes: all of them; one
    // item per marker of shapes 0 and 1.
    EXPECT_EQ(d.markers.size(), 19U + 11U);
    // Accepting no buttons lets a click reach the items beneath the diagram. Ignoring
    // transformations keeps a marker the same size on screen at any zoom.
    for (const QGraphicsItem* m : d.markers) {
        EXPECT_EQ(m->acceptedMouseButtons(), Qt::NoButton);
        EXPECT_TRUE(m->flags() & QGraphicsItem::ItemIgnoresTransformations);
    }
    for (const auto* c : d.curves) EXPECT_EQ(c->acceptedMouseButtons(), Qt::NoButton);
    ASSERT_NE(d.caption, nullptr);
    EXPECT_EQ(d.caption->pos(), QPointF(214, 36 * 12 + 12));
    // 72 / 55.5 is 1.297, which at three significant digits is 1.30 and prints without its
    // trailing zero.
    EXPECT_TRUE(d.caption->text().startsWith(QString::fromUtf8("Deflection (m) \u2014 max 55.5  (visual x1.3)")));
    // The colour follows the position among the drawn cases: the third
    // case is drawn in the second colour.
    bool second_colour = false;
    for (const auto* c : d.curves) second_colour |= c->pen().color() == QColor("#C25B33");
    EXPECT_TRUE(second_colour);
}

TEST(CanvasForceDiagram, NothingIsDrawnWithoutADrawableSeries) {
    std::vector<core::runs::LoadCaseResult> zeros = {result(1, 5, 0.0)};
    std::vector<core::runs::LoadCaseResult> failed = {not_run(1, 5)};
    // Three ways to have nothing to draw: a maximum of 0, for which 72 / maximum has no finite
    // value; no converged case; and a kind without an array. Base line and caption must stay away
    // too.
    for (const auto& [results, kind] : {std::pair{&zeros, "y"}, {&failed, "y"}, {&zeros, "stress"}}) {
        QGraphicsScene scene;
        draw_force_diagram_2d(scene, force_series(results, {kind}), 12.0, 204.0, 10.0, 360.0, "SI");
        EXPECT_TRUE(scene.items().isEmpty());
    }
}

TEST(CanvasForceDiagram, NodesWithoutAFiniteValueBreakTheCurveAndCarryNoMarker) {
    std::vector<core::runs::LoadCaseResult> rs = {result(1, 6)};
    // The largest finite value is 3, so the scale is 72 / 3 = 24 units for each unit of
    // deflection.
    rs[0].solve.y = {1.0, 2.0, std::nan(""), 3.0, HUGE_VAL, 1.0};
    rs[0].solve.depth.resize(7, 6.0);  // a depth array longer than the values: the curve stops at the last value
    QGraphicsScene scene;
    draw_force_diagram_2d(scene, force_series(&rs, {"y"}), 12.0, 204.0, 10.0, 360.0, "SI");
    const Diagram d = diagram_of(scene);
    ASSERT_EQ(d.curves.size(), 2U);
    // Nodes 0-1 a line; nodes 3 and 5 stand alone between gaps and get
    // their markers only.
    ASSERT_EQ(d.curves[0]->runs().size(), 1U);
    EXPECT_EQ(d.curves[0]->runs().front(), QPolygonF({QPointF(204 + 1 * 24, 0), QPointF(204 + 2 * 24, 12)}));
    // One marker for each finite node: 0, 1, 3 and 5. With six nodes the stride is 1, so none is
    // thinned out.
    EXPECT_EQ(d.markers.size(), 4U);
    EXPECT_TRUE(test::all_finite(scene));
}

TEST(CanvasResultKinds, ColoursAndMarkersFollowTheSeriesPosition) {
    // Indices 0 to 9 take fixed colours, and -1 counts back from the end to the tenth.
    EXPECT_EQ(load_case_color(0), QColor("#0A4D8C"));
    EXPECT_EQ(load_case_color(9), QColor("#B02A6B"));
    EXPECT_EQ(load_case_color(-1), QColor("#B02A6B"));
    // From 10 on the hue is computed and agrees with index * 137 modulo 360: 10 gives 1370 - 1080
    // = 290, and 11 gives 1507 - 1440 = 67. Saturation and value stay at 175.
    for (const auto& [index, hue] : {std::pair{10, 290}, {11, 67}, {12, 204}, {13, 341}, {14, 118}, {15, 255}}) {
        const QColor c = load_case_color(index);
        EXPECT_EQ(c.hsvHue(), hue) << index;
        EXPECT_EQ(c.hsvSaturation(), 175);
        EXPECT_EQ(c.value(), 175);
    }
    QGraphicsScene scene;
    // Shapes 8 and 9 take two items each, so counting items counts markers only for the other
    // shapes. Past the table the shapes start over, 10 as shape 0, and -1 is the last one.
    const std::pair<int, std::size_t> items[] = {{0, 1}, {8, 2}, {9, 2}, {10, 1}, {-1, 2}, {7, 1}};
    for (const auto& [idx, count] : items) EXPECT_EQ(add_marker(scene, idx, 0, 0, Qt::red).size(), count) << idx;
    EXPECT_EQ(MARKERS[0], "segitiga");
    EXPECT_EQ(MARKERS[9], "plus");
    const auto star = add_marker(scene, 7, 10, 20, Qt::red, 2.0);
    const auto* star_item = dynamic_cast<MarkerItem*>(star[0]);
    ASSERT_NE(star_item, nullptr);
    EXPECT_EQ(star_item->outline().toFillPolygon().size(), 11) << "ten corners, closed";
    // Scene y grows downwards, so a tip 2 units above the centre at y = 20 lies at 18.
    EXPECT_EQ(star_item->mapToScene(star_item->outline().elementAt(0)), QPointF(10, 18)) << "point up";
    // The last argument asks for a screen-sized marker. Such an item is scaled about its own
    // origin, so the outline is centred on (0, 0) and the place goes into pos(); an outline in
    // scene coordinates would drift from its node under a zoom.
    const auto square = add_marker(scene, 2, 10, 20, Qt::red, 2.0, true);
    EXPECT_EQ(square[0]->pos(), QPointF(10, 20)) << "screen-sized markers stand at their centre";
    const auto* square_item = dynamic_cast<MarkerItem*>(square[0]);
    ASSERT_NE(square_item, nullptr);
    // The half side is 0.85 of the size: 2 * 0.85 = 1.7.
    EXPECT_EQ(square_item->outline().boundingRect(), QRectF(-1.7, -1.7, 3.4, 3.4));
    EXPECT_EQ(square_item->zValue(), 12);
    EXPECT_TRUE(square_item->flags() & QGraphicsItem::ItemIgnoresTransformations);
    EXPECT_TRUE(square_item->pen().isCosmetic());
    EXPECT_DOUBLE_EQ(square_item->pen().widthF(), 1.2);
    EXPECT_EQ(square_item->brush().color(), QColor("#FFFFFF"));
    const auto cross = add_marker(scene, 8, 0, 0, Qt::red, 2.0);
    EXPECT_EQ(dynamic_cast<MarkerItem*>(cross[0])->brush().style(), Qt::NoBrush) << "the strokes are not filled";
    // The cross reaches the full size of 2 along both axes, unlike the square.
    EXPECT_EQ(dynamic_cast<MarkerItem*>(cross[0])->outline().elementAt(0), QPointF(-2, -2));
}

TEST(CanvasResultKinds, HeadConditionTexts) {
    // 0 and 6 lie just outside the known codes 1 to 5 and share the general text.
    const std::pair<long long, const char*> cases[] = {{1, "Shear + Moment"},
                                                       {2, "Shear + Slope"},
                                                       {3, "Shear + Rotational Stiffness"},
                                                       {4, "Deflection + Moment"},
                                                       {5, "Deflection + Slope"},
                                                       {0, "Pile-head load"},
                                                       {6, "Pile-head load"}};
    for (const auto& [bc, text] : cases) EXPECT_EQ(head_condition_label(bc), text);
    // kind_by_key looks up the table's keys alone: "ei" has a row there although the pile diagram
    // does not use it, while "p" has none and is resolved by force_kind, so callers holding "p"
    // must expect null here.
    EXPECT_EQ(kind_by_key("ei")->title, "Mobilized Pile EI");
    EXPECT_EQ(kind_by_key("p"), nullptr);
}

}  // namespace
}  // namespace kelvara::drawing::canvas
