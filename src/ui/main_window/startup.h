// The windowed start: the application with the program's look, the splash
// while the main window is built, the maximised window, the background
// warm-up of the moment-curvature kernels, the project named on the command
// line, and the event loop whose exit code becomes the process's.
#pragma once

#include <functional>
#include <memory>
#include <thread>

#include <QPixmap>
#include <QString>

class QApplication;
class QWidget;

namespace kelvara::ui::main_window {

inline constexpr int SPLASH_WIDTH = 620;
inline constexpr const char* SPLASH_IMAGE = "splash.png";
inline constexpr const char* WARMUP_THREAD_NAME = "panaskan-mphi";
inline constexpr const char* OPEN_FAILED_TITLE = "Open failed";
inline constexpr const char* OPEN_FAILED_TEXT = "Could not open the file passed on the command line:\n";

// The splash picture to show, width logical pixels wide at the primary
// screen's pixel ratio (1.0 without a screen): scaled down when wider than
// needed, its pixel ratio set so that it is drawn with the screen's pixels.
// A null picture is returned as it is.
QPixmap splash_pixmap(QPixmap pm, int width = SPLASH_WIDTH);

// The window the start builds and shows, and how a project is opened in it.
struct StartedWindow {
    std::unique_ptr<QWidget> window;
    std::function<void(const QString& path)> open_project;
};

struct StartupHooks {
    // Builds the main window (hidden); the application exists by then.
    std::function<StartedWindow()> make_window;
    // The warm-up's work; default: the moment-curvature and solver kernels.
    std::function<void()> warm_up;
};

// Steps of the start that act on the application: the exception reporter,
// names, light theme, style sheet, select-all on entry, window icon.
void prepare_application(QApplication& app);

// Starts the warm-up on a thread of its own that nothing waits for; a
// failure is logged at debug level only. The thread is detached.
void start_background_warmup(std::function<void()> warm_up = {});
// Whether a warm-up started by start_background_warmup is still running.
bool background_warmup_running();

// The windowed start with the given window; uses the application that
// exists in the process or makes one. Returns the event loop's exit code.
int run(const QString& project_path, const StartupHooks& hooks);

namespace detail {
// splash_pixmap at a given screen pixel ratio.
QPixmap splash_pixmap_at(QPixmap pm, double screen_ratio, int width);
}  // namespace detail

}  // namespace kelvara::ui::main_window

// The entry the program asks first: makes the application, and gives the
// line refusing the window (a scale its screens cannot use), else null,
// having said on standard error which scale settings Qt does not read.
extern "C" const char* kelvara_gui_refusal();
// The entry the program loads: the windowed start with the main window.
// project_path may be null.
extern "C" int kelvara_gui_run(const char* project_path);
