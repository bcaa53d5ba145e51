// The 2D schematic's set-up, scale and extents, drawn section widths, and
// the soil column: layers with their materials, ground line, water table.
#include "drawing/canvas/schematic.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

#include <QGraphicsScene>
#include <QPolygonF>

#include "core/base/lenient.h"
#include "core/soil_models/registry.h"
#include "core/units/units.h"
#include "drawing/canvas/canvas_text.h"
#include "drawing/canvas/drawing_failure.h"
#include "drawing/canvas/glyphs.h"
#include "drawing/canvas/materials.h"
#include "drawing/canvas/schematic_frame.h"
#include "drawing/canvas/section_geometry.h"
#include "drawing/canvas/soil_texture.h"
#include "drawing/common/number_text.h"
#include "drawing/common/palette.h"

namespace kelvara::drawing::canvas {

namespace detail {

namespace {

double soil_thickness(const core::Project& p) {
    double total = 0.0;
    // A layer whose thickness is no finite number is not drawn, nor counted.
    for (const core::Layer& l : p.layers)
        if (std::isfinite(l.thickness)) total += l.thickness;
    return total;
}

void draw_layers(const SchematicFrame& f, std::vector<QGraphicsItem*>& standing) {
    QPen thin(colour("#A39E93"), 0.7);
    thin.setCosmetic(true);
    const double cut = f.tip_y + 10.0 * std::max({f.tip_y, f.ground_y, 1.0});
    constexpr double THIN_LAYER = 3.0;
    double last_label_y = -1e9;
    double cum = 0.0;
    const std::vector<double> xs = f.broken ? std::vector<double>{SOIL_X0, PILE_X, SOIL_X0 + SOIL_W}
                                            : std::vector<double>{SOIL_X0, SOIL_X0 + SOIL_W};
    for (std::size_t i = 0; i < f.p.layers.size(); ++i) {
        const core::Layer& layer = f.p.layers[i];
        const double t = layer.thickness;
        const double yt = f.ground_y + cum * f.px;
        double yb = f.ground_y + (cum + t) * f.px;
        cum += t;
        if (!std::isfinite(yt) || !std::isfinite(yb) || yt >= cut) continue;
        yb = std::min(yb, cut);
        if (yb <= yt) continue;
        const core::SoilMaterial* mat = nullptr;
        if (layer.soil_idx && *layer.soil_idx >= 0 && static_cast<std::size_t>(*layer.soil_idx) < f.p.soils.size())
            mat = &f.p.soils[static_cast<std::size_t>(*layer.soil_idx)];
        const QColor col =
            mat != nullptr ? QColor(common::soil_color(mat->color, *layer.soil_idx))
                           : colour(common::SOIL_CHIPS[i % common::SOIL_CHIPS.size()]);
        QPolygonF poly;
        for (const double x : xs) poly << QPointF(x, f.y_slope(x, yt));
        for (auto it = xs.rbegin(); it != xs.rend(); ++it) poly << QPointF(*it, f.y_slope(*it, yb));
        auto* face = f.sc.addPolygon(poly, thin, soil_brush(col, yt, yb));
        face->setData(DATA_MATERIAL, QStringLiteral("soil"));
        no_click(face);
        standing.push_back(face);
        if (Texture* marks =
                soil_texture(f.sc, poly, mat != nullptr ? std::string_view(mat->model_key) : std::string_view(), col))
            standing.push_back(marks);
        const QString name = mat != nullptr ? label_text(std::string_view(mat->name)) : QStringLiteral("(unassigned)");
        const QString model = mat != nullptr ? text_of(core::soil_models::get(mat->model_key).label)
                                             : QString::fromUtf8("\u2014");
        // Each label at its layer's top, kept within the layer's band by the
        // spacing pass, which knows the view's scale: stacked here in scene
        // units, the label of a thin layer ran down into the layers below.
        // A layer a few scene units thin at most, hardly a line at any zoom
        // a reader works at, takes no label of its own under its upper
        // neighbour's; past the drawn soil they would only stretch the
        // scene, one text per layer.
        const double label_y = f.y_slope(SOIL_X0 + 6, yt) + 3.0;
        if (label_y > cut || label_y < last_label_y + THIN_LAYER) continue;
        last_label_y = label_y;
        CanvasText* label =
            add_halo_text(f.sc, QStringLiteral("L%1: ").arg(i + 1) + name + QString::fromUtf8(" \u00B7 ") + model,
                          canvas_font(7), colour(common::C_DIMENSION), SOIL_X0 + 6, label_y);
        label->setData(DATA_LABEL_BAND, QPointF(label_y, f.y_slope(SOIL_X0 + 6, yb)));
        label->setData(DATA_LABEL_AREA, QRectF(SOIL_X0, yt, SOIL_W, yb - yt));
    }
}

// One or two segments of a surface through (PILE_X, y0) from x a to x b.
void add_surface(const SchematicFrame& f, double a, double b, double y0, const QPen& pen, bool water,
                 std::vector<QGraphicsItem*>& standing) {
    const std::vector<std::pair<double, double>> spans =
        f.broken ? std::vector<std::pair<double, double>>{{a, PILE_X}, {PILE_X, b}}
                 : std::vector<std::pair<double, double>>{{a, b}};
    for (const auto& [x0, x1] : spans) {
        auto* line = f.sc.addLine(QLineF(x0, f.y_slope(x0, y0), x1, f.y_slope(x1, y0)), pen);
        if (water) line->setData(DATA_WATER, true);
        standing.push_back(line);
    }
}

void draw_water(const SchematicFrame& f, std::vector<QGraphicsItem*>& standing) {
    if (!f.p.water_table_depth) return;
    const double wt = *f.p.water_table_depth;
    const double wy = f.ground_y + wt * f.px;
    // A depth that is no finite number has no place to be drawn at.
    if (!std::isfinite(wy)) return;
    QPen wpen(colour(WATER), 1.1);
    wpen.setStyle(Qt::CustomDashLine);
    wpen.setDashPattern({10.0, 4.0, 2.0, 4.0});
    wpen.setCosmetic(true);
    add_surface(f, SOIL_X0 - 4.0, SOIL_X0 + SOIL_W + 4.0, wy, wpen, true, standing);
    const double marker_x = SOIL_X0 + SOIL_W - 16.0;
    const double marker_y = f.y_slope(marker_x, wy);
    add_water_symbol(f.sc, marker_x, marker_y);
    const QString depth = common::fmt_num(core::units::to_display(f.units, "depth", wt));
    // It names the water line: moved clear of others along it, never
    // down the soil column.
    add_halo_text(f.sc,
                  QString::fromUtf8("GWT \u00B7 ") + depth + QStringLiteral(" ") + text_of(core::units::u(f.units, "depth")),
                  canvas_font(7), colour(WATER), marker_x - 50.0, marker_y - 16)
        ->setData(DATA_LABEL_BAND, QPointF(marker_y - 16, marker_y - 16));
}

// The frame of the schematic of in on scene, with the ruler it asks for;
// none where nothing is drawn, out saying why where that is a fault.
std::optional<SchematicFrame> frame_of(QGraphicsScene& scene, const DrawInput& in, DrawOutput& out) {
    const core::Project& p = *in.project;
    const std::string_view units = p.options.units;
    const double px = length_px(p, in.px_per_m);
    out.elevation_ruler = ElevationRuler{0.0, px / core::units::unit_display_factor(units, "depth")};
    if (p.is_blank_project) return std::nullopt;
    const double total_len = drawn_pile_length(p);
    if (!(total_len > 0)) return std::nullopt;
    std::optional<SchematicFrame> frame;
    SchematicFrame& f =
        frame.emplace(SchematicFrame{.sc = scene, .in = in, .p = p, .units = units, .px = px, .total_len = total_len});
    f.free = p.pile_head_above_ground;
    f.ground_y = f.free * px;
    f.tip_y = total_len * px;
    if (!std::isfinite(f.ground_y) || !std::isfinite(f.tip_y)) {
        note_problem(out, QStringLiteral("The model is not drawn: the pile length or the height of the pile head is "
                                         "too large or not a number."));
        return std::nullopt;
    }
    f.widths = drawn_widths(p, in.px_per_m);
    const double batter = p.options.incl_batter_slope ? static_cast<double>(p.pile_batter_angle) : 0.0;
    // A batter that is no finite number draws the pile upright.
    f.bat_deg = std::isfinite(batter) ? batter : 0.0;
    std::tie(f.tan_right, f.tan_left) = slope_tangents(p);
    f.broken = std::fabs(f.tan_right - f.tan_left) > 1e-12;
    return frame;
}

void draw_into(QGraphicsScene& scene, const DrawInput& in, DrawOutput& out) {
    scene.clear();
    out.model_3d = false;
    const std::optional<SchematicFrame> f = frame_of(scene, in, out);
    if (!f) return;
    draw_soil(*f, out.standing_items);
    draw_pile(*f, out);
}

}  // namespace

double drawn_pile_length(const core::Project& p) {
    double total_len = p.pile_total_length;
    // A stored length that is no finite number counts as not set.
    if (!std::isfinite(total_len)) total_len = 0.0;
    if (total_len <= 0) {
        total_len = 0.0;
        for (const core::Section& s : p.sections) total_len += core::float_blank_zero_or(s.params, "length", 0.0);
        if (!std::isfinite(total_len)) total_len = 0.0;
    }
    const double total_soil = soil_thickness(p);
    if (total_len <= 0 && total_soil <= 0) return 0.0;
    if (total_len <= 0) total_len = total_soil;
    return total_len;
}

DrawnWidths drawn_widths(const core::Project& p, double width_px) {
    const double to_m = p.options.units == "US" ? 0.0254 : 0.001;
    std::vector<double> top_true;
    std::vector<double> bottom_true;
    double max_true = 0.0;
    for (const core::Section& s : p.sections) {
        const std::string shape = section_shape(s.type_key, &s.params);
        auto [atas, bawah] = section_spans(s.type_key, &s.params, "x", shape);
        if (!(bawah > 0)) bawah = atas;
        // A span too large to draw counts as no span.
        const auto true_width = [&](double span) {
            const double w = span * to_m * width_px;
            return std::isfinite(w) ? w : 0.0;
        };
        top_true.push_back(true_width(atas));
        bottom_true.push_back(true_width(bawah));
        for (const double w : {top_true.back(), bottom_true.back()})
            if (w > 0) max_true = std::max(max_true, w);
    }
    const double boost = max_true > 0 ? std::max(1.0, MIN_MAX_PX / max_true) : 1.0;
    const auto drawn = [boost](double w) { return w > 0 ? std::max(2.5, w * boost) : DEF_PILE_PX; };
    DrawnWidths out;
    for (std::size_t i = 0; i < top_true.size(); ++i) {
        out.top.push_back(drawn(top_true[i]));
        out.bottom.push_back(drawn(bottom_true[i]));
    }
    if (!out.top.empty()) {
        out.pile_w = std::max(*std::max_element(out.top.begin(), out.top.end()),
                              *std::max_element(out.bottom.begin(), out.bottom.end()));
    }
    return out;
}

void draw_soil(const SchematicFrame& f, std::vector<QGraphicsItem*>& standing) {
    draw_layers(f, standing);
    QPen gpen(colour(GROUND), 1.25);
    gpen.setCosmetic(true);
    add_surface(f, SOIL_X0 - 10.0, SOIL_X0 + SOIL_W + 10.0, f.ground_y, gpen, false, standing);
    draw_water(f, standing);
}

}  // namespace detail

std::optional<DrawOutput> redraw_force_diagram(QGraphicsScene& scene, const DrawInput& in) {
    DrawOutput out;
    try {
        const std::optional<detail::SchematicFrame> f = detail::frame_of(scene, in, out);
        // Turned by the batter, the diagram stands in one group with the
        // pile; on a load step the loads are drawn over it.
        if (!f || f->bat_deg != 0 || is_load_step(in.step)) return std::nullopt;
        detail::redraw_kinds_items(*f);
    } catch (const std::exception& e) {
        note_failure(out, "2D model drawing", e);
    }
    return out;
}

DrawOutput draw_schematic(QGraphicsScene& scene, const DrawInput& in) {
    DrawOutput out;
    try {
        detail::draw_into(scene, in, out);
    } catch (const std::exception& e) {
        note_failure(out, "2D model drawing", e);
    }
    return out;
}

}  // namespace kelvara::drawing::canvas
