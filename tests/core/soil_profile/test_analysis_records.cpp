#include "core/soil_profile/analysis_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unordered_set>

#include "core/base/errors.h"

namespace kelvara::core::analysis {
namespace {

solver::SolveResult solusi(std::vector<double> moment, std::vector<double> shear) {
    solver::SolveResult s;
    s.converged = true;
    s.h = 0.5;
    s.depth = {0.0, 0.5, 1.0, 1.5};
    s.y = {0.012, 0.006, 0.001, 0.0};
    s.slope = {-0.004, -0.003, -0.001, 0.0};
    s.moment = std::move(moment);
    s.shear = std::move(shear);
    return s;
}

TEST(LoadCaseSummary, SignedExtremesAtTheShallowestNode) {
    struct Kasus {
        std::vector<double> m, v;
        double mmax, zm, vmax, zv;
    };
    const double nan = std::nan("");
    const Kasus kasus[] = {
        {{0, 5, -5, 1}, {3, -3, 1, 0}, 5, 0.5, 3, 0.0},
        {{0, -7, 5, 1}, {1, 2, -4, 0}, -7, 0.5, -4, 1.0},
        {{0, 2, 2, 0}, {-1, 1, 0, 0}, 2, 0.5, -1, 0.0},
        {{0, 2, nan, 9}, {0, 0, 0, 0}, nan, 1.0, 0, 0.0},
    };
    for (const auto& k : kasus) {
        LoadCaseResult lc{.index = 1, .bc_type = 1, .v1 = 100, .v2 = 0, .axial = 0, .solve = solusi(k.m, k.v)};
        ringkas_solusi(lc);
        EXPECT_EQ(lc.top_deflection, 0.012);
        EXPECT_EQ(lc.top_slope, -0.004);
        if (std::isnan(k.mmax))
            EXPECT_TRUE(std::isnan(lc.max_moment));
        else
            EXPECT_EQ(lc.max_moment, k.mmax);
        EXPECT_EQ(lc.depth_max_moment, k.zm);
        EXPECT_EQ(lc.max_shear, k.vmax);
        EXPECT_EQ(lc.depth_max_shear, k.zv);
    }
    LoadCaseResult kosong;
    EXPECT_THROW(ringkas_solusi(kosong), ValueError);
}

TEST(LoadCaseSummary, NotRunCaseKeepsItsPlace) {
    PileModel model{.h = 0.25, .length = 0.75, .n_nodes = 4, .depth_below_head = {0.0, 0.25, 0.5, 0.75}};
    PileHeadLoad load;
    load.load_type = 3;
    load.v1 = 10.0;
    load.v2 = 2e5;
    load.axial = 50.0;
    load.run_analysis = false;
    const LoadCaseResult lc = _lc_tak_dijalankan(model, load, 2);
    EXPECT_EQ(lc.index, 2);
    EXPECT_EQ(lc.bc_type, 3);
    EXPECT_EQ(lc.v2, 2e5);
    EXPECT_EQ(lc.axial, 50.0);
    EXPECT_FALSE(lc.solve.converged);
    EXPECT_EQ(lc.solve.iterations, 0);
    EXPECT_EQ(lc.solve.h, 0.25);
    EXPECT_EQ(lc.solve.depth, model.depth_below_head);
    EXPECT_EQ(lc.solve.abort_reason, "not_run");
    for (const auto* arr : {&lc.solve.y, &lc.solve.slope, &lc.solve.moment, &lc.solve.shear, &lc.solve.soil_p,
                            &lc.solve.es}) {
        ASSERT_EQ(arr->size(), 4u);
        for (double d : *arr) EXPECT_TRUE(std::isnan(d));
    }
    for (double d : {lc.top_deflection, lc.top_slope, lc.max_moment, lc.depth_max_moment, lc.max_shear,
                     lc.depth_max_shear})
        EXPECT_TRUE(std::isnan(d));
    EXPECT_FALSE(lc_gagal(lc));
}

TEST(LoadCaseSummary, FailedMeansAnalysedWithoutASolution) {
    struct Kasus {
        bool converged;
        const char* alasan;
        bool gagal;
    };
    const Kasus kasus[] = {{true, "", false},         {false, "", true},        {true, "unstable", true},
                           {false, "singular", true}, {false, "not_run", false}, {true, "ei_nol", true}};
    for (const auto& k : kasus) {
        LoadCaseResult lc;
        lc.solve.converged = k.converged;
        lc.solve.abort_reason = k.alasan;
        EXPECT_EQ(lc_gagal(lc), k.gagal) << k.alasan;
    }
}

TEST(SpecialRow, BehavesAsItsValues) {
    const BarisKhusus a(List{1.0, 2.0, 3.0, 4.0});
    EXPECT_EQ(a.size(), 4u);
    EXPECT_TRUE(a.ekstra().empty());
    EXPECT_TRUE(a == (List{1.0, 2.0, 3.0, 4.0}));
    const auto& [l, y, m, v] = std::array{a[0], a[1], a[2], a[3]};
    EXPECT_EQ(l, Value(1.0));
    EXPECT_EQ(v, Value(4.0));

    auto hasil = std::make_shared<const LoadCaseResult>(LoadCaseResult{.index = 3});
    const BarisKhusus b(List{1.0, 2.0, 3.0, 4.0}, {{"slope", Value(0.1)}, {"hasil", hasil}});
    const BarisKhusus c(List{1.0, 2.0, 3.0, 4.0}, {{"vmax", Value(9.0)}});
    EXPECT_EQ(a, b);
    EXPECT_EQ(b, c);
    EXPECT_EQ(std::hash<BarisKhusus>{}(b), std::hash<BarisKhusus>{}(c));
    std::unordered_set<BarisKhusus> set{a, b, c};
    EXPECT_EQ(set.size(), 1u);
    EXPECT_NE(a, BarisKhusus(List{1.0, 2.0, 3.0, 5.0}));
    EXPECT_TRUE(a < BarisKhusus(List{1.0, 2.0, 3.0, 5.0}));
    EXPECT_TRUE(BarisKhusus(List{1.0, 2.0}) < a);
    EXPECT_THROW((void)(BarisKhusus(List{"a"}) < BarisKhusus(List{1.0})), TypeError);

    ASSERT_TRUE(b.ekstra_get("hasil"));
    EXPECT_EQ(std::get<std::shared_ptr<const LoadCaseResult>>(*b.ekstra_get("hasil"))->index, 3);
    EXPECT_EQ(std::get<Value>(*b.ekstra_get("slope")), Value(0.1));
    EXPECT_FALSE(b.ekstra_get("z_vmax"));
}

TEST(SpecialRow, CopiesKeepASeparateExtraMap) {
    const BarisKhusus a(List{1.0, true, "x"}, {{"z_mmax", Value(2.5)}, {"converged", Value(true)}});
    auto [nilai, ekstra] = a.reduksi();
    BarisKhusus b = _baris_khusus(nilai, ekstra);
    EXPECT_EQ(b, a);
    ASSERT_EQ(b.ekstra().size(), 2u);
    EXPECT_EQ(b.ekstra()[0].first, "z_mmax");
    EXPECT_EQ(b.ekstra()[1].first, "converged");
    BarisKhusus c = a;
    c = _baris_khusus(c.nilai(), {});
    EXPECT_TRUE(c.ekstra().empty());
    EXPECT_EQ(a.ekstra().size(), 2u);
    // A row without extra columns comes back with an empty map.
    auto [n2, e2] = BarisKhusus(List{1.0}).reduksi();
    EXPECT_TRUE(_baris_khusus(n2, e2).ekstra().empty());
}

TEST(Markers, ZeroCurveAndZeroStiffness) {
    const py::PyCurve& k = _KURVA_NOL();
    EXPECT_EQ(&k, &_KURVA_NOL());
    for (double y : {0.0, 1e-6, -0.3, 5.0}) {
        EXPECT_EQ(k.p(y), 0.0);
        EXPECT_EQ(k.es(y), 0.0);
    }
    EXPECT_EQ(k.es_initial, 0.0);
    EXPECT_EQ(k.pu, 0.0);
    EXPECT_EQ(k.info, (Map{{"_vec", Map{{"model", "zero"}}}}));

    const FungsiEIPtr& e = _ei_nol();
    EXPECT_EQ(e, _ei_nol());
    EXPECT_TRUE(e->_ei_nol());
    for (double phi : {0.0, 1e-12, -3.0}) EXPECT_EQ((*e)(phi), 0.0);
}

TEST(Markers, AbsentCurvesBecomeZeroSprings) {
    PileModel model;
    py::PyCurve linear{.p_of_y = std::make_shared<py::LambdaFn>([](double y) { return 100.0 * y; }), .es_initial = 100.0};
    model.curves = {std::nullopt, linear, std::nullopt};
    auto c = kurva_untuk_solve(model);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].p(0.01), 0.0);
    EXPECT_EQ(c[0].info, _KURVA_NOL().info);
    EXPECT_EQ(c[1].p(0.01), 1.0);
    EXPECT_EQ(c[2].es(0.01), 0.0);
}

}  // namespace
}  // namespace kelvara::core::analysis
