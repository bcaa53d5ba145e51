#include "core/layering/equiv_search.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "core/layering/sand_search.h"
#include "core/layering/stress_profile.h"
#include "core/layering/ultimate.h"
#include "core/soil_models/traits.h"
#include "core/soil_profile/memo_stores.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::layering {

using soil_profile::EQ_ELASTIC_ZERO;
using soil_profile::EQ_N_MIN;
using soil_profile::LayerRow;
using soil_profile::MIN_DEPTH_Z0;
using soil_profile::eq_depth_key;
using soil_profile::eq_memo;
using soil_profile::eq_memo_compute;

namespace {

constexpr double FIRST_STEP = 0.01;
constexpr double FIRST_LIMIT = 2000.0;
constexpr double US_STEP = 0.3937007874015748;
constexpr double US_LIMIT = 78740.15748031497;

}  // namespace

std::optional<double> detail::find_equiv_depth(const SoilMaterial* mat, double b, double target, double gamma_w,
                                        std::optional<double> wt, std::string_view loading,
                                        const SoilLayers* layers, std::string_view units) {
    auto search = [&] { return find_equiv_depth_2pass(mat, b, target, gamma_w, wt, loading, layers, units); };
    if (!eq_memo().mapping) return search();
    return eq_memo_compute(eq_depth_key(mat, b, target, gamma_w, wt, loading, layers, units), search);
}

std::optional<double> find_equiv_depth_2pass(const SoilMaterial* mat, double b, double target, double gamma_w,
                                              std::optional<double> wt, std::string_view loading,
                                              const SoilLayers* layers, std::string_view units) {
    std::optional<double> h =
        detail::find_equiv_depth_1pass(mat, b, target, gamma_w, wt, loading, layers, units, FIRST_STEP, FIRST_LIMIT);
    if (!h && units != "SI")
        h = detail::find_equiv_depth_1pass(mat, b, target, gamma_w, wt, loading, layers, units, US_STEP, US_LIMIT);
    if (!h) return std::nullopt;
    const double n_min = static_cast<double>(EQ_N_MIN.get());
    if (*h <= 0.0 || *h >= FIRST_STEP * n_min) return h;
    const double step = std::max(*h / n_min, 1e-12);
    const double lim = std::max(4.0 * *h, 1e-09);
    return detail::find_equiv_depth_1pass(mat, b, target, gamma_w, wt, loading, layers, units, step, lim);
}

std::optional<double> detail::find_equiv_depth_1pass(const SoilMaterial* mat, double b, double target, double gamma_w,
                                              std::optional<double> wt, std::string_view loading,
                                              const SoilLayers* layers, std::string_view units, double step,
                                              double max_search) {
    const soil_models::LawTraits& law = soil_models::traits(mat ? std::string_view(mat->model_key) : std::string_view());
    if (law.equivalent_depth_vectorised)
        return detail::find_equiv_depth_sand_vec(*mat, b, target, gamma_w, wt, loading, layers, step, max_search);

    // The barriers of the jump: layer boundaries and the water table, each
    // once and rising. A long table keeps them: they are asked for once per
    // layer.
    std::shared_ptr<const std::vector<double>> bnds_kept = layers ? layers->distinct_depths(wt) : nullptr;
    const bool ordered = bnds_kept != nullptr;
    if (!ordered) {
        std::set<double> s;
        if (layers)
            for (const LayerRow& r : *layers) {
                s.insert(r.z_top);
                s.insert(r.z_bot);
            }
        if (wt) s.insert(*wt);
        bnds_kept = std::make_shared<const std::vector<double>>(s.begin(), s.end());
    }
    const std::vector<double>& bnds_all = *bnds_kept;
    // The first boundary below z2 when it lies above h2: in rising order,
    // the one after z2; depths that are not numbers are looked through.
    const auto barrier_between = [&](double z2, double h2) -> std::optional<double> {
        if (ordered) {
            const auto next = std::upper_bound(bnds_all.begin(), bnds_all.end(), z2);
            if (next != bnds_all.end() && *next < h2) return *next;
            return std::nullopt;
        }
        for (double bb : bnds_all)
            if (z2 < bb && bb < h2) return bb;
        return std::nullopt;
    };
    std::optional<SvFn> sv_obj;
    if (layers) sv_obj.emplace(sv_fn_of(*layers, wt, gamma_w));
    auto sv_call = [&](double z) { return (*sv_obj)(z); };
    FnRef sv_fn;
    if (sv_obj) sv_fn = FnRef(sv_call);
    const PuHomAt pu_at(mat, gamma_w, wt, loading, layers, sv_fn, units, true);
    auto pu = [&](double z) { return pu_at(b, z); };

    double F1 = 0.0, z = 0.0;
    bool has_slope = false;  // prev_slope is not none
    double prev_slope = 0.0;
    double prev = pu(MIN_DEPTH_Z0.get());
    if (EQ_ELASTIC_ZERO.get() && prev == 0.0 && law.is_linear_elastic) return std::nullopt;

    while (z < max_search) {
        const double z2 = z + step;
        const double pu2 = pu(z2);
        const double seg = (0.5 * (prev + pu2)) * step;
        if (seg > 0 && F1 + seg >= target) {
            const double frac = (target - F1) / seg;
            return z + frac * step;
        }
        const double slope = (pu2 - prev) / step;
        if (z2 > 2.0 * step && pu2 > 0 && has_slope &&
            std::fabs(slope - prev_slope) <= 1e-09 * (std::fabs(slope) + 1e-30)) {
            // The jump over a stretch where pu is linear in depth.
            const double rem = target - (F1 + seg);
            if (rem > 0) {
                double dz;
                if (std::fabs(slope) < 1e-30) {
                    dz = rem / pu2;
                } else {
                    const double disc = (pu2 * pu2) + ((2.0 * slope) * rem);
                    dz = disc >= 0 ? (-pu2 + std::sqrt(disc)) / slope : -1.0;
                }
                if (dz >= 0) {
                    const double h2 = z2 + dz;
                    std::optional<double> barrier = barrier_between(z2, h2);
                    const double end = barrier ? *barrier : std::min(h2, max_search);
                    bool continues = false;
                    if (end > z2) {
                        const double pu_lin = pu2 + slope * (end - z2);
                        const double pu_act = pu(end);
                        if (std::fabs(pu_act - pu_lin) > 1e-09 * (std::fabs(pu_lin) + 1.0)) {
                            double lo = z2, hi = end;
                            for (int i = 0; i < 60; ++i) {
                                const double mid = 0.5 * (lo + hi);
                                const double pm = pu(mid);
                                if (std::fabs(pm - (pu2 + slope * (mid - z2))) > 1e-09 * (std::fabs(pm) + 1.0))
                                    hi = mid;
                                else
                                    lo = mid;
                            }
                            barrier = lo > z2 ? std::optional<double>(lo) : std::nullopt;
                            if (!barrier) {
                                F1 = F1 + seg;
                                prev = pu2;
                                z = z2;
                                has_slope = false;
                                continues = true;
                            }
                        }
                    }
                    if (continues) continue;
                    if (!barrier) {
                        if (h2 < max_search) return h2;
                        return std::nullopt;
                    }
                    const double dzb = *barrier - z2;
                    F1 = F1 + ((seg + pu2 * dzb) + ((0.5 * slope) * dzb) * dzb);
                    prev = pu2 + slope * dzb;
                    z = *barrier;
                    has_slope = false;
                    continue;
                }
            }
        }
        F1 = F1 + seg;
        prev = pu2;
        z = z2;
        prev_slope = slope;
        has_slope = true;
    }
    return std::nullopt;
}

}  // namespace kelvara::core::layering
