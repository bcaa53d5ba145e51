// The frame of the 3D drawing: the reset, the set-up values every step
// reads, the order of the steps, and what a failure leaves behind.
#include "drawing/canvas/three_d/model_3d.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <QGraphicsScene>

#include "drawing/canvas/drawing_failure.h"
#include "drawing/canvas/glyphs.h"
#include "drawing/canvas/schematic.h"
#include "drawing/canvas/three_d/frame_3d.h"

namespace kelvara::drawing::canvas {

namespace three_d {

namespace {

constexpr std::string_view DIM_KEYS[] = {"diameter", "width", "depth", "flange_width"};

std::function<void(std::string_view)>& step_probe() {
    static std::function<void(std::string_view)> probe;
    return probe;
}

void step(std::string_view name) {
    if (step_probe()) step_probe()(name);
}

double soil_thickness(const core::Project& p) {
    double total = 0.0;
    for (const core::Layer& l : p.layers)
        if (std::isfinite(l.thickness)) total += l.thickness;
    return total;
}

void draw_into(QGraphicsScene& scene, const DrawInput& in, DrawOutput& out) {
    scene.clear();
    out.model_3d = true;
    out.elevation_ruler.reset();
    const std::optional<SetUp> values = set_up(in);
    if (!values) return;
    if (!std::isfinite(values->ground_z) || !std::isfinite(values->tip_z) || !std::isfinite(values->half_block)) {
        note_problem(out, QStringLiteral("The 3D model is not drawn: the pile length, the height of the pile head or a "
                                         "section size is too large or not a number."));
        return;
    }
    Frame3d f(scene, in, *values);
    step("soil");
    add_soil_block(f);
    step("pile");
    add_pile(f);
    step("paint");
    f.faces.paint(scene, f.water_faces);
    step("silhouettes");
    add_silhouettes(f, out);
    step("annotations");
    add_annotations(f, out);
}

}  // namespace

void set_step_probe_for_tests(std::function<void(std::string_view)> probe) { step_probe() = std::move(probe); }

std::optional<SetUp> set_up(const DrawInput& in) {
    const core::Project& p = *in.project;
    if (p.is_blank_project) return std::nullopt;
    SetUp v;
    v.px = length_px(p, in.px_per_m);
    v.width_px = in.px_per_m;
    v.total_soil = soil_thickness(p);
    v.total_len = detail::drawn_pile_length(p);
    if (!(v.total_len > 0)) return std::nullopt;
    v.free = p.pile_head_above_ground;
    v.ground_z = v.free * v.px;
    v.tip_z = v.total_len * v.px;
    v.yaw = in.camera.yaw;
    v.pitch = in.camera.pitch;
    v.scale.to_m = p.options.units == "SI" ? 0.001 : 0.0254;
    v.scale.width_px = v.width_px;
    for (const core::Section& s : p.sections) {
        double d = size_param(s.params, DIM_KEYS[0]);
        for (const std::string_view k : DIM_KEYS) d = std::max(d, size_param(s.params, k));
        v.dims.push_back(d);
        const double w = d * v.scale.to_m * v.width_px;
        // A size too large to draw counts as no size.
        v.widths_px.push_back(std::isfinite(w) ? w : 0.0);
    }
    for (const double w : v.widths_px)
        if (w > 0) v.maks = std::max(v.maks, w);
    // Thin piles are widened so that the widest section is drawn at least
    // 14 scene units wide; lengths along the axis never are.
    v.scale.boost = v.maks > 0 ? std::max(1.0, 14.0 / v.maks) : 1.0;
    v.pw = v.maks > 0 ? std::max(6.0, v.maks * v.scale.boost) : std::max(6.0, 12.0);
    v.half_block = std::max(3.5 * v.pw, 0.38 * std::max(v.tip_z, 1.0));
    v.incl_bs = p.options.incl_batter_slope;
    const double batter = v.incl_bs ? static_cast<double>(p.pile_batter_angle) : 0.0;
    // A batter that is no finite number draws the pile upright.
    v.bat = radians(std::isfinite(batter) ? batter : 0.0);
    std::tie(v.tan_right, v.tan_left) = slope_tangents(p);
    v.broken = std::fabs(v.tan_right - v.tan_left) > 1e-12;
    v.columns = v.broken ? std::vector<int>{-1, 0, 1} : std::vector<int>{-1, 1};
    return v;
}

}  // namespace three_d

DrawOutput draw_model_3d(QGraphicsScene& scene, const DrawInput& in) {
    DrawOutput out;
    try {
        three_d::draw_into(scene, in, out);
    } catch (const std::exception& e) {
        // Half a picture would pass for the model; the scene is left empty
        // and the fit waits for a drawing that completes.
        scene.clear();
        out = DrawOutput{};
        out.model_3d = true;
        note_failure(out, "3D model drawing", e);
    }
    return out;
}

}  // namespace kelvara::drawing::canvas
