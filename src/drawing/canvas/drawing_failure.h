// How a drawing that fails part-way says so: the error is logged and the
// output is marked incomplete with a text the canvas can show, instead of
// a part of the picture passing for the whole.
#pragma once

#include <exception>
#include <string_view>

#include <QString>

#include "drawing/canvas/draw_input.h"

namespace kelvara::drawing::canvas {

// Marks out incomplete with problem, and logs problem as a warning.
void note_problem(DrawOutput& out, const QString& problem);
// Marks out incomplete after the error e in the drawing named `drawing`,
// and logs it.
void note_failure(DrawOutput& out, std::string_view drawing, const std::exception& e);

}  // namespace kelvara::drawing::canvas
