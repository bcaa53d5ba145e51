/*
 * Rebuilds the material at a given depth from the rows a file layer was split into. sublayer_run
 * follows the continuation marks both ways to the run's end rows; continuous_material turns the
 * depth into a fraction of the run and interpolates between those two, starting from a copy of the
 * asked row's material. User curves go to continuous_user_py instead, which interpolates only the
 * p values of the table. A null result leaves the row's own material in force.
 */
#include "core/soil_profile/sublayers.h"

#include <algorithm>
#include <cmath>

#include "core/base/lenient.h"
#include "core/soil_models/traits.h"
#include "core/soil_profile/material.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::soil_profile {

namespace {

bool continues(const SoilLayers& t, std::ptrdiff_t k) { return continues_layer(t[static_cast<std::size_t>(k)].material); }

// A (y, p) pair of a user table as two numbers, or none.
std::optional<std::pair<double, double>> number_pair(const Value& v) {
    if (!v.is_list() || v.as_list().size() != 2) return std::nullopt;
    const List& l = v.as_list();
    if (!l[0].is_number() || !l[1].is_number()) return std::nullopt;
    return std::pair{l[0].to_double(), l[1].to_double()};
}

}  // namespace

std::pair<std::ptrdiff_t, std::ptrdiff_t> sublayer_run(const SoilLayers& layers, std::ptrdiff_t li) {
    const auto n = static_cast<std::ptrdiff_t>(layers.size());
    // An index outside the table comes back as a run of one, so continuous_material returns null
    // before it indexes a row.
    if (li < 0 || li >= n) return {li, li};
    // Row 0 is not tested for a mark. With marks on rows 2 and 3 of four, li = 2 gives (1, 3).
    std::ptrdiff_t i0 = li;
    while (i0 > 0 && continues(layers, i0)) --i0;
    std::ptrdiff_t ik = li;
    while (ik + 1 < n && continues(layers, ik + 1)) ++ik;
    return {i0, ik};
}

MatRef continuous_material(const SoilLayers& layers, std::ptrdiff_t li, double z) {
    auto [i0, ik] = sublayer_run(layers, li);
    if (ik <= i0) return nullptr;
    const MatRef& m0 = layers[static_cast<std::size_t>(i0)].material;
    const MatRef& m1 = layers[static_cast<std::size_t>(ik)].material;
    const MatRef& mid = layers[static_cast<std::size_t>(li)].material;
    if (!m0 || !m1 || !mid) return nullptr;
    const double z0 = layers[static_cast<std::size_t>(i0)].z_top;
    const double z1 = layers[static_cast<std::size_t>(ik)].z_bot;
    // The negated test refuses NaN depths as well as a run without thickness, which would divide
    // by zero.
    if (!(z1 > z0)) return nullptr;
    const double t = std::min(std::max((z - z0) / (z1 - z0), 0.0), 1.0);
    const Map& p0 = m0->params;
    const Map& p1 = m1->params;
    if (soil_models::traits(mid->model_key).is_user_curve) return continuous_user_py(*mid, p0, p1, ik - i0 + 1, t);
    Map prm = mid->params;
    bool has_changed = false;
    // Only keys that are numeric at both ends and differ there are replaced. From 20 to 40 over
    // depths 2 to 6, z = 3 gives t = 0.25 and the value 25.
    for (const auto& [k, w0] : p0) {
        const Value* w1 = p1.get(k);
        if (!w1 || !w0.is_number() || !w1->is_number()) continue;
        const double a = w0.to_double(), b = w1->to_double();
        if (a == b) continue;
        prm.set(k, a + (b - a) * t);
        has_changed = true;
    }
    auto out = std::make_shared<SoilMaterial>(*mid);
    out->params = std::move(prm);
    const double gu0 = m0->gamma_unsat, gu1 = m1->gamma_unsat;
    if (gu0 != gu1) {
        out->gamma_unsat = gu0 + (gu1 - gu0) * t;
        has_changed = true;
    }
    const double gs0 = m0->gamma_sat, gs1 = m1->gamma_sat;
    if (gs0 != gs1) {
        out->gamma_sat = gs0 + (gs1 - gs0) * t;
        has_changed = true;
    }
    if (!has_changed) return nullptr;
    return out;
}

MatRef continuous_user_py(const SoilMaterial& mid, const Map& p0, const Map& p1, std::ptrdiff_t n, double t) {
    const Value* a = p0.get("points");
    const Value* b = p1.get("points");
    if (!a || !b || !a->is_list() || !b->is_list()) return nullptr;
    const List& pts0 = a->as_list();
    const List& pts1 = b->as_list();
    if (pts0.size() != pts1.size() || pts0.size() < 2 || n < 2) return nullptr;
    const double g = MIDPOINT_SHIFT.get();
    // Each table is taken to hold at the middle of its row, with rows of equal thickness. For g =
    // 0.5 and n = 4, t = 0.125 gives u = 0 and t = 0.875 gives 1; t = 0 gives -1/6, so p is
    // extrapolated in the outer half rows.
    const double u = (static_cast<double>(n) * t - g) / (static_cast<double>(n) - 2.0 * g);
    List newer;
    std::vector<double> p_new;
    for (std::size_t i = 0; i < pts0.size(); ++i) {
        auto t0 = number_pair(pts0[i]);
        auto t1 = number_pair(pts1[i]);
        // Tables that are not lists of number pairs are the curve builder's
        // to refuse; here they just mean no interpolation.
        if (!t0 || !t1) return nullptr;
        auto [y0, q0] = *t0;
        auto [y1, q1] = *t1;
        // Pairs are matched by index, so both tables must share their y values.
        if (std::fabs(y0 - y1) > 1e-9 * std::max(1.0, std::fabs(y0))) return nullptr;
        const double p = q0 + (q1 - q0) * u;
        newer.push_back(List{pts0[i].as_list()[0], p});
        p_new.push_back(p);
    }
    const Value* own = mid.params.get("points");
    if (!own) return nullptr;
    bool identical = true;
    if (own->is_list()) {
        const List& pm = own->as_list();
        for (std::size_t i = 0; i < std::min(pm.size(), p_new.size()); ++i) {
            auto tm = number_pair(pm[i]);
            if (!tm) {
                identical = false;
                break;
            }
            // Negated so that a NaN counts as a difference.
            if (!(std::fabs(p_new[i] - tm->second) <= 1e-12 * std::max(1.0, std::fabs(tm->second)))) {
                identical = false;
                break;
            }
        }
    } else {
        identical = false;
    }
    if (identical) return nullptr;
    Map prm = mid.params;
    prm.set("points", Value(std::move(newer)));
    return with_params(mid, std::move(prm));
}

}  // namespace kelvara::core::soil_profile
