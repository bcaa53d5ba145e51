#include "core/soil_profile/stress.h"

#include <algorithm>

namespace kelvara::core::soil_profile {

double gamma_eff_at(const SoilMaterial* mat, double z, std::optional<double> wt, double gamma_w) {
    if (!mat) return 0.0;
    if (wt && z >= *wt) return static_cast<double>(mat->gamma_sat) - gamma_w;
    return mat->gamma_unsat;
}

double sigma_v_eff_at(const SoilLayers& layers, double z, std::optional<double> wt, double gamma_w) {
    if (z <= 0) return 0.0;
    double s = 0.0;
    for (const LayerRow& r : layers) {
        const double a = std::max(r.z_top, 0.0);
        const double b = std::min(r.z_bot, z);
        if (b <= a) continue;
        if (wt && a < *wt && *wt < b) {
            if (!r.material) continue;
            s = s + static_cast<double>(r.material->gamma_unsat) * (*wt - a);
            s = s + (static_cast<double>(r.material->gamma_sat) - gamma_w) * (b - *wt);
        } else {
            const double g = gamma_eff_at(r.material, (a + b) / 2, wt, gamma_w);
            s = s + g * (b - a);
        }
    }
    return s;
}

}  // namespace kelvara::core::soil_profile
