// The two sides of a sloping ground: the +y branch of every node curve faces
// the right side, the -y branch the left one, built from the left angle
// alone.
#include "core/model/build_model.h"

#include "core/soil_profile/switches.h"

namespace kelvara::core::model {

void _pasang_cabang_kiri(const Project& proj, DaftarKurva& curves, std::string_view loading, bool use_layering,
                         const AtributProyek& atr, const PembangunMphi& section_ei) {
    const double kiri_deg = static_cast<double>(proj.ground_slope_angle_left.value());
    const analysis::PileModel kiri =
        build_model(proj, OpsiBangun{std::string(loading), use_layering, kiri_deg, section_ei}, atr);
    const std::size_t n = std::min(curves.size(), kiri.curves.size());
    for (std::size_t i = 0; i < n; ++i) {
        Kurva& c = curves[i];
        const Kurva& k = kiri.curves[i];
        if (!c || !k) continue;
        c->p_up_of_y = k->p_up_of_y ? k->p_up_of_y : k->p_of_y;
        Map info = c->info;
        info.erase("_vec");
        info.erase("_vec_up");
        info.set("cabang_neg_dari_kiri", Value(kiri_deg));
        if (analysis::_CABANG_KIRI_TAHAN.get()) {
            for (const char* kunci : {"es_hold_val", "es_max"}) {
                const std::string up = std::string(kunci) + "_up";
                const Value* v = k->info.get(up);
                if (!v || !truthy(*v)) v = k->info.get(kunci);
                if (v && truthy(*v)) info.set(up, *v);
            }
        }
        c->info = std::move(info);
    }
}

}  // namespace kelvara::core::model
