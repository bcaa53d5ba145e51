#include "core/pyvec/kernels.h"

#include <cmath>
#include <vector>

#include "core/pyvec/eval_row.h"
#include "core/pyvec/pyvec.h"

namespace kelvara::core::pyvec::detail {

namespace {

using pycurves::family::clamp0;
using pycurves::family::EXPONENTS;
using pycurves::family::max2;
using pycurves::family::min2;
using pycurves::family::NfwMode;

// Calls f once per index, in increasing order, before returning, so the lambdas below may capture
// their arguments by reference.
template <class F>
std::vector<double> each(std::size_t n, F f) {
    std::vector<double> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = f(i);
    return out;
}

// The kernel of a family with a compiled code: its formula at every element.
// One pass: the placeholder, the formula and the test of the element.
template <std::int64_t Code>
bool family_kernel(std::span<const double> x, const double* P, std::size_t stride, std::span<const SubEval* const>,
                   std::span<double> out) {
    // in_domain has 1e30 written out as a literal; this stops the build if X_MAX is changed
    // without it.
    static_assert(X_MAX == 1e30);
    const NfwMode mode = static_cast<NfwMode>(nfw_mode());
    bool known;
    bool good = true;
    for (std::size_t i = 0; i < x.size(); ++i) {
        // NaN fails both comparisons in in_domain, so it counts as outside like zero and negative
        // deflections.
        const bool in = in_domain(x[i]);
        const double v = eval_row(Code, in ? x[i] : 1.0, P + i * stride, EXPONENTS, mode, known);
        out[i] = v;
        // The & operators do not short-circuit, so the loop has no early exit and every element is
        // written. For x = -2 the value stored is the finite one at 1.0, and only the false flag
        // shows that it must be replaced.
        good = good & in & std::isfinite(v);
    }
    return good;
}

// The deflections a composite kernel and its sub-function evaluators see.
struct Placed {
    // Copies only when some element lies outside the domain; otherwise view stays on the caller's
    // span. For {0.5, -1.0} the view reads {0.5, 1.0} and all_in is false.
    explicit Placed(std::span<const double> x) : all_in(true), view(x) {
        for (double xi : x) all_in = all_in && in_domain(xi);
        if (all_in) return;
        copy.assign(x.begin(), x.end());
        for (double& xi : copy)
            if (!in_domain(xi)) xi = 1.0;
        view = copy;
    }
    bool all_in;
    std::vector<double> copy;
    // May point into this object's own copy, so a Placed has to stay where it was built; the
    // kernels keep it as a local.
    std::span<const double> view;
};

// True for an empty span, so a kernel given no elements reports success.
bool all_finite(std::span<const double> v) {
    bool good = true;
    for (double e : v) good = good & std::isfinite(e);
    return good;
}

bool minline_kernel(std::span<const double> x, const double* P, std::size_t stride, std::span<const SubEval* const> S,
                    std::span<double> out) {
    const Placed in(x);
    S[0]->eval(in.view, out);
    // The first parameter of the row is the slope of the line, taken at the same placed deflection
    // as the sub-function. With slope 200 and x = 0.01 the line gives 2.0, so a sub-function value
    // of 3.5 becomes 2.0. A NaN sub-function value also gives the line, since min2 takes its
    // second argument only where that is smaller.
    for (std::size_t i = 0; i < x.size(); ++i) out[i] = min2(P[i * stride] * in.view[i], out[i]);
    return in.all_in && all_finite(out);
}

bool minp2_kernel(std::span<const double> x, const double*, std::size_t, std::span<const SubEval* const> S,
                  std::span<double> out) {
    const Placed in(x);
    // The first sub-function already occupies out, so the second needs its own array.
    std::vector<double> b(x.size());
    S[0]->eval(in.view, out);
    S[1]->eval(in.view, b);
    // Each value is clamped before the minimum: -3 and 5 give min(0, 5) = 0.
    for (std::size_t i = 0; i < x.size(); ++i) out[i] = min2(clamp0(out[i]), clamp0(b[i]));
    return in.all_in && all_finite(out);
}

bool p1_kernel(std::span<const double> x, const double*, std::size_t, std::span<const SubEval* const> S,
               std::span<double> out) {
    const Placed in(x);
    S[0]->eval(in.view, out);
    // clamp0 turns a NaN into 0.0 as well, so the finiteness test below sees the clamped value and
    // not the raw one.
    for (std::size_t i = 0; i < x.size(); ++i) out[i] = clamp0(out[i]);
    return in.all_in && all_finite(out);
}

constexpr const FamilyTraits& tr(TagFamily f) { return pycurves::family_traits(f); }

// In TagFamily order.
constexpr std::array<KernelEntry, pycurves::N_TAG_FAMILY> KERNEL{{
    {family_kernel<0>, tr(TagFamily::zero_case)},
    {family_kernel<1>, tr(TagFamily::soft_s)},
    {family_kernel<2>, tr(TagFamily::soft_c)},
    {family_kernel<3>, tr(TagFamily::soft_ct)},
    {family_kernel<4>, tr(TagFamily::fw_s)},
    {family_kernel<5>, tr(TagFamily::fw_c)},
    {family_kernel<6>, tr(TagFamily::lin_fw)},
    {family_kernel<7>, tr(TagFamily::nfw)},
    {family_kernel<8>, tr(TagFamily::sand)},
    {family_kernel<9>, tr(TagFamily::api)},
    {family_kernel<10>, tr(TagFamily::elastic)},
    {family_kernel<11>, tr(TagFamily::lin3)},
    {family_kernel<12>, tr(TagFamily::silt1)},
    {family_kernel<13>, tr(TagFamily::silt2)},
    {family_kernel<14>, tr(TagFamily::silt3)},
    {family_kernel<15>, tr(TagFamily::silt_lin)},
    {family_kernel<16>, tr(TagFamily::liq)},
    {family_kernel<18>, tr(TagFamily::weak)},
    {family_kernel<19>, tr(TagFamily::strong)},
    {minp2_kernel, tr(TagFamily::minp2)},
    {p1_kernel, tr(TagFamily::p1)},
    {family_kernel<17>, tr(TagFamily::grollins)},
    {family_kernel<20>, tr(TagFamily::line_only)},
    {minline_kernel, tr(TagFamily::minline)},
}};

// Every family with a compiled code has the kernel of that code.
constexpr bool kernel_codes_match() {
    // Compares the traits stored in row f with those of family f, so a row moved out of TagFamily
    // order fails the build wherever the two codes differ.
    for (std::size_t f = 0; f < KERNEL.size(); ++f)
        if (KERNEL[f].traits.compiled_code != pycurves::detail::FAMILY_TRAITS[f].compiled_code) return false;
    return true;
}
static_assert(kernel_codes_match());

}  // namespace

std::vector<double> pw(std::span<const double> b, double e) {
    return each(b.size(), [&](std::size_t i) { return std::pow(b[i], e); });
}
// The result has the length of b, and e must be at least as long; the two-array forms of pmin and
// pmax likewise take their length from a.
std::vector<double> pw(std::span<const double> b, std::span<const double> e) {
    return each(b.size(), [&](std::size_t i) { return std::pow(b[i], e[i]); });
}
std::vector<double> pmin(std::span<const double> a, std::span<const double> b) {
    return each(a.size(), [&](std::size_t i) { return min2(a[i], b[i]); });
}
std::vector<double> pmin(std::span<const double> a, double b) {
    return each(a.size(), [&](std::size_t i) { return min2(a[i], b); });
}
// The argument order matters for NaN and for signed zeros: pmin(1.0, NaN) gives 1.0, but pmin(NaN,
// 1.0) gives NaN.
std::vector<double> pmin(double a, std::span<const double> b) {
    return each(b.size(), [&](std::size_t i) { return min2(a, b[i]); });
}
std::vector<double> pmax(std::span<const double> a, std::span<const double> b) {
    return each(a.size(), [&](std::size_t i) { return max2(a[i], b[i]); });
}
std::vector<double> pmax(std::span<const double> a, double b) {
    return each(a.size(), [&](std::size_t i) { return max2(a[i], b); });
}
std::vector<double> pmax(double a, std::span<const double> b) {
    return each(b.size(), [&](std::size_t i) { return max2(a, b[i]); });
}
std::vector<double> clamp(std::span<const double> v) {
    return each(v.size(), [&](std::size_t i) { return clamp0(v[i]); });
}

// The enum value is the index and is not checked, so f must be one of the N_TAG_FAMILY families.
const KernelEntry& kernel_entry(TagFamily f) { return KERNEL[static_cast<std::size_t>(f)]; }

void eval_all(std::span<const std::int64_t> code, const double* P, std::span<const std::int64_t> wrap,
              std::span<const double> wv, std::span<const double> x, const Exponents& e, std::int64_t nfwk,
              double xmax, std::span<double> out, std::span<std::int64_t> ok) {
    const NfwMode mode = static_cast<NfwMode>(nfwk);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double xi = x[i];
        // Starts false so that a deflection that never reaches eval_row takes the same refusal
        // branch as an unknown code.
        bool known = false;
        double v = 0.0;
        if (xi > 0.0 && xi < xmax) v = eval_row(code[i], xi, P + i * pycurves::N_PACKED_PARAM, e, mode, known);
        if (!known) {
            out[i] = 0.0;
            ok[i] = 0;
            continue;
        }
        if (wrap[i] == 1) v = min2(wv[i] * xi, v);
        out[i] = v;
        // A refused node has out 0.0, but a formula that gave infinity or NaN leaves that value in
        // out, so callers have to go by ok.
        ok[i] = std::isfinite(v) ? 1 : 0;
    }
}

}  // namespace kelvara::core::pyvec::detail
