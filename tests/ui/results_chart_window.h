// A window with one of the examples run and its Results step shown, as a
// person gets there: the project opened, F9, the Results step.
#pragma once

#include <filesystem>
#include <string>

#include <QAction>
#include <gtest/gtest.h>

#include "core/batch/batch.h"
#include "run_action_support.h"
#include "support/temp_dir.h"
#include "tools_test_support.h"
#include "ui/canvas/plot_view.h"
#include "ui/common/dialogs.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/results/results_panel.h"

namespace kelvara::ui::test {

struct ResultsChartWindow {
    kelvara::testing::TempDir folder;
    kelvara::testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", folder.str().c_str()};
    ScriptedHost host;
    common::ScopedDialogHost scope{host};
    main_window::MainWindow win;

    // Where the project comes from: the examples, or the tests' own data.
    enum class From { examples, test_data };

    explicit ResultsChartWindow(const std::string& example, From from = From::examples) {
        const std::filesystem::path data(KELVARA_TEST_DATA);
        const std::filesystem::path dir = from == From::examples ? data.parent_path().parent_path() / "examples" : data;
        win.document().project_for_change() = core::batch::load_project((dir / example).string());
        win.refresh_all_from_project(true);
        win.resize(1280, 860);
        win.show();
    }
    // Runs the project and shows its Results step; the chart, none where
    // the window has no run action.
    canvas::PlotView* run_and_show_chart() {
        QAction* f9 = f9_action(win);
        if (f9 == nullptr) return nullptr;
        f9->trigger();
        win.step_popups().set_active(main_window::Step::results);
        settle();
        return dynamic_cast<panels::ResultsPanel&>(win.panel(main_window::Step::results)).plot_view();
    }
};

}  // namespace kelvara::ui::test
