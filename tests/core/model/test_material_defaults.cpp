// Which default a material's zero field takes where the layers put it:
// the pieces of its layers above and below the water table, the values
// grouped by the depths they hold, the words for them, and that the
// numbers are those the built model's curves use node by node.
#include "core/model/material_defaults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/model/build_model.h"
#include "core/soil_physics/defaults.h"
#include "helpers.h"

namespace kelvara::core::model {
namespace {

using test::ground;
using test::make_pile;

// Loose sand, k left at zero: γ unsat 17, γ sat 19 (γ′ 9.19 below water).
SoilMaterial sand() { return ground("sand_reese", Map{{"phi", 30.0}, {"k", 0.0}}, 17.0, 19.0, "Sand"); }
SoilMaterial clay() { return ground("soft_clay", Map{{"cu", 20.0}, {"eps50", 0.02}}, 16.0, 17.0, "Clay"); }

// Worked out when first asked for: the rules' switches are made when the
// program starts, in an order no other source's constants may rely on.
double k_dry() { return soil_physics::default_k_sand(30.0, "SI", 17.0); }
double k_wet() { return soil_physics::default_k_sand(30.0, "SI", 19.0 - 9.81); }

struct Piece {
    double top, bottom;
    bool below;
    double k;
};

// A project of (thickness, soil) layers, water table wt.
Project profile(std::vector<std::pair<double, SoilMaterial>> layers, std::optional<double> wt) {
    Project p = make_pile(10.0, 20, std::move(layers));
    if (wt) p.water_table_depth = *wt;
    return p;
}

TEST(MaterialDefaults, PiecesOfTheLayersOfTheMaterial) {
    struct Row {
        const char* name;
        Project project;
        std::size_t index;
        std::vector<Piece> want;
    };
    Project unused = profile({{2.0, clay()}, {4.0, clay()}}, 1.0);
    unused.soils.push_back(sand());
    Project both_sides = profile({{2.0, sand()}, {2.0, clay()}, {2.0, sand()}}, 3.0);
    both_sides.layers[2].soil_idx = 0;
    const std::vector<Row> rows = {
        {"wholly above", profile({{4.0, sand()}, {2.0, clay()}}, 5.0), 0, {{0.0, 4.0, false, k_dry()}}},
        {"no water table", profile({{4.0, sand()}}, std::nullopt), 0, {{0.0, 4.0, false, k_dry()}}},
        {"wholly below", profile({{2.0, clay()}, {4.0, sand()}}, 1.0), 1, {{2.0, 6.0, true, k_wet()}}},
        {"spanning", profile({{6.0, sand()}}, 2.0), 0, {{0.0, 2.0, false, k_dry()}, {2.0, 6.0, true, k_wet()}}},
        // A depth on the water table is below it; the layer's top and
        // bottom belong to the layer and the one below it.
        {"water table at the top", profile({{2.0, clay()}, {4.0, sand()}}, 2.0), 1, {{2.0, 6.0, true, k_wet()}}},
        {"water table at the bottom", profile({{2.0, sand()}, {4.0, clay()}}, 2.0), 0, {{0.0, 2.0, false, k_dry()}}},
        {"layers on both sides", both_sides, 0, {{0.0, 2.0, false, k_dry()}, {4.0, 6.0, true, k_wet()}}},
        {"used by no layer", unused, 2, {}},
        {"no such material", profile({{4.0, sand()}}, 2.0), 3, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::vector<DefaultsStretch> got = material_defaults(r.project, r.index);
        ASSERT_EQ(got.size(), r.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].top, r.want[i].top);
            EXPECT_EQ(got[i].bottom, r.want[i].bottom);
            EXPECT_EQ(got[i].below_water, r.want[i].below);
            EXPECT_EQ(got[i].values, (Map{{"k", r.want[i].k}}));
        }
    }
}

// The loading and the pile width are the run's: a cemented silt under
// cyclic loading, an ISO clay's rotation depth from the model's width.
TEST(MaterialDefaults, LoadingAndWidthAreTheRuns) {
    Project silt =
        profile({{6.0, ground("silt_cemented", Map{{"cu", 50.0}, {"phi", 30.0}}, 18.0, 20.0)}}, std::nullopt);
    silt.options.loading_type = "cyclic";
    const std::vector<DefaultsStretch> cyclic = material_defaults(silt, 0);
    ASSERT_EQ(cyclic.size(), 1u);
    EXPECT_EQ(cyclic[0].values, (Map{{"k", soil_physics::default_k_silt(50.0, 30.0, "SI", 18.0, "cyclic")}}));

    const Project iso = profile({{6.0, ground("iso_clay", Map{{"cu", 40.0}, {"te_ratio", 0.9}, {"z_rot", 0.0}})}}, 2.0);
    const PileModel model = build_model(iso);
    const std::vector<DefaultsStretch> got = material_defaults(iso, 0, &model);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].values, (Map{{"z_rot", 15.0 * 0.6}}));
    EXPECT_EQ(material_defaults(iso, 0)[0].values, (Map{{"z_rot", 0.0}}));
}

// Node by node, the subgrade modulus of the built model's sand curves is
// the default stated for the piece the node lies in.
TEST(MaterialDefaults, AreTheModulusTheModelsCurvesUse) {
    Project p = profile({{1.0, clay()}, {6.0, sand()}}, 3.0);
    p.options.n_increments = 100;
    const std::vector<DefaultsStretch> pieces = material_defaults(p, 1);
    ASSERT_EQ(pieces.size(), 2u);
    const PileModel model = build_model(p);
    int checked = 0;
    for (std::size_t i = 0; i < model.x_soil.size(); ++i) {
        const double z = model.x_soil[i];
        for (const DefaultsStretch& s : pieces) {
            // Nodes on a boundary take averaged materials.
            if (!(z > s.top + 1e-6 && z < s.bottom - 1e-6)) continue;
            ASSERT_TRUE(model.curves[i].has_value());
            const double k = model.curves[i]->es_initial / z;
            EXPECT_NEAR(k, s.values.at("k").to_double(), 1e-9 * k) << "z = " << z;
            ++checked;
        }
    }
    EXPECT_GT(checked, 20);
}

TEST(MaterialDefaults, UsesGroupTheValuesByTheirDepths) {
    const auto piece = [](double top, double bottom, bool below, Map values) {
        return DefaultsStretch{top, bottom, below, std::move(values)};
    };
    struct Want {
        double value;
        std::vector<std::pair<double, double>> depths;
        std::optional<bool> below;
    };
    struct Row {
        const char* name;
        std::vector<DefaultsStretch> pieces;
        std::vector<Want> want;
    };
    const std::vector<Row> rows = {
        {"none", {}, {}},
        {"one value across the water table",
         {piece(0, 2, false, Map{{"k", 5.0}}), piece(2, 6, true, Map{{"k", 5.0}})},
         {{5.0, {{0, 6}}, std::nullopt}}},
        {"one value each side",
         {piece(0, 2, false, Map{{"k", 5.0}}), piece(2, 6, true, Map{{"k", 3.0}})},
         {{5.0, {{0, 2}}, false}, {3.0, {{2, 6}}, true}}},
        {"apart layers of one side join nothing",
         {piece(0, 2, false, Map{{"k", 5.0}}), piece(4, 6, false, Map{{"k", 5.0}}), piece(6, 8, true, Map{{"k", 3.0}})},
         {{5.0, {{0, 2}, {4, 6}}, false}, {3.0, {{6, 8}}, true}}},
        {"values that are not the water table's doing",
         {piece(0, 2, false, Map{{"k", 5.0}}), piece(2, 4, false, Map{{"k", 4.0}}), piece(4, 6, true, Map{{"k", 3.0}})},
         {{5.0, {{0, 2}}, std::nullopt}, {4.0, {{2, 4}}, std::nullopt}, {3.0, {{4, 6}}, std::nullopt}}},
        {"two values on one side",
         {piece(0, 2, false, Map{{"k", 5.0}}), piece(2, 4, false, Map{{"k", 4.0}})},
         {{5.0, {{0, 2}}, std::nullopt}, {4.0, {{2, 4}}, std::nullopt}}},
        {"a value on both sides and another",
         {piece(0, 2, false, Map{{"k", 5.0}}), piece(2, 4, true, Map{{"k", 4.0}}), piece(4, 6, true, Map{{"k", 5.0}})},
         {{5.0, {{0, 2}, {4, 6}}, std::nullopt}, {4.0, {{2, 4}}, std::nullopt}}},
        {"pieces without the key", {piece(0, 2, false, Map{{"eps50", 0.01}})}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::vector<DefaultUse> got = default_uses(r.pieces, "k");
        ASSERT_EQ(got.size(), r.want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].value, r.want[i].value);
            EXPECT_EQ(got[i].depths, r.want[i].depths);
            EXPECT_EQ(got[i].below_water, r.want[i].below);
        }
    }
}

TEST(MaterialDefaults, TheWordsOfTheUses) {
    const auto value = [](double v) { return std::to_string(static_cast<int>(v)) + " kN/m³"; };
    const auto depths = [](double a, double b) {
        return std::to_string(static_cast<int>(a)) + "–" + std::to_string(static_cast<int>(b)) + " m";
    };
    struct Row {
        std::vector<DefaultUse> uses;
        std::string want;
    };
    const std::vector<Row> rows = {
        {{}, ""},
        {{{7.0, {{2, 6}}, std::nullopt}}, "7 kN/m³"},
        {{{7.0, {{0, 2}}, false}, {5.0, {{2, 6}}, true}},
         "7 kN/m³ above the water table (0–2 m), 5 kN/m³ below it (2–6 m)"},
        {{{7.0, {{0, 2}, {4, 6}}, false}, {5.0, {{6, 8}}, true}},
         "7 kN/m³ above the water table (0–2 m, 4–6 m), 5 kN/m³ below it (6–8 m)"},
        {{{7.0, {{0, 2}}, std::nullopt}, {5.0, {{2, 4}}, std::nullopt}, {3.0, {{4, 6}}, std::nullopt}},
         "7 kN/m³ (0–2 m), 5 kN/m³ (2–4 m), 3 kN/m³ (4–6 m)"},
    };
    for (const Row& r : rows) EXPECT_EQ(default_uses_text(r.uses, value, depths), r.want);
}

}  // namespace
}  // namespace kelvara::core::model
