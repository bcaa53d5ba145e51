// Input tables exactly as tall as their header and rows (at least one row,
// at most a page of them), never stretching vertically; tables whose
// columns all have fixed widths are pinned to those widths, and a table
// with some fixed columns is kept at least wide enough for them.
#pragma once

class QTableView;

namespace kelvara::ui::main_window {

// Dynamic property that marks a table whose look is installed and whose row
// signals keep it fitted.
inline constexpr const char* AUTOFIT_PROPERTY = "_autofit_wired";
inline constexpr int FIT_MIN_ROWS = 1;
inline constexpr int FIT_MAX_ROWS = 14;

// Posts a fit of t for the next turn of the event loop and returns at once.
// The first call for a table also installs the shared table look and keeps
// the table fitted, with this call's limits, whenever rows are inserted into
// or removed from the model it has now. A table destroyed before a posted
// fit runs is skipped.
void fit_table_h(QTableView* t, int min_rows = FIT_MIN_ROWS, int max_rows = FIT_MAX_ROWS);

namespace detail {

// The fit itself, applied at once: fixed height from header, rows and frame;
// width limits from the columns that do not stretch.
void refit_table(QTableView* t, int min_rows, int max_rows);

}  // namespace detail

}  // namespace kelvara::ui::main_window
