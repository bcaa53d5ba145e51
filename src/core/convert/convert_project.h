// Switching a whole project between the SI and US unit systems: converting
// its numbers physically (a 10 ft depth becomes 3.048 m), or relabelling it
// so that every number keeps what it shows (10 ft becomes 10 m).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/convert/converter.h"
#include "core/project/records.h"

namespace kelvara::core::convert {

// Raises ValueError "Unknown <role> unit system <repr>: SI or US is required."
// unless system is exactly "SI" or "US".
void check_system(std::string_view role, std::string_view system);

struct Converted {
    Project project;
    // Entries "<path>: <reason>"; those beginning with "extra[" are notes
    // on the free-form extra map, any other means a value was not converted.
    Unclassified unclassified;
};

// Converts proj to to_system in place and returns the unclassified list.
// Nothing changes when the project is already in that system. Strong
// guarantee: the walk runs on a copy that replaces proj only when it has
// finished, so an error (an unknown system, a malformed structure the walk
// cannot read) leaves proj exactly as it was.
Unclassified convert_project(Project& proj, std::string_view to_system);

// The same conversion on a copy; proj is left as it was. A project already
// in to_system comes back as a plain copy with an empty list.
Converted convert_project_copy(const Project& proj, std::string_view to_system);

// Keeps every shown number and changes the unit labels: only the quantities
// shown in a larger unit than they are stored in (depth in feet, ...) are
// re-stored. Always writes options.units, also when it already holds the
// target. Strong guarantee as convert_project. Returns proj.
Project& relabel_project(Project& proj, std::string_view to_system);

}  // namespace kelvara::core::convert
