#include "core/pycurves/sand_enhanced.h"

#include "core/base/lenient.h"
#include "core/pycurves/sand_numerik.h"

namespace kelvara::core::py {

namespace {

// An option's value: missing, blank, unreadable, zero, negative and NaN all
// mean "use the default".
double opsi_or(const Map& p, std::string_view key, double dflt) { return positive_or_none(p, key).value_or(dflt); }

}  // namespace

double _enh_k0(const Map& p) { return opsi_or(p, "K0", 0.4); }

std::optional<double> _enh_alpha(const Map& p) { return positive_or_none(p, "alpha"); }

std::pair<double, double> _enh_mn(const Map& p, std::string_view model_key) {
    const double m = opsi_or(p, "m", ENH_M_BAWAAN);
    const double n = opsi_or(p, "n", ENH_N_BAWAAN(model_key));
    return {m, n};
}

EnhRasio _enh_rasio(const PyGeom& g, const Map& p, std::string_view model_key) {
    const EnhRef ref = ENH_REF(g.units);
    const auto [m, n] = _enh_mn(p, model_key);
    const double r_z = sand_num::max2(g.x_act, 0.0) / ref.z_ref;
    const double r_D = sand_num::max2(g.b, 1e-12) / ref.D_ref;
    return {r_z, r_D, m, n};
}

double epy_enhanced(const PyGeom& g, double k, const Map& p, std::string_view model_key) {
    const EnhRasio r = _enh_rasio(g, p, model_key);
    const double z_ref = ENH_REF(g.units).z_ref;
    return ((k * z_ref) * sand_num::pangkat(r.r_z, r.m)) * sand_num::pangkat(r.r_D, r.n);
}

double yscale_enhanced(const PyGeom& g, const Map& p, std::string_view model_key) {
    const EnhRasio r = _enh_rasio(g, p, model_key);
    if (r.r_z <= 0) return 1.0;
    return sand_num::pangkat(r.r_z, 1.0 - r.m) * sand_num::pangkat(r.r_D, -r.n);
}

}  // namespace kelvara::core::py
