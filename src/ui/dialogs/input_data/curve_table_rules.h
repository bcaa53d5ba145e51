// What the curve table dialog decides without widgets: whether its table
// gets a chart, the dialog's first size, the axis title of a column and the
// points the chart draws from the rows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QSize>
#include <QString>

#include "ui/form_kit/table_columns.h"

namespace kelvara::ui::dialogs::input_data {

// A chart of the second column against the first: at least two columns and
// both of the first two numeric.
bool table_has_chart(const std::vector<form_kit::Column>& columns);

// The first size of the dialog: 300 × 380 below two columns; 460 × 420 with
// a chart; otherwise 100 pixels per column plus 200, at most the available
// width of the screen less 80 but never less than 900, and 460 high. A
// dialog without screen counts 1600 pixels of available width.
QSize curve_table_size(std::size_t column_count, bool has_chart, std::optional<int> available_width);

// The column's header, with " (suffix)" when its unit has a suffix in system.
QString column_title(const form_kit::Column& column, const std::string& system);

// The chart's points: per row (x, y) of the first two columns' fields times
// their display factors, rows whose x or y is no finite number left out,
// then sorted by x with rows of equal x in table order.
std::vector<std::pair<double, double>> chart_points(const form_kit::RowList& rows,
                                                    const std::vector<form_kit::Column>& columns,
                                                    const std::string& system);

}  // namespace kelvara::ui::dialogs::input_data
