// The factory rows of the clay and sand models, the elastic subgrade and the
// entered curves. Parameters are read in the order listed, each zero default
// computed before the next parameter is read, so that a conversion failure
// reports the same parameter whatever comes after it.
#include <algorithm>
#include <array>

#include "core/pycurves/clay_soft.h"
#include "core/pycurves/clay_stiff_fw.h"
#include "core/pycurves/clay_stiff_nfw.h"
#include "core/pycurves/elastic.h"
#include "core/pycurves/factory_rows.h"
#include "core/pycurves/sand_api.h"
#include "core/pycurves/sand_enhanced.h"
#include "core/pycurves/sand_reese.h"
#include "core/pycurves/user_py.h"
#include "core/soil_physics/defaults.h"

namespace kelvara::core::pycurves::detail {

namespace sp = soil_physics;

namespace {

// A negative or −0.0 ε50 counts as zero for every clay model.
double eps50_soft(double eps50, double cu, const PyGeom& g) {
    eps50 = std::max(eps50, 0.0);
    return eps50 == 0.0 ? sp::default_eps50_soft_clay(cu, units::system_name(g.units)) : eps50;
}

double eps50_stiff(double eps50, double cu, const PyGeom& g) {
    eps50 = std::max(eps50, 0.0);
    return eps50 == 0.0 ? sp::default_eps50_clay(cu, units::system_name(g.units)) : eps50;
}

PyCurve soft_clay_row(const Map& p, const PyGeom& g) {
    // The plain model keeps Matlock's J whatever the map holds.
    const double J = 0.5;
    const double cu = float_or(p, "cu", 0.0);
    const double eps50 = eps50_soft(float_or(p, "eps50", 0.0), cu, g);
    return soft_clay_matlock(g, cu, eps50, J);
}

PyCurve api_soft_clay_j_row(const Map& p, const PyGeom& g) {
    const double J = float_or(p, "J", 0.5);
    const double cu = float_or(p, "cu", 0.0);
    const double eps50 = eps50_soft(float_or(p, "eps50", 0.0), cu, g);
    return soft_clay_matlock(g, cu, eps50, J);
}

PyCurve stiff_clay_fw_row(const Map& p, const PyGeom& g) {
    const double cu = float_or(p, "cu", 0.0);
    const double eps50 = eps50_stiff(float_or(p, "eps50", 0.0), cu, g);
    double k = float_or(p, "k", 0.0);
    if (k == 0.0) k = sp::default_k_clay(cu, units::system_name(g.units), loading_name(g.loading));
    return stiff_clay_free_water(g, cu, eps50, k);
}

PyCurve stiff_clay_nfw_row(const Map& p, const PyGeom& g) {
    const double cu = float_or(p, "cu", 0.0);
    const double eps50 = eps50_stiff(float_or(p, "eps50", 0.0), cu, g);
    // A positive k selects the modified form; the plain form takes k as read.
    const double k = float_or(p, "k", 0.0);
    return stiff_clay_no_free_water(g, cu, eps50, k, k > 0);
}

PyCurve mod_stiff_clay_nfw_row(const Map& p, const PyGeom& g) {
    const double cu = float_or(p, "cu", 0.0);
    const double eps50 = eps50_stiff(float_or(p, "eps50", 0.0), cu, g);
    double k = float_or(p, "k", 0.0);
    if (k <= 0.0) k = sp::default_k_clay(cu, units::system_name(g.units), loading_name(g.loading));
    return stiff_clay_no_free_water(g, cu, eps50, k, true);
}

// φ and k of the sand rows; only an exactly zero k takes the default.
struct SandInput {
    double phi, k;
};

SandInput sand_input(const Map& p, const PyGeom& g) {
    const double phi = float_or(p, "phi", 30.0);
    double k = float_or(p, "k", 0.0);
    if (k == 0.0) k = sp::default_k_sand(phi, units::system_name(g.units), gamma_default(g));
    return {phi, k};
}

PyCurve sand_reese_row(const Map& p, const PyGeom& g) {
    const auto [phi, k] = sand_input(p, g);
    if (!truthy_at(p, "enhanced")) return sand_reese(g, phi, k);
    const double K0 = enh_k0(p);
    const double es0 = epy_enhanced(g, k, p, "sand_reese");
    const std::optional<double> alpha = enh_alpha(p);
    const double yscale = yscale_enhanced(g, p, "sand_reese");
    return sand_reese(g, phi, k, K0, es0, alpha, yscale);
}

PyCurve api_sand_row(const Map& p, const PyGeom& g) {
    const auto [phi, k] = sand_input(p, g);
    if (!truthy_at(p, "enhanced")) return api_sand(g, phi, k);
    const double K0 = enh_k0(p);
    const double es0 = epy_enhanced(g, k, p, "api_sand");
    const std::optional<double> alpha = enh_alpha(p);
    return api_sand(g, phi, k, K0, es0, alpha);
}

PyCurve elastic_subgrade_row(const Map& p, const PyGeom& g) { return elastic_subgrade(g, float_or(p, "Es", 0.0)); }

PyCurve user_py_row(const Map& p, const PyGeom& g) {
    const Value* points = p.get("points");
    return points ? user_py(g, *points) : user_py(g, UserPoints{});
}

constexpr std::array<FactoryRow, 9> ROWS{{
    {"soft_clay", soft_clay_row},
    {"api_soft_clay_j", api_soft_clay_j_row},
    {"stiff_clay_fw", stiff_clay_fw_row},
    {"stiff_clay_nfw", stiff_clay_nfw_row},
    {"mod_stiff_clay_nfw", mod_stiff_clay_nfw_row},
    {"sand_reese", sand_reese_row},
    {"api_sand", api_sand_row},
    {"elastic_subgrade", elastic_subgrade_row},
    {"user_py", user_py_row},
}};

}  // namespace

std::span<const FactoryRow> classic_rows() { return ROWS; }

}  // namespace kelvara::core::pycurves::detail
