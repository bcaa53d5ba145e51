// The six load-scope flags of the options, kept in line with the load tables.
#pragma once

#include "core/project/records.h"

namespace kelvara::core::runs {

// Separate flags from the per-case tables, then single flags from the shared
// tables where the family's separate flag is off. Returns the project.
Project& sinkron_flag_beban(Project& proj);

}  // namespace kelvara::core::runs
