// The window's launchers of the program options dialog, the tools and the
// text views: each builds a new dialog, runs it and brings what it handed
// back into the project as one undo step. The tools work on copies, so a
// tool closed without a change leaves the project, the history and the
// results alone, and a change made meanwhile through the command line or
// the window pipe is kept whatever the tool's outcome.
#pragma once

#include <QString>

class QWidget;

namespace kelvara::ui::main_window {

class MainWindow;

inline constexpr const char* TEXT_VIEWER_TITLE = "Text Viewer";
inline constexpr const char* TEXT_FILE_FILTER = "Text & data files (*.txt *.kelv *.dat *.out);;All files (*.*)";
inline constexpr const char* INPUT_TEXT_TITLE = "Input Data (Text)";
inline constexpr const char* RUN_NOTES_TITLE = "Processor Run Notes";

// The program options dialog over the window's project; afterwards the
// toolbar, the mode read-out and the step gating follow the options, and
// after OK the open step pop-ups take their snapshots anew.
void open_options_dialog(MainWindow& win);

void open_calculator(MainWindow& win);
// The battered pile load calculator: the load cases it changed become one
// undo step; what it remembers lives as long as the window.
void open_battered(MainWindow& win);
// The custom rebar catalogue: a save is recorded as its command, and results
// whose sections use custom bars are dropped.
void open_custom_rebar(MainWindow& win);
void open_batch(MainWindow& win);
// The axial thrusts: an accepted change is one undo step; Cancel changes
// nothing.
void open_axial_thrust(MainWindow& win, bool factored = false, QWidget* parent = nullptr);
void open_input_text(MainWindow& win);
void open_run_notes(MainWindow& win);
// Asks for a file (from the project file's folder) and shows it read-only;
// a file the viewer refuses (missing, not text, larger than its limit) is
// named in a "Text Viewer" box. path: the file, without asking.
void open_text_viewer(MainWindow& win, const QString& path = {});

}  // namespace kelvara::ui::main_window
