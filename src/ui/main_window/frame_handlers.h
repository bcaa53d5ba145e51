// Handlers the menus, the toolbar and the status bar call: the run, the
// focus-aware undo and redo, the edit menu's state, the command window's
// switch and place, the layout reset, and the notice of an entry whose tool
// this build does not have.
#pragma once

#include <QString>

namespace kelvara::ui::main_window {

class MainWindow;

// The factor of one Zoom In step; Zoom Out divides by it.
inline constexpr double ZOOM_STEP = 1.2;

// An entry whose tool is not part of this build says so in the status bar.
void not_yet_available(MainWindow& win, const QString& entry);

// Analysis ▸ Run Analysis and the toolbar's Run: checks the open pop-ups'
// drafts first, as every run does.
void run_analysis(MainWindow& win);

// Edit ▸ Undo and Redo: a focused, enabled single-line or plain multi-line
// editor undoes its own typing; otherwise the project is undone.
void undo_smart(MainWindow& win);
void redo_smart(MainWindow& win);

// Undo and Redo are enabled while the document has a step to take back or
// to take again.
void sync_edit_menu(MainWindow& win);

// The status bar's "Command" toggle handler: shows the command window at
// the canvas' right edge or hides it, then brings the Window menu's check
// in line.
void toggle_command(MainWindow& win, bool on);
// Window ▸ Command Line: only sets the toggle, whose handler does the rest.
void toggle_command_from_menu(MainWindow& win, bool on);
// Places the command window against the canvas' right edge; nothing while
// the canvas is not visible.
void place_command_window(MainWindow& win);
// The command window, when shown, stays against the canvas' right edge as
// the window moves or resizes.
void follow_canvas_edge(MainWindow& win);
// Window ▸ Reset Layout: the sidebar back on, every step pop-up back to its
// size hint, the command window placed again and the canvas fitted.
void reset_layout(MainWindow& win);
// Hides the command window through the status bar's toggle, so that the
// toggle and the menu item follow.
void switch_command_window_off(MainWindow& win);

}  // namespace kelvara::ui::main_window
