// The window's report and text entries: Results ▸ Export Report / Tables
// opens the report builder over the open document, Analysis ▸ View Input
// Text File and View Processor Run Notes show those texts in the text
// viewer, and Results ▸ Text Viewer shows a text file the user picks.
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
void view_input_text(MainWindow& win);
void view_run_notes(MainWindow& win);
void open_text_viewer(MainWindow& win);

}  // namespace kelvara::ui::main_window
