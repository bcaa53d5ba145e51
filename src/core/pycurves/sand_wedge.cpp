/*
 * Computes the ultimate resistance of sand per unit length in three forms: the shallow wedge on
 * level ground, the same wedge on a slope, and the flow around the pile at depth. wedge_angles
 * turns the friction angle into the wedge's angles and active coefficient, and the other functions
 * start from it. The two level-ground forms reach it through one-entry caches per thread, while
 * the sloping form works its angles out afresh on each call. Taking the smaller of the shallow and
 * deep values is left to the caller.
 */
#include "core/pycurves/sand_wedge.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "core/pycurves/earth_pressure.h"
#include "core/pycurves/sand_numerik.h"

namespace kelvara::core::pycurves {

using namespace sand_num;

// With phi = 30 and no alpha, h is 15, which gives 15 and 60 degrees (returned in radians) and KA
// = 1/3. An alpha that is given replaces phi/2 in all three values, KA included.
WedgeAngleSet wedge_angles(double phi, std::optional<double> alpha) {
    const double h = alpha ? *alpha : phi / 2.0;
    const double a = to_rad(h);
    const double be = to_rad(45.0 + h);
    const double KA = alpha ? power(tan_(to_rad(45.0 - h)), 2) : detail::Ka_rankine(phi);
    return {a, be, KA};
}

namespace {

// The angles of a wedge form and their functions, which depend on the
// friction angle (and the enhanced angle) alone. The F1 integrals, the
// equivalent-depth search and the node curves ask a form at hundreds of
// depths of one material in a row, so each thread keeps the values of the
// last angles it met, keyed by their bits; a computation that fails keeps
// nothing, and the next one fails alike.
struct AngleKey {
    std::uint64_t phi = 0, alpha = 0;
    // A default key has valid false, so the empty entry of a new thread cannot match phi = 0,
    // whose bits are zero too. In the same way has_alpha keeps an absent alpha apart from alpha =
    // 0.0.
    bool has_alpha = false, valid = false;

    static AngleKey of(double phi, std::optional<double> alpha) {
        return {std::bit_cast<std::uint64_t>(phi), alpha ? std::bit_cast<std::uint64_t>(*alpha) : 0, alpha.has_value(),
                true};
    }
    bool operator==(const AngleKey&) const = default;
};

struct ShallowAngles {
    AngleKey key;
    double a, be, KA, phir, t_bmp, tan_phir, sin_be, cos_a, tan_be, tan_a;
};

struct DeepAngles {
    AngleKey key;
    double KA, tb8, tan_phir, tb4;
};

// The reference points into the thread's single entry, which the next call with other angles
// overwrites; finish with it before asking again.
const ShallowAngles& shallow_angles(double phi, std::optional<double> alpha) {
    thread_local ShallowAngles last __attribute__((tls_model("initial-exec"))){};
    const AngleKey key = AngleKey::of(phi, alpha);
    if (last.key == key) return last;
    ShallowAngles v{};
    const auto [a, be, KA] = wedge_angles(phi, alpha);
    v.a = a;
    v.be = be;
    v.KA = KA;
    v.phir = to_rad(phi);
    v.t_bmp = tan_bmp(be, v.phir);
    v.tan_phir = tan_(v.phir);
    v.sin_be = sin_(be);
    v.cos_a = cos_(a);
    v.tan_be = tan_(be);
    v.tan_a = tan_(a);
    v.key = key;
    // Copied over only when complete. Filling the entry in place could leave an old key above
    // half-replaced values if a step failed.
    last = v;
    return last;
}

const DeepAngles& deep_angles(double phi, std::optional<double> alpha) {
    thread_local DeepAngles last __attribute__((tls_model("initial-exec"))){};
    const AngleKey key = AngleKey::of(phi, alpha);
    if (last.key == key) return last;
    DeepAngles v{};
    const auto [a, be, KA] = wedge_angles(phi, alpha);
    (void)a;
    v.KA = KA;
    const double tb = tan_(be);
    v.tb8 = power(tb, 8);
    v.tan_phir = tan_(to_rad(phi));
    v.tb4 = power(tb, 4);
    v.key = key;
    last = v;
    return last;
}

}  // namespace

// The bracket holds terms in b and terms in x_eq, and gamma * x_eq multiplies them all, so the
// resistance starts out linear in depth and turns quadratic further down.
double sand_wedge_pst(double b, double x_eq, double gamma, double phi, double K0, std::optional<double> alpha) {
    const ShallowAngles& w = shallow_angles(phi, alpha);
    const double term_a = divide(((K0 * x_eq) * w.tan_phir) * w.sin_be, w.t_bmp * w.cos_a);
    const double term_b = divide(w.tan_be, w.t_bmp) * (b + ((x_eq * w.tan_be) * w.tan_a));
    const double term_c = ((K0 * x_eq) * w.tan_be) * ((w.tan_phir * w.sin_be) - w.tan_a);
    const double term_d = (-w.KA) * b;
    return (gamma * x_eq) * (((term_a + term_b) + term_c) + term_d);
}

double detail::sand_wedge_pst_slope(double b, double x_eq, double gamma, double phi, double theta,
                                    std::string_view direction, int up_h_pow, double K0, std::optional<double> alpha) {
    const auto [a, be, KA_wedge] = wedge_angles(phi, alpha);
    (void)KA_wedge;  // the sloping wedge takes Coulomb's coefficient instead
    const double phir = to_rad(phi);
    const double thr = to_rad(theta);
    const double tb = tan_(be), ta = tan_(a), tphi = tan_(phir), sb = sin_(be), ca = cos_(a);
    const double t_bmp = tan_bmp(be, phir);
    const double tbt = tb * tan_(thr);
    const double cth = cos_(thr), cph = cos_(phir);
    // On a slope steeper than phi the difference is negative; held at zero, it makes KA equal to
    // cos(theta). At theta = 0, KA becomes (1 - sin phi) / (1 + sin phi), the level-ground value.
    const double radic = std::sqrt(max2((cth * cth) - (cph * cph), 0.0));
    const double KA = divide(cth * (cth - radic), cth + radic);
    const double term_a = divide(((K0 * x_eq) * tphi) * sb, t_bmp * ca);
    const double term_c = ((K0 * x_eq) * tb) * ((tphi * sb) - ta);
    const double coef_b = divide(tb, t_bmp);
    double P, term_b;
    if (direction == "up") {
        const double denom = 1.0 - tbt;
        // At tbt = 1 the slope runs parallel to the wedge's failure plane and never cuts it: phi =
        // 30 gives beta = 60, and a 30 degree slope gives 1.732 * 0.577 = 1. The test must precede
        // the division by denom.
        if (std::fabs(denom) < 1e-09 || tbt > 1.0) return std::numeric_limits<double>::infinity();
        const double one_m = 1.0 - (tbt * tbt);
        const double D3 = std::fabs(one_m) > 1e-12 ? tbt / one_m : 1000000000.0;
        const double D4 = (1.0 + tbt) / denom;
        P = (3.0 * D3) + 1.0;
        term_b = coef_b * ((b * D4) + (((x_eq * tb) * ta) * power(D4, up_h_pow)));
    } else {
        // At theta = 0, D1 = 0 and D2 = 1 give P = 1, just as D3 = 0 and D4 = 1 do uphill, so both
        // directions reduce to the level form.
        const double D1 = divide(tbt, tbt + 1.0);
        const double D2 = 1.0 - D1;
        P = ((4.0 * power(D1, 3)) - (3.0 * power(D1, 2))) + 1.0;
        term_b = coef_b * ((b * D2) + ((((x_eq * tb) * ta) * D2) * D2));
    }
    return (gamma * x_eq) * ((((term_a * P) + term_b) + (term_c * P)) - (KA * b));
}

double sand_wedge_psd(double b, double x_act, double gamma, double phi, double K0, std::optional<double> alpha) {
    const DeepAngles& w = deep_angles(phi, alpha);
    // For phi = 30, tan(beta)^4 is 9 and tan(beta)^8 is 81, so with K0 = 0.4 the sum is (80/3 +
    // 2.08) * b * gamma * x_act, about 28.7 times b * gamma * x_act.
    return ((((w.KA * b) * gamma) * x_act) * (w.tb8 - 1.0)) + (((((K0 * b) * gamma) * x_act) * w.tan_phir) * w.tb4);
}

}  // namespace kelvara::core::pycurves
