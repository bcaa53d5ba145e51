// What a drawing prepares from a section's parameters, and the section
// editor's fixed tables and rules that the drawing and report figures share.
#include <cmath>
#include <numbers>

#include <QGraphicsScene>
#include <gtest/gtest.h>

#include "core/base/numtext.h"
#include "core/catalog/strands.h"
#include "section_scene_support.h"
#include "drawing/canvas/section_drawing/drawing_context.h"
#include "drawing/canvas/section_drawing/section_tables.h"

namespace {

using namespace kelvara;
using namespace kelvara::drawing::canvas::section_drawing;
using ui::test::params_of;

// Puts the arguments in the order `prepare_context` wants, with defaults for the commonest case
// here, a round section in SI units. A section of another shape has to pass `shape` itself, as the
// square_ps cases do.
DrawingContext context_of(QGraphicsScene& scene, const core::Map& p, const char* type, const char* units = "SI",
                          const char* shape = "round") {
    return prepare_context(scene, shape, p, type, units);
}

// The fallback is 50 in SI and 2 in US units. A cover of 0 is a real value and must not be
// replaced by it.
TEST(SectionDrawingContext, CoverFallsBackOnlyWhenMissingOrEmpty) {
    QGraphicsScene scene;
    struct Case {
        const char* units;
        core::Value cover;
        // Tells a key that is absent from a key that holds None; both must fall back.
        bool present;
        double expected;
    };
    const Case cases[] = {
        {"SI", core::Value(), false, 50.0}, {"US", core::Value(), false, 2.0}, {"SI", "", true, 50.0},
        {"SI", core::Value(), true, 50.0},  {"SI", 0.0, true, 0.0},          {"US", 1.5, true, 1.5},
    };
    for (const Case& tc : cases) {
        // With no ties there is no tie thickness to add, so the covers to the tie and to the bars
        // both equal the plain cover.
        core::Map p = params_of("round_concrete", tc.units, {{"n_trans", 0}});
        // Removes any cover that `params_of` supplies, so that the absent case really has no key.
        p.erase("cover");
        if (tc.present) p.set("cover", tc.cover);
        const DrawingContext c = context_of(scene, p, "round_concrete", tc.units);
        EXPECT_EQ(c.cover, tc.expected) << tc.units << " " << core::repr(tc.cover);
        EXPECT_EQ(c.cv_tie, c.cover);
        EXPECT_EQ(c.cv_long, c.cover);
    }
    const DrawingContext tied = context_of(scene, params_of("round_concrete", "SI", {{"cover", 75.0},
                                                                                     {"tr_dia_file", 12.0}}),
                                           "round_concrete");
    // The tie's centre line lies half a diameter inside the cover, 75 + 12 / 2 = 81, and the bars
    // begin behind the whole tie, 75 + 12 = 87.
    EXPECT_EQ(tied.cv_tie, 81.0);
    EXPECT_EQ(tied.cv_long, 87.0);
}

TEST(SectionDrawingContext, TransverseDiameterByTypeAndTieFields) {
    QGraphicsScene scene;
    struct Case {
        const char* type;
        std::initializer_list<core::Map::Entry> changes;
        double tr_dia;
    };
    // A US #4 bar is half an inch, 12.7 mm. A diameter in `tr_dia_file` wins over a tie count of
    // 0, but a section without rebars has no tie whatever the file gave, and neither do the two
    // casing types.
    const Case cases[] = {
        {"round_concrete", {}, 12.7},  // one US #4 tie
        {"round_concrete", {{"n_trans", 0}}, 0.0},
        {"round_concrete", {{"tr_dia_file", 16.0}, {"n_trans", 0}}, 16.0},
        {"round_concrete", {{"plain_no_rebars", true}, {"tr_dia_file", 16.0}}, 0.0},
        {"round_casing", {{"tr_dia_file", 16.0}, {"n_trans", 1}}, 0.0},
        {"round_casing_core", {{"tr_dia_file", 16.0}, {"n_trans", 1}}, 0.0},
    };
    for (const Case& tc : cases) {
        const DrawingContext c = context_of(scene, params_of(tc.type, "SI", tc.changes), tc.type);
        EXPECT_NEAR(c.tr_dia, tc.tr_dia, 1e-9) << tc.type;
    }
    const DrawingContext plain =
        context_of(scene, params_of("round_concrete", "SI", {{"plain_no_rebars", true}}), "round_concrete");
    EXPECT_TRUE(plain.no_bars);
}

TEST(SectionDrawingContext, BundleSizeAndStrandPattern) {
    QGraphicsScene scene;
    // An unknown bundle such as "b4" is drawn as single bars.
    for (auto [bundle, bn] : {std::pair{"b2", 2}, std::pair{"b3", 3}, std::pair{"single", 1}, std::pair{"b4", 1}}) {
        const DrawingContext c = context_of(scene, params_of("round_concrete", "SI", {{"bundle", bundle}}),
                                            "round_concrete");
        EXPECT_EQ(c.bn, bn) << bundle;
    }
    struct Case {
        core::Value strand_pattern;
        const char* ps_pattern;
        const char* expected;
    };
    // `strand_pattern` wins when it holds something: 1 is square, 2 is weaksq, anything else is
    // circle, and a digit held as text counts as the number. Empty or missing leaves the choice to
    // `ps_pattern`. In the cases where `strand_pattern` decides, `ps_pattern` is set to a
    // different value, so taking the wrong field shows.
    const Case cases[] = {
        {1, "circle", "square"}, {2, "circle", "weaksq"}, {7, "square", "circle"}, {"x", "square", "circle"},
        {"1", "circle", "square"}, {"", "weaksq", "weaksq"}, {core::Value(), "square", "square"},
    };
    for (const Case& tc : cases) {
        core::Map p = params_of("square_ps", "SI", {{"ps_pattern", tc.ps_pattern}});
        // None stands here for a key that is not set at all.
        if (!tc.strand_pattern.is_none()) p.set("strand_pattern", tc.strand_pattern);
        EXPECT_EQ(context_of(scene, p, "square_ps", "SI", "rect").ps_pat, tc.expected) << core::repr(tc.strand_pattern);
    }
}

TEST(SectionDrawingContext, StrandDiameterFromDiameterAreaOrCatalogue) {
    QGraphicsScene scene;
    struct Case {
        const char* units;
        std::initializer_list<core::Map::Entry> changes;
        double sdia;
    };
    // The diameter of a solid circle with the strand's area: 0.153 in² is 98.71 mm², which gives
    // 11.21 mm. That is less than the nominal 12.7 mm of a half-inch strand.
    const double catalogue_si = 2.0 * std::sqrt(0.153 * 645.16 / std::numbers::pi);
    // In SI the parameters are in metres and the result in millimetres: a diameter of 0.0127 gives
    // 12.7, and an area of 0.0001 m² is 100 mm². An area of 0 counts as not given and leads to the
    // catalogue. A size whose own area is 0 ends at half an inch, 12.7 or 0.5 by units.
    const Case cases[] = {
        {"SI", {{"strand_area", 0.0}}, catalogue_si},
        {"SI", {{"strand_diameter", 0.0127}}, 12.7},
        {"SI", {{"strand_area", 0.0001}}, 2.0 * std::sqrt(100.0 / std::numbers::pi)},
        {"US", {{"strand_area", 0.0}}, 2.0 * std::sqrt(0.153 / std::numbers::pi)},
        {"SI", {{"strand_size", "A=0"}}, 12.7},
        {"US", {{"strand_size", "A=0"}}, 0.5},
    };
    for (const Case& tc : cases) {
        const core::Map p = params_of("round_ps", tc.units, tc.changes);
        const DrawingContext c = context_of(scene, p, "round_ps", tc.units);
        EXPECT_NEAR(c.sdia, tc.sdia, 1e-9) << tc.units;
    }
    // Checks the expected value itself against a figure worked out by hand, since the cases above
    // only compare one formula with another.
    EXPECT_NEAR(catalogue_si, 11.21, 0.005);
}

TEST(SectionDrawingContext, CountsAboveTheLimitsDrawNoBarsOrStrands) {
    QGraphicsScene scene;
    // The limits are inclusive, 300 bars and 150 strands. One more draws none at all; the count is
    // not cut down to the limit.
    EXPECT_TRUE(context_of(scene, params_of("round_concrete", "SI", {{"num_bars", 301}}), "round_concrete").no_bars);
    EXPECT_FALSE(context_of(scene, params_of("round_concrete", "SI", {{"num_bars", 300}}), "round_concrete").no_bars);
    EXPECT_EQ(context_of(scene, params_of("round_ps", "SI", {{"n_strands", 151}}), "round_ps").ns, 0);
    EXPECT_EQ(context_of(scene, params_of("round_ps", "SI", {{"n_strands", 150}}), "round_ps").ns, 150);
}

TEST(SectionDrawingContext, OffsetOnlyWhenSwitchedOn) {
    QGraphicsScene scene;
    // A stored offset without its switch is ignored, so the value can stay in the parameters while
    // it is off.
    EXPECT_EQ(context_of(scene, params_of("round_concrete", "SI", {{"offset", 80.0}}), "round_concrete").off, 0.0);
    EXPECT_EQ(context_of(scene, params_of("round_concrete", "SI", {{"offset", 80.0}, {"offset_enabled", true}}),
                         "round_concrete")
                  .off,
              80.0);
}

// The checks run in a fixed order, transverse size, longitudinal size, offset, and the first
// unreadable value ends the preparation. With several bad values the user is told of the earliest
// one.
TEST(SectionDrawingContext, FaultsNameTheValueToCheck) {
    QGraphicsScene scene;
    struct Case {
        std::initializer_list<core::Map::Entry> changes;
        std::string_view message;
    };
    // Both bar sizes unreadable: the transverse one is named first.
    const Case cases[] = {
        {{{"tr_dia_file", "x"}, {"bar_dia", "y"}}, TRANSVERSE_SIZE_MESSAGE},
        {{{"bar_dia", "y"}}, LONGITUDINAL_SIZE_MESSAGE},
        {{{"bar_dia", "y"}, {"offset_enabled", true}, {"offset", "z"}}, LONGITUDINAL_SIZE_MESSAGE},
        {{{"offset_enabled", true}, {"offset", "z"}}, OFFSET_MESSAGE},
    };
    for (const Case& tc : cases) {
        try {
            context_of(scene, params_of("round_concrete", "SI", tc.changes), "round_concrete");
            // Reached only when nothing was thrown; without it a missing fault would pass
            // unnoticed.
            ADD_FAILURE() << "no fault for " << tc.message;
        } catch (const DrawingFault& f) {
            // Compared as string views, so that the text is compared and not the pointers.
            EXPECT_EQ(std::string_view(f.what()), tc.message);
        }
    }
}

// --- The editor's tables -------------------------------------------------------------

TEST(SectionTables, StrandStrengthFallsBackFromCatalogueToTypeTo270) {
    const std::string size = "1/2\" 7-wire A=0.153";
    // The expected strength is read from the catalogue, not written out, so this checks which row
    // is chosen and survives a change of the table's figures. The next line shows that a section
    // without a strand type is read as g300.
    const double g300 = core::catalog::strand_fpu_ksi("g300", size, core::Value(), 300.0).value();
    EXPECT_EQ(strand_fpu_ksi_of(core::Map{{"strand_size", size}}), g300);
    // 160 comes back both for a size the catalogue knows and for one it does not, the second by
    // way of the strand type's own strength.
    EXPECT_EQ(strand_fpu_ksi_of(core::Map{{"strand_type", "smooth160"}, {"strand_size", size}}), 160.0);
    EXPECT_EQ(strand_fpu_ksi_of(core::Map{{"strand_type", "smooth160"}, {"strand_size", "anything"}}), 160.0);
    // With neither a known type nor a size, 270 is the last resort.
    EXPECT_EQ(strand_fpu_ksi_of(core::Map{{"strand_type", "unknown"}}), 270.0);
    // CFCC strands take the row nearest by the size's area, whatever the table says.
    EXPECT_EQ(strand_fpu_ksi_of(core::Map{{"strand_type", "cfcc"}, {"strand_size", "A=0.179"}}),
              core::catalog::cfcc_row(0.179).fpu_ksi);
    // A size without an area is taken as 0.153 in², and the row is chosen from that.
    EXPECT_EQ(strand_fpu_ksi_of(core::Map{{"strand_type", "cfcc"}, {"strand_size", "no area"}}),
              core::catalog::cfcc_row(0.153).fpu_ksi);
    // The prestress box reads a size half typed: an "A=" without a number is
    // a size without an area, not an error.
    for (const char* size : {"A=1.2.3", "0.6\" CFCC A=.."}) {
        EXPECT_EQ(strand_fpu_ksi_of(core::Map{{"strand_type", "cfcc"}, {"strand_size", size}}),
                  core::catalog::cfcc_row(0.153).fpu_ksi)
            << size;
        // The area function has to fall back to the same 0.153, or the area and the strength shown
        // would belong to different strands.
        EXPECT_EQ(strand_area_in2_of(core::Map{{"strand_type", "cfcc"}, {"strand_size", size}}), 0.153) << size;
    }
}

TEST(SectionTables, PreviewShapeOfEveryKindOfSection) {
    struct Case {
        const char* type;
        std::initializer_list<core::Map::Entry> params;
        std::string_view shape;
    };
    // Elastic types take the shape from `structural_shape`, where a missing or unknown name gives
    // round. AISC types take it from the family, where h is the fallback and letter case counts:
    // "WT" is a tee but "wt" falls through to h. The remaining types are decided by the type key
    // alone, as their empty parameters show.
    const Case cases[] = {
        {"elastic", {{"structural_shape", "rectangular"}}, "rect"},
        {"elastic", {}, "round"},
        {"elastic_mcap", {{"structural_shape", "nonsense"}}, "round"},
        {"elastic", {{"structural_shape", "pipe"}}, "pipe"},
        {"elastic", {{"structural_shape", "box"}}, "box"},
        {"elastic", {{"structural_shape", "h_weak"}}, "h"},
        {"aisc_strong", {{"aisc_family", "PIPE"}}, "pipe"},
        {"aisc_weak", {{"aisc_family", "HSS Round"}}, "pipe"},
        {"aisc_strong", {{"aisc_family", "WT"}}, "t"},
        {"aisc_strong", {{"aisc_family", "wt"}}, "h"},
        {"aisc_strong", {{"aisc_family", "W"}}, "h"},
        {"aisc_weak", {{"aisc_family", "2L"}}, "2l"},
        {"steel_c", {}, "c"},
        {"steel_t", {}, "t"},
        {"steel_box", {}, "box"},
        {"oct_ps", {}, "octagon"},
        {"square_ps", {}, "rect"},
        {"round_casing", {}, "round"},
    };
    for (const Case& tc : cases) {
        const core::Section s{.type_key = tc.type, .params = core::Map(tc.params)};
        EXPECT_EQ(preview_shape(s), tc.shape) << tc.type << " " << core::repr(core::Value(s.params));
    }
}

TEST(SectionTables, GeometryNeedsAPositiveMainDimension) {
    struct Case {
        std::initializer_list<core::Map::Entry> params;
        bool drawable;
    };
    // One positive value among diameter, width and depth is enough, and a number held as text
    // counts, so "12" passes beside a zero diameter. None, empty text and text that is no number
    // count as no dimension and do not throw. A wall thickness alone does not make a section
    // drawable.
    const Case cases[] = {
        {{{"diameter", 0.0}, {"width", "12"}}, true},
        {{{"depth", 3}}, true},
        {{{"diameter", 0.0}, {"width", -5.0}, {"depth", "x"}}, false},
        {{{"diameter", core::Value()}, {"width", ""}}, false},
        {{{"wall_thickness", 10.0}}, false},
        {{}, false},
    };
    for (const Case& tc : cases) {
        const core::Map p(tc.params);
        EXPECT_EQ(has_section_geometry(p), tc.drawable) << core::repr(core::Value(p));
    }
}

TEST(SectionTables, WeakAxisTypesAndShapes) {
    EXPECT_TRUE(bends_about_weak_axis("steel_h_weak", {}));
    EXPECT_TRUE(bends_about_weak_axis("aisc_weak", {}));
    // A steel tee counts as weak-axis although its key does not say so.
    EXPECT_TRUE(bends_about_weak_axis("steel_t", {}));
    EXPECT_FALSE(bends_about_weak_axis("steel_h_strong", {}));
    // Unlike the AISC family above, the shape name is matched in any letter case.
    EXPECT_TRUE(bends_about_weak_axis("elastic", core::Map{{"structural_shape", "T_WEAK"}}));
    EXPECT_TRUE(bends_about_weak_axis("elastic_mcap", core::Map{{"structural_shape", "h_weak"}}));
    EXPECT_FALSE(bends_about_weak_axis("elastic", core::Map{{"structural_shape", "h_strong"}}));
    // `structural_shape` is heeded for the elastic types only; a value left behind on a concrete
    // section changes nothing.
    EXPECT_FALSE(bends_about_weak_axis("round_concrete", core::Map{{"structural_shape", "h_weak"}}));
}

TEST(SectionTables, ShapeFieldsAndBottomFields) {
    // `std::span` has no equality operator, so the fields are copied into a vector that EXPECT_EQ
    // can compare and print.
    auto list = [](std::span<const std::string_view> s) { return std::vector<std::string_view>(s.begin(), s.end()); };
    using V = std::vector<std::string_view>;
    EXPECT_EQ(list(shape_dimension_fields("pipe")), (V{"diameter", "wall_thickness"}));
    EXPECT_EQ(list(shape_dimension_fields("box")).size(), 5u);
    EXPECT_EQ(list(shape_dimension_fields("c_strong")).size(), 7u);
    // An unknown shape still offers one field, the diameter, and not an empty list.
    EXPECT_EQ(list(shape_dimension_fields("unknown")), (V{"diameter"}));
    EXPECT_TRUE(bottom_fields_not_used("pipe").empty());
    EXPECT_TRUE(bottom_fields_not_used("general").empty());
    EXPECT_EQ(bottom_fields_not_used("box").size(), 7u);
    EXPECT_EQ(list(bottom_fields_not_used("embedded_pole")), (V{"diameter_bottom"}));
    EXPECT_TRUE(are_paired_types("square_ps_void", "square_ps"));
    EXPECT_FALSE(are_paired_types("square_ps", "round_ps"));
    // A type is not its own partner, so equal keys must give false.
    EXPECT_FALSE(are_paired_types("square_ps", "square_ps"));
    EXPECT_EQ(look_up(CORE_DRAWING_SHAPES, "c_weak"), "c");
    // A key that is not in the table gives nullopt, which leaves the fallback shape to the caller.
    EXPECT_EQ(look_up(AISC_DRAWING_SHAPES, "HP"), std::nullopt);
    EXPECT_TRUE(is_one_of(CALTRANS_TYPES, "steel_pipe"));
    EXPECT_FALSE(is_one_of(CALTRANS_TYPES, "elastic_mcap"));
}

}  // namespace
