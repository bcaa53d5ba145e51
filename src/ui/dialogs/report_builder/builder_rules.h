// The report builder's rules that need no widget: the preview's trim of a
// long report and its summary line, the preview's picture width, the
// dialog's size on a screen, the grid places of the special-analysis chart
// boxes, the proposed file name of an export and the words of its saved
// message.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reports/content/report_model.h"

namespace kelvara::ui::dialogs::report_builder {

// The most rows of one table, and the most tables, the preview shows.
inline constexpr std::size_t MAX_PREVIEW_ROWS = 40;
inline constexpr std::size_t MAX_PREVIEW_TABLES = 20;

struct TrimmedReport {
    reports::Report report;       // the sections, each with its kept blocks
    std::size_t dropped_rows = 0;   // rows beyond the limit of a shown table
    std::size_t dropped_tables = 0; // whole tables beyond the table limit
};

// A copy that keeps every section and every paragraph, heading and picture,
// the first max_tables tables of the report (counted over the whole report)
// and of each the first max_rows rows. The report is left as it is.
TrimmedReport trim_report(const reports::Report& report, std::size_t max_rows = MAX_PREVIEW_ROWS,
                          std::size_t max_tables = MAX_PREVIEW_TABLES);

// "<n> section · <n> figure · <n> table · <n> row" of the whole report, then
// the notes of what the preview leaves out and that it will be exported.
std::string summary_line(const reports::Report& report, std::size_t dropped_rows, std::size_t dropped_tables,
                         std::size_t max_rows = MAX_PREVIEW_ROWS, std::size_t max_tables = MAX_PREVIEW_TABLES);

// The figure width of the preview for a viewport width: width - 50, held
// within 520 to 860 pixels.
int preview_image_width(int viewport_width);

// The dialog's size: 1280 × 820 at most, else the screen's available area
// less 80 pixels each way; 1180 × 760 without a screen.
std::pair<int, int> dialog_size(std::optional<std::pair<int, int>> available);

// (row, column, column span) of each special chart box in the grid, from
// the chart titles in order: a title longer than 24 characters takes a row
// of its own, shorter ones pair up.
struct GridPlace {
    int row = 0;
    int column = 0;
    int span = 1;
    bool operator==(const GridPlace&) const = default;
};
std::vector<GridPlace> special_chart_places(const std::vector<std::string>& titles);

// The proposed name of an export: the open project's file name without its
// extension, else "kelvara_report", then "." and ext; no folder.
std::string proposed_name(const std::optional<std::string>& project_file, std::string_view ext);

// "Saved:", or "Saved (N tables):" when the writer counted its tables, a
// line break and the path.
std::string saved_message(std::optional<int> tables, const std::string& path);

}  // namespace kelvara::ui::dialogs::report_builder
