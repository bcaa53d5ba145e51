/*
 * Attaches to an ISO clay material the facts of its whole layer, computing them at most once per
 * key where the table can keep them. iso_mat passes other models through, forms a key, searches
 * the table's memo and calls iso_context on a miss. iso_context combines the strength at both ends
 * of the layer, the adhesion factor at three depths, the gap decision and the test for sand above.
 * The gap estimate concerns the whole profile, so it is kept by the table itself rather than in
 * the memo.
 */
#include "core/soil_profile/iso_context.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/soil_models/displayed_defaults.h"
#include "core/soil_models/traits.h"
#include "core/soil_profile/material.h"
#include "core/soil_profile/memo_key.h"
#include "core/soil_profile/stress.h"
#include "core/soil_profile/strength.h"
#include "core/soil_profile/sublayers.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::soil_profile {

std::optional<Map> IsoMemo::search(const std::string& key) const {
    std::lock_guard lock(mu_);
    auto it = contents_.find(key);
    if (it == contents_.end()) return std::nullopt;
    // The Map is copied out while the lock is held, so the caller holds no reference into the
    // shared map.
    return it->second;
}

void IsoMemo::store_entry(const std::string& key, const Map& context) {
    std::lock_guard lock(mu_);
    // emplace leaves an existing entry alone: when two threads miss on the same key, both compute
    // the context and the first one stored stays.
    contents_.emplace(key, context);
}

std::size_t IsoMemo::size() const {
    std::lock_guard lock(mu_);
    return contents_.size();
}

namespace {

// L scales the shallowest adhesion depth, bound is the depth the gap estimate looks down to, and
// cutoff is the strength it requires.
struct IsoUnits {
    double L, bound, cutoff;
};
// Any text other than "SI" selects the second set.
IsoUnits unit_info(std::string_view units) {
    if (units == "SI") return {1.0, 10.0, 15.0};
    return {39.37007874015748, 393.7007874015748, 2.175584144342756};
}

double cu_dss(const MatRef& m, double f) { return (m ? param_number(m->params, "cu") : 0.0) / f; }

// Sum of three values with Neumaier's compensation.
double neumaier_sum(const double (&v)[3]) {
    double s = v[0], c = 0.0;
    for (int i = 1; i < 3; ++i) {
        // c collects what each addition rounds away: for 1e16, 1 and -1e16 the plain sum is 0, but
        // c holds 1 and the result is 1.
        const double t = s + v[i];
        if (std::fabs(s) >= std::fabs(v[i]))
            c += (s - t) + v[i];
        else
            c += (v[i] - t) + s;
        s = t;
    }
    // An infinite term can turn c into NaN; dropping a non-finite c leaves the plain sum in place.
    return (c != 0.0 && std::isfinite(c)) ? s + c : s;
}

std::string iso_key(const IsoArgs& a, const SoilMaterial& mat) {
    KeyBuilder k;
    // The node depth z is left out because iso_context never reads it, so depths of one row with
    // equal width share an entry.
    k.int64_value(static_cast<std::int64_t>(a.li)).real(a.b).opt_real(a.wt).real(a.gamma_w).text(a.units).opt_real(a.z_tip);
    // Every parameter but "_iso" enters the key, lists and maps included: a
    // material whose "gapping" is an empty list (the estimate) and one whose
    // "gapping" is a filled list (a gap) must never share a context.
    std::vector<std::pair<std::string, const Value*>> p;
    for (const auto& [key, v] : mat.params)
        if (key != "_iso") p.emplace_back(key, &v);
    // Sorting makes the key independent of the order in which the parameters were set.
    std::sort(p.begin(), p.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    k.int64_value(static_cast<std::int64_t>(p.size()));
    for (const auto& [key, v] : p) k.text(key).value(*v);
    return std::move(k).finished();
}

// The gap estimate walks the whole profile; every row's context asks it
// of the same table, which keeps it.
bool estimated_gap(const SoilLayers& layers, std::string_view units, std::optional<double> z_tip) {
    KeyBuilder k;
    k.text("iso gap").text(units).opt_real(z_tip);
    return layers.kept_fact(std::move(k).finished(),
                            [&] { return detail::iso_estimated_gap(layers, units, z_tip); });
}

}  // namespace

MatRef iso_mat(const MatRef& mat, const SoilLayers& layers, const IsoArgs& a) {
    if (!mat || !soil_models::traits(mat->model_key).takes_profile_context) return mat;
    // A plain table has no memo, so there the context is computed on each call.
    std::shared_ptr<IsoMemo> memo = layers.iso_memo();
    const std::string lookup_key = iso_key(a, *mat);
    std::optional<Map> ktx = memo ? memo->search(lookup_key) : std::nullopt;
    if (!ktx) {
        ktx = iso_context(layers, a, *mat);
        if (memo) memo->store_entry(lookup_key, *ktx);
    }
    Map p = mat->params;
    p.set("_iso", std::move(*ktx));
    return with_params(*mat, std::move(p));
}

Map iso_context(const SoilLayers& layers, const IsoArgs& a, const SoilMaterial& mat) {
    const double f = iso_test_factor(mat.params.get("test_type"));
    const auto [i0s, iks] = sublayer_run(layers, static_cast<std::ptrdiff_t>(a.li));
    const auto i0 = static_cast<std::size_t>(i0s), ik = static_cast<std::size_t>(iks);
    const double zt0 = layers.rows.at(i0).z_top;
    const double zb0 = layers.rows.at(ik).z_bot;

    // In a layer split into several rows, the row holding zz is found with a half-open test, so a
    // shared boundary belongs to the lower row; a depth outside them all falls back to the last
    // row. An unsplit layer uses its one material at every depth.
    auto su_at = [&](double zz) {
        if (ik > i0) {
            std::size_t j = ik;
            for (std::size_t r = i0; r <= ik; ++r) {
                if (layers[r].z_top <= zz && zz < layers[r].z_bot) {
                    j = r;
                    break;
                }
            }
            MatRef m = continuous_material(layers, static_cast<std::ptrdiff_t>(j), zz);
            return cu_dss(m ? m : layers[j].material, f);
        }
        return cu_dss(layers[i0].material, f);
    };
    // The two exponents meet at psi = 1, where both give 0.5. A psi of 0.25 gives 1.0, a psi of 4
    // about 0.354, and smaller ratios such as 0.16 (1.25) are capped at 1. Without effective
    // stress the factor is 0, which also avoids the division.
    auto alpha = [&](double zz) {
        const double sv = sigma_v_eff_at(layers, zz, a.wt, a.gamma_w);
        if (sv <= 0) return 0.0;
        const double psi = (detail::su_global(layers, zz) / f) / sv;
        if (psi <= 0) return 1.0;
        const double e = psi <= 1.0 ? -0.5 : -0.25;
        return std::min(1.0, 0.5 * std::pow(psi, e));
    };

    const double su_top = su_at(zt0);
    // Taken a hair inside the layer; the offset grows with depth, 4e-8 for a bottom at 40.
    const double su_bot = su_at(zb0 - 1e-09 * std::max(1.0, zb0));
    const double su1 = zb0 > zt0 ? (su_bot - su_top) / (zb0 - zt0) : 0.0;

    const IsoUnits s = unit_info(a.units);
    // The floor keeps the first point off depth 0, where no overburden would make alpha 0. For b =
    // 1, a layer from 5 to 30 and a tip at 15, the points are 5, 10 and 15.
    const double d1 = std::max(0.001 * s.L, zt0);
    double d3 = 20.0 * a.b < zb0 ? 20.0 * a.b : zb0;
    if (a.z_tip && *a.z_tip > 0) d3 = std::min(d3, *a.z_tip);
    const double d2 = 0.5 * (d1 + d3);
    const double alpha_ave = neumaier_sum({alpha(d1), alpha(d2), alpha(d3)}) / 3.0;

    std::string gapping = "auto";
    // A missing or empty value means "auto" and asks for the estimate; a filled value that is not
    // text becomes "?", which counts as a gap.
    if (const Value* g = mat.params.get("gapping"); g && truthy(*g)) gapping = g->is_text() ? g->as_text() : "?";
    if (gapping == "auto") gapping = estimated_gap(layers, a.units, a.z_tip) ? "gap" : "no_gap";
    const bool gap = gapping != "no_gap";

    bool sand_layer = false;
    if (!layers.empty() && layers[0].material) {
        // The sand must end before this layer begins and be thicker than the p-y width.
        const auto ik0 = static_cast<std::size_t>(sublayer_run(layers, 0).second);
        sand_layer = i0 > ik0 && soil_models::traits(layers[0].material->model_key).sand_friction_family &&
                (layers[ik0].z_bot - layers[0].z_top) > a.b;
    }

    double te = param_number(mat.params, "te_ratio");
    if (te == 0) te = soil_physics::ISO_TE_DSS;

    return Map{{"alpha_ave", alpha_ave},
               {"su0", su_top},
               {"su1", su1},
               {"gap", gap},
               {"te_ratio", te},
               {"pasir_di_atas", sand_layer},
               {"lapisan", List{zt0, zb0}},
               {"titik_alpha", List{d1, d2, d3}}};
}

// Walks down one file layer at a time and stops with no gap at the first layer that is not ISO
// clay or is too weak at either end of its checked part. Passing the bound, the tip or the last
// row means a gap. With SI units, a tip at 6 and layers 0 to 4 and 4 to 12, strengths are checked
// at 0 and 4, then at 4 and 6. An empty table gives true.
bool detail::iso_estimated_gap(const SoilLayers& layers, std::string_view units, std::optional<double> z_tip) {
    const IsoUnits s = unit_info(units);
    const double tip = (z_tip && *z_tip > 0) ? *z_tip : std::numeric_limits<double>::infinity();
    std::size_t row = 0;
    while (row < layers.size()) {
        const auto [i0s, iks] = sublayer_run(layers, static_cast<std::ptrdiff_t>(row));
        const auto i0 = static_cast<std::size_t>(i0s), ik = static_cast<std::size_t>(iks);
        const double top = layers[i0].z_top, bot = layers[ik].z_bot;
        if (top > s.bound || top > tip) return true;
        const MatRef& m = layers[i0].material;
        if (!m || !soil_models::traits(m->model_key).takes_profile_context) return false;
        const double f = iso_test_factor(m->params.get("test_type"));
        const double zb = std::min({bot, s.bound, tip});
        const double su_a = detail::su_layer(layers, i0, top) / f;
        std::size_t k = ik;
        for (std::size_t j = i0; j <= ik; ++j) {
            // Closed at both ends, so a zb on a boundary between split rows picks the upper row.
            if (layers[j].z_top <= zb && zb <= layers[j].z_bot) {
                k = j;
                break;
            }
        }
        const double su_b = detail::su_layer(layers, k, zb) / f;
        // Written as a negation so that a NaN strength also gives false.
        if (!(su_a >= s.cutoff && su_b >= s.cutoff)) return false;
        row = ik + 1;
    }
    return true;
}

}  // namespace kelvara::core::soil_profile
