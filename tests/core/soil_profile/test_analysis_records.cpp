/*
 * Checks that the zero curve and the zero stiffness return exactly 0 for the sampled inputs, and
 * that repeated calls hand out the same object.
 */
#include "core/soil_profile/analysis_records.h"

#include <gtest/gtest.h>

namespace kelvara::core::soil_profile {
namespace {

TEST(Markers, ZeroCurveAndZeroStiffness) {
    const pycurves::PyCurve& k = ZERO_CURVE();
    // Compares addresses, so a fresh but equal curve on each call would fail.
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

}  // namespace
}  // namespace kelvara::core::soil_profile
