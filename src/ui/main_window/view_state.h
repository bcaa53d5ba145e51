// The canvas and what it shows: the model canvas with its scene, the
// floating 2D/3D switch over it, the 3D camera, whether the next model
// drawing fits the view, and the one draw entry that puts the 3D view or
// the active step's picture on the scene. A double-click on a section drawn
// on the canvas edits exactly that section.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QPointF>

#include "drawing/canvas/draw_input.h"
#include "drawing/canvas/schematic.h"
#include "drawing/canvas/three_d/model_3d.h"
#include "ui/canvas/zoom_preview.h"
#include "ui/main_window/step_table.h"

class QGraphicsScene;

namespace kelvara::ui::canvas {
class CanvasView;
}

namespace kelvara::ui::main_window {

using canvas::CanvasView;
class MainWindow;
struct FrameWidgets;

// The 3D camera: yaw and pitch in degrees.
struct Camera3d {
    double yaw = CAMERA_YAW0;
    double pitch = CAMERA_PITCH0;
};

// A drawing of the canvas: a scene builder that draws onto the scene from
// const inputs (the project, the results, the step and the view's facts)
// and hands back what the view is to do (fit, section items).
using SceneBuilder = std::function<drawing::canvas::DrawOutput(QGraphicsScene& scene, const drawing::canvas::DrawInput& in)>;

// The model's diagram drawn again for other result kinds on a scene that
// holds the model's drawing, the rest kept; none where it cannot be.
using KindsRedraw =
    std::function<std::optional<drawing::canvas::DrawOutput>(QGraphicsScene& scene, const drawing::canvas::DrawInput& in)>;

// The model drawings of the canvas: the 2D schematic and the 3D view, and
// the schematic's diagram drawn again (empty: the 2D drawing is drawn whole
// for every choice of kinds, as a 2D drawing of one's own must be).
struct ModelDrawings {
    SceneBuilder model_2d = drawing::canvas::draw_schematic;
    KindsRedraw model_2d_kinds = drawing::canvas::redraw_force_diagram;
    SceneBuilder model_3d = drawing::canvas::draw_model_3d;
};

class ViewState {
public:
    ViewState(MainWindow& win, const ModelDrawings& drawings);
    ~ViewState();
    ViewState(const ViewState&) = delete;
    ViewState& operator=(const ViewState&) = delete;

    // Makes the scene, the canvas (in no layout yet) and the 2D/3D switch
    // over it into frame; the window places the canvas and wires its
    // callbacks.
    void build(FrameWidgets& frame);

    CanvasView* canvas() const { return canvas_; }
    QGraphicsScene& scene() const { return *scene_; }
    const ModelDrawings& drawings() const { return drawings_; }

    // Draws the canvas: the 3D view, or the active step's picture (the 2D
    // model for a step without one of its own).
    void draw();
    // Draws the active step's picture unless the canvas shows it already:
    // the model's, drawn for a step of the same kind (a loading step's or
    // another's) with the project and the results as they stand. Switching
    // between such steps on a large project would build and paint every
    // layer again for the same picture.
    void draw_step();
    // Draws the canvas for the result kinds just chosen: where it shows the
    // model's picture, drawn as things stand but for that choice, only the
    // diagram that follows the kinds; else as draw() does. A plot choice on
    // thousands of layers would build and paint every layer again.
    void draw_result_kinds();
    // How many drawings were made so far, and how many times the diagram
    // alone was drawn again.
    std::uint64_t draws() const { return draws_; }
    std::uint64_t diagram_draws() const { return diagram_draws_; }
    void zoom(double factor);
    // Whether the next model drawing fits the view to the model.
    bool fit_pending() const { return fit_pending_; }
    void set_fit_pending(bool pending) { fit_pending_ = pending; }

    // ---- the 2D/3D switch and the 3D camera
    bool showing_3d() const { return showing_3d_; }
    void set_3d(bool on);
    void rotate_3d(double dx, double dy);
    const Camera3d& camera() const { return camera_; }
    // Puts the switch back at the canvas' top right corner.
    void place_switch();

    // ---- editing a section from the canvas
    void on_double_click(QPointF scene_pos);
    void edit_section(int i);

private:
    void build_switch(FrameWidgets& frame);
    // The drawing itself, the 3D view's or the active step's picture.
    void draw_picture();
    // The diagram alone drawn again for the kinds chosen; whether it was.
    bool draw_diagram_only();
    // The views take the scene's notice of a drawing now: posted for the
    // next turn, it would have them paint the drawing a second time.
    void hand_over_scene_changes();
    // What every drawing of the canvas reads: the document's project and
    // results, the active step, the camera and the view's facts.
    drawing::canvas::DrawInput drawing_input() const;
    // The model drawings onto the canvas, their output applied to the view.
    void draw_model_2d();
    void draw_model_3d();
    // Marks the drawn sections for the double-click edit and fits the view
    // when a fit is pending and the drawing asks for one.
    void apply_drawing(const drawing::canvas::DrawOutput& out);
    // The same for the diagram drawn again alone, where the rest of the
    // drawing's settings stand as they are.
    void apply_diagram(const drawing::canvas::DrawOutput& out);
    // The source of the zoom preview's crisp picture for a step's drawing.
    canvas::ZoomPreview::SceneSource scene_source(const panels::StepPanel& shown, Step step);

    // The model's picture as a step would draw it now: the project's count
    // of changes and the results' when drawn, and whether a loading step
    // drew it (with the loads over the pile); none for another picture.
    struct ModelPicture {
        std::uint64_t changes = 0;
        std::uint64_t results = 0;
        bool loading = false;
        bool operator==(const ModelPicture&) const = default;
    };
    std::optional<ModelPicture> model_picture(Step step) const;

    MainWindow& win_;
    const ModelDrawings& drawings_;
    std::unique_ptr<QGraphicsScene> scene_;
    CanvasView* canvas_ = nullptr;
    bool fit_pending_ = true;
    bool showing_3d_ = false;
    std::uint64_t draws_ = 0;
    std::uint64_t diagram_draws_ = 0;
    // The model's picture on the canvas, if that is what it shows.
    std::optional<ModelPicture> shown_;
    // How many times the results changed.
    std::uint64_t results_changes_ = 0;
    Camera3d camera_;
};

}  // namespace kelvara::ui::main_window
