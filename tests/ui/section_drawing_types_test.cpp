// The drawing of every section type as the engine makes it by default, of
// sections with unusable stored values, and the pictures of every type in
// both unit systems (build/screens/section_<type>_<units>.png).
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include <QDir>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "core/base/numtext.h"
#include "core/project/records.h"
#include "core/sections/registry.h"
#include "section_scene_support.h"
#include "drawing/canvas/section_drawing/section_drawing.h"
#include "drawing/canvas/section_drawing/section_tables.h"

namespace {

using namespace kelvara;
using namespace kelvara::drawing::canvas::section_drawing;
using ui::test::items_of;
using ui::test::params_of;

// What the default section of each type puts in the scene, drawn in its
// preview shape: circles, polygons, rectangles, lines (the axis line
// included), and how many circles are reinforcement.
struct TypeCase {
    const char* type;
    const char* shape;
    // The counts are exact. Round concrete and the casings have no bars by default, so their
    // circles are outlines, while the prestressed types start with 8 strands. A void adds one
    // circle.
    int circles, polygons, rects, lines, reinforcement;
};

// The last row's shape is one the drawing does not know, so its rectangle is the placeholder.
const TypeCase TYPE_CASES[] = {
    {"elastic", "round", 1, 0, 0, 1, 0},
    {"elastic_mcap", "round", 1, 0, 0, 1, 0},
    {"rect_concrete", "rect", 0, 0, 1, 1, 0},
    {"round_concrete", "round", 1, 0, 0, 1, 0},
    {"round_casing", "round", 2, 0, 0, 1, 0},
    {"round_casing_core", "round", 4, 0, 0, 1, 0},
    {"steel_pipe", "pipe", 2, 0, 0, 1, 0},
    {"steel_h_strong", "h", 0, 1, 0, 1, 0},
    {"steel_h_weak", "h", 0, 1, 0, 1, 0},
    {"steel_c", "c", 0, 1, 0, 1, 0},
    {"steel_t", "t", 0, 1, 0, 1, 0},
    {"steel_box", "box", 0, 2, 0, 1, 0},
    {"aisc_strong", "h", 0, 1, 0, 1, 0},
    {"aisc_weak", "h", 0, 1, 0, 1, 0},
    {"round_ps", "round", 9, 0, 0, 1, 8},
    {"round_ps_void", "round", 10, 0, 0, 1, 8},
    {"square_ps", "rect", 8, 1, 0, 1, 8},
    {"square_ps_void", "rect", 9, 1, 0, 1, 8},
    {"oct_ps", "octagon", 8, 1, 0, 1, 8},
    {"oct_ps_void", "octagon", 9, 1, 0, 1, 8},
    {"user_nonlinear", "elastic", 0, 0, 1, 1, 0},
};

TEST(SectionDrawingTypes, EveryTypeByItsDefaultsDrawsItsOutlineAndReinforcement) {
    // A type added to the registry without a row in the table makes this fail first.
    ASSERT_EQ(std::size(TYPE_CASES), core::sections::SECTION_TYPES().size());
    for (const char* units : {"SI", "US"}) {
        for (const TypeCase& tc : TYPE_CASES) {
            SCOPED_TRACE(std::string(tc.type) + " " + units);
            const core::Section section{.type_key = tc.type, .params = params_of(tc.type, units)};
            EXPECT_EQ(preview_shape(section), tc.shape);
            QGraphicsScene scene;
            // This form takes shape and parameters and fills in missing dimensions, which is why
            // even the types that start without any are drawn here.
            const DrawOutcome out = draw_section(scene, preview_shape(section), section.params, tc.type, units);
            EXPECT_TRUE(out.drawn) << out.message.toStdString();
            const auto items = items_of(scene);
            EXPECT_EQ(static_cast<int>(items.circles.size()), tc.circles);
            EXPECT_EQ(static_cast<int>(items.polygons.size()), tc.polygons);
            EXPECT_EQ(static_cast<int>(items.rects.size()), tc.rects);
            EXPECT_EQ(static_cast<int>(items.lines.size()), tc.lines);
            EXPECT_EQ(static_cast<int>(items.filled(ui::test::REBAR).size()), tc.reinforcement);
            // Texts are how a refused drawing shows its message, so a drawn section must have
            // none.
            EXPECT_TRUE(items.texts.empty());
            // The axis runs 10 units beyond the drawing, and the scene
            // rectangle holds exactly the picture.
            ASSERT_FALSE(items.lines.empty());
            // The axis is the last line of the scene, and it lies on y = 0.
            const QLineF axis = items.lines.back();
            EXPECT_EQ(axis.y1(), 0.0);
            // An equal rectangle leaves neither a margin nor a cut edge, although the pens count
            // in the bounds of the items.
            EXPECT_EQ(scene.sceneRect(), scene.itemsBoundingRect());
        }
    }
}

TEST(SectionDrawingTypes, SectionRecordsWithoutDimensionsShowTheDefaultMessage) {
    // The steel H, C, T and box types and the rolled shapes start without
    // dimensions; the record form says so instead of drawing fallbacks.
    for (const TypeCase& tc : TYPE_CASES) {
        SCOPED_TRACE(tc.type);
        const core::Section section{.type_key = tc.type, .params = params_of(tc.type, "SI")};
        QGraphicsScene scene;
        const DrawOutcome out = draw_section(scene, section, "SI");
        // The record form and has_section_geometry must agree for each type, so a caller can ask
        // beforehand whether there will be a picture.
        EXPECT_EQ(out.drawn, has_section_geometry(section));
        if (!out.drawn) {
            EXPECT_EQ(out.message, QString::fromUtf8(EMPTY_PREVIEW_MESSAGE.data()));
            EXPECT_EQ(items_of(scene).texts, std::vector<QString>{out.message});
        }
    }
}

// A stored value the drawing cannot use: the scene holds the message and
// nothing else, or the section is drawn (as computed) when it can be.
struct BadValue {
    const char* type;
    // The list refers to entries that live as long as the array of cases, so a row must not be
    // copied out of the test.
    std::initializer_list<core::Map::Entry> changes;
    std::string_view message;  // empty: drawn
};

// Comparisons with NaN are false, so a test such as "less than or equal to zero" lets it through.
// That makes it a case of its own beside negative and huge values.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

TEST(SectionDrawingTypes, UnusableStoredValuesGiveAMessageAndNeverAnError) {
    // The row's x is a text that is no number. Unlike an empty x, which counts as zero, it makes
    // the whole drawing give up.
    const core::List manual_rows = {core::Map{{"x", "abc"}, {"y", 10.0}}};
    const core::List two_strand_rows = {core::Map{{"x", 0.0}}, core::Map{{"x", 1.0}}};
    // The rows separate three outcomes. A value that can be replaced, such as a negative diameter
    // or the text "abc" for one, falls back and is drawn. A NaN, infinite or huge dimension gives
    // the message of its group. A count that is merely too large is drawn without the bars. The
    // offset matters only while it is enabled, and a leg count of 2.9 is accepted as a number but
    // not as a text.
    const BadValue cases[] = {
        {"round_concrete", {{"diameter", "abc"}}, ""},
        {"round_concrete", {{"diameter", -900.0}}, ""},
        {"round_concrete", {{"diameter", NaN}}, DIMENSIONS_MESSAGE},
        {"round_concrete", {{"diameter", 1e300}}, DIMENSIONS_MESSAGE},
        {"round_concrete", {{"diameter", "inf"}}, DIMENSIONS_MESSAGE},
        {"round_concrete", {{"cover", "abc"}, {"num_bars", 8}}, ""},
        {"round_concrete", {{"num_bars", NaN}}, DIMENSIONS_MESSAGE},
        {"round_concrete", {{"num_bars", 1e30}}, ""},
        {"round_concrete", {{"num_bars", "twelve"}}, ""},
        {"round_concrete", {{"tr_dia_file", "abc"}}, TRANSVERSE_SIZE_MESSAGE},
        {"round_concrete", {{"tr_dia_file", NaN}}, TRANSVERSE_SIZE_MESSAGE},
        {"round_concrete", {{"tr_dia_file", 1e6}}, TRANSVERSE_SIZE_MESSAGE},
        {"round_concrete", {{"n_trans", "x"}}, TRANSVERSE_SIZE_MESSAGE},
        {"round_concrete", {{"bar_dia", "abc"}}, LONGITUDINAL_SIZE_MESSAGE},
        {"round_concrete", {{"bar_size", "No Such Bar"}}, LONGITUDINAL_SIZE_MESSAGE},
        {"round_concrete", {{"bar_dia", INF}}, LONGITUDINAL_SIZE_MESSAGE},
        {"round_concrete", {{"offset_enabled", true}, {"offset", "abc"}, {"num_bars", 8}}, OFFSET_MESSAGE},
        {"round_concrete", {{"offset_enabled", true}, {"offset", NaN}, {"num_bars", 8}}, OFFSET_MESSAGE},
        {"round_concrete", {{"offset_enabled", true}, {"offset", 1e300}, {"num_bars", 8}}, OFFSET_MESSAGE},
        {"round_concrete", {{"offset_enabled", true}, {"offset", -50.0}, {"num_bars", 8}}, ""},
        {"round_concrete", {{"offset_enabled", false}, {"offset", "abc"}, {"num_bars", 8}}, ""},
        {"round_concrete", {{"pattern", "manual"}, {"rebar_layout", manual_rows}}, BAR_POSITIONS_MESSAGE},
        {"round_ps", {{"strand_diameter", "abc"}}, STRAND_SIZE_MESSAGE},
        {"round_ps", {{"strand_diameter", NaN}}, STRAND_SIZE_MESSAGE},
        {"round_ps", {{"strand_diameter", -0.01}}, ""},
        {"round_ps", {{"strand_area", NaN}}, STRAND_SIZE_MESSAGE},
        {"round_ps", {{"strand_area", "abc"}}, ""},
        {"round_ps", {{"strand_area", -1.0}}, ""},
        {"round_ps", {{"strand_size", "A=."}}, STRAND_SIZE_MESSAGE},
        {"round_ps", {{"n_strands", 1e9}}, ""},
        {"square_ps", {{"ps_auto", false}, {"strand_layout", two_strand_rows}, {"n_strands", 1e9}}, ""},
        {"rect_concrete", {{"pattern", "rect"}, {"n_legs_x", "abc"}}, TIE_LEGS_MESSAGE},
        {"rect_concrete", {{"pattern", "rect"}, {"n_legs_y", NaN}}, TIE_LEGS_MESSAGE},
        {"rect_concrete", {{"pattern", "rect"}, {"n_legs_x", 1e9}}, TIE_LEGS_MESSAGE},
        {"rect_concrete", {{"pattern", "rect"}, {"n_legs_x", "2.9"}}, TIE_LEGS_MESSAGE},
        {"rect_concrete", {{"pattern", "rect"}, {"n_legs_x", 2.9}}, ""},
        {"rect_concrete", {{"pattern", "rect"}, {"n_legs_x", -3}}, ""},
        {"rect_concrete", {{"pattern", "rect"}, {"n_x", 1e9}}, ""},
        {"rect_concrete", {{"width", -400.0}, {"depth", "deep"}}, ""},
        {"round_casing_core", {{"core_type", "box"}, {"core_depth", NaN}}, DIMENSIONS_MESSAGE},
        {"aisc_strong", {{"aisc_family", "2L"}, {"aisc_size", "2L8X8X1X1/0"}}, ""},
    };
    for (const BadValue& bv : cases) {
        // The changes go in before the shape is chosen, so preview_shape has to cope with the
        // unusable values too.
        const core::Section section{.type_key = bv.type, .params = params_of(bv.type, "SI", bv.changes)};
        SCOPED_TRACE(std::string(bv.type) + " " + core::repr(core::Value(core::Map(bv.changes))));
        QGraphicsScene scene;
        DrawOutcome out;
        // An exception is turned into a failure of this one row, and the loop goes on, so a single
        // run shows all the rows that throw.
        try {
            out = draw_section(scene, preview_shape(section), section.params, bv.type, "SI");
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the drawing threw: " << e.what();
            continue;
        }
        const auto items = items_of(scene);
        if (bv.message.empty()) {
            EXPECT_TRUE(out.drawn) << out.message.toStdString();
            EXPECT_TRUE(items.texts.empty());
            // Bars and strands stop at a limit, so a drawn section stays small even when its
            // stored count is 1e9.
            EXPECT_LT(items.count(), 400u);
        } else {
            // The length is passed along because a string_view does not promise a closing zero.
            const QString expected = QString::fromUtf8(bv.message.data(), static_cast<qsizetype>(bv.message.size()));
            EXPECT_FALSE(out.drawn);
            EXPECT_EQ(out.message, expected);
            EXPECT_EQ(items.texts, std::vector<QString>{expected});
            // The message must be alone. Whatever was drawn before the unusable value turned up
            // has to be gone again.
            EXPECT_EQ(items.count(), 1u);
        }
    }
}

TEST(SectionDrawingTypes, CountsBeyondTheLimitsPlaceNothing) {
    QGraphicsScene scene;
    // 1e30 does not fit into an integer, and converting it to one is undefined in C++, so the
    // limit has to be applied to the number before any conversion.
    draw_section(scene, "round", params_of("round_concrete", "SI", {{"num_bars", 1e30}}), "round_concrete", "SI");
    EXPECT_TRUE(items_of(scene).filled(ui::test::REBAR).empty());
    // 1e9 does fit into an int. It is the limit on the count that must stop it, not the range of
    // the type.
    draw_section(scene, "round", params_of("round_ps", "SI", {{"n_strands", 1e9}}), "round_ps", "SI");
    EXPECT_TRUE(items_of(scene).filled(ui::test::REBAR).empty());
    // The stored strand count is what is drawn, so a manual layout of two
    // rows does not let a huge count through.
    const core::List rows = {core::Map{{"x", 0.0}}, core::Map{{"x", 1.0}}};
    draw_section(scene, "rect",
                 params_of("square_ps", "SI", {{"ps_auto", false}, {"strand_layout", rows}, {"n_strands", 1e9}}),
                 "square_ps", "SI");
    EXPECT_TRUE(items_of(scene).filled(ui::test::REBAR).empty());
    // The grid has its own counts, n_x and n_y, and needs the limit as much as a ring does.
    draw_section(scene, "rect", params_of("rect_concrete", "SI", {{"pattern", "rect"}, {"n_x", 1e9}}),
                 "rect_concrete", "SI");
    EXPECT_TRUE(items_of(scene).filled(ui::test::REBAR).empty());
}

// --- Pictures ---------------------------------------------------------------------

// Each type with the reinforcement and dimensions a designer would enter, so
// that its picture shows what the drawing can do.
core::Map picture_params(const std::string& type, const char* units) {
    const bool si = std::string(units) == "SI";
    // Factor from millimetres to the unit of the section: a depth of 360 becomes 14.17 in US
    // units.
    const double mm = si ? 1.0 : 1.0 / 25.4;
    core::Map p = params_of(type, units);
    if (type == "rect_concrete") {
        p.set("pattern", "rect");
        // Four by five bars make 2 · 4 + 2 · 3 = 14 around the edge, and three legs put one
        // upright leg between the sides of the tie.
        p.set("n_x", 4);
        p.set("n_y", 5);
        p.set("n_legs_x", 3);
    }
    // These types have no bars by default, so without a count their pictures would show bare
    // outlines.
    if (type == "round_concrete" || type == "round_casing" || type == "round_casing_core") p.set("num_bars", 16);
    // Pairs at 16 positions draw 32 bars.
    if (type == "round_concrete") p.set("bundle", "b2");
    if (type == "round_casing_core") {
        // Replaces the default pipe core by an H, which needs a depth of its own to be drawn as
        // one.
        p.set("core_type", "h_strong");
        p.set("core_depth", 360.0 * mm);
        p.set("core_bf", 300.0 * mm);
    }
    if (type == "steel_h_strong" || type == "steel_h_weak" || type == "aisc_strong" || type == "aisc_weak") {
        p.set("depth", 360.0 * mm);
        p.set("flange_width", 370.0 * mm);
        p.set("flange_thickness", 20.0 * mm);
        p.set("web_thickness", 12.0 * mm);
    }
    if (type == "steel_c") {
        p.set("depth", 250.0 * mm);
        p.set("flange_width", 90.0 * mm);
        // A lip is drawn only when it is longer than the flange is thick and has a thickness, so
        // both values are set.
        p.set("stiffener_length", 25.0 * mm);
        p.set("stiffener_thickness", 8.0 * mm);
    }
    if (type == "steel_t" || type == "steel_box") p.set("depth", 300.0 * mm);
    if (type == "square_ps" || type == "square_ps_void") {
        p.set("ps_pattern", "square");
        p.set("n_strands", 16);
    }
    if (type == "elastic") p.set("diameter", 600.0 * mm);
    if (type == "elastic_mcap") {
        // Makes the elastic section a rectangle, which then needs a width and a depth in place of
        // a diameter.
        p.set("structural_shape", "rectangular");
        p.set("width", 400.0 * mm);
        p.set("depth", 600.0 * mm);
    }
    return p;
}

// Paints the scene rectangle into an image whose longer side has long_side pixels.
QImage render(QGraphicsScene& scene, int long_side) {
    const QRectF r = scene.sceneRect();
    // One factor for both directions keeps the proportions: a scene of 300 by 600 at 1000 pixels
    // gives k = 1.667 and an image of 500 by 1000.
    const double k = long_side / std::max(r.width(), r.height());
    // The shorter side of a very slender scene could round to 0, and an image without pixels
    // cannot be painted on, so it gets at least 1.
    QImage img(std::max(1, int(std::lround(r.width() * k))), std::max(1, int(std::lround(r.height() * k))),
               QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and the scene does not cover all of them.
    img.fill(Qt::white);
    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(0, 0, img.width(), img.height()), r);
    // The painter has to let go of the image before it is handed to the caller.
    painter.end();
    return img;
}

TEST(SectionDrawingTypes, PicturesOfEveryTypeInBothUnitSystems) {
    // Saving an image does not create folders, so the path must exist first.
    QDir().mkpath(QStringLiteral(KELVARA_BINARY_DIR "/screens"));
    // The registry drives the loop and not the table above, so a new type gets its pictures
    // without a change here.
    for (const auto& type : core::sections::SECTION_TYPES()) {
        for (const char* units : {"SI", "US"}) {
            SCOPED_TRACE(type.key + " " + units);
            const core::Section section{.type_key = type.key, .params = picture_params(type.key, units)};
            QGraphicsScene scene;
            // A failure ends the whole test here, since without a drawing there is nothing to save
            // or measure.
            ASSERT_TRUE(draw_section(scene, preview_shape(section), section.params, type.key, units).drawn);
            const QString path = QStringLiteral(KELVARA_BINARY_DIR "/screens/section_%1_%2.png")
                                     .arg(QString::fromStdString(type.key), QLatin1String(units));
            ASSERT_TRUE(render(scene, 1000).save(path));
            // The picture is read back from disk, so the checks cover the written file and not the
            // image in memory.
            const QImage back(path);
            ASSERT_FALSE(back.isNull());
            EXPECT_EQ(std::max(back.width(), back.height()), 1000);
            // Not a blank picture: a good share of it is drawn, in several colours.
            std::set<QRgb> colours;
            long drawn = 0;
            // Every second pixel in both directions is looked at, a quarter of the picture.
            for (int y = 0; y < back.height(); y += 2)
                for (int x = 0; x < back.width(); x += 2) {
                    const QRgb c = back.pixel(x, y);
                    colours.insert(c);
                    drawn += c != qRgb(255, 255, 255) && c != qRgba(255, 255, 255, 255);
                }
            // At least about 1 % of the samples must differ from white. For 500 by 1000 pixels
            // that means more than 1250 of 125000.
            EXPECT_GT(drawn, back.width() * back.height() / 4 / 100);
            // The white background is one of the three. Smoothed edges add shades of their own, so
            // this is a low bar that mainly catches an empty picture.
            EXPECT_GE(colours.size(), 3u);
        }
    }
}

}  // namespace
