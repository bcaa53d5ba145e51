// The closing parts of the special section: the LRFD capacity check of every
// combination run (overall and per section) and the nonlinear EI inputs.
#include <string>
#include <vector>

#include "core/base/lookup.h"
#include "core/base/numtext.h"
#include "core/special/lrfd_run.h"
#include "core/special/capacity_check.h"
#include "reports/content/section_special_parts.h"

namespace kelvara::reports::detail {

namespace {

using core::Map;
using core::Value;
using core::special::capacity_check;
using core::special::CapacityCheck;
using core::special::flexure_phi_fallback;
using core::special::governing_phi;
using core::special::verdict;
using core::special::verdict_disagrees;

// A stored name or label: its text, or the empty text when absent.
Cell text_cell(const Value& v) {
    if (v.is_none()) return std::string();
    if (v.is_text()) return v.as_text();
    return core::str(v);
}

// A section without a capacity of the kind was never checked for it: its
// stored pass flag (true then) must not read as a pass.
std::string section_mark(const Map& s, std::string_view capacity_key, std::string_view pass_key) {
    if (entry_or_none(s, capacity_key).is_none()) return "n/a";
    return core::truthy(entry_or_none(s, pass_key)) ? "OK" : "FAIL";
}

// The LRFD records of the last run; the latest entry wins.
const std::vector<core::special::CombinationRecord>* lrfd_records(const BuildContext& ctx) {
    if (ctx.special_results == nullptr) return nullptr;
    // The loop has no break, so each later "lrfd" entry replaces the one before. If the last such
    // entry holds another kind of outcome, get_if gives null and an earlier record list is not
    // used.
    const std::vector<core::special::CombinationRecord>* found = nullptr;
    for (const auto& [kind, outcome] : *ctx.special_results)
        if (kind == "lrfd")
            found = std::get_if<std::vector<core::special::CombinationRecord>>(&outcome);
    return found;
}

// The verdict marks come from the combination's overall pass flag, the D/C
// from its governing section; a contradiction between the two is spelled out
// beside the table rather than left for the reader to spot.
std::string disagreement_text(const BuildContext& ctx, const Value& name, const char* what, const std::string& mark,
                              const CapacityCheck& c) {
    // The caller must pass a check whose ratio holds a value, because it is dereferenced below.
    // Both calls come after verdict_disagrees has judged that same ratio.
    std::string where = c.section.is_none() ? "the combination's overall demand and capacity"
                                            : "its governing section " + core::str(c.section);
    return "Combination " + cell_text(text_cell(name)) + ": the " + what + " verdict " + mark +
           " follows the combination's overall pass flag, but " + where + " gives D/C " +
           cell_text(ctx.units.number(*c.ratio)) + ".";
}

}  // namespace

// Fills the overall and the per-section table in a single pass over the records and appends them
// only after the loop, so the report order is results, disagreement paragraphs, sections. With no
// records it appends nothing, not even an empty table.
void lrfd_capacity_blocks(const BuildContext& ctx, std::vector<Block>& blocks) {
    const auto* records = lrfd_records(ctx);
    if (records == nullptr || records->empty()) return;
    const ReportUnits& u = ctx.units;

    // Each row pushed below must hold these 14 cells in this order; the headers and the row are
    // matched by position alone.
    Table results{"LRFD Capacity Check — Results",
                  {"Combination", "φ flexure", "Dev M" + ctx.uu("moment"), "φMn" + ctx.uu("moment"), "M D/C", "M",
                   "φ shear", "Dev V" + ctx.uu("force"), "φVn" + ctx.uu("force"), "V D/C", "V",
                   "Top y" + ctx.uu("length"), "Top rotation (rad)", "Converged"},
                  {}};
    // Twelve columns, again matched by position. The M and V marks stand at the end here, not
    // beside their ratios as in the results table.
    Table sections{"LRFD Capacity Check — Per Section",
                   {"Combination", "Section", "φ flexure", "Dev M" + ctx.uu("moment"), "φMn" + ctx.uu("moment"),
                    "M D/C", "φ shear", "Dev V" + ctx.uu("force"), "φVn" + ctx.uu("force"), "V D/C", "M", "V"},
                   {}};
    std::vector<std::string> disagreements;

    for (const core::special::CombinationRecord& record : *records) {
        // The converged pointer and the name reference below may point into this map, so it has to
        // stay alive and unchanged for the whole iteration.
        const Map result = core::special::record_map(record);
        const Value* converged = result.get("converged");
        // A record without a "converged" entry counts as converged; only an entry that is present
        // and false turns the marks to n/c.
        const bool conv = converged == nullptr || core::truthy(*converged);
        const CapacityCheck cm = capacity_check(result, "moment");
        const CapacityCheck cv = capacity_check(result, "shear");
        const Value& name = entry_or_none(result, "name");
        const std::string m_mark = verdict(conv, entry_or_none(result, "phiMn"), entry_or_none(result, "moment_pass"));
        const std::string v_mark = verdict(conv, entry_or_none(result, "phiVn"), entry_or_none(result, "shear_pass"));
        const auto ratio_cell = [&u](const CapacityCheck& c) { return c.ratio ? u.number(*c.ratio) : Cell{}; };
        // What a combination without a solution developed is its last
        // iterate, no result: its cells stay empty and its marks say n/c.
        const auto solved = [&](const Map& m, std::string_view key) {
            // The dash replaces even a stored number. For a run that did not converge with
            // dev_moment 120 and phiMn 200, the row shows a dash for the demand but still prints
            // 200, since capacities do not pass through this helper.
            return conv ? u.number(entry_or_none(m, key)) : Cell{std::string("—")};
        };

        results.rows.push_back({text_cell(name),
                                u.number(governing_phi(result, cm, "phi_moment", flexure_phi_fallback(result))),
                                solved(result, "dev_moment"), u.number(entry_or_none(result, "phiMn")),
                                ratio_cell(cm), m_mark,
                                u.number(governing_phi(result, cv, "phi_shear", entry_or_none(result, "phi_shear"))),
                                solved(result, "dev_shear"), u.number(entry_or_none(result, "phiVn")),
                                ratio_cell(cv), v_mark, solved(result, "top_deflection"), solved(result, "top_slope"),
                                std::string(conv ? "yes" : "NO")});
        // Flexure and shear are tested separately, so one combination can add two paragraphs,
        // flexure first.
        if (verdict_disagrees(m_mark, cm.ratio))
            disagreements.push_back(disagreement_text(ctx, name, "flexure", m_mark, cm));
        if (verdict_disagrees(v_mark, cv.ratio))
            disagreements.push_back(disagreement_text(ctx, name, "shear", v_mark, cv));

        const Value& rows = entry_or_none(result, "per_section");
        // Skips only the per-section rows; the combination's row in the results table has already
        // been added.
        if (!rows.is_list()) continue;
        for (const Value& row : rows.as_list()) {
            const Map& s = row.as_map();
            sections.rows.push_back({text_cell(name), text_cell(entry_or_none(s, "section")),
                                     u.number(entry_or_none(s, "phi_moment")),
                                     solved(s, "dev_moment"), u.number(entry_or_none(s, "phiMn")),
                                     solved(s, "util_moment"), u.number(entry_or_none(s, "phi_shear")),
                                     solved(s, "dev_shear"), u.number(entry_or_none(s, "phiVn")),
                                     solved(s, "util_shear"),
                                     conv ? Cell{section_mark(s, "phiMn", "moment_pass")} : Cell{std::string("n/c")},
                                     conv ? Cell{section_mark(s, "phiVn", "shear_pass")} : Cell{std::string("n/c")}});
        }
    }

    blocks.emplace_back(std::move(results));
    for (std::string& text : disagreements) blocks.emplace_back(Paragraph{std::move(text)});
    // The section table appears only when at least one combination brought per-section rows,
    // whereas the results table is appended for every non-empty record list.
    if (!sections.rows.empty()) blocks.emplace_back(std::move(sections));
}

void nonlinear_ei_blocks(const BuildContext& ctx, std::vector<Block>& blocks) {
    const core::project::NonlinearEI& nonlinear = ctx.project.nonlinear_ei;
    // Stored thrusts are reported in any analysis mode. Without them, the inputs appear only when
    // the project runs in nonlinear_ei mode.
    if (nonlinear.axial_thrusts.empty() && ctx.project.options.mode != "nonlinear_ei") return;

    // Indexed directly by the axial-thrust mode, so the order of these labels fixes the meaning of
    // codes 0 to 3.
    static const char* const labels[] = {"capacity factors — automatic", "capacity factors — manual",
                                         "axial thrusts — automatic", "axial thrusts — manual"};
    const std::int64_t mode = nonlinear.axial_thrust_mode;
    // The range test guards the array index. Mode 1 prints "capacity factors — manual", while a
    // mode of 7 prints the bare number 7.
    const Cell mode_cell = mode >= 0 && mode <= 3 ? Cell{std::string(labels[mode])} : Cell{mode};
    blocks.emplace_back(Table{"Nonlinear EI / Interaction Inputs",
                              {"Item", "Value"},
                              {{std::string("Axial-thrust mode"), mode_cell},
                               {std::string("Requested count"), nonlinear.n_axial_thrusts}}});
    if (nonlinear.axial_thrusts.empty()) return;

    // Modes 2 and 3 hold forces and get the unit in the header; every other code, unknown ones
    // included, is shown as a capacity factor without a unit. The same flag picks the number
    // format of the cells, so header and values agree.
    const bool forces = mode == 2 || mode == 3;
    Table values{"Axial Thrust Values",
                 {"No.", forces ? "Value" + ctx.uu("force_k") : std::string("Value (capacity factor)")},
                 {}};
    std::int64_t number = 0;
    for (const core::project::CurvePoint& point : nonlinear.axial_thrusts) {
        const Value v = point.x.to_value();
        // Only the x of each point is reported. The counter is raised before use, so numbering
        // starts at 1.
        values.rows.push_back({++number, forces ? ctx.units.display(v, "force_k") : ctx.units.number(v)});
    }
    blocks.emplace_back(std::move(values));
}

}  // namespace kelvara::reports::detail
