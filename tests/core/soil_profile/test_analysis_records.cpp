#include "core/soil_profile/analysis_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unordered_set>

#include "core/base/errors.h"

namespace kelvara::core::soil_profile {
namespace {

SolveResult make_solution(std::vector<double> moment, std::vector<double> shear) {
    SolveResult s;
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
    struct Scenario {
        std::vector<double> m, v;
        double mmax, zm, vmax, zv;
    };
    const double nan = std::nan("");
    const Scenario scenario[] = {
        {{0, 5, -5, 1}, {3, -3, 1, 0}, 5, 0.5, 3, 0.0},
        {{0, -7, 5, 1}, {1, 2, -4, 0}, -7, 0.5, -4, 1.0},
        {{0, 2, 2, 0}, {-1, 1, 0, 0}, 2, 0.5, -1, 0.0},
        {{0, 2, nan, 9}, {0, 0, 0, 0}, nan, 1.0, 0, 0.0},
    };
    for (const auto& k : scenario) {
        LoadCaseResult lc{.index = 1, .bc_type = 1, .v1 = 100, .v2 = 0, .axial = 0, .solve = make_solution(k.m, k.v)};
        summarize_solution(lc);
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
    LoadCaseResult vacant;
    EXPECT_THROW(summarize_solution(vacant), ValueError);
}

TEST(LoadCaseSummary, NotRunCaseKeepsItsPlace) {
    PileModel model{.h = 0.25, .length = 0.75, .n_nodes = 4, .depth_below_head = {0.0, 0.25, 0.5, 0.75}};
    PileHeadLoad load;
    load.load_type = 3;
    load.v1 = 10.0;
    load.v2 = 2e5;
    load.axial = 50.0;
    load.run_analysis = false;
    const LoadCaseResult lc = not_run_load_case(model, load, 2);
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
    EXPECT_FALSE(load_case_failed(lc));
}

TEST(LoadCaseSummary, FailedMeansAnalysedWithoutASolution) {
    struct Scenario {
        bool converged;
        const char* reason_text;
        bool failures;
    };
    const Scenario scenario[] = {{true, "", false},         {false, "", true},        {true, "unstable", true},
                           {false, "singular", true}, {false, "not_run", false}, {true, "ei_nol", true}};
    for (const auto& k : scenario) {
        LoadCaseResult lc;
        lc.solve.converged = k.converged;
        lc.solve.abort_reason = k.reason_text;
        EXPECT_EQ(load_case_failed(lc), k.failures) << k.reason_text;
    }
}

TEST(SpecialRow, BehavesAsItsValues) {
    const SpecialResultRow a(List{1.0, 2.0, 3.0, 4.0});
    EXPECT_EQ(a.size(), 4u);
    EXPECT_TRUE(a.extras().empty());
    EXPECT_TRUE(a == (List{1.0, 2.0, 3.0, 4.0}));
    const auto& [l, y, m, v] = std::array{a[0], a[1], a[2], a[3]};
    EXPECT_EQ(l, Value(1.0));
    EXPECT_EQ(v, Value(4.0));

    auto outcome = std::make_shared<const LoadCaseResult>(LoadCaseResult{.index = 3});
    const SpecialResultRow b(List{1.0, 2.0, 3.0, 4.0}, {{"slope", Value(0.1)}, {"hasil", outcome}});
    const SpecialResultRow c(List{1.0, 2.0, 3.0, 4.0}, {{"vmax", Value(9.0)}});
    EXPECT_EQ(a, b);
    EXPECT_EQ(b, c);
    EXPECT_EQ(std::hash<SpecialResultRow>{}(b), std::hash<SpecialResultRow>{}(c));
    std::unordered_set<SpecialResultRow> set{a, b, c};
    EXPECT_EQ(set.size(), 1u);
    EXPECT_NE(a, SpecialResultRow(List{1.0, 2.0, 3.0, 5.0}));
    EXPECT_TRUE(a < SpecialResultRow(List{1.0, 2.0, 3.0, 5.0}));
    EXPECT_TRUE(SpecialResultRow(List{1.0, 2.0}) < a);
    EXPECT_THROW((void)(SpecialResultRow(List{"a"}) < SpecialResultRow(List{1.0})), TypeError);

    ASSERT_TRUE(b.get_extra("hasil"));
    EXPECT_EQ(std::get<std::shared_ptr<const LoadCaseResult>>(*b.get_extra("hasil"))->index, 3);
    EXPECT_EQ(std::get<Value>(*b.get_extra("slope")), Value(0.1));
    EXPECT_FALSE(b.get_extra("z_vmax"));
}

TEST(SpecialRow, CopiesKeepASeparateExtraMap) {
    const SpecialResultRow a(List{1.0, true, "x"}, {{"z_mmax", Value(2.5)}, {"converged", Value(true)}});
    auto [item_value, extras] = a.to_parts();
    SpecialResultRow b = make_special_row(item_value, extras);
    EXPECT_EQ(b, a);
    ASSERT_EQ(b.extras().size(), 2u);
    EXPECT_EQ(b.extras()[0].first, "z_mmax");
    EXPECT_EQ(b.extras()[1].first, "converged");
    SpecialResultRow c = a;
    c = make_special_row(c.item_value(), {});
    EXPECT_TRUE(c.extras().empty());
    EXPECT_EQ(a.extras().size(), 2u);
    // A row without extra columns comes back with an empty map.
    auto [n2, e2] = SpecialResultRow(List{1.0}).to_parts();
    EXPECT_TRUE(make_special_row(n2, e2).extras().empty());
}

TEST(Markers, ZeroCurveAndZeroStiffness) {
    const pycurves::PyCurve& k = ZERO_CURVE();
    EXPECT_EQ(&k, &ZERO_CURVE());
    for (double y : {0.0, 1e-6, -0.3, 5.0}) {
        EXPECT_EQ(k.p(y), 0.0);
        EXPECT_EQ(k.es(y), 0.0);
    }
    EXPECT_EQ(k.es_initial, 0.0);
    EXPECT_EQ(k.pu, 0.0);
    EXPECT_EQ(k.info, (Map{{"_vec", Map{{"model", "zero"}}}}));

    const EiFunctionPtr& e = zero_ei();
    EXPECT_EQ(e, zero_ei());
    EXPECT_TRUE(e->zero_ei());
    for (double phi : {0.0, 1e-12, -3.0}) EXPECT_EQ((*e)(phi), 0.0);
}

TEST(Markers, AbsentCurvesBecomeZeroSprings) {
    PileModel model;
    pycurves::PyCurve linear{.p_of_y = std::make_shared<pycurves::LambdaFn>([](double y) { return 100.0 * y; }),
                             .es_initial = 100.0};
    model.curves = {std::nullopt, linear, std::nullopt};
    auto c = curves_for_solve(model);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].p(0.01), 0.0);
    EXPECT_EQ(c[0].info, ZERO_CURVE().info);
    EXPECT_EQ(c[1].p(0.01), 1.0);
    EXPECT_EQ(c[2].es(0.01), 0.0);
}

}  // namespace
}  // namespace kelvara::core::soil_profile
