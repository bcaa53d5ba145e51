#include "core/model/pile_model.h"

#include <gtest/gtest.h>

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
