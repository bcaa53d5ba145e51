/*
 * Builds a report by filling one BuildContext and walking the table from report_sections(). For
 * each selected key it calls the replacement builder in the seams, or else the function at the
 * same index in STANDARD, so the two tables must stay in step. A section whose builder returns
 * none is left out.
 */
#include "reports/content/build_report.h"

#include <algorithm>
#include <array>

#include "core/base/display_number.h"

namespace kelvara::reports {

namespace {

using SectionFunction = std::optional<std::vector<Block>> (*)(const BuildContext&);

// In report order, the same order as report_sections().
constexpr std::array<SectionFunction, REPORT_SECTION_COUNT> STANDARD = {
    project_section, options_section,    sections_section, soils_section,   loads_section,    special_section,
    validation_section, mcurves_section, summary_section,  profiles_section, pycurves_section,
};

// Sections that are nothing without load-case results: the frame skips
// them before asking.
bool needs_load_cases(std::string_view key) { return key == "summary" || key == "profiles"; }

}  // namespace

std::string report_title(const core::project::ProjectInfo& info) {
    if (!info.title.empty()) return info.title;
    return info.project_name.empty() ? std::string("Kelvara Report") : info.project_name;
}

Report build_report(const core::Project& project, const std::vector<core::runs::LoadCaseResult>* results,
                    const core::model::PileModel* model, const std::optional<std::vector<std::string>>& selected,
                    std::int64_t print_increment, bool narrow, const SpecialResults* special_results,
                    const std::vector<core::model_check::CheckFinding>* validation_findings,
                    const ReportSeams& seams) {
    // The values match BuildContext's members by position, so a member added or moved there needs
    // the same change here. The empty braces are the selected set, which is filled below.
    BuildContext ctx{
        project,
        results,
        model,
        print_increment,
        narrow,
        special_results,
        validation_findings,
        {},
        ReportUnits(project.options.units, seams.decimal_point ? *seams.decimal_point : core::system_decimal_point()),
        seams.clock ? seams.clock : Clock(std::chrono::system_clock::now),
    };
    const auto& table = report_sections();
    if (selected) {
        // The set drops repeated keys, and the order of the caller's list has no effect on the
        // report. A list that is present but empty selects nothing, unlike none, which selects
        // all.
        for (const std::string& key : *selected)
            if (std::any_of(table.begin(), table.end(), [&](const ReportSectionInfo& s) { return s.key == key; }))
                ctx.selected.insert(key);
    } else {
        for (const ReportSectionInfo& s : table) ctx.selected.insert(std::string(s.key));
    }

    Report secs;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const ReportSectionInfo& info = table[i];
        if (!ctx.is_selected(info.key)) continue;
        // This test comes before the lookup of a replacement, so a replaced summary or profiles
        // builder is not called without results either.
        if (needs_load_cases(info.key) && !ctx.has_results()) continue;
        const auto custom = seams.sections.find(info.key);
        std::optional<std::vector<Block>> blocks =
            custom != seams.sections.end() ? custom->second(ctx) : STANDARD[i](ctx);
        // None drops the section, while an empty block list still gives one with just its title.
        // The p-y section is the exception and is dropped when empty too.
        if (!blocks) continue;
        Section section{std::string(info.key), std::string(info.title), std::move(*blocks)};
        if (info.key != "pycurves") {
            secs.push_back(std::move(section));
            continue;
        }
        // The generated p-y curves go before the response profiles they
        // belong to, unless they were extended to the largest deflection of
        // the run: then they follow everything.
        if (section.blocks.empty()) continue;
        // With summary and profiles already in the list, the curves land between them. Without a
        // profiles section the search returns the end, so they are appended.
        auto at = secs.end();
        if (!project.options.extend_py_to_max_disp)
            at = std::find_if(secs.begin(), secs.end(), [](const Section& s) { return s.key == "profiles"; });
        secs.insert(at, std::move(section));
    }
    return secs;
}

}  // namespace kelvara::reports
