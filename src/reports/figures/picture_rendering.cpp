#include "reports/figures/picture_rendering.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QByteArray>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include "ui/plots/plot_style.h"

namespace kelvara::reports::figures {

namespace {

// Painted premultiplied, which the raster engine draws on directly; the
// picture is opaque, so its pixels are those of a plain ARGB image.
QImage white_image(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xFF, 0xFF, 0xFF));
    return image;
}

// The drawing's rectangle with its margin, grown to the extreme aspect
// ratio at most; the drawing stays centred.
QRectF source_rect(const QRectF& bounds) {
    const double mx = std::max(10.0, 0.04 * bounds.width());
    const double my = std::max(10.0, 0.04 * bounds.height());
    QRectF src = bounds.adjusted(-mx, -my, mx, my);
    const double aspect = src.height() != 0 ? src.width() / src.height() : 1.0;
    if (aspect > EXTREME_ASPECT) {
        const double extra = (src.width() / EXTREME_ASPECT - src.height()) / 2.0;
        src.adjust(0, -extra, 0, extra);
    } else if (aspect < 1.0 / EXTREME_ASPECT) {
        const double extra = (src.height() / EXTREME_ASPECT - src.width()) / 2.0;
        src.adjust(-extra, 0, extra, 0);
    }
    return src;
}

std::pair<int, int> image_size(const QRectF& src, int long_side) {
    const double aspect = src.height() != 0 ? src.width() / src.height() : 1.0;
    // Halves round to the even side, as the default rounding mode does.
    if (aspect >= 1.0) return {long_side, static_cast<int>(std::nearbyint(long_side / aspect))};
    return {static_cast<int>(std::nearbyint(long_side * aspect)), long_side};
}

}  // namespace

std::pair<int, int> detail::scene_picture_size(double w, double h, int long_side) {
    return image_size(source_rect(QRectF(0, 0, w, h)), long_side);
}

QImage scene_image(QGraphicsScene& scene, int long_side) {
    const QRectF bounds = scene.itemsBoundingRect();
    if (bounds.isEmpty()) return QImage();
    const QRectF src = source_rect(bounds);
    const auto [w, h] = image_size(src, long_side);
    QImage image = white_image(w, h);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        scene.render(&painter, QRectF(0, 0, w, h), src, Qt::KeepAspectRatio);
    }
    // The resolution is the file's, set once the drawing is made: text
    // drawn on an image of 150 dpi would come out half as large again as
    // the drawing measured it, and leave its place.
    image.setDotsPerMeterX(SCENE_DOTS_PER_METRE);
    image.setDotsPerMeterY(SCENE_DOTS_PER_METRE);
    return image;
}

QImage chart_image(ui::plots::PlotWidget& chart, int width, int height) {
    const int lw = static_cast<int>(std::nearbyint(width / RENDER_RATIO));
    const int lh = static_cast<int>(std::nearbyint(height / RENDER_RATIO));
    if (lw <= 0 || lh <= 0) return QImage();
    QImage image = white_image(width, height);
    {
        QCPPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        // Lines and markers scale with the text, as on a screen of twice
        // the density; the chart lays itself out at the logical size.
        painter.setMode(QCPPainter::pmNonCosmetic);
        painter.scale(width / static_cast<double>(lw), height / static_cast<double>(lh));
        chart.toPainter(&painter, lw, lh);
    }
    return image;
}

Picture png_of(const QImage& image) {
    if (image.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG"))
        return {};
    return Picture(bytes.begin(), bytes.end());
}

Picture scene_png(QGraphicsScene& scene, int long_side) { return png_of(scene_image(scene, long_side)); }

Picture chart_png(ui::plots::PlotWidget& chart, int width, int height) { return png_of(chart_image(chart, width, height)); }

}  // namespace kelvara::reports::figures
