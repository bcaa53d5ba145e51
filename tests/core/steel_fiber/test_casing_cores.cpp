/*
 * Checks the helpers that turn the core_* parameters of a cased section into steel geometry:
 * whether the core is a rolled tube, the table size of a round HSS core, the profile of a shaped
 * core and the width of a ring. The parameters travel as a Map, which reader() wraps for
 * shaped_core_profile. Expected profiles are built with the steel_profiles builders and compared
 * by their primitives, so a slip in units or argument order shows. Tests that need table sizes
 * first make a ShippedTable, because the table file is set for the whole program and not passed
 * in.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/steel_profiles/builders.h"
#include "core/steel_profiles/rolled_families.h"
#include "core/steel_fiber/casing_cores.h"
#include "helpers.h"

namespace kelvara::core::steel_fiber {
namespace {

using Pair = std::optional<std::pair<double, double>>;

// Keeps a reference to the map, so the map must outlive the reader; a temporary would dangle. A
// value that gives no non-zero number reads as 0.0, which shaped_core_profile treats as not
// entered.
section_props::ParamReader reader(const Map& p) {
    return [&p](std::string_view key) { return num_nonzero_or(p, key, 0.0); };
}

TEST(AiscCoreTube, PipeOrRoundHssFamilyOfAnAiscCore) {
    struct Case {
        Map p;
        bool tube;
    };
    // Letter case is ignored in the family but not in the core type. Plain "HSS" is refused, since
    // the name does not say that the tube is round.
    const Case cases[] = {
        {{{"core_type", "aisc_weak"}, {"core_aisc_family", "Pipe"}}, true},
        {{{"core_type", "aisc_strong"}, {"core_aisc_family", "PIPE"}}, true},
        {{{"core_type", "aisc_strong"}, {"core_aisc_family", "hss ROUND"}}, true},
        {{{"core_type", "steel_pipe"}, {"core_aisc_family", "Pipe"}}, false},
        {{{"core_type", "AISC_weak"}, {"core_aisc_family", "Pipe"}}, false},  // the core type is matched exactly
        {{{"core_type", "aisc_weak"}, {"core_aisc_family", "HSS"}}, false},
        {{{"core_aisc_family", "Pipe"}}, false},
        {{}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(core_is_aisc_pipe(c.p), c.tube) << repr(Value(c.p));
    EXPECT_FALSE(core_is_aisc_pipe(nullptr));
}

TEST(AiscCoreTube, RoundHssTakesDiameterAndWallFromTheTable) {
    test::ShippedTable table;
    // The entered 500 and 20 are decoys: the table must win over them. The SI result is the metric
    // table value, 168 mm / 1000 = 0.168, and not 6.63 in converted, which would be 0.1684.
    Map p = {{"core_type", "aisc_strong"}, {"core_aisc_family", "HSS Round"}, {"core_aisc_size", "HSS6.625X.280"},
             {"core_diameter", 500}, {"core_wall", 20}};
    EXPECT_EQ(round_hss_core(p, "SI"), Pair({0.168, 0.0066}));
    EXPECT_EQ(round_hss_core(p, "US"), Pair({6.63, 0.26}));
    p["core_aisc_size"] = "HSS99X9";  // not in the table: the entered core stays
    EXPECT_EQ(round_hss_core(p, "SI"), std::nullopt);
    // A Pipe core yields no size here even though core_is_aisc_pipe accepts that family.
    p["core_aisc_family"] = "Pipe";
    p["core_aisc_size"] = "Pipe6SCH40";
    EXPECT_EQ(round_hss_core(p, "SI"), std::nullopt);
    EXPECT_EQ(round_hss_core(nullptr, "SI"), std::nullopt);
    // Family and size left in the map have no effect once the core type is no longer a rolled one.
    EXPECT_EQ(round_hss_core({{"core_type", "steel_pipe"}, {"core_aisc_family", "HSS Round"},
                               {"core_aisc_size", "HSS6.625X.280"}},
                              "SI"),
              std::nullopt);
}

TEST(ShapedCore, ChannelTeeAndBoxCoresFromTheirOwnDimensions) {
    const Map dims = {{"core_depth", 200}, {"core_bf", 100}, {"core_tf", 10}, {"core_tw", 8}};
    auto with = [&](const char* type) {
        Map p = dims;
        p["core_type"] = type;
        return p;
    };
    using namespace steel_profiles;
    struct Case {
        const char* type;
        std::vector<Primitive> prims;
    };
    // SI dimensions are entered in millimetres and arrive in metres, so 200 becomes 0.2. Argument
    // order differs between builders: channel, tee and box take width before depth (0.1, 0.2),
    // while aisc_profile takes depth first (0.2, 0.1).
    const Case cases[] = {
        {"c_strong", channel_profile(0.1, 0.2, 0.01, 0.008).prims()},
        {"c_weak", aisc_profile("C", false, 0.2, 0.1, 0.01, 0.008, 0.0)->prims()},
        {"t_strong", tee_strong_profile(0.1, 0.2, 0.01, 0.008).prims()},
        {"t_weak", tee_weak_profile(0.1, 0.2, 0.01, 0.008).prims()},
        {"box", box_profile(0.1, 0.2, 0.01, 0.008).prims()},
    };
    for (const auto& c : cases) {
        const Map p = with(c.type);
        const auto prof = shaped_core_profile(p, "SI", reader(p));
        ASSERT_TRUE(prof) << c.type;
        EXPECT_EQ(prof->prims(), c.prims) << c.type;
    }
    // These cores are never filled from the table.
    test::ShippedTable table;
    Map p = with("c_strong");
    // The zero web is what could be looked up: the family and size below name a rolled channel,
    // and still no profile results.
    p["core_tw"] = 0;
    p["core_aisc_family"] = "C";
    p["core_aisc_size"] = "C10X30";
    EXPECT_FALSE(shaped_core_profile(p, "SI", reader(p)));
}

TEST(ShapedCore, RolledCoreFillsOnlyZerosFromTheTable) {
    test::ShippedTable table;
    using namespace steel_profiles;
    // WT7X45: d 7.01, bf 14.5, tf 0.710, tw 0.440 in.
    Map p = {{"core_type", "aisc_strong"}, {"core_aisc_family", "WT"}, {"core_aisc_size", "WT7X45"},
             {"core_depth", 0}, {"core_bf", 14}, {"core_tf", 0.7}, {"core_tw", 0.5}};
    auto prof = shaped_core_profile(p, "US", reader(p));
    ASSERT_TRUE(prof);
    // Just the zero depth takes the table's 7.01. The entered 14, 0.7 and 0.5 differ from the
    // table's 14.5, 0.710 and 0.440, so overwriting them would show.
    EXPECT_EQ(prof->prims(), aisc_profile("WT", true, 7.01, 14, 0.7, 0.5, 0.0)->prims());
    p["core_bf"] = -14;  // an entered negative stays and leaves no profile
    EXPECT_FALSE(shaped_core_profile(p, "US", reader(p)));
    // Nothing in the table for the name: the zero stays.
    p["core_bf"] = 14;
    p["core_aisc_size"] = "WT99X1";
    EXPECT_FALSE(shaped_core_profile(p, "US", reader(p)));
    // A family without a profile of its own.
    Map w = {{"core_type", "aisc_strong"}, {"core_aisc_family", "W"}, {"core_aisc_size", "W14X90"}};
    EXPECT_FALSE(shaped_core_profile(w, "US", reader(w)));
}

TEST(ShapedCore, DoubleAngleGapFromItsNameInMetres) {
    test::ShippedTable table;
    using namespace steel_profiles;
    // 2L4X4X1/2X3/8: legs 102 mm, no flange or web in the table; the
    // thicknesses are entered, the legs come from the table.
    Map p = {{"core_type", "aisc_weak"}, {"core_aisc_family", "2L"}, {"core_aisc_size", "2L4X4X1/2X3/8"},
             {"core_tf", 12.7}, {"core_tw", 12.7}};
    const auto prof = shaped_core_profile(p, "SI", reader(p));
    ASSERT_TRUE(prof);
    // The 3/8 in the name is the gap in inches: 0.375 * 25.4 / 1000 = 0.009525 m.
    const double gap = (0.375 * 25.4) / 1000.0;
    EXPECT_DOUBLE_EQ(gap, 0.009525);
    EXPECT_EQ(prof->prims(),
              aisc_profile("2L", false, 0.102, 0.102, 0.0127, 0.0127, 0.0, gap, "2L4X4X1/2X3/8")->prims());
    // Guards the check above: the name alone does not make aisc_profile add the gap, so a core
    // built without it would be noticed.
    EXPECT_NE(prof->prims(), aisc_profile("2L", false, 0.102, 0.102, 0.0127, 0.0127, 0.0, 0.0, "2L4X4X1/2X3/8")->prims());
}

TEST(Annulus, WidthIsOuterChordLessInnerChord) {
    const auto wof = steel_fiber::detail::annulus_width_fn(1.0, 0.8);
    struct Case {
        double d, width;
    };
    // A chord at depth d of a circle of diameter D is 2 * sqrt(d * (D - d)). At 0.5 that is 1.0 -
    // 0.8 = 0.2. At 0.1 the inner circle only begins, so the full outer chord 2 * sqrt(0.09) = 0.6
    // remains. Depths outside the circle give zero instead of the root of a negative number.
    const Case cases[] = {{0.5, 0.2}, {0.1, 0.6}, {0.0, 0.0}, {1.0, 0.0}, {-0.1, 0.0}, {1.1, 0.0}};
    for (const auto& c : cases) EXPECT_NEAR(wof(c.d), c.width, 1e-12) << c.d;
    // An inner diameter of zero means a solid disc, so nothing is subtracted.
    const auto solid = steel_fiber::detail::annulus_width_fn(1.0, 0.0);
    EXPECT_EQ(solid(0.5), 1.0);
    EXPECT_NEAR(solid(0.1), 0.6, 1e-12);
}

}  // namespace
}  // namespace kelvara::core::steel_fiber
