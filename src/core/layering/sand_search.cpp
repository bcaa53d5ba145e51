#include "core/layering/sand_search.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/base/bisect.h"
#include "core/base/lenient.h"
#include "core/layering/plain_path.h"
#include "core/layering/stress_profile.h"
#include "core/pycurves/earth_pressure.h"
#include "core/pycurves/sand_enhanced.h"
#include "core/pycurves/sand_numerik.h"
#include "core/pycurves/sand_wedge.h"
#include "core/soil_physics/georgiadis.h"

namespace kelvara::core::layering {

settings::Switch<bool> EQ_SAND_VECTORIZED{"_EQ_PASIR_VEKTOR", true};

namespace {

namespace sn = pycurves::sand_num;
namespace sp = soil_physics;

constexpr std::size_t NPTS = 5000;

// The depth-independent values of one material, width and loading, each
// formed exactly as the scalar sand wedges form it.
struct SandCoefs {
    double b, K0, KA, tb, ta, tphi, sb;
    double kab, k0b;        // KA·b, K0·b
    double den_a;           // t_bmp·cos α
    double coef_b;          // tan β / t_bmp
    double tphisb_ta;       // tan φ·sin β − tan α
    double p8m1, p4;        // tan⁸β − 1, tan⁴β
    sp::GeoBranch geo_branch;
};

SandCoefs sand_coefs(const SoilMaterial& mat, double b, std::string_view loading) {
    const Map& p = mat.params;
    const double phi = float_or(p, "phi", 30.0);
    const bool enh = truthy_at(p, "enhanced");
    std::optional<double> al;
    double K0 = 0.4;
    if (enh) {
        al = pycurves::enh_alpha(p);
        K0 = pycurves::enh_k0(p);
    }
    const pycurves::WedgeAngleSet s = pycurves::wedge_angles(phi, al);
    const double phir = pycurves::to_rad(phi);
    const double t_bmp = sn::tan_bmp(s.beta, phir);
    SandCoefs k{};
    k.b = b;
    k.K0 = K0;
    k.KA = s.KA;
    k.tb = sn::tan_(s.beta);
    k.ta = sn::tan_(s.alpha);
    k.tphi = sn::tan_(phir);
    k.sb = sn::sin_(s.beta);
    const double ca = sn::cos_(s.alpha);
    k.kab = s.KA * b;
    k.k0b = K0 * b;
    k.den_a = t_bmp * ca;
    k.coef_b = k.tb / t_bmp;
    k.tphisb_ta = (k.tphi * k.sb) - k.ta;
    k.p8m1 = sn::power(k.tb, 8) - 1.0;
    k.p4 = sn::power(k.tb, 4);
    k.geo_branch = sp::geo_a_branch(loading);
    return k;
}

// pu at depth z from the mean unit weight gam and the coefficient A, in the
// operation order of the scalar sand wedges.
inline double pu_from_coefs(const SandCoefs& k, double z, double gam, double A) {
    const double term_a = (((k.K0 * z) * k.tphi) * k.sb) / k.den_a;
    const double term_b = k.coef_b * (k.b + (z * k.tb) * k.ta);
    const double term_c = ((k.K0 * z) * k.tb) * k.tphisb_ta;
    const double pst = (gam * z) * (((term_a + term_b) + term_c) - k.kab);
    const double psd = (((k.kab * gam) * z) * k.p8m1) + ((((k.k0b * gam) * z) * k.tphi) * k.p4);
    return A * sn::min2(pst, psd);
}

// Linear interpolation, slope first, on the interval [j, j+1] that holds x;
// the exact value at a breakpoint.
inline double interpolate_between(double x0, double x1, double y0, double y1, double x) {
    if (x == x0) return y0;
    const double slope = (y1 - y0) / (x1 - x0);
    return slope * (x - x0) + y0;
}

// The interpolation rule at one x (binary search).
double interp_point(const double* xp, const double* fp, std::size_t n, double x) {
    if (!(x >= xp[0])) return fp[0];
    if (x >= xp[n - 1]) return fp[n - 1];
    const std::size_t j = static_cast<std::size_t>(std::upper_bound(xp, xp + n, x) - xp) - 1;
    return interpolate_between(xp[j], xp[j + 1], fp[j], fp[j + 1], x);
}

double interp_chart_point(sp::ChartTable t, double x) {
    if (!(x >= t.front().x)) return t.front().v;
    if (x >= t.back().x) return t.back().v;
    std::size_t j = 0;
    while (j + 1 < t.size() && t[j + 1].x <= x) ++j;
    return interpolate_between(t[j].x, t[j + 1].x, t[j].v, t[j + 1].v, x);
}

double a_at_ratio(const sp::GeoBranch& c, double r) {
    if (r < c.lower) return interp_chart_point(c.chart, r);
    if (r >= c.upper) return 0.88;
    return interp_chart_point(c.f1, r);
}

// A walking interpolation over ascending x: the interval index only moves
// forward, giving the same value as the per-point search.
struct WalkingInterp {
    std::size_t j = 0;
    double operator()(const double* xp, const double* fp, std::size_t n, double x) {
        if (!(x >= xp[0])) return fp[0];
        if (x >= xp[n - 1]) return fp[n - 1];
        if (xp[j] > x) j = 0;
        while (xp[j + 1] <= x) ++j;
        return interpolate_between(xp[j], xp[j + 1], fp[j], fp[j + 1], x);
    }
};

struct WalkingChartInterp {
    std::size_t j = 0;
    double operator()(sp::ChartTable t, double x) {
        if (!(x >= t.front().x)) return t.front().v;
        if (x >= t.back().x) return t.back().v;
        if (t[j].x > x) j = 0;
        while (t[j + 1].x <= x) ++j;
        return interpolate_between(t[j].x, t[j + 1].x, t[j].v, t[j + 1].v, x);
    }
};

// Scratch of the array evaluation, per thread, grown once.
std::vector<double>& a_scratch(std::size_t n) {
    thread_local std::vector<double> v;
    if (v.size() < n) v.resize(n);
    return v;
}

void pu_array(const SandCoefs& k, const SoilMaterial& mat, std::span<const double> z, double gamma_w,
              std::optional<double> wt, const SvBreakpoints* sv_interp, std::span<double> out) {
    const std::size_t n = z.size();
    // σ'v
    if (sv_interp) {
        WalkingInterp jl;
        const double* xp = sv_interp->z_bs.data();
        const double* fp = sv_interp->sv_bs.data();
        const std::size_t m = sv_interp->z_bs.size();
        for (std::size_t i = 0; i < n; ++i) out[i] = jl(xp, fp, m, z[i]);
    } else {
        detail::sigma_v_hom_array(mat, z, gamma_w, wt, out);
    }
    const double* __restrict zp = z.data();
    double* __restrict op = out.data();
    // mean unit weight
    {
        std::size_t i = 0;
#if defined(__SSE2__)
        for (; i + 2 <= n; i += 2) _mm_storeu_pd(op + i, _mm_div_pd(_mm_loadu_pd(op + i), _mm_loadu_pd(zp + i)));
#endif
        for (; i < n; ++i) op[i] = op[i] / zp[i];
    }
    // A
    std::vector<double>& A = a_scratch(n);
    WalkingChartInterp jk, jf;
    for (std::size_t i = 0; i < n; ++i) {
        const double r = z[i] / k.b;
        if (r < k.geo_branch.lower)
            A[i] = jk(k.geo_branch.chart, r);
        else if (r >= k.geo_branch.upper)
            A[i] = 0.88;
        else
            A[i] = jf(k.geo_branch.f1, r);
    }
    // pu, two depths per vector register; each lane rounds exactly as the
    // scalar code, operation for operation, so the results are the same bits.
    const double* __restrict ap = A.data();
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128d K0 = _mm_set1_pd(k.K0), tphi = _mm_set1_pd(k.tphi), sb = _mm_set1_pd(k.sb),
                  den_a = _mm_set1_pd(k.den_a), coef_b = _mm_set1_pd(k.coef_b), b = _mm_set1_pd(k.b),
                  tb = _mm_set1_pd(k.tb), ta = _mm_set1_pd(k.ta), tphisb_ta = _mm_set1_pd(k.tphisb_ta),
                  kab = _mm_set1_pd(k.kab), k0b = _mm_set1_pd(k.k0b), p8m1 = _mm_set1_pd(k.p8m1),
                  p4 = _mm_set1_pd(k.p4);
    for (; i + 2 <= n; i += 2) {
        const __m128d zz = _mm_loadu_pd(zp + i);
        const __m128d gam = _mm_loadu_pd(op + i);
        const __m128d k0z = _mm_mul_pd(K0, zz);
        const __m128d term_a = _mm_div_pd(_mm_mul_pd(_mm_mul_pd(k0z, tphi), sb), den_a);
        const __m128d term_b = _mm_mul_pd(coef_b, _mm_add_pd(b, _mm_mul_pd(_mm_mul_pd(zz, tb), ta)));
        const __m128d term_c = _mm_mul_pd(_mm_mul_pd(k0z, tb), tphisb_ta);
        const __m128d pst =
            _mm_mul_pd(_mm_mul_pd(gam, zz), _mm_sub_pd(_mm_add_pd(_mm_add_pd(term_a, term_b), term_c), kab));
        const __m128d psd = _mm_add_pd(_mm_mul_pd(_mm_mul_pd(_mm_mul_pd(kab, gam), zz), p8m1),
                                       _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(_mm_mul_pd(k0b, gam), zz), tphi), p4));
        // min2(pst, psd) = psd < pst ? psd : pst, which is _mm_min_pd(psd, pst).
        _mm_storeu_pd(op + i, _mm_mul_pd(_mm_loadu_pd(ap + i), _mm_min_pd(psd, pst)));
    }
#endif
    for (; i < n; ++i) op[i] = pu_from_coefs(k, zp[i], op[i], ap[i]);
}

double pu_at_point(const SandCoefs& k, const SoilMaterial& mat, double z, double gamma_w, std::optional<double> wt,
                const SvBreakpoints* sv_interp) {
    double sv;
    if (sv_interp) {
        sv = interp_point(sv_interp->z_bs.data(), sv_interp->sv_bs.data(), sv_interp->z_bs.size(), z);
    } else {
        sv = mat_i_sigma(&mat, z, gamma_w, wt);
    }
    const double gam = sv / z;
    return pu_from_coefs(k, z, gam, a_at_ratio(k.geo_branch, z / k.b));
}

struct SearchScratch {
    std::vector<double> z, pu, seg, Fc;
    SearchScratch() : z(NPTS), pu(NPTS), seg(NPTS), Fc(NPTS) {}
};

}  // namespace

void detail::sigma_v_hom_array(const SoilMaterial& mat, std::span<const double> z, double gamma_w, std::optional<double> wt,
                        std::span<double> out) {
    const double g_un = mat.gamma_unsat;
    const std::size_t n = z.size();
    if (!wt) {
        for (std::size_t i = 0; i < n; ++i) out[i] = g_un * z[i];
        return;
    }
    const double w = *wt;
    const double g_below = static_cast<double>(mat.gamma_sat) - gamma_w;
    for (std::size_t i = 0; i < n; ++i) out[i] = z[i] > w ? (g_un * w) + (g_below * (z[i] - w)) : g_un * z[i];
}

void detail::pu_sand_hom_array(const SoilMaterial& mat, double b, std::span<const double> z, double gamma_w,
                        std::optional<double> wt, std::string_view loading, const SvBreakpoints* sv_interp,
                        std::span<double> out) {
    pu_array(sand_coefs(mat, b, loading), mat, z, gamma_w, wt, sv_interp, out);
}

double detail::pu_sand_hom_point(const SoilMaterial& mat, double b, double z, double gamma_w, std::optional<double> wt,
                          std::string_view loading, const SvBreakpoints* sv_interp) {
    return pu_at_point(sand_coefs(mat, b, loading), mat, z, gamma_w, wt, sv_interp);
}

namespace {

// A number from 0 to cap.
bool within(double x, double cap) { return x >= 0.0 && x <= cap; }

// Every value of the tables of A well above zero.
bool tables_positive(const sp::GeoBranch& g) {
    for (const sp::ChartTable t : {g.chart, g.f1})
        for (const auto& row : t)
            if (!(row.v >= 1e-3 && row.v <= 1e3)) return false;
    return true;
}

// Whether every pu of a search with these coefficients is a finite number
// of at least zero, so that no trapezoid is negative and the running
// integral never falls: then the crossing is the first step that reaches
// the target, and a chunk need not be reckoned past it. It holds when every
// factor of the wedge and the flow around is a modest number of at least
// zero, the wedge's tan β / tan(β − φ) is at least its KA (so that the
// shallow wedge's bracket stays at least zero, each rounding being
// monotonic), the tables of A are positive, the depths stay modest and the
// effective stress never falls below zero.
bool never_negative(const SandCoefs& k, const SoilMaterial& mat, std::optional<double> wt, double gamma_w,
                    const SvBreakpoints* sv_interp, double step, double max_search) {
    constexpr double CAP = 1e30;
    for (double c : {k.b, k.K0, k.KA, k.tb, k.ta, k.tphi, k.sb, k.kab, k.k0b, k.coef_b, k.tphisb_ta, k.p8m1, k.p4})
        if (!within(c, CAP)) return false;
    if (!(k.b > 0.0 && k.den_a >= 1.0 / CAP && k.den_a <= CAP && k.coef_b >= k.KA)) return false;
    if (!tables_positive(k.geo_branch)) return false;
    if (!(step >= 1e-12 && max_search + static_cast<double>(NPTS) * step <= 1e6)) return false;
    if (sv_interp) return sv_interp->rising && sv_interp->stress_rising;
    const double g_below = static_cast<double>(mat.gamma_sat) - gamma_w;
    return within(mat.gamma_unsat, CAP) && (!wt || (within(*wt, CAP) && within(g_below, CAP)));
}

// The root in a chunk: (z at the crossing step − step) + frac·step, the
// crossing step idx found, F0 the integral before it.
double root_at(const SearchScratch& r, std::size_t idx, double F0, double target, double step) {
    const double s = r.seg[idx];
    const double frac = s > 0 ? (target - F0) / s : 0.0;
    return (r.z[idx] - step) + frac * step;
}

}  // namespace

std::optional<double> detail::find_equiv_depth_sand_vec(const SoilMaterial& mat, double b, double target, double gamma_w,
                                                 std::optional<double> wt, std::string_view loading,
                                                 const SoilLayers* layers, double step, double max_search) {
    SvProfile prof;
    if (layers) prof = detail::sv_breakpoints(*layers, wt, gamma_w, max_search);
    const SvBreakpoints* sv_interp = prof.get();
    const SandCoefs k = sand_coefs(mat, b, loading);
    const bool vectorized = EQ_SAND_VECTORIZED.get();
    // Reckoned a block at a time where the integral cannot fall, else whole.
    const std::size_t block =
        !plain_path() && never_negative(k, mat, wt, gamma_w, sv_interp, step, max_search) ? 250 : NPTS;
    thread_local SearchScratch r;
    double F_run = 0.0, pu_prev = 0.0, z0 = 0.0;
    while (z0 < max_search) {
        double acc = 0.0;
        for (std::size_t from = 0; from < NPTS; from += block) {
            const std::size_t to = from + block;
            double* __restrict zr = r.z.data();
            for (std::size_t i = from; i < to; ++i) zr[i] = z0 + (static_cast<double>(i + 1) * step);
            const std::span<const double> zs(r.z.data() + from, block);
            const std::span<double> pus(r.pu.data() + from, block);
            if (vectorized) {
                pu_array(k, mat, zs, gamma_w, wt, sv_interp, pus);
            } else {
                for (std::size_t i = from; i < to; ++i) r.pu[i] = pu_at_point(k, mat, r.z[i], gamma_w, wt, sv_interp);
            }
            for (std::size_t i = from; i < to; ++i) {
                const double left_side = i == 0 ? pu_prev : r.pu[i - 1];
                r.seg[i] = (0.5 * (left_side + r.pu[i])) * step;
                acc = acc + r.seg[i];
                r.Fc[i] = F_run + acc;
                // Rising, the integral first reaches the target here.
                if (block < NPTS && r.Fc[i] >= target) return root_at(r, i, i > 0 ? r.Fc[i - 1] : F_run, target, step);
            }
        }
        if (r.Fc[NPTS - 1] >= target) {
            const std::size_t idx = bisect_left(r.Fc.data(), NPTS, target);
            return root_at(r, idx, idx > 0 ? r.Fc[idx - 1] : F_run, target, step);
        }
        F_run = r.Fc[NPTS - 1];
        pu_prev = r.pu[NPTS - 1];
        z0 = z0 + (static_cast<double>(NPTS) * step);
    }
    return std::nullopt;
}

}  // namespace kelvara::core::layering
