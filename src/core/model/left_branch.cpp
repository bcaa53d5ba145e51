// The two sides of a sloping ground: the +y branch of every node curve faces
// the right side, the -y branch the left one, built from the left angle
// alone.
#include "core/model/build_model.h"

#include "core/soil_profile/switches.h"

namespace kelvara::core::model {

void detail::attach_left_branches(const Project& proj, CurveList& curves, std::string_view loading, bool use_layering,
                                  const ProjectAttributes& attrs, const MphiBuilder& section_ei) {
    const double left_deg = static_cast<double>(proj.ground_slope_angle_left.value());
    const PileModel left_side =
        build_model(proj, BuildOptions{std::string(loading), use_layering, left_deg, section_ei}, attrs);
    const std::size_t n = std::min(curves.size(), left_side.curves.size());
    for (std::size_t i = 0; i < n; ++i) {
        OptionalCurve& c = curves[i];
        const OptionalCurve& k = left_side.curves[i];
        if (!c || !k) continue;
        c->p_up_of_y = k->p_up_of_y ? k->p_up_of_y : k->p_of_y;
        Map info = c->info;
        info.erase("_vec");
        info.erase("_vec_up");
        info.set("cabang_neg_dari_kiri", Value(left_deg));
        if (soil_profile::LEFT_BRANCH_HOLD.get()) {
            for (const char* lookup_key : {"es_hold_val", "es_max"}) {
                const std::string up = std::string(lookup_key) + "_up";
                const Value* v = k->info.get(up);
                if (!v || !truthy(*v)) v = k->info.get(lookup_key);
                if (v && truthy(*v)) info.set(up, *v);
            }
        }
        c->info = std::move(info);
    }
}

}  // namespace kelvara::core::model
