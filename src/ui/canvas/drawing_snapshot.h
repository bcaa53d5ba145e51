// A drawing made again off the window's thread: the build a view renders
// its crisp picture from (settle_render.h) draws the same drawing from its
// own copies of the project and the results, so nothing the window edits
// meanwhile is read by the worker.
#pragma once

#include <functional>

#include "drawing/canvas/draw_input.h"
#include "ui/canvas/settle_render.h"

namespace kelvara::ui::canvas {
using drawing::canvas::DrawInput;
using drawing::canvas::DrawOutput;

using Drawing = std::function<DrawOutput(QGraphicsScene&, const DrawInput&)>;

// The build of drawing on in, over copies of in's project and results;
// none when in has no project.
SceneBuild drawing_snapshot(Drawing drawing, const DrawInput& in);

}  // namespace kelvara::ui::canvas
