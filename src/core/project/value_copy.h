// Copies of data kept as read (params, extra, value lists) that need no
// deeper call stack however deeply the data nests: a hand-edited file may
// nest a thousand levels, and a file opens on any thread.
#pragma once

#include "core/base/value.h"

namespace kelvara::core::project {

Value copy_value(const Value& v);
Map copy_map(const Map& m);
List copy_list(const List& l);

}  // namespace kelvara::core::project
