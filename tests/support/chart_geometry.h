// Where a result chart's texts and plot areas stand as its view shows
// them: each text by its ink, each plot area as far as the items that clip
// it let it show, the legend's box; and what of them runs together: a text
// cut by the view's edge, over a plot area or over another text, a legend
// over a plot area. For the window's tests off-screen and on the desktop.
#pragma once

#include <string>
#include <vector>

#include <QGraphicsItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QRectF>
#include <QString>

#include "drawing/canvas/canvas_text.h"

namespace kelvara::testing {

struct ShownText {
    QString text;
    QRectF ink;
};

// The texts shown, each by the rectangle of its ink in the scene.
inline std::vector<ShownText> shown_texts(const QGraphicsScene& scene) {
    std::vector<ShownText> out;
    for (QGraphicsItem* item : scene.items()) {
        const auto* t = dynamic_cast<const drawing::canvas::CanvasText*>(item);
        if (t == nullptr || !t->isVisible() || t->text().trimmed().isEmpty()) continue;
        const double m = t->margin() * t->sceneTransform().m22();
        out.push_back({t->text(), t->sceneBoundingRect().adjusted(m, m, -m, -m)});
    }
    return out;
}

// An item's rectangle in the scene as far as the items that clip it let
// it show.
inline QRectF clipped_rect(const QGraphicsItem& item) {
    QRectF r = item.sceneBoundingRect();
    for (const QGraphicsItem* up = item.parentItem(); up != nullptr; up = up->parentItem())
        if (up->flags().testFlag(QGraphicsItem::ItemClipsChildrenToShape)) r &= up->sceneBoundingRect();
    return r;
}

// The plot areas as they show in_view: the panels' white frames.
inline std::vector<QRectF> shown_plots(const QGraphicsScene& scene, const QRectF& in_view) {
    std::vector<QRectF> out;
    for (QGraphicsItem* item : scene.items()) {
        const auto* r = dynamic_cast<const QGraphicsRectItem*>(item);
        if (r == nullptr || !r->childItems().isEmpty() || r->brush().color() != QColor(Qt::white)) continue;
        if (r->brush().style() != Qt::SolidPattern || r->rect().width() <= 20 || r->rect().height() <= 20) continue;
        const QRectF shown = clipped_rect(*r) & in_view;
        if (!shown.isEmpty()) out.push_back(shown);
    }
    return out;
}

// The legend: the box that holds its rows, where they stand in the scene.
inline std::vector<QRectF> legend_boxes(const QGraphicsScene& scene) {
    std::vector<QRectF> out;
    for (QGraphicsItem* item : scene.items()) {
        const auto* box = dynamic_cast<const QGraphicsRectItem*>(item);
        if (box != nullptr && !box->childItems().isEmpty())
            out.push_back(box->mapRectToScene(box->childrenBoundingRect()));
    }
    return out;
}

inline std::string where(const QRectF& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// What of the chart as its view shows it now runs together, to within a
// pixel: none where every text stands whole in view, clear of the others
// and of the plot areas, and the legend (if the chart draws one) clear of
// the plot areas.
inline std::vector<std::string> chart_clashes(const QGraphicsView& chart) {
    std::vector<std::string> out;
    const QGraphicsScene& scene = *chart.scene();
    const QRectF in_view = chart.mapToScene(chart.viewport()->rect()).boundingRect();
    const double hair = 1.0 / chart.transform().m11();
    const std::vector<ShownText> texts = shown_texts(scene);
    const std::vector<QRectF> plots = shown_plots(scene, in_view);
    if (plots.empty()) out.push_back("no plot area in view");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const ShownText& a = texts[i];
        const QRectF ink = a.ink.adjusted(hair, hair, -hair, -hair);
        if (!in_view.contains(ink))
            out.push_back("cut by the view's edge: " + a.text.toStdString() + " " + where(a.ink) + " view " +
                          where(in_view));
        for (const QRectF& plot : plots)
            if (ink.intersects(plot))
                out.push_back("over a plot area: " + a.text.toStdString() + " " + where(a.ink) + " plot " +
                              where(plot));
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (ink.intersects(texts[j].ink.adjusted(hair, hair, -hair, -hair)))
                out.push_back(a.text.toStdString() + " over " + texts[j].text.toStdString());
    }
    const std::vector<QRectF> boxes = legend_boxes(scene);
    if (boxes.size() > 1) out.push_back("more than one legend");
    for (const QRectF& legend : boxes)
        for (const QRectF& plot : plots)
            if (legend.adjusted(hair, hair, -hair, -hair).intersects(plot))
                out.push_back("legend " + where(legend) + " over a plot area " + where(plot));
    return out;
}

}  // namespace kelvara::testing
