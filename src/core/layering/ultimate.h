// The ultimate shallow resistance pu (force per length of pile) of a
// hypothetical homogeneous column of one soil material at depth z. Each
// soil law gives its own pu (SoilLaw::pu: closed forms for the classic
// clay, sand, silt and hybrid liquefied laws, the curve for the others);
// here σ'v is found and the law asked. The equivalent-depth search and the
// F1 integrals evaluate it in their innermost loops; the closed forms
// allocate nothing.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "core/layering/fn_ref.h"
#include "core/layering/stress_profile.h"
#include "core/soil_models/soil_law.h"
#include "core/soil_profile/layer_table.h"

namespace kelvara::core::layering {

using soil_profile::SoilLayers;

namespace detail {
// The loading text unchanged when it is "static" or "cyclic"; otherwise the
// ValueError of validate_loading naming `origin`.
void check_loading(std::string_view loading, std::string_view origin);

// pu at depth z given σ'v there. inverse: the value serves the
// equivalent-depth search (lifts the depth cap of the cyclic soft-clay
// reduction; stiff clay with free water takes "_cu_wedge_atas" as its wedge
// cohesion). z_act: the actual depth belonging to the equivalent depth z.
double pu_shallow_for_layer(const SoilMaterial* mat, double b, double z, double sigma_v, std::string_view loading,
                            std::string_view units = "SI", bool inverse = false,
                            std::optional<double> z_act = std::nullopt);
}  // namespace detail

namespace detail {
// What a law is asked at depth z with σ'v there.
inline soil_models::PuInput pu_input(double b, double z, double sigma_v, std::string_view loading,
                                     std::string_view units, bool inverse, std::optional<double> z_act,
                                     bool on_shared_grid = false) {
    return {.b = b,
            .z = z,
            .sigma_v = sigma_v,
            .gamma = sigma_v / z,
            .loading = loading,
            .units = units,
            .inverse = inverse,
            .z_act = z_act,
            .on_shared_grid = on_shared_grid};
}
}  // namespace detail

// pu with σ'v from sv_fn when given, else the real profile when layers are
// given, else the homogeneous column of mat.
double pu_hom(const SoilMaterial* mat, double b, double z, double gamma_w, std::optional<double> wt,
               std::string_view loading, const SoilLayers* layers = nullptr, FnRef sv_fn = {},
               std::string_view units = "SI", bool inverse = false, std::optional<double> z_act = std::nullopt);

// pu_hom of one material at many depths, as the F1 integrals and the
// equivalent-depth search ask it in their innermost loops: the loading is
// checked, the law found and what it reads of the material read once, at
// the first depth that needs them, and every value is pu_hom's. The
// material, the layers, sv_fn and the texts must outlive it; one thread at
// a time. on_shared_grid: the depths asked lie on the grid every layer's
// search walks (PuInput::on_shared_grid).
class PuHomAt {
public:
    PuHomAt(const SoilMaterial* mat, double gamma_w, std::optional<double> wt, std::string_view loading,
            const SoilLayers* layers, FnRef sv_fn, std::string_view units, bool inverse, bool on_shared_grid = false)
        : mat_(mat), gamma_w_(gamma_w), wt_(wt), loading_(loading), layers_(layers), sv_fn_(sv_fn), units_(units),
          inverse_(inverse), on_shared_grid_(on_shared_grid) {}
    PuHomAt(const PuHomAt&) = delete;
    PuHomAt& operator=(const PuHomAt&) = delete;
    double operator()(double b, double z, std::optional<double> z_act = std::nullopt) const {
        if (!mat_ || z <= 0) return 0.0;
        double sv;
        if (sv_fn_)
            sv = sv_fn_(z);
        else if (layers_)
            sv = profile_stress(z);
        else
            sv = mat_i_sigma(mat_, z, gamma_w_, wt_);
        return with_stress(b, z, sv, z_act);
    }

    // The same with the effective stress at z given, as sv_fn gives it.
    double with_stress(double b, double z, double sv, std::optional<double> z_act = std::nullopt) const {
        if (!mat_ || z <= 0) return 0.0;
        if (!ready_) prepare();
        const soil_models::PuInput in = detail::pu_input(b, z, sv, loading_, units_, inverse_, z_act, on_shared_grid_);
        return law_pu_ ? (*law_pu_)(in) : unknown_law(in);
    }

private:
    double profile_stress(double z) const;
    // Checks the loading, finds the law and has it read the material.
    void prepare() const;
    // A key that names no law: the curve factory refuses it.
    double unknown_law(const soil_models::PuInput& in) const;

    const SoilMaterial* mat_;
    double gamma_w_;
    std::optional<double> wt_;
    std::string_view loading_;
    const SoilLayers* layers_;
    FnRef sv_fn_;
    std::string_view units_;
    bool inverse_;
    bool on_shared_grid_;
    mutable bool ready_ = false;
    // The material's law and its pu of the material, once ready_; none for a
    // key that names no law.
    mutable std::unique_ptr<const soil_models::MaterialPu> law_pu_;
};

namespace detail {
// The ultimate resistance of the API sand curve without building it (the
// API sand law's closed form); none when b is not positive.
std::optional<double> api_pu_fast(const SoilMaterial* mat, double b, double z, double sigma_v,
                                  std::string_view loading, std::optional<double> za);
}  // namespace detail

}  // namespace kelvara::core::layering
