/*
 * Pins bending stiffness and width for sections described by an elastic modulus and a shape. A
 * prismatic section uses the entered inertia; a tapered one either recomputes the inertia from
 * interpolated dimensions or interpolates the entered top and bottom values. Which path is taken
 * depends on the shape, the entered area and the bottom values present. The later tests fix the
 * error texts and the order in which invalid input is found.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "core/base/errors.h"
#include "core/section_props/gross_props.h"
#include "helpers.h"

namespace kelvara::core::section_props {
namespace {

using test::sec;

// With this modulus an inertia of 5e9 becomes 0.005 in base units and gives a stiffness of 100000,
// the figure that recurs below.
constexpr double E = 2e7;

Section gross_elastic_elastic(const char* shape, Map more, const char* type = "elastic") {
    Map p = {{"structural_shape", shape}, {"elastic_mod", E}};
    // Entries from the caller are written last, so they can replace the default shape or modulus;
    // the zero-modulus cases rely on this.
    for (const auto& [k, v] : more) p[k] = v;
    return sec(type, p, "E1");
}

std::string error_of(const Section& s, double frac = 0.0) {
    try {
        gross_props(s, "SI", frac);
    } catch (const SectionError& e) {
        return e.message();
    }
    return "";
}

TEST(GrossElastic, CircularPrismaticUsesTheEnteredInertia) {
    // Both elastic types must give the same result. The fraction of 0.7 has no effect because no
    // bottom value is entered.
    for (const char* type : {"elastic", "elastic_mcap"})
        EXPECT_EQ(gross_props(gross_elastic_elastic("circular", {{"diameter", 600}, {"inertia", 5e9}}, type), "SI", 0.7),
                  (EIb{100000.0, 0.6}));
}

TEST(GrossElastic, CircularTaper) {
    const Map base = {{"diameter", 600}, {"diameter_bottom", 900}, {"inertia", 5e9}};
    // With no area entered the section counts as a solid circle. The middle diameter is 0.75, and
    // pi / 64 * 0.75^4 * 2e7 gives 310631, so the entered inertia is not used.
    EXPECT_EQ(gross_props(gross_elastic_elastic("circular", base), "SI", 0.5), (EIb{310631.10954684234, 0.75}));
    Map near_circle = base;
    // An area 1.9 percent above that of the 600 circle still counts as a solid circle, so the
    // result does not change.
    near_circle["area"] = 282743.3388230814 * 1.019;
    EXPECT_EQ(gross_props(gross_elastic_elastic("circular", near_circle), "SI", 0.5), (EIb{310631.10954684234, 0.75}));
    Map far = base;
    // An area of 150000 is far from the circle's 282743, so the entered inertias are interpolated
    // instead: the mean of 5e9 and 2e10 is 1.25e10, which gives 250000.
    far["area"] = 150000;
    far["inertia_bottom"] = 2e10;
    EXPECT_EQ(gross_props(gross_elastic_elastic("circular", far), "SI", 0.5), (EIb{250000.0, 0.75}));
    // This path has no geometry to fall back on, so a missing bottom inertia is an error.
    far.erase("inertia_bottom");
    EXPECT_EQ(error_of(gross_elastic_elastic("circular", far), 0.5),
              "Elastic tapered section 'E1' has a non-positive moment of inertia; enter positive top and bottom values.");
    // "general" never uses the circle formula.
    Map general = {{"diameter", 600}, {"diameter_bottom", 900}, {"inertia", 5e9}, {"inertia_bottom", 2e10}};
    // No area is entered here, which for "circular" would select the formula; this shape
    // interpolates the inertias regardless.
    EXPECT_EQ(gross_props(gross_elastic_elastic("general", general), "SI", 0.5), (EIb{250000.0, 0.75}));
}

TEST(GrossElastic, PipeWallTaperWithEqualWidths) {
    // The inertia of 1 is a marker: a result far above 2e-05 proves that the geometry was used.
    const Map p = {{"diameter", 610}, {"diameter_bottom", 610}, {"wall_thickness", 12.7}, {"wall_thickness_bottom", 25.4},
                   {"inertia", 1}};
    // Equal diameters still count as a taper when the walls differ. The middle wall is 19.05, so
    // the inner diameter is 571.9.
    EXPECT_EQ(gross_props(gross_elastic_elastic("pipe", p), "SI", 0.5), (EIb{30909.22712131581, 0.61}));
    // Without a bottom width the pipe is prismatic whatever its walls.
    Map no_bottom = p;
    no_bottom.erase("diameter_bottom");
    EXPECT_EQ(gross_props(gross_elastic_elastic("pipe", no_bottom), "SI", 0.5), (EIb{E * (1 * 1e-12), 0.61}));
}

TEST(GrossElastic, RectangleTaper) {
    // The bottom depth comes from the area: 120000 / 300 = 400. The depth is thus 0.6 at the top,
    // 0.4 at the bottom and 0.2 at a fraction of 2.
    const Section s = gross_elastic_elastic("rectangular", {{"width", 300}, {"depth", 600}, {"area_bottom", 120000}, {"inertia", 1}});
    // The cube of 0.4 times 0.3 / 12 is 0.0016, or 32000 after the modulus. The width of 0.3 is
    // returned unchanged.
    EXPECT_EQ(gross_props(s, "SI", 1.0), (EIb{32000.00000000001, 0.3}));
    EXPECT_EQ(gross_props(s, "SI", 0.0).EI, E * ((0.3 * std::pow(0.6, 3)) / 12.0));
    // Outside 0..1 the taper extrapolates.
    EXPECT_EQ(gross_props(s, "SI", 2.0).EI, E * ((0.3 * std::pow(0.2, 3)) / 12.0));
    // Equal top and bottom: not tapered, the entered inertia and the width hold
    // (a bottom depth is no bottom width of a diameter taper).
    EXPECT_EQ(gross_props(gross_elastic_elastic("rectangular", {{"width", 300}, {"depth", 600}, {"depth_bottom", 600}, {"inertia", 5e9}}), "SI", 1.0),
              (EIb{100000.0, 0.3}));
}

TEST(GrossElastic, PrismaticShapesIgnoreEveryBottomValue) {
    for (const char* shape : {"h_strong", "box", "aisc_weak"}) {
        // The bottom inertia would change the result, and the other bottom values would be refused
        // for a tapering shape. Here none is used, and none raises an error.
        const Section s = gross_elastic_elastic(shape, {{"width", 300}, {"depth", 400}, {"inertia", 5e9}, {"inertia_bottom", 9e9},
                                          {"width_bottom", 0}, {"depth_bottom", "abc"}});
        EXPECT_EQ(gross_props(s, "SI", 1.0).EI, 100000.0) << shape;
    }
    // About the weak axis the width returned is the depth, 0.4.
    EXPECT_EQ(gross_props(gross_elastic_elastic("h_weak", {{"width", 300}, {"depth", 400}, {"inertia", 5e9}}), "SI").b, 0.4);
}

TEST(GrossElastic, EmbeddedPoleTapersOnlyItsStiffness) {
    const Map p = {{"diameter", 900}, {"diameter_bottom", 1200}, {"struct_diameter", 500}, {"inertia", 5e9}};
    // Without a bottom inertia the stiffness is constant. The width stays at the top diameter of
    // 0.9 even though 1200 is entered for the bottom.
    EXPECT_EQ(gross_props(gross_elastic_elastic("embedded_pole", p), "SI", 0.5), (EIb{100000.0, 0.9}));
    Map tapered = p;
    tapered["inertia_bottom"] = 2e10;
    EXPECT_EQ(gross_props(gross_elastic_elastic("embedded_pole", tapered), "SI", 0.5), (EIb{250000.0, 0.9}));
    Map bad = p;
    // A zero inertia is refused even without a taper, with wording that asks for both top and
    // bottom values.
    bad["inertia"] = 0;
    EXPECT_EQ(error_of(gross_elastic_elastic("embedded_pole", bad)),
              "Elastic section 'E1' has a non-positive moment of inertia; enter positive top and bottom values.");
}

TEST(GrossElastic, MessagesInCheckOrder) {
    struct Case {
        Section section;
        std::string message;
    };
    // Built without the helper, which would fill in a modulus.
    Section no_modulus = sec("elastic", {{"structural_shape", "circular"}}, "E1");
    Section zero_modulus = gross_elastic_elastic("circular", {{"elastic_mod", 0.0}});
    // The modulus is tested first, then the top width, the inertia and the bottom width. The
    // messages echo what was entered, so absent shows as None, 0 stays apart from 0.0, and text
    // appears unchanged. A null or empty bottom value means no taper, but an entered 0 is an
    // error.
    const Case cases[] = {
        {no_modulus, "Elastic section 'E1' has a non-positive elastic modulus (None); enter a positive value."},
        {zero_modulus, "Elastic section 'E1' has a non-positive elastic modulus (0.0); enter a positive value."},
        {gross_elastic_elastic("circular", {{"elastic_mod", "-5"}}),
         "Elastic section 'E1' has a non-positive elastic modulus (-5); enter a positive value."},
        {gross_elastic_elastic("circular", {}),
         "Elastic section 'E1' has a non-positive pile width at the top; enter a positive width/diameter/depth."},
        {gross_elastic_elastic("circular", {{"diameter", 600}}),
         "Elastic section 'E1' has a non-positive moment of inertia (None); enter a positive value."},
        {gross_elastic_elastic("circular", {{"diameter", 600}, {"inertia", 0}}),
         "Elastic section 'E1' has a non-positive moment of inertia (0); enter a positive value."},
        {gross_elastic_elastic("circular", {{"diameter", 600}, {"inertia", 5e9}, {"diameter_bottom", 0}}),
         "Elastic section 'E1' has a non-positive pile width at the bottom (0); enter a positive value."},
        {gross_elastic_elastic("circular", {{"diameter", 600}, {"inertia", 5e9}, {"diameter_bottom", nullptr}}), ""},
        {gross_elastic_elastic("circular", {{"diameter", 600}, {"inertia", 5e9}, {"diameter_bottom", ""}}), ""},
        {gross_elastic_elastic("rectangular", {{"width", 300}, {"depth", 600}, {"inertia", 5e9}, {"width_bottom", "abc"}}),
         "Elastic section 'E1' has a non-positive pile width at the bottom (abc); enter a positive value."},
        // Only the first bottom key entered is tested.
        {gross_elastic_elastic("rectangular", {{"width", 300}, {"depth", 600}, {"inertia", 5e9}, {"width_bottom", 300}, {"depth_bottom", -1.0}}), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of(c.section), c.message) << repr(Value(c.section.params));
}

TEST(GrossElastic, ImportedShapeCodeDecidesTheShape) {
    // Code 1 (rectangular) with no stored shape: the rectangle tapers by its bottom depth.
    const Section s = sec("elastic", {{"elastic_shape_code", 1}, {"elastic_mod", E}, {"width", 300}, {"depth", 600},
                                      {"depth_bottom", 400}, {"inertia", 1}});
    // The entered inertia of 1 would give almost nothing; 32000 shows that the depth really went
    // from 600 to 400.
    EXPECT_EQ(gross_props(s, "SI", 1.0), (EIb{32000.00000000001, 0.3}));
}

}  // namespace
}  // namespace kelvara::core::section_props
