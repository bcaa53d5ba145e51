// Timing what the window shows, as the desktop tests and benches take it:
// the end of the turn of the event loop that painted a widget (a paint is
// flushed to the screen in the turn that makes it), a repaint of a whole
// window to measure against, and the large project they open.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "desktop_events.h"

namespace kelvara::ui::main_window::desktop {

using Clock = std::chrono::steady_clock;

// The layered example with `layers` layers of 2 cm and `cases` load cases,
// written in the scratch folder; its path, empty when it could not be.
inline QString large_project(const QTemporaryDir& scratch, int layer_count, int case_count) {
    QFile in(desktop::example("layered_sand_clay.kelv"));
    if (!in.open(QIODevice::ReadOnly)) return {};
    QJsonObject root = QJsonDocument::fromJson(in.readAll()).object();
    const QJsonArray layers = root.value(QStringLiteral("layers")).toArray();
    QJsonArray many;
    for (int i = 0; i < layer_count && !layers.isEmpty(); ++i) {
        QJsonObject layer = layers.at(i % layers.size()).toObject();
        layer.insert(QStringLiteral("name"), QStringLiteral("Layer %1").arg(i + 1));
        layer.insert(QStringLiteral("thickness"), 0.02);
        many.append(layer);
    }
    root.insert(QStringLiteral("layers"), many);
    const QJsonArray cases = root.value(QStringLiteral("pile_head_loads")).toArray();
    QJsonArray hundred;
    for (int i = 0; i < case_count && !cases.isEmpty(); ++i) hundred.append(cases.at(i % cases.size()));
    root.insert(QStringLiteral("pile_head_loads"), hundred);
    const QString path = scratch.filePath(QStringLiteral("large.kelv"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return {};
    out.write(QJsonDocument(root).toJson());
    return path;
}

inline double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The median time of three whole paints of the window, drawn at once: a
// grab paints every item of the canvas, where a repaint of a view left as
// it was puts back the pixels it keeps of the soil's standing items and so
// is no measure of a paint.
inline double window_repaint_ms(QWidget& window) {
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
        const Clock::time_point start = Clock::now();
        (void)window.grab();
        times.push_back(ms(Clock::now() - start));
        desktop::answered();
    }
    std::sort(times.begin(), times.end());
    return times[1];
}

// The end of the first turn of the event loop in which `widget` painted
// once shows() held: a paint is flushed to the screen in the turn that
// makes it.
class PaintedWhen : public QObject {
public:
    PaintedWhen(QWidget& widget, std::function<bool()> shows) : widget_(&widget), shows_(std::move(shows)) {
        widget.installEventFilter(this);
    }
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (obj == widget_ && ev->type() == QEvent::Paint && !at && !pending_ && shows_()) {
            pending_ = true;
            QTimer::singleShot(0, this, [this] { at = Clock::now(); });
        }
        return false;
    }
    std::optional<Clock::time_point> at;

private:
    QPointer<QWidget> widget_;
    std::function<bool()> shows_;
    bool pending_ = false;
};

// The end of the first turn of the event loop in which a widget of a
// window titled `title` painted once armed.
class WindowPainted : public QObject {
public:
    explicit WindowPainted(QString title) : title_(std::move(title)) { qApp->installEventFilter(this); }
    ~WindowPainted() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (!armed || at || pending_ || ev->type() != QEvent::Paint || !obj->isWidgetType()) return false;
        if (!static_cast<QWidget*>(obj)->window()->windowTitle().contains(title_)) return false;
        pending_ = true;
        QTimer::singleShot(0, this, [this] { at = Clock::now(); });
        return false;
    }
    bool armed = false;
    std::optional<Clock::time_point> at;

private:
    QString title_;
    bool pending_ = false;
};

}  // namespace kelvara::ui::main_window::desktop
