#include "core/model/pile_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/soil_profile/analysis_records.h"

namespace kelvara::core::model {
namespace {

TEST(Markers, AbsentCurvesBecomeZeroSprings) {
    PileModel model;
    pycurves::PyCurve linear{.p_of_y = std::make_shared<pycurves::LambdaFn>([](double y) { return 100.0 * y; }),
                             .es_initial = 100.0};
    model.curves = {std::nullopt, linear, std::nullopt};
    auto c = curves_for_solve(model);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].p(0.01), 0.0);
    EXPECT_EQ(c[0].info, soil_profile::ZERO_CURVE().info);
    EXPECT_EQ(c[1].p(0.01), 1.0);
    EXPECT_EQ(c[2].es(0.01), 0.0);
}

// The solve list a model keeps for its load cases: the same list while the
// model's curves stay as they were, a new one as soon as any of them is
// replaced or changed, or when a copy of the model holds other curves.
TEST(Markers, TheSharedSolveListFollowsTheModelsCurves) {
    auto linear = [](double k) {
        return pycurves::PyCurve{.p_of_y = std::make_shared<pycurves::LambdaFn>([k](double y) { return k * y; }),
                                 .es_initial = k};
    };
    PileModel model;
    model.curves = {std::nullopt, linear(100.0), linear(200.0)};
    const auto first = shared_curves_for_solve(model);
    ASSERT_EQ(first->size(), 3u);
    EXPECT_EQ(shared_curves_for_solve(model), first);
    EXPECT_EQ((*first)[0].p(0.01), 0.0);
    EXPECT_EQ((*first)[2].p(0.01), 2.0);

    struct Change {
        const char* what;
        std::function<void(PileModel&)> apply;
        double p_at_node_2;  // of the list made after the change, at y = 0.01
    };
    const Change changes[] = {
        {"a curve replaced", [&](PileModel& m) { m.curves[2] = linear(300.0); }, 3.0},
        {"a number changed", [](PileModel& m) { m.curves[2]->pu = 7.0; }, 2.0},
        {"an info entry set", [](PileModel& m) { m.curves[2]->info.set("note", Value(1)); }, 2.0},
        {"soil added at a node", [&](PileModel& m) { m.curves[0] = linear(50.0); }, 2.0},
        {"soil taken away", [](PileModel& m) { m.curves[1].reset(); }, 2.0},
    };
    for (const Change& c : changes) {
        PileModel changed = model;  // shares the kept list with the model
        ASSERT_EQ(shared_curves_for_solve(changed), first) << c.what;
        c.apply(changed);
        const auto after = shared_curves_for_solve(changed);
        EXPECT_NE(after, first) << c.what;
        EXPECT_EQ((*after)[2].p(0.01), c.p_at_node_2) << c.what;
        for (std::size_t i = 0; i < changed.curves.size(); ++i)
            EXPECT_TRUE(pycurves::is_copy_of(changed.curves[i] ? *changed.curves[i] : soil_profile::ZERO_CURVE(),
                                             (*after)[i]))
                << c.what << ", node " << i;
        EXPECT_EQ(shared_curves_for_solve(model), first) << c.what << ": the original keeps its list";
    }
}

TEST(Markers, UnitSystemComesFromTheModelElseFromTheProject) {
    struct TableRow {
        std::optional<std::string> stored;  // none: a model without context
        std::string expected;
    };
    const std::vector<TableRow> rows = {
        {"SI", "SI"},
        {"US", "US"},
        {std::nullopt, "US"},
    };
    for (const auto& row : rows) {
        Project proj;
        proj.options.units = "US";
        PileModel model;
        if (row.stored) model.context = ModelContext{.units = *row.stored};
        EXPECT_EQ(unit_system(proj, model), row.expected);
    }
}

}  // namespace
}  // namespace kelvara::core::model
