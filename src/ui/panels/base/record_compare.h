// What the panels' edit dialogs need to tell an OK without a real change:
// the params an editor only added with their default. Values themselves
// compare as core::project::same_saved does by value (an integer equals a
// real of the same value).
#pragma once

#include "core/base/value.h"

namespace kelvara::ui::panels {

// The entries of edited, less those an editor only added: a key that
// stored lacks, defaults has, and whose value is the default.
core::Map without_added_defaults(const core::Map& edited, const core::Map& stored, const core::Map& defaults);

}  // namespace kelvara::ui::panels
