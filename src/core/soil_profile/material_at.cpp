#include "core/soil_profile/material_at.h"

#include <cmath>
#include <string>

#include "core/soil_profile/material.h"
#include "core/soil_profile/strength.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::analysis {

MaterialDiKedalaman _mat_at(const TabelLapisan& layers, double z) {
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const auto& [zt, zb, m] = layers[i];
        if (!(zt <= z && z < zb)) continue;
        if (!(i > 0 && std::fabs(z - zt) <= 1e-09 && zt > 0)) return {m, zt, zb};
        const MatRef& above = layers[i - 1].material;
        const auto c_lo = _cohesive_strength(m);
        const auto c_up = _cohesive_strength(above);
        if (!c_lo || !c_up) return {m, zt, zb};
        const double c_avg = 0.5 * (*c_lo + *c_up);
        Map p = m->params;
        if (berisi(_ROCK_MODELS, m->model_key))
            p.set("qu", 2.0 * c_avg);
        else if (_BATAS_BATU_ATAS_QU.get() && berisi(_ROCK_MODELS, above->model_key))
            p.set("cu", 2.0 * c_avg);
        else
            p.set("cu", c_avg);
        return {dengan_params(*m, std::move(p)), zt, zb};
    }
    if (layers.empty()) return {nullptr, 0.0, 0.0};
    const BarisLapisan& r = layers.back();
    return {r.material, r.z_top, r.z_bot};
}

namespace {

MatRef separuh(const SoilMaterial& mat, std::string_view key, double tambah = 0.0) {
    Map p = mat.params;
    p.set(std::string(key), 0.5 * (angka_param(p, key) + tambah));
    return dengan_params(mat, std::move(p));
}

}  // namespace

MatRef _batas_batuan_kekuatan_nol(const TabelLapisan& layers, double z, const MatRef& mat, double tol) {
    const std::string_view mk = model_of(mat);
    if (!_BATAS_BATUAN_KEKUATAN_NOL.get() || !kekuatan_batuan(mk)) return mat;
    std::size_t i = 1;
    for (; i < layers.size(); ++i)
        if (std::fabs(z - layers[i].z_top) <= tol) break;
    if (i >= layers.size()) return mat;
    const MatRef& up = layers[i - 1].material;
    const MatRef& lo = layers[i].material;
    if (!up || !lo || lo->_split_continuation()) return mat;
    const std::string_view mu = up->model_key, ml = lo->model_key;
    if (_BATAS_STRONG_DI_ATAS_MASSIVE.get() && mu == "strong_rock" && ml == "massive_rock" && mk == "massive_rock")
        return separuh(*mat, "sci");
    if (kekuatan_batuan(mu) && mu != ml && ml == mk) return separuh(*mat, *kekuatan_batuan(mk));
    if (ml == "massive_rock" && mk == "massive_rock" && !berisi(_ROCK_MODELS, mu)) {
        const auto c_up = _cohesive_strength(up);
        if (!c_up) return mat;
        return separuh(*mat, "sci", 2.0 * *c_up);
    }
    return mat;
}

}  // namespace kelvara::core::analysis
