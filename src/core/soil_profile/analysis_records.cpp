/*
 * Two shared constants, each built on first call as a function-local static, so concurrent first
 * calls are safe, and the returned reference names the same object for as long as the program
 * runs.
 */
#include "core/soil_profile/analysis_records.h"

namespace kelvara::core::soil_profile {

const pycurves::PyCurve& ZERO_CURVE() {
    static const pycurves::PyCurve k{
        .p_of_y = pycurves::zero_fn(),
        .es_initial = 0.0,
        .pu = 0.0,
        .info = Map{{"_vec", Map{{"model", "zero"}}}},
    };
    return k;
}

namespace {
class ZeroEiFn final : public EiFunction {
public:
    double operator()(double) const override { return 0.0; }
    bool zero_ei() const override { return true; }
};
}  // namespace

const EiFunctionPtr& zero_ei() {
    static const EiFunctionPtr f = std::make_shared<const ZeroEiFn>();
    return f;
}

}  // namespace kelvara::core::soil_profile
