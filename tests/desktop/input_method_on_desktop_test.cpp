// Text typed through an input method in the Command Line, with the X
// server's own key events, on a desktop with a window manager (started by
// on_desktop.sh): IBus with its Anthy engine, on a session bus of the
// test's own whose address, settings and caches lie in the test's folder.
// Romaji typed and committed arrive as the kana the engine composed, not
// as the Latin letters typed: while the window is idle, and typed on at a
// person's pace across F9 on the special analyses example (made to run
// long enough for the word), whose run ends on a box. Where the machine has
// no IBus or no Anthy engine the tests are skipped, saying which.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include "desktop_events.h"
#include "desktop_framing.h"
#include "x_typist.h"

#include "ui/command_line/command_window.h"
#include "ui/main_window/file_actions.h"
#include "ui/main_window/main_window.h"
#include "ui/runs/arriving_windows.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::main_window {
namespace {

using desktop::wait_for;
using desktop::XTypist;

// The bus and the input method the program's input context connects to,
// started before the application is made; missing says why not.
struct InputMethod {
    std::string folder;
    std::string missing;
    pid_t bus = 0;
    pid_t daemon = 0;

    // The environment of the input method's programs: the folders of the
    // test's own, the settings in a file there, and the machine's own
    // programs first on the path (Anthy's engine is a Python program
    // written for the system's Python).
    std::string env() const {
        return "env PATH=/usr/bin:/bin:\"$PATH\" GSETTINGS_BACKEND=keyfile XDG_CONFIG_HOME='" + folder +
               "/config' XDG_CACHE_HOME='" + folder + "/cache' ";
    }

    // A command's first line of output, run in that environment.
    std::string run(const std::string& command) const {
        FILE* out = ::popen((env() + command + " 2>/dev/null").c_str(), "r");
        if (out == nullptr) return {};
        std::string first;
        char line[256] = {};
        if (std::fgets(line, sizeof line, out) != nullptr) first = line;
        while (std::fgets(line, sizeof line, out) != nullptr) {
        }
        ::pclose(out);
        while (!first.empty() && (first.back() == '\n' || first.back() == '\r')) first.pop_back();
        return first;
    }

    // Starts command in that environment as a child that ends with this
    // program, also when this one is killed; its standard output goes to
    // out when given, else nowhere.
    pid_t spawn(const std::string& command, int* out) const {
        int pipe_ends[2] = {-1, -1};
        if (out != nullptr && ::pipe(pipe_ends) != 0) return -1;
        const std::string line = "exec " + env() + command;
        const pid_t child = ::fork();
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (out != nullptr) {
                ::dup2(pipe_ends[1], 1);
                ::close(pipe_ends[0]);
                ::close(pipe_ends[1]);
            } else if (FILE* none = std::freopen("/dev/null", "w", stdout); none == nullptr) {
                ::_exit(127);
            }
            ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (out != nullptr) {
            ::close(pipe_ends[1]);
            *out = pipe_ends[0];
        }
        return child;
    }

    // Selects engine (anthy, or the plain US keyboard) for the typing that
    // follows, as a person switches with the input method's own key. The
    // command's status says little (it fails where the engine's keyboard
    // map cannot be set), so the engine in use is asked for.
    bool select(const char* engine) const {
        for (int attempt = 0; attempt < 50; ++attempt) {
            run(std::string("ibus engine ") + engine);
            if (run("ibus engine") == engine) return true;
            ::usleep(200000);
        }
        return false;
    }

    void start() {
        if (QStandardPaths::findExecutable(QStringLiteral("ibus-daemon")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("ibus")).isEmpty()) {
            missing = "IBus (ibus-daemon) is not installed";
            return;
        }
        if (!QFile::exists(QStringLiteral("/usr/share/ibus/component/anthy.xml"))) {
            missing = "IBus's Anthy engine (ibus-anthy) is not installed";
            return;
        }
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
            missing = "dbus-daemon is not installed";
            return;
        }
        // In the desktop session's runtime folder, which goes with it also
        // when this program is killed.
        const QString base = qEnvironmentVariable("XDG_RUNTIME_DIR", QDir::tempPath());
        std::string name = base.toStdString() + "/kelvara-ibus-XXXXXX";
        if (::mkdtemp(name.data()) == nullptr) {
            missing = "no folder for the input method";
            return;
        }
        folder = name;
        // A session bus of the test's own, listening in the folder: its
        // address is its first line.
        int bus_out = -1;
        bus = spawn("dbus-daemon --session --nofork --address='unix:path=" + folder + "/bus' --print-address=1 2>/dev/null",
                    &bus_out);
        std::string address;
        if (FILE* out = bus > 0 ? ::fdopen(bus_out, "r") : nullptr) {
            char line[512] = {};
            if (std::fgets(line, sizeof line, out) != nullptr) address = line;
            std::fclose(out);
        }
        while (!address.empty() && (address.back() == '\n' || address.back() == '\r')) address.pop_back();
        if (address.empty()) {
            missing = "the session bus did not start";
            return;
        }
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        ::setenv("IBUS_ADDRESS_FILE", (folder + "/ibus-address").c_str(), 1);
        // Anthy begins in hiragana, as a Japanese desktop sets it, not in
        // its Latin mode: the settings the engine reads, in the folder.
        QDir().mkpath(QString::fromStdString(folder + "/config/glib-2.0/settings"));
        QFile settings(QString::fromStdString(folder + "/config/glib-2.0/settings/keyfile"));
        if (!settings.open(QIODevice::WriteOnly) ||
            settings.write("[org/freedesktop/ibus/engine/anthy/common]\ninput-mode=0\n") < 0) {
            missing = "no settings for the input method";
            return;
        }
        settings.close();
        daemon = spawn("ibus-daemon --panel=disable --emoji-extension=disable --cache=refresh 2>/dev/null", nullptr);
        if (!select("anthy")) {
            missing = "IBus could not select its Anthy engine";
            return;
        }
        // The program's input context goes through IBus.
        ::setenv("QT_IM_MODULE", "ibus", 1);
    }

    void stop() {
        if (daemon > 0) {
            run("ibus exit");
            ::kill(daemon, SIGTERM);
            ::waitpid(daemon, nullptr, 0);
        }
        if (bus > 0) {
            ::kill(bus, SIGTERM);
            ::waitpid(bus, nullptr, 0);
        }
        if (!folder.empty()) QDir(QString::fromStdString(folder)).removeRecursively();
    }
};

InputMethod& input_method() {
    static InputMethod im;
    return im;
}

// The special analyses example with a hundred load cases, a finer pile and
// its special analyses' most steps, so that its run lasts while a word is
// typed at a person's pace; its path in scratch.
QString long_example(const QTemporaryDir& scratch) {
    QFile in(desktop::example("special_analyses.kelv"));
    if (!in.open(QIODevice::ReadOnly)) return {};
    QJsonObject root = QJsonDocument::fromJson(in.readAll()).object();
    const QJsonArray cases = root.value(QStringLiteral("pile_head_loads")).toArray();
    QJsonArray many;
    for (int i = 0; i < 100 && !cases.isEmpty(); ++i) many.append(cases.at(i % cases.size()));
    root.insert(QStringLiteral("pile_head_loads"), many);
    // And a pile divided finer, and the most steps its special analyses
    // take.
    QJsonObject options = root.value(QStringLiteral("options")).toObject();
    options.insert(QStringLiteral("n_increments"), 300);
    root.insert(QStringLiteral("options"), options);
    QJsonObject special = root.value(QStringLiteral("special")).toObject();
    for (const char* steps : {"pushover_increments", "buckling_increments", "stiffness_points"})
        special.insert(QLatin1String(steps), 101);
    root.insert(QStringLiteral("special"), special);
    const QString path = scratch.filePath(QStringLiteral("special_analyses.kelv"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(root).toJson()) < 0) return {};
    return path;
}

// Whether window has the keyboard both in the program and at the server.
bool has_keyboard(const QWidget& window, const XTypist& typist) {
    if (!window.isVisible() || QApplication::activeWindow() != &window) return false;
    // Under a Wayland compositor the program's word is all there is.
    return QGuiApplication::platformName() == QStringLiteral("wayland") ||
           typist.input_focus() == static_cast<xcb_window_t>(window.winId());
}

struct Case {
    const char* name;
    bool across_f9;
};

class InputMethodTyping : public desktop::MainWindowTest<0>, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        if (!input_method().missing.empty()) GTEST_SKIP() << input_method().missing;
        desktop::MainWindowTest<0>::SetUp();
    }
    void TearDown() override {
        if (win) desktop::MainWindowTest<0>::TearDown();
    }
};

TEST_P(InputMethodTyping, TheKanaComposedArriveInTheCommandLine) {
    const Case& c = GetParam();
    const InputMethod& im = input_method();
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    ASSERT_TRUE(win->file_actions().open(long_example(scratch)));
    command_line::CommandWindow* command = win->command_window();
    ASSERT_NE(command, nullptr);
    win->frame().command_line_action->trigger();
    ASSERT_TRUE(wait_for([command] { return command->isVisible(); }));
    XTypist typist;
    ASSERT_TRUE(typist.usable()) << "no XTest on the display";
    command->activateWindow();
    ASSERT_TRUE(wait_for([&] { return has_keyboard(*command, typist); }, 8000));
    ASSERT_TRUE(wait_for([command] { return !command->input_locked(); }, 8000));
    command->input()->setFocus(Qt::OtherFocusReason);
    desktop::answered();
    // The command's own words in Latin letters.
    ASSERT_TRUE(im.select("xkb:us::eng"));

    const QString expected = QStringLiteral("\u306b\u307b\u3093");
    std::atomic<bool> begun{false};
    std::atomic<bool> box_up{false};
    // On the screen, to be read: under a Wayland compositor a box that
    // comes up under the typing is put there only once the typing pauses.
    std::atomic<bool> box_shown{false};
    std::atomic<bool> box_gone{false};
    std::atomic<bool> entered{false};
    std::atomic<bool> ended{false};
    const QMetaObject::Connection watching = QObject::connect(
        &runs::RunWatch::instance(), &runs::RunWatch::running_changed, win.get(), [&begun, &ended](bool running) {
                         begun = begun || running;
                         ended = begun && !running;
                     });
    QPointer<QMessageBox> box;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!box) {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* b = qobject_cast<QMessageBox*>(w); b != nullptr && b->isVisible()) box = b;
            }
            if (box) box_up = true;
        }
        if (box && box->isVisible() && box->windowHandle() != nullptr && box->windowHandle()->isExposed())
            box_shown = true;
        if (box_up && (!box || !box->isVisible())) box_gone = true;
        if (command->waiting_lines() > 0 || !win->document().project().info.client.empty()) entered = true;
    });
    watch.start(5);
    typist.text(QStringLiteral("set info.client "));
    // The person turns the input method to Japanese, types the romaji (as
    // the run starts and works, across F9) and commits the kana with
    // Return, then turns it back and enters the line.
    typist.after([&im] { return im.select("anthy"); }).pause(std::chrono::milliseconds(300));
    if (c.across_f9) typist.key(desktop::KEY_F9).after([&begun] { return begun.load(); });
    typist.text(QStringLiteral("nihonn")).key(desktop::KEY_RETURN);
    std::atomic<bool> romaji_in_run{false};
    typist.after([&] {
        romaji_in_run = begun && !ended;
        return true;
    });
    typist.after([&im] { return im.select("xkb:us::eng"); }).pause(std::chrono::milliseconds(300));
    typist.key(desktop::KEY_RETURN);
    if (c.across_f9) {
        // The user reads the box, then closes it with Return.
        typist.after([&] { return (entered.load() && box_shown.load()) || box_gone.load(); })
            .pause(std::chrono::milliseconds(1500));
        typist.key(desktop::KEY_RETURN);
    }
    typist.start();
    const bool settled = wait_for(
        [&] {
            return typist.done() && (!c.across_f9 || box_gone) && command->waiting_lines() == 0 &&
                   !win->document().project().info.client.empty();
        },
        120000);
    typist.finish();
    watch.stop();
    QObject::disconnect(watching);
    const QString log = command->log()->toPlainText();
    EXPECT_TRUE(settled) << c.name << ": the line: \"" << command->input()->text().toStdString() << "\"\n"
                         << log.toStdString();
    EXPECT_EQ(QString::fromStdString(win->document().project().info.client).toStdString(), expected.toStdString())
        << c.name << (romaji_in_run ? ", the romaji typed as the run worked" : "");
    EXPECT_EQ(log.count(QStringLiteral("> set info.client ") + expected), 1) << log.toStdString();
    while (QWidget* modal = runs::ArrivingWindows::modal_box()) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (dialog == nullptr) break;
        dialog->done(QDialog::Rejected);
        desktop::answered();
    }
}

INSTANTIATE_TEST_SUITE_P(Typing, InputMethodTyping,
                         ::testing::Values(Case{"WhileIdle", false}, Case{"AcrossF9", true}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvara::ui::main_window

int main(int argc, char** argv) {
    using kelvara::ui::main_window::input_method;
    input_method().start();
    const int status = kelvara::ui::main_window::desktop::run_desktop_tests(argc, argv);
    input_method().stop();
    return status;
}
