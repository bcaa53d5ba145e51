/*
 * Soil and pile colours start as "#RRGGBB" text or a caller's QColor and end as gradient brushes.
 * For soil, blend mixes the layer's colour towards grey through earth_color, then towards white at
 * each stop; pile faces take their stops straight from fixed tables.
 */
#include "drawing/canvas/materials.h"

#include <algorithm>
#include <cmath>

#include <QLinearGradient>
#include <QPainter>

namespace kelvara::drawing::canvas {

bool is_load_step(int step) { return std::find(LOAD_STEPS.begin(), LOAD_STEPS.end(), step) != LOAD_STEPS.end(); }

QColor colour(std::string_view hex) {
    return QColor(QString::fromLatin1(hex.data(), static_cast<qsizetype>(hex.size())));
}

QColor blend(const QColor& first, const QColor& second, double amount) {
    int a[4];
    int b[4];
    first.getRgb(&a[0], &a[1], &a[2], &a[3]);
    second.getRgb(&b[0], &b[1], &b[2], &b[3]);
    int out[4];
    for (int i = 0; i < 4; ++i) {
        const double x = a[i];
        const double y = b[i];
        // nearbyint rounds halves to even in the default rounding mode.
        out[i] = static_cast<int>(std::nearbyint(x + (y - x) * amount));
    }
    // Black through earth_color gives 42.55, 41.17 and 38.41, so (43, 41, 38). An amount outside 0
    // to 1 could push a channel past 0 to 255, which QColor does not accept.
    return QColor(out[0], out[1], out[2], out[3]);
}

QColor earth_color(const QColor& color) { return blend(color, colour("#B9B3A7"), 0.23); }

QBrush soil_brush(const QColor& color, double top, double bottom) {
    const QColor base = earth_color(color);
    const QColor white = colour("#FFFFFF");
    // The ends are ordinates, not fractions: with top 100 and bottom 200 the second stop falls at
    // 120.
    QLinearGradient g(QPointF(0.0, top), QPointF(0.0, bottom));
    g.setColorAt(0.0, blend(base, white, 0.5));
    g.setColorAt(0.2, blend(base, white, 0.36));
    g.setColorAt(1.0, blend(base, white, 0.22));
    return QBrush(g);
}

QBrush pile_brush(double left, double right, bool metallic) {
    static constexpr std::array<double, 5> positions = {0.0, 0.24, 0.43, 0.78, 1.0};
    static constexpr std::array<std::string_view, 5> steel = {"#6F7F8B", "#BCC6CC", "#E6ECEF", "#8D9BA5", "#64737E"};
    static constexpr std::array<std::string_view, 5> plain = {"#8E9699", "#CFD2D0", "#E4E5DF", "#BCC1BE", "#8D9696"};
    QLinearGradient g(QPointF(left, 0.0), QPointF(right, 0.0));
    // Positions and colours pair by index, so the three tables must keep one length and order.
    for (std::size_t i = 0; i < positions.size(); ++i) g.setColorAt(positions[i], colour(metallic ? steel[i] : plain[i]));
    return QBrush(g);
}

void SolidFace::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
    // Saving and restoring keeps the changed hint from reaching items painted afterwards with the
    // same painter.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    QGraphicsPolygonItem::paint(painter, option, widget);
    painter->restore();
}

}  // namespace kelvara::drawing::canvas
