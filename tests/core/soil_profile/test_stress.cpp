#include "core/soil_profile/stress.h"

#include <gtest/gtest.h>

#include "table_fixtures.h"

namespace kelvara::core::soil_profile {
namespace {

using testkit::mat;
using testkit::layers_from;

constexpr double GW = 9.81;

TEST(GammaEff, DryAboveSubmergedOnAndBelowTheWaterTable) {
    auto m = mat("sand_reese", {}, 18.0, 20.0);
    EXPECT_EQ(gamma_eff_at(m, 1.0, std::nullopt, GW), 18.0);
    EXPECT_EQ(gamma_eff_at(m, 1.0, 2.0, GW), 18.0);
    EXPECT_EQ(gamma_eff_at(m, 2.0, 2.0, GW), 20.0 - 9.81);
    EXPECT_EQ(gamma_eff_at(m, 3.0, 2.0, 0.0361), 20.0 - 0.0361);
    EXPECT_EQ(gamma_eff_at(nullptr, 3.0, 2.0, GW), 0.0);
    // Default weights below the water table: negative, not clamped.
    EXPECT_EQ(gamma_eff_at(mat("sand_reese"), 3.0, 2.0, GW), -9.81);
}

TEST(SigmaVEff, IntegratesRowByRow) {
    auto a = mat("sand_reese", {}, 18.0, 20.0);
    auto b = mat("soft_clay", {}, 16.0, 17.0);
    const SoilLayers t = layers_from({{2.0, a}, {5.0, b}});
    struct Scenario {
        double z;
        std::optional<double> wt;
        double sv;
    };
    const double sub_a = 20.0 - GW, sub_b = 17.0 - GW;
    const Scenario cases[] = {
        {0.0, std::nullopt, 0.0},
        {-1.0, std::nullopt, 0.0},
        {4.0, std::nullopt, 0.0 + 18.0 * 2.0 + 16.0 * 2.0},
        {9.0, std::nullopt, 0.0 + 18.0 * 2.0 + 16.0 * 3.0},  // constant below the profile
        {1.0, 1.0, 0.0 + 18.0 * 1.0},                        // water table at z: the segment is dry
        {1.5, 1.0, 0.0 + 18.0 * (1.0 - 0.0) + sub_a * (1.5 - 1.0)},
        {4.0, 2.0, 0.0 + 18.0 * 2.0 + sub_b * 2.0},          // on a boundary: no split
        {4.0, 0.0, 0.0 + sub_a * 2.0 + sub_b * 2.0},
        {4.0, -1.0, 0.0 + sub_a * 2.0 + sub_b * 2.0},
        {4.0, 3.0, 0.0 + 18.0 * 2.0 + 16.0 * (3.0 - 2.0) + sub_b * (4.0 - 3.0)},
    };
    for (const auto& k : cases) EXPECT_EQ(sigma_v_eff_at(t, k.z, k.wt, GW), k.sv) << k.z;
    EXPECT_EQ(sigma_v_eff_at(SoilLayers(), 3.0, 1.0, GW), 0.0);
}

TEST(SigmaVEff, RowsAboveTheSurfaceAndWithoutMaterial) {
    auto a = mat("sand_reese", {}, 18.0, 20.0);
    SoilLayers t({{-2.0, -1.0, a}, {-1.0, 1.0, a}, {1.0, 2.0, nullptr}, {2.0, 3.0, a}});
    EXPECT_EQ(sigma_v_eff_at(t, 3.0, std::nullopt, GW), 0.0 + 18.0 * 1.0 + 18.0 * 1.0);
    EXPECT_EQ(sigma_v_eff_at(t, 3.0, 1.5, GW), 0.0 + 18.0 * 1.0 + (20.0 - GW) * 1.0);
}

TEST(SigmaVEff, DefaultWeightsBelowTheWaterTableGiveFallingStress) {
    const SoilLayers t = layers_from({{10.0, mat("soft_clay")}});
    EXPECT_EQ(sigma_v_eff_at(t, 2.0, 1.0, GW), -9.81);
    EXPECT_LT(sigma_v_eff_at(t, 4.0, 1.0, GW), sigma_v_eff_at(t, 2.0, 1.0, GW));
}

TEST(SigmaVEff, OrderOfOperationsIsKept) {
    // Three rows whose left-to-right sum differs from other groupings.
    auto m = mat("sand_reese", {}, 0.1, 0.7);
    const SoilLayers t = layers_from({{0.3, m}, {0.7, m}, {1.1, m}});
    double s = 0.0;
    s = s + 0.1 * (0.3 - 0.0);
    s = s + 0.1 * (0.7 - 0.3);
    s = s + 0.1 * (0.9 - 0.7);
    s = s + (0.7 - 0.0361) * (1.1 - 0.9);
    EXPECT_EQ(sigma_v_eff_at(t, 1.1, 0.9, 0.0361), s);
}

}  // namespace
}  // namespace kelvara::core::soil_profile
