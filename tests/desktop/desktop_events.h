// Serving the event loop in the desktop tests, which wait for what a window
// manager does in its own time; the main window as they open and close it,
// the examples they load, and their main().
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QResizeEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <gtest/gtest.h>

#include "ui/main_window/main_window.h"
#include "ui/main_window/startup.h"
#include "ui/main_window/step_popup.h"
#include "ui/window_keeper/window_keeper.h"

namespace kelvara::ui::main_window::desktop {

// Serves the event loop for about ms milliseconds, or until done() holds.
// The bound is generous because a loaded machine can keep the window
// manager from decorating a window for seconds; a passing wait ends at once.
template <class Done>
bool wait_for(Done done, int ms = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Lets time pass on purpose, serving the event loop: for a test that
// asserts that nothing more happens meanwhile (a window stays where it is),
// or that keeps a person's pace. A wait for something waits for it.
inline void settle(int ms = 300) {
    wait_for([] { return false; }, ms);
}

// Whether the window keeper still watches dialog open (window_keeper.h):
// until then it may place the dialog again.
inline bool keeper_watches(const QDialog& dialog) {
    return window_keeper::dialog_opening(*window_keeper::install_window_keeper(qApp), dialog);
}

// Serves the event loop until the keys and clicks sent have been answered:
// what they posted (a focus moved on, a list opened) has been delivered.
inline void answered() {
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
}

// The size the program itself last gave each window, as against the
// window manager's answers: a resize of the program's own comes to the
// window at once, the manager's later, spontaneous. Until the two agree a
// window may still grow or shrink.
class OwnResizes final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() != QEvent::Resize || ev->spontaneous() || !obj->isWidgetType()) return false;
        if (!static_cast<const QWidget*>(obj)->isWindow()) return false;
        if (!asked_.contains(obj)) connect(obj, &QObject::destroyed, this, [this, obj] { asked_.remove(obj); });
        asked_.insert(obj, static_cast<const QResizeEvent*>(ev)->size());
        ++asks_;
        return false;
    }
    std::optional<QSize> asked(const QWidget& window) const {
        const auto it = asked_.constFind(&window);
        return it != asked_.constEnd() ? std::optional<QSize>(*it) : std::nullopt;
    }
    // How many resizes the program has made of any window.
    std::uint64_t asks() const { return asks_; }

private:
    QHash<const QObject*, QSize> asked_;
    std::uint64_t asks_ = 0;
};

// The one watcher of the program's own resizes, watching from the start.
inline OwnResizes& own_resizes() {
    static OwnResizes* const watcher = [] {
        auto* w = new OwnResizes(qApp);
        qApp->installEventFilter(w);
        return w;
    }();
    return *watcher;
}

// The path of one of the program's examples.
inline QString example(const char* name) {
    return QDir::cleanPath(QStringLiteral(KELVARA_RESOURCES "/../examples/") + QString::fromLatin1(name));
}

// The soft clay example's project with its clay made stronger than a soft
// clay usually is: its run ends with "The analysis finished with a
// warning".
inline void strengthen_soft_clay(QJsonObject& root) {
    QJsonArray soils = root.value(QStringLiteral("soils")).toArray();
    QJsonObject clay = soils.at(0).toObject();
    QJsonObject params = clay.value(QStringLiteral("params")).toObject();
    params.insert(QStringLiteral("cu"), 80.0);
    clay.insert(QStringLiteral("params"), params);
    soils.replace(0, clay);
    root.insert(QStringLiteral("soils"), soils);
}

// The same, with a hundred load cases, so that the run lasts while a line
// is typed.
inline void long_ending_on_a_warning(QJsonObject& root) {
    strengthen_soft_clay(root);
    const QJsonArray cases = root.value(QStringLiteral("pile_head_loads")).toArray();
    QJsonArray many;
    for (int i = 0; i < 100 && !cases.isEmpty(); ++i) many.append(cases.at(i % cases.size()));
    root.insert(QStringLiteral("pile_head_loads"), many);
}

// Opens the main window maximised, as a person starts the program, and
// waits until the window manager has it so.
inline ::testing::AssertionResult open_maximised(std::unique_ptr<MainWindow>& win) {
    win = std::make_unique<MainWindow>();
    win->showMaximized();
    if (wait_for([&win] { return win->isVisible() && win->isMaximized(); })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the main window is not shown maximised";
}

// Closes the window's pop-ups, then the window.
inline void close_window(std::unique_ptr<MainWindow>& win) {
    win->step_popups().close_all(true);
    win.reset();
}

// A desktop test program's main(): its tests in the program's application.
inline int run_desktop_tests(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    prepare_application(app);
    own_resizes();
    return RUN_ALL_TESTS();
}

}  // namespace kelvara::ui::main_window::desktop
