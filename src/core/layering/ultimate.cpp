#include "core/layering/ultimate.h"

#include <string>

#include "core/layering/plain_path.h"
#include "core/layering/stress_profile.h"
#include "core/pycurves/py_records.h"
#include "core/soil_models/laws/api_sand.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/soil_law.h"
#include "core/soil_physics/loading.h"
#include "core/soil_profile/stress.h"

namespace kelvara::core::layering {
using soil_profile::sigma_v_eff_at;
namespace sp = soil_physics;

void detail::check_loading(std::string_view loading, std::string_view origin) {
    if (loading == sp::STATIC || loading == sp::CYCLIC) return;
    pycurves::validate_loading(std::string(loading), origin);
}

namespace {

// The law of the key. The equivalent-depth search and the F1 integrals ask
// for the law of one material over and over in their innermost loops, so
// each thread keeps the last law it found. The engine library is always
// loaded with the program, never opened later, so its thread-local slot can
// use the initial-exec model and skip the general look-up call.
const soil_models::SoilLaw* law_of(const std::string& key) {
    thread_local const soil_models::SoilLaw* last __attribute__((tls_model("initial-exec"))) = nullptr;
    if (last && last->key() == key) return last;
    const soil_models::SoilLaw* found = soil_models::law(key);
    if (found) last = found;
    return found;
}

}  // namespace

double detail::pu_shallow_for_layer(const SoilMaterial* mat, double b, double z, double sigma_v, std::string_view loading,
                             std::string_view units, bool inverse, std::optional<double> z_act) {
    detail::check_loading(loading, "_pu_shallow_for_layer");
    if (!mat || z <= 0) return 0.0;
    const soil_models::PuInput in = detail::pu_input(b, z, sigma_v, loading, units, inverse, z_act);
    if (const soil_models::SoilLaw* law = law_of(mat->model_key)) return law->pu(mat->params, in);
    // A key that names no law: the curve factory refuses it.
    return soil_models::curve_pu(mat->model_key, mat->params, in);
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

double PuHomAt::profile_stress(double z) const { return sigma_v_eff_at(*layers_, z, wt_, gamma_w_); }

namespace {
thread_local bool plain = false;
}  // namespace

bool detail::plain_path() { return plain; }

detail::PlainPathScope::PlainPathScope() : previous_(plain) { plain = true; }

detail::PlainPathScope::~PlainPathScope() { plain = previous_; }

void PuHomAt::prepare() const {
    // As pu_shallow_for_layer checks at each call: a failed check is made
    // again at the next.
    detail::check_loading(loading_, "_pu_shallow_for_layer");
    if (const soil_models::SoilLaw* law = law_of(mat_->model_key)) {
        const soil_models::PuInput fixed{.loading = loading_, .units = units_, .inverse = inverse_};
        // The plain path: the law's pu() at each depth.
        law_pu_ = detail::plain_path() ? law->SoilLaw::material_pu(mat_->params, fixed)
                                       : law->material_pu(mat_->params, fixed);
    }
    ready_ = true;
}

double PuHomAt::unknown_law(const soil_models::PuInput& in) const {
    return soil_models::curve_pu(mat_->model_key, mat_->params, in);
}

std::optional<double> detail::api_pu_fast(const SoilMaterial* mat, double b, double z, double sigma_v,
                                    std::string_view loading, std::optional<double> za) {
    return soil_models::law_classes::ApiSandLaw::pu_closed_form(mat->params, b, z, sigma_v, loading, za);
}

}  // namespace kelvara::core::layering
