// Every soil model of the registry carries a pile end to end: one example
// project per model in tests/data/runs/models, each an elastic pile under a
// lateral head load in one layer of that model with realistic parameters.
// Liquefied sand (both models) and loess start their secant iteration with
// no soil stiffness, so a pile in them alone has nothing to stand on in the
// first pass; their examples put the layer over dense sand, as in the field.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/base/json.h"
#include "core/runs/helpers.h"
#include "core/runs/runs.h"
#include "core/soil_models/registry.h"

namespace kelvara::core::runs {

using fieldspec::TypeSpec;

namespace {

TEST(EveryModel, OneLayerProjectRunsEndToEnd) {
    for (const TypeSpec& model : soil_models::SOIL_MODELS()) {
        const std::string& key = model.key;
        SCOPED_TRACE(key);
        Project p = test::read_input("models/" + key + ".json");
        ASSERT_FALSE(p.soils.empty());
        // The file must hold the model it is named after.
        ASSERT_EQ(p.soils[0].model_key, key);
        const RunAllResult r = run_all(p);
        ASSERT_EQ(r.results.size(), 1u);
        const auto& lc = r.results[0];
        EXPECT_TRUE(lc.solve.converged) << "abort=" << lc.solve.abort_reason << " it=" << lc.solve.iterations
                                        << " y0=" << lc.top_deflection;
        EXPECT_TRUE(std::isfinite(lc.top_deflection));
        EXPECT_TRUE(std::isfinite(lc.max_moment));
        EXPECT_GT(lc.top_deflection, 0.0);
    }
}

}  // namespace
}  // namespace kelvara::core::runs
