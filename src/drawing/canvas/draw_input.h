// What a canvas drawing reads and what it hands back. A drawing is a pure
// function of these inputs onto a QGraphicsScene: it never sees a window
// or a view, so the same drawing serves the window's canvas, the report
// figures and pictures made in a process without a window. The caller
// applies the output to its view: ruler setting, fit, load zone.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QRectF>
#include <QSizeF>
#include <QString>

#include "core/project/records.h"

class QGraphicsItem;

namespace kelvara::core::runs {
struct LoadCaseResult;
}

namespace kelvara::drawing::canvas {

// Scene units per metre of the model drawings at zoom 1.
inline constexpr double PX_PER_M = 12.0;

// The scope choice ("Applies to") of the three load families in the
// loading panel: 0 (or an index beyond the load cases) is the project-wide
// list, n the list of load case n.
struct FamilyScopes {
    int dist = 0;
    int move = 0;
    int conc = 0;
};

// The loading panel's state that the load drawing reads.
struct LoadingState {
    // The selected row of the pile-head load table (0 is load case 1); any
    // row that is no load case shows load case 1.
    int head_row = -1;
    // The families' scope choices; none when there is no loading panel,
    // which draws the pile-head loads only.
    std::optional<FamilyScopes> families = FamilyScopes{};
};

// The camera of the 3D view, in degrees: yaw about the vertical, and pitch
// of the line of sight below the horizontal (positive looks down on the
// ground). The window keeps the pitch within ±88°.
struct CameraAngles3d {
    double yaw = 34.0;
    double pitch = 22.0;
};

// The part of each fitted range that the window's result chart shows once
// the user has zoomed or panned it, as fractions of that range: of the
// depth 0 at the pile's head and 1 at its tip, of a panel's values 0 at
// its left edge and 1 at its right. The panels keep the places, and their
// titles the rows, the fit gave them; only what they show changes.
struct ChartRanges {
    std::pair<double, double> depth{0.0, 1.0};
    // By panel, left to right; a panel beyond the list shows its whole
    // range.
    std::vector<std::pair<double, double>> values;
    bool operator==(const ChartRanges&) const = default;
};

struct DrawInput {
    // The project drawn; every drawing needs one.
    const core::Project* project = nullptr;
    // The last run's results in load-case order, or none.
    const std::vector<core::runs::LoadCaseResult>* results = nullptr;
    // The result kinds chosen for the result chart; empty: the default
    // ("y", "moment", "shear", "soil_p").
    std::vector<std::string> result_kinds;
    // The step shown (0 to 14), -1 when none.
    int step = -1;
    // The view's scene units per metre.
    double px_per_m = PX_PER_M;
    // The viewport's size in pixels and the view's horizontal scale (m11 of
    // its transform), which lay out the result panels and their tick density.
    QSizeF view_size = QSizeF(980.0, 650.0);
    double view_scale = 1.0;
    // The part of the scene in view once the user has zoomed or panned the
    // result chart: its axes are numbered over the range inside it, and its
    // numbers, titles and legend stay inside it at their on-screen size.
    // None: the chart as fitted.
    std::optional<QRectF> view_rect;
    // The ranges the result chart shows, none: the whole of each.
    std::optional<ChartRanges> ranges;
    // The least height in pixels on screen of the result chart's texts:
    // they are drawn larger where their own sizes are smaller, and the
    // chart is laid out in the pixels of a view of view_size at scale 1
    // for its texts at that size (with view_rect, kept as so laid out).
    // 0: at their own sizes, in the chart's own proportions.
    double least_text_px = 0.0;
    LoadingState loading;
    // The 3D view's camera.
    CameraAngles3d camera;
    // The long side in pixels of the picture the drawing is made for, where
    // it is made for one (a report figure): the 3D view draws a run of
    // layers too thin to show apart at that size as one slab. None: every
    // layer its own slab, as a view that zooms shows them.
    std::optional<int> picture_long_side;
};

// The elevation ruler of the view: scene y 0 reads elev0, and one ruler
// unit spans ppm scene units downwards.
struct ElevationRuler {
    double elev0 = 0.0;
    double ppm = PX_PER_M;
    bool operator==(const ElevationRuler&) const = default;
};

// The fit a drawing asks of its view when a fit is pending.
struct FitRequest {
    // Always finite; empty when there is nothing to fit, which uses up the
    // pending fit all the same.
    QRectF rect;
    // The result panels also make the rectangle the view's scene rectangle.
    bool set_scene_rect = false;
};

struct DrawOutput {
    // The view shows the 3D model.
    bool model_3d = false;
    // The ruler setting; none switches the rulers off.
    std::optional<ElevationRuler> elevation_ruler;
    // None when the drawing stopped before its fit (a blank project,
    // nothing to draw): a pending fit stays pending.
    std::optional<FitRequest> fit;
    // The height in scene units of the result chart's smallest text (its
    // numbers' font's pixel size times their scale), which a view shows
    // at that times its own scale; 0 for the other drawings.
    double smallest_text = 0.0;
    // The result chart left its legend out, having no room for it beside
    // plots of their least height.
    bool legend_outside = false;
    // A panel of the result chart too narrow to number its value axis on
    // both sides of its values: a wider view would.
    bool axes_short = false;
    // The result panels' frames in the scene, left to right.
    std::vector<QRectF> plot_frames;
    // The zone of the pile-head loads, set by drawings on a load step; the
    // caller keeps the last one it got.
    std::optional<QRectF> load_zone;
    // The items of the 3D axis triad.
    std::vector<QGraphicsItem*> triad_items;
    // The pile-section items and their section indices.
    std::vector<std::pair<QGraphicsItem*, int>> section_items;
    // The top-level items stacked under all others that stand as they are
    // while a part drawn over them is drawn again in place (the soil under
    // the internal-force diagram): a view may keep their picture.
    std::vector<QGraphicsItem*> standing_items;
    // False when the drawing failed part-way; the failure is logged and
    // described in problem, and the scene holds what was drawn before it.
    bool complete = true;
    QString problem;
    // The drawing stopped for want of memory: a picture of it is refused as
    // every command refused so is.
    bool out_of_memory = false;
};

}  // namespace kelvara::drawing::canvas
