#include "ui/canvas/settle_render.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QStyleOptionGraphicsItem>
#include <QThread>

#include "drawing/common/drawing_threads.h"
#include "ui/threads/thread_handoff.h"

namespace kelvara::ui::canvas {

namespace {

// QGraphicsScene's painting of given items in stacking order under the
// painter's transform, and of its foreground, which it keeps for its views:
// reached through a class that makes them public, so that any scene is
// painted as a view paints it, without a view.
struct ScenePainting : QGraphicsScene {
    using QGraphicsScene::drawForeground;
    using QGraphicsScene::drawItems;
};

void paint_items(QGraphicsScene& scene, QPainter& painter, std::vector<QGraphicsItem*> list) {
    std::vector<QStyleOptionGraphicsItem> options(list.size());
    (scene.*&ScenePainting::drawItems)(&painter, static_cast<int>(list.size()), list.data(), options.data(), nullptr);
}

void paint_foreground(QGraphicsScene& scene, QPainter& painter, const QRectF& exposed) {
    (scene.*&ScenePainting::drawForeground)(&painter, exposed);
}

// Made on the window's thread with no thread of its own, and destroyed
// there: the last owner lets it go in the window's event loop. The worker
// never takes it over: an object it moved to itself would have to be moved
// away again before the window's thread could delete it, and what Qt keeps
// for such a move (a timer to start again on the new thread, posted with
// the move) dies unrun with the scene. Without an index the scene starts
// no timer of its own while the worker fills it; the items are found and
// painted in the same stacking order.
std::shared_ptr<QGraphicsScene> lendable_scene() {
    auto* scene = new QGraphicsScene;
    scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    scene->moveToThread(nullptr);
    return {scene, [](QGraphicsScene* s) {
                if (s->thread() == nullptr) s->moveToThread(QThread::currentThread());
                delete s;
            }};
}

// The empty scenes of renders that ended after their view was gone. Posted
// to the application instead, such a scene would die, unrun, among the
// events Qt drops as it ends, under the lock of that very list, which its
// return to the window's thread takes again. They are let go on the
// window's thread at the next render's start, or at the end, once the last
// render has ended.
void let_orphans_go();

struct Orphans {
    std::mutex mutex;
    std::vector<std::shared_ptr<QGraphicsScene>> scenes;
};

Orphans& orphans() {
    static Orphans* const kept = [] {
        qAddPostRoutine([] {
            threads::window_pool()->waitForDone();
            let_orphans_go();
        });
        return new Orphans;
    }();
    return *kept;
}

void let_orphans_go() {
    std::vector<std::shared_ptr<QGraphicsScene>> gone;
    {
        Orphans& o = orphans();
        const std::lock_guard<std::mutex> lock(o.mutex);
        gone.swap(o.scenes);
    }
}

}  // namespace

std::vector<QGraphicsItem*> exposed_items(QGraphicsScene& scene, const QRectF& exposed) {
    const QList<QGraphicsItem*> found = scene.items(exposed, Qt::IntersectsItemBoundingRect, Qt::AscendingOrder);
    return {found.begin(), found.end()};
}

BackgroundPaint view_background(const QBrush& view_brush) {
    return [view_brush](QPainter& painter, const QRectF& rect, const QGraphicsScene& scene) {
        if (view_brush.style() != Qt::NoBrush) {
            painter.fillRect(rect, view_brush);
        } else if (scene.backgroundBrush().style() != Qt::NoBrush) {
            painter.save();
            painter.setBrushOrigin(0, 0);
            painter.fillRect(rect, scene.backgroundBrush());
            painter.restore();
        }
    };
}

QImage render_picture(QGraphicsScene& scene, const RenderSpec& spec, const BackgroundPaint& background,
                      std::vector<QGraphicsItem*> items) {
    const QSize pixels(qRound(spec.port.width() * spec.dpr), qRound(spec.port.height() * spec.dpr));
    const QPoint origin(std::max(spec.origin.x(), 0), std::max(spec.origin.y(), 0));
    QImage device(QSize(std::max(origin.x() + pixels.width(), spec.device.width()),
                        std::max(origin.y() + pixels.height(), spec.device.height())),
                  spec.format);
    device.setDevicePixelRatio(spec.dpr);
    const QTransform to_port = QTransform::fromTranslate(origin.x() / spec.dpr, origin.y() / spec.dpr);
    QPainter painter(&device);
    // No clip: a drawing's own clips would meet one and fall on other
    // pixels than in the view; what lies outside the viewport is cut off.
    painter.setWorldTransform(to_port);
    painter.fillRect(QRect(QPoint(0, 0), spec.port), spec.base);
    painter.setRenderHints(spec.hints, true);
    painter.setWorldTransform(spec.transform * to_port);
    painter.save();
    if (background) background(painter, spec.exposed, scene);
    painter.restore();
    paint_items(scene, painter, std::move(items));
    painter.setWorldTransform(spec.transform * to_port);
    paint_foreground(scene, painter, spec.exposed);
    painter.end();
    QImage image = device.copy(QRect(origin, pixels));
    image.setDevicePixelRatio(spec.dpr);
    return image;
}

QImage render_picture(QGraphicsScene& scene, const RenderSpec& spec, const BackgroundPaint& background) {
    return render_picture(scene, spec, background, exposed_items(scene, spec.exposed));
}

struct SettleRenderer::Channel {
    std::mutex mutex;
    std::condition_variable idle;
    // Guarded by mutex: whom the image goes to (none once the view is
    // gone), the generation wanted, and the renders running.
    QObject* receiver = nullptr;
    Done done;
    unsigned wanted = 0;
    int running = 0;
    // Set as the renderer is made, before any job starts.
    bool whole = false;

    bool current(unsigned generation) {
        const std::lock_guard<std::mutex> lock(mutex);
        return receiver != nullptr && generation == wanted;
    }
};

SettleRenderer::SettleRenderer(QObject& receiver, Done done, bool whole_on_drawing_thread)
    : channel_(std::make_shared<Channel>()) {
    channel_->receiver = &receiver;
    channel_->done = std::move(done);
    channel_->whole = whole_on_drawing_thread;
}

SettleRenderer::~SettleRenderer() {
    // An image posted already dies with the receiver's pending events.
    const std::lock_guard<std::mutex> lock(channel_->mutex);
    channel_->receiver = nullptr;
    ++channel_->wanted;
}

unsigned SettleRenderer::start(SceneBuild build, BackgroundPaint background, const RenderSpec& spec) {
    unsigned generation = 0;
    {
        const std::lock_guard<std::mutex> lock(channel_->mutex);
        generation = ++channel_->wanted;
        ++channel_->running;
    }
    let_orphans_go();
    std::shared_ptr<QGraphicsScene> scene = lendable_scene();
    threads::start_pooled([channel = channel_, generation, scene = std::move(scene), build = std::move(build),
                          background = std::move(background), spec]() mutable {
        QImage image;
        if (channel->current(generation)) {
            build(*scene);
            if (channel->current(generation)) {
                if (channel->whole) {
                    drawing::common::paint_on_drawing_thread(
                        [&] { image = render_picture(*scene, spec, background); });
                } else {
                    image = render_picture(*scene, spec, background);
                }
            }
            // The items go here, on the thread that made them; the empty
            // scene goes back.
            scene->clear();
        }
        const std::lock_guard<std::mutex> lock(channel->mutex);
        QObject* to = channel->receiver;
        const bool deliver = to != nullptr && generation == channel->wanted && !image.isNull();
        if (to == nullptr && QCoreApplication::instance() != nullptr) {
            Orphans& o = orphans();
            const std::lock_guard<std::mutex> kept(o.mutex);
            o.scenes.push_back(std::move(scene));
        } else if (to != nullptr) {
            // The scene goes back to the window's thread to be destroyed.
            threads::queue_call(
                to, [channel, generation, scene = std::move(scene), image = std::move(image), deliver]() mutable {
                    scene.reset();
                    if (deliver && channel->current(generation)) channel->done(generation, std::move(image));
                });
        }
        --channel->running;
        channel->idle.notify_all();
    });
    return generation;
}

void SettleRenderer::drop() {
    const std::lock_guard<std::mutex> lock(channel_->mutex);
    ++channel_->wanted;
}

unsigned SettleRenderer::wanted() const {
    const std::lock_guard<std::mutex> lock(channel_->mutex);
    return channel_->wanted;
}

bool SettleRenderer::wait_idle(int ms) const {
    std::unique_lock<std::mutex> lock(channel_->mutex);
    return channel_->idle.wait_for(lock, std::chrono::milliseconds(ms), [this] { return channel_->running == 0; });
}

}  // namespace kelvara::ui::canvas
