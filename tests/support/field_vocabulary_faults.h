// The one table of the faults the vocabulary sweeps find today, shared by
// the console and MCP sweeps (tests/api) and the window's (tests/ui).
#pragma once

#include <optional>

#include "support/field_vocabulary.h"
#include "support/field_vocabulary_sweep.h"

namespace kelvara::testing::vocabulary {

// The faults that the sweeps of the doors find today: those that changes on
// their way mend (the number is the item of the change that mends it), and
// a few that none mends. An entry whose cases are tried at a door and all
// hold there fails the test: take it out as its change arrives. Door,
// record or field "" is any; one ending in '*' is a prefix, one beginning
// with '*' a suffix; doors may list alternatives, split by '|'.
inline const KnownFault kFaultsBeingMended[] = {
    // Fields that follow others.
    {"", "", "", Kind::Derived, "2: a derived field is accepted and thrown away or ignored"},
    // Refusals that do not say what to type.
    {"", "options", "compute_pushover", std::nullopt, "8: switching on pushover is refused without naming its setting",
     "refused a value"},
    {"", "special", "pushover_enabled", std::nullopt,
     "8: switching on pushover is refused without naming its setting", "refused a value"},
    {"", "sections:*", "", std::nullopt, "8: a refusal names what the field follows but not what to type",
     "not what to type"},
    {"", "", "", std::nullopt, "8: a refusal does not name the field it refuses", "the refusal does not name"},
    // The same kinds of refusal, not among the faults named for mending.
    {"", "options", "consider_var_length", std::nullopt,
     "not in the mended items: switching on variable length is refused without naming its setting", "refused a value"},
    {"", "special", "var_len_enabled", std::nullopt,
     "not in the mended items: switching on variable length is refused without naming its setting", "refused a value"},
    {"console*|mcp*", "sections:*", "use_eq_diameter_py", std::nullopt,
     "not in the mended items: a locked equivalent diameter is refused naming no field", "refused a value"},
};

// The same for the sample of stored values taken into a run.
inline const KnownFault kRunFaultsBeingMended[] = {
    {"", "options", "use_soil_move_single", Kind::Derived,
     "2: a load-scope flag is taken by the door and replaced by the run", "the run changed"},
};

}  // namespace kelvara::testing::vocabulary
