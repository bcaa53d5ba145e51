#include "core/layering/stress_profile.h"

#include <algorithm>
#include <set>

#include "core/soil_profile/stress.h"

namespace kelvara::core::layering {

using soil_profile::LayerRow;
using soil_profile::gamma_eff_at;

double mat_i_sigma(const SoilMaterial* mat, double z, double gamma_w, std::optional<double> wt) {
    if (!mat || z <= 0) return 0.0;
    const double g_un = mat->gamma_unsat;
    if (wt && z > *wt) return (g_un * *wt) + ((static_cast<double>(mat->gamma_sat) - gamma_w) * (z - *wt));
    return g_un * z;
}

SvBreakpoints detail::compute_sv_breakpoints(const SoilLayers& layers, std::optional<double> wt, double gamma_w,
                                             double max_search) {
    // Numerically equal candidates count once (0.0 and -0.0 included).
    std::set<double> candidates{0.0};
    for (const LayerRow& r : layers) {
        candidates.insert(r.z_top);
        candidates.insert(r.z_bot);
    }
    if (wt) candidates.insert(*wt);
    SvBreakpoints out;
    for (double z : candidates)
        if (z >= 0.0) out.z_bs.push_back(z);
    out.sv_bs.reserve(out.z_bs.size() + 1);
    for (double z : out.z_bs) out.sv_bs.push_back(sigma_v_eff_at(layers, z, wt, gamma_w));
    const double z_end = out.z_bs.back();
    const double g_last = layers.empty() ? 0.0 : gamma_eff_at(layers.back().material, z_end + 1e-9, wt, gamma_w);
    const double a = max_search * 2.0, b = z_end * 2.0 + 1.0;
    const double z_far = b > a ? b : a;
    const double last = out.sv_bs.back();
    out.z_bs.push_back(z_far);
    out.sv_bs.push_back(last + g_last * (z_far - z_end));
    return out;
}

SvProfile detail::sv_breakpoints(const SoilLayers& layers, std::optional<double> wt, double gamma_w, double max_search) {
    return sv_memo(sv_key(layers, wt, gamma_w, max_search),
                    [&] { return detail::compute_sv_breakpoints(layers, wt, gamma_w, max_search); });
}

double SvFn::operator()(double z) const {
    const std::vector<double>& zl = p_->z_bs;
    const std::vector<double>& sl = p_->sv_bs;
    const std::size_t n = zl.size();
    if (z <= zl[0]) return sl[0];
    if (z >= zl[n - 1]) return sl[n - 1];
    const std::size_t i = static_cast<std::size_t>(std::upper_bound(zl.begin(), zl.end(), z) - zl.begin()) - 1;
    const double t = (z - zl[i]) / (zl[i + 1] - zl[i]);
    return sl[i] + t * (sl[i + 1] - sl[i]);
}

SvFn sv_fn_of(const SoilLayers& layers, std::optional<double> wt, double gamma_w) {
    return SvFn(detail::sv_breakpoints(layers, wt, gamma_w, 2000.0));
}

}  // namespace kelvara::core::layering
