// Copies of a project that leave out its bulk or share it: a large
// project's load test holds most of its size, and most work on the project
// neither reads it nor changes it.
#pragma once

#include "core/project/records.h"

namespace kelvara::core::project {

// Lets `fresh` hold the storage of `from`'s shared lists where the two
// would be saved alike, the whole list, chunk by chunk or level by level,
// so that a project rebuilt from its map (a checked command's change, an
// undo) shares its bulk with the copies of the project it replaces instead
// of holding it once more: the undo step of a level added to levels never
// judged holds their profiles once, not twice, and of the list of levels
// only the chunk the new level is in.
void share_unchanged(Project& fresh, const Project& from);
// The same for a list of levels rebuilt beside the one it replaces.
void share_unchanged(SharedList<LoadTestLevel>& fresh, const SharedList<LoadTestLevel>& from);

// A copy of p without its load test's levels, for work on the rest of a
// large project (writing it out, reading it back, judging it) that the
// levels, which no other field's value depends on, take no part in.
Project without_levels(const Project& p);

}  // namespace kelvara::core::project
