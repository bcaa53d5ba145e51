// The one comparison of project values: whether two values, records or
// projects would be saved alike, told without writing either. The window's
// history and its runs ask it of whole projects many times, and a large
// project's map takes seconds to make and several times its file's size to
// hold; an edit's checks and the edit dialogs ask it of single values.
#pragma once

#include "core/base/undo_history.h"
#include "core/base/value.h"
#include "core/project/real.h"
#include "core/project/records.h"
#include "core/project/reflect.h"

namespace kelvara::core::project {

// What counts as alike.
enum class Alike {
    // As the file holds values: a whole number, a real and a truth value
    // are written apart (1, 1.0, true), and so are 0.0 and -0.0; a map's
    // keys are written in their order. Every NaN is written as NaN, so any
    // two NaNs are alike (a file read back holds no other kind of NaN).
    as_saved,
    // As the values stand, for telling whether an edit changed a value
    // rather than its spelling: numbers by value whatever their kind (1, 1.0
    // and true are alike, so are 0.0 and -0.0, and any two NaNs), maps by
    // their entries whatever their order. A whole number beyond 64 bits is
    // alike only to the same digits or a real of its value.
    by_value,
};

// Texts exactly, lists element by element, numbers and maps as `alike`
// says; values of other kinds are never alike.
bool same_saved(const Value& a, const Value& b, Alike alike = Alike::as_saved);

// Maps as same_saved compares them inside values.
bool same_saved(const Map& a, const Map& b, Alike alike = Alike::as_saved);

// A real field as it is saved: the same bits (any NaN alike to any NaN),
// and given as the same whole number or as no whole number.
bool same_saved(const Real& a, const Real& b);

// A load test's level field by field, as to_dict writes it: cheap enough
// for a refill that compares thousands of levels each time.
bool same_saved(const LoadTestLevel& a, const LoadTestLevel& b);

// Two records of one type, field by field as to_dict writes them: the
// public fields, lists of records element by element. Records of two types
// are never alike.
bool same_saved(ConstRecordRef a, ConstRecordRef b);

// One public field of two records of one type, as same_saved of the
// records compares it: whoever maps only the fields a change reached asks
// this of each.
bool same_saved_field(const FieldInfo& f, ConstRecordRef a, ConstRecordRef b);

// Two projects: to_dict(a) and to_dict(b) are alike. The blank mark of a
// new project is no part of the file.
bool same_saved(const Project& a, const Project& b);

// same_saved as a comparison object (an undo history's repeat test).
struct SavedAlike {
    bool operator()(const Project& a, const Project& b) const { return same_saved(a, b); }
};

// The undo history of a project, the console session's and the window's
// alike: a step repeats the newest when the two would be saved alike.
using ProjectUndoHistory = UndoHistory<Project, SavedAlike>;

}  // namespace kelvara::core::project
