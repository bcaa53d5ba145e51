// The shape every report document shares: the project section moves to the
// cover, every other section is numbered, and so are its sub-headings.
#include "reports/content/report_plan.h"

namespace kelvara::reports {

namespace {

constexpr std::string_view EM_DASH = "\u2014";

std::string ascii_lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The project's identification rows go to the cover, its notes row to the
// notes; rows without a value and blocks other than tables are dropped.
void read_project(const Section& section, ReportPlan& plan) {
    for (const Block& block : section.blocks) {
        const auto* table = std::get_if<Table>(&block);
        if (table == nullptr) continue;
        for (const Row& row : table->rows) {
            if (row.size() < 2) continue;
            std::string label = cell_text(row[0]);
            std::string value = cell_text(row[1]);
            if (value.empty() || value == EM_DASH) continue;
            if (ascii_lower(label) == "notes") plan.notes = std::move(value);
            else plan.cover_rows.emplace_back(std::move(label), std::move(value));
        }
    }
}

// The text a block would carry as a sub-title: a paragraph's or heading's
// text, a table's title, an image's caption.
const std::string& block_subtitle(const Block& block) {
    return std::visit(
        [](const auto& b) -> const std::string& {
            using B = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<B, Table>) return b.title;
            else if constexpr (std::is_same_v<B, Image>) return b.caption;
            else return b.text;
        },
        block);
}

std::vector<SubHeading> number_subs(const std::string& number, const Section& section) {
    std::vector<SubHeading> subs;
    for (std::size_t p = 0; p < section.blocks.size(); ++p) {
        const Block& block = section.blocks[p];
        const std::string& subtitle = block_subtitle(block);
        // A table that repeats its section's title, or has none, needs no
        // heading of its own.
        const bool numbered = std::holds_alternative<Heading>(block) ||
                              (std::holds_alternative<Table>(block) && !subtitle.empty() && subtitle != section.title);
        if (!numbered) continue;
        subs.push_back({p, number + "." + std::to_string(subs.size() + 1), subtitle});
    }
    return subs;
}

}  // namespace

ReportPlan plan_report(const Report& report) {
    ReportPlan plan;
    for (const Section& section : report) {
        // The project table is the cover; printing it again a page later
        // would read as a report assembled by a machine.
        if (section.key == "project") {
            read_project(section, plan);
            continue;
        }
        std::string number = std::to_string(plan.body.size() + 1);
        std::vector<SubHeading> subs = number_subs(number, section);
        plan.body.push_back({section.key, std::move(number), section.title, &section.blocks, std::move(subs)});
    }
    return plan;
}

std::vector<CoverRow> cover_meta(const std::vector<CoverRow>& cover_rows, const std::string& title) {
    std::vector<CoverRow> out;
    for (const CoverRow& row : cover_rows)
        if (row.second != title) out.push_back(row);
    return out;
}

std::vector<ContentsEntry> contents_entries(const std::vector<NumberedSection>& body) {
    std::vector<ContentsEntry> out;
    for (const NumberedSection& section : body) {
        out.push_back({1, section.number + ". " + section.title});
        // A section of many sub-headings would crowd the contents page.
        if (section.subs.size() > TOC_SUB_MAX) continue;
        for (const SubHeading& sub : section.subs) out.push_back({2, sub.number + " " + sub.title});
    }
    return out;
}

}  // namespace kelvara::reports
