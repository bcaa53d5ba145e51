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

template <class F>
std::vector<double> each(std::size_t n, F f) {
    std::vector<double> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = f(i);
    return out;
}

// The kernel of a family with a compiled code: its formula at every element.
template <std::int64_t Code>
void family_kernel(std::span<const double> x, const double* P, std::size_t stride, std::span<const SubEval* const>,
                   std::span<double> out) {
    const NfwMode mode = static_cast<NfwMode>(nfw_mode());
    bool known;
    for (std::size_t i = 0; i < x.size(); ++i) out[i] = eval_row(Code, x[i], P + i * stride, EXPONENTS, mode, known);
}

void minline_kernel(std::span<const double> x, const double* P, std::size_t stride, std::span<const SubEval* const> S,
                    std::span<double> out) {
    S[0]->eval(x, out);
    for (std::size_t i = 0; i < x.size(); ++i) out[i] = min2(P[i * stride] * x[i], out[i]);
}

void minp2_kernel(std::span<const double> x, const double*, std::size_t, std::span<const SubEval* const> S,
                  std::span<double> out) {
    std::vector<double> b(x.size());
    S[0]->eval(x, out);
    S[1]->eval(x, b);
    for (std::size_t i = 0; i < x.size(); ++i) out[i] = min2(clamp0(out[i]), clamp0(b[i]));
}

void p1_kernel(std::span<const double> x, const double*, std::size_t, std::span<const SubEval* const> S,
               std::span<double> out) {
    S[0]->eval(x, out);
    for (std::size_t i = 0; i < x.size(); ++i) out[i] = clamp0(out[i]);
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
    for (std::size_t f = 0; f < KERNEL.size(); ++f)
        if (KERNEL[f].traits.compiled_code != pycurves::detail::FAMILY_TRAITS[f].compiled_code) return false;
    return true;
}
static_assert(kernel_codes_match());

}  // namespace

std::vector<double> pw(std::span<const double> b, double e) {
    return each(b.size(), [&](std::size_t i) { return std::pow(b[i], e); });
}
std::vector<double> pw(std::span<const double> b, std::span<const double> e) {
    return each(b.size(), [&](std::size_t i) { return std::pow(b[i], e[i]); });
}
std::vector<double> pmin(std::span<const double> a, std::span<const double> b) {
    return each(a.size(), [&](std::size_t i) { return min2(a[i], b[i]); });
}
std::vector<double> pmin(std::span<const double> a, double b) {
    return each(a.size(), [&](std::size_t i) { return min2(a[i], b); });
}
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

const KernelEntry& kernel_entry(TagFamily f) { return KERNEL[static_cast<std::size_t>(f)]; }

void eval_all(std::span<const std::int64_t> code, const double* P, std::span<const std::int64_t> wrap,
              std::span<const double> wv, std::span<const double> x, const Exponents& e, std::int64_t nfwk,
              double xmax, std::span<double> out, std::span<std::int64_t> ok) {
    const NfwMode mode = static_cast<NfwMode>(nfwk);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double xi = x[i];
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
        ok[i] = std::isfinite(v) ? 1 : 0;
    }
}

}  // namespace kelvara::core::pyvec::detail
