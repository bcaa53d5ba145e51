// The window's report entry: Results ▸ Export Report / Tables opens the
// report builder over the open document.
#pragma once

#include <memory>

namespace kelvara::ui::dialogs::report_builder {
class ReportBuilderHost;
}

namespace kelvara::ui::main_window {

class MainWindow;

// What the report builder reads of the window: the document's project and
// results, its file, the 3D camera, the window's background model check,
// status bar, command history and save-name completion.
std::unique_ptr<dialogs::report_builder::ReportBuilderHost> report_builder_host(MainWindow& win);

void open_report_export(MainWindow& win);

}  // namespace kelvara::ui::main_window
