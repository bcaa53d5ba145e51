// The main window with one of the examples open in the light style,
// maximised and laid out, for the tests of what a step pop-up shows.
#pragma once

#include <filesystem>
#include <string>

#include <QApplication>
#include <QCoreApplication>

#include "core/batch/batch.h"
#include "drawing/common/palette.h"
#include "ui/common/stylesheet.h"
#include "ui/main_window/main_window.h"

namespace kelvara::testing {

// A few turns of the event loop: what a showing or a choice lays out.
inline void settle_events() {
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
}

// Opens examples/<file> in win, shown maximised.
inline void open_example_maximised(ui::main_window::MainWindow& win, const std::string& file) {
    qApp->setStyleSheet(ui::common::build_qss(drawing::common::light_palette()));
    const std::filesystem::path examples =
        std::filesystem::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";
    win.document().project_for_change() = core::batch::load_project((examples / file).string());
    win.refresh_all_from_project(true);
    win.showMaximized();
    settle_events();
}

}  // namespace kelvara::testing
