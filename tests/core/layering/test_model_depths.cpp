/*
 * Checks the equivalent depths built for a three-row soil profile under static and cyclic loading.
 * The tests run equivalent_depths on that table and compare the tops it returns with those of
 * equivalent_top_depths or with the actual tops, then turn a node's depth into its equivalent with
 * node_depth. The memo slot read through eq_memo() is shared state, so some tests also check what
 * a build leaves in it, and switch overrides are held to a scope.
 */
#include <gtest/gtest.h>

#include "core/base/errors.h"
#include "core/layering/equiv_tops.h"
#include "core/layering/f1_integral.h"
#include "core/layering/model_depths.h"
#include "core/soil_profile/memo_stores.h"
#include "core/soil_profile/switches.h"
#include "layer_fixtures.h"

namespace kelvara::core::layering {

using soil_profile::EqMap;
using soil_profile::ScopedEqMap;
using soil_profile::eq_global_size;
using soil_profile::eq_memo;

namespace {

const testkit::PileWidth MODEL_DEPTHS_UNIT_WIDTH{1.0};

// The numbers are row bottoms, so the actual tops are 0, 3 and 6; the expected values in the tests
// rest on them.
SoilLayers profile() { return testkit::layers_from({{3.0, testkit::sand(33.0)}, {6.0, testkit::clay(30.0)}, {12.0, testkit::sand(36.0)}}); }

TEST(ModelDepths, CorrectionIsOnByDefault) {
    const SoilLayers t = profile();
    const Project proj;
    const EqDepths k = equivalent_depths(proj, t, std::nullopt, 9.81, FnRef(MODEL_DEPTHS_UNIT_WIDTH), "static");
    EXPECT_EQ(k.eq_top, equivalent_top_depths(proj, t, std::nullopt, 9.81, FnRef(MODEL_DEPTHS_UNIT_WIDTH), "static"));
    EXPECT_EQ(k.eq_apply, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(k.eq_top_static);
    // Row 1 starts at 3.0, so a node at 4.0 lies 1.0 below its equivalent top.
    EXPECT_EQ(node_depth(k, t, 1, 4.0), k.eq_top[1] + 1.0);
    EXPECT_FALSE(eq_memo().mapping);  // the map was installed for the call only
}

TEST(ModelDepths, SwitchedOffOrSingleRowUsesActualDepths) {
    const SoilLayers t = profile();
    Project proj;
    proj.options.use_layering_correction = false;
    const EqDepths off = equivalent_depths(proj, t, std::nullopt, 9.81, FnRef(MODEL_DEPTHS_UNIT_WIDTH), "static");
    EXPECT_EQ(off.eq_top, (std::vector<double>{0.0, 3.0, 6.0}));
    EXPECT_EQ(off.eq_apply, (std::vector<bool>(3, false)));
    // The top is the actual 3.0, and 3.0 + (4.0 - 3.0) gives the node's own depth back.
    EXPECT_EQ(node_depth(off, t, 1, 4.0), 4.0);
    // The argument wins over the option.
    EXPECT_NE(equivalent_depths(proj, t, std::nullopt, 9.81, FnRef(MODEL_DEPTHS_UNIT_WIDTH), "static", std::nullopt, true).eq_top,
              off.eq_top);
    // The correction is on here, but a lone row has nothing above it, so its top stays at 0.
    const SoilLayers one_layer = testkit::layers_from({{9.0, testkit::clay(30.0)}});
    EXPECT_EQ(equivalent_depths(Project{}, one_layer, std::nullopt, 9.81, FnRef(MODEL_DEPTHS_UNIT_WIDTH), "static").eq_top,
              (std::vector<double>{0.0}));
}

TEST(ModelDepths, MemoSlotIsRestoredAndAnOuterMapStays) {
    const SoilLayers t = profile();
    const Project proj;
    // An unknown loading makes the build throw. The slot must be empty after that exit too, or
    // later searches would keep using a leftover map.
    EXPECT_THROW(equivalent_depths(proj, t, std::nullopt, 9.81, FnRef(MODEL_DEPTHS_UNIT_WIDTH), "quasi-static"), ValueError);
    EXPECT_FALSE(eq_memo().mapping);
    auto outer = std::make_shared<EqMap>();
    {
        // With a map already installed, the build must store its results there and leave it in
        // place.
        ScopedEqMap install_guard(outer);
        equivalent_depths(proj, t, std::nullopt, 9.81, FnRef(MODEL_DEPTHS_UNIT_WIDTH), "cyclic");
        EXPECT_EQ(eq_memo().mapping, outer);
    }
    EXPECT_GT(outer->size(), 0u);
    // Without the shared store the build installs nothing.
    OVERRIDE_SWITCH(switch_off, EQ_MEMO_GLOBAL, false);
    const std::size_t prior = eq_global_size();
    // No other test in this file passes 2.0 here, so a write to the global store would add new
    // entries instead of meeting old ones.
    equivalent_depths(Project{}, t, 2.0, 9.81, FnRef(MODEL_DEPTHS_UNIT_WIDTH), "static");
    EXPECT_EQ(eq_global_size(), prior);
}

TEST(ModelDepths, StaticTopsOfACyclicAnalysis) {
    const SoilLayers t = profile();
    const Project proj;
    const auto static_loading = equivalent_top_depths(proj, t, std::nullopt, 9.81, FnRef(MODEL_DEPTHS_UNIT_WIDTH), "static");
    {
        // This override ends with the block, so the last check runs under the other switch alone.
        OVERRIDE_SWITCH(on, CYCLIC_NOT_ABOVE_STATIC, true);
        const EqDepths k = equivalent_depths(proj, t, std::nullopt, 9.81, FnRef(MODEL_DEPTHS_UNIT_WIDTH), "cyclic");
        ASSERT_TRUE(k.eq_top_static);
        EXPECT_EQ(*k.eq_top_static, static_loading);
        // Row 2 starts at 6.0, so 7.0 is 1.0 into the row, added here to the static top.
        EXPECT_EQ(detail::static_node_depth(k, t, 2, 7.0), static_loading[2] + 1.0);
        EXPECT_FALSE(equivalent_depths(proj, t, std::nullopt, 9.81, FnRef(MODEL_DEPTHS_UNIT_WIDTH), "static").eq_top_static);
    }
    OVERRIDE_SWITCH(frozen_copy, EQ_STATIC_FOR_CYCLIC, true);
    EXPECT_EQ(equivalent_depths(proj, t, std::nullopt, 9.81, FnRef(MODEL_DEPTHS_UNIT_WIDTH), "cyclic").eq_top, static_loading);
}

TEST(ModelDepths, MissingWidthFunctionAndZeroIntervals) {
    EXPECT_THROW(equivalent_top_depths(Project{}, profile(), std::nullopt, 9.81, nullptr, "static"), ValueError);
    const MatRef c = testkit::clay(30.0);
    // The last argument is the number of intervals; with zero there is no step width, so an error
    // is expected instead of a number.
    EXPECT_THROW(detail::simpson_pu(c.get(), 1.0, 0.0, 1.0, 9.81, std::nullopt, "static", 0), ZeroDivisionError);
}

}  // namespace
}  // namespace kelvara::core::layering
