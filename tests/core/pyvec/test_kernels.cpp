// The exact primitives, the family kernels at their edges and the
// all-family kernel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/pycurves/families.h"
#include "core/pyvec/kernels.h"
#include "core/pyvec/pyvec.h"
#include "pyvec_test_util.h"

namespace kelvara::core::pyvec::test {
namespace {

using pycurves::family::EXPONENTS;

// A family's kernel over x, every element with the parameters prm.
std::vector<double> kernel(TagFamily f, const std::vector<double>& prm, const std::vector<double>& x) {
    std::vector<double> out(x.size());
    detail::kernel_entry(f).kernel(x, prm.data(), 0, {}, out);
    return out;
}
double kernel1(TagFamily f, const std::vector<double>& prm, double x) { return kernel(f, prm, {x})[0]; }

TEST(PyvecPrimitives, PowerIsTheLibraryPowWithARunTimeExponent) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mant(1.0, 2.0);
    std::uniform_int_distribution<int> ex(-300, 300);
    std::vector<double> b(1'000'000);
    for (double& v : b) v = std::ldexp(mant(rng), ex(rng));
    for (const double e : {0.5, 2.0}) {
        const std::vector<double> got = detail::pw(b, e);
        std::vector<double> want(b.size());
        volatile double ev = e;  // keeps the scalar side a library call too
        for (std::size_t i = 0; i < b.size(); ++i) want[i] = std::pow(b[i], ev);
        EXPECT_TRUE(same_bits(got, want)) << "exponent " << e;
    }
    const std::vector<double> base{0.3, 1.7, 2.9};
    const std::vector<double> exps{0.25, 1.25, 2.5};
    const std::vector<double> each = detail::pw(base, exps);
    for (std::size_t i = 0; i < base.size(); ++i) EXPECT_EQ(bits(each[i]), bits(detail::pw({&base[i], 1}, exps[i])[0]));
    EXPECT_EQ(bits(detail::pw(base, static_cast<double>(2))[1]), bits(detail::pw(base, 2.0)[1]));
    // No failure of its own: NaN for a negative base, inf for 0 to a negative power.
    EXPECT_TRUE(std::isnan(detail::pw(std::vector<double>{-8.0}, 1.0 / 3.0)[0]));
    EXPECT_EQ(detail::pw(std::vector<double>{0.0}, -1.0)[0], INF);
}

TEST(PyvecPrimitives, MinMaxKeepTheFirstOperandOnTiesAndNaN) {
    struct Case {
        double a, b, min, max;
    };
    const Case cases[] = {
        {NaN, 1.0, NaN, NaN}, {1.0, NaN, 1.0, 1.0}, {0.0, -0.0, 0.0, 0.0}, {-0.0, 0.0, -0.0, -0.0},
        {1.0, 2.0, 1.0, 2.0}, {2.0, 1.0, 1.0, 2.0},
    };
    for (const Case& c : cases) {
        const std::vector<double> a{c.a}, b{c.b};
        EXPECT_EQ(bits(detail::pmin(a, b)[0]), bits(c.min)) << c.a << " " << c.b;
        EXPECT_EQ(bits(detail::pmax(a, b)[0]), bits(c.max)) << c.a << " " << c.b;
        EXPECT_EQ(bits(detail::pmin(a, c.b)[0]), bits(c.min));
        EXPECT_EQ(bits(detail::pmin(c.a, b)[0]), bits(c.min));
        EXPECT_EQ(bits(detail::pmax(a, c.b)[0]), bits(c.max));
        EXPECT_EQ(bits(detail::pmax(c.a, b)[0]), bits(c.max));
    }
    EXPECT_TRUE(same_bits(detail::clamp(std::vector<double>{-1.0, -0.0, NaN, 0.0, 2.5, INF}),
                          {0.0, 0.0, 0.0, 0.0, 2.5, INF}));
}

TEST(PyvecKernels, ElementsOutsideTheDomainAreEvaluatedAtOne) {
    const std::vector<double> prm{1.0, 0.01, 1.0, 50.0};
    const std::vector<double> x{0.05, -1.0, NaN, 1e30};
    std::vector<double> out(x.size());
    EXPECT_FALSE(detail::kernel_entry(TagFamily::soft_s).kernel(x, prm.data(), 0, {}, out));
    for (std::size_t i = 1; i < x.size(); ++i) EXPECT_EQ(out[i], kernel1(TagFamily::soft_s, prm, 1.0)) << i;
    // A value that is not finite is told too.
    EXPECT_FALSE(detail::kernel_entry(TagFamily::elastic).kernel(std::vector<double>{1.0}, std::vector<double>{1e300, 1e300, 1.0}.data(), 0, {}, out));
    EXPECT_TRUE(detail::kernel_entry(TagFamily::soft_s).kernel(std::vector<double>{0.05, 9.9e29}, prm.data(), 0, {}, out));
}

TEST(PyvecKernels, TheZeroKernelGivesPositiveZeros) {
    EXPECT_TRUE(kernel(TagFamily::zero_case, {}, {}).empty());
    EXPECT_TRUE(same_bits(kernel(TagFamily::zero_case, {}, {1.0, NaN, -3.0}), {0.0, 0.0, 0.0}));
}

// Each formula's grouping decides the last bit; these values tell the
// groupings apart.
TEST(PyvecKernels, GroupingsAreThoseOfTheScalarFunctions) {
    EXPECT_EQ(kernel1(TagFamily::elastic, {0.1, 0.1, 1.3}, 0.1), 0.0007692307692307694);
    EXPECT_EQ(kernel1(TagFamily::lin3, {0.1, 1.3, 1.3}, 0.1), 0.01);
    EXPECT_EQ(kernel1(TagFamily::silt_lin, {1.0, 1.3, 0.1, 1.0}, 0.1), 0.007692307692307694);
    // lin_fw divides last, also where d is 1 for a zero y-multiplier.
    EXPECT_EQ(kernel1(TagFamily::lin_fw, {0.1, 1.3, 1.3}, 0.1), ((0.1 * 0.1) * 1.3) / 1.3);
}

TEST(PyvecKernels, BranchesSwitchWhereTheScalarFunctionsDo) {
    const double y50 = 0.01;
    // soft_s: 8 y50 takes the power, the next double the plateau.
    const double at8 = 8.0 * y50;
    EXPECT_EQ(kernel1(TagFamily::soft_s, {1.0, y50, 1.0, 50.0}, at8),
              ((1.0 * 0.5) * 50.0) * std::pow(at8 / y50, EXPONENTS.third));
    EXPECT_EQ(kernel1(TagFamily::soft_s, {1.0, y50, 1.0, 50.0}, std::nextafter(at8, 1.0)), 50.0);
    // soft_ct at exactly 15 y50 is the taper with t = 1.
    const double cap = 0.7211247851537042 * 50.0, p_end = cap * 0.5;
    const double at15 = 15.0 * y50;
    const double t = ((at15 / y50) - 3.0) / 12.0;
    EXPECT_EQ(kernel1(TagFamily::soft_ct, {1.0, y50, 1.0, 50.0, cap, p_end}, at15), 1.0 * (cap - ((cap - p_end) * t)));
    // sand: ym takes the straight segment, yu the plateau, es0 <= 0 no line.
    const std::vector<double> sand{1.0, 0.01, 0.0225, 100.0, 2.0, 10.0, 400.0, 15.0, 0.0, 1.0};
    EXPECT_EQ(kernel1(TagFamily::sand, sand, 0.01), 10.0 + (400.0 * 0.0));
    EXPECT_EQ(kernel1(TagFamily::sand, sand, 0.0225), 15.0);
    // api: a large deflection gives the plateau times tanh = 1.
    EXPECT_EQ(kernel1(TagFamily::api, {1.0, 1e4, 0.9, 20.0, 1.0}, 1e3), ((1.0 * 0.9) * 20.0) * 1.0);
    // liq: every deflection past 150 mm gives the value at 150 mm.
    const std::vector<double> liq{-1.0, 1000.0, 0.2, 2.0, 0.8, 1.0, 1.0, 1.0};
    EXPECT_EQ(kernel1(TagFamily::liq, liq, 0.3), kernel1(TagFamily::liq, liq, 0.15));
    // grollins with a cap at or below zero is zero everywhere.
    EXPECT_EQ(kernel1(TagFamily::grollins, {1.0, 1000.0, 0.0, 1.0, 1.0, 0.2, 2.0, 0.8, 1.0}, 0.1), 0.0);
    // weak: 16 yrm is the plateau; strong: y_patah takes the second line.
    EXPECT_EQ(kernel1(TagFamily::weak, {1.0, 0.001, 1e5, 50.0, 0.01, 1.0}, 0.16), 50.0);
    EXPECT_EQ(kernel1(TagFamily::strong, {1.0, 0.1, 100.0, 0.5, 3.0, 10.0, 5.0, 1.0, 100.0}, 0.5),
              1.0 * (10.0 + (5.0 * (0.5 - 0.1))));
    EXPECT_EQ(kernel1(TagFamily::strong, {1.0, 0.1, 100.0, 0.5, 300.0, 10.0, 5.0, 1.0, 100.0}, 0.6), 100.0);
    // line_only: es*x up to ym, 0 beyond.
    EXPECT_EQ(kernel1(TagFamily::line_only, {2.0, 0.5}, 0.5), 1.0);
    EXPECT_EQ(kernel1(TagFamily::line_only, {2.0, 0.5}, std::nextafter(0.5, 1.0)), 0.0);
    // silt: a negative plateau gives (1.0 * pmul) * 0.0, signed by pmul.
    EXPECT_EQ(bits(kernel1(TagFamily::silt3, {1.0, 10.0, 0.1, -5.0, -2.0}, 1.0)), bits(-0.0));
    EXPECT_EQ(bits(kernel1(TagFamily::silt3, {1.0, 10.0, 0.1, -5.0, 2.0}, 1.0)), bits(0.0));
}

TEST(PyvecKernels, NfwModesDecideTheFullPlateau) {
    // modified static curve just past (16 y50) * 1.000000001 with the line still below pu
    const double y50 = 0.01, pu = 100.0, esi = 2.0;
    const double x = std::nextafter((16.0 * y50) * 1.000000001, 1.0);
    const std::vector<double> P{1.0, 1.0, pu, y50, 1.0, esi, 1.0, 0.0, 0, 0, 0};
    const double line = 1.0 * pycurves::family::min2(esi * x, pu);
    auto run = [&](std::int64_t mode, const std::vector<double>& p) {
        std::vector<double> out(1);
        std::vector<std::int64_t> ok(1);
        detail::eval_all(std::vector<std::int64_t>{7}, p.data(), std::vector<std::int64_t>{0},
                         std::vector<double>{0.0}, std::vector<double>{x}, EXPONENTS, mode, X_MAX, out, ok);
        return out[0];
    };
    EXPECT_EQ(run(1, P), pu);
    EXPECT_EQ(run(0, P), line);
    EXPECT_EQ(run(2, P), line);
    std::vector<double> zero_esi = P;
    zero_esi[5] = 0.0;
    EXPECT_EQ(run(1, zero_esi), pu);
    EXPECT_EQ(run(2, zero_esi), pu);
    // The array kernel applies the builders' mode (1).
    EXPECT_EQ(kernel1(TagFamily::nfw, std::vector<double>(P.begin(), P.begin() + 8), x), pu);
}

struct Node {
    std::int64_t code;
    std::vector<double> prm;
    std::int64_t wrap;
    double wv;
    double x;
};

// eval_all over the nodes: (out, ok).
std::pair<std::vector<double>, std::vector<std::int64_t>> all(const std::vector<Node>& nodes) {
    std::vector<std::int64_t> code, wrap, ok(nodes.size());
    std::vector<double> P, wv, x, out(nodes.size(), 99.0);
    for (const Node& n : nodes) {
        code.push_back(n.code);
        wrap.push_back(n.wrap);
        wv.push_back(n.wv);
        x.push_back(n.x);
        std::vector<double> row = n.prm;
        row.resize(pycurves::N_PACKED_PARAM, 0.0);
        P.insert(P.end(), row.begin(), row.end());
    }
    detail::eval_all(code, P.data(), wrap, wv, x, EXPONENTS, 1, X_MAX, out, ok);
    return {out, ok};
}

TEST(PyvecCompiledKernel, FlagsWhatTheScalarFunctionMustRedo) {
    const std::vector<double> soft{1.0, 0.01, 1.0, 50.0};
    std::vector<Node> nodes;
    for (double x : {0.0, -1.0, NaN, 1e30, INF}) nodes.push_back({1, soft, 0, 0.0, x});
    for (double x : {1e-300, 9.9e29}) nodes.push_back({1, soft, 0, 0.0, x});
    nodes.push_back({21, soft, 1, 1.0, 1.0});
    nodes.push_back({-1, soft, 0, 0.0, 1.0});
    nodes.push_back({0, {}, 0, 0.0, 2.0});
    nodes.push_back({0, {}, 1, -1.0, 2.0});                            // the line below 0 wins
    nodes.push_back({10, {1e300, 1e300, 1.0}, 0, 0.0, 1.0});           // pmul * es overflows
    nodes.push_back({16, {1.0, 1000.0, 1.0, -1.0, 0.5, 1.0, 1.0, 1.0}, 1, 1.0, 0.002});  // NaN inner, wrapped
    const auto [out, ok] = all(nodes);
    const std::vector<std::int64_t> want_ok{0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    EXPECT_EQ(ok, want_ok);
    for (std::size_t i : {0, 1, 2, 3, 4, 7, 8}) EXPECT_EQ(bits(out[i]), bits(0.0)) << i;
    EXPECT_EQ(out[5], pycurves::family::soft_s(1e-300, 1.0, 0.01, 1.0, 50.0, EXPONENTS));
    EXPECT_EQ(out[9], 0.0);
    EXPECT_EQ(out[10], -2.0);
    EXPECT_EQ(out[11], INF);
    EXPECT_EQ(out[12], 1.0 * 0.002);
}

}  // namespace
}  // namespace kelvara::core::pyvec::test
