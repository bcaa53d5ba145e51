// File ▸ Save LRFD Combos… and Load LRFD Combos…: the open project's LRFD
// load combinations in a file of their own, so that a set (a design code's
// standard set, say) can be reused in other projects.
#pragma once

namespace kelvara::ui::main_window {

class MainWindow;

// Writes the project's combinations to a file the user names. Says every
// outcome itself; the project, its undo history and its modified flag stay.
void save_lrfd_combinations(MainWindow& win);

// Replaces the project's combinations by those of a file the user picks, as
// one undoable edit. A file that cannot be read, holds no list of
// combinations or an empty one is reported and changes nothing.
void load_lrfd_combinations(MainWindow& win);

}  // namespace kelvara::ui::main_window
