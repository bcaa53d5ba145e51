/*
 * Checks which material governs at a depth, above all where two layers meet. A lookup by
 * material_at finds the row and, on a boundary, may return a new material with a strength averaged
 * from both sides; zero_strength_rock_boundary takes a material already chosen and corrects its
 * strength when it is the lower rock at a boundary. Both return the given pointer when nothing
 * changes, so pointer equality in these tests means "not altered".
 */
#include "core/soil_profile/material_at.h"

#include <gtest/gtest.h>

#include "core/soil_profile/switches.h"
#include "table_fixtures.h"

namespace kelvara::core::soil_profile {
namespace {

using testkit::cu_of;
using testkit::mat;
using testkit::layers_from;

TEST(MatAt, BoundaryAveragesTheCohesiveStrengthIntoTheLowerLayer) {
    auto soft = mat("soft_clay", {{"cu", 15}, {"eps50", 0.02}});
    auto stiff = mat("stiff_clay_fw", {{"cu", 40}});
    const SoilLayers t = layers_from({{2.0, soft}, {5.0, stiff}});

    // At the boundary, and up to about 1e-09 below it, the lower layer's model is kept and its cu
    // becomes (15 + 40) / 2 = 27.5.
    for (double z : {2.0, 2.0 + 5e-10}) {
        auto r = material_at(t, z);
        EXPECT_EQ(r.material->model_key, "stiff_clay_fw") << z;
        EXPECT_EQ(cu_of(r.material), 27.5) << z;
        EXPECT_EQ(r.z_top, 2.0);
        EXPECT_EQ(r.z_bot, 5.0);
        EXPECT_NE(r.material, stiff);
    }
    EXPECT_EQ(stiff->params.at("cu"), Value(40));  // the table's material is untouched

    auto r = material_at(t, 2.0 + 2e-09);
    EXPECT_EQ(r.material, stiff);
    // The tolerance works downwards only. A depth above the boundary by as little as 1e-15 still
    // lies in the upper row and gets that row's material unaveraged.
    r = material_at(t, 2.0 - 1e-15);
    EXPECT_EQ(r.material, soft);
    EXPECT_EQ(r.z_top, 0.0);
    EXPECT_EQ(r.z_bot, 2.0);
}

TEST(MatAt, NoAveragingWithoutACohesiveStrengthOnBothSides) {
    auto sand = mat("sand_reese", {{"phi", 30}});
    auto clay = mat("soft_clay", {{"cu", 20}});
    EXPECT_EQ(material_at(layers_from({{1.0, sand}, {2.0, clay}}), 1.0).material, clay);
    EXPECT_EQ(material_at(layers_from({{1.0, clay}, {2.0, sand}}), 1.0).material, sand);
}

TEST(MatAt, RockAndSoilShareStrengthInCompressiveUnits) {
    auto clay = mat("soft_clay", {{"cu", 50}});
    auto weak = mat("weak_rock", {{"qu", 1400}});
    auto r = material_at(layers_from({{1.0, clay}, {2.0, weak}}), 1.0);
    EXPECT_EQ(r.material->model_key, "weak_rock");
    // The clay's cu of 50 is doubled to a compressive 100 before averaging: (100 + 1400) / 2 =
    // 750, stored as qu because the lower row is rock.
    EXPECT_EQ(r.material->params.at("qu").to_double(), 750.0);
    EXPECT_FALSE(r.material->params.contains("cu"));

    r = material_at(layers_from({{1.0, weak}, {2.0, clay}}), 1.0);
    // With the rock above, its qu enters unhalved: (50 + 1400) / 2 = 725 would be the plain mean,
    // but the expected 750 is (2 * 50 + 1400) / 2, the same mean as in the reverse order.
    EXPECT_EQ(cu_of(r.material), 750.0);
    settings::ScopedOverride off(BOUNDARY_ROCK_ABOVE_QU, false);
    r = material_at(layers_from({{1.0, weak}, {2.0, clay}}), 1.0);
    // With the switch off the rock's qu is halved to a cohesion first: (50 + 700) / 2 = 375.
    EXPECT_EQ(cu_of(r.material), 375.0);
}

TEST(MatAt, EdgesOfTheProfile) {
    auto a = mat("soft_clay", {{"cu", 10}});
    auto b = mat("soft_clay", {{"cu", 30}});
    const SoilLayers t = layers_from({{1.0, a}, {3.0, b}});
    auto r = material_at(t, 0.0);
    EXPECT_EQ(r.material, a);
    for (double z : {3.0, 9.0, -1.0}) {  // at or below the bottom, and above the first row: the last row
        r = material_at(t, z);
        EXPECT_EQ(r.material, b) << z;
        EXPECT_EQ(r.z_top, 1.0);
        EXPECT_EQ(r.z_bot, 3.0);
    }
    r = material_at(SoilLayers(), 1.0);
    EXPECT_FALSE(r.material);
    EXPECT_EQ(r.z_top, 0.0);
    EXPECT_EQ(r.z_bot, 0.0);
    // A row without a material gives none, and takes no average.
    r = material_at(layers_from({{1.0, a}, {2.0, nullptr}}), 1.0);
    EXPECT_FALSE(r.material);
    // A zero-thickness row is never chosen.
    SoilLayers z0({{0.0, 1.0, a}, {1.0, 1.0, b}, {1.0, 2.0, a}});
    EXPECT_EQ(material_at(z0, 1.5).material, a);
}

TEST(RockBoundary, StrengthOfTheLowerRockIsCorrected) {
    auto weak = mat("weak_rock", {{"qu", 1000}});
    auto massive = mat("massive_rock", {{"sci", 2000}});
    auto strong = mat("strong_rock", {{"qu", 5000}});
    auto clay = mat("soft_clay", {{"cu", 50}});
    auto sand = mat("sand_reese", {{"phi", 35}});
    struct Scenario {
        MatRef top_end, bottom_end;
        const char* lookup_key;
        double strength_wanted;  // < 0: unchanged
    };
    // Weak or strong rock over massive rock adds nothing to the mean: (0 + 2000) / 2 = 1000, and
    // massive over weak gives (0 + 1000) / 2 = 500. Clay over massive rock adds twice its cu: (100
    // + 2000) / 2 = 1050. The pairs marked -1 must return the very same material.
    const Scenario cases[] = {
        {weak, massive, "sci", 1000.0}, {massive, weak, "qu", 500.0},  {strong, massive, "sci", 1000.0},
        {clay, massive, "sci", 1050.0}, {sand, massive, "sci", -1},    {massive, massive, "sci", -1},
        {clay, weak, "qu", -1},         {massive, strong, "qu", -1},   {weak, strong, "qu", -1},
    };
    for (const auto& k : cases) {
        const SoilLayers t = layers_from({{3.0, k.top_end}, {6.0, k.bottom_end}});
        MatRef out = zero_strength_rock_boundary(t, 3.0, k.bottom_end);
        if (k.strength_wanted < 0) {
            EXPECT_EQ(out, k.bottom_end) << k.top_end->model_key << " over " << k.bottom_end->model_key;
        } else {
            EXPECT_EQ(out->params.at(k.lookup_key).to_double(), k.strength_wanted) << k.top_end->model_key;
            EXPECT_EQ(out->model_key, k.bottom_end->model_key);
        }
    }
}

TEST(RockBoundary, OnlyTheLowerMaterialNearTheBoundaryIsTouched) {
    auto weak = mat("weak_rock", {{"qu", 1000}});
    auto massive = mat("massive_rock", {{"sci", 2000}});
    const SoilLayers t = layers_from({{3.0, weak}, {6.0, massive}});
    // Unlike the averaging in material_at, this correction reaches to both sides of the boundary,
    // about 1e-09 up and down.
    for (double z : {3.0 - 9e-10, 3.0 + 9e-10})
        EXPECT_EQ(zero_strength_rock_boundary(t, z, massive)->params.at("sci").to_double(), 1000.0) << z;
    for (double z : {3.0 - 2e-09, 3.0 + 2e-09}) EXPECT_EQ(zero_strength_rock_boundary(t, z, massive), massive) << z;
    // The upper material at the boundary is left alone.
    EXPECT_EQ(zero_strength_rock_boundary(t, 3.0, weak), weak);
    EXPECT_EQ(zero_strength_rock_boundary(t, 3.0, nullptr), nullptr);
    // A continuation row below is no real boundary.
    const SoilLayers continues = layers_from({{3.0, weak}, {6.0, testkit::continues(massive, {{"sci", 2000}})}});
    // Rows that continue one file layer are cuts within it, so halving the strength there would
    // put a false weak spot inside the layer.
    EXPECT_EQ(zero_strength_rock_boundary(continues, 3.0, continues[1].material), continues[1].material);
    // A missing strength counts as zero.
    auto missing_items = mat("massive_rock");
    const SoilLayers t2 = layers_from({{3.0, weak}, {6.0, missing_items}});
    EXPECT_EQ(zero_strength_rock_boundary(t2, 3.0, missing_items)->params.at("sci").to_double(), 0.0);
    settings::ScopedOverride off(ROCK_BOUNDARY_ZERO_STRENGTH, false);
    EXPECT_EQ(zero_strength_rock_boundary(t, 3.0, massive), massive);
}

}  // namespace
}  // namespace kelvara::core::soil_profile
