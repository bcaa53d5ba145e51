// The Load Test pop-up on a project of 1,000, 8,500 and 30,000 levels with
// their 40-row profiles: what one Add Row ▸ OK and its Ctrl+Z keep the
// window's thread for, and what they leave in memory.
// (a) Add Row and OK in the open pop-up.
// (b) The Undo of that step (Edit ▸ Undo, which Ctrl+Z fires) and its Redo.
// (c) A scalar set through the window's tool path while the pop-up is open.
// (d) A level added and deleted through the pipe.
// (e) A soil layer added and deleted through the pipe.
// (f) Edit ▸ Undo, a command typed in the Command Line, or an assistant's
//     set through the pipe, right after a step that changed every level,
//     whose commands the history works out.
// MB_per_step is the growth of the resident memory per iteration;
// levels_apart counts the levels whose profiles the newest undo step holds
// apart from the project's.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <variant>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "support/history_window.h"
#include "support/load_test_levels.h"
#include "support/window_hold.h"
#include "ui/command_line/command_window.h"
#include "ui/document/history_recorder.h"
#include "ui/document/project_document.h"
#include "ui/form_kit/data_table.h"
#include "ui/live/window_tools.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/load_test/load_test_panel.h"

namespace {

using kelvara::ui::main_window::MainWindow;
using kelvara::ui::main_window::Step;
using kelvara::ui::main_window::StepPanelPopup;

// The resident memory of this process, in megabytes.
double resident_mb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The main window on the project of `levels` levels with the Load Test
// pop-up open. Without the recorder, every action runs as a command's would
// (the history records none of it), so that the figures are the document's,
// the panels' and the pop-up's share alone.
struct LevelsWindow : kelvara::bench::HistoryWindow {
    LevelsWindow(int levels, bool recorder)
        : HistoryWindow([levels](kelvara::ui::document::ProjectDocument& doc) {
              kelvara::core::Project p = kelvara::bench::layered_sand_clay();
              kelvara::testing::add_load_test_levels(p, levels);
              doc.replace(std::move(p));
          }),
          recorder_(recorder) {
        win.refresh_all_from_project();
        win.step_popups().set_active(Step::load_test);
        popup = dynamic_cast<StepPanelPopup*>(win.step_popups().popup(Step::load_test));
        QApplication::processEvents();
    }
    kelvara::ui::panels::LoadTestPanel& panel() {
        return dynamic_cast<kelvara::ui::panels::LoadTestPanel&>(win.panel(Step::load_test));
    }
    template <class Action>
    void act(const Action& action) {
        if (recorder_) {
            action();
            return;
        }
        const kelvara::ui::document::HistoryChannel::CommandScope aside(win.document().history());
        action();
    }
    void add_row_and_ok() {
        act([this] {
            QTest::mouseClick(panel().table()->action_button(QStringLiteral("Add Row")), Qt::LeftButton);
            popup->accept_edits();
        });
    }
    void reopen() {
        win.step_popups().set_active(Step::load_test);
        QApplication::processEvents();
    }
    StepPanelPopup* popup = nullptr;

private:
    bool recorder_;
};

void BM_load_test_add_row_ok(benchmark::State& st) {
    LevelsWindow w(static_cast<int>(st.range(0)), false);
    const double before = resident_mb();
    for (auto _ : st) {
        w.add_row_and_ok();
        st.PauseTiming();
        w.reopen();
        st.ResumeTiming();
    }
    st.counters["MB_per_step"] = (resident_mb() - before) / static_cast<double>(st.iterations());
    // The levels whose profiles the newest undo step holds apart from the
    // project's, each a copy of its rows (the rows added hold none).
    const auto& doc = w.win.document();
    const auto& now = doc.project().load_test.points;
    const auto& step = doc.undo_stack().back().load_test.points;
    const auto apart_from = [](const auto& a, const auto& b) { return !a.empty() && !a.shares_with(b); };
    double apart = 0;
    for (std::size_t k = 0; k < step.size() && k < now.size(); ++k)
        apart += apart_from(now[k].moment, step[k].moment) || apart_from(now[k].deflection, step[k].deflection) ? 1 : 0;
    st.counters["levels_apart"] = apart;
}

// Second argument 1: with the history's recorder, whose work for the step
// the undo waits for.
void BM_load_test_undo_redo_of_add_row(benchmark::State& st) {
    LevelsWindow w(static_cast<int>(st.range(0)), st.range(1) != 0);
    const double before = resident_mb();
    for (auto _ : st) {
        st.PauseTiming();
        w.add_row_and_ok();
        st.ResumeTiming();
        w.act([&w] {
            w.win.file_actions().undo();
            w.win.file_actions().redo();
        });
        st.PauseTiming();
        w.reopen();
        st.ResumeTiming();
    }
    st.counters["MB_per_step"] = (resident_mb() - before) / static_cast<double>(st.iterations());
}

// One scalar set through the window's tool path.
void set_increments(benchmark::State& st, MainWindow& win, std::int64_t increments) {
    const kelvara::core::Map args{
        {"action", kelvara::core::Value("set")},
        {"values", kelvara::core::Value(kelvara::core::Map{{"options.n_increments", kelvara::core::Value(increments)}})}};
    const kelvara::core::Value reply = kelvara::ui::live::run_window_tool(win.services(), "kelvara_model", args, 0);
    if (!reply.is_map() || reply.get("error") != nullptr) st.SkipWithError("the call did not answer");
}

// After a first set outside the timing (the first call of a session does
// work of its own once); second argument 1: the pop-up closed, for
// comparison.
void BM_load_test_open_scalar_set(benchmark::State& st) {
    LevelsWindow w(static_cast<int>(st.range(0)), false);
    if (st.range(1) != 0) w.popup->accept_edits();
    set_increments(st, w.win, 15);
    std::int64_t increments = 10;
    for (auto _ : st) {
        increments = increments == 10 ? 20 : 10;
        set_increments(st, w.win, increments);
    }
}

// (d) A level added through the pipe and deleted again (an assistant's
//     "add loadtest" and "delete loadtest"), with the pop-up open (second
//     argument 0) or closed (1); the pair each iteration.
void BM_pipe_add_and_delete_level(benchmark::State& st) {
    const int levels = static_cast<int>(st.range(0));
    LevelsWindow w(levels, false);
    if (st.range(1) != 0) w.popup->accept_edits();
    const auto call = [&](const std::string& command) {
        const kelvara::core::Map args{{"command", kelvara::core::Value(command)}};
        const kelvara::core::Value reply =
            kelvara::ui::live::run_window_tool(w.win.services(), "kelvara_command", args, 0);
        if (!reply.is_map() || reply.get("error") != nullptr) st.SkipWithError("the call did not answer");
    };
    call("edit loadtest 1 x=10");
    for (auto _ : st) {
        call("add loadtest x=5 y=0.01");
        call("delete loadtest " + std::to_string(levels + 1));
    }
}

// (e) A soil layer added through the pipe and deleted again beside the
//     levels, with the pop-up open (second argument 0) or closed (1).
void BM_pipe_add_and_delete_layer(benchmark::State& st) {
    LevelsWindow w(static_cast<int>(st.range(0)), false);
    if (st.range(1) != 0) w.popup->accept_edits();
    const auto call = [&](const std::string& command) {
        const kelvara::core::Map args{{"command", kelvara::core::Value(command)}};
        const kelvara::core::Value reply =
            kelvara::ui::live::run_window_tool(w.win.services(), "kelvara_command", args, 0);
        if (!reply.is_map() || reply.get("error") != nullptr) st.SkipWithError("the call did not answer");
    };
    call("edit loadtest 1 x=10");
    const std::string last = std::to_string(w.win.document().project().layers.size() + 1);
    for (auto _ : st) {
        call("add layers thickness=1");
        call("delete layers " + last);
    }
}

// (f) One step that changes every level's x (as a paste of the column
//     does), then, timed, Edit ▸ Undo (second argument 0), a command typed
//     in the Command Line (1), an assistant's set (2: the window's share,
//     its reply then made on a thread of its own; 3: the call answered on
//     the window's thread, as it was before the reply waited elsewhere),
//     "history 1" typed in the Command Line (4: the window's share; the
//     line then waits, untimed, for the step's commands to be written, and
//     wait_hold_ms is the longest the window's thread was held meanwhile,
//     writing them to the history and showing them in the log, and then
//     answering the line),
//     with the history's recorder working out the step's commands. waits
//     counts the edits whose commands the window's thread waited for.
void BM_undo_or_command_after_an_edit_of_every_level(benchmark::State& st) {
    LevelsWindow w(static_cast<int>(st.range(0)), true);
    w.popup->accept_edits();
    QApplication::processEvents();
    kelvara::ui::document::ProjectDocument& doc = w.win.document();
    const kelvara::ui::document::HistoryRecorder* recorder = doc.history().recorder();
    if (recorder == nullptr) {
        st.SkipWithError("the history does not record");
        return;
    }
    const std::uint64_t waits = recorder->waits();
    for (auto _ : st) {
        st.PauseTiming();
        doc.edit([](kelvara::core::Project& p) {
            for (std::size_t k = 0; k < p.load_test.points.size(); ++k) p.load_test.points.edit(k).x += 0.5;
        });
        st.ResumeTiming();
        const std::int64_t increments = 17;
        const kelvara::core::Map args{
            {"action", kelvara::core::Value("set")},
            {"values", kelvara::core::Value(kelvara::core::Map{{"options.n_increments", kelvara::core::Value(increments)}})}};
        if (st.range(1) == 0) {
            w.win.file_actions().undo();
        } else if (st.range(1) == 1) {
            w.cw->input()->setText(QStringLiteral("set options.n_increments 20"));
            w.cw->enter_line();
        } else if (st.range(1) == 2) {
            kelvara::ui::live::WindowReply reply =
                kelvara::ui::live::run_window_tool_later(w.win.services(), "kelvara_model", args, 0);
            st.PauseTiming();
            if (auto* later = std::get_if<kelvara::api::mcp::LaterReply>(&reply)) {
                std::atomic<bool> made{false};
                std::thread maker([&] {
                    later->make();
                    made = true;
                });
                while (!made) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
                maker.join();
            }
            st.ResumeTiming();
        } else if (st.range(1) == 3) {
            kelvara::ui::live::run_window_tool(w.win.services(), "kelvara_model", args, 0);
        } else {
            w.cw->input()->setText(QStringLiteral("history 1"));
            w.cw->enter_line();
            st.PauseTiming();
            kelvara::bench::WindowHold hold;
            hold.measure([&] {
                while (w.cw->reading() || w.cw->log_pending()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            }, 500);
            st.counters["wait_hold_ms"] = hold.longest_ms();
            st.ResumeTiming();
        }
    }
    st.counters["waits"] = static_cast<double>(recorder->waits() - waits);
}

BENCHMARK(BM_load_test_add_row_ok)->Arg(1000)->Arg(8500)->Arg(30000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_test_undo_redo_of_add_row)
    ->Args({1000, 0})
    ->Args({8500, 0})
    ->Args({30000, 0})
    ->Args({300, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pipe_add_and_delete_level)
    ->Args({1000, 0})
    ->Args({8500, 0})
    ->Args({30000, 0})
    ->Args({30000, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pipe_add_and_delete_layer)
    ->Args({1000, 0})
    ->Args({8500, 0})
    ->Args({30000, 0})
    ->Args({30000, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_test_open_scalar_set)
    ->Args({1000, 0})
    ->Args({8500, 0})
    ->Args({30000, 0})
    ->Args({30000, 1})
    ->Iterations(3)->Unit(benchmark::kMillisecond);
// One iteration: each step's commands take the worker about a millisecond
// a level, which the benchmark's end waits for.
BENCHMARK(BM_undo_or_command_after_an_edit_of_every_level)
    ->Args({1000, 0})
    ->Args({8500, 0})
    ->Args({30000, 0})
    ->Args({1000, 1})
    ->Args({8500, 1})
    ->Args({30000, 1})
    ->Args({1000, 2})
    ->Args({8500, 2})
    ->Args({30000, 2})
    ->Args({1000, 3})
    ->Args({8500, 3})
    ->Args({30000, 3})
    ->Args({1000, 4})
    ->Args({8500, 4})
    ->Args({30000, 4})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
