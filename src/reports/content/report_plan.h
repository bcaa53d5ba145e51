// The shape every report document shares: a cover (the project's
// identification rows and notes), a contents list, and the numbered body
// (sections 1, 2, 3; sub-headings 1.1, 1.2 within their section). Computed
// once from the report so that every writer numbers the same things alike,
// and so that the PDF writer can find each contents entry on its pages.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "reports/content/report_model.h"

namespace kelvara::reports {

// The most numbered sub-headings a section may have and still list them in
// the contents.
inline constexpr std::size_t TOC_SUB_MAX = 14;

struct SubHeading {
    std::size_t position = 0;  // the block's place in its section, from 0
    std::string number;        // "N.M"
    std::string title;
};

struct NumberedSection {
    std::string key;
    std::string number;  // "1" for the first numbered section
    std::string title;
    // The section's own blocks, not a copy: the plan lives no longer than
    // the report it was made from.
    const std::vector<Block>* blocks = nullptr;
    std::vector<SubHeading> subs;  // in increasing position
};

using CoverRow = std::pair<std::string, std::string>;  // label, value

struct ReportPlan {
    std::vector<CoverRow> cover_rows;
    std::string notes;
    std::vector<NumberedSection> body;
};

struct ContentsEntry {
    int level = 1;  // 1 a section, 2 a sub-heading
    std::string label;
};

ReportPlan plan_report(const Report& report);

// The cover rows whose value is not exactly the title.
std::vector<CoverRow> cover_meta(const std::vector<CoverRow>& cover_rows, const std::string& title);

// The contents entries of a numbered body: "N. Title" for each section, then
// "N.M Sub-title" for its sub-headings unless it has more than TOC_SUB_MAX.
std::vector<ContentsEntry> contents_entries(const std::vector<NumberedSection>& body);

}  // namespace kelvara::reports
