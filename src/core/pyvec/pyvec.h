// Vectorised p-y evaluation: one curve function at many deflections
// (pofy_vec, p_vec, es_vec) and many curve functions at one deflection each
// (PofyBatch, batch.h), with results that are, element by element, the very
// doubles the scalar curve functions return, and the scalar functions'
// errors where they fail.
//
// A curve function whose vector tag is valid (pycurves/vec_tags.h) is
// evaluated by its family's array kernel (kernels.h) over the deflections
// of the safe domain 0 < x < X_MAX; every other element, and every element
// whose kernel value is infinite or NaN, is evaluated again by the scalar
// function, in increasing index order, so that its value or its error
// stands. An untagged function is evaluated by its scalar function alone.
//
// Floating-point exceptions are held (no trap, flags restored) on the
// calling thread while the kernels run. Nothing is kept between calls; the
// functions may run on any number of threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/pycurves/py_records.h"

namespace kelvara::core::pyvec {

using pycurves::CurveFn;
using pycurves::CurveFnPtr;
using pycurves::PyCurve;

// Upper end (exclusive) of the deflections a kernel evaluates.
inline constexpr double X_MAX = 1e30;
// The smallest family group a batch gives to an array kernel (batch.h).
inline constexpr std::size_t MIN_GROUP = 64;

// A row-major array of doubles with its shape; an empty shape is a single
// number.
struct NdArray {
    std::vector<std::size_t> shape;
    std::vector<double> data;

    static NdArray scalar(double v) { return {{}, {v}}; }
    static NdArray vector(std::vector<double> v) {
        const std::size_t n = v.size();
        return {{n}, std::move(v)};
    }
};

// A shape as a tuple is written: "(5,)", "()", "(4, 1)".
std::string shape_text(std::span<const std::size_t> shape);

// fn at every element of x: element i is fn(x[i]).
std::vector<double> pofy_vec(const CurveFn& fn, std::span<const double> x);
double pofy_vec(const CurveFn& fn, double x);
NdArray pofy_vec(const CurveFn& fn, const NdArray& x);

// The curve's reaction PyCurve::p at every element of y.
std::vector<double> p_vec(const PyCurve& c, std::span<const double> y);
NdArray p_vec(const PyCurve& c, const NdArray& y);

// The curve's secant modulus PyCurve::es at every element of y.
std::vector<double> es_vec(const PyCurve& c, std::span<const double> y);
NdArray es_vec(const PyCurve& c, const NdArray& y);

// Whether batches may use the all-family kernel: true unless the
// environment variable KELVARA_PYVEC_NB was exactly "0" when this was first
// asked (it is read once per process). Results are the same either way, save
// the wrapped rows of minline curves (batch.h).
bool compiled_path_on();

// The mode of the full-plateau rule of the modified stiff clay without free
// water that the kernels apply (0 off, 1 on, 2 only where the initial
// modulus is zero), from the curve builders' switch.
std::int64_t nfw_mode();

namespace detail {
// The reading of KELVARA_PYVEC_NB: null (unset) and every text but "0" keep
// the compiled path on.
bool compiled_switch_from(const char* text);
}  // namespace detail

}  // namespace kelvara::core::pyvec
