// API RP 2A sand (model "api_sand"): p = A*pu*tanh(Es0*y/(A*pu)) with the
// shallow and deep API resistances, and slope factors taken from the Reese
// wedges on sloping ground.
#pragma once

#include <cstddef>
#include <optional>

#include "core/pycurves/curve_fn.h"
#include "core/pycurves/py_records.h"

namespace kelvara::core::pycurves {

namespace detail {
// The evaluation function of one API sand branch (family "api").
class ApiSandFn final : public CurveFn {
public:
    struct Prm {
        double ymul, es0, A, pu, pmul;
    };
    explicit ApiSandFn(const Prm& p) : p_(p) {}
    double operator()(double y) const override { return eval(p_, y); }
    const Prm& prm() const { return p_; }

    static double eval(const Prm& q, double y);

private:
    Prm p_;
};
}  // namespace detail

// The API coefficients C1, C2, C3 of phi, K0 and the optional wedge angle.
struct ApiC {
    double C1, C2, C3;
};
ApiC api_C(double phi, double K0 = 0.4, std::optional<double> alpha = std::nullopt);
// api_C(phi), kept for the last angle asked on the calling thread.
ApiC api_C_of_last(double phi);

// The API sand fast path may use its closed form only while the p-y module
// offers the operations recorded when the analysis was set up (api_sand,
// api_C, build_curve, build_curve_raw). Functions cannot be replaced at run
// time in this program, so the condition always holds.
inline constexpr bool py_api_original = true;

// api_C(phi) from a process-wide memo, safe from any number of threads and
// emptied by clear_caches(). A NaN angle bypasses it; a new angle while more
// than 256 are held empties it first.
ApiC api_c_memo(double phi);
std::size_t api_c_memo_size();

// The node's curve. es0 absent: k * x_act; alpha absent: phi/2.
PyCurve api_sand(const PyGeom& g, double phi, double k, double K0 = 0.4, std::optional<double> es0 = std::nullopt,
                 std::optional<double> alpha = std::nullopt);

// The pu of api_sand(g, phi, k) on level ground, without building the
// curve: the same operations, so the same value.
double api_sand_level_pu(const PyGeom& g, double phi);

}  // namespace kelvara::core::pycurves
