/*
 * Shows one drawing at a time: draw and show_empty refill the single scene through the
 * section_drawing functions, then fit rescales the view to the items' bounds. A resize runs the
 * same fit without redrawing.
 */
#include "ui/canvas/section_preview.h"

#include <algorithm>

#include <QGraphicsScene>
#include <QWheelEvent>

#include "drawing/common/palette.h"

namespace kelvara::ui::canvas::section_drawing {
using drawing::canvas::section_drawing::DrawOutcome;
using drawing::canvas::section_drawing::draw_section;
using drawing::canvas::section_drawing::show_message;

SectionPreview::SectionPreview(QWidget* parent) : QGraphicsView(parent), scene_(new QGraphicsScene(this)) {
    // Nothing in the picture is ever hit-tested, and each redraw replaces
    // every item: an item index would only cost time on every edit.
    scene_->setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(scene_);
    setMinimumSize(220, 240);
    setObjectName(QStringLiteral("PlotSurface"));
    setBackgroundBrush(QColor(QString::fromStdString(drawing::common::light_palette().at("field_bg"))));
    // With bars that come and go, fitting inside resizeEvent could change the viewport size and so
    // trigger another resize.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragMode(QGraphicsView::NoDrag);
    setInteractive(false);
    setFocusPolicy(Qt::NoFocus);
}

DrawOutcome SectionPreview::draw(std::string_view shape, const core::Map& params, std::string_view type_key,
                                 std::string_view units) {
    DrawOutcome outcome = draw_section(*scene_, shape, params, type_key, units);
    // Must follow the drawing, since fit measures the items now in the scene.
    fit();
    return outcome;
}

DrawOutcome SectionPreview::draw(const core::Section& section, std::string_view units) {
    DrawOutcome outcome = draw_section(*scene_, section, units);
    fit();
    return outcome;
}

void SectionPreview::show_empty(const QString& message) {
    show_message(*scene_, message);
    if (!message.isEmpty()) fit();
}

// An ignored wheel event passes on to the parent widget, so a surrounding scroll area can still
// scroll.
void SectionPreview::wheelEvent(QWheelEvent* event) { event->ignore(); }

void SectionPreview::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    fit();
}

void SectionPreview::fit() {
    const QRectF r = scene_->itemsBoundingRect();
    if (r.width() <= 0.0 || r.height() <= 0.0) return;
    // A 200 by 400 drawing gets 12 on every side and is fitted as 224 by 424.
    const double m = 0.03 * std::max(r.width(), r.height());
    fitInView(r.adjusted(-m, -m, m, m), Qt::KeepAspectRatio);
}

}  // namespace kelvara::ui::canvas::section_drawing
