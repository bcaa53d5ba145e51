#include "ui/canvas/settle_render.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <new>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QStyleOptionGraphicsItem>
#include <QThread>

#include "core/base/address_space.h"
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

QBrush own_brush(const QBrush& brush) {
    QBrush own(brush);
    // Any change parts a brush from the copies it shares its data with;
    // the transform it has already changes nothing else.
    own.setTransform(brush.transform());
    return own;
}

BackgroundPaint view_background(const QBrush& view_brush) {
    return [view_brush = own_brush(view_brush)](QPainter& painter, const QRectF& rect, const QGraphicsScene& scene) {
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

namespace {

QSize pixels_of(const RenderSpec& spec) {
    return {qRound(spec.port.width() * spec.dpr), qRound(spec.port.height() * spec.dpr)};
}

// The viewport's corner in the device painted into, and that device's size.
std::pair<QPoint, QSize> device_of(const RenderSpec& spec) {
    const QSize pixels = pixels_of(spec);
    if (!spec.place) return {QPoint(0, 0), pixels};
    const QPoint origin(std::max(spec.place->origin.x(), 0), std::max(spec.place->origin.y(), 0));
    return {origin, QSize(std::max(origin.x() + pixels.width(), spec.place->device.width()),
                          std::max(origin.y() + pixels.height(), spec.place->device.height()))};
}

}  // namespace

std::size_t picture_bytes(const RenderSpec& spec) {
    const QSize size = device_of(spec).second;
    const auto side = [](int pixels) { return static_cast<std::size_t>(std::max(0, pixels)); };
    const std::size_t depth = std::max<unsigned>(QImage::toPixelFormat(spec.format).bitsPerPixel(), 8u);
    return side(size.width()) * side(size.height()) * depth / 8;
}

QImage render_picture(QGraphicsScene& scene, const RenderSpec& spec, const BackgroundPaint& background,
                      std::vector<QGraphicsItem*> items) {
    const QSize pixels = pixels_of(spec);
    const auto [origin, size] = device_of(spec);
    // Under an address-space limit the image is asked for first: refused
    // inside the raster engine, its allocation would not be told.
    core::need_address_space(picture_bytes(spec));
    QImage device(size, spec.format);
    if (device.isNull()) return device;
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
    if (!spec.place) return device;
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

namespace {

// What a render that could not be made says.
constexpr const char* NO_ROOM = "not enough memory for the picture";

PictureOutcome failed(std::string reason) { return {PictureEnd::failed, {}, std::move(reason)}; }

// Builds the picture on the private scene: done, or failed with why. A
// failure of the build or of the paint ends the render, never the program.
PictureOutcome make_picture(QGraphicsScene& scene, const SceneBuild& build, const BackgroundPaint& background,
                            const RenderSpec& spec, bool whole, const std::function<bool()>& wanted) {
    try {
        build(scene);
        if (!wanted()) return {};
        QImage image;
        std::exception_ptr thrown;
        const auto paint = [&] {
            try {
                image = render_picture(scene, spec, background);
            } catch (...) {
                thrown = std::current_exception();
            }
        };
        if (whole) {
            drawing::common::paint_on_drawing_thread(paint);
        } else {
            paint();
        }
        if (thrown) std::rethrow_exception(thrown);
        if (image.isNull()) return failed(NO_ROOM);
        return {PictureEnd::done, std::move(image), {}};
    } catch (const std::bad_alloc&) {
        return failed(NO_ROOM);
    } catch (const std::exception& e) {
        return failed(e.what());
    } catch (...) {
        return failed("the picture could not be drawn");
    }
}

}  // namespace

unsigned SettleRenderer::start(SceneBuild build, BackgroundPaint background, const RenderSpec& spec) {
    unsigned generation = 0;
    {
        const std::lock_guard<std::mutex> lock(channel_->mutex);
        generation = ++channel_->wanted;
        ++channel_->running;
    }
    let_orphans_go();
    std::shared_ptr<QGraphicsScene> scene = lendable_scene();
    // The render's facts, with a brush of its own, held by the render
    // alone: the window thread keeps no copy to let go after handing it on.
    auto own_spec = std::make_shared<RenderSpec>(spec);
    own_spec->base = own_brush(spec.base);
    threads::start_pooled([channel = channel_, generation, scene = std::move(scene), build = std::move(build),
                          background = std::move(background), facts = std::move(own_spec)]() mutable {
        const auto wanted = [&channel, generation] { return channel->current(generation); };
        PictureOutcome outcome;
        if (wanted()) {
            outcome = make_picture(*scene, build, background, *facts, channel->whole, wanted);
            // The items go here, on the thread that made them; the empty
            // scene goes back.
            scene->clear();
        }
        const std::lock_guard<std::mutex> lock(channel->mutex);
        QObject* to = channel->receiver;
        if (outcome.end == PictureEnd::done && generation != channel->wanted) outcome = {};
        if (to == nullptr && QCoreApplication::instance() != nullptr) {
            Orphans& o = orphans();
            const std::lock_guard<std::mutex> kept(o.mutex);
            o.scenes.push_back(std::move(scene));
        } else if (to != nullptr) {
            // The scene goes back to the window's thread to be destroyed,
            // and the view hears how its render ended.
            threads::queue_call(to, [channel, generation, scene = std::move(scene),
                                     outcome = std::move(outcome)]() mutable {
                scene.reset();
                // A render overtaken on the way, or a view gone, is no
                // picture of the view's.
                if (outcome.end == PictureEnd::done && !channel->current(generation)) outcome = {};
                {
                    const std::lock_guard<std::mutex> lock(channel->mutex);
                    if (channel->receiver == nullptr) return;
                }
                channel->done(generation, std::move(outcome));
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
