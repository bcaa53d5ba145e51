// The pushover stretch of the special section: its configuration, the pile
// length it ran on, one results row per step of each branch, and the notes
// on an early stop.
#include <string>
#include <utility>
#include <vector>

#include "core/base/numtext.h"
#include "reports/content/result_rules.h"
#include "reports/content/section_special_parts.h"
#include "reports/content/section_special_results.h"

namespace kelvara::reports::detail {

namespace {

using core::Value;

// Indexed by the stored pushover_fixity code: 0 is pin-head, 1 fixed-head, 2 both. Reordering the
// list would relabel existing projects.
const std::vector<std::string_view> FIXITIES = {"pin-head", "fixed-head", "both"};
// Must equal the position of "user-specified" in distribution_labels(), because the same code both
// selects the rows here and is printed through that table.
constexpr std::int64_t USER_SPECIFIED = 2;

Row row(std::string item, Cell value) { return {std::move(item), std::move(value)}; }

// Lists only the inputs that apply to the chosen method. Method 1 is driven by load factors and
// returns early, so its table has no fixity, direction or second-hinge row; any other method is
// described by its deflections.
Table configuration(const BuildContext& ctx) {
    const core::project::SpecialAnalyses& sp = ctx.project.special;
    const bool user = sp.pushover_distribution == USER_SPECIFIED;
    Table t{"Pushover Analysis — Configuration", {"Item", "Value"}, {}};
    if (sp.pushover_method == 1) {
        t.rows.push_back(row("Method", std::string("based on loading of Load Case 1")));
        if (user) {
            // The user's own list takes the place of the range and step count, which are not
            // printed in that case.
            t.rows.push_back(row("User-specified load factors", pushover_list_text(sp.pushover_factors, ctx.units)));
        } else {
            t.rows.push_back(row("Load factors", cell_text(ctx.units.number(sp.pushover_min_factor)) + " to " +
                                                     cell_text(ctx.units.number(sp.pushover_max_factor))));
            t.rows.push_back(row("Loading steps", sp.pushover_factor_steps));
        }
        t.rows.push_back(row("Distribution", code_label(sp.pushover_distribution, distribution_labels())));
        t.rows.push_back(row("Axial thrust" + ctx.uu("force"), ctx.units.number(sp.pushover_axial)));
        return t;
    }
    if (user) {
        t.rows.push_back(row("User-specified deflections" + ctx.uu("length"),
                             pushover_list_text(sp.pushover_disps, ctx.units)));
    } else {
        t.rows.push_back(row("Minimum deflection" + ctx.uu("length"), ctx.units.number(sp.pushover_min_defl)));
        t.rows.push_back(row("Maximum deflection" + ctx.uu("length"), ctx.units.number(sp.pushover_max_defl)));
        t.rows.push_back(row("Increments", sp.pushover_increments));
    }
    t.rows.push_back(row("Distribution", code_label(sp.pushover_distribution, distribution_labels())));
    t.rows.push_back(row("Fixity", code_label(sp.pushover_fixity, FIXITIES)));
    t.rows.push_back(row("Axial thrust" + ctx.uu("force"), ctx.units.number(sp.pushover_axial)));
    // The direction is printed only for a generated deflection range, not for a user's list. Any
    // non-zero code reads as negative.
    if (!user)
        t.rows.push_back(row("Direction", std::string(sp.pushover_direction != 0 ? "negative" : "positive")));
    t.rows.push_back(row("Stop at second plastic hinge", std::string(sp.pushover_stop_2nd_hinge ? "yes" : "no")));
    return t;
}

// Joins the rows of the three branches into one table, in the order pinned, fixed, Load Case 1. A
// branch without rows adds nothing, and if all are empty the caller gets nullopt and prints no
// table.
std::optional<Table> results(const BuildContext& ctx, const BranchResult& push) {
    static const std::pair<std::string_view, std::string_view> BRANCHES[] = {
        {"pinned", "Pin-head"}, {"fixed", "Fixed-head"}, {"lc1", "Load Case 1"}};
    // Decided once for the whole table: when Load Case 1 has rows, every row gets a factor cell,
    // so that header and cells stay aligned at nine columns instead of eight.
    const bool with_factor = !push.rows("lc1").empty();
    Table t{"Pushover Analysis — Results", {"Fixity", "Step"}, {}};
    if (with_factor) t.headers.emplace_back("Load factor");
    static const std::pair<std::string_view, std::string_view> COLUMNS[] = {
        {"Deflection", "length"}, {"Head shear", "force"}, {"Max moment", "moment"},
        {"Max shear", "force"},   {"Depth Mmax", "depth"}, {"Depth Vmax", "depth"}};
    // The cells pushed in the loop below must follow this column order, after the fixity, the step
    // and the optional factor.
    for (const auto& [label, quantity] : COLUMNS) t.headers.push_back(std::string(label) + ctx.uu(quantity));
    for (const auto& [key, label] : BRANCHES) {
        // Declared inside the branch loop, so the step count starts again at 1 for each fixity.
        std::int64_t step = 0;
        for (const core::special::SpecialResultRow& r : push.rows(key)) {
            // Checked before r[0] to r[3] are read; a row of any other length raises ValueError
            // and ends the table.
            expect_row_size(r.size(), 4);
            Row cells{std::string(label), ++step};
            if (with_factor) cells.push_back(ctx.units.number(extra_value(r, "faktor")));
            cells.push_back(ctx.units.number(r[0]));
            cells.push_back(ctx.units.number(r[1]));
            cells.push_back(ctx.units.number(r[2]));
            // Maximum shear and its depth are named extras, not part of the four values, so they
            // are placed between and after the positional cells. A row without them yields a none
            // value here.
            cells.push_back(ctx.units.number(extra_value(r, "vmax")));
            cells.push_back(ctx.fd(r[3]));
            cells.push_back(ctx.fd(extra_value(r, "z_vmax")));
            t.rows.push_back(std::move(cells));
        }
    }
    if (t.rows.empty()) return std::nullopt;
    return t;
}

// Accepts either a map from branch to step or a plain value. A map giving pinned 7 and then fixed
// 9 reads "pinned head after step 7; fixed head after step 9"; anything else is printed as it
// stands.
std::string second_hinge_text(const Value& stop) {
    std::string details;
    if (stop.is_map()) {
        for (const auto& [branch, step] : stop.as_map()) {
            if (!details.empty()) details += "; ";
            details += branch + " head after step " + core::str(step);
        }
    } else {
        details = core::str(stop);
    }
    return "The pushover analysis stopped when a second plastic hinge formed: " + details + ".";
}

// A missing entry gives empty text, so the iteration-limit sentence is still printed, only with a
// gap.
std::string entry_text(const Value& record, std::string_view name) {
    const Value* v = record.get(name);
    return v != nullptr ? core::str(*v) : std::string();
}

}  // namespace

void pushover_blocks(const BuildContext& ctx, std::vector<Block>& blocks) {
    // Either switch is enough. From here on the configuration is printed even if the analysis left
    // no result.
    if (!ctx.project.special.pushover_enabled && !ctx.project.options.compute_pushover) return;
    Table settings = configuration(ctx);
    // Must run before the table is moved into the block list, since it appends to that same table.
    add_basis_rows(ctx, "pushover", settings);
    blocks.emplace_back(std::move(settings));
    const BranchResult push(ctx, "pushover");
    if (const Value* length = push.value("_analysis_length"))
        blocks.emplace_back(Paragraph{"Pushover pile length after the variable-length sweep: " +
                                      cell_text(ctx.fd(*length)) + ctx.uu("depth") + "."});
    if (std::optional<Table> t = results(ctx, push)) blocks.emplace_back(std::move(*t));
    // has_true is true only when value() returns an entry, so the dereference always has one. The
    // stop notes do not depend on the results table and can appear without it.
    if (push.has_true("_stop_2nd_hinge"))
        blocks.emplace_back(Paragraph{second_hinge_text(*push.value("_stop_2nd_hinge"))});
    if (push.has_true("_stop_iteration_limit")) {
        const Value& stop = *push.value("_stop_iteration_limit");
        blocks.emplace_back(Paragraph{"Pushover analysis stopped at the iteration limit (" +
                                      entry_text(stop, "branch") + " head, step " +
                                      entry_text(stop, "attempted_step") +
                                      "); not all loading steps were completed."});
    }
}

}  // namespace kelvara::reports::detail
