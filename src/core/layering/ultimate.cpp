#include "core/layering/ultimate.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/base/lenient.h"
#include "core/layering/stress_profile.h"
#include "core/pycurves/clay_stiff_fw.h"
#include "core/soil_models/curve_factory.h"
#include "core/pycurves/sand_enhanced.h"
#include "core/pycurves/sand_liquefied.h"
#include "core/pycurves/sand_numerik.h"
#include "core/pycurves/sand_wedge.h"
#include "core/pycurves/silt_friction.h"
#include "core/pycurves/user_py.h"
#include "core/soil_physics/georgiadis.h"
#include "core/soil_physics/loading.h"
#include "core/soil_profile/memo_stores.h"
#include "core/soil_profile/stress.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::layering {
using pycurves::SiltC123;
using pycurves::silt_C123;
using soil_profile::API_PU_FAST;
using soil_profile::D8_SAND;
using soil_profile::PSF_KPA;
using soil_profile::PSF_PSI;
using soil_profile::api_c_memo;
using soil_profile::contains_key;
using soil_profile::py_api_original;
using soil_profile::sigma_v_eff_at;

using pycurves::sand_num::max2;
using pycurves::sand_num::min2;
namespace sp = soil_physics;

void detail::check_loading(std::string_view loading, std::string_view origin) {
    if (loading == sp::STATIC || loading == sp::CYCLIC) return;
    pycurves::validate_loading(std::string(loading), origin);
}

namespace {

const Map& params_of(const SoilMaterial& m) { return m.params; }

double pu_soft_clay(const Map& p, bool api_j, double b, double z, double sv, double gam, bool static_loading, bool inverse) {
    const double cu = max2(float_or(p, "cu", 0.0), 1e-9);
    const double J = api_j ? float_or(p, "J", 0.5) : 0.5;
    double pu = min2((((3.0 + sv / cu) + (J * z) / b) * cu) * b, (9.0 * cu) * b);
    if (static_loading) return pu;
    pu = pu * 0.7211247851537042;
    const double D = gam * b + J * cu;
    if (D > 0) {
        const double x_r = ((6.0 * cu) * b) / D;
        const double r = z / x_r;
        pu = inverse ? pu * r : pu * min2(r, 1.0);
    }
    return pu;
}

double pu_stiff_nfw(const Map& p, double b, double z, double sv) {
    const double cu = max2(float_or(p, "cu", 0.0), 1e-9);
    return min2((((3.0 + sv / cu) + (0.5 * z) / b) * cu) * b, (9.0 * cu) * b);
}

double pu_stiff_fw(const Map& p, double b, double z, double sv, bool static_loading, bool inverse) {
    const double cu = max2(float_or(p, "cu", 0.0), 1e-9);
    const double cu_w = inverse ? float_or(p, "_cu_wedge_atas", cu) : cu;
    const double pc = min2(((2.0 * cu_w) * b + sv * b) + (2.83 * cu_w) * z, (11.0 * cu) * b);
    const double As = pycurves::stiff_fw_As(z / b);
    double f;
    if (static_loading) {
        f = pycurves::stiff_fw_fres(As);
    } else {
        const double Ac = pycurves::stiff_fw_Ac(z / b);
        f = pycurves::stiff_fw_fres(As, Ac, true);
    }
    if (sp::py_2026()) return pc * f;
    return pc * max2(f, 0.0);
}

double pu_liq_hybrid(const Map& p, double b, double z, double gam, std::string_view units) {
    const double S = float_or(p, "pu_res", 0.0);
    if (S <= 0) return 0.0;
    const double c = units == "SI" ? S * PSF_KPA.get() : S * PSF_PSI.get();
    return min2(((3.0 * c) * b + (gam * z) * b) + (0.5 * c) * z, (9.0 * c) * b);
}

double pu_sand_reese(const Map& p, bool enh, double b, double z, double gam, std::optional<double> za,
                     std::string_view loading) {
    const double phi = float_or(p, "phi", 30.0);
    double K0 = 0.4;
    std::optional<double> alpha;
    if (enh) {
        K0 = pycurves::enh_k0(p);
        alpha = pycurves::enh_alpha(p);
    }
    const double pst = pycurves::sand_wedge_pst(b, z, gam, phi, K0, alpha);
    const double psd = pycurves::sand_wedge_psd(b, za ? *za : z, gam, phi, K0, alpha);
    const double A = sp::reese_A_georgiadis(z / b, loading);
    return A * min2(pst, psd);
}

double pu_silt_actual(const Map& p, double b, double z, double gam, double z_act, std::string_view loading) {
    const double phi = float_blank_zero_or(p, "phi", 0.0);
    if (phi <= 0) return 0.0;
    const SiltC123 C = silt_C123(phi);
    const double pst = (gam * z) * ((C.C1 * z) + (C.C2 * b));
    const double psd = ((gam * z_act) * C.C3) * b;
    const double A = sp::reese_AB(z / b, loading).first;
    return A * min2(pst, psd);
}

double pu_user(const Map& p) {
    const Value* v = p.get("points");
    if (is_blank(v)) return 0.0;
    const pycurves::UserPoints pts = pycurves::user_py_points(*v);
    if (pts.empty()) return 0.0;
    return std::fabs(pts.back().second);
}

double pu_factory(const SoilMaterial& mat, double b, double z, double sv, double gam, std::optional<double> za,
                  std::string_view loading, std::string_view units) {
    pycurves::PyGeom g;
    g.b = b;
    g.x_act = (za && contains_key(D8_SAND, mat.model_key)) ? *za : z;
    g.x_eq = z;
    g.sigma_v_eff = sv;
    g.gamma_eff_avg = gam;
    g.loading = pycurves::loading_from(loading);
    g.units = units::system_from(units);
    g.pd_print_form = true;
    const pycurves::PyCurve c = soil_models::build_curve(mat.model_key, &mat.params, g);
    if (c.pu != std::numeric_limits<double>::infinity()) return c.pu;
    for (const char* key : {"pu", "pc"}) {
        const Value* v = c.info.get(key);
        if (!v) continue;
        const std::optional<double> d = as_double(*v);
        if (d && *d != 0.0) return *d;
    }
    return 0.0;
}

}  // namespace

double detail::pu_shallow_for_layer(const SoilMaterial* mat, double b, double z, double sigma_v, std::string_view loading,
                             std::string_view units, bool inverse, std::optional<double> z_act) {
    detail::check_loading(loading, "_pu_shallow_for_layer");
    if (!mat || z <= 0) return 0.0;
    const std::string_view k = mat->model_key;
    const Map& p = params_of(*mat);
    const double gam = z > 0 ? sigma_v / z : 0.0;
    const bool static_loading = loading == sp::STATIC;

    if (k == "soft_clay" || k == "api_soft_clay_j")
        return pu_soft_clay(p, k == "api_soft_clay_j", b, z, sigma_v, gam, static_loading, inverse);
    if (k == "stiff_clay_nfw" || k == "mod_stiff_clay_nfw") return pu_stiff_nfw(p, b, z, sigma_v);
    if (k == "stiff_clay_fw") return pu_stiff_fw(p, b, z, sigma_v, static_loading, inverse);
    if (k == "liquefied_sand_hybrid") return pu_liq_hybrid(p, b, z, gam, units);

    const std::optional<double> za =
        (z_act && *z_act > 0 && std::fabs(*z_act - z) > 1e-12) ? z_act : std::nullopt;
    const bool enh = truthy_at(p, "enhanced");

    if (k == "sand_reese") return pu_sand_reese(p, enh, b, z, gam, za, loading);
    if (k == "silt_cemented" && z_act && std::fabs(*z_act - z) > 1e-12)
        return pu_silt_actual(p, b, z, gam, *z_act, loading);
    if (k == "api_sand" && API_PU_FAST.get() && !enh)
        if (const auto r = detail::api_pu_fast(mat, b, z, sigma_v, loading, za)) return *r;
    if (k == "user_py" && b > 0) return pu_user(p);
    return pu_factory(*mat, b, z, sigma_v, gam, za, loading, units);
}

double pu_hom(const SoilMaterial* mat, double b, double z, double gamma_w, std::optional<double> wt,
               std::string_view loading, const SoilLayers* layers, FnRef sv_fn, std::string_view units,
               bool inverse, std::optional<double> z_act) {
    if (!mat || z <= 0) return 0.0;
    double sv;
    if (sv_fn)
        sv = sv_fn(z);
    else if (layers)
        sv = sigma_v_eff_at(*layers, z, wt, gamma_w);
    else
        sv = mat_i_sigma(mat, z, gamma_w, wt);
    return detail::pu_shallow_for_layer(mat, b, z, sv, loading, units, inverse, z_act);
}

std::optional<double> detail::api_pu_fast(const SoilMaterial* mat, double b, double z, double sigma_v,
                                    std::string_view loading, std::optional<double> za) {
    if (!(b > 0) || !py_api_original) return std::nullopt;
    const double phi = float_or(mat->params, "phi", 30.0);
    const pycurves::ApiC C = api_c_memo(phi);
    const double gam = z > 0 ? sigma_v / z : 0.0;
    const double x_eq = z;
    const double x_act = za ? *za : z;
    const double pus = (((C.C1 * x_eq) + (C.C2 * b)) * gam) * x_eq;
    const double pud = ((C.C3 * b) * gam) * x_act;
    const double A = loading == sp::STATIC ? max2(3.0 - 0.8 * (z / b), 0.9) : 0.9;
    const double q = min2(pus, pud);
    if (q <= 0) return 0.0;
    return A * q;
}

}  // namespace kelvara::core::layering
