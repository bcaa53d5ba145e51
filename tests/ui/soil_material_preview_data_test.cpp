// The soil material dialog's p-y preview without its widget: the node it
// draws at, the notes under the chart, and the samples of the curve, which
// must be those of the engine's own curve factory and sampler.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/base/errors.h"
#include "core/runs/py_sampling.h"
#include "core/soil_models/curve_factory.h"
#include "core/soil_physics/defaults.h"
#include "soil_material_test_support.h"
#include "drawing/common/number_text.h"
#include "ui/dialogs/soil_material/preview_data.h"

namespace kelvara::ui::dialogs::soil_material {
namespace {

using namespace test;

// Calls the preview functions with plain parameter maps and compares what comes back: the node and
// its geometry, the strength read from the map, the note items, and the outcome of build_preview
// with its points and note. Inputs that give no curve still return an outcome, whose note says
// why, so these tests check has_curve() and the note together. Numbers compared with EXPECT_EQ
// must match to the last bit, which holds as long as the preview does the same arithmetic as the
// engine calls made here.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// Unit names match exactly: "si" and an empty name get the US node, 120 in deep and 24 in wide.
// The deflection factor turns metres into the millimetres of the SI chart; inches stay as they
// are.
TEST(SoilPreviewData, TheRepresentativeNodeOfEachUnitSystem) {
    struct Case {
        const char* units;
        double depth, width, factor;
    } cases[] = {{"SI", 3.0, 0.6, 1000.0}, {"US", 120.0, 24.0, 1.0}, {"si", 120.0, 24.0, 1.0}, {"", 120.0, 24.0, 1.0}};
    for (const Case& c : cases) {
        const RepresentativeNode node = representative_node(c.units);
        EXPECT_EQ(node.depth, c.depth) << c.units;
        EXPECT_EQ(node.width, c.width) << c.units;
        EXPECT_EQ(node.deflection_factor, c.factor) << c.units;
    }
    // The arguments after the units are the unit weight and the undrained strength.
    const core::pycurves::PyGeom g = preview_geometry("SI", 17.5, 25.0);
    EXPECT_EQ(g.b, 0.6);
    // The actual, equivalent and layer depths agree because the node stands in a single uniform
    // soil, with no other layer above it to convert.
    EXPECT_EQ(g.x_act, 3.0);
    EXPECT_EQ(g.x_eq, 3.0);
    EXPECT_EQ(g.x_layer, 3.0);
    // The weight goes in as given, with no water pressure taken off: 17.5 × 3.0 = 52.5.
    EXPECT_EQ(g.sigma_v_eff, 17.5 * 3.0);
    EXPECT_EQ(g.gamma_eff_avg, 17.5);
    EXPECT_EQ(g.gamma_layer, 17.5);
    EXPECT_EQ(g.cu_avg, 25.0);
    EXPECT_EQ(g.cu_wedge, 25.0);
    EXPECT_EQ(g.loading, core::soil_physics::Loading::Static);
    EXPECT_EQ(preview_geometry("US", 0.06, 0.0).units, core::units::System::US);
}

// Absent, null, empty and zero all read as 0.0, and whole numbers and numeric text are converted.
// Text that is no number throws here, yet build_preview given the same text for cu names the
// strength in its note instead.
TEST(SoilPreviewData, UndrainedStrengthOfTheNode) {
    EXPECT_EQ(preview_cu(Map{}), 0.0);
    EXPECT_EQ(preview_cu(Map{{"cu", Value()}}), 0.0);
    EXPECT_EQ(preview_cu(Map{{"cu", Value("")}}), 0.0);
    EXPECT_EQ(preview_cu(Map{{"cu", Value(0)}}), 0.0);
    EXPECT_EQ(preview_cu(Map{{"cu", Value(25)}}), 25.0);
    EXPECT_EQ(preview_cu(Map{{"cu", Value("12.5")}}), 12.5);
    EXPECT_THROW(preview_cu(Map{{"cu", Value("abc")}}), core::ValueError);
}

TEST(SoilPreviewData, NotesOnDefaultsInUseKeepTheirOrderAndUnits) {
    // The items are compared as a list, so their order counts as well as their text. Numbers carry
    // six significant digits (24429.19 becomes 24429.2), US depths are turned from inches into
    // feet (360 / 12 = 30), and a key without a note entry is left out silently.
    struct Case {
        Map defaults;
        const char* units;
        QStringList items;
    } cases[] = {
        {Map{}, "SI", {}},
        {Map{{"eps50", Value(0.01)}}, "SI", {"ε₅₀ = 0.01"}},
        {Map{{"k", Value(24429.19)}}, "SI", {"k = 24429.2 kN/m³"}},
        {Map{{"k", Value(90.0)}}, "US", {"k = 90 pci"}},
        {Map{{"alpha", Value(17.5)}}, "SI", {"α = 17.5°"}},
        // The fixed order, whatever the map's, z_rot always last and in
        // display depth units.
        {Map{{"z_rot", Value(9.0)}, {"te_ratio", Value(0.9)}, {"sf", Value(2.0)}, {"f_drop", Value(0.5)}}, "SI",
         {"TE/DSS = 0.9", "f = 0.5", "SF = 2", "z_rot = 9 m"}},
        {Map{{"z_rot", Value(360.0)}}, "US", {"z_rot = 30 ft"}},
        {Map{{"n", Value(0.33)}, {"m", Value(0.6)}, {"K0", Value(0.4)}, {"alpha", Value(16.0)}}, "SI",
         {"α = 16°", "K₀ = 0.4", "m = 0.6", "n = 0.33"}},
        {Map{{"unknown", Value(1.0)}}, "SI", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(default_note_items(c.defaults, c.units), c.items);
}

// Where the material lies, a default that follows the water table takes
// the run's values there; the others keep those of the representative node.
TEST(SoilPreviewData, NotesGiveTheRunsValuesOfDefaultsThatFollowTheWaterTable) {
    using core::model::DefaultsStretch;
    // Each stretch of where gives its top, its bottom, whether it lies below the water table, and
    // the run's defaults there, with depths in the project's own units.
    struct Case {
        const char* name;
        const char* model;
        Map defaults;
        const char* units;
        std::vector<DefaultsStretch> where;
        QStringList items;
    };
    // A single stretch replaces the node's value without naming a range, so 33087.5 becomes
    // 20369.1. Stretches on both sides of the water table give both values with their depths: 24
    // in and 60 in are shown as 2 ft and 5 ft. For iso_clay's z_rot and stiff_clay_fw's k the
    // stretch is ignored and the node's value stays, so the key alone does not decide: k follows
    // the water table for the sands and the silt here but not for that clay.
    const std::vector<Case> cases = {
        {"no place", "sand_reese", Map{{"k", Value(33087.5)}}, "SI", {}, {"k = 33087.5 kN/m³"}},
        {"below", "sand_reese", Map{{"k", Value(33087.5)}, {"alpha", Value(17.0)}}, "SI",
         {{2.0, 6.0, true, Map{{"k", Value(20369.07)}, {"alpha", Value(17.0)}}}}, {"k = 20369.1 kN/m³", "α = 17°"}},
        {"across", "api_sand", Map{{"k", Value(33087.5)}}, "US",
         {{0.0, 24.0, false, Map{{"k", Value(121.89)}}}, {24.0, 60.0, true, Map{{"k", Value(75.04)}}}},
         {"k = 121.89 pci above the water table (0–2 ft), 75.04 pci below it (2–5 ft)"}},
        {"a silt", "silt_cemented", Map{{"k", Value(1.0)}}, "SI",
         {{0.0, 1.5, false, Map{{"k", Value(3.0)}}}, {1.5, 4.0, true, Map{{"k", Value(2.0)}}}},
         {"k = 3 kN/m³ above the water table (0–1.5 m), 2 kN/m³ below it (1.5–4 m)"}},
        {"a default of the model that does not follow it", "iso_clay", Map{{"z_rot", Value(9.0)}}, "SI",
         {{0.0, 4.0, false, Map{{"z_rot", Value(12.0)}}}}, {"z_rot = 9 m"}},
        {"a clay's k", "stiff_clay_fw", Map{{"k", Value(135723.5)}}, "SI",
         {{0.0, 4.0, true, Map{{"k", Value(54289.4)}}}}, {"k = 135724 kN/m³"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(default_note_items(c.defaults, c.units, c.model, c.where), c.items);
    }
}

// Placed in the project, the preview builds the same curve and says the
// run's defaults of the material as typed, with its saturated weight.
TEST(SoilPreviewData, APlacedMaterialsNoteIsTheRuns) {
    // The clay fills 0–2 m and the sand 2–6 m, so with water at 1 m the sand lies wholly below it
    // and the note gives one value without a range.
    core::Project p;
    p.options.units = "SI";
    p.soils = {material("soft_clay", {{"cu", Value(20.0)}}), material("sand_reese", {{"phi", Value(30.0)}})};
    core::Layer clay, sand;
    clay.thickness = 2.0;
    clay.soil_idx = 0;
    sand.thickness = 4.0;
    sand.soil_idx = 1;
    p.layers = {clay, sand};
    p.water_table_depth = 1.0;
    // The project still stores φ = 30 for this sand. The expected k belongs to the 34 passed in,
    // so the typed parameters must win over the stored ones.
    const Map params{{"phi", Value(34.0)}, {"k", Value(0.0)}};
    const PreviewOutcome alone = build_preview("sand_reese", params, 18.0, "SI");
    // The project, the material's index in its soil list and the saturated weight as typed. The
    // place refers to the project by address, so the project has to outlive the call.
    const MaterialPlace place{&p, 1, 19.0};
    const PreviewOutcome placed = build_preview("sand_reese", params, 18.0, "SI", &place);
    // The place changes the note but not the curve, which stays at the representative node.
    EXPECT_EQ(placed.ys, alone.ys);
    EXPECT_TRUE(alone.note.endsWith(QString::fromUtf8("here k = 33087.5 kN/m³."))) << alone.note.toStdString();
    EXPECT_TRUE(placed.note.endsWith(QString::fromUtf8("here k = 20369.1 kN/m³."))) << placed.note.toStdString();
    // With 23 the effective weight below water is about 13.2 kN/m³, above the 12.225 at which the
    // dry rule applies, so k returns to 33087.5. With 19 it is about 9.2 and the submerged value
    // holds.
    const MaterialPlace heavy{&p, 1, 23.0};
    EXPECT_TRUE(build_preview("sand_reese", params, 18.0, "SI", &heavy)
                    .note.endsWith(QString::fromUtf8("here k = 33087.5 kN/m³.")));
    // Index 5 lies outside the list of two soils; the note then falls back to the one without a
    // place.
    const MaterialPlace elsewhere{&p, 5, 19.0};
    EXPECT_EQ(build_preview("sand_reese", params, 18.0, "SI", &elsewhere).note, alone.note);
}

// The clay's own parameters are complete, so the weight alone stops the curve. NaN needs its own
// case because every ordered comparison with it is false: a check written as gamma <= 0 would let
// it through.
TEST(SoilPreviewData, WithoutAUsableUnitWeightThereIsNoCurve) {
    const Map clay{{"cu", Value(20.0)}, {"eps50", Value(0.02)}};
    for (std::optional<double> gamma : {std::optional<double>(), std::optional<double>(0.0), std::optional<double>(-3.0),
                                        std::optional<double>(NaN)}) {
        const PreviewOutcome o = build_preview("soft_clay", clay, gamma, "SI");
        EXPECT_FALSE(o.has_curve());
        EXPECT_EQ(o.note, "Complete the existing soil fields to display the curve preview.");
    }
}

// A strength that is zero, NaN or not a number counts as missing rather than as an error. Several
// are joined by semicolons in one sentence. For piedmont the value asked for is the input of the
// chosen test, here the cone resistance, and not Esi.
TEST(SoilPreviewData, MissingStrengthsAreNamedInTheRegistrysOrder) {
    struct Case {
        const char* model;
        Map params;
        const char* note;
    } cases[] = {
        {"soft_clay", Map{{"cu", Value(0.0)}},
         "To display the curve preview, enter a value greater than zero for: Undrained shear strength, cᵤ."},
        {"soft_clay", Map{{"cu", Value(NaN)}},
         "To display the curve preview, enter a value greater than zero for: Undrained shear strength, cᵤ."},
        {"soft_clay", Map{{"cu", Value("abc")}},
         "To display the curve preview, enter a value greater than zero for: Undrained shear strength, cᵤ."},
        {"silt_cemented", Map{},
         "To display the curve preview, enter a value greater than zero for: Undrained shear strength, cᵤ; "
         "Friction angle, φ′."},
        {"piedmont", Map{{"piedmont_test", Value("cpt")}},
         "To display the curve preview, enter a value greater than zero for: Cone tip resistance, qc."},
    };
    for (const Case& c : cases) {
        const PreviewOutcome o = build_preview(c.model, material(c.model, c.params).params, 18.0, "SI");
        EXPECT_FALSE(o.has_curve()) << c.model;
        EXPECT_EQ(o.note.toStdString(), c.note);
    }
}

TEST(SoilPreviewData, TheCurveIsTheEnginesSampledAtTheRepresentativeNode) {
    struct Case {
        const char* units;
        double gamma;
        Map params;
        // Highest deflection the samples may reach, in chart units. Both caps are a quarter of the
        // node's width: 600 mm / 4 = 150 and 24 in / 4 = 6.
        double x_cap;
    } cases[] = {
        {"SI", 18.0, Map{{"cu", Value(20.0)}, {"eps50", Value(0.02)}}, 150.0},
        {"US", 0.065, Map{{"cu", Value(3.0)}, {"eps50", Value(0.02)}}, 6.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        const PreviewOutcome o = build_preview("soft_clay", c.params, c.gamma, c.units);
        ASSERT_TRUE(o.has_curve()) << o.note.toStdString();
        // Must stop the test on failure, because the loop below indexes these points. Eighty steps
        // give 81 samples, counting the one at zero deflection.
        ASSERT_EQ(o.xs.size(), 81u);
        EXPECT_EQ(o.xs.front(), 0.0);
        EXPECT_LE(o.xs.back(), c.x_cap);
        // Every parameter the note could report is given and non-zero, so no sentence about
        // defaults follows.
        EXPECT_EQ(o.note, "Illustrative curve shape based on the current soil parameters.");

        const RepresentativeNode node = representative_node(c.units);
        // Rebuilds the curve straight from the engine with the node's geometry, so the expected
        // points do not come from build_preview itself.
        const auto curve = core::soil_models::build_curve("soft_clay", c.params,
                                                          preview_geometry(c.units, c.gamma, preview_cu(c.params)));
        const auto samples = core::runs::sample_curve(curve, node.width, 0.0, 80);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // Only the deflection is converted for the chart; the resistance is compared exactly
            // as the engine returns it.
            EXPECT_EQ(o.xs[i], samples[i].first * node.deflection_factor) << i;
            EXPECT_EQ(o.ys[i], samples[i].second) << i;
        }
    }
}

TEST(SoilPreviewData, DefaultsInUseEndTheNote) {
    // Zero for eps50 is not a missing value but a request for the default, so the curve is drawn
    // and the note names the number used.
    const PreviewOutcome o = build_preview("soft_clay", Map{{"cu", Value(20.0)}, {"eps50", Value(0.0)}}, 18.0, "SI");
    ASSERT_TRUE(o.has_curve());
    // Taken from the engine's own rule for cu = 20, so a change of that rule does not call for a
    // new number here.
    const double eps50 = core::soil_physics::default_eps50_soft_clay(20.0, "SI");
    EXPECT_EQ(o.note, QStringLiteral("Illustrative curve shape based on the current soil parameters. Zero means "
                                     "default \u2014 here ε₅₀ = ") +
                          drawing::common::fmt_num(eps50) + u'.');

    const PreviewOutcome iso = build_preview("iso_clay", material("iso_clay", {{"cu", Value(5.0)}}).params, 0.06, "US");
    ASSERT_TRUE(iso.has_curve());
    // Just the end is compared, which leaves room for other defaults named before these.
    EXPECT_TRUE(iso.note.endsWith("TE/DSS = 0.9, z_rot = 30 ft.")) << iso.note.toStdString();
}

// No case may throw: errors raised while the curve is built end up as text in the note. An
// infinite cu passes the greater-than-zero check and is stopped by its result, and 1e308 is itself
// finite but overflows once multiplied. The angle message says -inf although φ was given as +inf,
// because it reports an angle derived from φ. An absent Eᵢᵣ is told in the same words as a zero
// one.
TEST(SoilPreviewData, WhatCannotBeDrawnIsToldInTheNote) {
    struct Case {
        const char* model;
        Map params;
        double gamma;
        const char* note;
    } cases[] = {
        {"user_py", Map{{"points", pairs({{0.0, 0.0}, {0.01, 0.0}})}}, 18.0,
         "Preview unavailable: the current inputs produce zero soil resistance."},
        {"user_py", Map{}, 18.0, "Preview unavailable: the current inputs produce zero soil resistance."},
        // Weak rock without its initial modulus: the value is named.
        {"weak_rock", Map{{"qu", Value(1000.0)}, {"Eir", Value(0.0)}}, 18.0,
         "Preview unavailable: the current inputs produce zero soil resistance; enter a value greater than zero for: "
         "Initial mass modulus, Eᵢᵣ."},
        {"weak_rock", Map{{"qu", Value(1000.0)}}, 18.0,
         "Preview unavailable: the current inputs produce zero soil resistance; enter a value greater than zero for: "
         "Initial mass modulus, Eᵢᵣ."},
        {"soft_clay", Map{{"cu", Value(20.0)}, {"eps50", Value("abc")}}, 18.0,
         "Preview unavailable: eps50 is not a number: 'abc'."},
        {"soft_clay", Map{{"cu", Value(INF)}, {"eps50", Value(0.02)}}, 18.0,
         "Preview unavailable: the current inputs produce soil resistance that is not a finite number."},
        {"soft_clay", Map{{"cu", Value(1e308)}, {"eps50", Value(0.02)}}, 18.0,
         "Preview unavailable: the current inputs produce soil resistance that is not a finite number."},
        {"api_sand", Map{{"phi", Value(INF)}}, 18.0,
         "Preview unavailable: an angle that is not finite (-inf) has no sine, cosine or tangent."},
        // A material of a newer program's model.
        {"future_model", Map{{"cu", Value(40.0)}}, 18.0,
         "Preview unavailable: the p-y model 'future_model' is not available in this version of the program."},
    };
    for (const Case& c : cases) {
        // All cases share the SI node, so the units cannot be what decides between the notes.
        const PreviewOutcome o = build_preview(c.model, c.params, c.gamma, "SI");
        EXPECT_FALSE(o.has_curve()) << c.model;
        EXPECT_EQ(o.note.toStdString(), c.note);
    }
}

// Counterpart of the overflowing clay above: size alone is no reason to refuse. 1e308 is close to
// the largest double, about 1.8e308, yet here the points stay finite and must be drawn.
TEST(SoilPreviewData, HugeButFiniteValuesStillGiveFinitePoints) {
    const PreviewOutcome o = build_preview("elastic_subgrade", Map{{"Es", Value(1e308)}}, 1e300, "SI");
    // Needed before the next check, since all_of is true for an empty list and would pass without
    // any curve.
    ASSERT_TRUE(o.has_curve()) << o.note.toStdString();
    EXPECT_TRUE(std::all_of(o.ys.begin(), o.ys.end(), [](double p) { return std::isfinite(p); }));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::soil_material
