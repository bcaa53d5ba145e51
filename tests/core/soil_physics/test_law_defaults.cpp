/*
 * Pins two default constants to exact values, so changing either one fails here.
 */
#include "core/soil_physics/law_defaults.h"

#include <gtest/gtest.h>

namespace kelvara::core::soil_physics {
namespace {

TEST(LawDefaults, ConstantsOfTheDefaults) {
    EXPECT_EQ(ENH_M_DEFAULT, 0.6);
    EXPECT_EQ(ISO_TE_DSS, 0.9);
}

}  // namespace
}  // namespace kelvara::core::soil_physics
