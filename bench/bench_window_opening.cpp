// Opening things in the main window on a project of 1,000, 8,500 and 30,000
// load-test levels with 40-row profiles, each measured on the window's
// thread, the worst of three times: "hold_ms" is the longest the thread
// went without turning its event loop (it could neither paint nor take
// input), "first_turn_ms" the time to its first turn (the first paint),
// "action_ms" the whole action until it returned (the benchmark's time adds
// 200 ms in which what the action left to the event loop is done and
// measured too).
// (a) File > Open of the project's file (55 MB at 8,500 levels, 193 MB at
//     30,000), the window's project as large before.
// (b) F9 (Run Analysis), its boxes answered with OK.
// (c) The Load Test pop-up opened, right after File > Open (its first
//     opening, which makes it), and opened again once closed; with how
//     many times Qt measured a table column over its rows
//     ("columns_measured") and how many rows the table wrote
//     ("rows_filled") meanwhile. File > Open counts the rows it wrote too.
//     On the off-screen platform's own 800x600 screen, which the pop-up
//     does not fit (it scrolls), and, "Wide", with the window on a
//     1280x720 screen beside it.
// (d) Each other data step's pop-up that the project opens (Slope,
//     Modifiers and Resistance stay closed in it) opened three times right
//     after File > Open, the first of which makes it, and closed with OK
//     each time ("ok_hold_ms" the longest hold of the OK); on the 800x600
//     screen.
// (e) The file dialog of File > Export PNG, right after File > Open, and of
//     the Report Builder's Export Word, each shown and cancelled.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QScreen>
#include <QWindow>

#include "core/project/project_file.h"
#include "support/history_window.h"
#include "support/load_test_levels.h"
#include "support/window_hold.h"
#include "ui/common/dialogs.h"
#include "ui/dialogs/report_builder/report_builder_dialog.h"
#include "ui/dialogs/report_builder/report_builder_host.h"
#include "ui/document/project_document.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/png_export.h"
#include "ui/main_window/report_entries.h"
#include "ui/form_kit/data_table.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/load_test/load_test_panel.h"
#include "ui/runs/analysis_run.h"

namespace {

using kelvara::bench::WindowHold;
using kelvara::ui::main_window::MainWindow;
using kelvara::ui::main_window::Step;
namespace fs = std::filesystem;

// The benchmarks' application, on two off-screen screens: the platform's
// usual 800x600 one first, where windows come up, and a 1280x720 one to its
// right.
QApplication& two_screen_application() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    const fs::path config = kelvara::bench::history_folder() / "screens.json";
    std::ofstream(config) << R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true, "screens": [
        {"name": "OffscreenScreen", "x": 0, "y": 0, "width": 800, "height": 600,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "WideScreen", "x": 800, "y": 0, "width": 1280, "height": 720,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    static const std::string platform = "offscreen:configfile=" + config.string();
    return kelvara::bench::offscreen_application(platform.c_str());
}

// The 1280x720 screen, or none when the platform did not make it.
QScreen* wide_screen() {
    for (QScreen* s : QGuiApplication::screens()) {
        if (s->geometry().size() == QSize(1280, 720)) return s;
    }
    return nullptr;
}

kelvara::core::Project levels_project(int levels) {
    kelvara::core::Project p = kelvara::bench::layered_sand_clay();
    kelvara::testing::add_load_test_levels(p, levels);
    return p;
}

// Shows dialog modal, as its run shows it, lets the window handle that
// showing, then cancels it; the time it was on screen.
WindowHold::Clock::time_point show_and_cancel(QDialog& dialog) {
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QApplication::processEvents();
    const WindowHold::Clock::time_point shown = WindowHold::Clock::now();
    dialog.done(QDialog::Rejected);
    QApplication::processEvents();
    return shown;
}

// Answers every box with OK and cancels every dialog once shown, noting
// when the first was on screen.
class AnswerOk : public kelvara::ui::common::DialogHost {
public:
    int exec_dialog(QDialog& dialog) override {
        const WindowHold::Clock::time_point shown = show_and_cancel(dialog);
        if (!asked) asked = shown;
        return QDialog::Rejected;
    }
    QMessageBox::StandardButton show_message(const kelvara::ui::common::MessageRequest&) override {
        return QMessageBox::Ok;
    }
    std::optional<WindowHold::Clock::time_point> asked;
};

const fs::path& project_file(int levels);

// The window with the project of `levels` levels opened from its file, as
// File > Open leaves it: the measurement of its saved size is under way
// beside the window.
struct TwoScreens {
    TwoScreens() { two_screen_application(); }
};

struct Window : TwoScreens, kelvara::bench::HistoryWindow {
    explicit Window(int levels) : HistoryWindow([](kelvara::ui::document::ProjectDocument&) {}), levels(levels) {
        if (levels > 0) reopen();
    }
    void reopen() {
        if (!win.file_actions().open(QString::fromStdString(project_file(levels).string())))
            throw std::runtime_error("the project did not open");
        QApplication::processEvents();
    }
    // Puts the window on the 1280x720 screen, where its pop-ups then open.
    bool to_wide_screen() {
        QScreen* wide = wide_screen();
        if (wide == nullptr) return false;
        win.winId();
        win.windowHandle()->setScreen(wide);
        win.move(wide->availableGeometry().topLeft());
        QApplication::processEvents();
        return win.screen() == wide;
    }
    AnswerOk answers;
    kelvara::ui::common::ScopedDialogHost scope{answers};
    int levels;
};

const kelvara::ui::form_kit::DataTable& level_table(MainWindow& win) {
    return *dynamic_cast<kelvara::ui::panels::LoadTestPanel&>(win.panel(Step::load_test)).table();
}

// What the level table did during one action, the most of the iterations.
struct TableWork {
    explicit TableWork(MainWindow& win)
        : table(level_table(win)), measured(table.columns_measured()), filled(table.rows_filled()) {}
    void report(benchmark::State& st) const {
        const auto most = [&st](const char* name, std::uint64_t n) {
            st.counters[name] = std::max(st.counters[name].value, static_cast<double>(n));
        };
        most("columns_measured", table.columns_measured() - measured);
        most("rows_filled", table.rows_filled() - filled);
    }
    const kelvara::ui::form_kit::DataTable& table;
    std::uint64_t measured;
    std::uint64_t filled;
};

// The worst of the iterations: the first opening of a pop-up, which makes
// it, counts as much as the later ones.
void report(benchmark::State& st, const WindowHold& hold) {
    const auto worst = [&st](const char* name, double ms) {
        st.counters[name] = std::max(st.counters[name].value, ms);
    };
    worst("hold_ms", hold.longest_ms());
    worst("first_turn_ms", hold.first_turn_ms());
    worst("action_ms", hold.total_ms());
}

// The project file of `levels` levels, written once in the history's folder.
const fs::path& project_file(int levels) {
    static std::map<int, fs::path> files;
    auto [it, fresh] = files.try_emplace(levels);
    if (fresh) {
        it->second = kelvara::bench::history_folder() / ("levels_" + std::to_string(levels) + ".kelv");
        std::ofstream(it->second) << kelvara::core::project::project_map_to_text(
            kelvara::core::Value(kelvara::core::project::to_dict(levels_project(levels))));
    }
    return it->second;
}

void BM_FileOpen(benchmark::State& st) {
    const int levels = static_cast<int>(st.range(0));
    Window w(0);
    const QString path = QString::fromStdString(project_file(levels).string());
    WindowHold hold;
    for (auto _ : st) {
        const TableWork work(w.win);
        hold.measure([&] {
            if (!w.win.file_actions().open(path)) st.SkipWithError("the file did not open");
        });
        st.PauseTiming();
        work.report(st);
        if (w.win.document().project().load_test.points.size() != static_cast<std::size_t>(levels))
            st.SkipWithError("the levels did not arrive");
        report(st, hold);
        st.ResumeTiming();
    }
    st.counters["MB"] = static_cast<double>(fs::file_size(project_file(levels))) / 1e6;
}

void BM_RunAnalysis(benchmark::State& st) {
    Window w(static_cast<int>(st.range(0)));
    WindowHold hold;
    for (auto _ : st) {
        hold.measure([&] { kelvara::ui::runs::run_analysis(w.win.services()); });
        st.PauseTiming();
        if (!w.win.document().load_cases()) st.SkipWithError("the run stored no results");
        report(st, hold);
        w.win.document().edit([](kelvara::core::Project& p) { p.options.n_increments = p.options.n_increments; });
        st.ResumeTiming();
    }
}

void BM_LoadTestPopup(benchmark::State& st) {
    Window w(static_cast<int>(st.range(0)));
    if (st.range(1) != 0 && !w.to_wide_screen()) st.SkipWithError("no 1280x720 screen");
    WindowHold hold;
    for (auto _ : st) {
        const TableWork work(w.win);
        hold.measure([&] {
            w.win.step_popups().set_active(Step::load_test);
            QApplication::processEvents();
        });
        st.PauseTiming();
        report(st, hold);
        work.report(st);
        auto* popup = dynamic_cast<kelvara::ui::main_window::StepPanelPopup*>(w.win.step_popups().popup(Step::load_test));
        if (popup == nullptr || !popup->isVisible()) st.SkipWithError("the pop-up did not open");
        else if (popup->screen() != w.win.screen()) st.SkipWithError("the pop-up opened on another screen");
        else popup->accept_edits();
        w.reopen();
        st.ResumeTiming();
    }
}

void BM_LoadTestPopupAgain(benchmark::State& st) {
    Window w(static_cast<int>(st.range(0)));
    if (st.range(1) != 0 && !w.to_wide_screen()) st.SkipWithError("no 1280x720 screen");
    const auto popup = [&w] {
        return dynamic_cast<kelvara::ui::main_window::StepPanelPopup*>(w.win.step_popups().popup(Step::load_test));
    };
    w.win.step_popups().set_active(Step::load_test);
    QApplication::processEvents();
    popup()->accept_edits();
    QApplication::processEvents();
    WindowHold hold;
    for (auto _ : st) {
        const TableWork work(w.win);
        hold.measure([&] {
            w.win.step_popups().set_active(Step::load_test);
            QApplication::processEvents();
        });
        st.PauseTiming();
        report(st, hold);
        work.report(st);
        if (!popup()->isVisible()) st.SkipWithError("the pop-up did not open");
        else popup()->accept_edits();
        QApplication::processEvents();
        st.ResumeTiming();
    }
}

void BM_StepPopup(benchmark::State& st) {
    Window w(static_cast<int>(st.range(0)));
    const auto step = static_cast<Step>(st.range(1));
    WindowHold hold;
    for (auto _ : st) {
        hold.measure([&] {
            w.win.step_popups().set_active(step);
            QApplication::processEvents();
        });
        st.PauseTiming();
        report(st, hold);
        auto* popup = dynamic_cast<kelvara::ui::main_window::StepPanelPopup*>(w.win.step_popups().popup(step));
        if (popup == nullptr || !popup->isVisible()) {
            st.SkipWithError("the pop-up did not open (the step is closed in this project)");
            break;
        }
        hold.measure([&] { popup->accept_edits(); });
        st.counters["ok_hold_ms"] = std::max(st.counters["ok_hold_ms"].value, hold.longest_ms());
        if (popup->isVisible()) {
            st.SkipWithError("OK left the pop-up open");
            break;
        }
        st.ResumeTiming();
    }
}

// Time to the file dialog: the action is over once it is asked for.
void to_dialog(benchmark::State& st, const WindowHold& hold, const std::optional<WindowHold::Clock::time_point>& asked,
               WindowHold::Clock::time_point start) {
    if (!asked) {
        st.SkipWithError("no file dialog was asked for");
        return;
    }
    st.counters["to_dialog_ms"] = std::max(st.counters["to_dialog_ms"].value,
                                           std::chrono::duration<double, std::milli>(*asked - start).count());
    report(st, hold);
}

void BM_ExportPngDialog(benchmark::State& st) {
    Window w(static_cast<int>(st.range(0)));
    WindowHold hold;
    for (auto _ : st) {
        w.answers.asked.reset();
        const auto start = WindowHold::Clock::now();
        hold.measure([&] { kelvara::ui::main_window::export_png(w.win); });
        st.PauseTiming();
        to_dialog(st, hold, w.answers.asked, start);
        w.reopen();
        st.ResumeTiming();
    }
}

void BM_ReportExportDialog(benchmark::State& st) {
    Window w(static_cast<int>(st.range(0)));
    kelvara::ui::runs::run_analysis(w.win.services());
    const auto host = kelvara::ui::main_window::report_builder_host(w.win);
    kelvara::ui::dialogs::report_builder::ReportBuilderDialog dialog(*host, &w.win);
    dialog.show();
    QApplication::processEvents();
    std::optional<WindowHold::Clock::time_point> asked;
    // The toolkit's file dialog, as its static question makes it.
    dialog.set_save_name_question([&asked](QWidget* parent, const QString& caption, const QString& proposed,
                                           const QString& filter) {
        QFileDialog files(parent, caption, proposed, filter);
        files.setAcceptMode(QFileDialog::AcceptSave);
        asked = show_and_cancel(files);
        return QString();
    });
    WindowHold hold;
    for (auto _ : st) {
        asked.reset();
        const auto start = WindowHold::Clock::now();
        hold.measure([&] { dialog.export_word(); });
        st.PauseTiming();
        to_dialog(st, hold, asked, start);
        st.ResumeTiming();
    }
}

#define LEVELS Arg(1000)->Arg(8500)->Arg(30000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_FileOpen)->LEVELS;
BENCHMARK(BM_RunAnalysis)->LEVELS;
// The pop-up's benchmarks: levels, and the screen (0 the 800x600 one, 1 the 1280x720).
#define POPUP_LEVELS                                                                                              \
    ArgNames({"levels", "wide"})->ArgsProduct({{1000, 8500, 30000}, {0, 1}})->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_LoadTestPopup)->POPUP_LEVELS;
BENCHMARK(BM_LoadTestPopupAgain)->POPUP_LEVELS;
BENCHMARK(BM_StepPopup)
    ->ArgNames({"levels", "step"})
    ->ArgsProduct({{1000, 8500, 30000},
                   {static_cast<int>(Step::project), static_cast<int>(Step::options), static_cast<int>(Step::sections),
                    static_cast<int>(Step::geometry), static_cast<int>(Step::soil_params), static_cast<int>(Step::assign),
                    static_cast<int>(Step::output_depths), static_cast<int>(Step::loading)}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ExportPngDialog)->LEVELS;
BENCHMARK(BM_ReportExportDialog)->LEVELS;

}  // namespace
