// The ultimate shallow resistance pu (force per length of pile) of a
// hypothetical homogeneous column of one soil material at depth z. Each
// soil law gives its own pu (SoilLaw::pu: closed forms for the classic
// clay, sand, silt and hybrid liquefied laws, the curve for the others);
// here σ'v is found and the law asked. The equivalent-depth search and the
// F1 integrals evaluate it in their innermost loops; the closed forms
// allocate nothing.
#pragma once

#include <optional>
#include <string_view>

#include "core/layering/fn_ref.h"
#include "core/soil_profile/layer_table.h"

namespace kelvara::core::soil_models {
class SoilLaw;
}  // namespace kelvara::core::soil_models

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

// pu with σ'v from sv_fn when given, else the real profile when layers are
// given, else the homogeneous column of mat.
double pu_hom(const SoilMaterial* mat, double b, double z, double gamma_w, std::optional<double> wt,
               std::string_view loading, const SoilLayers* layers = nullptr, FnRef sv_fn = {},
               std::string_view units = "SI", bool inverse = false, std::optional<double> z_act = std::nullopt);

// pu_hom of one material at many depths, as the F1 integrals and the
// equivalent-depth search ask it in their innermost loops: the loading is
// checked and the law found once, at the first depth that needs them, and
// every value is pu_hom's. The material, the layers, sv_fn and the texts
// must outlive it.
class PuHomAt {
public:
    PuHomAt(const SoilMaterial* mat, double gamma_w, std::optional<double> wt, std::string_view loading,
            const SoilLayers* layers, FnRef sv_fn, std::string_view units, bool inverse)
        : mat_(mat), gamma_w_(gamma_w), wt_(wt), loading_(loading), layers_(layers), sv_fn_(sv_fn), units_(units),
          inverse_(inverse) {}
    double operator()(double b, double z, std::optional<double> z_act = std::nullopt) const;
    // The same with the effective stress at z given, as sv_fn gives it.
    double with_stress(double b, double z, double sigma_v, std::optional<double> z_act = std::nullopt) const;

private:
    const SoilMaterial* mat_;
    double gamma_w_;
    std::optional<double> wt_;
    std::string_view loading_;
    const SoilLayers* layers_;
    FnRef sv_fn_;
    std::string_view units_;
    bool inverse_;
    mutable bool ready_ = false;
    mutable const soil_models::SoilLaw* law_ = nullptr;  // the material's, once ready_
};

namespace detail {
// The ultimate resistance of the API sand curve without building it (the
// API sand law's closed form); none when b is not positive.
std::optional<double> api_pu_fast(const SoilMaterial* mat, double b, double z, double sigma_v,
                                  std::string_view loading, std::optional<double> za);
}  // namespace detail

}  // namespace kelvara::core::layering
