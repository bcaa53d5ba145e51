#include "core/layering/boundary_terms.h"

#include "core/base/lenient.h"
#include "core/layering/ultimate.h"
#include "core/soil_profile/material.h"
#include "core/soil_profile/strength.h"
#include "core/soil_profile/stress.h"
#include "core/soil_profile/sublayers.h"
#include "core/soil_profile/switches.h"
#include "core/layering/switch_read.h"

namespace kelvara::core::analysis {

namespace {

bool di_dalam(const TabelLapisan& layers, std::ptrdiff_t j) {
    return j >= 0 && j < static_cast<std::ptrdiff_t>(layers.size());
}
const BarisLapisan& baris(const TabelLapisan& layers, std::ptrdiff_t j) { return layers[static_cast<std::size_t>(j)]; }

}  // namespace

double _pu_hom_c(const SoilMaterial& mat, double c, double b, double z_eq, double sigma_v, std::string_view loading,
                 std::string_view units) {
    Map prm = mat.params;
    if (berisi(_ROCK_MODELS, mat.model_key))
        prm.set("qu", Value(2.0 * c));
    else
        prm.set("cu", Value(c));
    const MatRef m = dengan_params(mat, std::move(prm));
    return _pu_shallow_for_layer(m.get(), b, z_eq, sigma_v, loading, units);
}

std::optional<double> _phi_geser(const SoilMaterial* mat) {
    if (!mat || !berisi(_MODEL_BER_PHI, mat->model_key)) return std::nullopt;
    const double v = float_blank_zero_or(mat->params, "phi", 0.0);
    if (v > 0) return v;
    return std::nullopt;
}

double _w_node_batas(double t, double zt, std::int64_t n) {
    const double nd = static_cast<double>(n);
    const double h = t / nd;
    const double e = zt + nd * h;
    const double v = zt + t;
    const double d = e - v;
    if (d == 0.0) return 0.5;
    if (d > 0.0) return 1.0;
    return 0.0;
}

double _d8_batas(const TabelLapisan& layers, std::ptrdiff_t p, double eq_p, double t_p, FnRef b_of_z,
                 std::optional<double> wt, double gamma_w, std::string_view loading, std::string_view units) {
    if (!di_dalam(layers, p) || t_p <= 0) return 0.0;
    const BarisLapisan& r = baris(layers, p);
    const std::string_view mk = model_of(r.material);
    if (baca(_D8_PER_LAPISAN_ASLI)) {
        const auto [i0, ik] = _run_sublapisan(layers, p);
        if (ik > i0 && !berisi(_MODEL_BER_PHI, mk))
            return _d8_batas_run(layers, p, i0, ik, eq_p, b_of_z, wt, gamma_w, loading, units);
    }
    if (berisi(_MODEL_BER_PHI, mk)) return _d8_batas_geser(layers, p, eq_p, t_p, b_of_z, wt, gamma_w, loading, units);
    const std::optional<double> c_own = _cohesive_strength(r.material);
    if (!c_own) return 0.0;
    struct Batas {
        std::ptrdiff_t j;
        double z_act, z_eq;
        bool atas;
    };
    const Batas batas[2] = {{p - 1, r.z_top, eq_p, true}, {p + 1, r.z_bot, eq_p + t_p, false}};
    double tot = 0.0;
    for (const Batas& bt : batas) {
        if (!di_dalam(layers, bt.j)) continue;
        if (bt.atas && r.z_top <= 1e-9) continue;
        const std::optional<double> c_oth = _cohesive_strength(baris(layers, bt.j).material);
        if (!c_oth) continue;
        const double bb = b_of_z(bt.z_act);
        const double sv = _sigma_v_eff(layers, bt.z_act, wt, gamma_w);
        tot = tot + (_pu_hom_c(*r.material, 0.5 * (*c_own + *c_oth), bb, bt.z_eq, sv, loading, units) -
                     _pu_hom_c(*r.material, *c_own, bb, bt.z_eq, sv, loading, units));
    }
    return (tot * t_p) / 300.0;
}

double _d8_batas_run(const TabelLapisan& layers, std::ptrdiff_t p, std::ptrdiff_t i0, std::ptrdiff_t ik, double eq_p,
                     FnRef b_of_z, std::optional<double> wt, double gamma_w, std::string_view loading,
                     std::string_view units) {
    if (p != ik) return 0.0;
    const MatRef& mat = baris(layers, p).material;
    const double zt_run = baris(layers, i0).z_top;
    const double zb_run = baris(layers, ik).z_bot;
    const double T = zb_run - zt_run;
    const double eq_run = eq_p - (baris(layers, p).z_top - zt_run);
    struct Batas {
        std::ptrdiff_t j;
        double z_act, z_eq, z_in;
        bool atas;
    };
    const Batas batas[2] = {{i0 - 1, zt_run, eq_run, zt_run + 1e-9, true},
                            {ik + 1, zb_run, eq_run + T, zb_run - 1e-9, false}};
    double tot = 0.0;
    for (const Batas& bt : batas) {
        if (!di_dalam(layers, bt.j)) continue;
        if (bt.atas && zt_run <= 1e-9) continue;
        MatRef mk = _mat_kontinu(layers, p, bt.z_in);
        if (!mk) mk = mat;
        const std::optional<double> c_own = _cohesive_strength(mk);
        const std::optional<double> c_oth = _cohesive_strength(baris(layers, bt.j).material);
        if (!c_own || !c_oth) continue;
        const double bb = b_of_z(bt.z_act);
        const double sv = _sigma_v_eff(layers, bt.z_act, wt, gamma_w);
        tot = tot + (_pu_hom_c(*mk, 0.5 * (*c_own + *c_oth), bb, bt.z_eq, sv, loading, units) -
                     _pu_hom_c(*mk, *c_own, bb, bt.z_eq, sv, loading, units));
    }
    return (tot * T) / 300.0;
}

double _d8_batas_geser(const TabelLapisan& layers, std::ptrdiff_t p, double eq_p, double t_p, FnRef b_of_z,
                       std::optional<double> wt, double gamma_w, std::string_view loading, std::string_view units) {
    const BarisLapisan& r = baris(layers, p);
    const SoilMaterial* mat = r.material.get();
    const std::optional<double> phi_own = _phi_geser(mat);
    if (!phi_own) return 0.0;
    const double zt_p = r.z_top, zb_p = r.z_bot;
    const double Z0 = baca(_Z0);
    struct Batas {
        std::ptrdiff_t j;
        double z_act, z_eq;
        bool atas;
    };
    const Batas batas[2] = {{p - 1, zt_p, eq_p, true}, {p + 1, zb_p, eq_p + t_p, false}};
    double tot = 0.0;
    for (const Batas& bt : batas) {
        if (!di_dalam(layers, bt.j)) continue;
        if (bt.atas && zt_p <= Z0) continue;
        const double w = bt.atas ? 0.5 : _w_node_batas(t_p, zt_p);
        if (w == 0.0) continue;
        const std::optional<double> phi_oth = _phi_geser(baris(layers, bt.j).material.get());
        double phi_w;
        if (!phi_oth) {
            if (w != 1.0) continue;
            phi_w = 0.0;
        } else {
            phi_w = *phi_own + w * (*phi_oth - *phi_own);
        }
        const double bb = b_of_z(bt.z_act);
        const double gav = bt.z_act > Z0 ? _sigma_v_eff(layers, bt.z_act, wt, gamma_w) / bt.z_act : 0.0;
        Map prm = mat->params;
        prm.set("phi", Value(phi_w));
        const MatRef mat_w = dengan_params(*mat, std::move(prm));
        tot = tot + (_pu_shallow_for_layer(mat_w.get(), bb, bt.z_eq, gav * bt.z_eq, loading, units, false, bt.z_act) -
                     _pu_shallow_for_layer(mat, bb, bt.z_eq, gav * bt.z_eq, loading, units, false, bt.z_act));
    }
    return (tot * t_p) / 300.0;
}

}  // namespace kelvara::core::analysis
