/*
 * Paints the pile from a layout computed afresh at each paint. The project comes from the source
 * callback, pile_preview_layout turns its sections into pixel geometry, and paintEvent only
 * strokes and fills the result. Painting runs from back to front: frame and title, section bodies
 * with their bands, joints, then the depth axis with its labels.
 */
#include "ui/previews/pile_preview.h"

#include <QPainter>

#include "drawing/canvas/materials.h"
#include "ui/previews/pile_preview_layout.h"

namespace kelvara::ui::previews {

PilePreview::PilePreview(ProjectSource source, QWidget* parent) : QWidget(parent), source_(std::move(source)) {
    setObjectName(QStringLiteral("PilePreview"));
    setMinimumSize(196, 250);
}

void PilePreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // An unset source counts as no project, just like one that returns null; calling an empty
    // std::function would throw.
    const core::Project* project = source_ ? source_() : nullptr;
    static const std::vector<core::Section> none;
    const PilePreviewLayout lay = pile_preview_layout(project != nullptr ? project->sections : none,
                                                      project != nullptr ? project->options.units : "SI", rect());
    const QRect& r = lay.frame;
    p.fillRect(r, QColor("#FFFFFF"));
    p.setPen(QPen(QColor("#ABADB3"), 1));
    p.drawRect(r);
    QFont font = this->font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor("#25303A"));
    p.drawText(QRect(r.left(), r.top() + 5, r.width(), 18), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("Pile Preview"));
    font.setBold(false);
    p.setFont(font);
    // The frame and title are already drawn, so the hint appears inside the usual box. The rest of
    // the layout is unset in this case and must not be used.
    if (lay.empty) {
        p.setPen(QColor("#6F7B85"));
        p.drawText(r, Qt::AlignCenter, QStringLiteral("Add a section to see\nthe pile preview."));
        return;
    }
    QPen outline(drawing::canvas::colour(PREVIEW_OUTLINE));
    outline.setWidthF(1.2);
    for (const PreviewBody& b : lay.bodies) {
        p.setPen(outline);
        p.setBrush(drawing::canvas::colour(PREVIEW_FILL));
        p.drawPolygon(b.body);
        // The band has no outline of its own, and the pen is set again for each body because this
        // line clears it.
        p.setPen(Qt::NoPen);
        p.setBrush(drawing::canvas::colour(PREVIEW_EDGE_FILL));
        p.drawPolygon(b.band);
    }
    QPen joint(drawing::canvas::colour(PREVIEW_JOINT));
    joint.setWidthF(1.6);
    p.setPen(joint);
    p.setBrush(Qt::NoBrush);
    // Drawn after the last body, since a lower section's fill would otherwise cover half of the
    // joint above it.
    for (const QLineF& j : lay.joints) p.drawLine(j);
    // This pen also gives the depth labels their colour, as drawText uses the current pen.
    p.setPen(QPen(drawing::canvas::colour(PREVIEW_AXIS), 1));
    p.drawLine(lay.axis);
    for (const PreviewTick& t : lay.ticks) {
        p.drawLine(t.tick);
        p.drawText(t.label_box, Qt::AlignLeft | Qt::AlignVCenter, t.label);
    }
}

}  // namespace kelvara::ui::previews
