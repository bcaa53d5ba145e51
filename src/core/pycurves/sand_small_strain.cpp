#include "core/pycurves/sand_small_strain.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/base/lenient.h"
#include "core/base/lru_cache.h"
#include "core/pycurves/grid.h"
#include "core/pycurves/sand_api.h"
#include "core/soil_physics/defaults.h"

namespace kelvara::core::pycurves {

namespace {

// ln R of the upper branch from E = a*e^(-b) and the rate alpha.
double upper_logit(double c, double E, double alpha) {
    if (std::fabs(E) < 1e-15) return c - 1.0;
    const double x = alpha * (c - 1.0);
    // Far out the term -E no longer counts, and exp(x) would overflow.
    if (x > 600.0) return std::log((2.0 + E) / (2.0 * (1.0 + E))) + x;
    const double R = ((2.0 + E) * std::exp(x) - E) / (2.0 * (1.0 + E));
    return R > 1e-300 ? std::log(R) : -700.0;
}

double c99_uncached(double a, double bcoef) {
    const double E = a * std::exp(-bcoef);
    if (std::fabs(E) < 1e-15) return 1.0 + std::log(99.0);
    const double alpha = sss_alpha(a, bcoef);
    const double num = 198.0 + 199.0 * E;
    const double den = 2.0 + E;
    if (alpha <= 0.0 || den <= 0.0 || num / den <= 0.0) return 0.0;
    return 1.0 + std::log(num / den) / alpha;
}

// The c99 cache is keyed by the bit patterns of (a, b) so that every double,
// NaN included, is a valid key.
using C99Key = std::pair<std::uint64_t, std::uint64_t>;
constexpr std::size_t C99_CACHE_CAPACITY = 512;

class SmallStrainFn final : public CurveFn {
public:
    SmallStrainFn(double Apu, double Gmax, double a, double bcoef, double pmul, double sg, double yr)
        : Apu_(Apu), Gmax_(Gmax), a_(a), b_(bcoef), pmul_(pmul), sg_(sg), yr_(yr),
          E_(a * std::exp(-bcoef)), alpha_(sss_alpha(a, bcoef)) {}

    double operator()(double y) const override {
        const double yy = std::fabs(y) / sg_;
        const double c = yr_ > 0 ? yy / yr_ : 0.0;
        double p;
        if (c <= 1.0) {
            const double denom = 1.0 + c * (1.0 + a_ * std::exp((-b_) * c));
            // Shape constants below the registry's range can carry the
            // lower law through a pole; past it the law gives no resistance.
            p = denom > 0.0 ? ((4.0 * Gmax_) * yy) / denom : 0.0;
        } else {
            const double L = upper_logit(c, E_, alpha_);
            if (L > 40.0)
                p = Apu_;
            else if (L < -40.0)
                p = 0.0;
            else
                p = Apu_ / (1.0 + std::exp(-L));
        }
        return pmul_ * p;
    }

private:
    double Apu_, Gmax_, a_, b_, pmul_, sg_, yr_, E_, alpha_;
};

}  // namespace

double sss_alpha(double a, double bcoef) {
    const double E = a * std::exp(-bcoef);
    const double den = (1.0 + E) * (2.0 + E);
    if (std::fabs(den) < 1e-12) return 1.0;
    return (2.0 * (1.0 + bcoef * E)) / den;
}

double detail::sss_upper_logit(double c, double a, double bcoef) {
    const double E = a * std::exp(-bcoef);
    return upper_logit(c, E, std::fabs(E) < 1e-15 ? 0.0 : sss_alpha(a, bcoef));
}

double detail::sss_c99(double a, double bcoef) {
    static LruCache<C99Key, double> cache(C99_CACHE_CAPACITY);
    const C99Key key{std::bit_cast<std::uint64_t>(a), std::bit_cast<std::uint64_t>(bcoef)};
    return cache.get_or_compute(key, [&] { return c99_uncached(a, bcoef); });
}

std::optional<std::tuple<double, double, double>> small_strain_option2(const PyGeom& g, const Map& p) {
    const std::optional<double> e = blank_zero_number(p, "e", TooLarge::unreadable);
    const std::optional<double> Cu = blank_zero_number(p, "Cu", TooLarge::unreadable);
    if (!e || !Cu) return std::nullopt;
    if (!(*e > 0 && *Cu > 0)) return std::nullopt;
    const double A = 1563.0 + 3.13 * std::pow(*Cu, 2.98);
    const double a1 = 1.94 * std::exp(-0.066 * *Cu);
    const double n = 0.4 * std::pow(*Cu, 0.18);
    const double pa = g.units == units::System::SI ? 100.0 : 14.7;
    const double p_mean = (std::max(g.sigma_v_eff, 0.0) * 1.8) / 3.0;
    const double Gmax =
        (((A * std::pow(a1 - *e, 2.0)) / (1.0 + *e)) * std::pow(pa, 1.0 - n)) * std::pow(p_mean, n);
    // A void ratio so large that its square overflows gives no modulus to
    // build on; the node falls back as for a modulus that is no number.
    if (std::isinf(Gmax)) return std::nullopt;
    return std::tuple{Gmax, 1.07 * std::log(*Cu), 1.0};
}

namespace {

// The ultimate resistance pu and its factor A by the API sand method.
struct SandUltimate {
    double pu, A;
};
SandUltimate sand_ultimate(const PyGeom& g, double phi) {
    const double D = g.b;
    const double gam = g.gamma_eff_avg;
    const ApiC cc = api_C_of_last(phi);
    const double pus = ((cc.C1 * g.x_eq + cc.C2 * D) * gam) * g.x_eq;
    const double pud = ((cc.C3 * D) * gam) * g.x_act;
    const double pu = std::min(pus, pud);
    const double A = g.loading == Loading::Static ? std::max(3.0 - 0.8 * (g.x_eq / D), 0.9) : 0.9;
    return {pu, A};
}

// The subgrade modulus of the API sand curve a curve without Gmax falls
// back to: k, or its default when k is not above zero.
double fallback_k(const PyGeom& g, double phi, double k) {
    if (k > 0) return k;
    const double gam_layer = g.gamma_layer != 0.0 ? g.gamma_layer : g.gamma_eff_avg;
    return soil_physics::default_k_sand(phi, units::system_name(g.units), gam_layer);
}

}  // namespace

double small_strain_sand_level_pu(const PyGeom& g, double phi, double k, double G0) {
    const auto [pu, A] = sand_ultimate(g, phi);
    if (!(G0 > 0)) {
        fallback_k(g, phi, k);
        return api_sand_level_pu(g, phi);
    }
    if (pu <= 0) return 0.0;
    return (g.p_mult * A) * pu;
}

PyCurve small_strain_sand(const PyGeom& g, double phi, double k, double G0, double a, double bcoef) {
    const auto [pu, A] = sand_ultimate(g, phi);
    const double Gmax = G0 > 0 ? G0 : 0.0;

    if (Gmax <= 0) return api_sand(g, phi, fallback_k(g, phi, k));

    const double pmul = g.p_mult, ymul = g.y_mult;
    // A zero y-multiplier reads as 1 throughout, the reaction included.
    const double sg = ymul != 0.0 ? ymul : 1.0;
    const double es_initial = ((pmul * 4.0) * Gmax) / sg;

    if (pu <= 0) {
        PyCurve z{.p_of_y = std::make_shared<ZeroFn>(), .es_initial = es_initial, .pu = 0.0};
        z.info.set("pu", 0.0);
        z.info.set("yr", 0.0);
        z.info.set("Gmax", Gmax);
        return z;
    }

    const double yr = (A * pu) / (4.0 * Gmax);
    const double Apu = A * pu;
    const double alpha = sss_alpha(a, bcoef);
    const double stretch = alpha > 0 ? 1.0 / alpha : 0.0;
    auto fn = std::make_shared<SmallStrainFn>(Apu, Gmax, a, bcoef, pmul, sg, yr);
    const double c99 = detail::sss_c99(a, bcoef);
    const double y99 = (c99 * yr) * sg;
    std::optional<std::vector<double>> grid;
    if (y99 > 0) {
        std::vector<double> pts;
        pts.reserve(PRINT_GRID_N);
        for (double m : SSS_GRID_M) pts.push_back((m * y99) / 98.0);
        grid = detail::grid17({std::move(pts)});
    }

    PyCurve c{.p_of_y = std::move(fn), .es_initial = es_initial, .pu = (pmul * A) * pu};
    c.info.set("pu", pu);
    c.info.set("yr", yr);
    c.info.set("Gmax", Gmax);
    c.info.set("sss_stretch", stretch);
    c.info.set("y99", y99);
    c.info.set("grid_cetak", detail::grid_value(grid));
    c.info.set("sss_alpha", alpha);
    return c;
}

}  // namespace kelvara::core::pycurves
