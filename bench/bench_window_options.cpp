// Opening the program options dialog from the window, as a click does:
// the launcher builds the dialog (the working copy and the baseline that
// Cancel goes back to, the undo and redo history included), shows it with
// its first paint, and closes it; then the window's refill after it. On a
// new project and on a sizeable one (20 sections, 100 load cases) with a
// full undo history. The goal is below 100 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>

#include <string>

#include "core/new_project/blank_project.h"
#include "support/offscreen_app.h"
#include "support/twenty_sections.h"
#include "ui/common/dialogs.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/startup.h"
#include "ui/main_window/tool_launchers.h"

namespace {

using kelvara::ui::main_window::MainWindow;

QApplication& application() {
    QApplication& app = kelvara::bench::offscreen_application();
    static const bool prepared = (kelvara::ui::main_window::prepare_application(app), true);
    (void)prepared;
    return app;
}

// Shows the dialog until it has painted once, then closes it.
class ShowAndClose : public kelvara::ui::common::DialogHost {
public:
    int exec_dialog(QDialog& dialog) override {
        dialog.show();
        QCoreApplication::processEvents();
        dialog.reject();
        return QDialog::Rejected;
    }
    QMessageBox::StandardButton show_message(const kelvara::ui::common::MessageRequest&) override {
        return QMessageBox::Ok;
    }
};

kelvara::core::Project large_project() {
    kelvara::core::Project p = kelvara::core::new_project::blank_project();
    p.is_blank_project = false;
    kelvara::bench::make_twenty_sections(p);
    const kelvara::core::PileHeadLoad load = p.pile_head_loads.front();
    p.pile_head_loads.clear();
    for (int i = 0; i < 100; ++i) {
        kelvara::core::PileHeadLoad c = load;
        c.v1 = 10.0 * (i + 1);
        p.pile_head_loads.push_back(c);
    }
    return p;
}

void open_dialog(benchmark::State& st, MainWindow& window) {
    ShowAndClose host;
    const kelvara::ui::common::ScopedDialogHost scope(host);
    for (auto _ : st) {
        kelvara::ui::main_window::open_options_dialog(window);
        // The dialogs closed meanwhile go with the event loop's next turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void BM_open_options_new_project(benchmark::State& st) {
    application();
    MainWindow window;
    window.show();
    QCoreApplication::processEvents();
    open_dialog(st, window);
}
BENCHMARK(BM_open_options_new_project)->Unit(benchmark::kMillisecond);

void BM_open_options_large_project_full_history(benchmark::State& st) {
    application();
    MainWindow window;
    window.document().project_for_change() = large_project();
    window.refresh_all_from_project(true);
    for (std::size_t i = 0; i < window.document().undo_cap(); ++i) {
        window.file_actions().push_undo();
        window.document().project_for_change().pile_head_loads[50].v1 = 1.0 + static_cast<double>(i);
    }
    window.show();
    QCoreApplication::processEvents();
    open_dialog(st, window);
}
BENCHMARK(BM_open_options_large_project_full_history)->Unit(benchmark::kMillisecond);

}  // namespace
