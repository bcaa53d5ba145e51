// The editor's rows joined with changes another program made to the
// catalogue file while the editor was open (the rebar command of a console,
// another window). Bars are matched by name. The editor's table is the
// user's intent for the bars it shows; a bar that another program added,
// changed or removed, and that the editor left as it found it, keeps that
// program's change. Window-free.
#pragma once

#include "core/base/value.h"

namespace kelvara::ui::dialogs::custom_rebar {

struct MergedCatalogue {
    core::List rows;
    // Bars whose row comes from the other program's change, or that it
    // removed: added, changed or deleted there while the editor was open.
    int kept_changes = 0;
};

// base: the rows the editor read at opening; mine: the rows of its table;
// theirs: the rows of the file now.
MergedCatalogue merge_catalogue(const core::List& base, const core::List& mine, const core::List& theirs);

// Two catalogue rows describe the same bar the same way: equal trimmed
// names, equal diameters and area as numbers, and equal area mode (a row
// without the flag counting as a typed area).
bool same_bar(const core::Value& a, const core::Value& b);

}  // namespace kelvara::ui::dialogs::custom_rebar
