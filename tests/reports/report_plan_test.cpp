// The report plan: the cover rows and notes from the project section, the
// numbering of sections and sub-headings, and the contents entries.
#include "reports/content/report_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/common/export_common.h"

namespace kelvara::reports {
namespace {

// The header pair is the same in every table built here, so the tests vary only the title and the
// rows. Leaving the rows out gives a table that can matter through its title alone.
Table report_plan_table(std::string title, std::vector<Row> rows = {}) { return Table{std::move(title), {"a", "b"}, std::move(rows)}; }

Row row(std::string label, Cell value) { return Row{std::move(label), std::move(value)}; }

// Folds level and label into one string, so a single vector comparison catches a wrong level, text
// or order: level 2 with label "1.1 C" becomes "2|1.1 C".
std::vector<std::string> labels(const std::vector<ContentsEntry>& entries) {
    std::vector<std::string> out;
    for (const ContentsEntry& e : entries) out.push_back(std::to_string(e.level) + "|" + e.label);
    return out;
}

// A section with no blocks still takes a number: "soils" is empty and is 1, which makes "loads" 2.
TEST(PlanReport, WithoutAProjectSectionTheFirstSectionIsOne) {
    const Report report = {{"soils", "Soils", {}}, {"loads", "Loading", {Paragraph{"x"}}}};
    const ReportPlan plan = plan_report(report);
    EXPECT_TRUE(plan.cover_rows.empty());
    EXPECT_EQ(plan.notes, "");
    ASSERT_EQ(plan.body.size(), 2u);
    EXPECT_EQ(plan.body[0].key, "soils");
    EXPECT_EQ(plan.body[0].number, "1");
    EXPECT_EQ(plan.body[0].title, "Soils");
    EXPECT_TRUE(plan.body[0].subs.empty());
    EXPECT_EQ(plan.body[1].number, "2");
    // The plan points at the report's own blocks.
    EXPECT_EQ(plan.body[1].blocks, &report[1].blocks);
}

// The project section stands between two others to show that its place does not matter. Its rows
// are gathered from both tables, while the paragraph between them leaves no trace in the plan.
TEST(PlanReport, ProjectRowsGoToTheCoverAndTheNotesRowToTheNotes) {
    const Report report = {
        {"options", "Options", {}},
        {"project",
         "Project Information",
         {report_plan_table("Project", {row("Project Title", std::string("T")), row("Notes", std::string("N")),
                            row("Client", std::string("\u2014")), row("Engineer", std::string()), Row{std::string("One")},
                            row("Nothing", std::monostate{}), row("Piles", Num{3.0, "3"}),
                            row("Count", std::int64_t{4})}),
          Paragraph{"never printed"},
          report_plan_table("More", {row("NOTES", std::string("later notes")), row("Site", std::string("S"))})}},
        {"soils", "Soils", {}},
    };
    const ReportPlan plan = plan_report(report);
    // A dash, an empty text, an empty cell and a row with a label only give no cover row. A Num
    // shows its text and a whole number its digits, and rows of the second table follow those of
    // the first.
    const std::vector<CoverRow> want = {{"Project Title", "T"}, {"Piles", "3"}, {"Count", "4"}, {"Site", "S"}};
    EXPECT_EQ(plan.cover_rows, want);
    // The label matches in either case, and the later row replaces "N" rather than adding to it.
    EXPECT_EQ(plan.notes, "later notes");
    ASSERT_EQ(plan.body.size(), 2u);
    EXPECT_EQ(plan.body[0].key, "options");
    EXPECT_EQ(plan.body[1].key, "soils");
    // Numbers count the sections kept in the body, so the third section of the report is number 2.
    EXPECT_EQ(plan.body[1].number, "2");
}

// The key alone takes the section out of the body; no table is needed for that.
TEST(PlanReport, AProjectSectionWithoutRowsIsStillLeftOutOfTheBody) {
    const Report report = {{"project", "Project", {Paragraph{"p"}}}, {"soils", "Soils", {}}};
    const ReportPlan plan = plan_report(report);
    ASSERT_EQ(plan.body.size(), 1u);
    EXPECT_EQ(plan.body[0].number, "1");
}

TEST(PlanReport, NumbersHeadingsAndTitledTablesOnly) {
    const Report report = {
        {"a", "A", {}},
        {"b", "B", {}},
        {"sections",
         "S",
         {Paragraph{"p"}, report_plan_table("S"), report_plan_table("A"), Heading{"B"}, Image{"cap", {1}}, report_plan_table(""), Heading{""}}},
    };
    const ReportPlan plan = plan_report(report);
    const NumberedSection& s = plan.body[2];
    EXPECT_EQ(s.number, "3");
    struct Want {
        std::size_t position;
        const char* number;
        const char* title;
    };
    // Positions are indexes into the section's blocks, counted from zero. The table at 1 repeats
    // the section title "S" and the table at 5 has no title, so neither takes a number, whereas
    // the empty heading at 6 does.
    const std::vector<Want> want = {{2, "3.1", "A"}, {3, "3.2", "B"}, {6, "3.3", ""}};
    ASSERT_EQ(s.subs.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(s.subs[i].position, want[i].position);
        EXPECT_EQ(s.subs[i].number, want[i].number);
        EXPECT_EQ(s.subs[i].title, want[i].title);
    }
    // An empty heading's label is its number and one blank.
    EXPECT_EQ(labels(contents_entries(plan.body)).back(), "2|3.3 ");
}

// The value decides, not the label: "Project Name" goes too because it holds "T". A trailing blank
// or another letter case is enough to keep a row.
TEST(CoverMeta, DropsOnlyRowsWhoseValueIsExactlyTheTitle) {
    const std::vector<CoverRow> rows = {{"Project Title", "T"}, {"Project Name", "T"}, {"Client", "T "}, {"Site", "t"}};
    EXPECT_EQ(cover_meta(rows, "T"), (std::vector<CoverRow>{{"Client", "T "}, {"Site", "t"}}));
    EXPECT_EQ(cover_meta(rows, "other"), rows);
}

TEST(ContentsEntries, SectionsThenSubHeadingsUnlessThereAreTooMany) {
    const auto headings = [](int n) {
        std::vector<Block> blocks;
        for (int i = 1; i <= n; ++i) blocks.push_back(Heading{"H" + std::to_string(i)});
        return blocks;
    };
    const Report report = {
        {"one", "L", {Heading{"C"}, report_plan_table("T")}},
        {"fourteen", "F", headings(static_cast<int>(TOC_SUB_MAX))},
        {"fifteen", "G", headings(static_cast<int>(TOC_SUB_MAX) + 1)},
        {"after", "Z", {Heading{"Y"}}},
    };
    const ReportPlan plan = plan_report(report);
    const std::vector<std::string> got = labels(contents_entries(plan.body));
    // A section label has a dot after its number, a sub-heading label has none.
    std::vector<std::string> want = {"1|1. L", "2|1.1 C", "2|1.2 T", "1|2. F"};
    for (std::size_t i = 1; i <= TOC_SUB_MAX; ++i)
        want.push_back("2|2." + std::to_string(i) + " H" + std::to_string(i));
    // The limit applies to each section on its own: G is one heading over and loses its
    // sub-entries, yet Z after it keeps "4.1 Y".
    want.insert(want.end(), {"1|3. G", "1|4. Z", "2|4.1 Y"});
    EXPECT_EQ(got, want);
    // The fifteen are still numbered; only the contents leave them out.
    EXPECT_EQ(plan.body[2].subs.size(), TOC_SUB_MAX + 1);
}

}  // namespace
}  // namespace kelvara::reports
