// What the special analyses of one project left: each one's result as the
// engine returned it, or a failure text in its place, by kind word in the
// order they ran. The session stores them, the result rules and the report
// read them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/base/value.h"
#include "core/special/buckling.h"
#include "core/special/lrfd_run.h"
#include "core/special/rows.h"
#include "core/special/shear_demand.h"

namespace kelvara::core::special {

// One analysis' result, or a map {"error": message} when a failure stopped it.
using SpecialOutcome = std::variant<SpecialResult,                                // pushover, stiffness
                                    BucklingResult,                               // buckling
                                    ShearDemandResult,                            // sheardemand
                                    std::vector<TableEntry>,                      // varlen
                                    std::vector<CombinationRecord>,               // lrfd
                                    std::map<std::int64_t, std::vector<TableEntry>>,  // topy_lc
                                    Map>;                                         // {"error": ...}

// The outcomes by kind word ("topy_lc", "varlen", "sheardemand", "pushover",
// "buckling", "stiffness", "lrfd"), in the order they were stored.
using SpecialOutcomes = std::vector<std::pair<std::string, SpecialOutcome>>;

}  // namespace kelvara::core::special
