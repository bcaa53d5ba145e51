// The thrust axis that a project with user-defined bending curves puts every
// nonlinear section on: the thrusts a run will meet, and the EI of a section
// between two of its curves placed on the global series by position.
#pragma once

#include <functional>
#include <vector>

#include "core/base/value.h"
#include "core/project/records.h"
#include "core/soil_profile/analysis_records.h"

namespace kelvara::core::runs {

namespace detail {
// The thrusts of a run, ascending, near-equal values merged (|x - q| <=
// 1e-9 * max(1, |x|) keeps the smaller); never empty ([0.0] when nothing
// gives one). An LRFD run takes the factored combinations (Pf, and Pf/phi
// when phi > 0); combination may supply them, else the project's own are
// evaluated. Otherwise every load case's axial load and the
// enabled buckling, pushover and variable-length thrusts.
std::vector<double> initial_thrust_series(const Project& proj, bool lrfd = false,
                                          const std::vector<Map>* combination = nullptr);

// The section's EI function at one thrust, or null when it has none there.
using CurveBuilder = std::function<soil_profile::EiFunctionPtr(double thrust)>;

// EI between two curves whose positions on the global series enclose Px:
// (1 - w)·A + w·B, a missing curve counting as EI 0. The end curve outside
// the series; curve A itself when Px sits on a position; the zero-EI marker
// when neither curve exists. Calls the builder at most twice.
class BetweenEIFunction final : public soil_profile::EiFunction {
public:
    BetweenEIFunction(soil_profile::EiFunctionPtr A, soil_profile::EiFunctionPtr B, double w)
        : A_(std::move(A)), B_(std::move(B)), w_(w) {}
    double operator()(double phi) const override;
    const soil_profile::EiFunctionPtr& A() const { return A_; }
    const soil_profile::EiFunctionPtr& B() const { return B_; }
    double w() const { return w_; }

private:
    soil_profile::EiFunctionPtr A_, B_;
    double w_;
};

soil_profile::EiFunctionPtr ei_between_global_curves(const CurveBuilder& construct, const std::vector<double>& section_series,
                                                     const std::vector<double>& spot, double Px);
}  // namespace detail

}  // namespace kelvara::core::runs
