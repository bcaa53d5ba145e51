#include "core/steel_profiles/profile.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "core/steel_profiles/properties_memo.h"

namespace kelvara::core::steel_profiles {

Profile::Profile(std::vector<Primitive> prims, double h, double b_py, std::shared_ptr<const Profile> solid_outline)
    : prims_(std::move(prims)), h_(h), b_py_(b_py), solid_outline_(std::move(solid_outline)) {}

// The cached properties are written under the memo lock, so a copy reads
// them under it too.
Profile::Profile(const Profile& other)
    : prims_(other.prims_), h_(other.h_), b_py_(other.b_py_), solid_outline_(other.solid_outline_) {
    const std::lock_guard<std::mutex> lookup_key(detail::memo_mutex());
    properties_ = other.properties_;
}

Profile& Profile::operator=(const Profile& other) {
    if (this != &other) {
        prims_ = other.prims_;
        h_ = other.h_;
        b_py_ = other.b_py_;
        solid_outline_ = other.solid_outline_;
        const std::lock_guard<std::mutex> lookup_key(detail::memo_mutex());
        properties_ = other.properties_;
    }
    return *this;
}

Profile::Profile(Profile&&) noexcept = default;
Profile& Profile::operator=(Profile&&) noexcept = default;
Profile::~Profile() = default;

namespace {

// The chord of a ring of radii ri..ro at distance dd from its centre; the
// inner root vanishes once dd reaches ri.
double chord_width(double ri, double ro, double dd) {
    return std::sqrt(ro * ro - dd * dd) - std::sqrt(std::max(ri * ri - dd * dd, 0.0));
}

}  // namespace

double Profile::breadth(double z) const {
    double w = 0.0;
    for (const Primitive& p : prims_) {
        if (const auto* s = std::get_if<Rect>(&p)) {
            if (s->z0 <= z && z < s->z1) {
                w = w + s->b;
            } else if (z == s->z1 && s->z1 == h_ && s->z0 < s->z1) {
                w = w + s->b;
            }
        } else if (const auto* s = std::get_if<Arc>(&p)) {
            const double dd = (z - s->zc) * static_cast<double>(s->side);
            if (0.0 <= dd && dd < s->ro) w = w + chord_width(s->ri, s->ro, dd);
        } else if (const auto* s = std::get_if<Ring>(&p)) {
            const double dd = std::fabs(z - s->zc);
            if (dd < s->ro) w = w + 2.0 * chord_width(s->ri, s->ro, dd);
        }
    }
    return w;
}

}  // namespace kelvara::core::steel_profiles
