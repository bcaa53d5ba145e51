// What one undo step keeps in memory in the main window on a project of
// 1,000, 8,500 and 30,000 load-test levels with their 40-row profiles, the
// history's recorder on as in the window itself:
// (a) Add Row and OK in the Load Test pop-up;
// (b) a level added through the pipe (an assistant's "add loadtest");
// (c) a scalar set through the window's tool path;
// (d) the Undo of an Add Row step and its Redo;
// (e) a level inserted in the middle, and one deleted there, through the
//     pipe (by command, and by the model tool);
// (f) Delete Row on a row in the middle of the Load Test table, and OK.
// The levels are put in by the program, never judged (as a load-test file
// read in the step leaves them): the first step judges them
// (heap_MB_first_step, and RSS_MB_first_step, which holds what the
// judgement took and the allocator kept), the steps after it are the ones
// counted per step.
// heap_MB_per_step is the growth of the heap in use (what malloc handed out
// and was not given back, its own mappings too) per step, once the history
// has written the step: unlike the resident memory it does not count what
// the allocator keeps of freed blocks. peak_RSS_MB is the most the resident
// memory rose during one step, however briefly (what a step takes while it
// works, given back or not, beyond the freed blocks the allocator reuses);
// peak_RSS_MB_first_step the same of the first. RSS_MB_per_step is the resident
// memory's after malloc_trim, RSS_kept_MB_per_step without it (freed blocks
// the allocator keeps, mostly those of the history's worker thread).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "support/history_window.h"
#include "support/load_test_levels.h"
#include "ui/document/project_document.h"
#include "ui/form_kit/data_table.h"
#include "ui/live/window_tools.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/load_test/load_test_panel.h"

namespace {

using kelvara::ui::main_window::Step;
using kelvara::ui::main_window::StepPanelPopup;

// The blocks malloc handed out, from its arenas and mapped on their own.
double heap_mb() {
    const struct mallinfo2 m = ::mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

double resident_mb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The resident memory's high-water mark since the last reset_peak(), in MB.
double peak_resident_mb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

// Sets the high-water mark back to the resident memory now.
void reset_peak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// The main window on the project of `levels` levels, its history recording
// (the tick by hand), with the Load Test pop-up open.
struct StepWindow : kelvara::bench::HistoryWindow {
    explicit StepWindow(int levels)
        : HistoryWindow([levels](kelvara::ui::document::ProjectDocument& doc) {
              kelvara::core::Project p = kelvara::bench::layered_sand_clay();
              kelvara::testing::add_load_test_levels(p, levels);
              doc.replace(std::move(p));
          }) {
        win.document().history().start_recording();
        win.refresh_all_from_project();
        reopen();
    }
    kelvara::ui::panels::LoadTestPanel& panel() {
        return dynamic_cast<kelvara::ui::panels::LoadTestPanel&>(win.panel(Step::load_test));
    }
    StepPanelPopup* popup() {
        return dynamic_cast<StepPanelPopup*>(win.step_popups().popup(Step::load_test));
    }
    void reopen() {
        win.step_popups().set_active(Step::load_test);
        QApplication::processEvents();
    }
    void add_row_and_ok() {
        QTest::mouseClick(panel().table()->action_button(QStringLiteral("Add Row")), Qt::LeftButton);
        popup()->accept_edits();
        QApplication::processEvents();
    }
    void call(benchmark::State& st, const char* tool, const kelvara::core::Map& args) {
        const kelvara::core::Value reply = kelvara::ui::live::run_window_tool(win.services(), tool, args, 0);
        if (!reply.is_map() || reply.get("error") != nullptr) st.SkipWithError("the call did not answer");
    }
    // The history has written every step taken: nothing waits on the worker;
    // and the widgets a refill let go of are gone, as the window's event
    // loop deletes them (processing events alone never does).
    void settle() {
        win.document().history().sync(true);
        win.document().history().settle();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Runs step once outside the measure (the first step judges the levels),
// then each iteration, and reports the growth per step.
template <class Step_>
void measure(benchmark::State& st, StepWindow& w, const Step_& step) {
    const double first = heap_mb(), first_resident = resident_mb();
    reset_peak();
    step();
    w.settle();
    st.counters["peak_RSS_MB_first_step"] = peak_resident_mb() - first_resident;
    st.counters["heap_MB_first_step"] = heap_mb() - first;
    st.counters["RSS_MB_first_step"] = resident_mb() - first_resident;
    ::malloc_trim(0);
    const double heap = heap_mb(), resident = resident_mb();
    double peak = 0.0;
    for (auto _ : st) {
        st.PauseTiming();
        const double before = resident_mb();
        reset_peak();
        st.ResumeTiming();
        step();
        st.PauseTiming();
        w.settle();
        peak = std::max(peak, peak_resident_mb() - before);
        st.ResumeTiming();
    }
    const auto n = static_cast<double>(st.iterations());
    const double held = (heap_mb() - heap) / n;
    st.counters["heap_MB_per_step"] = held;
    // What a step holds for each level of the project: none for a step that
    // grows with its change alone.
    st.counters["B_per_level_per_step"] = held * 1024.0 * 1024.0 / static_cast<double>(st.range(0));
    st.counters["RSS_kept_MB_per_step"] = (resident_mb() - resident) / n;
    ::malloc_trim(0);
    st.counters["RSS_MB_per_step"] = (resident_mb() - resident) / n;
    st.counters["peak_RSS_MB"] = peak;
}

void BM_step_memory_add_row_ok(benchmark::State& st) {
    StepWindow w(static_cast<int>(st.range(0)));
    measure(st, w, [&w] {
        w.add_row_and_ok();
        w.reopen();
    });
}

// With the pop-up closed, as an assistant mostly finds the window.
void BM_step_memory_pipe_add_level(benchmark::State& st) {
    StepWindow w(static_cast<int>(st.range(0)));
    w.popup()->accept_edits();
    const kelvara::core::Map args{{"command", kelvara::core::Value("add loadtest x=5 y=0.01")}};
    measure(st, w, [&] { w.call(st, "kelvara_command", args); });
}

// In the middle of the list, where every level after it moves.
void BM_step_memory_pipe_insert_level(benchmark::State& st) {
    StepWindow w(static_cast<int>(st.range(0)));
    w.popup()->accept_edits();
    const kelvara::core::Map args{
        {"command", kelvara::core::Value("insert loadtest " + std::to_string(st.range(0) / 2) + " x=5 y=0.01")}};
    measure(st, w, [&] { w.call(st, "kelvara_command", args); });
}

void BM_step_memory_pipe_delete_level(benchmark::State& st) {
    StepWindow w(static_cast<int>(st.range(0)));
    w.popup()->accept_edits();
    const kelvara::core::Map args{
        {"command", kelvara::core::Value("delete loadtest " + std::to_string(st.range(0) / 2))}};
    measure(st, w, [&] { w.call(st, "kelvara_command", args); });
}

// The same through the model tool, as an assistant deletes an item by its
// collection and number.
void BM_step_memory_model_delete_level(benchmark::State& st) {
    StepWindow w(static_cast<int>(st.range(0)));
    w.popup()->accept_edits();
    const kelvara::core::Map args{{"action", kelvara::core::Value("delete")},
                                  {"target", kelvara::core::Value("loadtest")},
                                  {"index", kelvara::core::Value(static_cast<std::int64_t>(st.range(0) / 2))}};
    measure(st, w, [&] { w.call(st, "kelvara_model", args); });
}

// Delete Row on a row in the middle of the Load Test table, and OK.
void BM_step_memory_delete_row_ok(benchmark::State& st) {
    StepWindow w(static_cast<int>(st.range(0)));
    measure(st, w, [&w, &st] {
        w.panel().table()->table()->setCurrentCell(static_cast<int>(st.range(0) / 2), 0);
        QTest::mouseClick(w.panel().table()->action_button(QStringLiteral("Delete Row")), Qt::LeftButton);
        w.popup()->accept_edits();
        QApplication::processEvents();
        w.reopen();
    });
}

void BM_step_memory_scalar_set(benchmark::State& st) {
    StepWindow w(static_cast<int>(st.range(0)));
    w.popup()->accept_edits();
    std::int64_t increments = 10;
    measure(st, w, [&] {
        increments = increments == 10 ? 20 : 10;
        const kelvara::core::Map args{
            {"action", kelvara::core::Value("set")},
            {"values",
             kelvara::core::Value(kelvara::core::Map{{"options.n_increments", kelvara::core::Value(increments)}})}};
        w.call(st, "kelvara_model", args);
    });
}

// One Add Row step each iteration, then its Undo and Redo.
void BM_step_memory_undo_redo(benchmark::State& st) {
    StepWindow w(static_cast<int>(st.range(0)));
    measure(st, w, [&w] {
        w.add_row_and_ok();
        w.win.file_actions().undo();
        w.win.file_actions().redo();
        w.reopen();
    });
}

// Fewer steps than the undo history keeps, so that each one stays.
constexpr int STEPS = 8;

BENCHMARK(BM_step_memory_add_row_ok)->Arg(1000)->Arg(8500)->Arg(30000)->Iterations(STEPS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_step_memory_pipe_add_level)->Arg(1000)->Arg(8500)->Arg(30000)->Iterations(STEPS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_step_memory_pipe_insert_level)->Arg(1000)->Arg(8500)->Arg(30000)->Iterations(STEPS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_step_memory_pipe_delete_level)->Arg(1000)->Arg(8500)->Arg(30000)->Iterations(STEPS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_step_memory_model_delete_level)->Arg(1000)->Arg(8500)->Arg(30000)->Iterations(STEPS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_step_memory_delete_row_ok)->Arg(1000)->Arg(8500)->Arg(30000)->Iterations(STEPS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_step_memory_scalar_set)->Arg(1000)->Arg(8500)->Arg(30000)->Iterations(STEPS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_step_memory_undo_redo)->Arg(1000)->Arg(8500)->Arg(30000)->Iterations(STEPS)->Unit(benchmark::kMillisecond);

}  // namespace
