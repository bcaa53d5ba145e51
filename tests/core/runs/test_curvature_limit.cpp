#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/evaluators/ei_functions.h"
#include "core/runs/curvature_limit.h"
#include "core/runs/ei_user.h"

namespace kelvara::core::runs {
namespace {

using analysis::FungsiEIPtr;

FungsiEIPtr tabel(double akhir) {
    return std::make_shared<const solver::FungsiEITabel>(std::vector<double>{akhir / 2, akhir},
                                                         std::vector<double>{1.0, 2.0}, 1.0);
}

Value larik(const std::vector<double>& v) {
    List l;
    for (double k : v) l.emplace_back(k);
    return Value(std::move(l));
}

solver::SolveResult solusi(std::vector<double> kurv) {
    solver::SolveResult r;
    r.curvature = larik(kurv);
    for (std::size_t i = 0; i < kurv.size(); ++i) r.depth.push_back(0.5 * static_cast<double>(i));
    return r;
}

TEST(CurvatureLimit, ThresholdIsExclusive) {
    const EIPerSimpul ei{std::vector<FungsiEIPtr>{tabel(1.0)}};
    EXPECT_FALSE(curvature_limit_info(solusi({1.000000001}), ei));
    const auto r = curvature_limit_info(solusi({-1.0000000011}), ei);
    ASSERT_TRUE(r);
    const Map& m = r->as_map();
    EXPECT_EQ(m.get("ratio")->as_real(), 1.0000000011);
    EXPECT_EQ(m.get("node")->as_int(), 0);
    EXPECT_EQ(m.get("depth")->as_real(), 0.0);
}

TEST(CurvatureLimit, WorstNodeNearerTheHeadOnATie) {
    const EIPerSimpul ei{std::vector<FungsiEIPtr>{nullptr, tabel(1.0), tabel(-2.0), tabel(0.0), tabel(1.0)}};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // node 1 ratio 2, node 2 ratio 2 (limit |-2|), node 3 left out, node 4 NaN
    const auto r = curvature_limit_info(solusi({9.0, 2.0, 4.0, 50.0, nan}), ei);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->as_map().get("node")->as_int(), 1);
    EXPECT_EQ(r->as_map().get("ratio")->as_real(), 2.0);
    EXPECT_EQ(r->as_map().get("depth")->as_real(), 0.5);
}

TEST(CurvatureLimit, FromMomentsAndRigidities) {
    const EIPerSimpul ei{std::vector<FungsiEIPtr>{tabel(1.0), tabel(1.0), tabel(1.0)}};
    solver::SolveResult r;
    r.moment = {30.0, 50.0, 40.0};
    r.info.set("R_matriks", larik({10.0, 0.0, -4.0}));
    const auto w = curvature_limit_info(r, ei);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->as_map().get("node")->as_int(), 0);
    EXPECT_EQ(w->as_map().get("ratio")->as_real(), 3.0);
    EXPECT_TRUE(w->as_map().get("depth")->is_none()) << "no depth array";
    r.info.set("R_matriks", larik({10.0}));
    EXPECT_FALSE(curvature_limit_info(r, ei)) << "shapes differ";
    r.info.erase("R_matriks");
    EXPECT_FALSE(curvature_limit_info(r, ei)) << "neither curvature nor R_matriks";
}

TEST(CurvatureLimit, ListsOfOtherLengthsAndFunctionsWithoutTables) {
    EXPECT_FALSE(curvature_limit_info(solusi({5.0}), std::nullopt));
    EXPECT_FALSE(curvature_limit_info(solusi({5.0}), EIPerSimpul{std::vector<FungsiEIPtr>{}}));
    const EIPerSimpul tanpa{std::vector<FungsiEIPtr>{_mcap_ei_of_curv(1.0, 1.0), nullptr}};
    EXPECT_FALSE(curvature_limit_info(solusi({50.0, 50.0}), tanpa));
    const EIPerSimpul pendek{std::vector<FungsiEIPtr>{nullptr, tabel(1.0)}};
    const auto r = curvature_limit_info(solusi({0.0, 3.0, 100.0}), pendek);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->as_map().get("node")->as_int(), 1);
    const EIPerSimpul panjang{std::vector<FungsiEIPtr>{nullptr, nullptr, tabel(1.0)}};
    EXPECT_FALSE(curvature_limit_info(solusi({0.0, 3.0}), panjang));
}

}  // namespace
}  // namespace kelvara::core::runs
