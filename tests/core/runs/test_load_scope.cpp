/*
 * Checks that sync_load_flags derives the single (shared) and separate (per case) switches of each
 * load kind from the tables that hold rows, overwriting whatever was set before.
 */
#include <gtest/gtest.h>

#include "core/runs/load_scope.h"

namespace kelvara::core::runs {
namespace {

struct Flags {
    bool ds, dp, ms, mp, cs, cp;
    bool operator==(const Flags&) const = default;
};

// The order must match the members of Flags, because the braces fill them by position.
Flags flags(const Project& p) {
    const auto& o = p.options;
    return {o.use_dist_load_single, o.use_dist_load_separate, o.use_soil_move_single,
            o.use_soil_move_separate, o.use_conc_load_single, o.use_conc_load_separate};
}

TEST(SyncLoadFlags, FlagsFollowTheTablesThatHoldRows) {
    Project p;
    p.pile_head_loads.resize(3);
    p.distributed_loads.resize(1);
    // One load case out of three with rows is enough to turn the per-case switch on and the shared
    // one off.
    p.pile_head_loads[2].dist_segments.resize(1);  // per case wins over shared
    p.soil_movements.resize(2);                     // shared only
    // concentrated: no rows anywhere, flags set before must go off
    p.options.use_conc_load_single = true;
    p.options.use_conc_load_separate = true;
    Project& r = sync_load_flags(p);
    EXPECT_EQ(&r, &p);
    EXPECT_EQ(flags(p), (Flags{false, true, true, false, false, false}));
    // Applying it again changes nothing.
    sync_load_flags(p);
    EXPECT_EQ(flags(p), (Flags{false, true, true, false, false, false}));
}

TEST(SyncLoadFlags, WithoutLoadCasesOnlySharedTablesCount) {
    Project p;
    p.concentrated_loads.resize(1);
    // This stale switch must go off, as no load case exists that could hold rows.
    p.options.use_dist_load_separate = true;
    sync_load_flags(p);
    EXPECT_EQ(flags(p), (Flags{false, false, false, false, true, false}));
}

}  // namespace
}  // namespace kelvara::core::runs
