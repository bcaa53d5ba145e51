#include "core/layering/equiv_tops.h"

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/work_steps.h"
#include "core/layering/boundary_terms.h"
#include "core/layering/cohesion_above.h"
#include "core/layering/equiv_search.h"
#include "core/layering/f1_integral.h"
#include "core/layering/ultimate.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/soil_law.h"
#include "core/soil_models/traits.h"
#include "core/soil_profile/iso_context.h"
#include "core/soil_profile/material.h"
#include "core/soil_profile/memo_key.h"
#include "core/soil_profile/memo_stores.h"
#include "core/soil_profile/strength.h"
#include "core/soil_profile/stress.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::layering {

using soil_profile::CALC_LAYERING_2026;
using soil_profile::F1_ACTUAL_GRID;
using soil_profile::ISO_INVERSION_CONTEXT;
using soil_profile::ISO_LAYERING_CONTEXT;
using soil_profile::KeyBuilder;
using soil_profile::LayerRow;
using soil_profile::continues_layer;
using soil_profile::eq_memo;
using soil_profile::eq_memo_compute;
using soil_profile::iso_mat;
using soil_profile::liq_peak;
using soil_profile::model_of;
using soil_profile::sigma_v_eff_at;

namespace {

using soil_models::LayeringProxy;
using soil_models::traits;

MatRef with_model(const SoilMaterial& m, std::string model_key, Map params) {
    auto out = std::make_shared<SoilMaterial>(m);
    out->model_key = std::move(model_key);
    out->params = std::move(params);
    return out;
}

std::string f1_key(const SoilMaterial* mat_f1, double b_p, double a, double bnd, double gamma_w,
                     std::optional<double> wt, std::string_view loading, std::int64_t n, const SoilLayers& layers,
                     std::string_view units, double shift_amount, bool liq_bur) {
    KeyBuilder k;
    k.text("F1").material(mat_f1).real(b_p).real(a).real(bnd).real(gamma_w).opt_real(wt).text(loading);
    k.int64_value(n);
    soil_profile::key_layers(k, &layers);
    k.text(units).real(shift_amount).int64_value(liq_bur ? 1 : 0);
    return std::move(k).finished();
}

// The sum F0 of the rows above, each term made only when a row's
// equivalent depth reads the sum: a row that continues the layer above,
// keeps its actual top or lies below the tip reads none, and the F1 integral
// of the row above (hundreds of points of pu) is most of a model's layering
// correction. The terms are added in row order when the sum is read, so it
// is the same sum, bit for bit, as adding each as it came.
class DeferredLayerSum {
public:
    void add(std::function<double()> term) { pending_.push_back(std::move(term)); }
    double value() {
        for (const auto& term : pending_) sum_ = sum_ + term();
        pending_.clear();
        return sum_;
    }

private:
    double sum_ = 0.0;
    std::vector<std::function<double()>> pending_;
};

}  // namespace

MatRef detail::layering_proxy(const MatRef& mat) {
    const LayeringProxy proxy = traits(model_of(mat)).layering_proxy;
    if (!CALC_LAYERING_2026.get() || proxy == LayeringProxy::none) return mat;
    const std::string& proxy_key = soil_models::layering_proxy_law().key();
    if (proxy == LayeringProxy::strengthless_silt)
        return with_model(*mat, proxy_key, Map{{"cu", Value(0.0)}, {"phi", Value(0.0)}, {"k", Value(0.0)}});
    const std::optional<double> qu = blank_zero_number(mat->params, "qu", TooLarge::unreadable);
    const std::optional<double> phi = blank_zero_number(mat->params, "phi_res", TooLarge::unreadable);
    if (!qu || !phi) return mat;
    return with_model(*mat, proxy_key, Map{{"cu", Value(0.5 * *qu)}, {"phi", Value(*phi)}, {"k", Value(0.0)}});
}

std::vector<bool> detail::eq_depth_application_mask(const SoilLayers& layers, bool use_layering) {
    std::vector<bool> out(layers.size(), false);
    if (!use_layering) return out;
    bool blocked = false;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].material && traits(layers[i].material->model_key).is_linear_elastic) blocked = true;
        out[i] = !blocked;
    }
    return out;
}

namespace {

// One run of the correction over a layer table, row by row from the top:
// what every row's decision reads, and the sum F0 of the rows above.
class TopsRun {
public:
    TopsRun(const Project& proj, const SoilLayers& layers, std::optional<double> wt, double gamma_w, FnRef b_of_z,
            std::string_view loading, std::optional<double> z_tip)
        : proj_(proj), layers_(layers), wt_(wt), gamma_w_(gamma_w), b_of_z_(b_of_z), loading_(loading),
          z_tip_(z_tip), units_(proj.options.units), use_same_type_(proj.options.use_layering_same_type),
          eq_top_(layers.size(), 0.0), cohesion_above_(layers), proxy_layers_(layers) {
        for (LayerRow& r : proxy_layers_.rows) r.material = detail::layering_proxy(r.material);
    }

    std::vector<double> tops() && {
        const std::size_t n = layers_.size();
        if (n == 0) return std::move(eq_top_);
        eq_top_[0] = layers_[0].z_top;
        // A long table is a long wait: its layers are told as they are reached.
        tell_count_step("layering correction, layer", 1, n);
        for (std::size_t i = 1; i < n; ++i) {
            tell_count_step("layering correction, layer", i + 1, n);
            eq_top_[i] = top_of_row(i);
        }
        return std::move(eq_top_);
    }

private:
    // The equivalent top of row i; the terms of row i − 1 join F0 on the way.
    double top_of_row(std::size_t i) {
        const std::size_t p = i - 1;
        const LayerRow& rp = layers_[p];
        const LayerRow& ri = layers_[i];
        const double b_p = b_of_z_(rp.z_top);
        const std::string_view mk_p = model_of(rp.material);
        // One look-up per row: the run asks the row's law several questions.
        const soil_models::LawTraits& law_p = traits(mk_p);
        if (law_p.ends_layering) rock_above_ = true;
        const double zt_i = ri.z_top;
        if (below_tip_or_rock(ri)) return zt_i;
        add_terms_of_row_above(p, b_p, law_p);

        MatRef mat_i = ri.material;
        const std::string_view mk_i = model_of(mat_i);
        const soil_models::LawTraits& law_i = traits(mk_i);
        if (law_i.takes_profile_context && ISO_INVERSION_CONTEXT.get())
            mat_i = iso_mat(mat_i, layers_, i, zt_i, b_of_z_(zt_i), wt_, gamma_w_, units_, z_tip_);
        // Without the proxy, a law the layering would stand in for keeps its top too.
        if (law_i.keeps_actual_top || (!CALC_LAYERING_2026.get() && law_i.layering_proxy != LayeringProxy::none))
            return zt_i;
        if (rp.material && std::fabs(zt_i - rp.z_bot) < 1e-09 &&
            (continues_layer(mat_i) || (mk_i == mk_p && !use_same_type_)))
            return eq_top_[p] + (rp.z_bot - rp.z_top);
        const double F0 = F0_.value();
        if (F0 <= 1e-09) return zt_i;
        const std::optional<double> h2 = search(i, mat_i, law_i, F0);
        return h2 ? *h2 : zt_i;
    }

    // The tip and rock rules: the row and every row below keep their actual
    // tops, and F0 stays as it is.
    bool below_tip_or_rock(const LayerRow& ri) const {
        if (z_tip_ && *z_tip_ > 0.0 && ri.z_top >= *z_tip_ - 1e-09) return true;
        return rock_above_ || (ri.material && traits(ri.material->model_key).ends_layering);
    }

    // F1 of row p (of width b_p at its top) over its equivalent extent and
    // its boundary term, made when a row's search first reads F0.
    void add_terms_of_row_above(std::size_t p, double b_p, const soil_models::LawTraits& law_p) {
        const LayerRow& rp = layers_[p];
        const double zt_p = rp.z_top, zb_p = rp.z_bot;
        const double t_p = zb_p - zt_p;
        const double shift_amount = zt_p - eq_top_[p];
        const bool liq_bur = law_p.liquefied_by_depth_only && liq_peak(layers_, p, model_of(rp.material)) > 1e-09;
        const double f1_a = eq_top_[p];
        const double f1_b = f1_a + t_p;
        const std::int64_t f1_n = F1_ACTUAL_GRID.get() ? detail::f1_quadrature_n(proj_, b_of_z_, zt_p, zb_p)
                                                       : detail::f1_quadrature_n(proj_, b_of_z_, f1_a, f1_b);
        // An interval count of zero fails here, as its integral would.
        if (!law_p.omitted_from_layering_sum && !(f1_b <= f1_a) && f1_n == 0)
            throw ZeroDivisionError("float division by zero");
        if (!law_p.omitted_from_layering_sum) {
            const bool iso_f1 = law_p.takes_profile_context && ISO_LAYERING_CONTEXT.get();
            F0_.add([this, p, zt_p, b_p, f1_a, f1_b, f1_n, shift_amount, liq_bur, iso_f1] {
                return f1_of_row(F1Row{p, zt_p, b_p, f1_a, f1_b, f1_n, shift_amount, liq_bur, iso_f1});
            });
        }
        F0_.add([this, p, t_p]() -> double {
            return detail::d8_boundary_term(proxy_layers_, static_cast<std::ptrdiff_t>(p), eq_top_[p], t_p, b_of_z_,
                                            wt_, gamma_w_, loading_, units_);
        });
    }

    // What F1 of a row above is taken over.
    struct F1Row {
        std::size_t p;
        double zt_p, b_p, f1_a, f1_b;
        std::int64_t f1_n;
        double shift_amount;
        bool liq_bur, iso_f1;
    };

    // F1 of the row, through the memo map when one is installed.
    double f1_of_row(const F1Row& r) const {
        const MatRef& mat_p = layers_[r.p].material;
        const MatRef mat_f1 = r.iso_f1 ? iso_mat(mat_p, layers_, r.p, r.zt_p, r.b_p, wt_, gamma_w_, units_, z_tip_)
                                       : detail::layering_proxy(mat_p);
        const double shift_amount = r.shift_amount;
        auto to_actual_depth = [shift_amount](double ze) { return ze + shift_amount; };
        auto compute_f1 = [&]() -> std::optional<double> {
            return detail::simpson_pu(mat_f1.get(), r.b_p, r.f1_a, r.f1_b, gamma_w_, wt_, loading_, r.f1_n, &layers_,
                                      units_, b_of_z_, FnRef(to_actual_depth), r.liq_bur);
        };
        if (eq_memo().mapping)
            return *eq_memo_compute(f1_key(mat_f1.get(), r.b_p, r.f1_a, r.f1_b, gamma_w_, wt_, loading_, r.f1_n,
                                           layers_, units_, r.shift_amount, r.liq_bur),
                                    compute_f1);
        return *compute_f1();
    }

    // The depth at which the column of row i's material gathers F0: a
    // frozen column for the laws whose wedge reads the mean unit weight
    // above, else the column under the real profile.
    std::optional<double> search(std::size_t i, const MatRef& mat_i, const soil_models::LawTraits& law_i, double F0) {
        const double zt_i = layers_[i].z_top;
        const MatRef mat_h = detail::layering_proxy(mat_i);
        if (traits(model_of(mat_h)).wedge_reads_mean_unit_weight && zt_i > 0) {
            // The real profile's mean unit weight above the row, without water
            // table and without layer table.
            const double gavg = sigma_v_eff_at(layers_, zt_i, wt_, gamma_w_) / zt_i;
            auto frozen_copy = std::make_shared<SoilMaterial>(*mat_h);
            frozen_copy->gamma_unsat = gavg;
            frozen_copy->gamma_sat = gavg + gamma_w_;
            if (law_i.takes_wedge_cohesion)
                frozen_copy->params.set("_cu_wedge_atas", Value(cohesion_above_.sum(i, zt_i) / zt_i));
            return detail::find_equiv_depth(frozen_copy.get(), b_of_z_(zt_i), F0, gamma_w_, std::nullopt, loading_,
                                            nullptr, units_);
        }
        return detail::find_equiv_depth(mat_h.get(), b_of_z_(zt_i), F0, gamma_w_, wt_, loading_, &layers_, units_);
    }

    const Project& proj_;
    const SoilLayers& layers_;
    std::optional<double> wt_;
    double gamma_w_;
    FnRef b_of_z_;
    std::string_view loading_;
    std::optional<double> z_tip_;
    const std::string units_;
    const bool use_same_type_;
    std::vector<double> eq_top_;
    DeferredLayerSum F0_;
    bool rock_above_ = false;
    const soil_profile::ScopedTableMark table_mark_{layers_};
    detail::CohesionAbove cohesion_above_;
    SoilLayers proxy_layers_;
};

}  // namespace

std::vector<double> equivalent_top_depths(const Project& proj, const SoilLayers& layers, std::optional<double> wt,
                                          double gamma_w, FnRef b_of_z, std::string_view loading,
                                          std::optional<double> z_tip) {
    detail::check_loading(loading, "equivalent_top_depths");
    if (!b_of_z) throw ValueError("equivalent_top_depths: a width function is required");
    return TopsRun(proj, layers, wt, gamma_w, b_of_z, loading, z_tip).tops();
}

}  // namespace kelvara::core::layering
