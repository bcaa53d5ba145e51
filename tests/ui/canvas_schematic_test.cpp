// The 2D schematic: set-up and early exits, the drawn pile length and
// section widths, the soil column with its slope and water, the pile
// sections with badges and joints, the batter, the loads on the load
// steps, the fit request, and projects that cannot be drawn as they are.
#include <QGraphicsItemGroup>
#include <QGraphicsPolygonItem>
#include <QGraphicsView>
#include <QTest>
#include <QTextBoundaryFinder>
#include "drawing/canvas/canvas_text.h"

#include "canvas_test_support.h"
#include "core/sections/registry.h"
#include "core/soil_models/registry.h"
#include "drawing/canvas/materials.h"
#include "drawing/canvas/schematic.h"
#include "drawing/canvas/section_items.h"

namespace kelvara::drawing::canvas {
namespace {

using detail::PILE_X;

// Builds small projects, draws each with draw_schematic on a fresh scene and checks both the
// DrawOutput and the items, found by colour, pen style, leading text or the data stored on them.
// The expected coordinates follow from one scale: 12 scene units to the metre, y downwards, the
// pile's head at (PILE_X, 0) and the ground below it by the head's height, so a 20 m pile ends at
// y 240. Many tests start from the same pile in clay and change only what they are about. Failures
// have to show in the DrawOutput and not as exceptions.
core::Section canvas_schematic_section(double top, double bottom, double diameter_mm, const char* type = "round_concrete") {
    core::Section s;
    s.type_key = type;
    s.top = top;
    s.bottom = bottom;
    // A diameter of 0 leaves the parameter out altogether, which makes a section without a known
    // width. The test of the default width relies on this.
    if (diameter_mm > 0) s.params.set("diameter", diameter_mm);
    return s;
}

// A 20 m pile of one 600 mm section in two layers of soft clay.
core::Project canvas_schematic_pile_in_clay() {
    // The layers reach 38 m, deeper than the pile, and both use the soil at index 0. The head
    // stands at ground level, so the ground is at y 0 unless a test moves it.
    core::Project p;
    p.pile_total_length = 20.0;
    p.sections = {canvas_schematic_section(0, 20, 600)};
    p.soils = {core::SoilMaterial{}};
    p.layers = {{.thickness = 8.0, .soil_idx = 0}, {.thickness = 30.0, .soil_idx = 0}};
    return p;
}

// Step 3 is not a load step, so a test that names no step gets a drawing without loads. Tests that
// need them pass 10.
DrawOutput draw(QGraphicsScene& scene, const core::Project& p, int step = 3) {
    return draw_schematic(scene, {.project = &p, .step = step});
}

// Sorted, so that the badges picked from it can be compared with a fixed list.
std::vector<QString> canvas_schematic_texts(const QGraphicsScene& scene) {
    std::vector<QString> out;
    for (const auto* t : test::items_of<CanvasText>(scene)) out.push_back(t->text());
    std::sort(out.begin(), out.end());
    return out;
}

// Gives the first match, or null when there is none. Callers keep the colon and the space in "L3:
// ", so that layer 30 is not taken for layer 3.
CanvasText* canvas_schematic_text_starting(const QGraphicsScene& scene, const QString& start) {
    for (auto* t : test::items_of<CanvasText>(scene))
        if (t->text().startsWith(start)) return t;
    return nullptr;
}

// The dash-dot pile axis, which runs from 3 below the head to 3 above the tip.
QLineF pile_axis(const QGraphicsScene& scene) {
    // The axis is known by its dash-dot pen alone. Without one an empty line comes back, which
    // equals none of the axes expected below.
    for (const auto* l : test::items_of<QGraphicsLineItem>(scene))
        if (l->pen().style() == Qt::DashDotLine) return l->line();
    return {};
}

// Lines marked as water are left out even when they have the colour asked for. The sort by x1 puts
// the left half of the ground before the right half, the order in which the slope test lists them.
std::vector<QLineF> canvas_schematic_lines_in(const QGraphicsScene& scene, const char* colour) {
    std::vector<QLineF> out;
    for (const auto* l : test::items_of<QGraphicsLineItem>(scene))
        if (l->pen().color() == QColor(colour) && !l->data(DATA_WATER).isValid()) out.push_back(l->line());
    std::sort(out.begin(), out.end(), [](const QLineF& a, const QLineF& b) { return a.x1() < b.x1(); });
    return out;
}

// A blank project is not drawn even with a pile and layers in it, and one without lengths has
// nothing to draw. Both clear the scene and count as complete, since having nothing to show is no
// failure. The ruler is still handed out, with elevation 0 at its origin.
TEST(CanvasSchematic, ABlankProjectOrOneWithoutLengthsLeavesTheSceneEmptyAndTheFitPending) {
    core::Project blank = canvas_schematic_pile_in_clay();
    blank.is_blank_project = true;
    core::Project nothing;
    nothing.pile_total_length = 0.0;
    core::Project us = nothing;
    us.options.units = "US";
    struct Case {
        const core::Project* p;
        double ppm;
    };
    // In US units the ruler's scale is per foot: 12 units a metre times 0.0254 * 12 = 0.3048
    // metres a foot gives 3.6576.
    for (const Case& c : {Case{&blank, 12.0}, Case{&nothing, 12.0}, Case{&us, 12.0 * 0.0254 * 12}}) {
        QGraphicsScene scene;
        scene.addRect(0, 0, 5, 5);  // what the last drawing left
        const DrawOutput out = draw(scene, *c.p);
        EXPECT_TRUE(scene.items().isEmpty());
        EXPECT_FALSE(out.model_3d);
        ASSERT_TRUE(out.elevation_ruler);
        EXPECT_EQ(out.elevation_ruler->elev0, 0.0);
        EXPECT_DOUBLE_EQ(out.elevation_ruler->ppm, c.ppm);
        EXPECT_FALSE(out.fit) << "a pending fit stays pending";
        EXPECT_TRUE(out.complete);
    }
}

// The sources are tried in turn: the total, the sum of the sections' lengths, the sum of the
// layers. A total counts only when it is positive and finite, so -5, NaN and infinity go on to the
// next source. With no source left the length is 0, and the pile has nothing to be drawn from.
TEST(CanvasSchematic, ThePileLengthFallsBackOnSectionLengthsThenOnTheSoil) {
    struct Case {
        double total;
        std::vector<double> section_lengths;
        std::vector<double> layers;
        double drawn;
    };
    const Case cases[] = {
        {20, {4, 6}, {3, 5}, 20},
        {0, {4, 6}, {3, 5}, 10},
        {0, {}, {3, 5}, 8},
        {0, {}, {}, 0},
        {-5, {}, {2}, 2},
        {std::nan(""), {}, {7}, 7},  // a damaged length counts as not set
        {HUGE_VAL, {4}, {}, 4},
    };
    for (const Case& c : cases) {
        core::Project p;
        p.pile_total_length = c.total;
        p.sections.clear();
        for (const double l : c.section_lengths) {
            core::Section s;
            // The sum takes this parameter and not the section's top and bottom, which are left as
            // they are here.
            s.params.set("length", l);
            p.sections.push_back(s);
        }
        for (const double t : c.layers) p.layers.push_back({.thickness = t});
        EXPECT_DOUBLE_EQ(detail::drawn_pile_length(p), c.drawn) << c.total;
    }
    // The same fallback seen in a drawing: 4 + 6 = 10 m puts the tip at 10 * 12 = 120, and the
    // axis stops 3 units short of it.
    core::Project p;
    p.pile_total_length = 0.0;
    p.sections = {canvas_schematic_section(0, 4, 600), canvas_schematic_section(4, 10, 600)};
    p.sections[0].params.set("length", 4.0);
    p.sections[1].params.set("length", 6.0);
    QGraphicsScene scene;
    draw(scene, p);
    EXPECT_EQ(pile_axis(scene), QLineF(PILE_X, 3, PILE_X, 117)) << "tip at y 120";
}

TEST(CanvasSchematic, SectionWidthsAreTrueToScaleAboveTenUnitsAndRaisedTogetherBelow) {
    struct Case {
        const char* units;
        std::vector<double> spans;
        std::vector<double> drawn;
        double pile_w;
    };
    // US diameters are in inches: 24 in is 0.61 m or 7.3 units and is raised to 10. pile_w is the
    // widest of the drawn widths, a default one included, and is 12 when there are no sections.
    const Case cases[] = {
        {"SI", {600}, {10.0}, 10.0},
        {"SI", {1200}, {14.4}, 14.4},
        {"SI", {600, 300}, {10.0, 5.0}, 10.0},
        {"SI", {900, 100}, {10.8, 2.5}, 10.8},
        {"US", {24}, {10.0}, 10.0},
        {"SI", {0, 600}, {12.0, 10.0}, 12.0},  // no span: the default width, untouched by the raise
        {"SI", {HUGE_VAL}, {12.0}, 12.0},      // too large to draw: as no span
        {"SI", {}, {}, 12.0},
    };
    for (const Case& c : cases) {
        core::Project p;
        p.options.units = c.units;
        p.sections.clear();
        for (const double d : c.spans) p.sections.push_back(canvas_schematic_section(0, 1, d));
        const detail::DrawnWidths w = detail::drawn_widths(p, PX_PER_M);
        ASSERT_EQ(w.top.size(), c.drawn.size());
        for (std::size_t i = 0; i < w.top.size(); ++i) {
            EXPECT_NEAR(w.top[i], c.drawn[i], 1e-12) << c.spans[i];
            // No section here has a bottom diameter of its own, so both ends are equally wide.
            EXPECT_EQ(w.bottom[i], w.top[i]);
        }
        EXPECT_NEAR(w.pile_w, c.pile_w, 1e-12);
    }
}

// The head is 1 m above the ground, so the soil starts at y 12. It is drawn down to ten pile
// lengths below the tip, which cuts the 1000 m layer short. Labels are numbered by the layer's
// place in the project, so L3 follows L1 when the second layer has no thickness.
TEST(CanvasSchematic, SoilLayersAreCutBelowThePileAndNumberedByTheirPlace) {
    core::Project p = canvas_schematic_pile_in_clay();
    p.pile_head_above_ground = 1.0;
    p.soils.push_back(core::SoilMaterial{.name = "Sand", .model_key = "api_sand", .color = "#C9A24B"});
    // Index 7 is past the end of the two soils, and the last layer has no index at all. Both are
    // drawn and labelled as unassigned instead of failing.
    p.layers = {{.thickness = 0.4, .soil_idx = 0},  {.thickness = 0.0, .soil_idx = 1}, {.thickness = 0.3, .soil_idx = 1},
                {.thickness = 2.0, .soil_idx = 7}, {.thickness = 1000.0, .soil_idx = std::nullopt}};
    QGraphicsScene scene;
    const DrawOutput out = draw(scene, p);
    EXPECT_TRUE(out.complete);
    const auto faces = test::items_with(scene, DATA_MATERIAL, "soil");
    ASSERT_EQ(faces.size(), 4U) << "the layer of no thickness is not drawn";
    double lowest = 0.0;
    for (const auto* f : faces) {
        const QPolygonF poly = static_cast<const QGraphicsPolygonItem*>(f)->polygon();
        EXPECT_EQ(poly.size(), 4) << "level ground: four corners";
        // The faces cover a large part of the scene, so they must not take presses meant for
        // something else.
        EXPECT_EQ(f->acceptedMouseButtons(), Qt::NoButton);
        lowest = std::max(lowest, poly.boundingRect().bottom());
    }
    EXPECT_DOUBLE_EQ(lowest, 240.0 + 10.0 * 240.0) << "ground 12, tip 240, cut-off 2640";
    EXPECT_EQ(test::items_with(scene, DATA_MATERIAL, "soil-texture").size(), 4U);
    const CanvasText* l3 = canvas_schematic_text_starting(scene, "L3: ");
    ASSERT_NE(l3, nullptr) << "the third layer keeps its number";
    EXPECT_EQ(l3->text(),
              QString::fromUtf8("L3: Sand \u00B7 ") + QString::fromStdString(core::soil_models::get("api_sand").label));
    EXPECT_EQ(canvas_schematic_text_starting(scene, "L4: ")->text(), QString::fromUtf8("L4: (unassigned) \u00B7 \u2014"));
    EXPECT_EQ(canvas_schematic_text_starting(scene, "L5: ")->text(), QString::fromUtf8("L5: (unassigned) \u00B7 \u2014"));
    EXPECT_EQ(canvas_schematic_text_starting(scene, "L2: "), nullptr);
    // A label stands 3 units below the top of its layer, and the first layer's top is the ground.
    const double l1 = canvas_schematic_text_starting(scene, "L1: ")->pos().y();
    EXPECT_DOUBLE_EQ(l1, 12.0 + 3.0);
    // Each at its own layer's top, which the spacing pass keeps it within.
    EXPECT_DOUBLE_EQ(l3->pos().y(), 12.0 + 4.8 + 3.0) << "at the third layer's top";
    // The band holds the highest and the lowest y the label may be moved to: 3 units below the
    // layer's top, and the layer's bottom, which is 0.3 * 12 = 3.6 units below the top.
    EXPECT_EQ(l3->data(DATA_LABEL_BAND).toPointF(), QPointF(12.0 + 4.8 + 3.0, 12.0 + 4.8 + 3.6));
}

// A soil name of 100,000 characters of CJK, emoji and accented letters: its
// layer's label shows the first characters, whole, and an ellipsis, so the
// drawing, and the fit around it, is as wide as with a name of a thousand.
TEST(CanvasSchematic, ALongSoilNameIsElidedAndLeavesTheDrawingItsSize) {
    // Five characters of nine UTF-16 units: "e" with a combining acute, a
    // flag of two regional indicators, a CJK character, "é" and "x".
    const std::string pattern = "e\xCC\x81\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5\xE5\x9C\x9F\xC3\xA9x";
    // The pattern has five characters, so a name of 1000 is 200 copies of it. Whole copies keep a
    // character from being split in the input itself.
    const auto name_of = [&](std::size_t characters) {
        std::string name;
        while (name.size() < characters / 5 * pattern.size()) name += pattern;
        return name;
    };
    // Index 0 stands for the name of 1000 characters and 1 for that of 100,000. Both are longer
    // than a label may be, so they must give the same text and the same bounding rectangle.
    QRectF extent[2];
    QString shown[2];
    for (int i = 0; i < 2; ++i) {
        core::Project p = canvas_schematic_pile_in_clay();
        p.soils[0].name = name_of(i == 0 ? 1000 : 100000);
        QGraphicsScene scene;
        const DrawOutput out = draw(scene, p);
        EXPECT_TRUE(out.complete);
        extent[i] = scene.itemsBoundingRect();
        const CanvasText* l1 = canvas_schematic_text_starting(scene, "L1: ");
        ASSERT_NE(l1, nullptr);
        shown[i] = l1->text();
        // The limit counts UTF-16 units, as QString::size() does. The one unit more is the
        // ellipsis.
        for (const auto* t : test::items_of<CanvasText>(scene))
            EXPECT_LE(t->text().size(), MAX_LABEL_CHARACTERS + 1) << t->text().left(40).toStdString();
    }
    EXPECT_EQ(shown[1], shown[0]);
    EXPECT_EQ(extent[1], extent[0]);
    ASSERT_TRUE(shown[1].endsWith(QChar(0x2026)));
    // With the ellipsis taken off, the label must be an unchanged beginning of the full text.
    const QString kept = shown[1].chopped(1);
    const QString whole = QStringLiteral("L1: ") + QString::fromStdString(name_of(1000));
    EXPECT_TRUE(whole.startsWith(kept));
    // The cut falls between two characters as a reader sees them.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, whole);
    // The finder runs over the full text and not over the cut one. The end of a text is a boundary
    // in any case, so the cut text would pass wherever it had been cut.
    finder.setPosition(static_cast<int>(kept.size()));
    EXPECT_TRUE(finder.isAtBoundary()) << kept.size();
    // The longest character of the pattern is the flag with four units. A cut that keeps it whole
    // gives up three units at most, so a shorter label would have lost more than it had to.
    EXPECT_GT(kept.size(), MAX_LABEL_CHARACTERS - 4);
}

// What a label shows of texts at the edge of its length, with characters
// of two units or several code points across the cut.
TEST(CanvasSchematic, ALabelIsCutBetweenCharactersAtItsLength) {
    const QString ellipsis(QChar(0x2026));
    // One unit short of the limit, so the next character decides: a character of one unit still
    // fits, one of two units would cross the limit.
    const QString filler(MAX_LABEL_CHARACTERS - 1, QLatin1Char('a'));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString accented = QString::fromUtf8("e\xCC\x81");
    // In the last two cases the label ends one unit before the limit. The emoji's two units, and
    // the letter with its accent, are dropped together, as half of either would show as something
    // else.
    const struct {
        const char* name;
        QString text;
        QString shown;
    } cases[] = {
        {"short", QStringLiteral("Soft clay"), QStringLiteral("Soft clay")},
        {"at the length", filler + QLatin1Char('b'), filler + QLatin1Char('b')},
        {"one past it", filler + QStringLiteral("bc"), filler + QLatin1Char('b') + ellipsis},
        {"an emoji across the cut", filler + emoji + QLatin1Char('z'), filler + ellipsis},
        {"an accent across the cut", filler + accented + QLatin1Char('z'), filler + ellipsis},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(label_text(c.text), c.shown) << c.name;
        // The second overload gets UTF-8, in which the emoji is four bytes, and must still cut at
        // the same place as the first. The string behind the view is a temporary that lives until
        // the call has returned.
        EXPECT_EQ(label_text(std::string_view(c.text.toStdString())), c.shown) << c.name;
    }
}

// Thousands of layers too thin for a label each: a label at most every
// three scene units, each at its layer's top, and only as far as the soil
// is drawn (ten pile lengths below the tip), so the scene keeps its size.
TEST(CanvasSchematic, LabelsOfManyThinLayersStopWhereTheSoilIsCut) {
    core::Project p = canvas_schematic_pile_in_clay();
    // Each layer is 0.12 units thick, so 25 of them share the room of one label. Together they
    // reach 3600 units, past the cut at 2640, which falls at about layer 22,000.
    p.layers.assign(30000, {.thickness = 0.01, .soil_idx = 0});
    QGraphicsScene scene;
    draw(scene, p);
    int labels = 0;
    for (const auto* t : test::items_of<CanvasText>(scene)) {
        // The first letter is enough here only because step 3 draws no loads: their "LOAD CASE"
        // texts begin with the same letter.
        if (!t->text().startsWith(u'L')) continue;
        ++labels;
        EXPECT_LE(t->pos().y(), 2640.0) << t->text().toStdString();
    }
    EXPECT_EQ(labels, 858) << "about every three units from 3 to the cut at 2640";
    ASSERT_NE(canvas_schematic_text_starting(scene, "L1: "), nullptr);
    EXPECT_EQ(canvas_schematic_text_starting(scene, "L30000: "), nullptr);
    // The 60 units below the cut leave room for the height of the last label.
    EXPECT_LE(scene.itemsBoundingRect().bottom(), 2700.0);
}

// A positive angle lets the ground fall to the right. The ground runs 190 units to each side of
// the pile, so a slope of one half moves its ends by 95. Without a left angle one straight line
// passes through the pile; with one, each side has its own line and the two meet at the pile.
TEST(CanvasSchematic, TheGroundFollowsTheSlopeOnEachSideOfThePile) {
    struct Case {
        bool incl;
        double right;
        std::optional<double> left;
        std::vector<QLineF> ground;
        int corners;
    };
    // The angle with a tangent of 0.5, in degrees, about 26.57.
    const double half = std::atan(0.5) * 180 / M_PI;
    // The first case has both angles set but the option off, and the ground stays level. A layer's
    // face has four corners while its edges are straight, and six once the top and the bottom edge
    // bend at the pile.
    const Case cases[] = {
        {false, 30, 10.0, {QLineF(14, 0, 394, 0)}, 4},
        {true, half, std::nullopt, {QLineF(14, -95, 394, 95)}, 4},
        {true, half, 0.0, {QLineF(14, 0, PILE_X, 0), QLineF(PILE_X, 0, 394, 95)}, 6},
    };
    for (const Case& c : cases) {
        core::Project p = canvas_schematic_pile_in_clay();
        p.options.incl_batter_slope = c.incl;
        p.ground_slope_angle = c.right;
        // The switch goes with the angle: 0.0 with the switch on means a level left side, which is
        // not the same as a left side that follows the right one.
        p.slope_left_enabled = c.left.has_value();
        p.ground_slope_angle_left = c.left;
        QGraphicsScene scene;
        draw(scene, p);
        const std::vector<QLineF> ground = canvas_schematic_lines_in(scene, "#716A5E");
        ASSERT_EQ(ground.size(), c.ground.size()) << c.right;
        for (std::size_t i = 0; i < ground.size(); ++i) {
            EXPECT_NEAR(ground[i].x1(), c.ground[i].x1(), 1e-9);
            EXPECT_NEAR(ground[i].y1(), c.ground[i].y1(), 1e-9);
            EXPECT_NEAR(ground[i].x2(), c.ground[i].x2(), 1e-9);
            EXPECT_NEAR(ground[i].y2(), c.ground[i].y2(), 1e-9);
        }
        for (const auto* f : test::items_with(scene, DATA_MATERIAL, "soil"))
            EXPECT_EQ(static_cast<const QGraphicsPolygonItem*>(f)->polygon().size(), c.corners);
    }
}

// Towards 90 degrees the tangent grows without limit and would carry the ground off the scene.
// Held at 60 degrees, the slope is at most the square root of 3, and the angle keeps its sign.
// 1e300 is a finite number, so a check for finite input alone would let it through.
TEST(CanvasSchematic, SlopesAtAndBeyondSixtyDegreesAreDrawnAtSixty) {
    for (const double angle : {60.0, 75.0, -60.0, -90.0, 1e300}) {
        core::Project p = canvas_schematic_pile_in_clay();
        p.options.incl_batter_slope = true;
        p.ground_slope_angle = angle;
        QGraphicsScene scene;
        const DrawOutput out = draw(scene, p);
        EXPECT_TRUE(out.complete) << angle;
        EXPECT_TRUE(test::all_finite(scene)) << angle;
        const QLineF g = canvas_schematic_lines_in(scene, "#716A5E").front();
        EXPECT_NEAR(g.dy() / g.dx(), std::copysign(std::sqrt(3.0), angle), 1e-12) << angle;
    }
}

// No depth, NaN, and a depth whose position overflows (1e308 * 12) give neither line nor label,
// and the drawing still counts as complete. A depth of -3 puts the water above the ground, and
// 5000 m lies far below the end of the soil; both lines are drawn at their true place.
TEST(CanvasSchematic, TheWaterTableIsADashedLineWithItsMarkerAndLabel) {
    struct Case {
        std::optional<double> depth;
        std::size_t lines;
    };
    for (const Case& c : {Case{std::nullopt, 0}, Case{0.0, 1}, Case{2.5, 1}, Case{-3.0, 1}, Case{5000.0, 1},
                          Case{std::nan(""), 0}, Case{1e308, 0}}) {
        core::Project p = canvas_schematic_pile_in_clay();
        p.water_table_depth = c.depth;
        QGraphicsScene scene;
        const DrawOutput out = draw(scene, p);
        EXPECT_TRUE(out.complete);
        const auto water = test::items_with(scene, DATA_WATER, true);
        ASSERT_EQ(water.size(), c.lines) << c.depth.value_or(-1);
        EXPECT_EQ(canvas_schematic_text_starting(scene, QString::fromUtf8("GWT \u00B7 ")) != nullptr, c.lines > 0);
        // Without a line there is no first item to look at.
        if (c.lines == 0) continue;
        const QLineF line = static_cast<const QGraphicsLineItem*>(water[0])->line();
        EXPECT_EQ(line, QLineF(20, *c.depth * 12, 388, *c.depth * 12)) << "measured below the ground, not cut off";
        EXPECT_EQ(static_cast<const QGraphicsLineItem*>(water[0])->pen().style(), Qt::CustomDashLine);
    }
    core::Project p = canvas_schematic_pile_in_clay();
    p.water_table_depth = 2.0;
    QGraphicsScene scene;
    draw(scene, p);
    EXPECT_EQ(canvas_schematic_text_starting(scene, QString::fromUtf8("GWT \u00B7 "))->text(), QString::fromUtf8("GWT \u00B7 2 m"));
    // The marker is found by its stacking value and its place: z 40, and y 24 for a depth of 2 m.
    // It is made of three items.
    int markers = 0;
    for (const QGraphicsItem* item : scene.items())
        if (item->zValue() == 40 && item->pos() == QPointF(368, 24)) ++markers;
    EXPECT_EQ(markers, 3);
}

// A section without length has no body but keeps its place in the count. The indices handed out,
// the tooltips and the badges all refer to the project's list, so an index into section_items is
// not the number of a section.
TEST(CanvasSchematic, EachDrawnSectionIsAnItemWithItsIndexTooltipAndBadge) {
    core::Project p = canvas_schematic_pile_in_clay();
    core::Section tapered = canvas_schematic_section(10, 14, 600);
    // 600 to 300 mm is drawn 10 to 5 units wide, so this section needs a polygon. Those that keep
    // their width, or very nearly, are rectangles.
    tapered.params.set("diameter_bottom", 300.0);
    core::Section slight = canvas_schematic_section(14, 16, 600);
    slight.params.set("diameter_bottom", 590.0);  // 0.12 units narrower at the bottom
    p.sections = {canvas_schematic_section(0, 2, 600), canvas_schematic_section(2, 2, 600), canvas_schematic_section(2, 4, 600, "steel_pipe"), canvas_schematic_section(4, 10, 600), tapered,
                  slight, canvas_schematic_section(16, 16 + 23.9 / 12, 600), canvas_schematic_section(18, 20, 600)};
    QGraphicsScene scene;
    const DrawOutput out = draw(scene, p);
    std::vector<int> indices;
    for (const auto& [item, index] : out.section_items) {
        indices.push_back(index);
        // The item must carry the same index as the pair it is handed out in, so that a section
        // can be found from the item alone.
        EXPECT_EQ(section_item_index(item), index);
    }
    EXPECT_EQ(indices, (std::vector<int>{0, 2, 3, 4, 5, 6, 7})) << "the empty second section has no body";
    EXPECT_EQ(test::items_of<SectionPoly>(scene).size(), 1U) << "a taper of 0.25 units or more";
    EXPECT_EQ(test::items_of<SectionRect>(scene).size(), 6U);
    // Second among the items but third in the project. The tooltip counts from 1, the index from
    // 0.
    EXPECT_EQ(out.section_items[1].first->toolTip(),
              QStringLiteral("Section 3: ") + QString::fromStdString(core::sections::get("steel_pipe").label) +
                  QStringLiteral("  (double-click to edit)"));
    // Badges on sections at least 24 units tall, numbered by their place.
    std::vector<QString> badges;
    // A badge is an S with at most two digits here; the length keeps out longer texts that begin
    // with the same letter.
    for (const QString& t : canvas_schematic_texts(scene))
        if (t.startsWith('S') && t.size() <= 3) badges.push_back(t);
    EXPECT_EQ(badges, (std::vector<QString>{"S1", "S3", "S4", "S5", "S6", "S8"})) << "S7 is 23.9 units tall";
    // Joints under every section but the last, the empty one included.
    EXPECT_EQ(canvas_schematic_lines_in(scene, "#57616A").size(), 7U);
}

// The 2000 mm section is 24 units wide, so nothing is raised to 10, and the 100 mm section gets
// the least width of 2.5. That is too narrow to hold a badge, which moves to the right of it in a
// dark colour.
TEST(CanvasSchematic, ANarrowSectionsBadgeStandsBesideIt) {
    core::Project p = canvas_schematic_pile_in_clay();
    p.sections = {canvas_schematic_section(0, 20, 600), canvas_schematic_section(20, 21, 0)};
    p.sections[0].params.set("diameter", 100.0);
    p.sections[1].params.set("diameter", 2000.0);
    QGraphicsScene scene;
    draw(scene, p);
    const CanvasText* s1 = canvas_schematic_text_starting(scene, "S1");
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(s1->color(), QColor("#0A4D8C"));
    EXPECT_DOUBLE_EQ(s1->pos().x(), PILE_X + 2.5 / 2) << "beside the widest edge of the section, drawn 2.5 wide";
    // The gap of 3 units is in the transform, while pos() stays on the section's edge. Code that
    // reads pos() alone does not see the gap.
    EXPECT_EQ(s1->transform().dx(), 3.0);
    // The badge takes no presses, so it is not in the way of the items below it.
    EXPECT_EQ(s1->acceptedMouseButtons(), Qt::NoButton);
}

// The bar has the default width of 12, 6 to each side of PILE_X, and the full length of 20 m. It
// stands for no section, so section_items stays empty and there is no tooltip offering to edit
// one.
TEST(CanvasSchematic, WithoutSectionsThePileIsOnePlainBar) {
    core::Project p = canvas_schematic_pile_in_clay();
    p.sections.clear();
    QGraphicsScene scene;
    const DrawOutput out = draw(scene, p);
    EXPECT_TRUE(out.section_items.empty());
    std::vector<QGraphicsRectItem*> bars;
    // Only rectangles placed directly on the scene count, as those inside another item are parts
    // of it.
    for (auto* r : test::items_of<QGraphicsRectItem>(scene))
        if (r->parentItem() == nullptr) bars.push_back(r);
    ASSERT_EQ(bars.size(), 1U);
    EXPECT_EQ(bars[0]->rect(), QRectF(PILE_X - 6, 0, 12, 240));
    EXPECT_TRUE(bars[0]->toolTip().isEmpty());
    EXPECT_EQ(pile_axis(scene), QLineF(PILE_X, 3, PILE_X, 237));
}

// Sections and loads are children of one group that is turned about the head, so they are laid out
// as for an upright pile and turn together. Qt turns clockwise for positive angles, so a batter of
// 10 is a rotation of -10, and the tip moves to the right. The soil stays outside the group.
TEST(CanvasSchematic, TheBatterTurnsThePileAndItsLoadsAboutTheHead) {
    core::Project p = canvas_schematic_pile_in_clay();
    p.options.incl_batter_slope = true;
    p.pile_batter_angle = 10.0;
    p.pile_head_loads = {{.v1 = 50.0}};
    QGraphicsScene scene;
    const DrawOutput out = draw(scene, p, 10);
    const auto groups = test::items_of<QGraphicsItemGroup>(scene);
    ASSERT_EQ(groups.size(), 1U);
    // QGraphicsItemGroup takes its children's events by default, so this has to be switched off
    // for the group.
    EXPECT_FALSE(groups[0]->handlesChildEvents()) << "the sections keep their hover";
    EXPECT_EQ(groups[0]->rotation(), -10.0);
    EXPECT_EQ(groups[0]->transformOriginPoint(), QPointF(PILE_X, 0));
    EXPECT_EQ(out.section_items.front().first->parentItem(), groups[0]);
    for (const QGraphicsItem* load : test::items_with(scene, DATA_LOAD)) EXPECT_EQ(load->parentItem(), groups[0]);
    for (const QGraphicsItem* soil : test::items_with(scene, DATA_MATERIAL)) EXPECT_EQ(soil->parentItem(), nullptr);
    EXPECT_EQ(canvas_schematic_text_starting(scene, "Pile head")->pos(), QPointF(PILE_X + 10 + 32, -8));
    const CanvasText* tip = canvas_schematic_text_starting(scene, "Tip");
    EXPECT_EQ(tip->text(), "Tip  (20 m)") << "the pile's length, not the depth of its tip";
    // The label's place is worked out from the turned tip: 240 * sin 10° = 41.7 to the right of
    // the head and 240 * cos 10° = 236.4 below it, plus a fixed offset of 10 and -6.
    EXPECT_NEAR(tip->pos().x(), PILE_X + 240 * std::sin(10 * M_PI / 180) + 10, 1e-9);
    EXPECT_NEAR(tip->pos().y(), 240 * std::cos(10 * M_PI / 180) - 6, 1e-9);
    EXPECT_EQ(out.load_zone, QRectF(132, -58, 104, 84)) << "the zone does not turn";

    // The angle is still 10, but without the option it is not applied, and no group is made at
    // all.
    p.options.incl_batter_slope = false;
    QGraphicsScene upright;
    draw(upright, p);
    EXPECT_TRUE(test::items_of<QGraphicsItemGroup>(upright).empty());
}

// A load of 0 still gets its case's label, so what is tested depends on the step and not on the
// size of the load. The loop starts below 0 and runs past the last load step, and such steps draw
// no loads and give no zone.
TEST(CanvasSchematic, LoadsAndTheirZoneComeOnTheLoadStepsOnly) {
    core::Project p = canvas_schematic_pile_in_clay();
    p.pile_head_loads = {{.v1 = 0.0}};
    for (int step = -1; step < 15; ++step) {
        QGraphicsScene scene;
        const DrawOutput out = draw(scene, p, step);
        const bool load_step = step == 10 || step == 11 || step == 13;
        EXPECT_EQ(canvas_schematic_text_starting(scene, "LOAD CASE 1") != nullptr, load_step) << step;
        EXPECT_EQ(out.load_zone.has_value(), load_step) << step;
        if (load_step) {
            EXPECT_EQ(*out.load_zone, QRectF(132, -58, 104, 84));
        }
    }
}

// The margin is 18% of the longer side on all four sides, so a narrow drawing is not left with
// narrow margins, and the top gets 28 units more. Unlike the fit of the result panels, this one
// leaves the scene rectangle alone.
TEST(CanvasSchematic, TheFitHasA28UnitLargerTopMargin) {
    const core::Project p = canvas_schematic_pile_in_clay();
    QGraphicsScene scene;
    const DrawOutput out = draw(scene, p);
    ASSERT_TRUE(out.fit);
    const QRectF r = scene.itemsBoundingRect();
    const double pad = std::max(r.width(), r.height()) * 0.18;
    EXPECT_EQ(out.fit->rect, r.adjusted(-pad, -pad - 28, pad, pad));
    EXPECT_FALSE(out.fit->set_scene_rect);
}

// Each case starts from the sound pile in clay and changes one thing. A damaged section, layer or
// batter must not stop the drawing: what is drawn has finite coordinates, the output is complete
// and there is something to fit. A pile that is itself too large is handled differently, as the
// next test shows.
TEST(CanvasSchematic, ProjectsAtTheLimitsAreDrawnWithFiniteItems) {
    struct Case {
        const char* what;
        // Works on the project in place, since some cases change a single field and one replaces
        // the whole project.
        std::function<void(core::Project&)> change;
    };
    const Case cases[] = {
        {"pile entirely above ground", [](core::Project& p) { p.pile_head_above_ground = 30.0; }},
        {"head below ground", [](core::Project& p) { p.pile_head_above_ground = -2.0; }},
        {"sections of no or negative length", [](core::Project& p) { p.sections = {canvas_schematic_section(0, 0, 600), canvas_schematic_section(5, 2, 600)}; }},
        {"a section whose ends are not numbers",
         [](core::Project& p) { p.sections = {canvas_schematic_section(std::nan(""), 4, 600), canvas_schematic_section(4, HUGE_VAL, 600)}; }},
        {"a layer of damaged thickness",
         [](core::Project& p) { p.layers.insert(p.layers.begin() + 1, {.thickness = std::nan(""), .soil_idx = 0}); }},
        {"a huge layer", [](core::Project& p) { p.layers.push_back({.thickness = 1e308}); }},
        {"a damaged batter", [](core::Project& p) {
             // With the option off the batter is not applied, so the NaN would not be put to the
             // test.
             p.options.incl_batter_slope = true;
             p.pile_batter_angle = std::nan("");
         }},
        {"an empty project", [](core::Project& p) { p = core::Project{}; }},
        {"20 sections and 40 layers", [](core::Project& p) {
             // The sections are 1 m each, fill the 20 m pile exactly and narrow from 900 to 710
             // mm. The 40 layers of 0.5 m end level with the tip, so none is cut off and all 40
             // can be counted below.
             p.sections.clear();
             for (int i = 0; i < 20; ++i) p.sections.push_back(canvas_schematic_section(i, i + 1, 900 - 10 * i));
             p.layers.clear();
             for (int i = 0; i < 40; ++i) p.layers.push_back({.thickness = 0.5, .soil_idx = 0});
         }},
    };
    for (const Case& c : cases) {
        core::Project p = canvas_schematic_pile_in_clay();
        c.change(p);
        QGraphicsScene scene;
        // A load step, so that what these steps add to the scene is checked for finite coordinates
        // as well.
        const DrawOutput out = draw(scene, p, 10);
        EXPECT_TRUE(out.complete) << c.what << ": " << out.problem.toStdString();
        EXPECT_TRUE(test::all_finite(scene)) << c.what;
        ASSERT_TRUE(out.fit) << c.what;
        EXPECT_FALSE(out.fit->rect.isEmpty()) << c.what;
    }
    core::Project many = canvas_schematic_pile_in_clay();
    // Takes the last case by its place in the table, so a case put in before it moves this index.
    cases[8].change(many);
    QGraphicsScene scene;
    const DrawOutput out = draw(scene, many);
    EXPECT_EQ(out.section_items.size(), 20U);
    EXPECT_EQ(test::items_with(scene, DATA_MATERIAL, "soil").size(), 40U);
}

// Here the position of the pile itself is not finite, as 1e308 * 12 overflows. There is no part to
// leave out, as with a damaged layer, so nothing is drawn, complete is false and problem gives the
// reason. No fit is asked for, while the ruler is handed out as usual.
TEST(CanvasSchematic, APileTooLargeToDrawIsReportedInsteadOfDrawnAtInfinity) {
    for (const auto& [length, head] : {std::pair{1e308, 0.0}, {20.0, 1e308}, {20.0, -HUGE_VAL}}) {
        core::Project p = canvas_schematic_pile_in_clay();
        p.pile_total_length = length;
        p.pile_head_above_ground = head;
        QGraphicsScene scene;
        const DrawOutput out = draw(scene, p);
        EXPECT_FALSE(out.complete) << length << " " << head;
        EXPECT_TRUE(out.problem.contains("too large or not a number")) << out.problem.toStdString();
        EXPECT_TRUE(scene.items().isEmpty());
        EXPECT_FALSE(out.fit);
        EXPECT_TRUE(out.elevation_ruler);
    }
}

// The length is a text where a number is needed, and reading it fails. The error must not leave
// draw_schematic: it ends up in problem, behind a sentence for the user, and no fit is asked for
// on a drawing that is only partly there.
TEST(CanvasSchematic, AFailingDrawingSaysItIsIncompleteInsteadOfPassingForWhole) {
    core::Project p = canvas_schematic_pile_in_clay();
    // With the total at 0 the pile's length falls back on the sections, and only then is the bad
    // parameter needed for it.
    p.pile_total_length = 0.0;
    p.sections[0].params.set("length", "twenty");
    QGraphicsScene scene;
    const DrawOutput out = draw(scene, p);
    EXPECT_FALSE(out.complete);
    EXPECT_TRUE(out.problem.startsWith("The 2D model drawing is incomplete: ValueError")) << out.problem.toStdString();
    EXPECT_FALSE(out.fit);
}

TEST(CanvasSchematic, ASectionLightsUpUnderThePointerInAView) {
    core::Project p = canvas_schematic_pile_in_clay();
    p.sections = {canvas_schematic_section(0, 10, 600), canvas_schematic_section(10, 20, 600)};
    p.options.incl_batter_slope = true;
    p.pile_batter_angle = 5.0;  // the sections in the batter group still get their hover
    QGraphicsScene scene;
    const DrawOutput out = draw(scene, p, 10);
    // Declared after the scene, so the view is destroyed first and does not outlive what it shows.
    QGraphicsView view(&scene);
    view.resize(600, 600);
    // The view is sized and shown before fitInView, whose scale depends on the size of the
    // viewport. The waiting events are then handled before a scene point is turned into a pixel,
    // so that the pixel is still right when the pointer gets there.
    view.show();
    view.fitInView(out.fit->rect, Qt::KeepAspectRatio);
    QCoreApplication::processEvents();
    // A section without taper is a SectionRect. Its centre goes through the turned group to the
    // scene and from there to a pixel of the viewport, so the pointer hits the section where it is
    // really drawn.
    auto* second = dynamic_cast<SectionRect*>(out.section_items[1].first);
    ASSERT_NE(second, nullptr);
    const QPoint at = view.mapFromScene(second->mapToScene(second->rect().center()));
    QTest::mouseMove(view.viewport(), at);
    QCoreApplication::processEvents();
    EXPECT_EQ(second->brush().color(), QColor("#BBD8F2")) << "under the pointer, through the axis and the loads above it";
    const auto* first = dynamic_cast<SectionRect*>(out.section_items[0].first);
    EXPECT_EQ(first->brush(), first->rest_brush()) << "the other section stays at rest";
    // A corner of the viewport, away from the pile: the section has to go back to its resting
    // brush when the pointer leaves it.
    QTest::mouseMove(view.viewport(), QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(second->brush(), second->rest_brush());
}

}  // namespace
}  // namespace kelvara::drawing::canvas
