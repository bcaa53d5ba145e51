// The layering's ordinary path (each law reads a material once, σ'v is
// found from where the last depth was found, the sand search stops at its
// crossing) gives the plain path's equivalent tops bit for bit, or fails as
// it fails, over a grid of profiles of each soil model.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/layering/plain_path.h"
#include "layering_grid.h"

namespace kelvara::core::layering {
namespace {

class OrdinaryIsPlain : public testing::TestWithParam<const soil_models::SoilLaw*> {};

TEST_P(OrdinaryIsPlain, OverProfilesOf) {
    for (const grid::Case& c : grid::cases(GetParam())) {
        const grid::Outcome ordinary = grid::outcome(c);
        grid::Outcome plain;
        {
            const detail::PlainPathScope scope;
            plain = grid::outcome(c);
        }
        ASSERT_EQ(ordinary, plain) << c.name << ": " << ordinary.failure << " / " << plain.failure;
    }
}

// Many thin layers of a law that keeps what it reckons of the search's grid
// depths: the finer passes of the shallow layers walk grids of their own
// between the first passes over the shared one, and the tops stay the plain
// path's, bit for bit, whatever was kept or pushed out.
TEST(LayeringPathsKept, ThinLayersUnderFinerPassesMatchThePlainPath) {
    for (const char* key : {"stiff_clay_fw", "iso_clay"}) {
        const soil_models::SoilLaw& law = *soil_models::law(key);
        const MatRef weaker = grid::material(key, grid::base_params(law, 1.0, false), 1.0, false);
        const MatRef stronger = grid::material(key, grid::base_params(law, 1.2, false), 1.2, false);
        std::vector<std::pair<double, MatRef>> pairs;
        for (int i = 1; i <= 60; ++i) pairs.emplace_back(0.1 * i, i % 2 == 0 ? stronger : weaker);
        for (const char* loading : {"static", "cyclic"}) {
            grid::Case c;
            c.name = std::string(key) + " " + loading;
            c.layers = grid::rows(pairs, false);
            c.loading = loading;
            c.wt = 1.5;
            const grid::Outcome ordinary = grid::outcome(c);
            grid::Outcome plain;
            {
                const detail::PlainPathScope scope;
                plain = grid::outcome(c);
            }
            ASSERT_TRUE(ordinary.failure.empty()) << c.name << ": " << ordinary.failure;
            ASSERT_EQ(ordinary, plain) << c.name << ": " << plain.failure;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LayeringPaths, OrdinaryIsPlain, testing::ValuesIn(soil_models::laws()),
                         [](const testing::TestParamInfo<const soil_models::SoilLaw*>& info) {
                             return info.param->key();
                         });

}  // namespace
}  // namespace kelvara::core::layering
