// The batch evaluator: its routes, bad input, errors and the wrapped rows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/pycurves/families.h"
#include "core/pyvec/batch.h"
#include "pyvec_test_util.h"

namespace kelvara::core::pyvec::test {
namespace {

namespace fam = pycurves::family;
using Idx = std::vector<std::size_t>;

CurveFnPtr soft(double y50 = 0.01) {
    return tagged([y50](double y) { return fam::soft_s(y, 1.0, y50, 1.0, 50.0, fam::EXPONENTS); }, TagFamily::soft_s,
                  {1.0, y50, 1.0, 50.0});
}
CurveFnPtr elastic(double es) {
    return tagged([es](double y) { return fam::elastic(y, 1.0, es, 1.0); }, TagFamily::elastic, {1.0, es, 1.0});
}
CurveFnPtr minp2(CurveFnPtr a, CurveFnPtr b) {
    return tagged([a, b](double y) { return fam::min2(fam::clamp0((*a)(y)), fam::clamp0((*b)(y))); },
                  TagFamily::minp2, {}, {a, b});
}
CurveFnPtr p1(CurveFnPtr a) {
    return tagged([a](double y) { return fam::clamp0((*a)(y)); }, TagFamily::p1, {}, {a});
}

std::vector<double> scalar(const std::vector<CurveFnPtr>& fns, const std::vector<double>& x) {
    std::vector<double> v;
    for (std::size_t i = 0; i < fns.size(); ++i) v.push_back(fns[i] ? (*fns[i])(x[i]) : 0.0);
    return v;
}

TEST(PyvecBatch, RoutesWithoutTheCompiledKernel) {
    const std::vector<CurveFnPtr> fns{untagged([](double y) { return y; }), nullptr, soft(), minp2(soft(), elastic(3.0)),
                                      soft(0.02)};
    const PofyBatch off(fns, false);
    EXPECT_EQ(off.empty_idx(), Idx{1});
    EXPECT_EQ(off.scalar_idx(), Idx{0});
    EXPECT_TRUE(off.compiled_idx().empty());
    ASSERT_EQ(off.groups().size(), 2u);
    EXPECT_EQ(off.groups()[0].family, TagFamily::soft_s);
    EXPECT_EQ(off.groups()[0].idx, (Idx{2, 4}));
    EXPECT_EQ(off.groups()[1].family, TagFamily::minp2);
    EXPECT_EQ(off.groups()[1].idx, Idx{3});
    ASSERT_EQ(off.groups()[1].sub.size(), 2u);
    EXPECT_EQ(off.groups()[1].sub[0].size(), 1u);
    EXPECT_EQ(off.vector_count(), 3u);
    const std::vector<double> x{0.3, NaN, 0.05, 0.07, 2.0};
    EXPECT_TRUE(same_bits(off(x), scalar(fns, x)));

    // By default small groups go to the scalar functions; the soft_s entries
    // take the compiled route when it is on.
    const PofyBatch dflt(fns);
    EXPECT_TRUE(dflt.groups().empty());
    if (compiled_path_on()) {
        EXPECT_EQ(dflt.compiled_idx(), (Idx{2, 4}));
        EXPECT_EQ(dflt.scalar_idx(), (Idx{0, 3}));
        EXPECT_EQ(dflt.vector_count(), 2u);
    } else {
        EXPECT_EQ(dflt.scalar_idx(), (Idx{0, 2, 3, 4}));
        EXPECT_EQ(dflt.vector_count(), 0u);
    }
    EXPECT_FALSE(dflt.all_compiled());
    EXPECT_TRUE(same_bits(dflt(x), scalar(fns, x)));
}

TEST(PyvecBatch, CompiledRouteAndASmallCompositeGroup) {
    if (!compiled_path_on()) GTEST_SKIP() << "the compiled path is switched off";
    const std::vector<CurveFnPtr> fns{soft(), soft(0.02), p1(soft())};
    const PofyBatch b(fns);
    EXPECT_EQ(b.compiled_idx(), (Idx{0, 1}));
    EXPECT_FALSE(b.all_compiled());
    EXPECT_EQ(b.scalar_idx(), Idx{2});
    EXPECT_EQ(b.vector_count(), 2u);
    const PofyBatch whole(std::vector<CurveFnPtr>{soft(), elastic(2.0)});
    EXPECT_TRUE(whole.all_compiled());
}

TEST(PyvecBatch, SixtyFourMembersMakeAGroup) {
    for (const std::size_t n : {63u, 64u}) {
        std::vector<CurveFnPtr> fns;
        for (std::size_t i = 0; i < n; ++i) fns.push_back(p1(soft(0.01 + 0.001 * static_cast<double>(i))));
        const PofyBatch dflt(fns), off(fns, false);
        EXPECT_EQ(dflt.vector_count(), n == 64 ? 64u : 0u) << n;
        EXPECT_EQ(off.vector_count(), n) << n;
        std::vector<double> x(n);
        for (std::size_t i = 0; i < n; ++i) x[i] = 0.001 * static_cast<double>(i + 1);
        x[5] = 0.0;
        x[9] = NaN;
        x[11] = -INF;
        EXPECT_TRUE(same_bits(dflt(x), scalar(fns, x)));
        EXPECT_TRUE(same_bits(off(x), scalar(fns, x)));
    }
}

TEST(PyvecBatch, TheScalarRouteStaysAscendingWhenDissolvedGroupsInterleave) {
    const std::vector<CurveFnPtr> fns{soft(), untagged([](double y) { return y; }), p1(soft()), soft(),
                                      untagged([](double y) { return 2 * y; }), p1(soft())};
    const PofyBatch b(fns);
    const Idx want = compiled_path_on() ? Idx{1, 2, 4, 5} : Idx{0, 1, 2, 3, 4, 5};
    EXPECT_EQ(b.scalar_idx(), want);
}

TEST(PyvecBatch, BadDeflectionsGoToTheScalarFunctionsWithTheirOwnValues) {
    for (const std::optional<bool> opt : {std::optional<bool>{}, std::optional<bool>{false}}) {
        std::vector<double> seen;
        const CurveFnPtr rec = tagged(
            [&](double y) {
                seen.push_back(y);
                return fam::soft_s(y, 1.0, 0.01, 1.0, 50.0, fam::EXPONENTS);
            },
            TagFamily::soft_s, {1.0, 0.01, 1.0, 50.0});
        const std::vector<double> x = edge_deflections();
        std::vector<CurveFnPtr> fns(x.size(), rec);
        fns.push_back(nullptr);
        std::vector<double> xx = x;
        xx.push_back(NaN);
        const std::vector<double> want = scalar(fns, xx);
        seen.clear();
        const PofyBatch b(fns, opt);
        const std::vector<double> got = b(xx);
        EXPECT_TRUE(same_bits(got, want));
        EXPECT_EQ(bits(got.back()), bits(0.0)) << "an empty entry is +0.0";
        if (b.vector_count() == 0) {  // a dissolved group: every entry is scalar
            EXPECT_EQ(seen.size(), x.size());
            continue;
        }
        const std::vector<double> outside{0.0, -0.0, -1.0, NaN, INF, -INF, 1e30, 1e31};
        ASSERT_EQ(seen.size(), outside.size());
        for (std::size_t i = 0; i < outside.size(); ++i) EXPECT_EQ(bits(seen[i]), bits(outside[i]));
    }
}

TEST(PyvecBatch, ALengthOtherThanOnePerEntryIsRefused) {
    int calls = 0;
    const CurveFnPtr f = untagged([&](double) { return ++calls, 1.0; });
    const PofyBatch four({f, f, f, f});
    auto message = [&](auto&& call) {
        try {
            call();
        } catch (const ValueError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { four(std::vector<double>(5, 1.0)); }), "PofyBatch: panjang x (5,) != 4");
    EXPECT_EQ(message([&] { four(NdArray{{4, 1}, std::vector<double>(4, 1.0)}); }), "PofyBatch: panjang x (4, 1) != 4");
    EXPECT_EQ(message([&] { four(NdArray::scalar(1.0)); }), "PofyBatch: panjang x () != 4");
    EXPECT_EQ(calls, 0);
    const PofyBatch none(std::vector<CurveFnPtr>{});
    EXPECT_TRUE(none(std::vector<double>{}).empty());
    EXPECT_EQ(message([&] { none(NdArray::scalar(1.0)); }), "PofyBatch: panjang x () != 0");
}

// A function tagged as its family whose scalar fails at the given
// deflections.
CurveFnPtr failing(CurveFnPtr base, double at, std::string msg) {
    const pycurves::VecTag& t = *base->tag();
    auto fn = std::make_shared<pycurves::LambdaFn>([base, at, msg](double y) -> double {
        if (y == at || std::isnan(y)) throw ValueError(msg);
        return (*base)(y);
    });
    fn->set_tag(t);
    return fn;
}

std::string first_error(const PofyBatch& b, const std::vector<double>& x) {
    try {
        b(x);
    } catch (const ValueError& e) {
        return e.what();
    }
    return "no error";
}

TEST(PyvecBatch, TheEarliestRouteReportsItsFirstFailure) {
    // Nodes 2 and 9 fail; 9 is on the compiled route (when on), 2 on the scalar.
    std::vector<CurveFnPtr> fns(10, soft());
    fns[2] = untagged([](double) -> double { throw ValueError("node 2"); });
    fns[9] = failing(soft(), 0.0, "node 9");
    fns[6] = failing(soft(), 0.0, "node 6");
    std::vector<double> x(10, 0.05);
    x[9] = 0.0;
    EXPECT_EQ(first_error(PofyBatch(fns), x), compiled_path_on() ? "node 9" : "node 2");
    x[6] = NaN;
    EXPECT_EQ(first_error(PofyBatch(fns), x), compiled_path_on() ? "node 6" : "node 2");
    // Inside a group the smaller index reports first, and the group before
    // the scalar route.
    EXPECT_EQ(first_error(PofyBatch(fns, false), x), "node 6");
    // A kernel value that is not finite goes to the function, with its error.
    std::vector<CurveFnPtr> over{elastic(2.0), failing(elastic(1e300), 2e300, "overflow"), elastic(1e300)};
    const PofyBatch b(over, false);
    EXPECT_EQ(first_error(b, {1.0, 2e300, 0.5}), "overflow");
    EXPECT_TRUE(same_bits(b(std::vector<double>{1.0, 1e10, 0.5}), scalar(over, {1.0, 1e10, 0.5})));
}

TEST(PyvecBatch, NestedBatchesSeeTheKernelInput) {
    std::vector<double> inner_seen;
    const CurveFnPtr inner = tagged(
        [&](double y) {
            inner_seen.push_back(y);
            return fam::soft_s(y, 1.0, 0.01, 1.0, 50.0, fam::EXPONENTS);
        },
        TagFamily::soft_s, {1.0, 0.01, 1.0, 50.0});
    const std::vector<CurveFnPtr> fns{p1(inner)};
    const PofyBatch b(fns, false);
    const std::vector<double> got = b(std::vector<double>{-1.0});
    // The nested batch evaluated the placeholder 1.0 by kernel; the outer
    // function then called inner at -1.0 itself.
    EXPECT_EQ(inner_seen, std::vector<double>{-1.0});
    EXPECT_TRUE(same_bits(got, scalar(fns, {-1.0})));
}

// The compiled kernel limits a wrapped row's non-finite inner value by the
// line; the array route first asks the inner scalar function.
TEST(PyvecBatch, AWrappedRowTakesTheLineWhereItsInnerValueIsNotFinite) {
    // liq with B < 0: the power of a negative base gives NaN in the kernel;
    // this inner scalar function answers 7.0 there instead.
    const std::vector<double> prm{1.0, 1000.0, 1.0, -1.0, 0.5, 1.0, 1.0, 1.0};
    const CurveFnPtr inner = tagged([&](double) { return 7.0; }, TagFamily::liq,
                                    {prm[0], prm[1], prm[2], prm[3], prm[4], prm[5], prm[6], prm[7]});
    const CurveFnPtr wrapped = tagged([inner](double y) { return fam::min2(1000.0 * y, (*inner)(y)); },
                                      TagFamily::minline, {1000.0}, {inner});
    const std::vector<CurveFnPtr> fns{wrapped};
    // Where the line is below the inner scalar value both routes give the line.
    const std::vector<double> low{0.002};
    EXPECT_TRUE(same_bits(PofyBatch(fns, false)(low), {2.0}));
    EXPECT_TRUE(same_bits(PofyBatch(fns)(low), {2.0}));
    // Above it the array route gives the scalar value 7.0; the compiled
    // route never asks the inner function and gives the line.
    const std::vector<double> high{0.05};
    EXPECT_TRUE(same_bits(PofyBatch(fns, false)(high), scalar(fns, high)));
    EXPECT_EQ(PofyBatch(fns, false)(high)[0], 7.0);
    if (compiled_path_on()) {
        const PofyBatch b(fns);
        ASSERT_TRUE(b.all_compiled());
        EXPECT_EQ(b(high)[0], 1000.0 * 0.05);
    }
}

}  // namespace
}  // namespace kelvara::core::pyvec::test
