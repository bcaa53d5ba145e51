#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/layering/plain_path.h"
#include "core/layering/stress_profile.h"
#include "core/soil_profile/stress.h"
#include "layer_fixtures.h"

namespace kelvara::core::layering {
namespace {

using testkit::mat;

TEST(SvBreakpoints, EmptyTable) {
    const SoilLayers vacant;
    const SvBreakpoints a = layering::detail::compute_sv_breakpoints(vacant, std::nullopt, 9.81, 2000.0);
    EXPECT_EQ(a.z_bs, (std::vector<double>{0.0, 4000.0}));
    EXPECT_EQ(a.sv_bs, (std::vector<double>{0.0, 0.0}));
    const SvBreakpoints b = layering::detail::compute_sv_breakpoints(vacant, 5.0, 9.81, 2000.0);
    EXPECT_EQ(b.z_bs, (std::vector<double>{0.0, 5.0, 4000.0}));
    const SvFn f = sv_fn_of(vacant, std::nullopt, 9.81);
    EXPECT_EQ(f(123.0), 0.0);
}

TEST(SvBreakpoints, ProfileWithWaterTable) {
    const SoilLayers t =
        testkit::layers_from({{2.0, mat("soft_clay", {}, 16.0, 18.0)}, {7.0, mat("sand_reese", {}, 19.0, 21.0)}});
    const double wt = 4.0;
    const SvBreakpoints p = layering::detail::compute_sv_breakpoints(t, wt, 9.81, 2000.0);
    ASSERT_EQ(p.z_bs, (std::vector<double>{0.0, 2.0, 4.0, 7.0, 4000.0}));
    for (std::size_t i = 0; i + 1 < p.z_bs.size(); ++i) EXPECT_EQ(p.sv_bs[i], sigma_v_eff_at(t, p.z_bs[i], wt, 9.81));
    // The extension below the profile is submerged.
    EXPECT_EQ(p.sv_bs.back(), p.sv_bs[3] + (21.0 - 9.81) * (4000.0 - 7.0));

    const SvFn f = sv_fn_of(t, wt, 9.81);
    EXPECT_EQ(f(-3.0), 0.0);
    EXPECT_EQ(f(4.0), sigma_v_eff_at(t, 4.0, wt, 9.81));  // a breakpoint, bit for bit
    for (double z : {0.7, 3.1, 5.55, 6.99})
        EXPECT_NEAR(f(z), sigma_v_eff_at(t, z, wt, 9.81), 1e-12 * sigma_v_eff_at(t, z, wt, 9.81)) << z;
    EXPECT_NEAR(f(10.0), p.sv_bs[3] + (21.0 - 9.81) * 3.0, 1e-9);
    EXPECT_EQ(f(5000.0), p.sv_bs.back());
}

TEST(SvBreakpoints, WaterTableBelowTheProfileAndRowsWithoutMaterial) {
    const SoilLayers t = testkit::layers_from({{3.0, mat("soft_clay", {}, 16.0, 18.0)}});
    const SvFn f = sv_fn_of(t, 5.0, 9.81);
    EXPECT_EQ(f(4.0), 48.0);  // no soil between the bottom and the water table
    EXPECT_NEAR(f(6.0), 48.0 + (18.0 - 9.81), 1e-12);

    const SoilLayers leer = testkit::layers_from({{3.0, mat("soft_clay", {}, 16.0, 18.0)}, {6.0, nullptr}});
    const SvFn g = sv_fn_of(leer, std::nullopt, 9.81);
    EXPECT_EQ(g(5.0), 48.0);
    EXPECT_EQ(g(100.0), 48.0);

    // A deep profile: z_far is twice its deepest breakpoint plus one.
    const SoilLayers in_set = testkit::layers_from({{2500.0, mat("soft_clay", {}, 16.0, 18.0)}});
    EXPECT_EQ(layering::detail::compute_sv_breakpoints(in_set, std::nullopt, 9.81, 2000.0).z_bs.back(), 5001.0);
}

TEST(SvBreakpoints, OneEntryStore) {
    const SoilLayers t = testkit::layers_from({{2.0, mat("soft_clay", {}, 16.0, 18.0)}});
    const SvProfile a = layering::detail::sv_breakpoints(t, std::nullopt, 9.81);
    // Other materials with the same weights: the same arrays.
    const SoilLayers identical = testkit::layers_from({{2.0, mat("sand_reese", {}, 16.0, 18.0)}});
    EXPECT_EQ(layering::detail::sv_breakpoints(identical, std::nullopt, 9.81).get(), a.get());
    const SvProfile b = layering::detail::sv_breakpoints(t, std::nullopt, 9.81, 100.0);
    EXPECT_NE(b.get(), a.get());
    EXPECT_EQ(b->z_bs.back(), 200.0);
    EXPECT_EQ(a->z_bs.back(), 4000.0);  // the arrays handed out earlier stay as they were
    // The evaluator keeps its own arrays whatever the store holds later.
    const SvFn f = sv_fn_of(t, std::nullopt, 9.81);
    layering::detail::sv_breakpoints(t, 1.0, 9.81);
    EXPECT_EQ(f(1000.0), 16.0 * 1000.0);
}

// The breakpoints carry the sum of the rows above from one depth to the
// next: each must still be what sigma_v_eff_at makes of it, bit for bit,
// whatever the rows (rows out of order are summed whole).
TEST(SvBreakpoints, EveryBreakpointIsTheDirectSumBitForBit) {
    using soil_profile::LayerRow;
    using soil_profile::MatRef;
    const MatRef soft = mat("soft_clay", {}, 16.1, 18.3);
    const MatRef dense = mat("sand_reese", {}, 19.7, 21.9);
    struct Case {
        const char* name;
        std::vector<LayerRow> rows;
        std::optional<double> wt;
    };
    std::vector<LayerRow> many;
    for (int i = 0; i < 40; ++i) many.push_back({0.37 * i, 0.37 * (i + 1), i % 3 == 0 ? nullptr : (i % 2 ? soft : dense)});
    const Case cases[] = {
        {"water table inside a row", {{0.0, 2.3, soft}, {2.3, 7.1, dense}, {7.1, 9.4, soft}}, 3.3},
        {"water table on a boundary", {{0.0, 2.3, soft}, {2.3, 7.1, dense}}, 2.3},
        {"rows without material and of no thickness",
         {{0.0, 1.1, nullptr}, {1.1, 1.1, soft}, {1.1, 4.0, dense}, {4.0, 6.0, nullptr}}, 1.7},
        {"a row above the ground", {{-1.5, 0.8, soft}, {0.8, 3.0, dense}}, std::nullopt},
        {"rows out of order", {{4.0, 6.0, soft}, {0.0, 4.0, dense}, {6.0, 8.5, soft}}, 5.0},
        {"overlapping rows", {{0.0, 5.0, soft}, {3.0, 4.0, dense}, {4.0, 9.0, dense}}, 3.5},
        {"many rows", many, 7.77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SoilLayers t(c.rows);
        const SvBreakpoints p = layering::detail::compute_sv_breakpoints(t, c.wt, 9.81, 2000.0);
        ASSERT_EQ(p.z_bs.size(), p.sv_bs.size());
        for (std::size_t i = 0; i + 1 < p.z_bs.size(); ++i)
            EXPECT_EQ(p.sv_bs[i], sigma_v_eff_at(t, p.z_bs[i], c.wt, 9.81)) << p.z_bs[i];
    }
}

// The layering correction asks for a table's profile once per layer: the
// table keeps its own, so that asking costs nothing however many rows it
// has, though another table's was asked for meanwhile.
TEST(SvBreakpoints, ATableKeepsItsProfileThoughAnotherWasAskedForSince) {
    const SoilLayers t = testkit::layers_from({{2.0, mat("soft_clay", {}, 16.0, 18.0)}});
    const SoilLayers other = testkit::layers_from({{3.0, mat("soft_clay", {}, 17.0, 19.0)}});
    const SvProfile first = layering::detail::sv_breakpoints(t, 1.0, 9.81);
    const SvProfile others = layering::detail::sv_breakpoints(other, 1.0, 9.81);
    EXPECT_NE(others.get(), first.get());
    EXPECT_EQ(layering::detail::sv_breakpoints(t, 1.0, 9.81).get(), first.get());
    // Other arguments are another profile; a copy of the table keeps none.
    EXPECT_NE(layering::detail::sv_breakpoints(t, 1.5, 9.81).get(), first.get());
    const SoilLayers copy = t;
    EXPECT_EQ(copy.kept_sv_profile(1.5, 9.81, 2000.0), nullptr);
    EXPECT_NE(t.kept_sv_profile(1.5, 9.81, 2000.0), nullptr);
}

// The evaluator looks for a depth from where it found the last one; over
// thousands of thin rows, asked at depths that stay, step a little, cross
// many rows at once or go back up, it must find what the binary search of
// the plain path finds, bit for bit.
TEST(SvFn, ALookUpFromTheLastDepthFindsWhatTheWholeSearchFinds) {
    using soil_profile::LayerRow;
    const soil_profile::MatRef soft = mat("soft_clay", {}, 16.1, 18.3);
    const soil_profile::MatRef dense = mat("sand_reese", {}, 19.7, 21.9);
    std::vector<LayerRow> rows;
    const double t = 20.0 / 5000.0;
    for (int i = 0; i < 5000; ++i) rows.push_back({t * i, t * (i + 1), i % 2 ? soft : dense});
    const SoilLayers layers(rows);
    std::vector<double> depths;
    for (const double step : {1e-5, t, 0.01, 0.37, 3.1}) {
        for (double z = 0.0; z < 25.0; z += step) depths.push_back(z);
        depths.push_back(0.5 * step);  // back up
    }
    depths.insert(depths.end(), {20.0, 4000.0, 1e9, -1.0, 7.0, 7.0, std::nan("")});
    const SvFn walking = sv_fn_of(layers, 5.3, 9.81);
    std::vector<double> plain;
    {
        const detail::PlainPathScope scope;
        const SvFn searching = sv_fn_of(layers, 5.3, 9.81);
        for (double z : depths) plain.push_back(searching(z));
    }
    for (std::size_t i = 0; i < depths.size(); ++i) {
        const double v = walking(depths[i]);
        if (std::isnan(plain[i])) {
            EXPECT_TRUE(std::isnan(v)) << depths[i];
        } else {
            EXPECT_EQ(v, plain[i]) << depths[i];
        }
    }
}

}  // namespace
}  // namespace kelvara::core::layering
