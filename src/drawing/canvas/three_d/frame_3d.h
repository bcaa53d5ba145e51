// The values one 3D drawing works with, computed once by its set-up and
// shared by every step (soil block, pile, annotations, triad, loads, force
// diagram), with what the steps hand to each other: the face list, the
// layer labels, the water faces and the section silhouettes.
#pragma once

#include <cmath>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <QPainterPath>
#include <QPointF>
#include <QString>

#include "core/project/records.h"
#include "drawing/canvas/draw_input.h"
#include "drawing/canvas/three_d/camera.h"
#include "drawing/canvas/three_d/face_list.h"
#include "drawing/canvas/three_d/section_outline.h"

class QGraphicsScene;

namespace kelvara::drawing::canvas::three_d {

// The set-up of one drawing: lengths in scene units unless said otherwise.
struct SetUp {
    double px = 12.0;          // scene units per stored length unit
    double width_px = 12.0;    // scene units per metre of section size
    double total_len = 0.0;    // stored length unit
    double total_soil = 0.0;   // stored length unit
    double free = 0.0;         // pile head above the ground, stored length unit
    double ground_z = 0.0;
    double tip_z = 0.0;
    double yaw = 34.0;         // degrees
    double pitch = 22.0;
    SectionScale scale;        // to_m, width_px and boost
    std::vector<double> dims;  // per section, the largest size (section unit)
    std::vector<double> widths_px;
    double maks = 0.0;         // the widest section before widening
    double pw = 12.0;          // the drawn width of the widest section
    double half_block = 0.0;   // B: the block spans -B to +B in X and Y
    bool incl_bs = false;
    double bat = 0.0;          // batter of the pile axis, radians
    double tan_right = 0.0;    // ground surface tangents, X >= 0 and X < 0
    double tan_left = 0.0;
    bool broken = false;       // the ground breaks at the pile axis
    std::vector<int> columns;  // block stations in units of B

    // The depth at abscissa x of the surface whose depth on the pile axis
    // is z0: every surface of the block is the ground turned about the axis.
    double z_slope(double x, double z0) const { return x >= 0 ? z0 + x * tan_right : z0 + x * tan_left; }
};

// The set-up of the drawing of in, or none when there is nothing to draw
// (a blank project, no pile length). A text in a section "length", read
// when the project gives no pile length, raises.
std::optional<SetUp> set_up(const DrawInput& in);

// A section's silhouette: its index (none for the default prism of a pile
// without sections) and its outline on screen.
struct Silhouette {
    std::optional<int> index;
    QPainterPath path;
};

struct Frame3d : SetUp {
    Frame3d(QGraphicsScene& scene, const DrawInput& input, SetUp values)
        : SetUp(std::move(values)),
          sc(scene),
          in(input),
          p(*input.project),
          units(input.project->options.units),
          camera(yaw, pitch),
          faces(camera),
          sin_bat(std::sin(bat)),
          cos_bat(std::cos(bat)) {}
    Frame3d(const Frame3d&) = delete;
    Frame3d& operator=(const Frame3d&) = delete;

    QGraphicsScene& sc;
    const DrawInput& in;
    const core::Project& p;
    std::string_view units;
    Camera camera;
    FaceList faces;
    double sin_bat;
    double cos_bat;

    // From the soil block: one label per drawn layer, the water-table depth
    // when the plane is drawn, and the indices of its faces.
    std::vector<std::pair<QPointF, QString>> soil_labels;
    std::optional<double> water_depth;
    std::vector<std::size_t> water_faces;
    // From the pile loft, in the order the sections are drawn.
    std::vector<Silhouette> silhouettes;

    // The world point at distance s along the (battered) pile axis from the
    // head, offset dx along the load and dy across in the section plane
    // there; batter is applied here and nowhere else.
    WorldPoint pile_point(double s, double dx, double dy) const {
        return {s * sin_bat + dx * cos_bat, dy, s * cos_bat - dx * sin_bat};
    }
    QPointF screen(const WorldPoint& w) const { return camera(w).point; }
};

// The steps of the drawing, in the order they run.
void add_soil_block(Frame3d& f);
void add_pile(Frame3d& f);
void add_silhouettes(Frame3d& f, DrawOutput& out);
void add_annotations(Frame3d& f, DrawOutput& out);
// Parts of the closing stage.
std::vector<QGraphicsItem*> add_triad(QGraphicsScene& scene, const Camera& camera, double half_block, double ground_z);
void add_loads(const Frame3d& f);
void add_force_diagram(const Frame3d& f);
FitRequest fit_request(const QGraphicsScene& scene);

// Called with the name of each step ("soil", "pile", "paint",
// "silhouettes", "annotations") before it runs, so that a test can make a
// step fail; none by default.
void set_step_probe_for_tests(std::function<void(std::string_view)> probe);

}  // namespace kelvara::drawing::canvas::three_d
