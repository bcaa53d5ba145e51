#include "core/layering/model_depths.h"

#include "core/layering/equiv_tops.h"
#include "core/soil_models/loading.h"
#include "core/soil_profile/memo_stores.h"
#include "core/soil_profile/switches.h"
#include "core/layering/switch_read.h"

namespace kelvara::core::analysis {

KedalamanEq kedalaman_ekuivalen(const Project& proj, const TabelLapisan& layers, std::optional<double> wt,
                                double gamma_w, FnRef b_of_z, std::string_view loading, std::optional<double> z_tip,
                                std::optional<bool> use_layering) {
    const bool pakai = use_layering.value_or(proj.options.use_layering_correction);
    KedalamanEq k;
    const bool koreksi = pakai && layers.size() > 1;
    if (koreksi) {
        PetaEqProyek pasang(proj, baca(_EQ_MEMO_GLOBAL));
        const std::string_view ld = baca(_EQ_STATIS_UNTUK_SIKLIK) ? soil_models::STATIC : loading;
        k.eq_top = equivalent_top_depths(proj, layers, wt, gamma_w, b_of_z, ld, z_tip);
    } else {
        for (const BarisLapisan& r : layers) k.eq_top.push_back(r.z_top);
    }
    k.eq_apply = _eq_depth_application_mask(layers, pakai);
    if (baca(_SIKLIK_TAK_MELEBIHI_STATIS) && koreksi && loading != soil_models::STATIC &&
        !baca(_EQ_STATIS_UNTUK_SIKLIK)) {
        // No map of its own: an outer caller's stays in force, and the slot
        // comes back as it was whatever happens.
        PasangPetaEq tetap(_eq_memo().peta);
        k.eq_top_statis = equivalent_top_depths(proj, layers, wt, gamma_w, b_of_z, soil_models::STATIC, z_tip);
    }
    return k;
}

double kedalaman_node(const KedalamanEq& k, const TabelLapisan& layers, std::size_t li, double z) {
    if (!k.eq_apply.at(li)) return z;
    return k.eq_top.at(li) + (z - layers[li].z_top);
}

std::optional<double> kedalaman_node_statis(const KedalamanEq& k, const TabelLapisan& layers, std::size_t li,
                                            double z) {
    if (!k.eq_top_statis || !k.eq_apply.at(li)) return std::nullopt;
    return k.eq_top_statis->at(li) + (z - layers[li].z_top);
}

}  // namespace kelvara::core::analysis
