// What the panels' edit dialogs need to tell an OK without a real change:
// values compared as stored numbers compare (an integer equals a real of
// the same value), and the params an editor only added with their default.
#pragma once

#include "core/base/value.h"

namespace kelvara::ui::panels {

// Equal values: numbers by value (3 == 3.0, a truth value is no number),
// texts exactly, lists element by element, maps with the same keys and
// equal values whatever their order.
bool same_value(const core::Value& a, const core::Value& b);
bool same_map(const core::Map& a, const core::Map& b);

// The entries of edited, less those an editor only added: a key that
// stored lacks, defaults has, and whose value is the default.
core::Map without_added_defaults(const core::Map& edited, const core::Map& stored, const core::Map& defaults);

}  // namespace kelvara::ui::panels
