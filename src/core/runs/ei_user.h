// EI functions that need no fibre section: the bilinear law of an elastic
// section with a moment capacity, and the law of a section whose bending
// curves the user entered, one curve per axial thrust.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "core/base/value.h"
#include "core/evaluators/ei_functions.h"
#include "core/project/records.h"
#include "core/soil_profile/analysis_records.h"

namespace kelvara::core::runs {

namespace detail {
// The capacity-capped EI function: EI_gross up to the moment mcap, then
// mcap/|phi|. The updater reads its two values directly.
std::shared_ptr<const evaluators::McapEIFunction> mcap_ei_of_curv(double EI_gross, double mcap);
}  // namespace detail

// Clamped linear interpolation over knots xs (ys of the same length, at
// least one): the end values outside, otherwise the segment found by an
// upper-bound bisection, so that the divisor is positive even where knots
// are out of order.
double lin_values(double x, const std::vector<double>& xs, const std::vector<double>& ys);

namespace detail {
// The EI function of user moment-curvature curves at the thrust Px: the
// moment interpolated in |phi| on every curve (from the origin, held after
// the last point), then between the curves at Px, divided by |phi|. Below
// |phi| 1e-12 the EI at zero curvature. It offers no tables.
class UserEIFunction final : public soil_profile::EiFunction {
public:
    UserEIFunction(double Px, std::vector<double> axials, std::vector<std::vector<double>> phis,
                 std::vector<std::vector<double>> moms, double EI0_P);
    double operator()(double phi) const override;

    double Px() const { return Px_; }
    const std::vector<double>& axials() const { return axials_; }
    const std::vector<std::vector<double>>& phis() const { return phis_; }
    const std::vector<std::vector<double>>& moms() const { return moms_; }
    double EI0_P() const { return EI0_P_; }

private:
    double Px_;
    std::vector<double> axials_;
    std::vector<std::vector<double>> phis_, moms_;
    double EI0_P_;
};

// Builds it from [[thrust, [[phi, M], ...]], ...] (the stored
// "mphi_thrusts"); null for an empty list. Thrusts that descend somewhere
// are sorted (stably) after a warning; the caller's list is not changed.
// An entry or point that is not a pair, or a value that is no number,
// raises.
std::shared_ptr<const UserEIFunction> usermphi_ei_of_curv(const List& thrusts, double Px);

// The thrusts of the last user-defined nonlinear section with a non-empty
// "mphi_thrusts", in stored order; empty when there is none.
std::vector<double> global_usermphi_thrusts(const Project& proj);

// The "mphi_thrusts" list of a user-defined section, or null.
const List* mphi_thrusts_of(const Section& sec);
}  // namespace detail

}  // namespace kelvara::core::runs
