#pragma once

#include "core/project/records.h"

namespace kelvara::core::new_project {

// The empty project shown after start and New: one section, one soil
// material, one layer and one load case, marked is_blank_project so that the window
// shows its numbers as empty fields until something is entered.
Project blank_project();

}  // namespace kelvara::core::new_project
