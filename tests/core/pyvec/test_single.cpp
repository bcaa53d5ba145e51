// One curve function at many deflections: pofy_vec, p_vec and es_vec.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

#include "core/base/errors.h"
#include "core/pycurves/families.h"
#include "core/pycurves/py_records.h"
#include "core/pyvec/pyvec.h"
#include "pyvec_test_util.h"

namespace kelvara::core::pyvec::test {
namespace {

using pycurves::PyCurve;
namespace fam = pycurves::family;

// A soft_s function that records every deflection it is called with.
struct Recorder {
    // Grows on every call of the function, including calls that only compute expected values, so a
    // test clears it before the call it measures.
    std::vector<double> seen;
    // The lambda captures `this`, so the Recorder must outlive the returned function and stay
    // where it is. The tag repeats the formula's constants: the kernel computes from the tag and
    // the scalar from the lambda, so changing one set alone breaks the bit comparisons.
    CurveFnPtr fn(double y50 = 0.01) {
        return tagged(
            [this, y50](double y) {
                seen.push_back(y);
                return fam::soft_s(y, 1.0, y50, 1.0, 50.0, fam::EXPONENTS);
            },
            TagFamily::soft_s, {1.0, y50, 1.0, 50.0});
    }
};

// The reference values: one plain call per element, in index order, with no kernel involved.
std::vector<double> single_scalar(const CurveFn& f, const std::vector<double>& x) {
    std::vector<double> v;
    for (double xi : x) v.push_back(f(xi));
    return v;
}

TEST(PyvecSingle, TheScalarFunctionEvaluatesEveryElementOutsideTheDomain) {
    Recorder r;
    const CurveFnPtr f = r.fn();
    const std::vector<double> x = edge_deflections();
    const std::vector<double> want = single_scalar(*f, x);
    // Drops the calls that computed `want`; what remains in `seen` comes from pofy_vec alone.
    r.seen.clear();
    EXPECT_TRUE(same_bits(pofy_vec(*f, x), want));
    // Called with the very deflections, in index order; 1e-300 and the
    // double below 1e30 are the kernel's.
    const std::vector<double> outside{0.0, -0.0, -1.0, NaN, INF, -INF, 1e30, 1e31};
    // Stops here on a size mismatch, because the loop indexes `r.seen`. It compares bits since NaN
    // never equals itself and 0.0 == -0.0 would hide a lost sign.
    ASSERT_EQ(r.seen.size(), outside.size());
    for (std::size_t i = 0; i < outside.size(); ++i) EXPECT_EQ(bits(r.seen[i]), bits(outside[i])) << i;
}

TEST(PyvecSingle, EmptyScalarAndShapedInputs) {
    Recorder r;
    const CurveFnPtr f = r.fn();
    EXPECT_TRUE(pofy_vec(*f, std::vector<double>{}).empty());
    int calls = 0;
    // The comma expression counts the call, then returns 1.0.
    const CurveFnPtr plain = untagged([&](double) { return ++calls, 1.0; });
    EXPECT_TRUE(pofy_vec(*plain, std::vector<double>{}).empty());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(bits(pofy_vec(*f, 0.05)), bits((*f)(0.05)));
    // An empty shape still holds one element, unlike the empty vector above.
    const NdArray zero_d = pofy_vec(*f, NdArray::scalar(0.05));
    EXPECT_TRUE(zero_d.shape.empty());
    EXPECT_EQ(bits(zero_d.data.at(0)), bits((*f)(0.05)));
    // The flat data mixes kernel elements with 0.0 and NaN, which go to the function; each result
    // must land back at its own position and the shape must survive.
    const NdArray grid = pofy_vec(*f, NdArray{{3, 2}, {0.01, 0.02, 0.0, 0.5, 1e-300, NaN}});
    EXPECT_EQ(grid.shape, (std::vector<std::size_t>{3, 2}));
    EXPECT_TRUE(same_bits(grid.data, single_scalar(*f, {0.01, 0.02, 0.0, 0.5, 1e-300, NaN})));
}

TEST(PyvecSingle, AnInvalidTagLeavesEveryElementToTheFunction) {
    Recorder r;
    const CurveFnPtr f = r.fn(0.0);  // y50 0: a zero divisor
    ASSERT_EQ(f->valid_tag(), nullptr);
    const std::vector<double> x{0.1, 0.2, 0.3};
    pofy_vec(*f, x);
    // Equality with `x` shows one call per element, in order. Plain == is enough here as `x` has
    // no NaN or signed zero.
    EXPECT_EQ(r.seen, x);
}

TEST(PyvecSingle, ErrorsOfTheFunctionEndTheCallInIndexOrder) {
    // A tagged function that fails where its kernel gives no finite value.
    std::vector<double> seen;
    const CurveFnPtr f = tagged(
        [&](double y) -> double {
            seen.push_back(y);
            if (y <= 0.0) throw ValueError("no reaction at " + repr_float(y));
            return fam::elastic(y, 1.0, 2.0, 3.0);
        },
        TagFamily::elastic, {1.0, 2.0, 3.0});
    try {
        // 0.5 and 1.0 belong to the kernel, so the first scalar call is -2.0 at index 1. It
        // throws, and -3.0 is never reached.
        pofy_vec(*f, std::vector<double>{0.5, -2.0, 1.0, -3.0});
        FAIL() << "no error";
    } catch (const ValueError& e) {
        EXPECT_STREQ(e.what(), "no reaction at -2.0");
    }
    EXPECT_EQ(seen, std::vector<double>{-2.0});
}

TEST(PyvecSingle, AMinlineOverAnUntaggedFunctionTakesItsValuesFromIt) {
    int inner_calls = 0;
    const CurveFnPtr inner = untagged([&](double y) { return ++inner_calls, 0.5 * y * y; });
    const CurveFnPtr f = tagged([&](double y) { return fam::min2(2.0 * y, (*inner)(y)); }, TagFamily::minline, {2.0},
                                {inner});
    // The two operands cross at 4.0, where both are 8.0. At 1.0 the inner value 0.5 is below the
    // line's 2.0; at 8.0 the line's 16.0 is below the inner 32.0.
    const std::vector<double> x{0.5, 1.0, 4.0, 8.0, NaN, 0.0};
    const std::vector<double> want = single_scalar(*f, x);
    EXPECT_TRUE(same_bits(pofy_vec(*f, x), want));
}

// Fields not set here keep PyCurve's defaults; the es tests fill in theirs afterwards.
PyCurve curve_of(CurveFnPtr f, CurveFnPtr up = nullptr, bool negative = false) {
    PyCurve c;
    c.p_of_y = std::move(f);
    c.p_up_of_y = std::move(up);
    c.negative_allowed = negative;
    return c;
}

std::vector<double> scalar_p(const PyCurve& c, const std::vector<double>& y) {
    std::vector<double> v;
    for (double yi : y) v.push_back(c.p(yi));
    return v;
}
std::vector<double> scalar_es(const PyCurve& c, const std::vector<double>& y) {
    std::vector<double> v;
    for (double yi : y) v.push_back(c.es(yi));
    return v;
}

TEST(PyvecSingle, PVecIsPOfEveryElement) {
    std::atomic<int> calls{0};
    const CurveFnPtr down = tagged([](double y) { return fam::elastic(y, 1.0, 7.0, 1.0); }, TagFamily::elastic,
                                   {1.0, 7.0, 1.0});
    // Only a deflection of exactly 1.0 gives the negative reaction -3.5.
    const CurveFnPtr neg = untagged([&](double y) { return ++calls, y == 1.0 ? -3.5 : y; });
    const std::vector<double> y{0.0, -0.0, -2.0, 2.0, 1.0, -1.0, NaN, -INF, 5e-13};
    for (const PyCurve& c : {curve_of(down), curve_of(neg, down), curve_of(neg), curve_of(neg, nullptr, true)})
        EXPECT_TRUE(same_bits(p_vec(c, y), scalar_p(c, y)));
    // The comparisons above also called `neg`. From here the count shows that a zero of either
    // sign yields +0.0 without asking the function.
    calls = 0;
    EXPECT_TRUE(same_bits(p_vec(curve_of(neg), std::vector<double>{0.0, -0.0}), {0.0, 0.0}));
    EXPECT_EQ(calls, 0);
    // At -1.0 `neg` itself would return -1.0, so -3.5 shows that it is asked at the magnitude 1.0
    // and that the sign is not put back.
    EXPECT_TRUE(same_bits(p_vec(curve_of(neg, nullptr, true), std::vector<double>{1.0, -1.0}), {-3.5, -3.5}));
    // Without negative_allowed the same -3.5 is clamped to +0.0.
    EXPECT_TRUE(same_bits(p_vec(curve_of(neg), std::vector<double>{1.0, -1.0}), {0.0, 0.0}));
    const NdArray shaped = p_vec(curve_of(down), NdArray{{2, 1}, {1.0, -1.0}});
    EXPECT_EQ(shaped.shape, (std::vector<std::size_t>{2, 1}));
}

TEST(PyvecSingle, EsVecIsEsOfEveryElement) {
    const CurveFnPtr soft = tagged([](double y) { return fam::soft_s(y, 1.0, 0.01, 1.0, 50.0, fam::EXPONENTS); },
                                   TagFamily::soft_s, {1.0, 0.01, 1.0, 50.0});
    const std::vector<double> y{5e-13, -5e-13, 1e-12, 0.0, 0.001, -0.02, 0.5, NaN, INF};
    PyCurve plain = curve_of(soft);
    PyCurve seeded = curve_of(soft);
    seeded.es_initial = 4000.0;
    // Copied after es_initial was set, so this curve has both 4000.0 and the line.
    PyCurve line = seeded;
    line.es_line_scaled = 2000.0;
    // A secant exactly at the line's threshold takes es_initial.
    const double t = 2000.0 * 0.999999999;
    // The reaction is t*x up to 10.0, so at 1.0 the secant is exactly t. An es_initial of 7.0 is
    // far from t, which makes the chosen branch visible in the result.
    PyCurve at_threshold = curve_of(tagged([t](double x) { return fam::line_only(x, t, 10.0); }, TagFamily::line_only, {t, 10.0}));
    at_threshold.es_initial = 7.0;
    at_threshold.es_line_scaled = 2000.0;
    for (const PyCurve& c : {plain, seeded, line, at_threshold}) EXPECT_TRUE(same_bits(es_vec(c, y), scalar_es(c, y)));
    EXPECT_EQ(es_vec(at_threshold, std::vector<double>{1.0})[0], 7.0);
    EXPECT_EQ(es_vec(seeded, std::vector<double>{5e-13})[0], 4000.0);
    EXPECT_TRUE(std::isnan(es_vec(plain, std::vector<double>{NaN})[0]));
}

}  // namespace
}  // namespace kelvara::core::pyvec::test
