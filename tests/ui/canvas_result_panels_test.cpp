// The result panels: tick steps and grids, the layout from the viewport,
// the kinds drawn, value ranges and axes, curves of every load case
// (without the values that are no numbers), the load-test points, the
// depth axis, the legend and the fit.
#include <algorithm>
#include <string>

#include <QFontInfo>
#include <QGraphicsPathItem>
#include "drawing/canvas/canvas_text.h"

#include "canvas_result_fixture.h"
#include "canvas_test_support.h"
#include "drawing/canvas/axis_ticks.h"
#include "drawing/canvas/curve_item.h"
#include "drawing/canvas/measured_points.h"
#include "drawing/canvas/result_kinds.h"
#include "drawing/canvas/result_panels.h"
#include "drawing/common/number_text.h"

namespace kelvara::drawing::canvas {
namespace {

using test::diverged;
using test::not_run;
using test::result;

// Draws hand-made load-case results onto a fresh QGraphicsScene and reads the drawing back from
// its items: texts, lines, rectangles, curves and measured points, told apart by type, pen, fill
// and position. The first tests call the tick, grid and layout helpers directly; the later ones go
// through draw_result_panels and check its DrawOutput beside the scene. Results come from the
// fixture, whose values run from -n/2 to n/2 - 1 times a scale, so expected labels and positions
// can be worked out by hand. DrawInput holds pointers to the project and the results, so both must
// outlive the call.
TEST(CanvasAxisTicks, NiceStepsAreOneTwoOrFiveTimesAPowerOfTen) {
    const double nan = std::nan("");
    // Spans that give no usable step, namely 0, a negative, NaN and infinity, fall back to a step
    // of 1. The rest take span / target and go up to the next 1, 2 or 5 times a power of ten: 7.3
    // / 5 = 1.46 gives 2, 100 / 3 = 33.3 gives 50 and 25 / 4 = 6.25 gives 10. A target of 0 counts
    // as 1, so a span of 10 keeps a step of 10.
    const std::tuple<double, double, double> cases[] = {
        {0, 5, 1.0},     {-5, 5, 1.0},  {nan, 5, 1.0},    {HUGE_VAL, 5, 1.0}, {10, 5, 2.0},       {7.3, 5, 2.0},
        {3, 5, 1.0},     {0.0123, 5, 0.005}, {1, 5, 0.2}, {100, 3, 50.0},     {25, 4, 10.0},      {10, 0, 10.0},
        {1000000, 14, 100000.0},
    };
    for (const auto& [span, target, step] : cases) EXPECT_EQ(nice_step(span, target), step) << span << " " << target;
}

// The ticks are the multiples of the step that lie within lo and hi, compared without a tolerance.
// Adding 0.2 to 0.4 gives 0.6000000000000001, which the table expects as it is, while zero must
// come out as 0 and not as a small remainder near it.
TEST(CanvasAxisTicks, TicksComeByRepeatedAdditionWithAnExactZero) {
    struct Case {
        double lo, hi, n;
        std::vector<double> ticks;
    };
    // -1.7 to 1.7 with a target of 4 asks for 0.85 and gets a step of 1, so the ticks are -1, 0
    // and 1. An interval of no width gets the fallback step of 1: at 0 it still holds the tick 0,
    // at 0.5 it holds no multiple of 1 and the list is empty.
    const Case cases[] = {
        {-10, 10, 5, {-10.0, -5.0, 0.0, 5.0, 10.0}},
        {-1.7, 1.7, 4, {-1.0, 0.0, 1.0}},
        {0, 23.4, 6, {0.0, 5.0, 10.0, 15.0, 20.0}},
        {-3e-7, 3e-7, 5, {-2e-7, 0.0, 2e-7}},
        {-0.3, 0.7, 5, {-0.2, 0.0, 0.2, 0.4, 0.6000000000000001}},
        {0, 0, 5, {0.0}},
        {0.5, 0.5, 5, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(axis_ticks(c.lo, c.hi, c.n), c.ticks) << c.lo << " " << c.hi;
    // A target of 1000 over 0 to 1000 gives a step of 1 and would make 1001 ticks. The list ends
    // after 40, counted from the low end, so the last one is 39 and the rest of the axis has none.
    const std::vector<double> capped = axis_ticks(0, 1000, 1000);
    ASSERT_EQ(capped.size(), 40U);
    EXPECT_EQ(capped.back(), 39.0);
}

// add_fine_grid divides the distance between two ticks by five and draws a line at each fifth that
// is not itself a tick. It goes on for less than one tick distance beyond the first and the last
// tick: for 0, 10, 20 the lines run from -8 to 28 in steps of 2. The bounds then leave out what
// falls outside the panel.
TEST(CanvasAxisTicks, FineLinesRunBetweenAndBeyondTheTicksInsideThePanel) {
    struct Case {
        std::vector<double> ticks;
        std::pair<double, double> bounds;
        std::vector<double> lines;
    };
    // With bounds of -3 to 21 the lines at -8, -6 and -4 and those from 22 up are gone. One tick,
    // or two ticks at the same place, give no distance to divide, so no line is drawn.
    const Case cases[] = {
        {{0, 10, 20}, {-100, 100}, {-8, -6, -4, -2, 2, 4, 6, 8, 12, 14, 16, 18, 22, 24, 26, 28}},
        {{0, 10, 20}, {-3, 21}, {-2, 2, 4, 6, 8, 12, 14, 16, 18}},
        {{5}, {-100, 100}, {}},
        {{5, 5}, {-100, 100}, {}},
    };
    for (const Case& c : cases) {
        QGraphicsScene scene;
        // The mapping is the identity, so a line's place in the scene is the axis value itself.
        // The flag true asks for upright lines, here from y 0 to 50.
        add_fine_grid(scene, c.ticks, [](double v) { return v; }, 0, 50, true, QPen(), c.bounds);
        std::vector<double> xs;
        for (const auto* l : test::items_of<QGraphicsLineItem>(scene)) {
            EXPECT_EQ(l->line().y1(), 0);
            EXPECT_EQ(l->line().y2(), 50);
            xs.push_back(l->line().x1());
        }
        // The order in which the items come back is not what is tested, so the positions are
        // sorted before they are compared in pairs. The sizes must match first, or the loop could
        // read past the shorter list.
        std::sort(xs.begin(), xs.end());
        ASSERT_EQ(xs.size(), c.lines.size());
        for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.lines[i], 1e-9);
    }
    // Steps of a fifth of 1e-300 would need an endless number of lines to cross an interval of
    // ordinary size, so their number has to be bounded. The test asks for no more than 400 items
    // and leaves the exact number open.
    QGraphicsScene scene;
    add_fine_grid(scene, {0.0, 1e-300}, [](double v) { return v; }, 0, 1, false, QPen(), {-1, 1});
    EXPECT_LE(scene.items().size(), 400) << "a step too small to move stops at the cap";
}

// The expected values follow two rules. The height is the viewport's less 105, held between 420
// and 620: 600 gives 495, 1000 gives 620. The width is 0.92 of what the viewport's proportions
// give at a height of ph + 105, less 190 and less 34 for each gap between panels, shared among the
// panels and then held between its least and its greatest value.
TEST(CanvasResultPanels, TheLayoutFollowsTheViewport) {
    struct Case {
        double w, h;
        int n;
        double ph, pw;
    };
    // For 1400 x 700 and four panels ph is 595 and 0.92 * 2 * 700 = 1288; less 190 and 3 * 34 this
    // leaves 996, so each panel is 249 wide. For 400 x 1000 and two panels the same sum gives
    // 21.4, and the least width of 170 takes over. A viewport of 0 x 0 gets the least sizes,
    // although its proportions cannot be computed.
    const Case cases[] = {
        {300, 400, 1, 420, 360},          // at least 360 for one panel
        {980, 400, 1, 420, 0.92 * (980.0 / 400) * 525 - 190},
        {980, 600, 1, 495, std::max(360.0, 0.92 * (980.0 / 600) * 600 - 190)},
        {400, 1000, 2, 620, 170},         // at least 170 for more
        {980, 1000, 2, 620, (0.92 * 0.98 * 725 - 190 - 34) / 2},
        {20000, 500, 1, 420, 3 * 420.0},  // never wider than three times its height
        {1400, 700, 4, 595, (0.92 * 2 * 700 - 190 - 3 * 34) / 4},
        {0, 0, 1, 420, 360},
    };
    for (const Case& c : cases) {
        const detail::PanelLayout l = detail::panel_layout(c.w, c.h, c.n);
        EXPECT_DOUBLE_EQ(l.ph, c.ph) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(l.pw, c.pw) << c.w << "x" << c.h;
    }
    // The counts agree with one tick for each 50 units of length, rounded and held between the
    // last two arguments: 249 / 50 gives 5, 595 / 50 gives 12, and 100 / 50 gives 2, which is
    // raised to 3. A second argument of 10 multiplies the room, and the upper limit of 14 or 16
    // applies.
    EXPECT_EQ(detail::tick_target(249, 1.0, 3, 14), 5);
    EXPECT_EQ(detail::tick_target(249, 10.0, 3, 14), 14);
    EXPECT_EQ(detail::tick_target(100, 1.0, 3, 14), 3);
    EXPECT_EQ(detail::tick_target(595, 1.0, 4, 16), 12);
    EXPECT_EQ(detail::tick_target(595, 10.0, 4, 16), 16);
}

// The panels' frames a drawing of these kinds puts on the scene, and the
// texts it writes there.
struct DrawnPanels {
    int frames = 0;
    std::vector<QString> texts;
    // Counts every item on the scene, so that 0 proves an empty scene and not merely one without
    // panels.
    qsizetype items = 0;
};

// Draws on a scene of its own and copies out what the tests compare, as the items are gone once
// the scene is destroyed on return. Completeness is checked here, so each caller also states that
// leaving a kind out does not make the drawing incomplete.
DrawnPanels panels_drawn(const std::vector<core::runs::LoadCaseResult>& rs, const std::vector<std::string>& kinds) {
    QGraphicsScene scene;
    core::Project p;
    const DrawOutput out = draw_result_panels(scene, {.project = &p, .results = &rs}, kinds);
    EXPECT_TRUE(out.complete);
    DrawnPanels drawn;
    // A frame is known by its white fill and a height over 100. That is well under the least panel
    // height of 420 and keeps smaller white rectangles out of the count.
    for (const auto* r : test::items_of<QGraphicsRectItem>(scene))
        if (r->brush().color() == QColor("#FFFFFF") && r->rect().height() > 100) ++drawn.frames;
    for (const auto* t : test::items_of<CanvasText>(scene)) drawn.texts.push_back(t->text());
    // Sorted so that two drawings can be compared as whole lists, whatever order their items come
    // back in.
    std::sort(drawn.texts.begin(), drawn.texts.end());
    drawn.items = scene.items().size();
    return drawn;
}

// The fixture fills y, slope, moment, shear, soil_p and es and puts nothing into stress, curvature
// and ei. A kind without values takes no panel, so of moment, stress, curvature and ei one panel
// remains. An empty list of kinds stands for a default set of four.
TEST(CanvasResultPanels, AKindWithoutValuesIsLeftOutWithItsPanel) {
    std::vector<core::runs::LoadCaseResult> rs = {result(1, 5), result(2, 5)};
    struct Case {
        const char* what;
        std::vector<std::string> kinds;
        int panels;
    };
    const Case cases[] = {
        {"the default kinds", {}, 4},
        {"the kinds without values left out", {"moment", "stress", "curvature", "ei"}, 1},
        {"a deflection and a stress without values", {"y", "stress"}, 1},
        {"an unknown kind", {"nonsense"}, 1},
        {"only kinds without values", {"stress"}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(panels_drawn(rs, c.kinds).frames, c.panels) << c.what;
    // An unknown name falls back to the deflection, while a known kind without values draws
    // nothing at all: no frame, no legend and no empty panel.
    EXPECT_EQ(panels_drawn(rs, {"nonsense"}).texts, panels_drawn(rs, {"y"}).texts) << "drawn as the deflection";
    EXPECT_EQ(panels_drawn(rs, {"stress"}).items, 0) << "nothing is drawn";
    // The list holds a single value for five depths, and the first case still has none.
    rs[1].solve.ei = core::Value(core::List{core::Value(1.0)});
    EXPECT_EQ(panels_drawn(rs, {"ei"}).frames, 1) << "one result with values is enough";
}

// Collects the texts of the whole scene: titles, value labels, depth labels and legend rows alike.
std::vector<QString> panel_texts(const QGraphicsScene& scene) {
    std::vector<QString> out;
    for (const auto* t : test::items_of<CanvasText>(scene)) out.push_back(t->text());
    return out;
}

// Matches a whole text and not a part of one, so "LC1" is not met by "LC10", nor "0" by "10". It
// does not tell where on the scene the text stands.
bool has_text(const QGraphicsScene& scene, const QString& text) {
    const auto all = panel_texts(scene);
    return std::find(all.begin(), all.end(), text) != all.end();
}

// Every seventh case, from LC4 on, is a placeholder with NaN at each node. The solved cases grow
// with their number up to LC100 with a scale of 1, whose values run from -25.5 to 24.5. The larger
// magnitude counts for both sides, so the range is symmetric about zero.
TEST(CanvasResultPanels, CasesThatDidNotRunAddNothingButTheirLegendRow) {
    core::Project p;
    std::vector<core::runs::LoadCaseResult> rs;
    for (int i = 0; i < 100; ++i) rs.push_back(i % 7 == 3 ? not_run(i + 1, 51) : result(i + 1, 51, 0.01 * (i + 1)));
    // The damaged cases, LC6 and LC7, are both solved ones, so leaving out unsolved cases would
    // not be enough: each value has to be tested. The infinity matters most, as it would otherwise
    // become the range and leave no scale for the other values.
    rs[5].solve.moment[10] = std::nan("");
    rs[6].solve.moment[11] = -HUGE_VAL;
    QGraphicsScene scene;
    const DrawOutput out = draw_result_panels(scene, {.project = &p, .results = &rs});
    EXPECT_TRUE(out.complete);
    EXPECT_TRUE(test::all_finite(scene)) << "no segment, marker or label of a value that is no number";
    ASSERT_TRUE(out.fit);
    EXPECT_FALSE(out.fit->rect.isEmpty());
    // Unlike the schematic, the result panels ask for the scene rectangle to be set with the fit
    // and hand out no elevation ruler.
    EXPECT_TRUE(out.fit->set_scene_rect);
    EXPECT_FALSE(out.elevation_ruler);
    for (int i = 1; i <= 100; ++i) EXPECT_TRUE(has_text(scene, QStringLiteral("LC%1").arg(i))) << i;
    // The value range comes from the finite values alone: 25.5 for the
    // largest case, whatever the damaged nodes hold, and 5% beyond it at
    // the frame (26.775).
    EXPECT_TRUE(has_text(scene, QStringLiteral("26.8"))) << "the end label of the range";
    EXPECT_TRUE(has_text(scene, QStringLiteral("-26.8")));
}

// A case without a solution never sets the value range while a solved case
// has values: its last iterate, kilometres off, would flatten the solved
// curves onto the zero line. Its curve is cut at the frame, so the fit is
// the panels'. With no solved values to fit, every case sets the range.
TEST(CanvasResultPanels, TheRangeIsTheSolvedCasesAndAnUnsolvedCurveIsCutAtTheFrame) {
    struct Case {
        const char* what;
        std::vector<core::runs::LoadCaseResult> results;
        // The case whose curve spans the panel.
        int widest;
    };
    // With 21 nodes the values are -10.5 to 9.5 times the scale. The diverged case at 75 reaches
    // -787.5, yet beside a solved case of scale 1 the range stays at 11.025. In the third case the
    // solved values are all zero and give no range, so the diverged case sets it.
    const Case cases[] = {
        {"a diverged case among solved ones", {diverged(1, 21, 75.0), result(2, 21, 1.0), result(3, 21, 0.7)}, 1},
        {"every case unsolved", {diverged(1, 21, 75.0), diverged(2, 21, 1.0)}, 0},
        {"the solved case all zeros", {diverged(1, 21, 75.0), result(2, 21, 0.0)}, 0},
        {"a case not run beside a solved one", {not_run(1, 21), result(2, 21, 1.0)}, 1},
    };
    // The same checks run with and without a least text size, which may change the labels but must
    // not change the range or where a curve is cut.
    struct Mode {
        const char* name;
        DrawInput in;
    };
    core::Project p;
    const Mode modes[] = {
        {"report figure", {.project = &p, .view_size = QSizeF(980, 650)}},
        {"window chart", {.project = &p, .view_size = QSizeF(560, 400), .least_text_px = 11.0}},
    };
    for (const Case& c : cases)
        for (const Mode& m : modes) {
            SCOPED_TRACE(std::string(c.what) + " in the " + m.name);
            DrawInput in = m.in;
            // The modes leave the results unset. Each case lends its own, which live in the table
            // for the whole loop.
            in.results = &c.results;
            QGraphicsScene scene;
            const DrawOutput out = draw_result_panels(scene, in, {"shear"});
            ASSERT_TRUE(out.complete);
            // Shear is the only kind asked for, so there is one panel, and its white rectangle
            // starts at y 0.
            QRectF frame;
            for (const auto* r : test::items_of<QGraphicsRectItem>(scene))
                if (r->brush().color() == QColor("#FFFFFF") && r->rect().top() == 0.0 && r->rect().height() > 100)
                    frame = r->rect();
            ASSERT_FALSE(frame.isEmpty());
            // The widest curve covers 20 of the 22.05 value units between the frame's sides, 0.907
            // of the width, a little above the 0.85 asked for below. A range set by the wrong case
            // would fail this: against the range of the diverged case a solved curve of scale 1
            // would cover only about 0.012.
            double widest = 0.0;
            for (const auto* curve : test::items_of<CurveItem>(scene)) {
                QRectF reach;
                // A curve is kept as separate runs of points, so its reach is the union of theirs.
                // One without points leaves the rectangle null and is passed over, as it has no
                // sides to compare.
                for (const QPolygonF& run : curve->runs()) reach |= run.boundingRect();
                if (reach.isNull()) continue;
                EXPECT_GE(reach.left(), frame.left() - 1e-9) << "a curve past the frame's left side";
                EXPECT_LE(reach.right(), frame.right() + 1e-9) << "a curve past the frame's right side";
                // QColor::rgb() takes no account of transparency, so the alpha is tested
                // separately. The colour goes by the case's place in the list, counted from 0, and
                // not by its LC number.
                const QColor pen = curve->pen().color();
                if (pen.alpha() == 255 && pen.rgb() == load_case_color(c.widest).rgb())
                    widest = std::max(widest, reach.width());
            }
            // Values -10.5 to 9.5 times the scale, the range 5% beyond.
            EXPECT_GT(widest, 0.85 * frame.width());
            ASSERT_TRUE(out.fit);
            // Left uncut, the curve of scale 75 would be about 68 frame widths across (1500 /
            // 22.05), and the panel a sliver in the middle of the fit. Four widths leave room for
            // the axis, the legend and the margins.
            EXPECT_LT(out.fit->rect.width(), 4 * frame.width()) << "the fit reaches for a curve outside";
        }
}

// Zeros are values, so the panel is drawn, unlike that of a kind with no values. Their range would
// have no width to scale by, so 1e-30 on each side takes its place and shows in the end labels.
TEST(CanvasResultPanels, AKindOfZerosSpansTheSmallestRange) {
    core::Project p;
    std::vector<core::runs::LoadCaseResult> rs = {result(1, 5, 0.0)};
    QGraphicsScene scene;
    draw_result_panels(scene, {.project = &p, .results = &rs}, {"slope"});
    EXPECT_TRUE(has_text(scene, "1e-30"));
    EXPECT_TRUE(has_text(scene, "-1e-30"));
    EXPECT_TRUE(has_text(scene, "Slope")) << "the slope panel's title has no unit";
}

// The 300 x 400 view gives the least panel, 360 x 420, so value 0 stands at x 180 and a value v at
// 180 + 180 * v / 11.025. The positions below are worked out from that.
TEST(CanvasResultPanels, TheZeroTickHasALabelButNoDashDotLine) {
    core::Project p;
    std::vector<core::runs::LoadCaseResult> rs = {result(1, 21, 1.0)};
    QGraphicsScene scene;
    draw_result_panels(scene, {.project = &p, .results = &rs, .view_size = QSizeF(300, 400)}, {"y"});
    EXPECT_TRUE(has_text(scene, "0"));
    // Values -10.5 to 9.5, the axis ±11.025 (5% beyond), ticks every 5: the
    // label of -10 would run into the end label -11 and is left out; its
    // line stays.
    EXPECT_TRUE(has_text(scene, "-11"));
    EXPECT_FALSE(has_text(scene, "-10"));
    EXPECT_TRUE(has_text(scene, "-5"));
    // The line of -10 is looked for at 180 - 163.3 = 16.7. Only the label gives way to the end
    // label.
    bool line_at_minus_10 = false;
    for (const auto* l : test::items_of<QGraphicsLineItem>(scene))
        line_at_minus_10 |=
            l->pen().style() == Qt::CustomDashLine && std::fabs(l->line().x1() - (180 - 10 * 180 / 11.025)) < 1e-9;
    EXPECT_TRUE(line_at_minus_10);
    for (const auto* l : test::items_of<QGraphicsLineItem>(scene)) {
        // Labelled grid lines are picked out by their custom dash pattern. Upright ones belong to
        // values and level ones to depths.
        if (l->pen().style() != Qt::CustomDashLine) continue;
        const QLineF line = l->line();
        if (line.x1() == line.x2()) {
            EXPECT_NE(line.x1(), 180.0) << "value 0 is the panel's centre";
        }
        if (line.y1() == line.y2()) {
            // The nodes' depths run from 0 to 20, round numbers that fall on the frame's top and
            // bottom, where the frame is already drawn.
            EXPECT_GT(line.y1(), 0.0);
            EXPECT_LT(line.y1(), 420.0) << "no labelled depth line on the top or bottom edge";
        }
    }
}

// The visible span of a value label: its text without the document margin.
std::pair<double, double> visible_span(const CanvasText& t) {
    // Worked out in the text's own units, so it holds only for labels at a scale of 1 that are not
    // inside another item. The test of the least text size, whose texts are scaled, uses the scene
    // rectangle instead.
    const double left = t.pos().x() + t.margin();
    return {left, left + t.boundingRect().width() - 2 * t.margin()};
}

// The largest value of a kind lies inside the frame, not on its line, and
// a tick label never comes so close to an end label that the two read as
// one number.
TEST(CanvasResultPanels, TheLargestValueStandsInsideTheFrameAndEndLabelsStandApart) {
    // The scales cover many magnitudes and leading digits, because both the length of the labels
    // and the distance of the outermost tick from the end of the range depend on them.
    for (const double scale : {0.0013, 0.00912, 0.0456, 1.0, 3.3, 47.0, 123.4, 2.2e5}) {
        SCOPED_TRACE(scale);
        core::Project p;
        std::vector<core::runs::LoadCaseResult> rs = {result(1, 21, scale), result(2, 21, 0.4 * scale)};
        for (const double w : {300.0, 520.0, 900.0}) {
            QGraphicsScene scene;
            draw_result_panels(scene, {.project = &p, .results = &rs, .view_size = QSizeF(w, 500)}, {"y"});
            QRectF frame;
            for (const auto* r : test::items_of<QGraphicsRectItem>(scene))
                if (r->rect().top() == 0.0 && r->rect().width() > frame.width()) frame = r->rect();
            ASSERT_FALSE(frame.isEmpty());
            for (const auto* curve : test::items_of<CurveItem>(scene)) {
                QRectF reach;
                for (const QPolygonF& run : curve->runs()) reach |= run.boundingRect();
                // The range goes 5% beyond the largest magnitude: 10.5 of 11.025 leaves 0.525, or
                // 4.8% of the half width, so 4% is asked for. The right side leaves more, since
                // the largest positive value is only 9.5 times the scale.
                EXPECT_GT(reach.left() - frame.left(), 0.04 * frame.width() / 2) << "a curve on the left frame";
                EXPECT_GT(frame.right() - reach.right(), 0.04 * frame.width() / 2) << "a curve on the right frame";
            }
            // End labels and tick labels stand in the same row and are told apart by colour alone.
            // If the end labels' colour changes it has to change here too; the count of two below
            // would catch it.
            std::vector<std::pair<double, double>> ends, ticks;
            for (const auto* t : test::items_of<CanvasText>(scene)) {
                if (t->pos().y() >= 0 || t->pos().y() < -30) continue;  // value labels stand just above the frame
                (t->color() == QColor("#7A868F") ? ends : ticks).push_back(visible_span(*t));
            }
            ASSERT_EQ(ends.size(), 2u);
            // Two labels stand apart when one ends at least 10 units before the other begins,
            // whichever of them is on the left.
            for (const auto& [a, b] : ticks)
                for (const auto& [ea, eb] : ends) EXPECT_TRUE(b + 10.0 <= ea || a >= eb + 10.0) << w;
        }
    }
}

// The numbers of a value axis never touch: moments of millions in lb-in,
// in the report's chart of one kind (drawn for a 980 x 650 view) and in
// the window's panels of every width, take fewer ticks rather than run
// "-2000000-1500000" together.
TEST(CanvasResultPanels, NeighbouringTickNumbersStandApart) {
    // The first chart is a single wide panel; the second shares the width among four, where the
    // numbers have less room.
    const std::vector<std::vector<std::string>> charts = {{"moment"}, {"y", "slope", "moment", "shear"}};
    // The largest scale gives stored values up to about 2e7 (10.5 * 1.9e6), while 1.0 gives short
    // labels for which more ticks fit.
    for (const double scale : {1.0, 47.0, 1.1e5, 2.2e5, 1.2e6, 1.9e6}) {
        core::Project p;
        p.options.units = "US";
        std::vector<core::runs::LoadCaseResult> rs = {result(1, 21, scale)};
        for (const auto& kinds : charts) {
            for (const double w : {300.0, 520.0, 980.0, 1500.0}) {
                SCOPED_TRACE(std::to_string(scale) + " in " + std::to_string(w) + " for " + kinds.front());
                QGraphicsScene scene;
                draw_result_panels(scene, {.project = &p, .results = &rs, .view_size = QSizeF(w, 650)}, kinds);
                std::vector<std::pair<double, double>> spans;
                for (const auto* t : test::items_of<CanvasText>(scene)) {
                    if (t->pos().y() >= 0 || t->pos().y() < -30) continue;  // the value labels' row
                    spans.push_back(visible_span(*t));
                }
                // Sorted by left edge, each text has only the one before it to clear. The spans of
                // all panels are in one list, so the last label of one panel and the first of the
                // next are checked against each other as well.
                std::sort(spans.begin(), spans.end());
                // Without this, a chart that had lost its numbers would pass the loop below with
                // nothing compared.
                ASSERT_GE(spans.size(), 3u);
                for (std::size_t i = 1; i < spans.size(); ++i)
                    EXPECT_GE(spans[i].first - spans[i - 1].second, 4.0)
                        << "texts at " << spans[i - 1].first << " and " << spans[i].first;
            }
        }
    }
}

// A view 525 high gives a panel of 420. A tip at 10.3 then lies about 12 units below the tick of
// 10, too near for a second label; a tip at 11 lies about 38 below it and gets its own.
TEST(CanvasResultPanels, TheDepthAxisLabelsTheTipOnlyWhenNoTickIsNearIt) {
    for (const auto& [depth, tip_label] : {std::pair{10.3, false}, {11.0, true}}) {
        core::Project p;
        std::vector<core::runs::LoadCaseResult> rs = {result(1, 3)};
        // Three depths for the three values the fixture made, as value and depth belong together
        // by their index.
        rs[0].solve.depth = {0.0, depth / 2, depth};
        QGraphicsScene scene;
        draw_result_panels(scene, {.project = &p, .results = &rs, .view_size = QSizeF(400, 525)}, {"y"});
        EXPECT_TRUE(has_text(scene, "Depth (m)"));
        EXPECT_TRUE(has_text(scene, "0"));
        EXPECT_TRUE(has_text(scene, "10"));
        EXPECT_EQ(has_text(scene, drawing::common::fmt_num(depth)), tip_label) << depth;
    }
}

// Ticks are chosen in feet, after the conversion from inches: 240 in is 20 ft, with ticks at 10
// and 20. Ticks chosen in inches would give uneven numbers, such as 4.17 ft for 50 in.
TEST(CanvasResultPanels, DepthsAreLabelledInTheDisplayedUnit) {
    core::Project p;
    p.options.units = "US";
    std::vector<core::runs::LoadCaseResult> rs = {result(1, 3)};
    rs[0].solve.depth = {0.0, 120.0, 240.0};  // inches: 20 ft
    QGraphicsScene scene;
    draw_result_panels(scene, {.project = &p, .results = &rs}, {"y"});
    EXPECT_TRUE(has_text(scene, "Depth (ft)"));
    for (const char* tick : {"0", "10", "20"}) EXPECT_TRUE(has_text(scene, tick)) << tick;
    EXPECT_FALSE(has_text(scene, "240")) << "not in the stored inches";
    EXPECT_TRUE(has_text(scene, "Lateral Deflection (in)"));
}

// A column is filled from top to bottom before the next one opens. The positions checked are those
// of the texts, which begin 30 units to the right of their column's left side.
TEST(CanvasResultPanels, TheLegendFillsColumnsOfRowsAndNamesCombinations) {
    core::Project p;
    std::vector<core::runs::LoadCaseResult> rs;
    for (int i = 0; i < 21; ++i) rs.push_back(result(i + 1, 5));
    // The tooltip of this case's legend row takes its words from the type.
    rs[0].bc_type = 3;
    QGraphicsScene scene;
    draw_result_panels(scene, {.project = &p, .results = &rs, .view_size = QSizeF(300, 400)}, {"y"});
    // One panel 360 wide and 420 high: 20 rows a column; the 21st case opens
    // the second column, 86 to the right, at the top.
    const double legend_x = 360 + 24;
    CanvasText* first = nullptr;
    CanvasText* last = nullptr;
    for (auto* t : test::items_of<CanvasText>(scene)) {
        if (t->text() == "LC1") first = t;
        if (t->text() == "LC21") last = t;
    }
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->pos(), QPointF(legend_x + 30, 0));
    EXPECT_EQ(last->pos(), QPointF(legend_x + 86 + 30, 0));
    EXPECT_EQ(first->toolTip(), "Shear + Rotational Stiffness");
    EXPECT_TRUE(has_text(scene, "Load cases"));

    // One case with a display name is enough to change the heading of the whole legend. Drawing
    // again clears the scene, so first and last must not be used from here on.
    rs[4].display_name = "Strength I";
    draw_result_panels(scene, {.project = &p, .results = &rs}, {"y"});
    EXPECT_TRUE(has_text(scene, "Combinations"));
    EXPECT_TRUE(has_text(scene, "Strength I"));
    EXPECT_TRUE(has_text(scene, "LC1")) << "the others keep their numbers";
}

// A point is drawn when its kind has a panel and its value is a number. In a point x is the depth
// and y the value, as the tooltips show. Level a therefore adds one deflection, b one moment and c
// one deflection, which makes the counts 2, 1, 3 and 0 of the table.
TEST(CanvasResultPanels, MeasuredProfilesWidenTheirPanelAndNameThemselvesInTheLegend) {
    core::Project p;
    p.options.use_load_test_data = true;
    p.load_test.enabled = true;
    p.load_test.has_deflection = true;
    p.load_test.has_bending = true;
    core::LoadTestLevel a;
    a.deflection = {{.x = 1.0, .y = 40.0}, {.x = 2.0, .y = std::nan("")}};
    core::LoadTestLevel b;  // no deflection profile
    b.moment = {{.x = 3.0, .y = 1.0}};
    core::LoadTestLevel c;
    c.deflection = {{.x = 2.0, .y = 1.0}};
    p.load_test.points = {a, b, c};
    std::vector<core::runs::LoadCaseResult> rs = {result(1, 5)};
    struct Case {
        std::vector<std::string> kinds;
        std::size_t points;
        const char* entry;
    };
    // The legend entry names the measured kinds on show, joined by a slash. With none of them on a
    // panel it keeps a general name instead of going away.
    const Case cases[] = {
        {{"y", "shear"}, 2, "● Measured deflection (load test)"},
        {{"moment"}, 1, "● Measured moment (load test)"},
        {{"y", "moment"}, 3, "● Measured deflection / moment (load test)"},
        {{"shear"}, 0, "● Measured profile (load test)"},
    };
    for (const Case& k : cases) {
        QGraphicsScene scene;
        draw_result_panels(scene, {.project = &p, .results = &rs}, k.kinds);
        // One item can hold many points, so the sizes are added up and the items are not counted.
        std::size_t measured = 0;
        for (const MeasuredPoints* m : test::items_of<MeasuredPoints>(scene)) measured += m->size();
        EXPECT_EQ(measured, k.points) << k.kinds.front();
        EXPECT_TRUE(has_text(scene, QString::fromUtf8(k.entry))) << k.entry;
        // And in the rows a list beside a chart without room for its
        // legend shows, last, as in the chart.
        const std::vector<LegendRow> rows =
            result_legend_rows({.project = &p, .results = &rs, .result_kinds = k.kinds});
        // The list must agree with the legend in the scene: one row for each case and one for the
        // measured points.
        ASSERT_EQ(rows.size(), rs.size() + 1);
        EXPECT_EQ(rows.back().text, QString::fromUtf8(k.entry));
        EXPECT_TRUE(test::all_finite(scene));
        // The computed deflections reach no further than -2.5, so 42 = 40 * 1.05 can only come
        // from the measured point.
        if (k.kinds.front() == "y") {
            EXPECT_TRUE(has_text(scene, "42")) << "the range reaches the measured 40, 5% beyond it at the frame";
        }
    }
    QGraphicsScene scene;
    draw_result_panels(scene, {.project = &p, .results = &rs}, {"y"});
    // Levels are numbered by their place in the project: c is level 3 although b has no
    // deflection, and the NaN point of a leaves no tooltip behind.
    std::vector<QString> tips;
    for (const MeasuredPoints* m : test::items_of<MeasuredPoints>(scene))
        for (std::size_t i = 0; i < m->size(); ++i) tips.push_back(m->tip_of(i));
    std::sort(tips.begin(), tips.end());
    EXPECT_EQ(tips, (std::vector<QString>{"Load test level 1: depth 1, value 40", "Load test level 3: depth 2, value 1"}));
    // This option alone takes away the legend entry and the extra row, although the load test
    // itself stays enabled.
    p.options.use_load_test_data = false;
    draw_result_panels(scene, {.project = &p, .results = &rs}, {"y"});
    EXPECT_FALSE(has_text(scene, QString::fromUtf8("● Measured deflection (load test)")));
    EXPECT_EQ(result_legend_rows({.project = &p, .results = &rs, .result_kinds = {"y"}}).size(), rs.size());
}

// The fit is the scene's bounding rectangle, widened until the panel's middle is its centre, then
// enlarged by 3% of its width at each side and 4% of its height at top and bottom. Without the
// widening, the legend on the right would push the panel off centre.
TEST(CanvasResultPanels, TheFitKeepsThePanelsInTheMiddleWithMargins) {
    core::Project p;
    std::vector<core::runs::LoadCaseResult> rs;
    for (int i = 0; i < 60; ++i) rs.push_back(result(i + 1, 5));  // a legend of three columns
    QGraphicsScene scene;
    const DrawOutput out = draw_result_panels(scene, {.project = &p, .results = &rs, .view_size = QSizeF(300, 400)}, {"y"});
    ASSERT_TRUE(out.fit);
    const QRectF r = scene.itemsBoundingRect();
    const double middle = 180.0;
    // The side that reaches farther from the middle sets half the width, and the other side is
    // filled up with empty space.
    const double half = std::max(middle - r.left(), r.right() - middle);
    const QRectF widened(middle - half, r.top(), 2 * half, r.height());
    // QRectF compares with a small tolerance, so the rounding in these sums does not matter.
    EXPECT_EQ(out.fit->rect, widened.adjusted(-0.03 * widened.width(), -0.04 * widened.height(), 0.03 * widened.width(),
                                              0.04 * widened.height()));
    EXPECT_DOUBLE_EQ(out.fit->rect.center().x(), middle);
}

// A null pointer and an empty list both count as no results. The scene is cleared all the same, so
// an earlier drawing does not stay on show, and no fit is asked for.
TEST(CanvasResultPanels, NoResultsLeaveTheSceneEmptyAndTheFitPending) {
    core::Project p;
    const std::vector<core::runs::LoadCaseResult> none;
    // The cast gives both entries of the list the same pointer type, without which the loop would
    // not compile.
    for (const auto* rs : {static_cast<const std::vector<core::runs::LoadCaseResult>*>(nullptr), &none}) {
        QGraphicsScene scene;
        scene.addRect(0, 0, 1, 1);
        const DrawOutput out = draw_result_panels(scene, {.project = &p, .results = rs});
        EXPECT_TRUE(scene.items().isEmpty());
        EXPECT_FALSE(out.fit);
        EXPECT_FALSE(out.elevation_ruler);
    }
}

// Zoomed out under a least text size, every text shows at least at that
// size, and neither the numbers nor the panels' titles run into each
// other: a panel takes fewer numbers, shows one end's number when both do
// not fit, and wraps its title's words onto lines, never cutting one
// short; zoomed out so far that a word is wider than its panel, the title
// is left out.
TEST(CanvasResultPanels, TextsRaisedToALeastSizeShowAtItAndStandApart) {
    core::Project p;
    // Values such as 0.297 (10.5 * 0.0283) make labels of several digits, and four panels in a
    // view 560 wide leave them little room.
    const std::vector<core::runs::LoadCaseResult> rs = {result(1, 21, 0.0283), result(2, 21, 0.011)};
    const std::vector<std::string> kinds = {"y", "moment", "shear", "soil_p"};
    for (const double least : {11.0, 16.0}) {
        for (const double scale : {0.4, 0.6, 0.9}) {
            SCOPED_TRACE(std::to_string(least) + " px at scale " + std::to_string(scale));
            QGraphicsScene scene;
            DrawInput in{.project = &p, .results = &rs, .view_size = QSizeF(560, 220)};
            // The first drawing serves to get the fit, which the second takes as the part of the
            // scene in view. The scale is set by hand and not derived from the fit, so that
            // several zooms can be tried on the same project.
            const DrawOutput fitted = draw_result_panels(scene, in, kinds);
            ASSERT_TRUE(fitted.fit);
            in.view_rect = fitted.fit->rect;
            in.view_scale = scale;
            in.least_text_px = least;
            draw_result_panels(scene, in, kinds);
            std::vector<std::pair<QRectF, QString>> numbers;
            std::vector<std::pair<QRectF, QString>> titles;
            for (const auto* t : test::items_of<CanvasText>(scene)) {
                // The size on screen is the font's pixel size times the item's scaling in the
                // scene times the scale of the view. Legend rows are measured too, as they are
                // passed over only after this check.
                const double on_screen = QFontInfo(t->font()).pixelSize() * t->sceneTransform().m22() * scale;
                EXPECT_GE(on_screen * (1 + 1e-9), least) << t->text().toStdString();
                if (t->parentItem() != nullptr) continue;  // the legend's rows
                // The margin grows with the item, so it is scaled before it is taken off the scene
                // rectangle.
                const double m = t->margin() * t->scale();
                const QRectF shown = t->sceneBoundingRect().adjusted(m, m, -m, -m);
                bool number = false;
                // A text that reads as a number is an axis label. The rest are panel titles,
                // except for the depth axis's title, which is set aside.
                t->text().toDouble(&number);
                if (number) {
                    numbers.emplace_back(shown, t->text());
                } else if (t->text() != QStringLiteral("Depth (m)")) {
                    titles.emplace_back(shown, t->text());
                }
            }
            // Titles whole, each of all four where the panels have room
            // for their words.
            for (const auto& [rect, title] : titles) {
                EXPECT_FALSE(title.contains(QChar(0x2026))) << title.toStdString();
            }
            // At the smaller scales a title may be left out for want of room, so their number is
            // checked only at 0.9.
            if (scale >= 0.9) {
                EXPECT_EQ(titles.size(), kinds.size());
            }
            // Numbers are compared with numbers and titles with titles, each pair once. The depth
            // axis's numbers are in the same list as those of the value axes, so they must keep
            // clear of each other as well.
            for (const auto* texts : {&numbers, &titles})
                for (std::size_t i = 0; i < texts->size(); ++i)
                    for (std::size_t j = i + 1; j < texts->size(); ++j)
                        EXPECT_FALSE((*texts)[i].first.intersects((*texts)[j].first))
                            << (*texts)[i].second.toStdString() << " and " << (*texts)[j].second.toStdString();
        }
    }
}

}  // namespace
}  // namespace kelvara::drawing::canvas
