#include "core/soil_profile/stress.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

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

namespace kelvara::core::soil_profile {
namespace {

// The same bits: NaN answers are compared too.
bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The stress of a depth starts from the kept sum of the rows wholly above
// it: each must still be the row-by-row sum, bit for bit, at every kind of
// depth and whatever the rows.
TEST(SigmaVEff, KeptSumsGiveThePlainSumBitForBit) {
    const MatRef soft = testkit::mat("soft_clay", {}, 16.1, 18.3);
    const MatRef dense = testkit::mat("sand_reese", {}, 19.7, 21.9);
    std::vector<LayerRow> many;
    for (int i = 0; i < 300; ++i)
        many.push_back({0.137 * i, 0.137 * (i + 1), i % 7 == 0 ? nullptr : (i % 2 ? soft : dense)});
    std::vector<LayerRow> with_thin = many;
    with_thin.insert(with_thin.begin() + 40, LayerRow{with_thin[40].z_top, with_thin[40].z_top, soft});
    struct Case {
        const char* name;
        std::vector<LayerRow> rows;
        std::optional<double> wt;
    };
    const Case cases[] = {
        {"many rows, water table inside one", many, 7.77},
        {"many rows, water table on a boundary", many, 0.137 * 20},
        {"many rows, dry", many, std::nullopt},
        {"a row of no thickness", with_thin, 3.3},
        {"rows above the ground", {{-1.5, -0.5, soft}, {-0.5, 0.8, dense}, {0.8, 3.0, soft}}, 1.0},
        {"rows out of order", {{4.0, 6.0, soft}, {0.0, 4.0, dense}, {6.0, 8.5, soft}}, 5.0},
        {"overlapping rows", {{0.0, 5.0, soft}, {3.0, 4.0, dense}, {4.0, 9.0, dense}, {9.0, 9.5, soft}}, 3.5},
        {"a bottom that is not a number", {{0.0, 2.0, soft}, {2.0, std::nan(""), dense}}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SoilLayers t(c.rows);
        std::vector<double> zs = {0.0, -1.0, 1e-300, 1e9, std::numeric_limits<double>::infinity(), std::nan("")};
        for (const LayerRow& r : c.rows)
            for (double z : {r.z_top, r.z_bot, std::nextafter(r.z_bot, -1e9), std::nextafter(r.z_bot, 1e9),
                             0.5 * (r.z_top + r.z_bot)})
                zs.push_back(z);
        if (c.wt) zs.push_back(*c.wt);
        for (double z : zs) {
            const double kept = sigma_v_eff_at(t, z, c.wt, GW);
            const double plain = detail::sigma_v_eff_plain(t, z, c.wt, GW);
            EXPECT_TRUE(same_bits(kept, plain)) << "z " << z << ": " << kept << " against " << plain;
        }
    }
}

// The sums are made once per table and water table, however many depths
// ask; another water table or a copy of the table makes its own.
TEST(SigmaVEff, SumsAreMadeOncePerTableAndWaterTable) {
    const SoilLayers t = testkit::layers_from({{2.0, testkit::mat("soft_clay", {}, 16.0, 18.0)},
                                               {5.0, testkit::mat("sand_reese", {}, 18.0, 20.0)}});
    for (int i = 0; i < 100; ++i) sigma_v_eff_at(t, 0.05 * i, 1.0, GW);
    int made = 0;
    const auto make = [&] {
        ++made;
        return std::make_shared<const StressColumn>(t, 1.0, GW);
    };
    t.stress_column(1.0, GW, make);
    EXPECT_EQ(made, 0);
    t.stress_column(-0.0, GW, make);
    t.stress_column(std::nullopt, GW, make);
    EXPECT_EQ(made, 2);
    const SoilLayers copy = t;
    copy.stress_column(1.0, GW, make);
    EXPECT_EQ(made, 3);
}

// The depths an equivalent-depth search stops at: the rows' tops and
// bottoms and the water table, each once and rising, as an ordered set
// holds them; kept with the table; none to give when one is not a number.
TEST(LayerDepths, DistinctRisingAndKept) {
    const MatRef m = testkit::mat("soft_clay", {}, 16.0, 18.0);
    const SoilLayers t({{0.0, 2.0, m}, {2.0, 2.0, m}, {2.0, 5.5, nullptr}, {-0.0, 1.0, m}});
    const std::shared_ptr<const std::vector<double>> d = t.distinct_depths(3.0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(*d, (std::vector<double>{0.0, 1.0, 2.0, 3.0, 5.5}));
    EXPECT_EQ(t.distinct_depths(3.0), d);
    EXPECT_EQ(*t.distinct_depths(std::nullopt), (std::vector<double>{0.0, 1.0, 2.0, 5.5}));
    EXPECT_EQ(*t.distinct_depths(5.5), (std::vector<double>{0.0, 1.0, 2.0, 5.5}));
    EXPECT_EQ(SoilLayers({{0.0, std::nan(""), m}}).distinct_depths(1.0), nullptr);
    EXPECT_EQ(t.distinct_depths(std::nan("")), nullptr);
}

}  // namespace
}  // namespace kelvara::core::soil_profile
