// The battered-pile force rotation: the calculator's figures, and which load
// cases a rotation of the whole load table touches.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "core/project/batter_rotation.h"

namespace kelvara::core::project {
namespace {

struct RotationCase {
    double h, v;
    // In degrees; an empty value means no rotation.
    std::optional<double> angle;
    double transverse, axial;
};

TEST(BatterRotation, ResolvesForcesAcrossAndAlongTheAxis) {
    // The first row works out as transverse = 100·cos 10° + 50·sin 10° = 107.16 and axial = 50·cos
    // 10° - 100·sin 10° = 31.88. A negative angle flips both sine terms.
    const RotationCase cases[] = {
        {100, 50, 10.0, 107.16318418456731, 31.87556988391737},
        {100, 50, -10.0, 89.79836641787429, 66.60520541730344},
        // A right angle leaves the rounding of cos(pi/2), not zero.
        {100, 0, 90.0, 6.123233995736766e-15, -100.0},
        {100, 0, 0.0, 100.0, 0.0},
        {100, 50, std::nullopt, 100.0, 50.0},
    };
    for (const RotationCase& c : cases) {
        const auto [t, a] = rotate_force(c.h, c.v, c.angle);
        EXPECT_EQ(t, c.transverse) << c.h << " " << c.v << " " << c.angle.value_or(-999);
        EXPECT_EQ(a, c.axial) << c.h << " " << c.v << " " << c.angle.value_or(-999);
    }
}

PileHeadLoad load(std::int64_t type, double v1, double axial) {
    PileHeadLoad lc;
    lc.load_type = type;
    lc.v1 = v1;
    // A fixed v2 serves as a witness: rotation must leave it alone.
    lc.v2 = 7.0;
    lc.axial = axial;
    return lc;
}

TEST(BatterRotation, RotatesOnlyShearCasesAndRotatesAgainWhenAskedTwice) {
    std::vector<PileHeadLoad> loads{load(1, 100, 50), load(4, 0.01, 50), load(2, 100, 50), load(3, 100, 50),
                                    load(5, 0.02, 50)};
    const auto [t, a] = rotate_force(100, 50, 10.0);
    // The return value counts the cases changed. Types 1, 2 and 3 are rotated, at indices 0, 2 and
    // 3 here; types 4 and 5 must come through equal in every compared field.
    EXPECT_EQ(rotate_all_load_cases(loads, 10.0), 3);
    for (std::size_t i : {0u, 2u, 3u}) {
        EXPECT_EQ(double(loads[i].v1), t);
        EXPECT_EQ(double(loads[i].axial), a);
        EXPECT_EQ(double(loads[i].v2), 7.0);
    }
    EXPECT_EQ(loads[1], load(4, 0.01, 50));
    EXPECT_EQ(loads[4], load(5, 0.02, 50));

    // Nothing remembers an earlier rotation, so a second call turns the already rotated forces by
    // another 10 degrees. Callers must not repeat it expecting the same result.
    const auto [t2, a2] = rotate_force(t, a, 10.0);
    EXPECT_EQ(rotate_all_load_cases(loads, 10.0), 3);
    EXPECT_EQ(double(loads[0].v1), t2);
    EXPECT_EQ(double(loads[0].axial), a2);
}

TEST(BatterRotation, TwoRotationsAddUpAndListsWithoutShearCasesStayAsTheyWere) {
    std::vector<PileHeadLoad> twice{load(1, 100, 50), load(3, -40, 250)};
    std::vector<PileHeadLoad> once = twice;
    rotate_all_load_cases(twice, 10.0);
    rotate_all_load_cases(twice, 10.0);
    rotate_all_load_cases(once, 20.0);
    for (std::size_t i = 0; i < once.size(); ++i) {
        // Two turns of 10 degrees round differently from one of 20, hence the tolerance.
        EXPECT_NEAR(double(twice[i].v1), double(once[i].v1), 1e-9) << i;
        EXPECT_NEAR(double(twice[i].axial), double(once[i].axial), 1e-9) << i;
    }

    std::vector<PileHeadLoad> none;
    EXPECT_EQ(rotate_all_load_cases(none, 10.0), 0);
    EXPECT_TRUE(none.empty());
    const std::vector<PileHeadLoad> deflections{load(4, 0.01, 50), load(5, 0.02, 60)};
    std::vector<PileHeadLoad> kept = deflections;
    EXPECT_EQ(rotate_all_load_cases(kept, 10.0), 0);
    EXPECT_EQ(kept, deflections);

    // No angle and a zero angle give a plain zero, not a negative one.
    for (const std::optional<double> angle : {std::optional<double>(0.0), std::optional<double>()}) {
        const auto [t, a] = rotate_force(100, 0, angle);
        EXPECT_EQ(t, 100.0);
        EXPECT_EQ(a, 0.0);
        // -0.0 compares equal to 0.0, so the check above would miss a negative zero.
        EXPECT_FALSE(std::signbit(a));
    }
}

}  // namespace
}  // namespace kelvara::core::project
