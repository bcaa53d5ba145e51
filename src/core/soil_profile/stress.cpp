#include "core/soil_profile/stress.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace kelvara::core::soil_profile {

double gamma_eff_at(const SoilMaterial* mat, double z, std::optional<double> wt, double gamma_w) {
    if (!mat) return 0.0;
    if (wt && z >= *wt) return static_cast<double>(mat->gamma_sat) - gamma_w;
    return mat->gamma_unsat;
}

double detail::add_row_share(double s, const LayerRow& r, double b, std::optional<double> wt, double gamma_w) {
    const double a = std::max(r.z_top, 0.0);
    if (b <= a) return s;
    if (wt && a < *wt && *wt < b) {
        if (!r.material) return s;
        s = s + static_cast<double>(r.material->gamma_unsat) * (*wt - a);
        return s + (static_cast<double>(r.material->gamma_sat) - gamma_w) * (b - *wt);
    }
    const double g = gamma_eff_at(r.material, (a + b) / 2, wt, gamma_w);
    return s + g * (b - a);
}

double detail::sigma_v_eff_plain(const SoilLayers& layers, double z, std::optional<double> wt, double gamma_w) {
    if (z <= 0) return 0.0;
    double s = 0.0;
    for (const LayerRow& r : layers) s = detail::add_row_share(s, r, std::min(r.z_bot, z), wt, gamma_w);
    return s;
}

StressColumn::StressColumn(const SoilLayers& layers, std::optional<double> wt, double gamma_w)
    : wt_(wt), gamma_w_(gamma_w) {
    in_order_ = true;
    for (std::size_t i = 0; i < layers.size() && in_order_; ++i) {
        const LayerRow& r = layers[i];
        if (std::isnan(r.z_top) || std::isnan(r.z_bot) || (i > 0 && !(layers[i - 1].z_top <= r.z_top)))
            in_order_ = false;
    }
    if (!in_order_) return;
    whole_sum_.reserve(layers.size() + 1);
    deepest_bottom_.reserve(layers.size());
    double s = 0.0;
    double deepest = -std::numeric_limits<double>::infinity();
    whole_sum_.push_back(s);
    for (const LayerRow& r : layers) {
        // At a depth at or below its bottom, min(bottom, z) is the bottom.
        s = detail::add_row_share(s, r, r.z_bot, wt, gamma_w);
        deepest = std::max(deepest, r.z_bot);
        whole_sum_.push_back(s);
        deepest_bottom_.push_back(deepest);
    }
}

double StressColumn::at(const SoilLayers& layers, double z) const {
    if (!in_order_ || std::isnan(z) || whole_sum_.size() != layers.size() + 1)
        return detail::sigma_v_eff_plain(layers, z, wt_, gamma_w_);
    if (z <= 0) return 0.0;
    // The rows 0..k-1 all end at or above z; row k does not.
    const auto k = static_cast<std::size_t>(std::upper_bound(deepest_bottom_.begin(), deepest_bottom_.end(), z) -
                                            deepest_bottom_.begin());
    double s = whole_sum_[k];
    // From row k on, each adds its share until a row's top reaches z: with
    // the tops in order, no row after it has anything above z.
    for (std::size_t i = k; i < layers.size() && std::max(layers[i].z_top, 0.0) < z; ++i)
        s = detail::add_row_share(s, layers[i], std::min(layers[i].z_bot, z), wt_, gamma_w_);
    return s;
}

double sigma_v_eff_at(const SoilLayers& layers, double z, std::optional<double> wt, double gamma_w) {
    if (z <= 0 || layers.empty()) return 0.0;
    // The maker captures one reference, which the function wrapper holds
    // in place: this runs for every depth the build and the integrals ask.
    const struct {
        const SoilLayers& layers;
        std::optional<double> wt;
        double gamma_w;
    } in{layers, wt, gamma_w};
    const std::shared_ptr<const StressColumn> column = layers.stress_column(wt, gamma_w, [&in] {
        return std::make_shared<const StressColumn>(in.layers, in.wt, in.gamma_w);
    });
    return column->at(layers, z);
}

}  // namespace kelvara::core::soil_profile
