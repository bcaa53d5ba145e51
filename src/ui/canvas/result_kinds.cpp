/*
 * Supplies the canvas with lookups and small shapes: a result kind by key, a colour by load-case
 * index, a label by head-condition code, and marker items added to a scene. The lookups keep no
 * state, while add_marker builds its outlines partly with the polygon helpers and changes the
 * scene it is given. Colour and marker indices may be any int, since both are folded into range
 * before use.
 */
#include "ui/canvas/result_kinds.h"

#include <cmath>
#include <numbers>

#include <QGraphicsScene>
#include <QPen>
#include <QPolygonF>

#include "core/base/numtext.h"
#include "ui/canvas/materials.h"

namespace kelvara::ui::canvas {

namespace {

// Corners start at start_deg and step by 360/n degrees. Qt's y axis points down, so -90 puts the
// first corner at (x, y - r), the top; with n = 4 that gives a diamond.
QPolygonF regular(double x, double y, double r, int n, double start_deg) {
    QPolygonF poly;
    const double s = start_deg * (std::numbers::pi / 180.0);
    for (int k = 0; k < n; ++k) {
        const double a = s + 2 * std::numbers::pi * k / n;
        poly << QPointF(x + r * std::cos(a), y + r * std::sin(a));
    }
    return poly;
}

QPolygonF star(double x, double y, double r) {
    QPolygonF poly;
    for (int k = 0; k < 10; ++k) {
        const double a = -std::numbers::pi / 2 + std::numbers::pi * k / 5;
        // Even corners are tips at r, odd ones notches at 0.45 r, 36 degrees apart: for r = 10 the
        // radii alternate 10 and 4.5.
        const double d = k % 2 == 0 ? r : 0.45 * r;
        poly << QPointF(x + d * std::cos(a), y + d * std::sin(a));
    }
    return poly;
}

}  // namespace

const ResultKind* kind_by_key(std::string_view key) {
    for (const ResultKind& k : RESULT_KINDS)
        if (k.key == key) return &k;
    // A match points into RESULT_KINDS itself and is not the caller's to delete; an unknown key
    // ends here, so callers must check for null.
    return nullptr;
}

QColor load_case_color(int index) {
    // Callers count from 0; a negative position counts from the end, as a
    // list index would.
    if (index < 10) return colour(LOAD_CASE_COLORS[static_cast<std::size_t>(core::floor_mod(std::int64_t{index}, 10))]);
    // Index 10 gives hue 1370 mod 360 = 290, index 11 gives 67. Widening before the multiplication
    // keeps large indices from overflowing int.
    return QColor::fromHsv(static_cast<int>(core::floor_mod(static_cast<std::int64_t>(index) * 137, 360)), 175, 175);
}

std::vector<QGraphicsItem*> add_marker(QGraphicsScene& scene, int idx, double x, double y, const QColor& color,
                                       double r, bool screen) {
    const std::string_view shape = MARKERS[static_cast<std::size_t>(core::floor_mod(static_cast<std::int64_t>(idx), 10))];
    QPen pen(color);
    pen.setWidthF(1.2);
    pen.setCosmetic(true);
    const QBrush fill(colour("#FFFFFF"));
    // Saved before x and y are zeroed: a screen marker is outlined round its own origin and then
    // placed here, so r counts in view pixels at any zoom; otherwise r is in scene units.
    const QPointF centre(x, y);
    if (screen) x = y = 0.0;
    std::vector<QGraphicsItem*> items;
    if (shape == "segitiga") {
        items.push_back(scene.addPolygon(regular(x, y, r, 3, -90), pen, fill));
    } else if (shape == "segitiga_balik") {
        items.push_back(scene.addPolygon(regular(x, y, r, 3, 90), pen, fill));
    } else if (shape == "kotak") {
        items.push_back(scene.addRect(QRectF(x - 0.85 * r, y - 0.85 * r, 1.7 * r, 1.7 * r), pen, fill));
    } else if (shape == "belah") {
        items.push_back(scene.addPolygon(regular(x, y, r, 4, -90), pen, fill));
    } else if (shape == "bulat") {
        items.push_back(scene.addEllipse(QRectF(x - r, y - r, 2 * r, 2 * r), pen, fill));
    } else if (shape == "segilima") {
        items.push_back(scene.addPolygon(regular(x, y, r, 5, -90), pen, fill));
    } else if (shape == "segienam") {
        items.push_back(scene.addPolygon(regular(x, y, r, 6, -90), pen, fill));
    } else if (shape == "bintang") {
        items.push_back(scene.addPolygon(star(x, y, r), pen, fill));
    } else if (shape == "silang") {
        items.push_back(scene.addLine(QLineF(x - r, y - r, x + r, y + r), pen));
        items.push_back(scene.addLine(QLineF(x - r, y + r, x + r, y - r), pen));
    } else {
        items.push_back(scene.addLine(QLineF(x - r, y, x + r, y), pen));
        items.push_back(scene.addLine(QLineF(x, y - r, x, y + r), pen));
    }
    if (screen) {
        for (QGraphicsItem* item : items) {
            item->setFlag(QGraphicsItem::ItemIgnoresTransformations, true);
            item->setPos(centre);
            item->setZValue(12);
        }
    }
    return items;
}

QString head_condition_label(long long bc_type) {
    switch (bc_type) {
        case 1: return QStringLiteral("Shear + Moment");
        case 2: return QStringLiteral("Shear + Slope");
        case 3: return QStringLiteral("Shear + Rotational Stiffness");
        case 4: return QStringLiteral("Deflection + Moment");
        case 5: return QStringLiteral("Deflection + Slope");
        default: return QStringLiteral("Pile-head load");
    }
}

}  // namespace kelvara::ui::canvas
