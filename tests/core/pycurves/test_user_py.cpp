/*
 * Checks curves entered point by point, from the stored list through user_py to the reaction at
 * given deflections. Signs are dropped, the multipliers scale the points, and the reaction is read
 * off the straight segments in the order entered, with the last point as plateau. The grid in info
 * is tested apart, since it does not depend on the points, and an empty list must give a tagged
 * zero curve instead.
 */
#include "core/pycurves/user_py.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/errors.h"

namespace kelvara::core::pycurves {
namespace {

PyGeom user_py_node(double b, double pm = 1.0, double ym = 1.0) {
    return PyGeom{.b = b, .x_act = 3.0, .x_eq = 3.0, .sigma_v_eff = 30.0, .gamma_eff_avg = 10.0,
                  .p_mult = pm, .y_mult = ym};
}

struct Probe {
    double y, p;
};

// es_initial and pu are the expected results after pm and ym have been applied, and the probes are
// deflections of the scaled curve.
struct Case {
    const char* name;
    UserPoints points;
    double pm, ym;
    double es_initial, pu;
    std::vector<Probe> probes;
};

TEST(UserPy, EnteredCurvesEvaluateToTheDigit) {
    // With pm = 0.5 and ym = 2 the points (0.01, 50) and (0.02, 80) become (0.02, 25) and (0.04,
    // 40). The stiffness is then 25 / 0.02 = 1250 and y = 0.03 gives 32.5. The stiffness is the
    // secant from the origin to the first point with y above zero, so a start at (0, 10) still
    // gives 50 / 0.01 = 5000. If no point has such a y, it is 0.
    const Case cases[] = {
        {"increasing points",
         {{0, 0}, {0.01, 50}, {0.02, 80}, {0.05, 100}},
         1.0, 1.0, 5000.0, 100.0,
         {{0.005, 25.0}, {0.01, 50.0}, {0.015, 65.0}, {0.03, 86.66666666666666}, {0.05, 100.0}, {0.1, 100.0}}},
        {"negative entries with multipliers",
         {{-0.01, -50}, {-0.02, -80}},
         0.5, 2.0, 1250.0, 40.0,
         {{0.01, 12.5}, {0.03, 32.5}, {0.05, 40.0}}},
        {"out of order: the last point entered is the plateau",
         {{0.02, 80}, {0.01, 50}},
         1.0, 1.0, 4000.0, 50.0,
         {{0.01, 40.0}, {0.02, 80.0}, {0.03, 50.0}}},
        {"a first point at y = 0 with p > 0",
         {{0, 10}, {0.01, 50}},
         1.0, 1.0, 5000.0, 50.0,
         {{0.001, 14.0}, {0.005, 30.0}, {0.02, 50.0}}},
        {"a vertical step takes the first covering segment",
         {{0, 0}, {0.01, 50}, {0.01, 70}, {0.02, 70}},
         1.0, 1.0, 5000.0, 70.0,
         {{0.01, 50.0}, {0.015, 70.0}}},
        {"a single point at y = 0", {{0, 5}}, 1.0, 1.0, 0.0, 5.0, {{1e-6, 5.0}, {0.3, 5.0}}},
        {"a single point", {{0.01, 50}}, 1.0, 1.0, 5000.0, 50.0, {{0.004, 20.0}, {0.01, 50.0}, {0.5, 50.0}}},
        {"a segment whose rise times its run overflows still gives its points",
         {{0, 0}, {1e300, 1e300}},
         1.0, 1.0, 1.0, 1e300,
         {{5e299, 5e299}, {1e300, 1e300}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PyCurve cv = user_py(user_py_node(1.0, c.pm, c.ym), c.points);
        EXPECT_EQ(cv.es_initial, c.es_initial);
        EXPECT_EQ(cv.pu, c.pu);
        EXPECT_FALSE(cv.p_up_of_y);
        // An entered curve carries no tag, unlike the zero curve for an empty list.
        EXPECT_FALSE(cv.p_of_y->tag());
        EXPECT_EQ(cv.info.keys(), std::vector<std::string>{"grid_cetak"});
        for (const Probe& pr : c.probes) {
            EXPECT_EQ(cv.p(pr.y), pr.p) << "y = " << pr.y;
            // The reaction is a magnitude, the same for both directions of deflection.
            EXPECT_EQ(cv.p(-pr.y), pr.p) << "y = -" << pr.y;
        }
    }
}

TEST(UserPy, GridFollowsWidthAndYMultiplierNotThePoints) {
    // The scaled points lie at 0.02 and 0.04, and neither appears in the grid, which ends at 0.1 ·
    // 0.6 · 2 = 0.12.
    const PyCurve cv = user_py(user_py_node(0.6, 0.5, 2.0), UserPoints{{-0.01, -50}, {-0.02, -80}});
    std::vector<double> grid;
    for (const Value& v : cv.info.at("grid_cetak").as_list()) grid.push_back(v.as_real());
    const std::vector<double> want{0.0,    0.00024, 0.0015, 0.003,  0.0045, 0.006, 0.0075, 0.009, 0.0105,
                                   0.012, 0.0135,  0.015,  0.0165, 0.018,  0.048, 0.09,   0.12};
    EXPECT_EQ(grid, want);

    // Zero width keeps the key but stores none, so a reader must test the value and not just the
    // key.
    const PyCurve narrow = user_py(user_py_node(0.0), UserPoints{{0.01, 50}});
    ASSERT_TRUE(narrow.info.contains("grid_cetak"));
    EXPECT_TRUE(narrow.info.at("grid_cetak").is_none());
}

TEST(UserPy, NoPointsGiveTheZeroCurve) {
    const PyCurve cv = user_py(user_py_node(1.0), UserPoints{});
    EXPECT_EQ(cv.p(0.01), 0.0);
    EXPECT_EQ(cv.es(0.01), 0.0);
    EXPECT_EQ(cv.pu, 0.0);
    EXPECT_EQ(cv.es_initial, 0.0);
    // Here even the grid key is missing, so code that reads it has to allow for that.
    EXPECT_TRUE(cv.info.empty());
    ASSERT_TRUE(cv.p_of_y->tag());
    EXPECT_EQ(cv.p_of_y->tag()->family, TagFamily::zero_case);
}

TEST(UserPy, StoredPointsAreReadAsNumberPairs) {
    // Integers, reals and negative entries are mixed on purpose: (-0.02, -80.0) must be read as
    // (0.02, 80.0).
    const Value stored(List{Value(List{Value(0), Value(0)}), Value(List{Value(0.01), Value(50)}),
                            Value(List{Value(-0.02), Value(-80.0)})});
    EXPECT_EQ(user_py_points(stored), (UserPoints{{0.0, 0.0}, {0.01, 50.0}, {0.02, 80.0}}));
    EXPECT_EQ(user_py(user_py_node(1.0), stored).p(0.015), 65.0);
    EXPECT_EQ(user_py(user_py_node(1.0), Value(List{})).pu, 0.0);
}

TEST(UserPy, MalformedStoredPointsFail) {
    struct Bad {
        Value points;
        const char* kind;
        const char* message;
    };
    // Kind and message are both compared in full, so rewording an error breaks this table. The
    // rows go from the outer list inwards: not a list, an entry that is no pair, a pair of the
    // wrong length, then a text where a number belongs.
    const Bad cases[] = {
        {Value(), "TypeError", "'NoneType' object is not iterable"},
        {Value(List{Value(0.01)}), "TypeError", "cannot unpack non-iterable float object"},
        {Value(List{Value(List{Value(0.01)})}), "ValueError", "not enough values to unpack (expected 2, got 1)"},
        {Value(List{Value(List{Value(0.01), Value(1.0), Value(2.0)})}), "ValueError",
         "too many values to unpack (expected 2)"},
        {Value(List{Value(List{Value("0.01"), Value(1.0)})}), "TypeError", "bad operand type for abs(): 'str'"},
    };
    for (const Bad& c : cases) {
        try {
            user_py_points(c.points);
            // Reached only if the call accepted the bad points.
            ADD_FAILURE() << c.message;
        } catch (const Error& e) {
            EXPECT_STREQ(e.kind_name(), c.kind);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace kelvara::core::pycurves
