/*
 * Loads an SVG by name when the name changes and renders it, fitted and centred, at each paint.
 * The constructor goes through set_artwork too, so the first picture takes the same path as later
 * ones.
 */
#include "ui/previews/illustration_canvas.h"

#include <QPainter>
#include <QSvgRenderer>

#include "ui/common/resource_paths.h"

namespace kelvara::ui::previews {

const QString& loading_artwork_dir() {
    static const QString folder = common::image_dir() + QStringLiteral("/loading");
    return folder;
}

// A 200 by 100 drawing in a 100 by 100 canvas becomes 100 by 50 and starts at y = 25.
QRectF artwork_rect(QSize drawing, QSize canvas) {
    QSize s = drawing;
    s.scale(canvas, Qt::KeepAspectRatio);
    return QRectF((canvas.width() - s.width()) / 2.0, (canvas.height() - s.height()) / 2.0, s.width(), s.height());
}

IllustrationCanvas::IllustrationCanvas(const QString& name, QWidget* parent)
    : QWidget(parent), renderer_(new QSvgRenderer(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // name_ holds no value yet and so equals no name: this first call always loads.
    set_artwork(name);
}

void IllustrationCanvas::set_artwork(const QString& name) {
    if (name_ == name) return;
    // A failed load leaves the renderer without a drawing: the canvas then
    // stays blank rather than showing the previous picture.
    renderer_->load(loading_artwork_dir() + QStringLiteral("/") + name + QStringLiteral(".svg"));
    // Recorded even after a failed load, so asking for the same name again does not retry the
    // file.
    name_ = name;
    update();
}

void IllustrationCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    renderer_->render(&p, artwork_rect(renderer_->defaultSize(), size()));
}

}  // namespace kelvara::ui::previews
