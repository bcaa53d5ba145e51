// A change that writes a few levels of a large load test is judged on
// those levels alone. The levels already judged valid stand in the
// candidate project as blank levels, so that the list keeps its length and
// every message names the level's own place, and they are taken back from
// the project as it was once the candidate is judged: a level's rules look
// at that level only, and the levels are the bulk of a large project, whose
// whole size every such edit would otherwise cost.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "api/session_types.h"
#include "core/base/value.h"
#include "core/project/records.h"

namespace kelvara::api {

// How a plan reaches the load test's levels: at these positions (from 0,
// possibly repeated) or, when `whole`, as a list (a new list, levels added
// or taken away, a position the list does not have, or the load test
// itself replaced). A plan that names the levels nowhere has neither.
struct LevelWrites {
    bool whole = false;
    std::vector<std::size_t> positions;
};

LevelWrites level_writes(const SetPlan& plan, std::size_t levels);

// The plan as it writes a candidate that holds stand-ins: an item edit's
// whole list becomes the one level it changed.
SetPlan level_plan(const SetPlan& plan);

// The candidate's levels: blank stand-ins, and the project's own levels at
// the positions written.
core::List stand_in_levels(const core::project::SharedList<core::LoadTestLevel>& levels,
                           const std::vector<std::size_t>& positions);

// The list an item edit of the load test writes back when its levels were
// judged valid: blank stand-ins around the project's level at `position`,
// which the edit then changes, so that neither the edit nor its check
// costs the other levels. nullopt for another collection (`key` as the
// command language names it) or levels not judged.
std::optional<core::List> levels_for_edit(const core::Project& project, std::string_view key, std::size_t position);

// Puts the project's levels back in the judged candidate, with the levels
// the plan wrote as the candidate now holds them.
void restore_levels(core::Project& candidate, const core::project::SharedList<core::LoadTestLevel>& levels,
                    const std::vector<std::size_t>& positions);

}  // namespace kelvara::api
