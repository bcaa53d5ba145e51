// The table of every soil law: the curves of each of the 21 models, both
// loadings, both unit systems and a grid of node settings, evaluated by
// pofy_vec, p_vec, es_vec and batches (with and without the compiled route)
// at deflections inside and at the edges of the safe domain, against their
// scalar functions bit for bit. The families no builder makes are checked
// on their formulas directly.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/pycurves/families.h"
#include "core/pycurves/vec_tags.h"
#include "core/pyvec/batch.h"
#include "core/soil_models/curve_factory.h"
#include "core/soil_models/registry.h"
#include "law_params.h"
#include "models_table.h"
#include "pyvec_test_util.h"

namespace kelvara::core::pyvec::test {
namespace {

namespace fam = pycurves::family;
using pycurves::PyCurve;

std::vector<double> models_table_scalar(const CurveFn& f, const std::vector<double>& x) {
    std::vector<double> v;
    for (double xi : x) v.push_back(f(xi));
    return v;
}

TEST(PyvecModelsTable, EveryLawsCurvesEvaluateToTheirScalarBits) {
    const std::vector<TableCurve> curves = table_curves();
    ASSERT_FALSE(curves.empty());
    const std::vector<double> x = table_deflections();
    std::vector<double> signed_y = x;
    for (double v : x) signed_y.push_back(-v);
    std::set<std::string> models, loadings;
    for (const TableCurve& t : curves) {
        models.insert(t.model);
        loadings.insert(t.loading);
        for (const CurveFnPtr& f : {t.curve.p_of_y, t.curve.p_up_of_y}) {
            if (!f) continue;
            ASSERT_TRUE(same_bits(pofy_vec(*f, x), models_table_scalar(*f, x))) << t.label;
        }
        std::vector<double> p, es;
        for (double y : signed_y) {
            p.push_back(t.curve.p(y));
            es.push_back(t.curve.es(y));
        }
        ASSERT_TRUE(same_bits(p_vec(t.curve, signed_y), p)) << t.label;
        ASSERT_TRUE(same_bits(es_vec(t.curve, signed_y), es)) << t.label;
    }
    EXPECT_EQ(models.size(), 21u);
    EXPECT_EQ(loadings, (std::set<std::string>{"cyclic", "static"}));
}

TEST(PyvecModelsTable, BatchesOfAllCurvesGiveTheirScalarBits) {
    const std::vector<CurveFnPtr> fns = table_functions();
    std::set<TagFamily> families;
    for (const CurveFnPtr& f : fns)
        if (f->valid_tag()) families.insert(f->valid_tag()->family);
    // Every family the builders make is in the table.
    for (TagFamily f : {TagFamily::zero_case, TagFamily::soft_s, TagFamily::soft_c, TagFamily::soft_ct, TagFamily::fw_s,
                        TagFamily::fw_c, TagFamily::nfw, TagFamily::sand, TagFamily::api, TagFamily::elastic,
                        TagFamily::silt1, TagFamily::silt2, TagFamily::liq,
                        TagFamily::weak, TagFamily::strong, TagFamily::minp2, TagFamily::p1})
        EXPECT_TRUE(families.count(f)) << f << " is missing from the table";
    const PofyBatch dflt(fns), off(fns, false);
    EXPECT_GT(off.vector_count(), fns.size() / 2);
    const std::vector<double> d = table_deflections();
    // Each deflection for every function, and the deflections spread over them.
    for (std::size_t k = 0; k <= d.size(); ++k) {
        std::vector<double> x(fns.size());
        for (std::size_t i = 0; i < fns.size(); ++i) x[i] = k < d.size() ? d[k] : d[(i * 7) % d.size()];
        std::vector<double> want(fns.size());
        for (std::size_t i = 0; i < fns.size(); ++i) want[i] = (*fns[i])(x[i]);
        ASSERT_TRUE(same_bits(dflt(x), want)) << "deflection case " << k;
        ASSERT_TRUE(same_bits(off(x), want)) << "deflection case " << k;
    }
}

// Families without a builder, and edge parameters of the built ones: the
// formula itself is the scalar function.
TEST(PyvecModelsTable, FormulaFamiliesAtTheirEdges) {
    struct F {
        TagFamily family;
        std::vector<double> prm;
        std::function<double(double)> scalar;
    };
    const auto E = fam::EXPONENTS;
    const std::vector<F> fs{
        {TagFamily::grollins, {1.0, 1000.0, 150.0, 1.2, 1.1, 3e-7, 2.8, 2.85, 1.0},
         [](double x) { return fam::grollins(x, 1.0, 1000.0, 150.0, 1.2, 1.1, 3e-7, 2.8, 2.85, 1.0); }},
        {TagFamily::grollins, {-2.0, 25.4, -1.0, 1.0, 1.0, 0.2, 2.0, 0.8, 5.71015},
         [](double x) { return fam::grollins(x, -2.0, 25.4, -1.0, 1.0, 1.0, 0.2, 2.0, 0.8, 5.71015); }},
        {TagFamily::line_only, {3.0, 0.02}, [](double x) { return fam::line_only(x, 3.0, 0.02); }},
        {TagFamily::line_only, {3.0, 0.0}, [](double x) { return fam::line_only(x, 3.0, 0.0); }},
        {TagFamily::lin3, {0.1, 1.3, 1.3}, [](double x) { return fam::lin3(x, 0.1, 1.3, 1.3); }},
        {TagFamily::lin_fw, {500.0, 0.7, 1.0}, [](double x) { return fam::lin_fw(x, 500.0, 0.7, 1.0); }},
        {TagFamily::liq, {-1.5, 1000.0, 0.01, 3.0, 0.6, 1.1, 1.0, 0.8},
         [](double x) { return fam::liq(x, -1.5, 1000.0, 0.01, 3.0, 0.6, 1.1, 1.0, 0.8); }},
        {TagFamily::liq, {1.0, 1000.0, 1.0, -1.0, 0.5, 1.0, 1.0, 1.0},  // negative base: NaN everywhere
         [](double x) { return fam::liq(x, 1.0, 1000.0, 1.0, -1.0, 0.5, 1.0, 1.0, 1.0); }},
        {TagFamily::sand, {1.0, 0.01, 0.02, 50.0, -1.0, 10.0, 500.0, 15.0, -1.0, 1.0},  // n <= 0, no line
         [](double x) { return fam::sand(x, 1.0, 0.01, 0.02, 50.0, -1.0, 10.0, 500.0, 15.0, -1.0, 1.0); }},
        {TagFamily::silt3, {1.3, 4000.0, 0.01, 30.0, 0.9}, [](double x) { return fam::silt3(x, 1.3, 4000.0, 0.01, 30.0, 0.9); }},
        {TagFamily::silt3, {1.0, 4000.0, 0.01, -30.0, -0.9},  // negative plateau and pmul: -0.0
         [](double x) { return fam::silt3(x, 1.0, 4000.0, 0.01, -30.0, -0.9); }},
        {TagFamily::silt_lin, {1.0, 1.3, 0.1, 1.0}, [](double x) { return fam::silt_lin(x, 1.0, 1.3, 0.1, 1.0); }},
        {TagFamily::silt2, {1.0, 0.001, 5000.0, 0.02, 5.0, -400.0, 0.01, 2.0, 1.0},  // a falling segment
         [](double x) { return fam::silt2(x, 1.0, 0.001, 5000.0, 0.02, 5.0, -400.0, 0.01, 2.0, 1.0); }},
        {TagFamily::fw_c, {1.0, 1e5, 1.0, 0.05, 0.9, 100.0, 0.005, -20.0},  // negative plateau, clamped
         [E](double x) { return fam::fw_c(x, 1.0, 1e5, 1.0, 0.05, 0.9, 100.0, 0.005, -20.0, E); }},
        {TagFamily::elastic, {1e300, 1e300, 1.0}, [](double x) { return fam::elastic(x, 1e300, 1e300, 1.0); }},
        {TagFamily::elastic, {0.0, INF, 1.0}, [](double x) { return fam::elastic(x, 0.0, INF, 1.0); }},
        {TagFamily::strong, {1.0, 0.1, 100.0, INF, 3.0, 10.0, 0.0, 1.0, 100.0},
         [](double x) { return fam::strong(x, 1.0, 0.1, 100.0, INF, 3.0, 10.0, 0.0, 1.0, 100.0); }},
    };
    std::vector<double> x = table_deflections();
    for (double v : {0.02, std::nextafter(0.02, 1.0), 0.15, 0.3, 1e300}) x.push_back(v);
    std::vector<CurveFnPtr> fns;
    for (const F& f : fs) {
        auto fn = std::make_shared<pycurves::LambdaFn>(f.scalar);
        fn->set_tag(pycurves::VecTag{f.family, pycurves::TagParams(std::span<const double>(f.prm)), {}});
        ASSERT_NE(fn->valid_tag(), nullptr) << f.family;
        EXPECT_TRUE(same_bits(pofy_vec(*fn, x), models_table_scalar(*fn, x))) << f.family;
        fns.push_back(fn);
        // A minline over it, packed as a wrapped row where it has a code.
        const CurveFnPtr inner = fn;
        auto wrapped = std::make_shared<pycurves::LambdaFn>([inner](double y) { return fam::min2(40.0 * y, (*inner)(y)); });
        wrapped->set_tag(pycurves::VecTag{TagFamily::minline, {40.0}, {inner}});
        EXPECT_TRUE(same_bits(pofy_vec(*wrapped, x), models_table_scalar(*wrapped, x))) << "minline over " << f.family;
        fns.push_back(wrapped);
    }
    for (double xi : x) {
        const std::vector<double> xs(fns.size(), xi);
        std::vector<double> want;
        for (const CurveFnPtr& f : fns) want.push_back((*f)(xi));
        EXPECT_TRUE(same_bits(PofyBatch(fns, false)(xs), want)) << xi;
        // Here every inner scalar function is its formula, so the wrapped
        // rows of the compiled route agree too (see test_batch.cpp for the
        // one case where they do not).
        EXPECT_TRUE(same_bits(PofyBatch(fns)(xs), want)) << xi;
    }
}

}  // namespace
}  // namespace kelvara::core::pyvec::test
