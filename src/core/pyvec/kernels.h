// The exact element-wise primitives, the family array kernels and their
// table, and the all-family kernel.
//
// An array kernel evaluates one family over a span of deflections, each
// with its own parameter row: row i starts at P + i * stride, so a stride
// of 0 gives every element the same parameters (one curve at many
// deflections). The composite families (minline, minp2, p1) read their
// sub-functions through evaluators S, each of which gives the sub-function
// of every element at that element's deflection. A kernel evaluates an
// element outside the safe domain 0 < x < X_MAX at the deflection 1.0 in
// its place (so do the sub-function evaluators), and tells whether every
// element was inside the domain with a finite value: the caller then has
// nothing to recompute. Kernels raise nothing for any double and write only
// `out`.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/pycurves/families.h"
#include "core/pycurves/vec_tags.h"

namespace kelvara::core::pyvec::detail {

using pycurves::FamilyTraits;
using pycurves::TagFamily;
using pycurves::family::Exponents;

// The primitives: new arrays, element by element. pw raises b[i] to e (or
// e[i]) by the C library's pow; pmin gives b[i] where b[i] < a[i], else
// a[i]; pmax b[i] where b[i] > a[i], else a[i]; clamp v[i] where
// v[i] > 0.0, else +0.0.
std::vector<double> pw(std::span<const double> b, double e);
std::vector<double> pw(std::span<const double> b, std::span<const double> e);
std::vector<double> pmin(std::span<const double> a, std::span<const double> b);
std::vector<double> pmin(std::span<const double> a, double b);
std::vector<double> pmin(double a, std::span<const double> b);
std::vector<double> pmax(std::span<const double> a, std::span<const double> b);
std::vector<double> pmax(std::span<const double> a, double b);
std::vector<double> pmax(double a, std::span<const double> b);
std::vector<double> clamp(std::span<const double> v);

// The evaluator of one sub-function position of a composite kernel.
class SubEval {
public:
    virtual ~SubEval() = default;
    // out[i] = the sub-function of element i at x[i]; may throw what that
    // sub-function throws.
    virtual void eval(std::span<const double> x, std::span<double> out) const = 0;
};

using ArrayKernel = bool (*)(std::span<const double> x, const double* P, std::size_t stride,
                             std::span<const SubEval* const> S, std::span<double> out);

inline bool in_domain(double x) { return x > 0.0 && x < 1e30; }

// A family's row of the kernel table: its array kernel and its shape.
struct KernelEntry {
    ArrayKernel kernel;
    FamilyTraits traits;
};

// The kernel table, in TagFamily order; fixed at compile time.
const KernelEntry& kernel_entry(TagFamily f);

// The all-family kernel. For every node i in order: ok[i] = 0 and
// out[i] = 0.0 unless 0 < x[i] < xmax and code[i] is 0 to 20; otherwise the
// family's value v of row P + i * N_PACKED_PARAM, replaced by w = wv[i]*x[i]
// unless v < w when wrap[i] is 1; ok[i] = 1 when that is finite. The wrap
// takes the minimum before the finiteness test, so a NaN or infinite inner
// value of a wrapped row gives w with ok 1.
void eval_all(std::span<const std::int64_t> code, const double* P, std::span<const std::int64_t> wrap,
              std::span<const double> wv, std::span<const double> x, const Exponents& e, std::int64_t nfwk,
              double xmax, std::span<double> out, std::span<std::int64_t> ok);

}  // namespace kelvara::core::pyvec::detail
