#include "core/pycurves/earth_pressure.h"

#include <gmp.h>
#include <mpfr.h>

#include <cmath>

#include "core/pycurves/sand_numerik.h"

namespace kelvara::core::pycurves {

using sand_num::power;
using sand_num::tan_;

double detail::Ka_rankine(double phi_deg) {
    const double h = phi_deg / 2.0;
    return power(tan_(to_rad(45.0 - h)), 2);
}

double detail::Kp_rankine(double phi_deg) {
    const double h = phi_deg / 2.0;
    return power(tan_(to_rad(45.0 + h)), 2);
}

namespace {

// Decimal floating point of 40 significant digits, rounding half to even:
// the value is c * 10^e with an exact integer c.
constexpr unsigned long PRECISION_DIGITS = 40;

struct Mpz {
    mpz_t v;
    Mpz() { mpz_init(v); }
    explicit Mpz(long x) { mpz_init_set_si(v, x); }
    Mpz(const Mpz& o) { mpz_init_set(v, o.v); }
    Mpz& operator=(const Mpz& o) {
        mpz_set(v, o.v);
        return *this;
    }
    ~Mpz() { mpz_clear(v); }
};

struct Dec {
    Mpz c;
    long e = 0;
};

// Exact number of decimal digits of |z| (1 for zero).
unsigned long digits(const mpz_t z) {
    unsigned long d = mpz_sizeinbase(z, 10);
    if (d > 1) {
        Mpz p;
        mpz_ui_pow_ui(p.v, 10, d - 1);
        if (mpz_cmpabs(z, p.v) < 0) --d;
    }
    return d;
}

// Rounds to PRECISION_DIGITS digits; `sticky` says the true magnitude lies slightly
// above |c| * 10^e (a discarded non-zero remainder), which settles ties.
void round_dec(Dec& x, bool sticky = false) {
    const unsigned long d = digits(x.c.v);
    if (d <= PRECISION_DIGITS) return;
    const unsigned long drop = d - PRECISION_DIGITS;
    const int sign = mpz_sgn(x.c.v);
    Mpz mag, scale_factor, q, r, half;
    mpz_abs(mag.v, x.c.v);
    mpz_ui_pow_ui(scale_factor.v, 10, drop);
    mpz_tdiv_qr(q.v, r.v, mag.v, scale_factor.v);
    mpz_tdiv_q_ui(half.v, scale_factor.v, 2);
    const int cmp = mpz_cmp(r.v, half.v);
    const bool upward = cmp > 0 || (cmp == 0 && (sticky || mpz_odd_p(q.v)));
    long e = x.e + static_cast<long>(drop);
    if (upward) {
        mpz_add_ui(q.v, q.v, 1);
        if (digits(q.v) > PRECISION_DIGITS) {
            mpz_tdiv_q_ui(q.v, q.v, 10);
            ++e;
        }
    }
    if (sign < 0) mpz_neg(q.v, q.v);
    mpz_swap(x.c.v, q.v);
    x.e = e;
}

// The exact decimal value of a finite double.
Dec dec_from_double(double v) {
    Dec x;
    int q = 0;
    const double m = std::frexp(v, &q);  // v = m * 2^q, 0.5 <= |m| < 1
    const double mi = std::ldexp(m, 53);
    q -= 53;
    mpz_set_d(x.c.v, mi);
    if (q >= 0) {
        mpz_mul_2exp(x.c.v, x.c.v, static_cast<unsigned long>(q));
    } else {
        Mpz p5;
        mpz_ui_pow_ui(p5.v, 5, static_cast<unsigned long>(-q));
        mpz_mul(x.c.v, x.c.v, p5.v);
        x.e = q;
    }
    return x;
}

// Brings a and b to the smaller exponent, exactly.
void align_exponents(const Dec& a, const Dec& b, Mpz& ca, Mpz& cb, long& e) {
    ca = a.c;
    cb = b.c;
    e = a.e < b.e ? a.e : b.e;
    Mpz p;
    if (a.e > e) {
        mpz_ui_pow_ui(p.v, 10, static_cast<unsigned long>(a.e - e));
        mpz_mul(ca.v, ca.v, p.v);
    }
    if (b.e > e) {
        mpz_ui_pow_ui(p.v, 10, static_cast<unsigned long>(b.e - e));
        mpz_mul(cb.v, cb.v, p.v);
    }
}

Dec multiply(const Dec& a, const Dec& b) {
    Dec r;
    mpz_mul(r.c.v, a.c.v, b.c.v);
    r.e = a.e + b.e;
    round_dec(r);
    return r;
}

Dec add_entry(const Dec& a, const Dec& b) {
    Dec r;
    Mpz ca, cb;
    align_exponents(a, b, ca, cb, r.e);
    mpz_add(r.c.v, ca.v, cb.v);
    round_dec(r);
    return r;
}

Dec subtract(const Dec& a, const Dec& b) {
    Dec r;
    Mpz ca, cb;
    align_exponents(a, b, ca, cb, r.e);
    mpz_sub(r.c.v, ca.v, cb.v);
    round_dec(r);
    return r;
}

// a / n for a positive integer n, correctly rounded.
Dec divide_rounded(const Dec& a, unsigned long n) {
    Dec r;
    if (mpz_sgn(a.c.v) == 0) return r;
    const long dn = static_cast<long>(digits(Mpz(static_cast<long>(n)).v));
    const long da = static_cast<long>(digits(a.c.v));
    long s = static_cast<long>(PRECISION_DIGITS) + 2 + dn - da;
    if (s < 0) s = 0;
    Mpz mag, p, rem;
    mpz_abs(mag.v, a.c.v);
    mpz_ui_pow_ui(p.v, 10, static_cast<unsigned long>(s));
    mpz_mul(mag.v, mag.v, p.v);
    mpz_tdiv_qr_ui(r.c.v, rem.v, mag.v, n);
    r.e = a.e - s;
    round_dec(r, mpz_sgn(rem.v) != 0);
    if (mpz_sgn(a.c.v) < 0) mpz_neg(r.c.v, r.c.v);
    return r;
}

// Sign of |a| - |b|, exactly.
int compare_abs(const Dec& a, const Dec& b) {
    Mpz ca, cb;
    long e = 0;
    align_exponents(a, b, ca, cb, e);
    return mpz_cmpabs(ca.v, cb.v);
}

Dec abs_dec(const Dec& a) {
    Dec r = a;
    mpz_abs(r.c.v, r.c.v);
    return r;
}

// Beyond this magnitude the series needs more terms than is reasonable to
// sum (their count grows with |x|); the cosine is then rounded directly,
// which is what the series approximates.
constexpr double SERIES_LIMIT = 1.0e4;

double cos_mpfr(double x) {
    mpfr_t m;
    mpfr_init2(m, 53);
    mpfr_set_d(m, x, MPFR_RNDN);
    mpfr_cos(m, m, MPFR_RNDN);
    const double r = mpfr_get_d(m, MPFR_RNDN);
    mpfr_clear(m);
    return r;
}

}  // namespace

double detail::exact_cos(double x) {
    const double c = sand_num::cos_(x);
    if (std::isnan(x)) throw ArithmeticError("[<class 'decimal.InvalidOperation'>]");
    if (std::fabs(x) > SERIES_LIMIT) return cos_mpfr(x);

    const Dec X = dec_from_double(x);
    const Dec x2 = multiply(X, X);
    Dec term;
    mpz_set_ui(term.c.v, 1);
    Dec total = term;
    Dec bound;
    mpz_set_ui(bound.c.v, 1);
    bound.e = -38;
    unsigned long k = 0;
    for (;;) {
        k += 2;
        Dec neg = term;
        mpz_neg(neg.c.v, neg.c.v);
        term = divide_rounded(multiply(neg, x2), k * (k - 1));
        if (mpz_sgn(term.c.v) == 0 || compare_abs(term, bound) < 0) break;
        total = add_entry(total, term);
    }

    const double candidates[3] = {c, std::nextafter(c, INFINITY), std::nextafter(c, -INFINITY)};
    double best = candidates[0];
    Dec best_d;
    for (int i = 0; i < 3; ++i) {
        const Dec d = abs_dec(subtract(dec_from_double(candidates[i]), total));
        if (i == 0 || compare_abs(d, best_d) < 0) {
            best = candidates[i];
            best_d = d;
        }
    }
    return best;
}

}  // namespace kelvara::core::pycurves
