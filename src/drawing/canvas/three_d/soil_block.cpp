// The see-through soil block: one slab per layer whose top and boundaries
// follow the sloped ground, the water plane, and a label per drawn layer.
// Everything goes into the face list; painting and labels come later.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include <QColor>

#include "drawing/canvas/canvas_text.h"
#include "drawing/canvas/glyphs.h"
#include "drawing/canvas/materials.h"
#include "drawing/canvas/three_d/frame_3d.h"
#include "drawing/common/palette.h"

namespace kelvara::drawing::canvas::three_d {

namespace {

QPen cosmetic(const QColor& color, double width) {
    QPen pen(color, width);
    pen.setCosmetic(true);
    return pen;
}

const core::SoilMaterial* material_of(const core::Project& p, const core::Layer& layer) {
    if (!layer.soil_idx) return nullptr;
    const std::int64_t si = *layer.soil_idx;
    // A negative index never counts from the end of the list.
    if (si < 0 || static_cast<std::size_t>(si) >= p.soils.size()) return nullptr;
    return &p.soils[static_cast<std::size_t>(si)];
}

// The projected corners of one slab, keyed by station, side and level.
class SlabCorners {
public:
    SlabCorners(const Frame3d& f, double zt, double zb) : columns_(f.columns) {
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            const double x = columns_[c] * f.half_block;
            for (int side = 0; side < 2; ++side) {
                const double y = (side == 0 ? -1 : 1) * f.half_block;
                at(c, side, 0) = f.camera(x, y, f.z_slope(x, zt));
                at(c, side, 1) = f.camera(x, y, f.z_slope(x, zb));
            }
        }
    }
    // Station index c, side 0 (Y = -B) or 1 (Y = +B), level 0 top or 1 bottom.
    const Projected& operator()(std::size_t c, int side, int level) const { return corners_[slot(c, side, level)]; }
    std::size_t last() const { return columns_.size() - 1; }

private:
    static std::size_t slot(std::size_t c, int side, int level) {
        return c * 4 + static_cast<std::size_t>(side) * 2 + static_cast<std::size_t>(level);
    }
    Projected& at(std::size_t c, int side, int level) { return corners_[slot(c, side, level)]; }
    const std::vector<int>& columns_;
    std::array<Projected, 12> corners_{};
};

void add_slab(Frame3d& f, const SlabCorners& k, const QColor& isi, const QColor& atas, bool closes_block,
              const QPen& halus) {
    const std::size_t n = f.columns.size();
    QColor odd = isi.darker(104);
    odd.setAlpha(40);
    QColor even = isi.darker(100);
    even.setAlpha(48);
    std::vector<Projected> front;
    std::vector<Projected> back;
    for (std::size_t c = 0; c < n; ++c) front.push_back(k(c, 0, 0));
    for (std::size_t c = n; c-- > 0;) front.push_back(k(c, 0, 1));
    for (std::size_t c = n; c-- > 0;) back.push_back(k(c, 1, 0));
    for (std::size_t c = 0; c < n; ++c) back.push_back(k(c, 1, 1));
    const std::size_t r = k.last();
    const std::array<Projected, 4> right = {k(r, 0, 0), k(r, 1, 0), k(r, 1, 1), k(r, 0, 1)};
    const std::array<Projected, 4> left = {k(0, 1, 0), k(0, 0, 0), k(0, 0, 1), k(0, 1, 1)};
    f.faces.add(front, halus, QBrush(even));
    f.faces.add(right, halus, QBrush(odd));
    f.faces.add(back, halus, QBrush(even));
    f.faces.add(left, halus, QBrush(odd));
    for (std::size_t c = 0; c + 1 < n; ++c) {
        const std::array<Projected, 4> top = {k(c, 0, 0), k(c + 1, 0, 0), k(c + 1, 1, 0), k(c, 1, 0)};
        f.faces.add(top, halus, QBrush(atas));
    }
    if (!closes_block) return;
    for (std::size_t c = 0; c + 1 < n; ++c) {
        const std::array<Projected, 4> bottom = {k(c, 0, 1), k(c + 1, 0, 1), k(c + 1, 1, 1), k(c, 1, 1)};
        f.faces.add(bottom, halus, QBrush(isi));
    }
}

// The rightmost on screen of the block's four vertical edges at the
// layer's mid-depth; the first of them on a tie.
QPointF label_anchor(const Frame3d& f, double zt, double zb) {
    const double b = f.half_block;
    const std::array<std::pair<double, double>, 4> edges = {{{-b, -b}, {b, -b}, {b, b}, {-b, b}}};
    QPointF best;
    bool first = true;
    for (const auto& [x, y] : edges) {
        const QPointF pt = f.screen({x, y, f.z_slope(x, (zt + zb) / 2)});
        if (first || pt.x() > best.x()) best = pt;
        first = false;
    }
    return best;
}

bool drawn_thickness(double t) { return std::isfinite(t) && t > 0; }

void add_water(Frame3d& f) {
    if (!f.p.water_table_depth) return;
    const double wt = *f.p.water_table_depth;
    const double wz = f.ground_z + wt * f.px;
    // A depth that is no finite number has no place to be drawn at.
    if (!std::isfinite(wz)) return;
    f.water_depth = wt;
    QColor air = colour(WATER);
    air.setAlpha(26);
    const QPen wpen = cosmetic(colour(WATER), 0.9);
    const double b = f.half_block;
    const std::vector<std::pair<double, double>> pairs =
        f.broken ? std::vector<std::pair<double, double>>{{-b, 0.0}, {0.0, b}}
                 : std::vector<std::pair<double, double>>{{-b, b}};
    for (const auto& [a0, a1] : pairs) {
        const std::array<WorldPoint, 4> quad = {WorldPoint{a0, -b, f.z_slope(a0, wz)}, WorldPoint{a1, -b, f.z_slope(a1, wz)},
                                                WorldPoint{a1, b, f.z_slope(a1, wz)}, WorldPoint{a0, b, f.z_slope(a0, wz)}};
        f.water_faces.push_back(f.faces.add(quad, wpen, QBrush(air)));
    }
}

}  // namespace

namespace {

// One layer drawn: its index and its top and bottom in scene units.
struct DrawnLayer {
    std::size_t index;
    double zt, zb;
};

std::vector<DrawnLayer> drawn_layers(const Frame3d& f) {
    std::vector<DrawnLayer> out;
    double cum = 0.0;
    for (std::size_t i = 0; i < f.p.layers.size(); ++i) {
        const double t = f.p.layers[i].thickness;
        if (!drawn_thickness(t)) continue;
        const double zt = f.ground_z + cum * f.px;
        const double zb = f.ground_z + (cum + t) * f.px;
        cum += t;
        if (!std::isfinite(zt) || !std::isfinite(zb)) continue;
        out.push_back({i, zt, zb});
    }
    return out;
}

// The least height in scene units of a slab that shows apart on the
// picture the drawing is made for: a pixel there, the picture's scale
// taken from the block, the pile and the ground alone (the labels and the
// margin only make it smaller). 0 without a picture.
double least_shown_height(const Frame3d& f, double bottom) {
    if (!f.in.picture_long_side || *f.in.picture_long_side <= 0) return 0.0;
    QRectF extent;
    const double b = f.half_block;
    for (const double z : {0.0, f.ground_z, f.tip_z, bottom})
        for (const double x : {-b, b})
            for (const double y : {-b, b}) {
                const QPointF pt = f.screen({x, y, f.z_slope(x, z)});
                extent |= QRectF(pt, QSizeF(1e-9, 1e-9));
            }
    const double side = std::max(extent.width(), extent.height());
    if (!(side > 0) || !std::isfinite(side)) return 0.0;
    return side / *f.in.picture_long_side;
}

// A slab's on-picture height is its depth span times the pitch's cosine.
double shown_height(const Frame3d& f, double zt, double zb) {
    return (zb - zt) * std::fabs(std::cos(radians(f.pitch)));
}

// The runs of layers drawn as one slab each, first to last: a layer that
// shows apart is its own; layers too thin to, next to each other, are
// gathered until the run shows.
std::vector<std::pair<std::size_t, std::size_t>> slab_runs(const Frame3d& f, const std::vector<DrawnLayer>& layers) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    const double least = layers.empty() ? 0.0 : least_shown_height(f, layers.back().zb);
    std::size_t i = 0;
    while (i < layers.size()) {
        std::size_t end = i + 1;
        if (shown_height(f, layers[i].zt, layers[i].zb) < least) {
            while (end < layers.size() && shown_height(f, layers[i].zt, layers[end - 1].zb) < least &&
                   shown_height(f, layers[end].zt, layers[end].zb) < least)
                ++end;
        }
        runs.emplace_back(i, end);
        i = end;
    }
    return runs;
}

}  // namespace

void add_soil_block(Frame3d& f) {
    const QPen halus = cosmetic(QColor(91, 94, 87, 70), 0.65);
    const auto& layers = f.p.layers;
    // The block is closed under the deepest drawn layer, also when the
    // table ends in a layer without thickness.
    std::size_t last_drawn = layers.size();
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (drawn_thickness(layers[i].thickness)) last_drawn = i;
    const std::vector<DrawnLayer> drawn = drawn_layers(f);
    for (const auto& [first, end] : slab_runs(f, drawn)) {
        const DrawnLayer& top = drawn[first];
        const DrawnLayer& bottom = drawn[end - 1];
        const std::size_t i = top.index;
        const core::Layer& layer = layers[i];
        const core::SoilMaterial* mat = material_of(f.p, layer);
        const QString text = mat != nullptr ? common::soil_color(mat->color, *layer.soil_idx)
                                            : text_of(common::SOIL_CHIPS[i % common::SOIL_CHIPS.size()]);
        const QColor dasar = earth_color(QColor(text));
        QColor isi = dasar;
        isi.setAlpha(40);
        QColor atas = dasar.lighter(115);
        atas.setAlpha(54);
        add_slab(f, SlabCorners(f, top.zt, bottom.zb), isi, atas, bottom.index == last_drawn, halus);
        // A run of layers too thin to show apart names none of them.
        if (end - first > 1) continue;
        const QString name = mat != nullptr ? label_text(std::string_view(mat->name)) : QStringLiteral("(unassigned)");
        f.soil_labels.emplace_back(label_anchor(f, top.zt, top.zb),
                                   QStringLiteral("L%1").arg(i + 1) + QString::fromUtf8(" \u00B7 ") + name);
    }
    add_water(f);
}

}  // namespace kelvara::drawing::canvas::three_d
