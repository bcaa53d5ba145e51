/*
 * Turns a rolled-section family code and its dimensions into a Profile for bending about either
 * axis. aisc_profile picks the primitives by family; for double angles it also reads the leg
 * arrangement from the end of the shape name. The gap between the angles is parsed separately by
 * double_angle_gap_in and reaches aisc_profile as clear_spacing.
 */
#include "core/steel_profiles/rolled_families.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/steel_profiles/builders.h"

namespace kelvara::core::steel_profiles {

namespace {

std::string upper_stripped(std::string_view shape_name) {
    std::string n(strip(shape_name));
    // toupper is undefined for negative values, hence the cast through unsigned char.
    for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return n;
}

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

bool is_profile_family(std::string_view family) {
    return std::find(PROFILE_FAMILIES.begin(), PROFILE_FAMILIES.end(), family) != PROFILE_FAMILIES.end();
}

std::string double_angle_backs(std::string_view shape_name) {
    const std::string n = upper_stripped(shape_name);
    if (ends_with(n, "LLBB") || ends_with(n, "SLBB")) return n.substr(n.size() - 4);
    return {};
}

double double_angle_gap_in(std::string_view shape_name) {
    std::string n = upper_stripped(shape_name);
    if (const auto at = n.find("2L"); at != std::string::npos) n.erase(at, 2);
    // The suffix must go before splitting, or it would stick to the last field. 2L4X3X1/4X3/8LLBB
    // becomes 4X3X1/4X3/8, whose fourth field 3/8 gives 0.375. The views taken below point into n,
    // so n must not change after this.
    if (!double_angle_backs(n).empty()) n.erase(n.size() - 4);
    std::vector<std::string_view> parts;
    std::string_view rest = n;
    for (;;) {
        const auto x = rest.find('X');
        parts.push_back(rest.substr(0, x));
        if (x == std::string_view::npos) break;
        rest.remove_prefix(x + 1);
    }
    if (parts.size() < 4) return 0.0;
    const std::string_view s = strip(parts[3]);
    std::string_view whole = "0";
    std::string_view frac = s;
    // A mixed number splits at the dash: 1-1/2 gives 1 + 1/2 = 1.5. Without a dash the whole part
    // stays 0.
    if (const auto dash = s.find('-'); dash != std::string_view::npos) {
        whole = s.substr(0, dash);
        frac = s.substr(dash + 1);
    }
    std::string_view num = frac;
    std::string_view den;
    if (const auto slash = frac.find('/'); slash != std::string_view::npos) {
        num = frac.substr(0, slash);
        den = frac.substr(slash + 1);
    }
    const auto w = parse_float(whole);
    const auto a = parse_float(num);
    if (!w || !a) return 0.0;
    if (den.empty()) return *w + *a;
    const auto b = parse_float(den);
    if (!b) return 0.0;
    if (*b == 0.0) throw ZeroDivisionError("float division by zero");
    return *w + *a / *b;
}

Profile double_angle_weak_profile(double d, double b, double t, double s) {
    // The gap has no primitive, so its breadth is 0. With b = 3, t = 0.25 and s = 0.375 the bands
    // are 0 to 2.75, 2.75 to 3, 3.375 to 3.625 and 3.625 to 6.375. Adjoining edges use the same
    // expression, so they match exactly, as does the last edge with h, which breadth(h) relies on.
    return Profile({Rect{0.0, b - t, t}, Rect{b - t, b, d}, Rect{b + s, (b + s) + t, d},
                   Rect{(b + s) + t, (2.0 * b) + s, t}},
                  (2.0 * b) + s, d);
}

std::optional<Profile> aisc_profile(std::string_view f, bool strong_axis, double d, double bf, double tf,
                                  double tw, double t, double clear_spacing, std::string_view shape_name) {
    const double tt = t != 0.0 ? t : tf;
    if (f == "C" || f == "MC") {
        if (strong_axis)
            return Profile({Rect{0.0, tf, bf}, Rect{d - tf, d, bf}, Rect{tf, d - tf, tw}}, d, bf);
        // About the weak axis both flanges cover the same z, so one band of width 2 tf stands for
        // the pair.
        return Profile({Rect{0.0, tw, d}, Rect{tw, bf, 2.0 * tf}}, bf, d);
    }
    if (f == "WT" || f == "MT" || f == "ST")
        return strong_axis ? tee_strong_profile(bf, d, tf, tw) : tee_weak_profile(bf, d, tf, tw);
    if (f == "L") return angle_profile(d, bf, tt, strong_axis);
    if (f == "2L") {
        const double length_value = std::max(d, bf);
        const double shorter = std::min(d, bf);
        // Any name without the SLBB suffix, even one with no suffix, gets its long legs back to
        // back.
        const bool slbb = double_angle_backs(shape_name) == "SLBB";
        const double upright = slbb ? shorter : length_value;
        const double flat_leg = slbb ? length_value : shorter;
        if (!strong_axis) return double_angle_weak_profile(upright, flat_leg, tt, clear_spacing);
        // Both angles span the same z here, so one angle with doubled widths gives the pair and
        // clear_spacing plays no part.
        const Profile a = detail::upright_angle_profile(upright, flat_leg, tt);
        std::vector<Primitive> prims;
        for (const Primitive& p : a.prims()) {
            Rect r = std::get<Rect>(p);  // an angle is made of plates only
            r.b = r.b * 2.0;
            prims.emplace_back(r);
        }
        return Profile(std::move(prims), a.h(), 2.0 * flat_leg);
    }
    // The outside corner radius is twice the wall, which leaves an inner radius of one wall. The
    // weak axis swaps d and bf.
    if (f == "HSS") return strong_axis ? box_profile(bf, d, tt, tt, 2.0 * tt) : box_profile(d, bf, tt, tt, 2.0 * tt);
    // A wall of half the diameter or more clamps the bore to 0, giving a solid disc.
    if (f == "HSS Round") return round_tube_profile(d, std::max(d - 2.0 * tt, 0.0));
    return std::nullopt;
}

}  // namespace kelvara::core::steel_profiles
