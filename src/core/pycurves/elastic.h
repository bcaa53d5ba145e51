// Elastic subgrade: a p-y line without an ultimate, p = (Es*b)*y, for soil
// given only as a modulus of subgrade reaction.
#pragma once

#include "core/pycurves/families.h"
#include "core/pycurves/py_records.h"

namespace kelvara::core::pycurves {

namespace detail {
// The branch of an elastic subgrade (family "elastic", parameters pmul, es,
// ymul): (pmul*es)*(y/ymul). The builder passes a zero y-multiplier as 1.
class ElasticFn final : public CurveFn {
public:
    ElasticFn(double pmul, double es, double ymul) : pmul_(pmul), es_(es), ymul_(ymul) {}
    double operator()(double y) const override { return family::elastic(y, pmul_, es_, ymul_); }

private:
    double pmul_, es_, ymul_;
};
}  // namespace detail

// The curve of an elastic subgrade of modulus Es (force per volume) at the
// node g. A negative Es throws ValueError; zero gives a curve of zero
// reaction.
PyCurve elastic_subgrade(const PyGeom& g, double Es);

}  // namespace kelvara::core::pycurves
