#pragma once

#include <string_view>

#include "core/project/records.h"

namespace kelvara::core::new_project {

// The empty project: one section, one soil material, one layer and one load
// case, marked is_blank_project so that the window shows its numbers as
// empty fields until something is entered.
Project blank_project();

// The project every front end begins in `units` ("SI" or "US"): the window
// at start and at New, and the command language's `new`, which only takes
// the blank mark off. Its section's parameters are the elastic defaults of
// that system and its depths follow its length, as any later edit of a
// section writes them, so that the window's first edit is the change a
// command repeats exactly on a console's new project. Throws ValueError
// for another system.
Project new_project(std::string_view units);

}  // namespace kelvara::core::new_project
