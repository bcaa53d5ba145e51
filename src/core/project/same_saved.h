// Whether two projects would be saved alike, told without writing either:
// the window's history and its runs ask this of whole projects many times,
// and a large project's map takes seconds to make and several times its
// file's size to hold.
#pragma once

#include "core/base/value.h"
#include "core/project/records.h"
#include "core/project/reflect.h"

namespace kelvara::core::project {

// Values as the file holds them: reals by value, a NaN alike to a NaN (it
// is written the same), maps with the same keys in any order.
bool same_saved(const Value& a, const Value& b);

// Two records of one type, field by field as to_dict writes them: the
// public fields, lists of records element by element. Records of two types
// are never alike.
bool same_saved(ConstRecordRef a, ConstRecordRef b);

// Two projects: to_dict(a) and to_dict(b) are alike. The blank mark of a
// new project is no part of the file.
bool same_saved(const Project& a, const Project& b);

// Lets `fresh` hold the storage of `from`'s shared lists where the two
// would be saved alike, so that a project rebuilt from its map (a checked
// command's change, an undo) shares its bulk with the copies of the project
// it replaces instead of holding it once more.
void share_unchanged(Project& fresh, const Project& from);

// A copy of p without its load test's levels, for work on the rest of a
// large project (writing it out, reading it back, judging it) that the
// levels, which no other field's value depends on, take no part in.
Project without_levels(const Project& p);

// same_saved as a comparison object (an undo history's repeat test).
struct SavedAlike {
    bool operator()(const Project& a, const Project& b) const { return same_saved(a, b); }
};

}  // namespace kelvara::core::project
