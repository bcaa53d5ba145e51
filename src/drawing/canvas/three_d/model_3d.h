// The 3D model view of the model canvas: an orthographic, rotatable picture
// of the pile in a see-through block of its soil layers, with the sloped
// ground and the water plane, the pile lofted section by section from its
// real cross-sections (battered when the project says so), the loads on the
// load steps, the internal-force diagram after a run, an axis triad and
// labels. Each section's silhouette lights up under the pointer and carries
// its section index for the double click. The picture is rebuilt from
// nothing on every call, needs no widget (report figures draw it off
// screen) and never changes the project.
#pragma once

#include "drawing/canvas/draw_input.h"

class QGraphicsScene;

namespace kelvara::drawing::canvas {

// Clears the scene and draws the 3D view of in.project from in.camera. A
// failure part-way leaves the scene empty, the output incomplete with the
// reason, and no fit request, so that a pending fit waits for the next draw.
DrawOutput draw_model_3d(QGraphicsScene& scene, const DrawInput& in);

}  // namespace kelvara::drawing::canvas
