/*
 * Holds the preview's limits and wording, and the layout and naming arithmetic of the report
 * builder, as functions without shared state. trim_report and summary_line belong together: the
 * line takes the untrimmed report for its totals and the dropped counts of the trimmed one for its
 * notes, so both need the same limits. The other functions stand alone.
 */
#include "ui/dialogs/report_builder/builder_rules.h"

#include <algorithm>
#include <variant>

#include "core/file_safety/file_safety.h"

namespace kelvara::ui::dialogs::report_builder {

namespace {

// Counts the bytes that do not continue a UTF-8 sequence (10xxxxxx), so a two-byte letter such as
// ρ counts once.
std::size_t code_points(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

TrimmedReport trim_report(const reports::Report& report, std::size_t max_rows, std::size_t max_tables) {
    TrimmedReport out;
    std::size_t tables = 0;
    for (const reports::Section& section : report) {
        reports::Section kept{section.key, section.title, {}};
        for (const reports::Block& block : section.blocks) {
            const auto* table = std::get_if<reports::Table>(&block);
            if (table == nullptr) {
                kept.blocks.push_back(block);
                continue;
            }
            // The counter runs on across sections. With a limit of 20 the 21st table is left out
            // whole, and its rows are not added to dropped_rows.
            if (++tables > max_tables) {
                ++out.dropped_tables;
                continue;
            }
            if (table->rows.size() <= max_rows) {
                kept.blocks.push_back(block);
                continue;
            }
            // A table of 55 rows with a limit of 40 adds 15 here and keeps its title, headers and
            // first 40 rows.
            out.dropped_rows += table->rows.size() - max_rows;
            reports::Table shortened{table->title, table->headers,
                                     {table->rows.begin(), table->rows.begin() + static_cast<std::ptrdiff_t>(max_rows)}};
            kept.blocks.emplace_back(std::move(shortened));
        }
        out.report.push_back(std::move(kept));
    }
    return out;
}

std::string summary_line(const reports::Report& report, std::size_t dropped_rows, std::size_t dropped_tables,
                         std::size_t max_rows, std::size_t max_tables) {
    std::size_t figures = 0, tables = 0, rows = 0;
    for (const reports::Section& section : report)
        for (const reports::Block& block : section.blocks) {
            if (std::holds_alternative<reports::Image>(block)) ++figures;
            if (const auto* table = std::get_if<reports::Table>(&block)) {
                ++tables;
                rows += table->rows.size();
            }
        }
    const std::string dot = " \u00B7 ";
    const std::string dash = "  \u2014  ";
    // Only exactly one takes the singular: "0 tables", "1 table", "2 tables".
    const auto counted = [](std::size_t n, const char* noun) {
        return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
    };
    std::string line = counted(report.size(), "section") + dot + counted(figures, "figure") + dot +
                       counted(tables, "table") + dot + counted(rows, "row");
    if (dropped_rows != 0)
        line += dash + "preview shows the first " + std::to_string(max_rows) + " rows per table (" +
                std::to_string(dropped_rows) + " more will be exported)";
    if (dropped_tables != 0)
        line += dash + "and the first " + std::to_string(max_tables) + " tables (" + std::to_string(dropped_tables) +
                " more will be exported)";
    return line;
}

// A viewport of 800 gives 750, one of 500 is raised to 520 and one of 1000 is held at 860.
int preview_image_width(int viewport_width) { return std::max(520, std::min(860, viewport_width - 50)); }

std::pair<int, int> dialog_size(std::optional<std::pair<int, int>> available) {
    if (!available) return {1180, 760};
    // Each side is limited by itself: an available area of 1366 × 768 gives 1280 × 688.
    return {std::min(1280, available->first - 80), std::min(820, available->second - 80)};
}

// Fills a grid of two columns from the top, with row and column naming the next free place. Titles
// that are short, long, short give (0, 0, 1), (1, 0, 2) and (2, 0, 1).
std::vector<GridPlace> special_chart_places(const std::vector<std::string>& titles) {
    std::vector<GridPlace> places;
    int row = 0, column = 0;
    for (const std::string& title : titles) {
        if (code_points(title) > 24) {
            // A half-filled row is closed first, since the wide box needs both columns; its second
            // place stays empty to keep the titles in order.
            if (column == 1) {
                ++row;
                column = 0;
            }
            places.push_back({row, 0, 2});
            ++row;
            continue;
        }
        places.push_back({row, column, 1});
        if (column == 0) {
            column = 1;
        } else {
            ++row;
            column = 0;
        }
    }
    return places;
}

std::string proposed_name(const std::optional<std::string>& project_file, std::string_view ext) {
    std::string stem = "kelvara_report";
    if (project_file && !project_file->empty()) {
        stem = core::file_safety::detail::file_name_of(*project_file);
        // The extension is the part from the last dot that does not lead
        // the name.
        const std::size_t dot = stem.rfind('.');
        // Some character other than a dot must come before the last dot. So "a.b.json" becomes
        // "a.b", while ".json" keeps its whole name instead of becoming empty.
        if (dot != std::string::npos && stem.find_first_not_of('.') < dot) stem.erase(dot);
    }
    return stem + "." + std::string(ext);
}

std::string saved_message(std::optional<int> tables, const std::string& path) {
    std::string head = "Saved";
    // A count of zero is still written, as "(0 tables)"; only a missing count leaves the brackets
    // out.
    if (tables) head += " (" + std::to_string(*tables) + " table" + (*tables == 1 ? "" : "s") + ")";
    return head + ":\n" + path;
}

}  // namespace kelvara::ui::dialogs::report_builder
