/*
 * Evaluates one curve at many deflections by running an array kernel first and the scalar function
 * only where the kernel's answer cannot stand. Secant moduli are built on reactions, and reactions
 * on pofy_vec, which looks up the kernel by the function's tag. For composite tags the kernel
 * calls back into pofy_vec through OneFn, so sub-functions get the same scalar fallback before
 * they are combined. The only lasting state is the compiled-path switch.
 */
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/pycurves/clay_stiff_nfw.h"
#include "core/pyvec/fp_hold.h"
#include "core/pyvec/kernels.h"
#include "core/pyvec/pyvec.h"

namespace kelvara::core::pyvec {

namespace {

using detail::in_domain;

// A sub-function of a composite tag, evaluated by pofy_vec itself.
class OneFn final : public detail::SubEval {
public:
    explicit OneFn(const CurveFn& fn) : fn_(fn) {}
    // Runs inside the outer kernel's floating-point hold. The nested call's own hold ends before
    // its scalar fallback, but the outer one is still in force there.
    void eval(std::span<const double> x, std::span<double> out) const override {
        const std::vector<double> v = pofy_vec(fn_, x);
        std::copy(v.begin(), v.end(), out.begin());
    }

private:
    // Not owned: the sub-function belongs to the tag and must outlive this object.
    const CurveFn& fn_;
};

// The elements of y at the indices idx.
std::vector<double> gather(std::span<const double> y, const std::vector<std::size_t>& idx) {
    std::vector<double> g(idx.size());
    for (std::size_t k = 0; k < idx.size(); ++k) g[k] = y[idx[k]];
    return g;
}

}  // namespace

std::string shape_text(std::span<const std::size_t> shape) {
    std::string s = "(";
    for (std::size_t k = 0; k < shape.size(); ++k) {
        if (k > 0) s += ", ";
        s += std::to_string(shape[k]);
    }
    if (shape.size() == 1) s += ",";
    return s + ")";
}

// The null test has to come first, because a string_view cannot be built from a null pointer. Only
// the exact text counts: "00" keeps the path on.
bool detail::compiled_switch_from(const char* text) { return !(text && std::string_view(text) == "0"); }

bool compiled_path_on() {
    // Initialisation of a local static is thread-safe, so concurrent first callers agree on one
    // reading.
    static const bool on = detail::compiled_switch_from(std::getenv("KELVARA_PYVEC_NB"));
    return on;
}

std::int64_t nfw_mode() { return static_cast<std::int64_t>(pycurves::NFWK_MODE); }

std::vector<double> pofy_vec(const CurveFn& fn, std::span<const double> x) {
    const std::size_t n = x.size();
    std::vector<double> v(n);
    const pycurves::VecTag* tag = fn.valid_tag();
    if (!tag) {
        for (std::size_t i = 0; i < n; ++i) v[i] = fn(x[i]);
        return v;
    }
    const detail::KernelEntry& k = detail::kernel_entry(tag->family);
    std::vector<OneFn> subs;
    // S stores pointers to the elements of subs, so subs must not reallocate while it is filled.
    subs.reserve(tag->sub.size());
    std::vector<const detail::SubEval*> S;
    for (const CurveFnPtr& s : tag->sub) {
        subs.emplace_back(*s);
        S.push_back(&subs.back());
    }
    bool good;
    {
        // The inner block ends the hold before the scalar calls below, which therefore run in the
        // caller's own floating-point environment.
        const detail::FpHold hold;
        good = k.kernel(x, tag->prm.begin(), 0, S, v);
    }
    // The flag covers the whole array, so each element is tested again. The domain test is needed
    // besides the finiteness test, because an element computed at 1.0 usually looks finite.
    if (!good)
        for (std::size_t i = 0; i < n; ++i)
            if (!(in_domain(x[i]) && std::isfinite(v[i]))) v[i] = fn(x[i]);
    return v;
}

double pofy_vec(const CurveFn& fn, double x) { return pofy_vec(fn, std::span<const double>(&x, 1))[0]; }

NdArray pofy_vec(const CurveFn& fn, const NdArray& x) { return {x.shape, pofy_vec(fn, std::span<const double>(x.data))}; }

std::vector<double> p_vec(const PyCurve& c, std::span<const double> y) {
    const std::size_t n = y.size();
    std::vector<double> ay(n), out(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) ay[i] = std::fabs(y[i]);
    // Curves are called with |y|, and the sign only picks the curve. With p_up_of_y set, y =
    // {-0.2, 0, 0.3} puts index 0 in down and 2 in up, and index 1 keeps its 0.0; without it,
    // index 0 goes to up too.
    std::vector<std::size_t> up, down;
    for (std::size_t i = 0; i < n; ++i) {
        if (ay[i] <= 0.0) continue;  // +0.0 and -0.0; NaN is evaluated
        (c.p_up_of_y && y[i] < 0.0 ? down : up).push_back(i);
    }
    auto run = [&](const CurveFn& fn, const std::vector<std::size_t>& idx) {
        if (idx.empty()) return;
        const std::vector<double> v = pofy_vec(fn, gather(ay, idx));
        // Unless the curve allows negative values, a negative or NaN result becomes 0.0.
        for (std::size_t k = 0; k < idx.size(); ++k)
            out[idx[k]] = (c.negative_allowed || v[k] > 0.0) ? v[k] : 0.0;
    };
    // p_of_y is dereferenced even when up is empty, so it must be set.
    run(*c.p_of_y, up);
    if (c.p_up_of_y) run(*c.p_up_of_y, down);
    return out;
}

NdArray p_vec(const PyCurve& c, const NdArray& y) { return {y.shape, p_vec(c, std::span<const double>(y.data))}; }

std::vector<double> es_vec(const PyCurve& c, std::span<const double> y) {
    const std::size_t n = y.size();
    std::vector<double> out(n, 0.0);
    std::vector<std::size_t> large;
    for (std::size_t i = 0; i < n; ++i) {
        // Tiny deflections go to the scalar es instead of being divided by. NaN fails this test
        // and takes the division path.
        if (std::fabs(y[i]) < 1e-12)
            out[i] = c.es(y[i]);
        else
            large.push_back(i);
    }
    if (large.empty()) return out;
    const std::vector<double> yl = gather(y, large);
    const std::vector<double> p = p_vec(c, yl);
    const detail::FpHold hold;
    const double els = c.es_line_scaled;
    const bool line = els > 0.0;
    // Slightly below the line's slope, so that rounding in p / |y| does not hide a point on the
    // line. For a slope of 1000, t is 999.999999, and a secant of 999.9999995 still returns
    // es_initial.
    const double t = els * 0.999999999;
    for (std::size_t k = 0; k < large.size(); ++k) {
        const double sec = p[k] / std::fabs(yl[k]);
        out[large[k]] = (line && sec >= t) ? c.es_initial : sec;
    }
    return out;
}

NdArray es_vec(const PyCurve& c, const NdArray& y) { return {y.shape, es_vec(c, std::span<const double>(y.data))}; }

}  // namespace kelvara::core::pyvec
