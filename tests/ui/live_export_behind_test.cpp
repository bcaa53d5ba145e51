// An assistant's export through the window's pipe is made behind the
// window, as the window's own exports are: the window's thread serves its
// events and answers a second client (busy) while the PDF is laid out in
// its child, held there at a gate; the progress dialog's Cancel ends it,
// leaving no file. Every export format and the reading of a project file
// opened through the pipe run on the background worker. So does the
// making and writing of an assistant's save, held at its flush to disk.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocalSocket>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "api/history/command_history.h"
#include "drawing/canvas/three_d/frame_3d.h"
#include "api/pipe/window_pipe.h"
#include "core/base/json.h"
#include "core/file_safety/fsync_seam.h"
#include "core/file_safety/path_guard.h"
#include "core/project/project_file.h"
#include "core/project/same_saved.h"
#include "core/runs/load_scope.h"
#include "reports/export/pdf_export_detail.h"
#include "ui/common/dialogs.h"
#include "ui/document/project_document.h"
#include "ui/live/live_server.h"
#include "ui/live/window_tools.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popups.h"
#include "ui/runs/background_worker.h"
#include "live_later_support.h"
#include "support/time_bounds.h"
#include "ui_test_support.h"

namespace kelvara::ui::live {
namespace {

using test::ScopedEnv;

// The child is let go by then at the latest, within the reply's own bound.
constexpr qint64 GATE_BOUND_MS = kelvara::testing::HANG_BOUND.count() / 2;

constexpr const char* BUSY = "The window is busy with another request; try again shortly.";

// The flush to disk of each file written into `folder`: on the window's
// thread it is counted and passes at once, so that a save made there fails
// the test rather than hang it; on any other thread it waits at the gate.
struct HeldFlush {
    static inline std::string folder;
    static inline std::thread::id window_thread;
    static inline later::Gate* gate = nullptr;
    static inline std::atomic<int> on_window_thread{0};
    static inline std::atomic<int> held{0};

    static int flush(int fd) {
        const std::optional<std::string> where = core::file_safety::descriptor_location(fd);
        if (where && where->starts_with(folder + "/")) {
            if (std::this_thread::get_id() == window_thread) {
                ++on_window_thread;
            } else {
                ++held;
                gate->pass();
            }
        }
        return ::fsync(fd);
    }
};

// Puts HeldFlush in place of the flush for its life.
class ScopedHeldFlush {
public:
    ScopedHeldFlush(const std::string& folder, later::Gate& gate) {
        HeldFlush::folder = std::filesystem::canonical(folder).string();
        HeldFlush::window_thread = std::this_thread::get_id();
        HeldFlush::gate = &gate;
        HeldFlush::on_window_thread = 0;
        HeldFlush::held = 0;
        core::file_safety::set_fsync_for_tests(HeldFlush::flush);
    }
    ~ScopedHeldFlush() { core::file_safety::set_fsync_for_tests(nullptr); }
    ScopedHeldFlush(const ScopedHeldFlush&) = delete;
    ScopedHeldFlush& operator=(const ScopedHeldFlush&) = delete;
};

class ExportBehind : public ::testing::Test {
protected:
    ExportBehind() {
        // The PDF child is the program's own export worker, started by a
        // script that holds it until the gate's file exists, or gives up
        // once the test's process is gone (ended by a sanitizer's report).
        const std::string script = path("held-worker");
        std::ofstream(script) << "#!/bin/sh\nwhile [ ! -e '" << gate()
                              << "' ]; do kill -0 $PPID 2>/dev/null || exit 1; sleep 0.02; done\nexec '"
                              << KELVARA_BINARY_DIR << "/bin/kelvara-cli' \"$@\"\n";
        ::chmod(script.c_str(), 0700);
        reports::detail::set_worker_executable(script);
        server = std::make_unique<LiveServer>(nullptr, [this](const std::string& tool, const core::Map& args,
                                                              std::int64_t pid, const std::vector<std::string>& roots,
                                                              const std::vector<std::string>& root_ids) {
            return run_window_tool_later(win.services(), tool, args, pid, roots, root_ids);
        });
    }
    ~ExportBehind() override { reports::detail::set_worker_executable({}); }

    std::string path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
    std::string gate() const { return path("gate"); }
    void open_gate() const { std::ofstream(gate()) << "open"; }
    std::vector<std::string> files() const {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path().toStdString()))
            out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    void send(QLocalSocket& socket, const std::string& tool, const core::Map& args) const {
        socket.connectToServer(QString::fromStdString(api::socket_path()));
        ASSERT_TRUE(socket.waitForConnected(5000));
        // As a server started in the test's folder hands its calls on.
        const std::string line = api::pipe_request(tool, args, 0, {dir.path().toStdString()});
        socket.write(line.data(), static_cast<qint64>(line.size()));
        socket.flush();
    }

    // One call through the pipe, its reply waited for (the hang bound at most).
    core::Value call(const std::string& tool, const core::Map& args) const {
        QLocalSocket socket;
        send(socket, tool, args);
        const std::string line = later::whole_reply_of(socket);
        return line.empty() ? core::Value() : core::from_json(line);
    }

    // Calls `watch` every few milliseconds until the reply on `socket` is
    // whole (the hang bound at most): the export runs in the
    // window's own loops meanwhile, and `watch` sees them turn.
    core::Value reply_watching(QLocalSocket& socket, const std::function<void()>& watch) {
        QTimer ticks;
        ticks.setInterval(5);
        QObject::connect(&ticks, &QTimer::timeout, watch);
        ticks.start();
        const std::string line = later::whole_reply_of(socket);
        ticks.stop();
        return line.empty() ? core::Value() : core::from_json(line);
    }

    // What the window did while a call was held behind it: whether it was
    // seen held there, whether a posted event was answered meanwhile, that
    // is before the call was let go and with the run still behind the
    // window, and a second client's answer to its status call.
    struct WhileHeld {
        core::Value reply;
        bool behind = false;
        bool pinged = false;
        bool pinged_while_held = false;
        bool released = false;
        std::string second;
    };

    // Waits for the reply on `socket`; once `held()` tells that the call is
    // held behind the window, posts an event and asks for the status on a
    // second connection, and calls `release` once both are answered (or,
    // with `release_anyway`, also when that says so).
    WhileHeld served_while_held(QLocalSocket& socket, const std::function<bool()>& held,
                                const std::function<void()>& release,
                                const std::function<bool()>& release_anyway = [] { return false; }) {
        WhileHeld seen;
        QLocalSocket asking;
        // The posted event's context: a call still queued at the return is
        // dropped with it, never run on what is gone.
        const QObject context;
        seen.reply = reply_watching(socket, [&] {
            if (!seen.behind && held()) {
                seen.behind = true;
                QTimer::singleShot(0, &context, [&] {
                    seen.pinged = true;
                    seen.pinged_while_held = !seen.released && runs::background_run_active();
                });
                send(asking, "kelvara_status", {});
            }
            if (seen.behind) seen.second += asking.readAll().toStdString();
            if ((seen.behind && seen.pinged && seen.second.ends_with('\n')) || release_anyway()) {
                seen.released = true;
                release();
            }
        });
        return seen;
    }

    // The window's thread answered the posted event while the call was
    // still held behind it, so it was not held by the call, and the second
    // client as busy. How soon it answers is a figure a loaded machine
    // slows without a fault of the program: bench_window_export_behind.
    static void expect_served(const WhileHeld& seen) {
        EXPECT_TRUE(seen.pinged) << "no posted event was answered while the call was held";
        EXPECT_TRUE(seen.pinged_while_held) << "the posted event was answered only once the call was let go";
        ASSERT_TRUE(seen.second.ends_with('\n'));
        EXPECT_EQ(core::from_json(seen.second).get("error")->as_text(), BUSY);
    }

    QTemporaryDir dir;
    QTemporaryDir settings;
    ScopedEnv history{"KELVARA_SETTINGS_DIR", settings.path().toUtf8()};
    later::DecliningHost user;
    common::ScopedDialogHost scoped{user};
    main_window::MainWindow win;
    QTemporaryDir run;
    ScopedEnv runtime{"XDG_RUNTIME_DIR", run.path().toUtf8()};
    ScopedEnv pipe{"KELVARA_MCP_PIPE", "kelvara-export-behind-test"};
    std::unique_ptr<LiveServer> server;
};

// While the PDF is held in its child, the window's thread answers a posted
// event at once and a second client's status as busy; then the export
// ends with its file written whole and nothing else left in the folder.
TEST_F(ExportBehind, TheWindowServesWhileAnAssistantsPdfIsWritten) {
    ASSERT_TRUE(server->listening());
    QLocalSocket exporting;
    send(exporting, "kelvara_export", {{"path", path("report.pdf")}});
    QElapsedTimer clock;
    clock.start();
    const WhileHeld seen = served_while_held(
        exporting, [] { return runs::background_run_active(); }, [this] { open_gate(); },
        [&clock] { return clock.elapsed() > GATE_BOUND_MS; });
    EXPECT_TRUE(seen.behind) << "the export ran on the window's thread";
    expect_served(seen);
    const core::Value& reply = seen.reply;

    ASSERT_TRUE(reply.is_map());
    EXPECT_TRUE(reply.get("ok")->as_bool()) << core::to_json(reply);
    std::ifstream pdf(path("report.pdf"), std::ios::binary);
    std::string head(5, '\0');
    pdf.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    EXPECT_EQ(files(), (std::vector<std::string>{"gate", "held-worker", "report.pdf"}));
    EXPECT_FALSE(runs::background_run_active());
}

// The progress dialog's Cancel, clicked while the child is held, ends the
// export: the call fails as cancelled and no file is left.
TEST_F(ExportBehind, CancelInTheProgressDialogEndsAnAssistantsExport) {
    ASSERT_TRUE(server->listening());
    QLocalSocket exporting;
    send(exporting, "kelvara_export", {{"path", path("report.pdf")}});
    bool clicked = false;
    QElapsedTimer clock;
    clock.start();
    const core::Value reply = reply_watching(exporting, [&] {
        if (clock.elapsed() > GATE_BOUND_MS) open_gate();
        if (clicked) return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(w);
            if (progress == nullptr || !progress->isVisible()) continue;
            for (QPushButton* button : progress->findChildren<QPushButton*>()) {
                QTest::mouseClick(button, Qt::LeftButton);
                clicked = true;
            }
        }
    });
    EXPECT_TRUE(clicked) << "no progress dialog was shown";
    ASSERT_TRUE(reply.is_map());
    EXPECT_FALSE(reply.get("ok")->as_bool());
    EXPECT_EQ(reply.get("error")->as_text(), "Export PDF was cancelled.");
    EXPECT_EQ(files(), (std::vector<std::string>{"held-worker"}));
}

// Each export format, the reading of the file an assistant opens, a save
// typed and a batch of files: one run of the background worker at least,
// and the call succeeds.
TEST_F(ExportBehind, EveryExportOpenSaveAndBatchRunsBehindTheWindow) {
    int runs_started = 0;
    QObject::connect(&runs::RunWatch::instance(), &runs::RunWatch::running_changed, &win,
                     [&runs_started](bool running) { runs_started += running ? 1 : 0; });
    const std::string project = path("pile.kelv");
    struct Call {
        const char* tool;
        core::Map args;
    };
    const std::vector<Call> calls{
        {"kelvara_export", {{"path", path("r.json")}}},
        {"kelvara_export", {{"path", project}}},
        {"kelvara_export", {{"path", path("r.docx")}}},
        {"kelvara_export", {{"path", path("r.xlsx")}}},
        {"kelvara_command", {{"command", "export '" + path("typed.json") + "'"}}},
        {"kelvara_project", {{"action", "open"}, {"path", project}}},
        {"kelvara_command", {{"command", "save '" + path("typed.kelv") + "'"}}},
        {"kelvara_command", {{"command", "batch '" + project + "' csv='" + path("batch.csv") + "'"}}},
    };
    for (const Call& call : calls) {
        const std::string shown = core::to_json(core::Value(call.args));
        const int before = runs_started;
        const core::Value reply = run_window_tool(win.services(), call.tool, call.args, 0, {dir.path().toStdString()});
        EXPECT_TRUE(core::truthy(*reply.get("ok"))) << shown << " " << core::to_json(reply);
        EXPECT_GE(runs_started, before + 1) << shown;
    }
    for (const char* name : {"r.json", "pile.kelv", "r.docx", "r.xlsx", "typed.json", "typed.kelv", "batch.csv"})
        EXPECT_TRUE(std::filesystem::is_regular_file(path(name))) << name;
}

// While a large project's file is held at its flush to disk, the window's
// thread answers a posted event at once and a second client's status as
// busy; then the save ends with the file holding the window's project
// field by field, and the document named, clean and its undo steps kept
// as a save in the window leaves them, the call recorded once.
TEST_F(ExportBehind, TheWindowServesWhileAnAssistantsSaveIsWritten) {
    ASSERT_TRUE(server->listening());
    win.document().replace(later::levels_beside_named_layers(2000, "Lapisan \u2014 \u00fcber "));
    win.document().history().renew_base();
    win.document().set_modified(true);
    const std::size_t undo_steps = win.document().undo_stack().size();
    const std::size_t records_before = api::command_history::read().records.size();
    const std::string target = path("large.kelv");

    later::Gate gate;
    const later::GateBound bound(gate);
    const ScopedHeldFlush held(dir.path().toStdString(), gate);
    QLocalSocket saving;
    send(saving, "kelvara_project", {{"action", "save"}, {"path", target}});
    const WhileHeld seen = served_while_held(
        saving, [] { return runs::background_run_active() && HeldFlush::held > 0; }, [&gate] { gate.open(); });
    EXPECT_TRUE(seen.behind) << "the save was written on the window's thread";
    EXPECT_EQ(HeldFlush::on_window_thread, 0) << "the file was flushed on the window's thread";
    expect_served(seen);
    const core::Value& reply = seen.reply;

    ASSERT_TRUE(reply.is_map());
    ASSERT_TRUE(reply.get("ok")->as_bool()) << core::to_json(reply);
    EXPECT_EQ(reply.get("file")->as_text(), target);
    std::ifstream in(target, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const core::Value file = core::from_json(text);
    ASSERT_TRUE(file.is_map());
    std::optional<core::Project> in_step;
    const core::Map expected = core::project::to_dict(core::runs::with_flags_in_step(win.document().project(), in_step));
    for (const auto& [name, value] : expected) {
        const core::Value* stored = file.get(name);
        ASSERT_NE(stored, nullptr) << name;
        EXPECT_EQ(core::to_json(*stored), core::to_json(value)) << name;
    }
    EXPECT_EQ(file.as_map().size(), expected.size());
    EXPECT_EQ(files(), (std::vector<std::string>{"held-worker", "large.kelv"}));

    const document::ProjectDocument& doc = win.document();
    EXPECT_EQ(doc.file(), std::optional<QString>(QString::fromStdString(target)));
    EXPECT_FALSE(doc.modified());
    EXPECT_TRUE(doc.at_saved_state());
    EXPECT_EQ(doc.undo_stack().size(), undo_steps);
    EXPECT_EQ(doc.file_stamp(), document::disk_stamp(QString::fromStdString(target)));
    EXPECT_TRUE(win.windowTitle().contains(QStringLiteral("large.kelv"))) << win.windowTitle().toStdString();
    win.document().history().sync(true);
    const core::List records = api::command_history::read().records;
    ASSERT_EQ(records.size(), records_before + 1);
    EXPECT_EQ(records.back().get("src")->as_text(), "mcp");
    EXPECT_EQ(records.back().get("cmd")->as_text().rfind("save ", 0), 0u);
    EXPECT_NE(records.back().get("cmd")->as_text().find(target), std::string::npos);
    EXPECT_FALSE(runs::background_run_active());
}

// The window's own Save is written behind it as well, the pipe served
// meanwhile: a change an assistant makes then is not in the file, so the
// project stays unsaved, and undoing the change brings back the state the
// file holds, clean.
TEST_F(ExportBehind, AChangeMadeWhileTheWindowSavesStaysUnsaved) {
    ASSERT_TRUE(server->listening());
    const std::int64_t written = win.document().project().options.n_increments;
    later::Gate gate;
    const later::GateBound bound(gate);
    const ScopedHeldFlush held(dir.path().toStdString(), gate);
    QLocalSocket editing;
    bool sent = false;
    std::string edited;
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        if (!sent && HeldFlush::held > 0) {
            sent = true;
            send(editing, "kelvara_model",
                 {{"action", "set"}, {"values", core::Map{{"options.n_increments", written + 1}}}});
        }
        if (sent) edited += editing.readAll().toStdString();
        if (sent && edited.ends_with('\n')) gate.open();
    });
    ticks.start();
    const QString target = QString::fromStdString(path("own.kelv"));
    const bool saved = win.file_actions().save(target);
    ticks.stop();
    ASSERT_TRUE(sent) << "the window's save was written on its thread";
    ASSERT_TRUE(saved);
    ASSERT_TRUE(edited.ends_with('\n'));
    EXPECT_TRUE(core::from_json(edited).get("ok")->as_bool()) << edited;

    std::ifstream in(target.toStdString(), std::ios::binary);
    const core::Value file = core::from_json(std::string(std::istreambuf_iterator<char>(in), {}));
    EXPECT_EQ(file.get("options")->get("n_increments")->as_int(), written);
    const document::ProjectDocument& doc = win.document();
    EXPECT_EQ(doc.project().options.n_increments, written + 1);
    EXPECT_EQ(doc.file(), std::optional<QString>(target));
    EXPECT_TRUE(doc.modified());
    EXPECT_FALSE(doc.at_saved_state());
    win.file_actions().undo();
    EXPECT_EQ(doc.project().options.n_increments, written);
    EXPECT_FALSE(doc.modified());
}

// While the window's own Save is held at its flush, an assistant's calls
// that would need the worker (exports, an open, a save, a new project, a
// run, a batch) are each refused at once, answered while the save is still
// held: none runs on the window's thread, none asks the user anything,
// none leaves a file. The save then ends with its file whole and the
// window clean.
TEST_F(ExportBehind, CallsNeedingTheWorkerWhileTheWindowSavesAreRefusedAtOnce) {
    ASSERT_TRUE(server->listening());
    const std::string other = path("other.kelv");
    ASSERT_TRUE(win.file_actions().save(QString::fromStdString(other)));
    win.file_actions().push_undo();
    win.document().project_for_change().options.n_increments += 1;
    win.file_actions().mark_modified(true);
    const std::int64_t saved_increments = win.document().project().options.n_increments;
    struct Call {
        const char* tool;
        core::Map args;
    };
    const std::vector<Call> calls{
        {"kelvara_export", {{"path", path("r.json")}}},
        {"kelvara_export", {{"path", path("r.kelv")}}},
        {"kelvara_export", {{"path", path("r.docx")}, {"figures", core::List{core::Value("model2d")}}}},
        {"kelvara_project", {{"action", "open"}, {"path", other}}},
        {"kelvara_project", {{"action", "save"}, {"path", path("copy.kelv")}}},
        {"kelvara_project", {{"action", "new"}, {"units", "SI"}}},
        {"kelvara_run", {}},
        {"kelvara_command", {{"command", "batch '" + other + "' csv='" + path("batch.csv") + "'"}}},
    };
    test::RecordingHost asked;
    const common::ScopedDialogHost asking_host(asked);
    later::Gate gate;
    const later::GateBound bound(gate);
    const ScopedHeldFlush held(dir.path().toStdString(), gate);
    std::vector<std::string> replies;
    std::vector<bool> while_held;
    QLocalSocket socket;
    std::optional<std::size_t> sent;
    std::string got;
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        if (HeldFlush::held == 0 || replies.size() == calls.size()) return;
        if (sent) {
            got += socket.readAll().toStdString();
            if (!got.ends_with('\n')) return;
            replies.push_back(std::exchange(got, std::string()));
            while_held.push_back(runs::background_run_active());
            socket.abort();
            if (replies.size() == calls.size()) {
                gate.open();
                return;
            }
        }
        sent = replies.size();
        send(socket, calls[*sent].tool, calls[*sent].args);
    });
    ticks.start();
    const bool saved = win.file_actions().save(QString::fromStdString(other));
    ticks.stop();
    ASSERT_TRUE(saved);
    ASSERT_EQ(replies.size(), calls.size()) << "the window's save was written on its thread";
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(std::string(calls[i].tool) + " " + core::to_json(core::Value(calls[i].args)));
        EXPECT_TRUE(while_held[i]);
        const core::Value reply = core::from_json(replies[i]);
        ASSERT_TRUE(reply.is_map()) << replies[i];
        EXPECT_FALSE(core::truthy(*reply.get("ok"))) << replies[i];
        // What runs, in the user's words, and no kind of exception.
        EXPECT_NE(replies[i].find(") is still running."), std::string::npos) << replies[i];
        EXPECT_EQ(replies[i].find("SedangBerjalan"), std::string::npos) << replies[i];
    }
    EXPECT_EQ(HeldFlush::on_window_thread, 0) << "a file was written on the window's thread";
    EXPECT_TRUE(asked.requests.empty()) << asked.requests.front().title.toStdString();
    EXPECT_EQ(files(), (std::vector<std::string>{"held-worker", "other.kelv"}));
    std::ifstream in(other, std::ios::binary);
    const core::Value file = core::from_json(std::string(std::istreambuf_iterator<char>(in), {}));
    EXPECT_EQ(file.get("options")->get("n_increments")->as_int(), saved_increments);
    EXPECT_FALSE(win.document().modified());
    EXPECT_FALSE(runs::background_run_active());
}

// An assistant's edit and its undo, both made while the window's own Save
// of an unsaved change is held at its flush, leave the project as the file
// holds it: the window then says so, its flag and title clean.
TEST_F(ExportBehind, AnEditAndItsUndoWhileTheWindowSavesLeaveItSaved) {
    ASSERT_TRUE(server->listening());
    // An edit not yet in any file: the undo below comes back to it, not to
    // the state the window opened with.
    win.file_actions().push_undo();
    win.document().project_for_change().options.n_increments += 5;
    win.file_actions().mark_modified(true);
    const std::int64_t written = win.document().project().options.n_increments;
    later::Gate gate;
    const later::GateBound bound(gate);
    const ScopedHeldFlush held(dir.path().toStdString(), gate);
    const std::vector<std::pair<const char*, core::Map>> calls{
        {"kelvara_model", {{"action", "set"}, {"values", core::Map{{"options.n_increments", written + 1}}}}},
        {"kelvara_command", {{"command", "undo"}}},
    };
    std::vector<core::Value> replies;
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        if (HeldFlush::held == 0 || !replies.empty()) return;
        for (const auto& [tool, args] : calls) replies.push_back(call(tool, args));
        gate.open();
    });
    ticks.start();
    const QString target = QString::fromStdString(path("own.kelv"));
    const bool saved = win.file_actions().save(target);
    ticks.stop();
    ASSERT_TRUE(saved);
    ASSERT_EQ(replies.size(), calls.size()) << "the window's save was written on its thread";
    for (const core::Value& reply : replies) EXPECT_TRUE(core::truthy(*reply.get("ok"))) << core::to_json(reply);
    std::ifstream in(target.toStdString(), std::ios::binary);
    const core::Value file = core::from_json(std::string(std::istreambuf_iterator<char>(in), {}));
    EXPECT_EQ(file.get("options")->get("n_increments")->as_int(), written);
    const document::ProjectDocument& doc = win.document();
    EXPECT_EQ(doc.project().options.n_increments, written);
    EXPECT_TRUE(doc.at_saved_state());
    EXPECT_FALSE(doc.modified());
    EXPECT_FALSE(win.windowTitle().contains(QLatin1Char('*'))) << win.windowTitle().toStdString();
}

// An assistant's export with figures, the worker free: the figures are
// drawn on the window's thread a piece at a time, and between the pieces
// the window answers an event posted while a figure was being drawn and a
// second client (busy); the export then ends with its file.
TEST_F(ExportBehind, AnAssistantsFiguresAreDrawnInPiecesBetweenWhichTheWindowServes) {
    ASSERT_TRUE(server->listening());
    ASSERT_TRUE(win.file_actions().open(
        QDir::cleanPath(QStringLiteral(KELVARA_RESOURCES "/../examples/soft_clay_pile.kelv"))));
    ASSERT_FALSE(win.document().project().sections.empty());
    // Drawing figures: from the 3D model's first step until the file is
    // written on the worker (the next run that starts).
    bool drawing = false;
    bool pinged_while_drawing = false;
    bool probed = false;
    const QObject context;
    QLocalSocket asking;
    kelvara::drawing::canvas::three_d::set_step_probe_for_tests([&](std::string_view step) {
        if (probed || step != "soil") return;
        probed = true;
        drawing = true;
        QTimer::singleShot(0, &context, [&] { pinged_while_drawing = drawing; });
        send(asking, "kelvara_status", {});
    });
    QObject::connect(&runs::RunWatch::instance(), &runs::RunWatch::running_changed, &context, [&](bool running) {
        if (running && probed) drawing = false;
    });
    const core::Value reply = call("kelvara_export", {{"path", path("figures.docx")},
                                                      {"figures", core::List{core::Value("model3d"), core::Value("sections")}}});
    kelvara::drawing::canvas::three_d::set_step_probe_for_tests({});
    EXPECT_TRUE(core::truthy(*reply.get("ok"))) << core::to_json(reply);
    EXPECT_TRUE(probed);
    EXPECT_TRUE(pinged_while_drawing) << "the window served nothing between the figures";
    const std::string second = later::whole_reply_of(asking);
    ASSERT_TRUE(second.ends_with('\n'));
    EXPECT_EQ(core::from_json(second).get("error")->as_text(), BUSY);
    EXPECT_TRUE(std::filesystem::is_regular_file(path("figures.docx")));
    EXPECT_FALSE(runs::background_run_active());
}

// The project named at the start is opened with the window's pipe held: a
// call that comes while the file is read is answered busy, never served
// on the blank project; once it is open, a call sees it.
TEST_F(ExportBehind, ACallBeforeTheStartProjectIsOpenIsAnsweredBusy) {
    const std::string named = path("start.kelv");
    win.file_actions().push_undo();
    win.document().project_for_change().info.title = "Named at the start";
    ASSERT_TRUE(win.file_actions().save(QString::fromStdString(named)));
    // The window's own pipe serves this time.
    server.reset();
    main_window::MainWindow started;
    const QObject context;
    std::string during;
    QObject::connect(&runs::RunWatch::instance(), &runs::RunWatch::running_changed, &context, [&](bool running) {
        if (!running || !during.empty()) return;
        QLocalSocket asking;
        send(asking, "kelvara_status", {});
        during = later::whole_reply_of(asking);
    });
    started.file_actions().open_at_start(QString::fromStdString(named));
    ASSERT_TRUE(during.ends_with('\n')) << "no call was served while the file was read";
    const core::Value refused = core::from_json(during);
    EXPECT_FALSE(core::truthy(*refused.get("ok"))) << during;
    EXPECT_EQ(refused.get("error")->as_text(), BUSY) << during;
    EXPECT_EQ(started.document().file(), std::optional<QString>(QString::fromStdString(named)));
    const core::Value after = call("kelvara_status", {});
    ASSERT_TRUE(core::truthy(*after.get("ok"))) << core::to_json(after);
    EXPECT_NE(core::to_json(after).find("start.kelv"), std::string::npos) << core::to_json(after);
}

// Typing in the Project Information pop-up, not yet committed, survives an
// assistant's change of another field and a read; a change of the very
// field the person types in shows its value there instead. Return then
// commits what the field shows.
TEST_F(ExportBehind, TypingInAStepPopUpSurvivesAnAssistantsChangeOfAnotherField) {
    ASSERT_TRUE(server->listening());
    struct Case {
        const char* tool;
        core::Map args;
        const char* title;
        const char* company;
    };
    const std::vector<Case> cases{
        {"kelvara_command", {{"command", "set info.company A"}}, "Typed title", "A"},
        {"kelvara_status", {}, "Typed title", "Before"},
        {"kelvara_command", {{"command", "set info.title B"}}, "B", "Before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + core::to_json(core::Value(c.args)));
        win.file_actions().push_undo();
        win.document().project_for_change().info.title = "Old title";
        win.document().project_for_change().info.company = "Before";
        win.refresh_all_from_project(false);
        win.step_popups().set_active(common::Step::project);
        QWidget* popup = win.step_popups().popup(common::Step::project);
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(popup));
        const QList<QLineEdit*> fields = popup->findChildren<QLineEdit*>();
        const auto title = std::find_if(fields.begin(), fields.end(),
                                        [](QLineEdit* f) { return f->text() == QStringLiteral("Old title"); });
        ASSERT_NE(title, fields.end());
        (*title)->setFocus();
        (*title)->selectAll();
        QTest::keyClicks(*title, QStringLiteral("Typed title"));
        const core::Value reply = call(c.tool, c.args);
        EXPECT_TRUE(core::truthy(*reply.get("ok"))) << core::to_json(reply);
        EXPECT_EQ((*title)->text().toStdString(), c.title);
        QTest::keyClick(*title, Qt::Key_Return);
        const core::ProjectInfo& info = win.document().project().info;
        EXPECT_EQ(info.title, c.title);
        EXPECT_EQ(info.company, c.company);
        win.step_popups().close_all(true);
    }
}

}  // namespace
}  // namespace kelvara::ui::live
