// Small readers of built sections shared by the section tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/project/project_file.h"
#include "reports/content/build_report.h"

namespace kelvara::reports::testing {

inline core::Project example_project(const std::string& file) {
    const auto path = std::filesystem::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples" / file;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return core::project::from_dict(core::from_json(text.str()));
}

// One section of the project's report with a point as decimal separator;
// an empty block list when the section was not built.
inline std::vector<Block> section_blocks(const core::Project& project, const std::string& key) {
    ReportSeams seams;
    seams.decimal_point = ".";
    const Report report = build_report(project, nullptr, nullptr, std::vector<std::string>{key}, 1, false, nullptr,
                                       nullptr, seams);
    if (report.empty()) return {};
    EXPECT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].key, key);
    return report[0].blocks;
}

// Each block as "table: <title>", "p: <text>" or "h: <text>".
inline std::vector<std::string> outline(const std::vector<Block>& blocks) {
    std::vector<std::string> out;
    for (const Block& b : blocks) {
        if (const auto* t = std::get_if<Table>(&b)) out.push_back("table: " + t->title);
        if (const auto* p = std::get_if<Paragraph>(&b)) out.push_back("p: " + p->text);
        if (const auto* h = std::get_if<Heading>(&b)) out.push_back("h: " + h->text);
    }
    return out;
}

// The table with that title; fails the test when there is none.
inline Table table_titled(const std::vector<Block>& blocks, const std::string& title) {
    for (const Block& b : blocks)
        if (const auto* t = std::get_if<Table>(&b); t && t->title == title) return *t;
    ADD_FAILURE() << "no table " << title;
    return {};
}

// The printed rows of a table.
inline std::vector<std::vector<std::string>> texts(const Table& t) {
    std::vector<std::vector<std::string>> out;
    for (const Row& r : t.rows) {
        std::vector<std::string> row;
        for (const Cell& c : r) row.push_back(cell_text(c));
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace kelvara::reports::testing
