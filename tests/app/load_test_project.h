// A project whose report holds two tables per load-test level: the 40-row
// moment and deflection profiles of each.
#pragma once

#include "api/session/session.h"
#include "core/project/records.h"
#include "support/load_test_levels.h"

namespace kelvara::app::testing {

inline core::Project load_test_project(int levels) {
    core::Project p = api::Session::blank("SI");
    kelvara::testing::add_load_test_levels(p, levels);
    return p;
}

}  // namespace kelvara::app::testing
