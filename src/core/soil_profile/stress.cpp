#include "core/soil_profile/stress.h"

#include <algorithm>

namespace kelvara::core::analysis {

double _gamma_eff(const SoilMaterial* mat, double z, std::optional<double> wt, double gamma_w) {
    if (!mat) return 0.0;
    if (wt && z >= *wt) return static_cast<double>(mat->gamma_sat) - gamma_w;
    return mat->gamma_unsat;
}

double _sigma_v_eff(const TabelLapisan& layers, double z, std::optional<double> wt, double gamma_w) {
    if (z <= 0) return 0.0;
    double s = 0.0;
    for (const BarisLapisan& r : layers) {
        const double a = std::max(r.z_top, 0.0);
        const double b = std::min(r.z_bot, z);
        if (b <= a) continue;
        if (wt && a < *wt && *wt < b) {
            if (!r.material) continue;
            s = s + static_cast<double>(r.material->gamma_unsat) * (*wt - a);
            s = s + (static_cast<double>(r.material->gamma_sat) - gamma_w) * (b - *wt);
        } else {
            const double g = _gamma_eff(r.material, (a + b) / 2, wt, gamma_w);
            s = s + g * (b - a);
        }
    }
    return s;
}

}  // namespace kelvara::core::analysis
