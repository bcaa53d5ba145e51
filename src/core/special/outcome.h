// What the special analyses of one project left: each one's result as the
// engine returned it, or a failure text in its place, by kind word in the
// order they ran. The session stores them, the result rules and the report
// read them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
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
// A vector in all but its copies, moves and destruction, which are made in
// outcome.cpp: each of them compiles the same operation for every kind of
// outcome, and the sources that hold a store (the session, the document,
// the window's runs) spent seconds each on them.
class SpecialOutcomes : public std::vector<std::pair<std::string, SpecialOutcome>> {
public:
    using std::vector<std::pair<std::string, SpecialOutcome>>::vector;
    SpecialOutcomes();
    SpecialOutcomes(const SpecialOutcomes&);
    SpecialOutcomes(SpecialOutcomes&&) noexcept;
    SpecialOutcomes& operator=(const SpecialOutcomes&);
    SpecialOutcomes& operator=(SpecialOutcomes&&) noexcept;
    ~SpecialOutcomes();
};

// Puts value under kind: in the place of the entry of that kind, else last.
// Made in outcome.cpp, as every change of the store is: each one compiles
// the moves of all the outcomes' records, some seconds per source.
void set_outcome(SpecialOutcomes& store, std::string_view kind, SpecialOutcome value);
// Drops the entries of that kind.
void drop_outcome(SpecialOutcomes& store, std::string_view kind);

}  // namespace kelvara::core::special
