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
    // Typed numbers with a comma, and replies that echo the typed text.
    {"", "", "", Kind::ThousandsComma, "1: a comma before three digits is read as a decimal comma"},
    {"console edit|window edit", "", "", std::nullopt, "1: the reply echoes the typed spelling, not the value stored",
     "the reply names"},
    // Fields that follow others.
    {"", "", "", Kind::Derived, "2: a derived field is accepted and thrown away or ignored"},
    // Indices typed at a door.
    {"", "", "soil_idx", std::nullopt, "3: the stored soil index is typed without a range check, and the reply names no soil"},
    {"console edit|window edit", "", "soil", std::nullopt, "3: the reply does not name the soil by its number and name",
     "does not name soil"},
    // A type or model change in the same edit.
    {"", "", "", Kind::TypeChange, "4: a type or model change resets fields typed in the same edit"},
    {"console edit|window edit", "", "", std::nullopt, "4: the reply does not name the fields a type or model change reset",
     "which the change reset"},
    {"* edit", "sections", "type", Kind::Valid, "4: a type change is refused naming an internal field",
     "refused a value"},
    // Choices in another letter case, and the load type's words.
    {"", "", "type", Kind::OtherCase, "8 (doors): section-type keys are matched only in their own letter case"},
    {"", "", "model", Kind::OtherCase, "8 (doors): soil-model keys are matched only in their own letter case"},
    {"", "loads", "type", Kind::WrongType, "8 (doors): type=shear is refused without the accepted words"},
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
    {"", "options", "convergence_tol", std::nullopt,
     "7: a value the run replaces by its default draws no warning of the model check", "no warning"},
};

}  // namespace kelvara::testing::vocabulary
