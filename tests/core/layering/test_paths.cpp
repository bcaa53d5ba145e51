// The layering's ordinary path (each law reads a material once, σ'v is
// found from where the last depth was found, the sand search stops at its
// crossing) gives the plain path's equivalent tops bit for bit, or fails as
// it fails, over a grid of profiles of each soil model.
#include <gtest/gtest.h>

#include <string>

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

INSTANTIATE_TEST_SUITE_P(LayeringPaths, OrdinaryIsPlain, testing::ValuesIn(soil_models::laws()),
                         [](const testing::TestParamInfo<const soil_models::SoilLaw*>& info) {
                             return info.param->key();
                         });

}  // namespace
}  // namespace kelvara::core::layering
