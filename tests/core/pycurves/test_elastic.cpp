/*
 * Checks the linear soil curve p = pm·(Es·b)·(y/ym), from the stored info and grid to the
 * evaluated reaction and modulus. The expected numbers follow by hand from a width and two
 * multipliers, the other node values being fixed. The edges covered are a zero modulus, a zero
 * width and a refused negative modulus.
 */
#include "core/pycurves/elastic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/base/errors.h"

namespace kelvara::core::pycurves {
namespace {

PyGeom elastic_node(double b, double pm = 1.0, double ym = 1.0) {
    return PyGeom{.b = b, .x_act = 2.0, .x_eq = 2.0, .sigma_v_eff = 20.0, .gamma_eff_avg = 10.0,
                  .p_mult = pm, .y_mult = ym};
}

// Needs a list under the key; a width of zero stores none there, so that case is tested without
// this helper.
std::vector<double> elastic_grid_of(const PyCurve& c) {
    std::vector<double> out;
    for (const Value& v : c.info.at("grid_cetak").as_list()) out.push_back(v.as_real());
    return out;
}

TEST(ElasticSubgrade, InfoHoldsTheModulusTimesWidthAndTheInput) {
    const PyCurve c = elastic_subgrade(elastic_node(0.5), 2000.0);
    EXPECT_EQ(c.info.keys(), (std::vector<std::string>{"Es", "k_subgrade", "grid_cetak"}));
    EXPECT_EQ(c.info.at("Es"), Value(1000.0));
    EXPECT_EQ(c.info.at("k_subgrade"), Value(2000.0));
    EXPECT_EQ(c.es_initial, 1000.0);
    // A linear curve has no ultimate, which is held as infinity rather than zero.
    EXPECT_EQ(c.pu, std::numeric_limits<double>::infinity());
    EXPECT_FALSE(c.p_up_of_y);
    EXPECT_FALSE(c.negative_allowed);
    EXPECT_EQ(c.p(0.01), 10.0);
    // The reaction comes back as a magnitude: both signs of y give 1000·0.01 = 10.
    EXPECT_EQ(c.p(-0.01), 10.0);
    EXPECT_EQ(c.es(0.02), 1000.0);
    // 0 to 0.2*b in 16 equal steps.
    const std::vector<double> g = elastic_grid_of(c);
    ASSERT_EQ(g.size(), 17u);
    EXPECT_EQ(g[0], 0.0);
    EXPECT_EQ(g[3], 0.018750000000000003);
    EXPECT_EQ(g[12], 0.07500000000000001);
    EXPECT_EQ(g[16], 0.1);
}

TEST(ElasticSubgrade, MultipliersScaleReactionModulusAndGrid) {
    const PyCurve c = elastic_subgrade(elastic_node(0.5, 0.5, 2.0), 2000.0);
    // es = 1000: p = (0.5*es)*(y/2), es_initial = (0.5*es)/2.
    EXPECT_EQ(c.p(0.01), 2.5);
    EXPECT_EQ(c.es_initial, 250.0);
    EXPECT_EQ(elastic_grid_of(c).back(), 0.2);  // 0.4*b
    const auto& tag = c.p_of_y->tag();
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->family, TagFamily::elastic);
    // The order is p-multiplier, modulus times width, y-multiplier; the 1000 is still free of the
    // multipliers.
    EXPECT_EQ(tag->prm.to_vector(), (std::vector<double>{0.5, 1000.0, 2.0}));
    EXPECT_TRUE(tag->sub.empty());
}

TEST(ElasticSubgrade, ZeroModulusOfEitherSignGivesAZeroCurve) {
    // Negative zero does not compare below zero, so it must pass the check for negative moduli.
    for (double es : {0.0, -0.0}) {
        const PyCurve c = elastic_subgrade(elastic_node(1.0), es);
        EXPECT_EQ(c.p(0.05), 0.0);
        EXPECT_EQ(c.es(0.05), 0.0);
        EXPECT_EQ(c.es_initial, 0.0);
    }
}

TEST(ElasticSubgrade, NoGridForANonPositiveWidth) {
    const PyCurve c = elastic_subgrade(elastic_node(0.0), 100.0);
    ASSERT_TRUE(c.info.contains("grid_cetak"));
    EXPECT_TRUE(c.info.at("grid_cetak").is_none());
}

TEST(ElasticSubgrade, NegativeModulusIsRefusedWithItsShortestText) {
    struct Case {
        double es;
        const char* shown;
    };
    // Exponent form starts between -0.0001 and -0.00001, and its exponent has at least two digits.
    const Case cases[] = {{-100.0, "-100.0"},
                          {-0.5, "-0.5"},
                          {-0.0001, "-0.0001"},
                          {-0.00001, "-1e-05"},
                          {-2.5e16, "-2.5e+16"},
                          {-std::numeric_limits<double>::infinity(), "-inf"}};
    for (const Case& c : cases) {
        try {
            elastic_subgrade(elastic_node(1.0), c.es);
            ADD_FAILURE() << c.shown << " accepted";
        } catch (const ValueError& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("Elastic subgrade: the subgrade modulus must be zero or greater (entered ") +
                          c.shown + ").");
        }
    }
}

}  // namespace
}  // namespace kelvara::core::pycurves
