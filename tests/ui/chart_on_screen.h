// What the part of a chart's viewport that shows (a pop-up scrolled hides
// the rest) shows on screen in another view's window: that view's pixels in
// its window's backing store, less a pixel at each side of each part (at a
// fractional scale a pixel across the edge mixes in what is beside it), the
// rest black. With the chart itself as v, what the chart shows.
#pragma once

#include <QBackingStore>
#include <QGraphicsView>
#include <QImage>
#include <QRegion>

namespace kelvara::ui::test {

inline QImage chart_on_screen(const QGraphicsView& chart, const QGraphicsView& v) {
    const QWidget* port = v.viewport();
    const auto* store = dynamic_cast<const QImage*>(port->backingStore()->paintDevice());
    if (store == nullptr) return {};
    const qreal dpr = store->devicePixelRatio();
    const QPointF at = QPointF(port->mapTo(port->window(), QPoint(0, 0))) * dpr;
    QImage out((QSizeF(port->size()) * dpr).toSize(), store->format());
    out.fill(Qt::black);
    for (const QRect& r : chart.viewport()->visibleRegion()) {
        const QRect pixels =
            QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr).toRect().adjusted(1, 1, -1, -1);
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                out.setPixel(x, y, store->pixel(at.toPoint() + QPoint(x, y)));
    }
    return out;
}

}  // namespace kelvara::ui::test
