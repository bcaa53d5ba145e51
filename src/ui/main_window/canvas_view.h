// The window's names for the model canvas, which lives in the canvas
// folder with the drawings it shows.
#pragma once

#include "ui/canvas/canvas_view.h"

namespace kelvara::ui::main_window {

using canvas::CanvasView;
using canvas::mark_section_item;
using canvas::section_index_of;
using canvas::SECTION_INDEX_KEY;

}  // namespace kelvara::ui::main_window
