// Which table of each family of loads along the pile applies: the shared
// one of the project or each load case's own. The flags follow the tables
// that hold rows, so that no run, check or save drops a table with data.
#pragma once

#include "core/project/records.h"

namespace kelvara::core::runs {

// Writes the six load-scope flags of proj.options from the tables: a
// separate flag is on when some load case has rows of its own in that
// family; a single flag when the shared table has rows and the separate
// flag is off. Returns proj; changes nothing else.
Project& sync_load_flags(Project& proj);

}  // namespace kelvara::core::runs
