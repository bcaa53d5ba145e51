#include "core/soil_profile/boundary_rules.h"

#include <cmath>

#include "core/base/errors.h"
#include "core/soil_models/checks.h"
#include "core/soil_profile/material.h"
#include "core/soil_profile/strength.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::analysis {

namespace {

constexpr Kunci<11> _AVG_OK = {"soft_clay",         "api_soft_clay_j", "stiff_clay_fw",       "stiff_clay_nfw",
                               "mod_stiff_clay_nfw", "sand_reese",      "api_sand",            "small_strain_sand",
                               "silt_cemented",      "liquefied_sand_hybrid", "iso_clay"};

// The first boundary within tol of z, or none.
std::optional<std::size_t> batas_di(const TabelLapisan& layers, double z, double tol) {
    for (std::size_t i = 1; i < layers.size(); ++i)
        if (std::fabs(z - layers[i].z_top) <= tol) return i;
    return std::nullopt;
}

}  // namespace

bool _boundary_null_spring(const TabelLapisan& layers, double z, double tol) {
    auto i = batas_di(layers, z, tol);
    if (!i) return false;
    const MatRef& up = layers[*i - 1].material;
    const MatRef& lo = layers[*i].material;
    if (!up || !lo || lo->_split_continuation()) return false;
    return lo->model_key == "small_strain_sand" && up->model_key != "small_strain_sand";
}

std::set<std::string> _penanda_nol(std::string_view model_key) {
    const auto& f = soil_models::nol_bawaan_fields(model_key);
    std::set<std::string> s(f.begin(), f.end());
    if (model_key == "small_strain_sand") s.insert({"G0", "e", "Cu"});
    return s;
}

MatRef _boundary_avg_mat(const TabelLapisan& layers, double z, double tol, bool persis) {
    auto i = batas_di(layers, z, tol);
    if (!i) return nullptr;
    if (persis && _BATAS_RATA_PERSIS.get() && z != layers[*i].z_top) return nullptr;
    const MatRef& up = layers[*i - 1].material;
    const MatRef& lo = layers[*i].material;
    if (!up || !lo || lo->_split_continuation()) return nullptr;
    if (!berisi(_AVG_OK, up->model_key) || !berisi(_AVG_OK, lo->model_key)) return nullptr;
    const Map& pp = up->params;
    const Map& pi = lo->params;
    std::vector<std::string> bersama;
    for (const auto& [k, v] : pi) {
        if (k == "k" || !v.is_number()) continue;
        const Value* u = pp.get(k);
        if (u && u->is_number()) bersama.push_back(k);
    }
    if (bersama.empty()) return nullptr;
    std::set<std::string> penanda = _penanda_nol(up->model_key);
    penanda.merge(_penanda_nol(lo->model_key));
    Map out = pi;
    for (const std::string& k : bersama) {
        const double a = pp.at(k).to_double();
        const double b = pi.at(k).to_double();
        const bool ada_nol = a == 0 || b == 0;
        if (_BATAS_EPS50_NOL_DEFAULT.get() && k == "eps50" && ada_nol) continue;
        if (_BATAS_PENANDA_NOL.get() && k != "eps50" && penanda.count(k) && ada_nol) continue;
        out.set(k, 0.5 * (a + b));
    }
    return dengan_params(*lo, std::move(out));
}

MatRef _boundary_ulp_mat(const TabelLapisan& layers, double z, double tol) {
    std::size_t i = 1;
    for (; i < layers.size(); ++i) {
        const double d = layers[i].z_top - z;
        if (0 < d && d <= tol) break;
    }
    if (i >= layers.size()) return nullptr;
    const MatRef& up = layers[i - 1].material;
    const MatRef& lo = layers[i].material;
    if (!up || !lo || lo->_split_continuation()) return nullptr;
    const auto c_up = _cohesive_strength(up);
    const auto c_lo = _cohesive_strength(lo);
    if (!c_up || !c_lo) return up;
    const double c_avg = 0.5 * (*c_up + *c_lo);
    Map p = up->params;
    if (berisi(_ROCK_MODELS, up->model_key))
        p.set("qu", 2.0 * c_avg);
    else
        p.set("cu", c_avg);
    return dengan_params(*up, std::move(p));
}

std::optional<std::pair<MatRef, std::size_t>> printed_boundary_upper(const TabelLapisan& layers, double z,
                                                                     const std::vector<double>& printed_depths,
                                                                     double tol) {
    if (printed_depths.empty()) return std::nullopt;
    auto i = batas_di(layers, z, tol);
    if (!i) return std::nullopt;
    if (lanjutan(layers[*i].material)) return std::nullopt;
    for (double d : printed_depths)
        if (d > z + tol) return std::nullopt;
    const MatRef& up = layers[*i - 1].material;
    if (!up) return std::nullopt;
    MatRef mb = _boundary_avg_mat(layers, z);
    if (!mb) return std::pair{up, *i - 1};
    Map p = up->params;
    for (const auto& [k, v] : mb->params)
        if (k != "k" && p.contains(k)) p.set(k, v);
    return std::pair{dengan_params(*up, std::move(p)), *i - 1};
}

bool _seksi_prismatis(const Section& sec) {
    const Map& p = sec.params;
    constexpr std::string_view SUFIKS = "_bottom";
    try {
        for (const auto& [name, v] : p) {
            if (name.size() < SUFIKS.size() || name.compare(name.size() - SUFIKS.size(), SUFIKS.size(), SUFIKS) != 0)
                continue;
            const double fv = angka_param(p, name);
            if (fv == 0) continue;
            const std::string base = name.substr(0, name.size() - SUFIKS.size());
            std::vector<std::string> calon;
            bool alias = false;
            for (const auto& [b, atas] : _ISIAN_ATAS_ALIAS) {
                if (b == base) {
                    calon.assign(atas.begin(), atas.end());
                    alias = true;
                }
            }
            if (!alias) calon = {base, base + "_top"};
            double top = 0.0;
            for (const std::string& c : calon) {
                const Value* cv = p.get(c);
                if (cv && truthy(*cv)) {
                    top = angka_param(p, c);
                    break;
                }
            }
            if (!std::isfinite(fv) || fv != top) return false;
        }
    } catch (const Error&) {
        // An unreadable value makes the section count as tapered, so that
        // its width is computed depth by depth.
        return false;
    }
    return true;
}

}  // namespace kelvara::core::analysis
