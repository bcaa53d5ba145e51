/*
 * Checks default_values, which returns just the fields whose stored zero, negative or absent value
 * is replaced by a computed default, and leaves out those the user has set. The first test
 * compares whole result maps by model, the second how phi and cu are read, and the third varies
 * the unit weight alone to confirm the list from unit_weight_default_fields. All geometry comes
 * from geom().
 */
#include "core/soil_models/displayed_defaults.h"

#include <gtest/gtest.h>

#include "core/base/errors.h"
#include "core/soil_models/checks.h"
#include "core/soil_models/registry.h"
#include "core/soil_physics/defaults.h"

namespace kelvara::core::soil_models {
namespace {

// Rows that give b or a unit weight must also give units and loading, as the arguments are
// positional. Lengths and weights have to match the units: 0.6 in SI, 24.0 in US.
DefaultsGeom geom(const char* units = "SI", const char* loading = "static", double b = 0.6, double gamma_layer = 9.0,
                  double gamma_avg = 0.0) {
    DefaultsGeom g;
    g.b = b, g.units = units, g.loading = loading, g.gamma_layer = gamma_layer, g.gamma_eff_avg = gamma_avg;
    return g;
}

TEST(DefaultValues, ByModel) {
    struct Row {
        const char* model;
        Map params;
        DefaultsGeom g;
        Map want;
    };
    // The factor 271.447 turns lb/in³ into kN/m³. Worked rows: z_rot is 15·b, so 0.6 gives 9.0 and
    // 24.0 gives 360.0; alpha is phi/2, so 34 gives 17; the static cemented silt's 141152.44 is
    // 520 × 271.447. A stored nonzero value such as alpha 10.0 drops out of the result, and so
    // does k = "soft", without an error. The same cu of 25 gives a different eps50 in US and SI.
    const std::vector<Row> rows = {
        {"soft_clay", Map{{"cu", 25.0}}, geom("US"), Map{{"eps50", 0.005}}},
        {"api_soft_clay_j", Map{{"cu", 25.0}, {"eps50", -0.01}}, geom(), Map{{"eps50", 0.01}}},
        {"soft_clay", Map{{"cu", 25.0}, {"eps50", 0.02}}, geom(), Map{}},
        {"stiff_clay_fw", Map{{"cu", 50.0}}, geom(), Map{{"eps50", 0.007}, {"k", 500.0 * 271.447}}},
        {"stiff_clay_fw", Map{{"cu", 50.0}}, geom("SI", "cyclic"), Map{{"eps50", 0.007}, {"k", 200.0 * 271.447}}},
        {"stiff_clay_nfw", Map{{"cu", 50.0}, {"k", 0.0}}, geom(), Map{{"eps50", 0.007}}},
        {"mod_stiff_clay_nfw", Map{{"cu", "50"}, {"eps50", 0.01}, {"k", -3}}, geom(), Map{{"k", 500.0 * 271.447}}},
        {"sand_reese", Map{{"phi", 34.0}, {"k", 0}, {"enhanced", false}}, geom("US", "static", 24.0, 0.06),
         Map{{"k", 121.89319999999996}}},
        {"sand_reese", Map{{"phi", 34.0}, {"enhanced", true}}, geom("US", "static", 24.0, 0.06),
         Map{{"k", 121.89319999999996}, {"alpha", 17.0}, {"K0", 0.4}, {"m", 0.6}, {"n", 0.33}}},
        {"api_sand", Map{{"phi", 34.0}, {"enhanced", true}, {"alpha", 10.0}, {"k", 50.0}},
         geom("US", "static", 24.0, 0.06), Map{{"K0", 0.4}, {"m", 0.6}, {"n", 0.5}}},
        {"sand_reese", Map{}, geom("SI", "static", 0.6, 9.0), Map{{"k", 9377.12847159004}}},
        {"sand_reese", Map{{"phi", 0}, {"enhanced", 1}}, geom(),
         Map{{"k", 0.0}, {"alpha", 0.0}, {"K0", 0.4}, {"m", 0.6}, {"n", 0.33}}},
        // The layer's own unit weight rules; the average above stands in only for zero.
        {"sand_reese", Map{{"phi", 34.0}}, geom("SI", "static", 0.6, 20.0, 9.0), Map{{"k", 121.89319999999996 * 271.447}}},
        {"sand_reese", Map{{"phi", 34.0}}, geom("SI", "static", 0.6, 0.0, 9.0), Map{{"k", 20369.070715949976}}},
        {"sand_reese", Map{{"k", "soft"}}, geom(), Map{}},
        {"silt_cemented", Map{{"cu", 50.0}, {"phi", 30.0}}, geom("SI", "static", 0.6, 9.0), Map{{"k", 141152.44}}},
        {"silt_cemented", Map{{"cu", 50.0}}, geom("SI", "cyclic", 0.6, 20.0),
         Map{{"k", (200.0 + 25.0) * 271.447}}},
        {"iso_clay", Map{{"cu", 40.0}, {"te_ratio", 0}, {"z_rot", 0.0}}, geom("SI", "static", 0.6), Map{{"te_ratio", 0.9}, {"z_rot", 9.0}}},
        {"iso_clay", Map{{"te_ratio", 0.8}}, geom("US", "static", 24.0), Map{{"z_rot", 360.0}}},
        {"calcareous_rock", Map{{"qu", 5.0}}, geom(), Map{{"f_drop", 0.1}}},
        {"calcareous_sand", Map{{"qc", 5.0}, {"sf", -1.0}}, geom(), Map{{"sf", 12.0}}},
        {"calcareous_sand", Map{{"qc", 5.0}, {"sf", 8.0}}, geom(), Map{}},
        {"elastic_subgrade", Map{}, geom(), Map{}},
        {"user_py", Map{}, geom(), Map{}},
        {"weak_rock", Map{{"krm", 0}}, geom(), Map{}},
        {"nothing", Map{{"eps50", 0}}, geom(), Map{}},
    };
    for (const auto& r : rows) {
        // Models repeat in the table, so the trace adds the row index, taken from the address of
        // r; r must therefore stay a reference.
        SCOPED_TRACE(std::string(r.model) + " " + std::to_string(&r - rows.data()));
        const Map got = default_values(r.model, r.params, r.g);
        EXPECT_EQ(got, r.want);
        EXPECT_EQ(got.keys(), r.want.keys());
        // Only the fields DEFAULT_ZEROS lists for the model may get a default.
        for (const auto& key : got.keys()) {
            const auto& allowed = default_zero_fields(r.model);
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), key), allowed.end()) << key;
        }
    }
}

TEST(DefaultValues, PhiAndCuReading) {
    // No phi key: 30 degrees; a stored blank phi: 0 degrees.
    const auto g = geom("US", "static", 24.0, 0.06);
    // Alpha is half of phi and so reveals which angle was read: 30 gives 15.0, while a blank
    // counts as zero and gives 0.0.
    EXPECT_EQ(default_values("sand_reese", Map{{"enhanced", true}}, g).at("alpha"), Value(15.0));
    EXPECT_EQ(default_values("sand_reese", Map{{"phi", ""}, {"enhanced", true}}, g).at("alpha"), Value(0.0));
    EXPECT_EQ(default_values("sand_reese", Map{{"phi", "35"}}, g).at("k"), Value(142.527));
    // A present cu or phi that is no number fails, whatever the model.
    EXPECT_THROW(default_values("sand_reese", Map{{"phi", "abc"}}, g), ValueError);
    // Calcareous sand has no cu field, yet the list under that key still fails: cu is read before
    // the model matters.
    EXPECT_THROW(default_values("calcareous_sand", Map{{"cu", List{1}}}, g), TypeError);
}

// The fields said to follow the water table are exactly those whose
// default changes when only the node's effective unit weight crosses from
// above it (γ′ 20) to below it (γ′ 9).
TEST(DefaultValues, UnitWeightFieldsAreThoseThatFollowTheWaterTable) {
    // With enhanced on and k and eps50 left out, the computed defaults appear in the result and
    // can be compared.
    const Map params{{"cu", 50.0}, {"phi", 35.0}, {"enhanced", true}};
    for (const auto& spec : SOIL_MODELS()) {
        SCOPED_TRACE(spec.key);
        const Map above = default_values(spec.key, params, geom("SI", "static", 0.6, 20.0));
        const Map below = default_values(spec.key, params, geom("SI", "static", 0.6, 9.0));
        // Fatal on purpose: the loop below looks up the keys of one map in the other.
        ASSERT_EQ(above.keys(), below.keys());
        std::vector<std::string> differing;
        for (const auto& key : above.keys())
            if (!(above.at(key) == below.at(key))) differing.push_back(key);
        EXPECT_EQ(differing, unit_weight_default_fields(spec.key));
    }
    // Fixed answers beside the loop, which would also pass if neither side ever reported a field.
    EXPECT_EQ(unit_weight_default_fields("sand_reese"), std::vector<std::string>{"k"});
    EXPECT_TRUE(unit_weight_default_fields("no_such_model").empty());
}

}  // namespace
}  // namespace kelvara::core::soil_models
