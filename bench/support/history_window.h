// What the window history's benchmarks share: the history in a folder of
// its own, the example project read as the window opens it, the main window
// whose history is ticked by hand, and the assistant's call that reads one
// value through the window's tool path.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>

#include "core/base/json.h"
#include "core/base/value.h"
#include "core/project/project_file.h"
#include "offscreen_app.h"
#include "ui/command_line/command_window.h"
#include "ui/document/project_document.h"
#include "ui/live/window_tools.h"
#include "ui/main_window/main_window.h"

namespace kelvara::bench {

// The history goes to a folder of its own, never the user's, removed when
// the benchmark ends: a run's history of large projects takes some 200 MB.
inline const std::filesystem::path& history_folder() {
    struct Folder {
        std::filesystem::path path;
        Folder() : path(std::filesystem::temp_directory_path() / ("kelvara-bench-history-" + std::to_string(::getpid()))) {
            std::filesystem::create_directories(path);
            setenv("KELVARA_SETTINGS_DIR", path.c_str(), 1);
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

inline core::Project layered_sand_clay() {
    std::ifstream in(std::filesystem::path(KELVARA_TEST_DATA) / ".." / ".." / "examples" / "layered_sand_clay.kelv");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    return core::project::from_dict(core::from_json(text));
}

// The main window with the project `load` puts in its document, its
// history's timer stopped (the benchmark ticks it) and the project its
// history's base.
struct HistoryWindow {
    explicit HistoryWindow(const std::function<void(ui::document::ProjectDocument&)>& load) {
        load(win.document());
        cw = win.command_window();
        cw->history_timer()->stop();
        win.document().history().renew_base();
    }
    // The application and the history folder come before the window.
    QApplication& app = offscreen_application();
    const std::filesystem::path& folder = history_folder();
    ui::main_window::MainWindow win;
    ui::command_line::CommandWindow* cw = nullptr;
};

// The arguments of the call that reads one value ("get options.units").
inline const core::Map& get_units_args() {
    static const core::Map args{{"action", core::Value("get")}, {"target", core::Value("options.units")}};
    return args;
}

// The call that reads one value, through the window's tool path; an error
// of the benchmark where it does not answer.
inline void call_get_units(benchmark::State& st, ui::main_window::MainWindow& win) {
    const core::Value reply = ui::live::run_window_tool(win.services(), "kelvara_model", get_units_args(), 0);
    if (!reply.is_map() || reply.get("value") == nullptr) st.SkipWithError("the call did not answer");
}

}  // namespace kelvara::bench
