// The pile preview: the width of a section along the load, the layout of
// the picture with its two scales, joints and depth labels, and the widget.
#include <QImage>
#include <gtest/gtest.h>

#include "ui/previews/pile_preview.h"
#include "ui/previews/pile_preview_layout.h"
#include "widgets_comma_locale.h"

namespace kelvara::ui::previews {
namespace {

// Checks the preview mostly through pile_preview_layout, which turns sections, a unit system and a
// widget rectangle into plain geometry, so positions are compared as numbers without painting. The
// rule for a section's width is tested alone first, and the last test paints the widget and counts
// pixels. Units differ between the two directions: under SI, dimensions are in millimetres and
// depths in metres, while under US both are in inches. This helper and round() build the sections,
// setting just the parameters that a case names.
core::Section section(const char* type, double top, double bottom, std::initializer_list<std::pair<const char*, core::Value>> params) {
    core::Section s;
    s.type_key = type;
    s.top = top;
    s.bottom = bottom;
    for (const auto& [k, v] : params) s.params.set(k, v);
    return s;
}

// One diameter and no diameter_bottom, so the section has the same width at both ends; d is in
// millimetres or inches, unlike the SI depths beside it.
core::Section round(double top, double bottom, double d) {
    return section("round_concrete", top, bottom, {{"diameter", core::Value(d)}});
}

TEST(PreviewsPilePreview, SectionWidthsAlongTheLoad) {
    struct Case {
        const char* what;
        core::Section s;
        double top, bottom;
    };
    // The type decides which keys are tried, and the first positive one gives the width. A bottom
    // value counts only for that same key: with a depth of 700, the width_bottom of 400 is passed
    // over and both ends are 700. A bottom of 0 means no taper, so 600 stays 600. Text, negative
    // numbers and an integer of 400 nines, which is beyond the range of a double, give 0 and raise
    // nothing.
    const Case cases[] = {
        {"round", round(0, 1, 600), 600, 600},
        {"tapered", section("round_concrete", 0, 1, {{"diameter", core::Value(600)}, {"diameter_bottom", core::Value(400)}}), 600, 400},
        {"bottom 0", section("round_concrete", 0, 1, {{"diameter", core::Value(600)}, {"diameter_bottom", core::Value(0)}}), 600, 600},
        {"weak axis", section("steel_h_weak", 0, 1, {{"depth", core::Value(300)}, {"flange_width", core::Value(150)}}), 150, 150},
        {"strong axis", section("steel_h_strong", 0, 1, {{"depth", core::Value(300)}, {"flange_width", core::Value(150)}}), 300, 300},
        {"the first positive key", section("rect_concrete", 0, 1, {{"depth", core::Value(0)}, {"width", core::Value(500)}}), 500, 500},
        {"the bottom of the same key", section("rect_concrete", 0, 1, {{"depth", core::Value(700)}, {"width_bottom", core::Value(400)}}), 700, 700},
        {"nothing usable", section("rect_concrete", 0, 1, {{"depth", core::Value("deep")}, {"width", core::Value(-3)}}), 0, 0},
        {"no parameters", section("round_concrete", 0, 1, {}), 0, 0},
        {"too large for a number", section("round_concrete", 0, 1, {{"diameter", core::Value(core::BigInt{std::string(400, '9')})}}), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(section_width(c.s), c.top) << c.what;
        EXPECT_EQ(section_width(c.s, true), c.bottom) << c.what;
    }
    EXPECT_EQ(metres_per_unit("SI"), 0.001);
    EXPECT_EQ(metres_per_unit("US"), 0.0254);
}

TEST(PreviewsPilePreview, OneScaleAlongThePileAndOneAcrossItForAllSections) {
    const QRect widget(0, 0, 260, 420);
    const PilePreviewLayout two = pile_preview_layout({round(0, 10, 600), round(10, 20, 300)}, "SI", widget);
    ASSERT_FALSE(two.empty);
    // One pixel less than the widget each way, so that the right and bottom edges of a drawn
    // outline stay inside it.
    EXPECT_EQ(two.frame, QRect(0, 0, 259, 419));
    // That is 195 px wide and 377 px high, which over 20 m of pile makes sy 18.85 px per metre.
    EXPECT_EQ(two.box, QRectF(10, 26, 259 - 20 - 44, 419 - 26 - 16));
    EXPECT_DOUBLE_EQ(two.sy, two.box.height() / 20);
    const double wide = two.box.width() * WIDTH_FRACTION;
    // Corners run top left, top right, bottom right, bottom left: 1 minus 0 is the width at the
    // top, 2 minus 3 the width at the bottom.
    const QPolygonF& upper = two.bodies[0].body;
    EXPECT_DOUBLE_EQ(upper[1].x() - upper[0].x(), wide);
    EXPECT_DOUBLE_EQ(two.bodies[1].body[1].x() - two.bodies[1].body[0].x(), wide / 2) << "true ratios";
    EXPECT_DOUBLE_EQ(upper[0].x() + wide / 2, two.box.center().x());
    ASSERT_EQ(two.joints.size(), 1U);
    EXPECT_DOUBLE_EQ(two.joints[0].length(), wide) << "the wider end that meets it";
    // The sections meet at 10 m, so the joint is drawn at 26 + 10 x 18.85 = 214.5 px.
    EXPECT_DOUBLE_EQ(two.joints[0].y1(), two.box.top() + 10 * two.sy);
    const QPolygonF& band = two.bodies[0].band;
    EXPECT_DOUBLE_EQ(band[1].x() - band[0].x(), 0.22 * wide);
    EXPECT_EQ(two.axis, QLineF(two.box.right() + 16, two.box.top(), two.box.right() + 16, two.box.bottom()));

    // A taper, an end without a width, and no width at all.
    const PilePreviewLayout taper = pile_preview_layout(
        {section("round_concrete", 0, 20, {{"diameter", core::Value(900)}, {"diameter_bottom", core::Value(20)}})}, "SI", widget);
    // The 900 mm end fills the allowed width. At the same scale 20 mm would be 1/45 of it, under 5
    // px, and is raised to the least width.
    const QPolygonF& t = taper.bodies[0].body;
    EXPECT_DOUBLE_EQ(t[1].x() - t[0].x(), taper.box.width() * WIDTH_FRACTION);
    EXPECT_DOUBLE_EQ(t[2].x() - t[3].x(), MIN_WIDTH_PX) << "never thinner than the least width";
    EXPECT_DOUBLE_EQ(taper.bodies[0].band[2].x() - taper.bodies[0].band[3].x(), 2.0) << "a band of at least 2 px";
    EXPECT_TRUE(taper.joints.empty());
    const PilePreviewLayout none = pile_preview_layout({round(0, 20, 0)}, "SI", widget);
    // No section has a width to scale by, so sx is 0 instead of the result of a division by zero,
    // and the body keeps the least width so that the pile does not vanish.
    EXPECT_EQ(none.sx, 0.0);
    EXPECT_DOUBLE_EQ(none.bodies[0].body[1].x() - none.bodies[0].body[0].x(), MIN_WIDTH_PX);
}

TEST(PreviewsPilePreview, DepthLabelsAtTheHeadAndEverySectionBottomGiveWay) {
    // The frame takes 1 px and the margins 42, which leaves 200 of the 243. Over 20 m that is 10
    // px per metre, the scale behind the distances named in the cases.
    const QRect widget(0, 0, 240, 26 + 16 + 201);  // a box 200 px high
    struct Case {
        const char* what;
        std::vector<core::Section> sections;
        const char* units;
        std::vector<QString> labels;
    };
    // The head label is placed first, then the section bottoms in the order of the sections; one
    // closer than 11 px to a label already placed is dropped. With the unsorted bottoms, 20 is
    // placed, 10 is 100 px away and stays, and 19.9 is 1 px from 20 and goes. The list keeps that
    // order of placing. The US bottom of 480 in is labelled 480 / 12 = 40.
    const Case cases[] = {
        {"one section", {round(0, 20, 600)}, "SI", {"0", "20"}},
        {"a US pile labelled in feet", {round(0, 480, 24)}, "US", {"0", "40"}},
        {"a bottom at the head", {round(-5, 0, 600), round(0, 20, 600)}, "SI", {"0", "20"}},
        {"10.9 px from the head label", {round(0, 1.09, 600), round(1.09, 20, 600)}, "SI", {"0", "20"}},
        {"exactly 11 px", {round(0, 1.1, 600), round(1.1, 20, 600)}, "SI", {"0", "1.1", "20"}},
        {"unsorted bottoms", {round(10, 20, 600), round(0, 10, 600), round(19.5, 19.9, 600)}, "SI", {"0", "20", "10"}},
        {"a first section below the head", {round(5, 20, 600)}, "SI", {"0", "20"}},
    };
    for (const Case& c : cases) {
        const PilePreviewLayout lay = pile_preview_layout(c.sections, c.units, widget);
        // Stops at once if the margins change, since 10.9 and 11 px would then no longer lie on
        // either side of the limit.
        ASSERT_EQ(lay.box.height(), 200.0);
        std::vector<QString> labels;
        for (const PreviewTick& t : lay.ticks) {
            labels.push_back(t.label);
            EXPECT_EQ(t.tick, QLineF(lay.axis.x1(), t.y, lay.axis.x1() + 4, t.y));
            EXPECT_EQ(t.label_box, QRectF(lay.axis.x1() + 6, t.y - 8, AXIS_WIDTH - 6, 16));
        }
        EXPECT_EQ(labels, c.labels) << c.what;
    }
    // Empty means that no section ends below the head: there is none, its bottom is at 0, or its
    // bottom is above the head at -2.
    for (const auto& empty : {std::vector<core::Section>{}, std::vector<core::Section>{round(0, 0, 600)},
                              std::vector<core::Section>{round(3, -2, 600)}})
        EXPECT_TRUE(pile_preview_layout(empty, "SI", widget).empty);
}

TEST(PreviewsPilePreviewCommaLocale, LabelsUseTheSystemsDecimalSeparator) {
    KELVARA_REQUIRE_COMMA_LOCALE();
    const PilePreviewLayout lay = pile_preview_layout({round(0, 12.5, 600), round(12.5, 30, 600)}, "SI", QRect(0, 0, 240, 500));
    // Head, joint and tip. The box is 457 px high for 30 m, so no label is near enough to another
    // to give way, and index 1 is the joint.
    ASSERT_EQ(lay.ticks.size(), 3U);
    EXPECT_EQ(lay.ticks[1].label, QStringLiteral("12,5"));
}

// Pixels of the sections' fill.
int filled(const QImage& image) {
    // The colour goes in with its length, so no terminating zero is needed. Pixels have to match
    // it exactly; edges blended with the background are not counted, which is why the tests use
    // lower bounds.
    const QRgb fill = QColor(QString::fromLatin1(PREVIEW_FILL.data(), PREVIEW_FILL.size())).rgb();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == fill ? 1 : 0;
    return n;
}

// The preview is given a function that returns the project and not the project itself, so an edit
// between two grabs shows in the second. The project is declared first and therefore outlives the
// preview that points to it.
TEST(PreviewsPilePreview, TheWidgetReadsTheProjectAtEveryPaint) {
    core::Project project;
    project.sections.clear();
    PilePreview preview([&project] { return &project; });
    EXPECT_EQ(preview.objectName(), QStringLiteral("PilePreview"));
    EXPECT_EQ(preview.minimumSize(), QSize(196, 250));
    preview.resize(100, 100);
    // Qt does not resize a widget below its minimum, so the 100 x 100 asked for becomes 196 x 250.
    EXPECT_EQ(preview.size(), QSize(196, 250));
    const QImage empty = preview.grab().toImage();
    project.sections = {round(0, 10, 900), round(10, 20, 450)};
    const QImage drawn = preview.grab().toImage();
    EXPECT_EQ(filled(empty), 0);
    EXPECT_GT(filled(drawn), 1000) << "the edited project, without telling the preview";
    // A dimension beyond any number is painted as one without a width.
    project.sections = {section("round_concrete", 0, 20, {{"diameter", core::Value(core::BigInt{std::string(400, '9')})}})};
    // The bound is lower than before because only a strip of the least width is left to count.
    EXPECT_GT(filled(preview.grab().toImage()), 100);
    PilePreview without([] { return nullptr; });
    without.resize(196, 250);
    // A null project must still let the paint finish; the size merely shows that a picture came
    // back.
    EXPECT_EQ(without.grab().toImage().size(), QSize(196, 250));
}

}  // namespace
}  // namespace kelvara::ui::previews
