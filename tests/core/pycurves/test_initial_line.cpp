/*
 * Checks the rule that takes the multipliers back out of a curve's initial modulus and keeps the
 * scaled value beside it. A marked curve goes in by const reference and a changed copy comes out,
 * sharing the same branch. The second test lists the conditions under which the modulus stays as
 * it was.
 */
#include "core/pycurves/initial_line.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>

#include "core/pycurves/elastic.h"

namespace kelvara::core::pycurves {
namespace {

// A curve that asks for the initial-line rule.
PyCurve marked(double es_initial, double pu) {
    PyCurve c{.p_of_y = std::make_shared<detail::ElasticFn>(1.0, es_initial, 1.0), .es_initial = es_initial, .pu = pu};
    // The rule acts on this mark; with the value false it leaves the curve alone.
    c.info.set("es_line_takskala", true);
    return c;
}

TEST(InitialLineRule, FreesTheInitialModulusOfTheMultipliersOnce) {
    const PyCurve cv = marked(200.0, 50.0);
    const PyCurve once = detail::tag_initial_line(cv, 0.5, 2.0);
    // The modulus is divided by pm/ym: 200/(0.5/2) = 800.
    EXPECT_EQ(once.es_initial, 800.0);
    EXPECT_EQ(once.es_line_scaled, 200.0);
    EXPECT_EQ(once.pu, 50.0);
    EXPECT_EQ(once.p_of_y, cv.p_of_y);
    EXPECT_EQ(cv.es_initial, 200.0);
    EXPECT_EQ(cv.es_line_scaled, 0.0);
    // Applying the division again would give 3200; a curve already treated must stay at 800.
    const PyCurve twice = detail::tag_initial_line(once, 0.5, 2.0);
    EXPECT_EQ(twice.es_initial, 800.0);
    EXPECT_EQ(twice.es_line_scaled, 200.0);
    // The solver keeps the unscaled modulus on the initial line.
    EXPECT_EQ(once.es(0.01), 800.0);
}

TEST(InitialLineRule, LeavesOtherCurvesAlone) {
    PyCurve unmarked = marked(200.0, 50.0);
    unmarked.info.set("es_line_takskala", false);
    struct Case {
        const char* name;
        PyCurve cv;
        double pm;
        std::optional<double> ym;
    };
    // The multiplier 1 + 1e-13 counts as one, so there is a small tolerance around unity.
    const Case cases[] = {
        {"unit multipliers, zero ym as one", marked(200.0, 50.0), 1.0, 0.0},
        {"absent ym as one", marked(200.0, 50.0), 1.0 + 1e-13, std::nullopt},
        {"no ultimate", marked(200.0, std::numeric_limits<double>::infinity()), 0.5, 2.0},
        {"zero ultimate", marked(200.0, 0.0), 0.5, 2.0},
        {"no initial modulus", marked(0.0, 50.0), 0.5, 2.0},
        {"not marked", unmarked, 0.5, 2.0},
        {"p-multiplier zero gives pu zero", marked(200.0, 0.0), 0.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PyCurve out = detail::tag_initial_line(c.cv, c.pm, c.ym);
        EXPECT_EQ(out.es_initial, c.cv.es_initial);
        // Zero in this field means the rule was not applied.
        EXPECT_EQ(out.es_line_scaled, 0.0);
    }
}

}  // namespace
}  // namespace kelvara::core::pycurves
