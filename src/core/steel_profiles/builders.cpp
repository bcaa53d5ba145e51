// The primitive lists below are part of the result: widths are summed in
// list order and the property memo is keyed on the list, so each builder
// keeps its order and arithmetic fixed (a - b - c is (a - b) - c).
#include "core/steel_profiles/builders.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace kelvara::core::steel_profiles {

std::vector<Primitive> detail::bent_channel_prims(double bf, double d, double t, double r, double ls) {
    const double ri = std::max(r - t, 0.0);
    const bool lip = ls > 0.0;
    // Each flange loses a corner at the web and, with a lip, one at the lip.
    const double straight_flange = bf - r - (lip ? r : 0.0);

    std::vector<Primitive> prims;
    if (straight_flange > 0) {
        prims.push_back(Rect{0.0, t, straight_flange});
        prims.push_back(Rect{d - t, d, straight_flange});
    }
    if (d - 2.0 * r > 0) prims.push_back(Rect{r, d - r, t});
    // Web-to-flange and flange-to-lip bends lie in the same band of z, so
    // with a lip each flange has the same corner twice.
    const int slope_angle = lip ? 2 : 1;
    for (int k = 0; k < slope_angle; ++k) prims.push_back(Arc{r, ri, r, -1});
    for (int k = 0; k < slope_angle; ++k) prims.push_back(Arc{d - r, ri, r, +1});
    if (lip && ls > r) {
        prims.push_back(Rect{r, ls, t});
        prims.push_back(Rect{d - ls, d - r, t});
    }
    return prims;
}

Profile channel_profile(double bf, double d, double tf, double tw, double r, double ls, double ts) {
    if (r > 0) return Profile(detail::bent_channel_prims(bf, d, tf, r, ts > 0 ? ls : 0.0), d, bf);
    std::vector<Primitive> prims{
        Rect{0.0, tf, bf},
        Rect{d - tf, d, bf},
        Rect{tf, d - tf, tw},
    };
    if (ls > tf && ts > 0) {
        prims.push_back(Rect{tf, ls, ts});
        prims.push_back(Rect{d - ls, d - tf, ts});
    }
    return Profile(std::move(prims), d, bf);
}

Profile tee_weak_profile(double bf, double d, double tf, double tw) {
    return Profile({Rect{0.0, bf, tf}, Rect{bf / 2.0 - tw / 2.0, bf / 2.0 + tw / 2.0, d - tf}}, bf, d);
}

Profile tee_strong_profile(double bf, double d, double tf, double tw) {
    return Profile({Rect{0.0, tf, bf}, Rect{tf, d, tw}}, d, bf);
}

Profile solid_box_profile(double b, double h, double r) {
    r = std::min(std::min(std::max(r, 0.0), b / 2.0), h / 2.0);
    if (r <= 0) return Profile({Rect{0.0, h, b}}, h, b);
    return Profile(
        {
            Rect{0.0, h, b - 2.0 * r},
            Rect{r, h - r, 2.0 * r},
            Arc{r, 0.0, r, -1},
            Arc{r, 0.0, r, -1},
            Arc{h - r, 0.0, r, +1},
            Arc{h - r, 0.0, r, +1},
        },
        h, b);
}

Profile box_profile(double bf, double d, double tf, double tw, double r) {
    if (r > 0) {
        const double ri = std::max(r - tf, 0.0);
        std::vector<Primitive> prims;
        if (bf - 2.0 * r > 0) {
            prims.push_back(Rect{0.0, tf, bf - 2.0 * r});
            prims.push_back(Rect{d - tf, d, bf - 2.0 * r});
        }
        if (d - 2.0 * r > 0) prims.push_back(Rect{r, d - r, 2.0 * tf});
        prims.push_back(Arc{r, ri, r, -1});
        prims.push_back(Arc{r, ri, r, -1});
        prims.push_back(Arc{d - r, ri, r, +1});
        prims.push_back(Arc{d - r, ri, r, +1});
        return Profile(std::move(prims), d, bf, std::make_shared<const Profile>(solid_box_profile(bf, d, r)));
    }
    return Profile({Rect{0.0, tf, bf}, Rect{d - tf, d, bf}, Rect{tf, d - tf, 2.0 * tw}}, d, bf,
                  std::make_shared<const Profile>(solid_box_profile(bf, d)));
}

Profile detail::upright_angle_profile(double upright, double flat_leg, double t) {
    return Profile({Rect{0.0, t, flat_leg}, Rect{t, upright, t}}, upright, flat_leg);
}

Profile angle_profile(double d, double b, double t, bool strong_axis) {
    const double length_value = std::max(d, b);
    const double shorter = std::min(d, b);
    return strong_axis ? detail::upright_angle_profile(length_value, shorter, t) : detail::upright_angle_profile(shorter, length_value, t);
}

Profile round_tube_profile(double D, double D_inner) {
    auto solid_outline = std::make_shared<const Profile>(std::vector<Primitive>{Ring{D / 2.0, 0.0, D / 2.0}}, D, D);
    return Profile({Ring{D / 2.0, D_inner / 2.0, D / 2.0}}, D, D, std::move(solid_outline));
}

}  // namespace kelvara::core::steel_profiles
