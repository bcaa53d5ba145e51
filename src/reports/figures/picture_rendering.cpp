#include "reports/figures/picture_rendering.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QGraphicsScene>
#include <QImage>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QPainter>

#include "core/base/address_space.h"
#include "reports/common/export_common.h"

#include "drawing/canvas/label_spacing.h"
#include "drawing/common/boxed_text.h"
#include "drawing/plots/plot_style.h"

namespace kelvara::reports::figures {

namespace {

thread_local BoxedCharacters* t_boxed = nullptr;

// The room a render of a scene takes per item at most: its place in the
// sorted list of items and its style options.
constexpr std::size_t RENDER_ROOM_PER_ITEM = 512;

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

bool ignores_view_scale(const QGraphicsItem* item) {
    for (; item != nullptr; item = item->parentItem())
        if (item->flags() & QGraphicsItem::ItemIgnoresTransformations) return true;
    return false;
}

// The point size of a text item's font, or 0 for an item that is no text.
double text_points(const QGraphicsItem* item) {
    QFont font;
    if (const auto* t = dynamic_cast<const QGraphicsSimpleTextItem*>(item))
        font = t->font();
    else if (const auto* r = dynamic_cast<const QGraphicsTextItem*>(item))
        font = r->font();
    else
        return 0.0;
    if (font.pointSizeF() > 0) return font.pointSizeF();
    return font.pixelSize() > 0 ? font.pixelSize() * 72.0 / 96.0 : 0.0;
}

// The items drawn at screen size at every zoom (labels, badges, glyphs), the
// outermost of each group.
std::vector<QGraphicsItem*> screen_size_roots(const QGraphicsScene& scene) {
    std::vector<QGraphicsItem*> out;
    for (QGraphicsItem* item : scene.items())
        if ((item->flags() & QGraphicsItem::ItemIgnoresTransformations) &&
            !ignores_view_scale(item->parentItem()))
            out.push_back(item);
    return out;
}

// The rectangle the items cover when screen-size items are drawn `grow`
// times their size while the drawing is drawn `scale` picture pixels per
// scene unit.
QRectF drawn_bounds(const QGraphicsScene& scene, double grow, double scale) {
    QRectF bounds;
    for (QGraphicsItem* item : scene.items()) {
        if (!ignores_view_scale(item)) bounds |= item->sceneBoundingRect();
    }
    for (QGraphicsItem* root : screen_size_roots(scene)) {
        const QRectF local = root->boundingRect() | root->childrenBoundingRect();
        const QPointF at = root->scenePos();
        const double k = grow / scale;
        bounds |= QRectF(at.x() + local.left() * k, at.y() + local.top() * k, local.width() * k, local.height() * k);
    }
    return bounds;
}

}  // namespace

double detail::screen_size_ratio(const QGraphicsScene& scene, int w, int h) {
    double smallest = 0.0;
    for (const QGraphicsItem* item : scene.items()) {
        if (!ignores_view_scale(item)) continue;
        const double pt = text_points(item);
        if (pt > 0.0 && (smallest == 0.0 || pt < smallest)) smallest = pt;
    }
    if (smallest == 0.0 || w <= 0 || h <= 0) return 1.0;
    // The report fits the picture into its figure box, never enlarging it
    // beyond a hundredth of a centimetre per pixel.
    const double fit = std::min({FIGURE_MAX_WIDTH_CM * 100.0 / w, FIGURE_MAX_HEIGHT_CM * 100.0 / h, 1.0});
    const double points_per_pixel = fit * 0.01 * 72.0 / 2.54;
    // A font of n points is n × 96 / 72 pixels tall on the picture at 1:1.
    const double printed = smallest * 96.0 / 72.0 * points_per_pixel;
    return std::clamp(LEAST_LABEL_POINTS / printed, 1.0, LARGEST_SCREEN_SIZE_RATIO);
}

std::pair<int, int> detail::scene_picture_size(double w, double h, int long_side) {
    return image_size(source_rect(QRectF(0, 0, w, h)), long_side);
}

QImage scene_image(QGraphicsScene& scene, int long_side) {
    // Drawn once: an index of the items' places would cost more than it
    // saves, and its room (most of a large model's) is asked of no one.
    scene.setItemIndexMethod(QGraphicsScene::NoIndex);
    // A render lists and sorts every item and makes the options of each;
    // its room is asked first, as a refusal inside Qt ends the process.
    core::need_address_space(static_cast<std::size_t>(scene.items().size()) * RENDER_ROOM_PER_ITEM);
    const QRectF bounds = scene.itemsBoundingRect();
    if (bounds.isEmpty()) return QImage();
    QRectF src = source_rect(bounds);
    auto [w, h] = image_size(src, long_side);
    // Labels drawn at screen size would print too small on a picture of a
    // large scene: they are drawn larger, as on a screen of that many times
    // the density, and the picture takes in their larger extent.
    double grow = detail::screen_size_ratio(scene, w, h);
    if (grow > 1.0) {
        for (int pass = 0; pass < 3; ++pass) {
            src = source_rect(drawn_bounds(scene, grow, w / src.width()));
            std::tie(w, h) = image_size(src, long_side);
            grow = detail::screen_size_ratio(scene, w, h);
        }
    }
    // The labels spaced for the picture's scale, and the picture taken
    // round where they then stand.
    if (drawing::canvas::space_labels(scene, w / grow / src.width(), 1.0)) {
        src = source_rect(drawn_bounds(scene, grow, w / src.width()));
        std::tie(w, h) = image_size(src, long_side);
        drawing::canvas::space_labels(scene, w / grow / src.width(), 1.0);
    }
    QImage image = white_image(w, h);
    image.setDevicePixelRatio(grow);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        scene.render(&painter, QRectF(0, 0, w / grow, h / grow), src, Qt::KeepAspectRatio);
    }
    if (t_boxed) {
        const std::vector<drawing::common::DrawnText> texts = drawing::common::scene_texts(scene);
        t_boxed->add(drawing::common::boxed_characters(texts));
        t_boxed->add_texts(texts);
    }
    image.setDevicePixelRatio(1.0);
    // The resolution is the file's, set once the drawing is made: text
    // drawn on an image of 150 dpi would come out half as large again as
    // the drawing measured it, and leave its place.
    image.setDotsPerMeterX(SCENE_DOTS_PER_METRE);
    image.setDotsPerMeterY(SCENE_DOTS_PER_METRE);
    return image;
}

QImage chart_image(drawing::plots::PlotWidget& chart, int width, int height) {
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
    if (t_boxed) {
        const std::vector<drawing::common::DrawnText> texts = drawing::common::texts_drawn(
            [&](QPaintDevice& device) {
                QCPPainter painter(&device);
                chart.toPainter(&painter, lw, lh);
            },
            QSize(lw, lh));
        t_boxed->add(drawing::common::boxed_characters(texts));
        t_boxed->add_texts(texts);
    }
    return image;
}

BoxedCharacters::BoxedCharacters() : outer_(t_boxed) { t_boxed = this; }

BoxedCharacters::~BoxedCharacters() { t_boxed = outer_; }

void BoxedCharacters::add(const std::u32string& characters) {
    for (const char32_t c : characters)
        if (c != 0xFFFE && c != 0xFFFF && found_.find(c) == std::u32string::npos) found_ += c;
}

void BoxedCharacters::add_texts(const std::vector<drawing::common::DrawnText>& texts) {
    for (const drawing::common::DrawnText& text : texts)
        for (std::string& word : words_with_removed_characters(text.text.toStdString()))
            if (std::find(removed_.begin(), removed_.end(), word) == removed_.end()) removed_.push_back(std::move(word));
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

Picture chart_png(drawing::plots::PlotWidget& chart, int width, int height) { return png_of(chart_image(chart, width, height)); }

}  // namespace kelvara::reports::figures
