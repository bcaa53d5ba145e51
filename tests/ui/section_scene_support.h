// What the section drawing tests read back from a scene: its items by kind
// in drawing order, with their geometry and colours, and the circle centres
// and radii the reinforcement tests compare.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <QBrush>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPen>

#include "core/base/value.h"
#include "core/sections/registry.h"

namespace kelvara::ui::test {

struct Circle {
    double cx, cy, r;
    QString fill;  // "#rrggbb", or "none"
    QString pen;   // "#rrggbb", or "none"
    double pen_width;
};

inline QString colour_of(const QBrush& b) { return b.style() == Qt::NoBrush ? QStringLiteral("none") : b.color().name(); }
inline QString colour_of(const QPen& p) { return p.style() == Qt::NoPen ? QStringLiteral("none") : p.color().name(); }

struct SceneItems {
    std::vector<Circle> circles;
    std::vector<QPolygonF> polygons;
    std::vector<QString> polygon_fills;
    std::vector<QRectF> rects;
    std::vector<QString> rect_fills;
    std::vector<QLineF> lines;
    std::vector<QString> texts;

    // Circles filled with one colour, in drawing order.
    std::vector<Circle> filled(const char* colour) const {
        std::vector<Circle> out;
        for (const Circle& c : circles)
            if (c.fill == QLatin1String(colour)) out.push_back(c);
        return out;
    }
    std::size_t count() const {
        return circles.size() + polygons.size() + rects.size() + lines.size() + texts.size();
    }
};

// The items in the order they were added (the scene lists the topmost first).
inline SceneItems items_of(QGraphicsScene& scene) {
    SceneItems out;
    QList<QGraphicsItem*> all = scene.items(Qt::AscendingOrder);
    for (QGraphicsItem* item : all) {
        if (auto* e = qgraphicsitem_cast<QGraphicsEllipseItem*>(item)) {
            const QRectF r = e->rect();
            out.circles.push_back({r.center().x(), r.center().y(), r.width() / 2.0, colour_of(e->brush()),
                                   colour_of(e->pen()), e->pen().widthF()});
        } else if (auto* p = qgraphicsitem_cast<QGraphicsPolygonItem*>(item)) {
            out.polygons.push_back(p->polygon());
            out.polygon_fills.push_back(colour_of(p->brush()));
        } else if (auto* r = qgraphicsitem_cast<QGraphicsRectItem*>(item)) {
            out.rects.push_back(r->rect());
            out.rect_fills.push_back(colour_of(r->brush()));
        } else if (auto* l = qgraphicsitem_cast<QGraphicsLineItem*>(item)) {
            out.lines.push_back(l->line());
        } else if (auto* t = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(item)) {
            out.texts.push_back(t->text());
        }
    }
    return out;
}

// Colours of the drawing, as QColor::name() writes them.
inline constexpr const char* CONCRETE = "#d3d3d3";
inline constexpr const char* STEEL = "#7f8b8f";
inline constexpr const char* VOID_FILL = "#edeff1";
inline constexpr const char* REBAR = "#8b1a1a";
inline constexpr const char* STIRRUP = "#3f4a52";

// The params of a new section of a type in a unit system, with changes.
inline core::Map params_of(const std::string& type_key, const char* units,
                           std::initializer_list<core::Map::Entry> changes = {}) {
    core::Map p = core::sections::default_params(type_key, units);
    for (const auto& [k, v] : changes) p.set(k, v);
    return p;
}

inline double distance(double x, double y) { return std::hypot(x, y); }

}  // namespace kelvara::ui::test
