// Which table of each family of loads along the pile applies: the shared
// one of the project or each load case's own. The flags follow the tables
// that hold rows, so that no run, check or save drops a table with data.
#pragma once

#include <optional>

#include "core/project/records.h"

namespace kelvara::core::runs {

// Writes into `o` the six load-scope flags that the tables of proj call
// for: a separate flag is on when some load case has rows of its own in
// that family; a single flag when the shared table has rows and the
// separate flag is off. Nothing else of `o` changes.
void derive_load_flags(const Project& proj, ProgramOptions& o);

// The same written into proj.options. Returns proj; changes nothing else.
Project& sync_load_flags(Project& proj);

// Whether proj.options already holds the flags its tables call for.
bool load_flags_in_step(const Project& proj);

// What a run, a check or a save reads: proj itself when its flags follow
// its tables, as every edit leaves them; else (a project read from an older
// file) a copy with them in step, held in `copy`. proj never changes, so
// reading it counts as no change.
const Project& with_flags_in_step(const Project& proj, std::optional<Project>& copy);

}  // namespace kelvara::core::runs
