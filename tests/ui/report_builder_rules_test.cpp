// The report builder's window-free rules: the preview's trim and summary
// line, its picture width, the dialog's size, the places of the special
// chart boxes, the proposed file name and the saved message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/dialogs/report_builder/builder_rules.h"

namespace kelvara::ui::dialogs::report_builder {
namespace {

using reports::Block;
using reports::Report;
using reports::Table;

Table table(std::size_t rows) {
    Table t{"T", {"a"}, {}};
    for (std::size_t i = 0; i < rows; ++i) t.rows.push_back(reports::Row{static_cast<std::int64_t>(i)});
    return t;
}

const Table& table_at(const Report& r, std::size_t section, std::size_t block) {
    return std::get<Table>(r[section].blocks[block]);
}

TEST(ReportPreviewTrim, RowsBeyondFortyAndTablesBeyondTwentyAreLeftOutAndCounted) {
    Report r{{"a", "A", {table(40), table(41)}}};
    TrimmedReport t = trim_report(r);
    EXPECT_EQ(table_at(t.report, 0, 0).rows.size(), 40u);
    EXPECT_EQ(table_at(t.report, 0, 1).rows.size(), 40u);
    EXPECT_EQ(t.dropped_rows, 1u);
    EXPECT_EQ(t.dropped_tables, 0u);
    EXPECT_EQ(table_at(r, 0, 1).rows.size(), 41u);  // the report itself is left as it was

    // The 21st table and later ones go whole, wherever they stand; what is
    // no table stays; a section whose blocks all went keeps its place.
    Report many{{"a", "A", {}}, {"b", "B", {}}};
    for (int i = 0; i < 20; ++i) many[0].blocks.emplace_back(table(50));
    many[0].blocks.emplace_back(reports::Paragraph{"after"});
    many[1].blocks = {table(3), table(3), reports::Image{"fig", {1}}};
    t = trim_report(many);
    EXPECT_EQ(t.report.size(), 2u);
    EXPECT_EQ(t.report[0].blocks.size(), 21u);
    EXPECT_EQ(t.report[1].blocks.size(), 1u);
    EXPECT_EQ(t.dropped_tables, 2u);
    EXPECT_EQ(t.dropped_rows, 20u * 10u);
}

TEST(ReportPreviewTrim, TheSummaryLineCountsWhatWillBeExported) {
    // 9 sections, 3 figures, 25 tables of 1480 rows, of which the first 20
    // hold 610 rows beyond their first 40.
    Report r;
    for (int i = 0; i < 9; ++i) r.push_back({"s" + std::to_string(i), "S", {}});
    for (int i = 0; i < 3; ++i) r[8].blocks.emplace_back(reports::Image{"f", {1}});
    for (int i = 0; i < 10; ++i) r[0].blocks.emplace_back(table(40 + 61));
    for (int i = 0; i < 10; ++i) r[1].blocks.emplace_back(table(40));
    for (int i = 0; i < 5; ++i) r[2].blocks.emplace_back(table(14));
    const TrimmedReport t = trim_report(r);
    EXPECT_EQ(t.dropped_rows, 610u);
    EXPECT_EQ(t.dropped_tables, 5u);
    EXPECT_EQ(summary_line(r, t.dropped_rows, t.dropped_tables),
              "9 sections \u00B7 3 figures \u00B7 25 tables \u00B7 1480 rows  \u2014  preview shows the first 40 rows per "
              "table (610 more will be exported)  \u2014  and the first 20 tables (5 more will be exported)");
    // One of a kind is singular; none, as many, plural.
    EXPECT_EQ(summary_line({{"a", "A", {table(1), reports::Image{"f", {1}}}}}, 0, 0),
              "1 section \u00B7 1 figure \u00B7 1 table \u00B7 1 row");
    EXPECT_EQ(summary_line({{"a", "A", {table(2)}}, {"b", "B", {table(0)}}}, 0, 0),
              "2 sections \u00B7 0 figures \u00B7 2 tables \u00B7 2 rows");
    EXPECT_EQ(summary_line({}, 0, 3), "0 sections \u00B7 0 figures \u00B7 0 tables \u00B7 0 rows  \u2014  and the first "
                                      "20 tables (3 more will be exported)");
}

TEST(ReportBuilderRules, PictureWidthDialogSizeAndNames) {
    EXPECT_EQ(preview_image_width(500), 520);
    EXPECT_EQ(preview_image_width(700), 650);
    EXPECT_EQ(preview_image_width(1200), 860);
    EXPECT_EQ(dialog_size(std::pair{1920, 1040}), (std::pair{1280, 820}));
    EXPECT_EQ(dialog_size(std::pair{1366, 728}), (std::pair{1280, 648}));
    EXPECT_EQ(dialog_size(std::pair{1100, 700}), (std::pair{1020, 620}));
    EXPECT_EQ(dialog_size(std::nullopt), (std::pair{1180, 760}));
    EXPECT_EQ(proposed_name(std::nullopt, "docx"), "kelvara_report.docx");
    EXPECT_EQ(proposed_name(std::string("/work/Pile A.kelv"), "pdf"), "Pile A.pdf");
    EXPECT_EQ(proposed_name(std::string("/work/.hidden"), "xlsx"), ".hidden.xlsx");
    EXPECT_EQ(saved_message(std::nullopt, "/r.docx"), "Saved:\n/r.docx");
    EXPECT_EQ(saved_message(1, "/r.xlsx"), "Saved (1 table):\n/r.xlsx");
    EXPECT_EQ(saved_message(0, "/r.xlsx"), "Saved (0 tables):\n/r.xlsx");
    EXPECT_EQ(saved_message(4, "/r.xlsx"), "Saved (4 tables):\n/r.xlsx");
}

TEST(ReportBuilderRules, LongSpecialChartTitlesTakeARowOfTheirOwn) {
    const std::vector<std::string> titles = {std::string(18, 'a'), std::string(30, 'b'), std::string(20, 'c'),
                                             std::string(24, 'd'), std::string(24, 'e')};
    EXPECT_EQ(special_chart_places(titles),
              (std::vector<GridPlace>{{0, 0, 1}, {1, 0, 2}, {2, 0, 1}, {2, 1, 1}, {3, 0, 1}}));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::report_builder
