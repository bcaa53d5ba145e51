// Questions that several model-check rules ask of a project: whether it
// carries soil movement, distributed load or concentrated load anywhere
// (project-wide or in any load case, run or not), and whether the elastic
// sections change their stiffness or width along the pile.
//
// They read the project only, keep no state and raise nothing for a
// well-formed project.
#pragma once

#include "core/project/records.h"

namespace kelvara::core::model_check {

namespace detail {
bool has_soil_movement(const Project& proj);
bool has_distributed_loads(const Project& proj);
bool has_concentrated_loads(const Project& proj);

// True when the gross EI or the p-y width of an elastic section differs
// between its top and bottom, or between consecutive elastic sections
// (sections that cannot be evaluated are left out).
bool elastic_geometry_changes(const Project& proj);
}  // namespace detail

}  // namespace kelvara::core::model_check
