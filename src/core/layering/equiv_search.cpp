#include "core/layering/equiv_search.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "core/layering/sand_search.h"
#include "core/layering/stress_profile.h"
#include "core/layering/ultimate.h"
#include "core/soil_profile/memo_stores.h"
#include "core/soil_profile/switches.h"
#include "core/layering/switch_read.h"

namespace kelvara::core::analysis {

namespace {

constexpr double LANGKAH_1 = 0.01;
constexpr double BATAS_1 = 2000.0;
constexpr double LANGKAH_US = 0.3937007874015748;
constexpr double BATAS_US = 78740.15748031497;

}  // namespace

std::optional<double> _find_equiv_depth(const SoilMaterial* mat, double b, double target, double gamma_w,
                                        std::optional<double> wt, std::string_view loading,
                                        const TabelLapisan* layers, std::string_view units) {
    auto cari = [&] { return _find_equiv_depth_2pass(mat, b, target, gamma_w, wt, loading, layers, units); };
    if (!_eq_memo().peta) return cari();
    return eq_memo_hitung(kunci_eq_depth(mat, b, target, gamma_w, wt, loading, layers, units), cari);
}

std::optional<double> _find_equiv_depth_2pass(const SoilMaterial* mat, double b, double target, double gamma_w,
                                              std::optional<double> wt, std::string_view loading,
                                              const TabelLapisan* layers, std::string_view units) {
    std::optional<double> h =
        _find_equiv_depth_1pass(mat, b, target, gamma_w, wt, loading, layers, units, LANGKAH_1, BATAS_1);
    if (!h && units != "SI")
        h = _find_equiv_depth_1pass(mat, b, target, gamma_w, wt, loading, layers, units, LANGKAH_US, BATAS_US);
    if (!h) return std::nullopt;
    const double n_min = static_cast<double>(baca(_EQ_N_MIN));
    if (*h <= 0.0 || *h >= LANGKAH_1 * n_min) return h;
    const double step = std::max(*h / n_min, 1e-12);
    const double lim = std::max(4.0 * *h, 1e-09);
    return _find_equiv_depth_1pass(mat, b, target, gamma_w, wt, loading, layers, units, step, lim);
}

std::optional<double> _find_equiv_depth_1pass(const SoilMaterial* mat, double b, double target, double gamma_w,
                                              std::optional<double> wt, std::string_view loading,
                                              const TabelLapisan* layers, std::string_view units, double step,
                                              double max_search) {
    const std::string_view mk = mat ? std::string_view(mat->model_key) : std::string_view();
    if (mk == "sand_reese")
        return _find_equiv_depth_sand_vec(*mat, b, target, gamma_w, wt, loading, layers, step, max_search);

    // The barriers of the jump: layer boundaries and the water table.
    std::vector<double> bnds_all;
    {
        std::set<double> s;
        if (layers)
            for (const BarisLapisan& r : *layers) {
                s.insert(r.z_top);
                s.insert(r.z_bot);
            }
        if (wt) s.insert(*wt);
        bnds_all.assign(s.begin(), s.end());
    }
    std::optional<SvFn> sv_obj;
    if (layers) sv_obj.emplace(_sv_fn_of(*layers, wt, gamma_w));
    auto sv_panggil = [&](double z) { return (*sv_obj)(z); };
    FnRef sv_fn;
    if (sv_obj) sv_fn = FnRef(sv_panggil);
    auto pu = [&](double z) { return _pu_hom(mat, b, z, gamma_w, wt, loading, layers, sv_fn, units, true); };

    double F1 = 0.0, z = 0.0;
    bool ada_slope = false;  // prev_slope is not none
    double prev_slope = 0.0;
    double prev = pu(baca(_Z0));
    if (baca(_EQ_ELASTIS_NOL) && prev == 0.0 && mk == "elastic_subgrade") return std::nullopt;

    while (z < max_search) {
        const double z2 = z + step;
        const double pu2 = pu(z2);
        const double seg = (0.5 * (prev + pu2)) * step;
        if (seg > 0 && F1 + seg >= target) {
            const double frac = (target - F1) / seg;
            return z + frac * step;
        }
        const double slope = (pu2 - prev) / step;
        if (z2 > 2.0 * step && pu2 > 0 && ada_slope &&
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
                    std::optional<double> barrier;
                    for (double bb : bnds_all)
                        if (z2 < bb && bb < h2) {
                            barrier = bb;
                            break;
                        }
                    const double end = barrier ? *barrier : std::min(h2, max_search);
                    bool lanjut = false;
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
                                ada_slope = false;
                                lanjut = true;
                            }
                        }
                    }
                    if (lanjut) continue;
                    if (!barrier) {
                        if (h2 < max_search) return h2;
                        return std::nullopt;
                    }
                    const double dzb = *barrier - z2;
                    F1 = F1 + ((seg + pu2 * dzb) + ((0.5 * slope) * dzb) * dzb);
                    prev = pu2 + slope * dzb;
                    z = *barrier;
                    ada_slope = false;
                    continue;
                }
            }
        }
        F1 = F1 + seg;
        prev = pu2;
        z = z2;
        prev_slope = slope;
        ada_slope = true;
    }
    return std::nullopt;
}

}  // namespace kelvara::core::analysis
