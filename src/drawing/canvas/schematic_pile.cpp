// The 2D schematic's pile: one hover item per section with its badge, the
// axis and the joints, the internal-force diagram, the loads on the load
// steps, the turn by the batter angle, the head and tip labels and the fit.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>
#include <vector>

#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QPolygonF>

#include "core/sections/registry.h"
#include "core/units/units.h"
#include "drawing/canvas/canvas_text.h"
#include "drawing/canvas/force_series.h"
#include "drawing/canvas/glyphs.h"
#include "drawing/canvas/loads.h"
#include "drawing/canvas/materials.h"
#include "drawing/canvas/schematic_frame.h"
#include "drawing/canvas/section_geometry.h"
#include "drawing/canvas/section_items.h"
#include "drawing/common/number_text.h"
#include "drawing/common/palette.h"

namespace kelvara::drawing::canvas::detail {

namespace {

QPen cosmetic_pen(const QColor& color, double width, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(color);
    pen.setWidthF(width);
    pen.setCosmetic(true);
    pen.setStyle(style);
    return pen;
}

void add_badge(const SchematicFrame& f, std::size_t i, double top, double bottom, double width, double width_b) {
    auto* badge = new CanvasText(QStringLiteral("S%1").arg(i + 1), canvas_font(7, QFont::DemiBold), Qt::black);
    badge->setFlag(QGraphicsItem::ItemIgnoresTransformations, true);
    no_click(badge);
    const QRectF br = badge->boundingRect();
    const double mid = (top + bottom) / 2;
    if (width >= br.width() + 4) {
        badge->setBrush(colour(common::C_CONCRETE_LINE));
        badge->setPos(PILE_X, mid);
        badge->setTransform(QTransform::fromTranslate(-br.width() / 2, -br.height() / 2));
    } else {
        badge->setBrush(colour(common::C_PILE));
        badge->setPos(PILE_X + std::max(width, width_b) / 2, mid);
        badge->setTransform(QTransform::fromTranslate(3.0, -br.height() / 2));
    }
    f.sc.addItem(badge);
}

void draw_sections(const SchematicFrame& f, const QPen& ppen, DrawOutput& out) {
    const auto& secs = f.p.sections;
    const std::size_t n = std::min({secs.size(), f.widths.top.size(), f.widths.bottom.size()});
    for (std::size_t i = 0; i < n; ++i) {
        const core::Section& s = secs[i];
        const double width = f.widths.top[i];
        const double width_b = f.widths.bottom[i];
        const double top = s.top * f.px;
        const double bottom = s.bottom * f.px;
        // A section whose ends are no finite numbers has no place to be drawn at.
        if (!std::isfinite(top) || !std::isfinite(bottom) || bottom <= top) continue;
        const std::string shape = section_shape(s.type_key, &s.params);
        const double m = std::max(width, width_b);
        const QBrush pbrush = pile_brush(PILE_X - m / 2, PILE_X + m / 2, is_steel_shape(shape));
        QGraphicsItem* body = nullptr;
        if (std::fabs(width_b - width) < 0.25) {
            auto* rect = new SectionRect(QRectF(PILE_X - width / 2, top, width, bottom - top));
            rect->setPen(ppen);
            rect->setBrush(pbrush);
            body = rect->attach(static_cast<int>(i), pbrush, ppen);
        } else {
            auto* poly = new SectionPoly(QPolygonF({QPointF(PILE_X - width / 2, top), QPointF(PILE_X + width / 2, top),
                                                    QPointF(PILE_X + width_b / 2, bottom),
                                                    QPointF(PILE_X - width_b / 2, bottom)}));
            poly->setPen(ppen);
            poly->setBrush(pbrush);
            body = poly->attach(static_cast<int>(i), pbrush, ppen);
        }
        f.sc.addItem(body);
        body->setToolTip(QStringLiteral("Section %1: ").arg(i + 1) + text_of(core::sections::get(s.type_key).label) +
                         QStringLiteral("  (double-click to edit)"));
        out.section_items.emplace_back(body, static_cast<int>(i));
        if (bottom - top >= 24) add_badge(f, i, top, bottom, width, width_b);
    }
}

void draw_axis_and_joints(const SchematicFrame& f) {
    no_click(f.sc.addLine(QLineF(PILE_X, 3.0, PILE_X, f.tip_y - 3), cosmetic_pen(QColor(70, 81, 86, 100), 0.65,
                                                                                    Qt::DashDotLine)));
    const QPen spen = cosmetic_pen(colour(PILE_EDGE), 0.8);
    const auto& secs = f.p.sections;
    for (std::size_t j = 0; j + 1 < secs.size(); ++j) {
        const double y = secs[j].bottom * f.px;
        if (!std::isfinite(y)) continue;
        const double w = j < f.widths.bottom.size() ? f.widths.bottom[j] : f.widths.pile_w;
        no_click(f.sc.addLine(QLineF(PILE_X - w / 2, y, PILE_X + w / 2, y), spen));
    }
}

// The loads beside the 2D pile, in the shared pile-local layout.
void draw_loading_overlay(const SchematicFrame& f, DrawOutput& out) {
    out.load_zone = load_zone(PILE_X);
    LoadLayout layout;
    layout.px = f.px;
    layout.project_point = [](double s, double dx, double) { return QPointF(PILE_X + dx, s); };
    layout.extent = 40.0;
    layout.contact = f.widths.pile_w / 2 + 3;
    layout.total_len = f.total_len;
    draw_loads(f.sc, f.p, f.in.loading, layout);
}

void turn_by_batter(const SchematicFrame& f, const std::unordered_set<const QGraphicsItem*>& before) {
    // Only items without a parent join the group: a caption's box stays the
    // child of its caption and turns with it.
    QList<QGraphicsItem*> added;
    for (QGraphicsItem* item : f.sc.items())
        if (item->parentItem() == nullptr && !before.contains(item)) added.append(item);
    if (added.isEmpty()) return;
    QGraphicsItemGroup* group = f.sc.createItemGroup(added);
    group->setHandlesChildEvents(false);
    group->setTransformOriginPoint(PILE_X, 0.0);
    group->setRotation(-f.bat_deg);
}

void draw_labels(const SchematicFrame& f) {
    const QFont f2 = canvas_font(8);
    const QColor dim = colour(common::C_DIMENSION);
    // It names the head's level: moved clear of the loads' labels along
    // it, never down beside the soil it does not name.
    // Both are drawn after the internal-force diagram, over it: a diagram
    // drawn anew draws them anew after it.
    CanvasText* head =
        add_halo_text(f.sc, QStringLiteral("Pile head (z = 0)"), f2, dim, PILE_X + f.widths.pile_w + 32, -8.0);
    head->setData(DATA_FOLLOWS_KINDS, true);
    head->setData(DATA_LOAD_LABEL, true);
    head->setData(DATA_LABEL_BAND, QPointF(-8.0, -8.0));
    const double b = f.bat_deg * (std::numbers::pi / 180.0);
    const double tip_x = PILE_X + f.tip_y * std::sin(b);
    const double tip_depth = f.tip_y * std::cos(b);
    const QString length = common::fmt_num(core::units::to_display(f.units, "depth", f.total_len));
    add_halo_text(f.sc,
                  QStringLiteral("Tip  (") + length + QStringLiteral(" ") + text_of(core::units::u(f.units, "depth")) +
                      QStringLiteral(")"),
                  f2, dim, tip_x + f.widths.pile_w, tip_depth - 6)
        ->setData(DATA_FOLLOWS_KINDS, true);
}

void draw_force_diagram(const SchematicFrame& f) {
    draw_force_diagram_2d(f.sc, force_series(f.in.results, f.in.result_kinds), f.px, PILE_X, f.widths.pile_w, SOIL_W,
                          f.units);
}

FitRequest first_fit(const QGraphicsScene& sc) {
    const QRectF r = sc.itemsBoundingRect();
    if (r.isEmpty()) return {};
    const double pad = std::max(r.width(), r.height()) * 0.18;
    const QRectF fit = r.adjusted(-pad, -pad - 28, pad, pad);
    // The view is never handed a rectangle it cannot fit.
    const bool finite = std::isfinite(fit.x()) && std::isfinite(fit.y()) && std::isfinite(fit.width()) &&
                        std::isfinite(fit.height());
    return finite ? FitRequest{fit} : FitRequest{};
}

}  // namespace

QRectF load_zone(double pile_x) { return QRectF(pile_x - 72.0, -58.0, 104.0, 84.0); }

void draw_pile(const SchematicFrame& f, DrawOutput& out) {
    std::unordered_set<const QGraphicsItem*> before;
    if (f.bat_deg != 0) {
        const QList<QGraphicsItem*> all = f.sc.items();
        before.insert(all.begin(), all.end());
    }
    const QPen ppen = cosmetic_pen(colour(PILE_EDGE), 0.9);
    if (!f.p.sections.empty()) {
        draw_sections(f, ppen, out);
    } else {
        const double w = f.widths.pile_w;
        f.sc.addRect(QRectF(PILE_X - w / 2, 0, w, f.tip_y), ppen, pile_brush(PILE_X - w / 2, PILE_X + w / 2));
    }
    draw_axis_and_joints(f);
    draw_force_diagram(f);
    if (is_load_step(f.in.step)) draw_loading_overlay(f, out);
    if (f.bat_deg != 0) turn_by_batter(f, before);
    draw_labels(f);
    out.fit = first_fit(f.sc);
}

void redraw_kinds_items(const SchematicFrame& f) {
    // A caption's box is its child and goes with it.
    std::vector<QGraphicsItem*> drawn;
    for (QGraphicsItem* item : f.sc.items())
        if (item->parentItem() == nullptr && item->data(DATA_FOLLOWS_KINDS).toBool()) drawn.push_back(item);
    for (QGraphicsItem* item : drawn) {
        f.sc.removeItem(item);
        delete item;
    }
    // Added last, they stand where draw_pile put them: after the pile and
    // its joints, before nothing else of an upright drawing without loads
    // but the spacing pass' lines, which it draws anew after them.
    draw_force_diagram(f);
    draw_labels(f);
}

}  // namespace kelvara::drawing::canvas::detail
