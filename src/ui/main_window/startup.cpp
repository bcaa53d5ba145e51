#include "ui/main_window/startup.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QScreen>
#include <QSplashScreen>
#include <QWidget>

#include "core/base/log.h"
#include "core/section_services/warmup.h"
#include "ui/common/chart_export.h"
#include "ui/common/dialogs.h"
#include "ui/common/icons.h"
#include "drawing/common/palette.h"
#include "drawing/common/drawing_threads.h"
#include "ui/common/select_all.h"
#include "ui/common/stylesheet.h"
#include "ui/window_keeper/window_keeper.h"
#include "ui/main_window/exception_reporter.h"
#include "ui/main_window/light_theme.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/screen_scale.h"
#include "ui/main_window/settings_store.h"

namespace kelvara::ui::main_window {

namespace {

std::atomic<int> g_warmups_running{0};

std::shared_ptr<spdlog::logger> main_log() {
    return core::log::get("kelvara.ui.main");
}

std::string describe_current() {
    const ExceptionText e = describe_exception(std::current_exception());
    return e.message.empty() ? e.kind : e.kind + ": " + e.message;
}

// The process's own arguments, for Qt's options (-style, -platform, ...).
// The application keeps references to the count and the list, so both live
// as long as the process.
struct ProcessArguments {
    std::vector<std::string> words;
    std::vector<char*> pointers;
    int count = 0;
};

ProcessArguments& process_arguments() {
    static ProcessArguments args = [] {
        ProcessArguments a;
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string word;
        for (char c : all) {
            if (c == '\0') {
                a.words.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        if (!word.empty()) a.words.push_back(word);
        if (a.words.empty()) a.words.emplace_back("Kelvara");
        for (std::string& w : a.words) a.pointers.push_back(w.data());
        a.pointers.push_back(nullptr);
        a.count = static_cast<int>(a.words.size());
        return a;
    }();
    return args;
}

QApplication& application() {
    // Fractional scale factors (1.25, 1.5) as they are; only possible before
    // the application exists.
    if (QCoreApplication::instance() == nullptr) {
        try {
            QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
        } catch (...) {
        }
        ProcessArguments& args = process_arguments();
        // Never destroyed: the process ends with it.
        auto* app = new ReportingApplication(args.count, args.pointers.data());
        keep_qt_settings_private();
        return *app;
    }
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr) throw std::runtime_error("the process has a non-widget application");
    return *app;
}

void default_warm_up() {
    (void)core::section_services::warm_up_kernel();
}

// The splash, shown at its picture's size, or none where the screen cannot
// hold it. It is no window the window manager frames or sizes: some (Fluxbox
// on a scaled screen) give a splash screen 65534 pixels a side, for which Qt
// would ask the X server for gigabytes of shared memory to paint it, so it
// is placed past the manager, as a pop-up list is.
std::unique_ptr<QSplashScreen> shown_splash() {
    const QPixmap picture = splash_pixmap(QPixmap(common::image_path(QString::fromLatin1(SPLASH_IMAGE))));
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (picture.isNull() || screen == nullptr) return nullptr;
    const QSize size = picture.deviceIndependentSize().toSize();
    if (!screen->geometry().contains(QRect(screen->geometry().topLeft(), size))) return nullptr;
    auto splash = std::make_unique<QSplashScreen>(picture, Qt::X11BypassWindowManagerHint);
    splash->show();
    QCoreApplication::processEvents();
    return splash;
}

}  // namespace

namespace detail {

QPixmap splash_pixmap_at(QPixmap pm, double screen_ratio, int width) {
    if (pm.isNull()) return pm;
    const double target = width * screen_ratio;
    if (pm.width() > target) pm = pm.scaledToWidth(static_cast<int>(std::nearbyint(target)), Qt::SmoothTransformation);
    pm.setDevicePixelRatio(std::max(1.0, static_cast<double>(pm.width()) / width));
    return pm;
}

}  // namespace detail

QPixmap splash_pixmap(QPixmap pm, int width) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return detail::splash_pixmap_at(std::move(pm), screen != nullptr ? screen->devicePixelRatio() : 1.0, width);
}

void prepare_application(QApplication& app) {
    install_exception_reporter();
    // Before the first paint, while the system still starts threads: once
    // the process is at its limit, a paint that had to start one would
    // wait for it for ever. A window that cannot have them does not come
    // up half working: it stops, and its start says why (for want of
    // memory or of threads, as the refusal tells apart).
    if (!drawing::common::drawing_threads_ready()) {
        main_log()->warn(drawing::common::drawing_threads_want_memory()
                             ? "The drawing threads could not be started: there is not enough memory for them."
                             : "The drawing threads could not be started: the process is at its limit of threads.");
        throw std::system_error(EAGAIN, std::system_category(), "the drawing threads could not be started");
    }
    QCoreApplication::setApplicationName(QStringLiteral("Kelvara"));
    QCoreApplication::setOrganizationName(QStringLiteral("Dravent"));
    force_light_palette(app, drawing::common::light_palette());
    app.setStyleSheet(common::build_qss(drawing::common::light_palette()));
    common::install_select_all_on_entry(&app);
    window_keeper::install_window_keeper(&app);
    common::install_chart_export_prompt();
    QApplication::setWindowIcon(common::app_icon());
}

namespace {

// The warm-up's own thread, which it lets go of.
void start_warmup_thread(std::function<void()> warm_up) {
    std::thread([work = std::move(warm_up)] {
        pthread_setname_np(pthread_self(), WARMUP_THREAD_NAME);
        try {
            work();
        } catch (...) {
            // The first analysis loads or compiles the kernels itself.
            try {
                main_log()->debug("Pemanasan kernel M-phi gagal\n{}", describe_current());
            } catch (...) {
            }
        }
        g_warmups_running.fetch_sub(1);
    }).detach();
}

}  // namespace

void start_background_warmup(std::function<void()> warm_up) {
    if (!warm_up) warm_up = default_warm_up;
    g_warmups_running.fetch_add(1);
    // A warm-up the system gives no thread (at its limit of them, or with no
    // room for a stack under an address-space cap) is left out: the first
    // analysis loads or compiles the kernels itself.
    try {
        start_warmup_thread(std::move(warm_up));
    } catch (const std::system_error&) {
        g_warmups_running.fetch_sub(1);
        main_log()->warn("The warm-up of the moment-curvature kernels was left out: the system would start no thread "
                         "for it.");
    }
}

bool background_warmup_running() {
    return g_warmups_running.load() > 0;
}

int run(const QString& project_path, const StartupHooks& hooks) {
    QApplication& app = application();
    // Before anything is shown: on a scale its screen cannot use the window
    // paints nothing, or lies far past the screen.
    if (const std::optional<std::string> refused = unusable_scale(application_screens(), process_scale_settings())) {
        std::fprintf(stderr, "%s\n", refused->c_str());
        return 1;
    }
    prepare_application(app);

    // The splash is painted before the window is built, which blocks the GUI thread.
    std::unique_ptr<QSplashScreen> splash = shown_splash();

    StartedWindow started = hooks.make_window();
    // Its normal size, which a desktop without a window manager keeps,
    // within the screen; a manager then maximises it.
    window_keeper::open_within_screen(*started.window);
    started.window->showMaximized();
    if (splash) splash->finish(started.window.get());

    // Only after the window is up, so that it never waits for the kernels.
    start_background_warmup(hooks.warm_up);

    if (!project_path.isEmpty()) {
        try {
            started.open_project(project_path);
        } catch (...) {
            main_log()->error("Open dari argumen CLI gagal: {}\n{}", project_path.toStdString(), describe_current());
            common::warning(started.window.get(), QString::fromLatin1(OPEN_FAILED_TITLE),
                            QString::fromLatin1(OPEN_FAILED_TEXT) + project_path);
        }
    }
    const int code = QApplication::exec();
    splash.reset();
    started.window.reset();
    return code;
}

}  // namespace kelvara::ui::main_window

extern "C" const char* kelvara_gui_refusal() {
    using namespace kelvara::ui::main_window;
    static std::string line;
    (void)application();
    const std::vector<ScaledScreen> screens = application_screens();
    const ScaleSettings settings = process_scale_settings();
    const std::optional<std::string> refused = unusable_scale(screens, settings);
    if (!refused) {
        // A setting Qt does not read opens the window as if it were not
        // there; the user who wrote it learns so here, before the logging.
        for (const std::string& unread : unread_scales(screens, settings)) std::fprintf(stderr, "%s\n", unread.c_str());
        return nullptr;
    }
    line = *refused;
    return line.c_str();
}

extern "C" int kelvara_gui_run(const char* project_path) {
    using namespace kelvara::ui::main_window;
    StartupHooks hooks;
    hooks.make_window = [] {
        auto window = std::make_unique<MainWindow>();
        MainWindow* win = window.get();
        return StartedWindow{std::move(window), [win](const QString& path) { win->file_actions().open_at_start(path); }};
    };
    const int code = run(project_path != nullptr ? QFile::decodeName(project_path) : QString(), hooks);
    if (background_warmup_running()) {
        // The warm-up is a background helper that must not hold up the end of
        // the process, and the engine's statics must not be torn down under
        // it: end here, with the logs and the standard streams flushed.
        kelvara::core::log::get("kelvara.ui.main")->flush();
        std::fflush(nullptr);
        std::quick_exit(code);
    }
    return code;
}
