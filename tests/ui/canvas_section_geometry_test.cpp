// The drawing geometry of a pile section: shape kinds from type keys,
// families and structural shapes, the weak axis, spans from the first
// usable key with its bottom companion, and the outlines.
#include <gtest/gtest.h>

#include "drawing/canvas/section_geometry.h"

namespace kelvara::drawing::canvas {
namespace {

// Values convert implicitly to core::Value, so one call can mix numbers, text and lists; the
// tables below rely on this to feed in wrongly typed values.
core::Map params(std::initializer_list<std::pair<const char*, core::Value>> entries) {
    core::Map m;
    for (const auto& [k, v] : entries) m.set(k, v);
    return m;
}

TEST(CanvasSectionGeometry, ShapeAndWeakAxisOfEachKindOfSection) {
    // The map is held by value, so the address handed to the functions under test stays valid as
    // long as the table does.
    struct Case {
        const char* type_key;
        core::Map prm;
        const char* shape;
        bool weak;
    };
    // The aisc keys take their shape from aisc_family, and an empty or absent family gives "h".
    // The elastic keys look at structural_shape, which can itself be an aisc key and lead on to
    // the family: "aisc_weak" with "2L" gives "2l" on the weak axis. An unknown type or structural
    // shape ends as "round".
    const Case cases[] = {
        {"steel_c", {}, "c", false},
        {"steel_box", {}, "box", false},
        {"steel_t", {}, "t", true},
        {"steel_h_strong", {}, "h", false},
        {"steel_h_weak", {}, "h", true},
        {"steel_pipe", {}, "pipe", false},
        {"round_concrete", {}, "round", false},
        {"round_ps_void", {}, "round", false},
        {"rect_concrete", {}, "rect", false},
        {"square_ps", {}, "rect", false},
        {"oct_ps", {}, "octagon", false},
        {"user_nonlinear", {}, "round", false},
        {"no_such_type", {}, "round", false},
        {"aisc_strong", params({{"aisc_family", "HSS Round"}}), "pipe", false},
        {"aisc_strong", params({{"aisc_family", "W"}}), "h", false},
        {"aisc_strong", params({{"aisc_family", ""}}), "h", false},
        {"aisc_strong", {}, "h", false},
        {"aisc_strong", params({{"aisc_family", "hss"}}), "h", false},  // families match in their own case
        {"aisc_weak", params({{"aisc_family", "WT"}}), "t", true},
        {"elastic", params({{"structural_shape", "Box"}}), "box", false},
        {"elastic", params({{"structural_shape", "aisc_weak"}, {"aisc_family", "2L"}}), "2l", true},
        {"elastic_mcap", params({{"structural_shape", "h_weak"}}), "h", true},
        {"elastic", params({{"structural_shape", "t_weak"}}), "t", true},
        {"elastic", params({{"structural_shape", "zigzag"}}), "round", false},
        {"elastic", {}, "round", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(section_shape(c.type_key, &c.prm), c.shape) << c.type_key;
        EXPECT_EQ(weak_axis(c.type_key, &c.prm), c.weak) << c.type_key;
    }
    // The table passes empty maps but never a null one, so the null pointer is checked here.
    EXPECT_EQ(section_shape("elastic", nullptr), "round");
}

TEST(CanvasSectionGeometry, SpansAlongAndAcrossTheLoad) {
    struct Case {
        const char* type_key;
        core::Map prm;
        const char* axis;
        std::pair<double, double> spans;
    };
    // Each expected pair is the top span, then the bottom span. For "x" a weak H reads
    // flange_width (14.6) and a strong H reads depth (14). A bottom value of 0 is ignored and the
    // top is repeated, as in 36, 36. Numeric text such as "12.5" counts as a number, while zero,
    // negative, non-numeric and list values pass the search to the next key; when no key is usable
    // both spans are 0.
    const Case cases[] = {
        {"steel_h_weak", params({{"depth", 14}, {"flange_width", 14.6}}), "x", {14.6, 14.6}},
        {"steel_h_weak", params({{"depth", 14}, {"flange_width", 14.6}}), "y", {14, 14}},
        {"steel_h_strong", params({{"depth", 14}, {"flange_width", 14.6}}), "x", {14, 14}},
        {"rect_concrete", params({{"width", 18}, {"depth", 16}}), "x", {16, 16}},
        {"rect_concrete", params({{"width", 18}, {"depth", 16}}), "y", {18, 18}},
        {"round_concrete", params({{"diameter", 36}, {"diameter_bottom", 24}}), "x", {36, 24}},
        {"round_concrete", params({{"diameter", 36}, {"diameter_bottom", 0}}), "x", {36, 36}},
        // The bottom comes from the key that gave the top, never another's.
        {"round_concrete", params({{"diameter", 0}, {"width", 30}, {"width_bottom", 20}, {"diameter_bottom", 24}}), "x",
         {30, 20}},
        {"round_concrete", params({{"diameter", "12.5"}}), "x", {12.5, 12.5}},
        {"round_concrete", params({{"diameter", -5}, {"width", "abc"}}), "x", {0, 0}},
        {"round_concrete", params({{"diameter", core::List{}}, {"width", 8}}), "x", {8, 8}},
        {"no_such_type", params({{"diameter", 9}, {"depth", 4}}), "y", {9, 9}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(section_spans(c.type_key, &c.prm, c.axis), c.spans) << c.type_key << " " << c.axis;
    EXPECT_EQ(section_spans("round_concrete", nullptr, "x"), std::make_pair(0.0, 0.0));
    // With no diameter, a round section tries width before depth and gets 18; treated as a
    // rectangle, the same map gives its depth, 16, along x.
    const core::Map r = params({{"depth", 16}, {"width", 18}});
    EXPECT_EQ(section_spans("round_concrete", &r, "x"), std::make_pair(18.0, 18.0));
    EXPECT_EQ(section_spans("round_concrete", &r, "x", "rect"), std::make_pair(16.0, 16.0))
        << "a given shape replaces the section's own";
}

TEST(CanvasSectionGeometry, LocalOutlineOfAnHWithDefaultThicknesses) {
    // The outline is centred on the origin, and the points are compared by index, so the starting
    // corner and the direction of travel matter as well as the shape. The default flange here is
    // 10 - 9.2 = 0.8 thick and the web 2 * 0.25 = 0.5.
    const std::vector<QPointF> expected = {{-5, -10},  {5, -10},   {5, -9.2},   {0.25, -9.2}, {0.25, 9.2},  {5, 9.2},
                                           {5, 10},    {-5, 10},   {-5, 9.2},   {-0.25, 9.2}, {-0.25, -9.2}, {-5, -9.2}};
    const std::vector<QPointF> got = local_outline("h", 10, 20);
    // A size mismatch must stop the test, because the loop indexes both vectors.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_DOUBLE_EQ(got[i].x(), expected[i].x()) << i;
        EXPECT_DOUBLE_EQ(got[i].y(), expected[i].y()) << i;
    }
    // A round shape yields just the four corners of its bounding rectangle.
    EXPECT_EQ(local_outline("round", 10, 20), (std::vector<QPointF>{{-5, -10}, {5, -10}, {5, 10}, {-5, 10}}));
    // Counts and shapes are paired by index, so both arrays must change together.
    const std::size_t counts[] = {12, 8, 8, 6, 8, 4};
    const char* shapes[] = {"h", "c", "t", "l", "2l", "box"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(local_outline(shapes[i], 10, 20, 1, 1).size(), counts[i]) << shapes[i];
    // Point 2 is the inner edge of the first flange. With zero height that flange starts at y = 0,
    // so its y equals the thickness itself.
    const std::vector<QPointF> degenerate = local_outline("h", 0, 0);
    EXPECT_DOUBLE_EQ(degenerate[2].y(), 1e-6) << "zero spans fall back to thicknesses of 1e-6";
}

TEST(CanvasSectionGeometry, WorldOutlineTurnsTheStrongAxisAndKeepsTheWeak) {
    const std::vector<QPointF> local = local_outline("t", 6, 9, 1.5, 0.8);
    EXPECT_EQ(world_outline("t", 6, 9, true, 1.5, 0.8), local);
    // The strong axis swaps the spans first and then exchanges x and y of each point. The 9 by 6
    // outline therefore ends up 6 by 9 again, lying on its side; exchanging the coordinates alone
    // would leave the extents at 9 by 6.
    const std::vector<QPointF> turned_local = local_outline("t", 9, 6, 1.5, 0.8);
    const std::vector<QPointF> strong = world_outline("t", 6, 9, false, 1.5, 0.8);
    ASSERT_EQ(strong.size(), turned_local.size());
    for (std::size_t i = 0; i < strong.size(); ++i) EXPECT_EQ(strong[i], QPointF(turned_local[i].y(), turned_local[i].x()));
}

TEST(CanvasSectionGeometry, SteelShapesAndShapesWithAxes) {
    // A kind added to SHAPE_KINDS is expected to be non-steel and to have axes until these
    // conditions name it. The two properties are independent: a pipe is steel but has no axes.
    for (const std::string_view s : SHAPE_KINDS) {
        const bool steel = s == "h" || s == "2l" || s == "t" || s == "pipe" || s == "c" || s == "box" || s == "l";
        EXPECT_EQ(is_steel_shape(s), steel) << s;
        EXPECT_EQ(has_axes(s), s != "round" && s != "pipe" && s != "octagon") << s;
    }
}

}  // namespace
}  // namespace kelvara::drawing::canvas
