// An assistant's export through the window's pipe is made behind the
// window, as the window's own exports are: the window's thread serves its
// events and answers a second client (busy) while the PDF is laid out in
// its child, held there at a gate; the progress dialog's Cancel ends it,
// leaving no file. Every export format and the reading of a project file
// opened through the pipe run on the background worker.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "api/pipe/window_pipe.h"
#include "core/base/json.h"
#include "reports/export/pdf_export_detail.h"
#include "ui/common/dialogs.h"
#include "ui/live/live_server.h"
#include "ui/live/window_tools.h"
#include "ui/main_window/main_window.h"
#include "ui/runs/background_worker.h"
#include "live_later_support.h"
#include "ui_test_support.h"

namespace kelvara::ui::live {
namespace {

using test::ScopedEnv;

constexpr const char* BUSY = "The window is busy with another request; try again shortly.";

class ExportBehind : public ::testing::Test {
protected:
    ExportBehind() {
        // The PDF child is the program's own export worker, started by a
        // script that holds it until the gate's file exists.
        const std::string script = path("held-worker");
        std::ofstream(script) << "#!/bin/sh\nwhile [ ! -e '" << gate() << "' ]; do sleep 0.02; done\nexec '"
                              << KELVARA_BINARY_DIR << "/bin/kelvara-cli' \"$@\"\n";
        ::chmod(script.c_str(), 0700);
        reports::detail::set_worker_executable(script);
        server = std::make_unique<LiveServer>(nullptr, [this](const std::string& tool, const core::Map& args,
                                                              std::int64_t pid, const std::vector<std::string>& roots) {
            return run_window_tool_later(win.services(), tool, args, pid, roots);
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

    // Calls `watch` every few milliseconds until the reply on `socket` is
    // whole (20 s at most, a bound against a hang): the export runs in the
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
    QLocalSocket exporting, asking;
    send(exporting, "kelvara_export", {{"path", path("report.pdf")}});
    bool behind = false, pinged = false;
    qint64 ping_ms = -1;
    std::string second;
    QElapsedTimer clock, since_posted;
    clock.start();
    const core::Value reply = reply_watching(exporting, [&] {
        if (!behind && runs::background_run_active()) {
            behind = true;
            since_posted.start();
            QTimer::singleShot(0, &win, [&] {
                pinged = runs::background_run_active();
                ping_ms = since_posted.elapsed();
            });
            send(asking, "kelvara_status", {});
        }
        if (behind) second += asking.readAll().toStdString();
        if ((behind && pinged && second.ends_with('\n')) || clock.elapsed() > 20000) open_gate();
    });
    EXPECT_TRUE(behind) << "the export ran on the window's thread";
    EXPECT_TRUE(pinged) << "no posted event was answered while the export ran";
    EXPECT_GE(ping_ms, 0);
    EXPECT_LT(ping_ms, 100);
    ASSERT_TRUE(second.ends_with('\n'));
    const core::Value status = core::from_json(second);
    EXPECT_EQ(status.get("error")->as_text(), BUSY);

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
        if (clock.elapsed() > 20000) open_gate();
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
    EXPECT_EQ(reply.get("error")->as_text(), "Dibatalkan: Export PDF was cancelled.");
    EXPECT_EQ(files(), (std::vector<std::string>{"held-worker"}));
}

// Each export format and the reading of the file an assistant opens: one
// run of the background worker at least, and the call succeeds.
TEST_F(ExportBehind, EveryExportAndTheOpensReadRunBehindTheWindow) {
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
    };
    for (const Call& call : calls) {
        const std::string shown = core::to_json(core::Value(call.args));
        const int before = runs_started;
        const core::Value reply = run_window_tool(win.services(), call.tool, call.args, 0, {dir.path().toStdString()});
        EXPECT_TRUE(core::truthy(*reply.get("ok"))) << shown << " " << core::to_json(reply);
        EXPECT_GE(runs_started, before + 1) << shown;
    }
    for (const char* name : {"r.json", "pile.kelv", "r.docx", "r.xlsx", "typed.json"})
        EXPECT_TRUE(std::filesystem::is_regular_file(path(name))) << name;
}

}  // namespace
}  // namespace kelvara::ui::live
