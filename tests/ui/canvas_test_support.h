// What the canvas drawing tests share: the scene items that carry a data
// key, a view that shows a drawing as the canvas would (fitted as the
// drawing asks), and the pictures written to the build's screens folder.
#pragma once

#include <algorithm>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

#include "drawing/canvas/draw_input.h"

namespace kelvara::drawing::canvas::test {

// The items whose data under key is set (equal to value when given).
inline std::vector<QGraphicsItem*> items_with(const QGraphicsScene& scene, int key, const QVariant& value = {}) {
    std::vector<QGraphicsItem*> out;
    for (QGraphicsItem* item : scene.items()) {
        const QVariant v = item->data(key);
        if (v.isValid() && (!value.isValid() || v == value)) out.push_back(item);
    }
    return out;
}

template <class Item>
std::vector<Item*> items_of(const QGraphicsScene& scene) {
    std::vector<Item*> out;
    for (QGraphicsItem* item : scene.items())
        if (auto* it = dynamic_cast<Item*>(item)) out.push_back(it);
    return out;
}

// True when every item's scene bounding rectangle is finite.
inline bool all_finite(const QGraphicsScene& scene) {
    for (const QGraphicsItem* item : scene.items()) {
        const QRectF r = item->sceneBoundingRect();
        if (!std::isfinite(r.x()) || !std::isfinite(r.y()) || !std::isfinite(r.width()) || !std::isfinite(r.height()))
            return false;
    }
    const QRectF all = scene.itemsBoundingRect();
    return std::isfinite(all.x()) && std::isfinite(all.y()) && std::isfinite(all.width()) && std::isfinite(all.height());
}

// The scene in a view of w × h pixels, fitted as the drawing asked.
inline QImage picture(QGraphicsScene& scene, const DrawOutput& out, int w = 1000, int h = 650) {
    scene.setBackgroundBrush(QColor("#FDFDFD"));
    QGraphicsView view(&scene);
    view.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(w, h);
    // The viewport takes its size when the view is laid out on showing.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    QCoreApplication::processEvents();
    if (out.fit && !out.fit->rect.isEmpty()) {
        if (out.fit->set_scene_rect) view.setSceneRect(out.fit->rect);
        view.fitInView(out.fit->rect, Qt::KeepAspectRatio);
    }
    return view.grab().toImage();
}

inline QString screen_path(const QString& name) {
    return QStringLiteral(KELVARA_BINARY_DIR "/screens/") + name + QStringLiteral(".png");
}

// Saves the picture and reads it back: present, of its size and of more
// than a few colours.
inline ::testing::AssertionResult saved_and_drawn(const QImage& image, const QString& name) {
    QDir().mkpath(QStringLiteral(KELVARA_BINARY_DIR "/screens"));
    const QString path = screen_path(name);
    if (!image.save(path)) return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
    const QImage back(path);
    if (back.size() != image.size()) return ::testing::AssertionFailure() << path.toStdString() << " reads back wrong";
    QSet<QRgb> colours;
    for (int y = 0; y < back.height(); y += 2)
        for (int x = 0; x < back.width(); x += 2) colours.insert(back.pixel(x, y));
    if (colours.size() < 12)
        return ::testing::AssertionFailure() << path.toStdString() << " has " << colours.size() << " colours";
    return ::testing::AssertionSuccess();
}

}  // namespace kelvara::drawing::canvas::test
