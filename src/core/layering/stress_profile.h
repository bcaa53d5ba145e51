// The vertical effective stress of the real layered profile as a
// piecewise-linear function: breakpoints at every layer boundary and at the
// water table, extended far below the profile with the last layer's
// effective unit weight. The breakpoints of the last profile asked for are
// kept in the one-entry store of the soil profile module; the evaluator
// holds the immutable arrays and costs one binary search per call.
#pragma once

#include <optional>

#include "core/soil_profile/layer_table.h"
#include "core/soil_profile/memo_stores.h"

namespace kelvara::core::layering {

using soil_profile::SoilLayers;
using soil_profile::SvBreakpoints;
using soil_profile::SvProfile;

// σ'v of a column made wholly of mat from the ground surface: 0.0 for no
// material or z <= 0; split at the water table below it.
inline double mat_i_sigma(const SoilMaterial* mat, double z, double gamma_w, std::optional<double> wt) {
    if (!mat || z <= 0) return 0.0;
    const double g_un = mat->gamma_unsat;
    if (wt && z > *wt) return (g_un * *wt) + ((static_cast<double>(mat->gamma_sat) - gamma_w) * (z - *wt));
    return g_un * z;
}

namespace detail {
// Fresh breakpoints of the profile (no store involved).
SvBreakpoints compute_sv_breakpoints(const SoilLayers& layers, std::optional<double> wt, double gamma_w,
                                     double max_search);

// The read-only breakpoints of the profile, the stored ones when the key
// matches the last profile asked for.
SvProfile sv_breakpoints(const SoilLayers& layers, std::optional<double> wt, double gamma_w,
                         double max_search = 2000.0);
}  // namespace detail

// σ'v(z) by linear interpolation between the breakpoints; the end values
// outside them. Holds the arrays, independent of later store changes. The
// integrals and searches ask it at rising depths, so it starts looking
// where the last depth was found; one thread at a time.
class SvFn {
public:
    explicit SvFn(SvProfile p);
    double operator()(double z) const;
    const SvBreakpoints& breakpoints() const { return *p_; }

private:
    // The interval [z_bs[i], z_bs[i + 1]) that holds z, inside the ends.
    std::size_t interval_of(double z) const;

    SvProfile p_;
    bool walks_;
    mutable std::size_t last_ = 0;
};

// The evaluator of the profile, on breakpoints built with max_search 2000.0.
SvFn sv_fn_of(const SoilLayers& layers, std::optional<double> wt, double gamma_w);

}  // namespace kelvara::core::layering
