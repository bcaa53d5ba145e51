// The API sand and the stiff clay with free water have no grouped law: the
// evaluator runs the scalar rule on their tags' formulas. Over a grid of
// depths (the surface, both sides of a water table, deep) and deflections
// (zero, the tiny band, every breakpoint of the backbones and its
// neighbours, the plateau, both signs), each such node must give the bits
// of the scalar rule on the curve's own function objects.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/evaluators/switches.h"
#include "core/evaluators/vec_reaction.h"
#include "core/pycurves/clay_stiff_fw.h"
#include "core/pycurves/sand_api.h"
#include "curve_fixtures.h"

namespace kelvara::core::evaluators {
namespace {

using settings::ScopedOverride;
using testkit::same_bits;

// Water at 3 m: the average effective unit weight drops below it.
pycurves::PyGeom tagged_law_node(double x, pycurves::Loading loading, double theta, double pm, double ym) {
    const double gamma = x <= 3.0 ? 18.0 : 13.0;
    return pycurves::PyGeom{.b = 0.6, .x_act = x, .x_eq = x, .sigma_v_eff = gamma * x, .gamma_eff_avg = gamma,
                            .loading = loading, .p_mult = pm, .y_mult = ym, .theta = theta};
}

struct TaggedLaw {
    const char* label;
    pycurves::PyCurve (*build)(const pycurves::PyGeom&);
};

pycurves::PyCurve api_law(const pycurves::PyGeom& g) { return pycurves::api_sand(g, 36.0, 30000.0); }
pycurves::PyCurve fw_law(const pycurves::PyGeom& g) { return pycurves::stiff_clay_free_water(g, 80.0, 0.007, 135000.0); }

constexpr TaggedLaw TAGGED_LAWS[] = {{"api sand", api_law}, {"stiff clay with free water", fw_law}};

std::vector<pycurves::PyCurve> law_curves(const TaggedLaw& law) {
    std::vector<pycurves::PyCurve> out;
    for (double x : {0.0, 0.25, 1.0, 2.9999, 3.0, 3.0001, 6.0, 12.0, 30.0})
        for (auto loading : {pycurves::Loading::Static, pycurves::Loading::Cyclic})
            for (double theta : {0.0, 20.0, -20.0})
                for (auto [pm, ym] : {std::pair{1.0, 1.0}, {0.7, 1.0}, {1.0, 2.5}, {1.0, 1e-300}})
                    out.push_back(law.build(tagged_law_node(x, loading, theta, pm, ym)));
    // A cap, a hold band and an initial segment on top of the law.
    pycurves::PyCurve capped = law.build(tagged_law_node(2.0, pycurves::Loading::Static, 0.0, 1.0, 1.0));
    capped.info.set("es_max", 2000.0);
    capped.info.set("es_max_up", 900.0);
    out.push_back(capped);
    pycurves::PyCurve held = law.build(tagged_law_node(2.0, pycurves::Loading::Static, 0.0, 1.0, 1.0));
    held.info.set("es_hold_y", 0.0004);
    held.info.set("es_hold_val", 2500.0);
    out.push_back(held);
    pycurves::PyCurve line = law.build(tagged_law_node(2.0, pycurves::Loading::Static, 0.0, 1.0, 1.0));
    line.es_line_scaled = 1000.0;
    line.es_initial = 777.0;
    out.push_back(line);
    return out;
}

// Zero and the tiny band, a sweep over ten decades, and each breakpoint of
// every branch's tag (its ya or yp, the multiples where the backbone
// changes, times the y-multiplier) with its neighbours; both signs.
std::vector<double> law_deflections(const std::vector<pycurves::PyCurve>& curves) {
    std::vector<double> ys{0.0, 1e-300, 1e-13, 1e-12, 1.0000000000000002e-12, 1e-9};
    for (int e = -8; e <= 2; ++e)
        for (double f : {1.0, 2.0, 5.0}) ys.push_back(f * std::pow(10.0, e));
    ys.push_back(1e300);
    for (const pycurves::PyCurve& c : curves)
        for (const pycurves::CurveFnPtr& fn : {c.p_of_y, c.p_up_of_y}) {
            const pycurves::VecTag* t = fn ? fn->valid_tag() : nullptr;
            if (!t || t->prm.size() < 4) continue;
            for (double f : {0.45, 0.6, 1.0, 1.8, 6.0, 18.0}) {
                const double d = (t->prm[3] * f) * t->prm[0];
                for (double x : {d, std::nextafter(d, 0.0), std::nextafter(d, 1e308)}) ys.push_back(x);
            }
        }
    const std::size_t n = ys.size();
    for (std::size_t i = 0; i < n; ++i) ys.push_back(-ys[i]);
    return ys;
}

class TaggedLaws : public ::testing::TestWithParam<TaggedLaw> {};

TEST_P(TaggedLaws, GiveTheBitsOfTheScalarRule) {
    ScopedOverride grouped(FORCE_SCALAR, false);
    const std::vector<pycurves::PyCurve> curves = law_curves(GetParam());
    const SoilModulusEvaluator ev(curves);
    // Only a static stiff clay at the surface, whose plateau is negative
    // under the current rules, has a branch without a tag.
    std::vector<std::int64_t> untagged;
    for (std::size_t m = 0; m < curves.size(); ++m)
        if (!curves[m].p_of_y->valid_tag() || (curves[m].p_up_of_y && !curves[m].p_up_of_y->valid_tag()))
            untagged.push_back(static_cast<std::int64_t>(m));
    EXPECT_LT(untagged.size(), curves.size() / 10);
    EXPECT_EQ(ev.scalar_nodes, untagged);
    EXPECT_EQ(ev.tagged_nodes.size() + untagged.size(), curves.size());
    SoilModulusEvaluator scalar = [&] {
        ScopedOverride forced(FORCE_SCALAR, true);
        return SoilModulusEvaluator(curves);
    }();
    EXPECT_TRUE(scalar.tagged_nodes.empty());

    const std::vector<double> ys = law_deflections(curves);
    const std::size_t n = curves.size();
    VecWorkspace ws;
    std::vector<double> Es(n), Es_scalar(n), yrel(n);
    for (std::size_t offset = 0; offset < ys.size(); ++offset) {
        // Each node at its own deflection, so that every node meets every one.
        for (std::size_t m = 0; m < n; ++m) yrel[m] = ys[(m * 7 + offset) % ys.size()];
        ev.es_all(yrel, Es, ws);
        scalar.es_all(yrel, Es_scalar, ws);
        for (std::size_t m = 0; m < n; ++m) {
            const double ref = secant_es(curves[m], yrel[m]);
            EXPECT_TRUE(same_bits(Es[m], ref)) << "node " << m << " at y = " << yrel[m] << ": " << Es[m] << " against " << ref;
            EXPECT_TRUE(same_bits(Es_scalar[m], ref)) << "node " << m << " (forced scalar) at y = " << yrel[m];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Laws, TaggedLaws, ::testing::ValuesIn(TAGGED_LAWS),
                         [](const ::testing::TestParamInfo<TaggedLaw>& i) {
                             std::string s = i.param.label;
                             for (char& ch : s)
                                 if (ch == ' ') ch = '_';
                             return s;
                         });

// A branch whose tag does not name its function (a wrapper keeps none) stays
// with the function object, and so does a node with one such branch.
TEST(TaggedLawsRoute, UntaggedBranchesStayScalar) {
    ScopedOverride grouped(FORCE_SCALAR, false);
    pycurves::PyCurve api = api_law(tagged_law_node(2.0, pycurves::Loading::Static, 20.0, 1.0, 1.0));
    ASSERT_TRUE(api.p_up_of_y);
    pycurves::PyCurve wrapped_up = api;
    const pycurves::CurveFnPtr inner = api.p_up_of_y;
    wrapped_up.p_up_of_y = testkit::fn([inner](double y) { return (*inner)(y); });
    const std::vector<pycurves::PyCurve> curves{api, wrapped_up};
    const SoilModulusEvaluator ev(curves);
    ASSERT_EQ(ev.tagged_nodes.size(), 1u);
    EXPECT_EQ(ev.tagged_nodes[0].m, 0);
    EXPECT_EQ(ev.scalar_nodes, std::vector<std::int64_t>{1});
}

}  // namespace
}  // namespace kelvara::core::evaluators
