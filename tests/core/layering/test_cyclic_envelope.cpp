/*
 * Joins a cyclic and a static curve through min_envelope and checks the result against values
 * worked out by hand. py_curve makes each input a straight line capped at a plateau, so the lower
 * curve at a deflection can be read off directly. The ultimate, the initial modulus and the info
 * entries follow rules of their own and are checked apart from the pointwise minimum.
 */
#include <gtest/gtest.h>

#include "core/layering/cyclic_envelope.h"

namespace kelvara::core::layering {
namespace {

using pycurves::LambdaFn;
using pycurves::PyCurve;

PyCurve py_curve(double k, double pu, double es0, bool upward = false, double k_up = 0.0) {
    PyCurve c;
    c.p_of_y = std::make_shared<LambdaFn>([k, pu](double y) { return std::min(k * y, pu); });
    if (upward) c.p_up_of_y = std::make_shared<LambdaFn>([k_up, pu](double y) { return std::min(k_up * y, pu); });
    c.pu = pu;
    c.es_initial = es0;
    c.info.set("pu", Value(pu));
    // Both vector tags are set here so that their absence from the envelope proves removal.
    c.info.set("_vec", Value(Map{{"model", Value("zero")}}));
    c.info.set("_vec_up", Value(Map{{"model", Value("zero")}}));
    return c;
}

TEST(CyclicEnvelope, PointwiseMinimumWithoutVectorTags) {
    const PyCurve cv = py_curve(100.0, 50.0, 100.0), cv_s = py_curve(300.0, 40.0, 300.0);
    const PyCurve m = layering::detail::min_envelope(cv, cv_s);
    EXPECT_EQ(m.p(0.1), 10.0);   // the cyclic branch is lower
    EXPECT_EQ(m.p(1.0), 40.0);   // the static plateau is lower
    // Without an uphill branch a negative deflection is read by its magnitude: min(100·0.1,
    // 300·0.1) = 10.
    EXPECT_EQ(m.p(-0.1), 10.0);
    EXPECT_FALSE(m.p_up_of_y);
    EXPECT_EQ(m.pu, 40.0);
    EXPECT_EQ(m.es_initial, 100.0);
    EXPECT_FALSE(m.info.contains("_vec"));
    EXPECT_FALSE(m.info.contains("_vec_up"));
    // The info entry keeps the cyclic 50 although the envelope's own pu has dropped to 40.
    EXPECT_EQ(m.info.at("pu"), Value(50.0));
    EXPECT_EQ(m.info.at("siklik_dibatasi_statis"), Value(true));
}

TEST(CyclicEnvelope, InitialModulusUltimateAndUphillBranch) {
    // Only positive moduli compete for the minimum: 0 with 7 gives 7, 3 with -1 gives 3, and 0
    // remains when neither is positive.
    EXPECT_EQ(layering::detail::min_envelope(py_curve(1.0, 5.0, 0.0), py_curve(1.0, 5.0, 0.0)).es_initial, 0.0);
    EXPECT_EQ(layering::detail::min_envelope(py_curve(1.0, 5.0, 0.0), py_curve(1.0, 5.0, 7.0)).es_initial, 7.0);
    EXPECT_EQ(layering::detail::min_envelope(py_curve(1.0, 5.0, 3.0), py_curve(1.0, 5.0, -1.0)).es_initial, 3.0);
    // A static curve without resistance leaves the cyclic ultimate.
    EXPECT_EQ(layering::detail::min_envelope(py_curve(1.0, 5.0, 1.0), py_curve(1.0, 0.0, 1.0)).pu, 5.0);

    // One uphill branch is enough; the other curve contributes its p_of_y.
    const PyCurve m = layering::detail::min_envelope(py_curve(100.0, 50.0, 1.0, true, 20.0), py_curve(300.0, 40.0, 1.0));
    ASSERT_TRUE(m.p_up_of_y);
    EXPECT_EQ(m.p(-0.1), 2.0);   // min(20·0.1, 300·0.1)
    EXPECT_EQ(m.p(0.1), 10.0);
}

}  // namespace
}  // namespace kelvara::core::layering
