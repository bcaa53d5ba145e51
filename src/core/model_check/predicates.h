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

bool _ada_gerakan_tanah(const Project& proj);
bool _ada_dist(const Project& proj);
bool _ada_beban_terpusat(const Project& proj);

// True when the gross EI or the p-y width of an elastic section differs
// between its top and bottom, or between consecutive elastic sections
// (sections that cannot be evaluated are left out).
bool _geometri_elastis_berubah(const Project& proj);

}  // namespace kelvara::core::model_check
