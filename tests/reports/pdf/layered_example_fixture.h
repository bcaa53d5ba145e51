// The layered example's project, which the tests of reports with many load
// cases give cases of their own.
#pragma once

#include <string>

#include "api/session/session.h"

namespace kelvara::reports::pdf::testing {

inline core::Project layered_example() {
    auto opened = api::Session::open_file(std::string(KELVARA_TEST_DATA) + "/../../examples/layered_sand_clay.kelv");
    return opened->project();
}

}  // namespace kelvara::reports::pdf::testing
