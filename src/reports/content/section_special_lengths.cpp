// The opening blocks of the special section: the head deflection against
// pile length per load case, the variable pile-length analysis, and the
// shear demand along the pile.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "core/base/errors.h"
#include "core/model_check/unsolved_text.h"
#include "core/special/rows.h"
#include "reports/content/profile_table.h"
#include "reports/content/result_rules.h"
#include "reports/content/section_special_parts.h"

namespace kelvara::reports::detail {

namespace {

using core::Value;
using core::special::TableEntry;

// A null return covers both no special results at all and none of this kind; callers treat the two
// alike. The pointer refers into the context's results, so it is good only as long as they are.
const core::special::SpecialOutcome* find_outcome(const BuildContext& ctx, std::string_view kind) {
    if (ctx.special_results == nullptr) return nullptr;
    for (const auto& [name, outcome] : *ctx.special_results)
        if (name == kind) return &outcome;
    return nullptr;
}

// A sweep row's five values (length, head deflection, max moment, max
// shear, converged); any other count stops the build like an unpacking.
const core::List& sweep_values(const TableEntry& entry) {
    const core::List& values = core::special::detail::entry_values(entry);
    // Because the count is settled here, callers may index 0 to 4 without a check of their own.
    if (values.size() > 5) throw core::ValueError("too many values to unpack (expected 5)");
    if (values.size() < 5)
        throw core::ValueError("not enough values to unpack (expected 5, got " + std::to_string(values.size()) +
                               ")");
    return values;
}

std::string converged_word(const Value& flag) { return core::truthy(flag) ? "yes" : "NO"; }

// Adds nothing when the outcome is absent or holds another type of result. Otherwise there is one
// table per load case.
void top_deflection_tables(const BuildContext& ctx, std::vector<Block>& blocks) {
    const auto* outcome = find_outcome(ctx, "topy_lc");
    if (outcome == nullptr) return;
    const auto* per_case = std::get_if<std::map<std::int64_t, std::vector<TableEntry>>>(outcome);
    if (per_case == nullptr) return;
    // The map keeps its load cases in ascending order already.
    for (const auto& [load_case, entries] : *per_case) {
        Table t{"Top deflection vs. pile length — load case " + std::to_string(load_case),
                {"Pile length" + ctx.uu("depth"), "Pile-head deflection" + ctx.uu("length"),
                 "Max moment" + ctx.uu("moment"), "Max shear" + ctx.uu("force")},
                {}};
        for (const TableEntry& entry : entries) {
            const core::List& v = sweep_values(entry);
            // Lengths that did not converge are dropped from this table. The results table of the
            // variable-length analysis keeps them and marks them instead.
            if (!core::truthy(v[4])) continue;
            t.rows.push_back({ctx.fd(v[0]), ctx.units.number(v[1]), ctx.units.number(v[2]), ctx.units.number(v[3])});
        }
        // A load case for which no length converged leaves no table behind.
        if (!t.rows.empty()) blocks.emplace_back(std::move(t));
    }
}

// Describes one input row: its label, the quantity that gives the unit, and the setting to read.
// The head conditions are then plain data, and control_row does the printing for each of them.
struct ControlValue {
    const char* label;
    const char* quantity;  // empty: no suffix
    // The type is taken from one setting, so a setting can be used here only if it is a member of
    // SpecialAnalyses declared with exactly that type.
    decltype(&core::project::SpecialAnalyses::var_len_shear) field;
    // Set for a stiffness, whose unit is that of the quantity divided by radians.
    bool per_radian = false;
};

using core::project::SpecialAnalyses;
// These objects must be declared ahead of CONTROL_VALUES, which keeps their addresses.
const ControlValue SHEAR{"Control shear", "force", &SpecialAnalyses::var_len_shear};
const ControlValue MOMENT{"Control moment", "moment", &SpecialAnalyses::var_len_moment};
// The unit is part of the label here, which is why the quantity is empty: a suffix would be added
// as a second pair of brackets.
const ControlValue SLOPE{"Control slope (rad)", "", &SpecialAnalyses::var_len_slope};
const ControlValue ROT_STIFFNESS{"Control rotational stiffness", "moment", &SpecialAnalyses::var_len_rot_stiffness,
                                 true};
const ControlValue DEFLECTION{"Control deflection", "length", &SpecialAnalyses::var_len_deflection};

// The two control values of each head-condition code; other codes take
// those of code 0.
const std::array<std::pair<const ControlValue*, const ControlValue*>, 5> CONTROL_VALUES = {{
    {&SHEAR, &MOMENT},
    {&SHEAR, &SLOPE},
    {&SHEAR, &ROT_STIFFNESS},
    {&DEFLECTION, &MOMENT},
    {&DEFLECTION, &SLOPE},
}};

// Indexed by the same code as CONTROL_VALUES, so the two arrays must keep the same order and
// length. The limit of 5 is also written out in the range tests of variable_length_blocks.
const std::array<const char*, 5> VARLEN_HEAD_LABELS = {"shear + moment", "shear + slope",
                                                       "shear + rotational stiffness", "displacement + moment",
                                                       "displacement + slope"};

// "/rad" is added only to a suffix that exists, so a quantity without a unit does not end up with
// a lone "/rad". With the moment unit kN-m, the stiffness label becomes "Control rotational
// stiffness (kN-m/rad)". The quantity must not be null, since its first character is read.
Row control_row(const BuildContext& ctx, const ControlValue& c) {
    std::string suffix = *c.quantity ? ctx.units.suffix(c.quantity) : std::string();
    if (!suffix.empty() && c.per_radian) suffix += "/rad";
    std::string item = c.label;
    if (!suffix.empty()) item += " (" + suffix + ")";
    return {item, ctx.units.number(static_cast<double>(ctx.project.special.*c.field))};
}

// Either of the two switches turns the analysis on. The configuration is then printed even if
// nothing has been run; the results and the profiles follow only when a sweep with entries is
// present.
void variable_length_blocks(const BuildContext& ctx, std::vector<Block>& blocks) {
    const SpecialAnalyses& sp = ctx.project.special;
    if (!sp.var_len_enabled && !ctx.project.options.consider_var_length) return;

    const std::int64_t code = sp.var_len_fixity;
    // The range test guards the array index. A code such as 7 falls back to shear and moment for
    // the two value rows, while the head condition row further down shows the bare 7.
    const auto& controls = (code >= 0 && code < 5) ? CONTROL_VALUES[code] : CONTROL_VALUES[0];

    std::vector<Row> rows;
    // A setting of 2 means the user typed the lengths, so the range rows have no meaning and are
    // left out. For other settings both the increment and the count are printed, and the length
    // settings row says which of them applies.
    if (sp.var_len_distribution == 2) {
        rows.push_back({std::string("Length settings"), std::string("user-defined pile lengths")});
        rows.push_back({"Pile lengths" + ctx.uu("depth"), user_pile_lengths_text(sp.var_len_lengths, ctx.units)});
    } else {
        rows.push_back({"Maximum length" + ctx.uu("depth"), ctx.fd(sp.var_len_top.to_value())});
        rows.push_back({"Minimum length" + ctx.uu("depth"), ctx.fd(sp.var_len_bottom.to_value())});
        rows.push_back({std::string("Length settings"),
                        std::string(sp.var_len_distribution == 1 ? "enter pile length increment"
                                                                 : "enter number of pile lengths")});
        rows.push_back({"Length increment" + ctx.uu("depth"), ctx.fd(sp.var_len_increment.to_value())});
        rows.push_back({std::string("Number of lengths"), sp.var_len_count});
    }
    const bool labelled = code >= 0 && code < 5;
    // Shows the label for codes 0 to 4 and the number itself otherwise, so that an unknown code
    // stays visible and does not index past the labels.
    rows.push_back({std::string("Head condition"), labelled ? Cell(std::string(VARLEN_HEAD_LABELS[code])) : Cell(code)});
    rows.push_back(control_row(ctx, *controls.first));
    rows.push_back(control_row(ctx, *controls.second));
    rows.push_back({"Control axial thrust" + ctx.uu("force"), ctx.units.number(static_cast<double>(sp.var_len_axial))});
    blocks.emplace_back(Table{"Variable Pile-Length Analysis — Configuration", {"Item", "Value"}, std::move(rows)});

    const auto* outcome = find_outcome(ctx, "varlen");
    const auto* sweep = outcome ? std::get_if<std::vector<TableEntry>>(outcome) : nullptr;
    // The pointer is also null when the outcome holds another type of result, so this one test
    // covers a missing, a mismatched and an empty sweep.
    if (sweep == nullptr || sweep->empty()) return;

    Table results{"Variable Pile-Length Analysis — Results",
                  {"Pile length" + ctx.uu("depth"), "Top y" + ctx.uu("length"), "Top rotation (rad)",
                   "Max moment" + ctx.uu("moment"), "Max shear" + ctx.uu("force"), "Depth Mmax" + ctx.uu("depth"),
                   "Depth Vmax" + ctx.uu("depth"), "Converged"},
                  {}};
    for (const TableEntry& entry : *sweep) {
        const core::List& v = sweep_values(entry);
        // The columns do not follow the order of the entry: the slope and the two depths are
        // looked up by name and set between the five positional values. A change to the headers
        // has to be matched here by hand.
        results.rows.push_back({ctx.fd(v[0]), ctx.units.number(v[1]), ctx.units.number(extra_value(entry, "slope")),
                                ctx.units.number(v[2]), ctx.units.number(v[3]), ctx.fd(extra_value(entry, "z_mmax")),
                                ctx.fd(extra_value(entry, "z_vmax")), converged_word(v[4])});
    }
    blocks.emplace_back(std::move(results));

    // A second pass over the same entries, so that the summary of the sweep is complete before the
    // first profile begins.
    for (const TableEntry& entry : *sweep) {
        const auto* extra = core::special::detail::read_extra(entry, "hasil");
        // Three things can be lacking: the extra itself, the expected type in it, or an object
        // behind the shared pointer. In each case the length keeps its results row but gets no
        // profile.
        const auto* outcome_ptr = extra ? std::get_if<std::shared_ptr<const core::runs::LoadCaseResult>>(extra) : nullptr;
        if (outcome_ptr == nullptr || *outcome_ptr == nullptr) continue;
        // A plain reference is enough, because the entry still holds the shared pointer while the
        // profile is built.
        const core::runs::LoadCaseResult& lc = **outcome_ptr;
        const core::solver::SolveResult& sv = lc.solve;
        // A length the sweep never solved has no profile to show.
        if (sv.depth.empty() || sv.abort_reason == "not_run") continue;
        // Two flags are in play below: v[4] is the sweep's verdict on the length, sv.converged the
        // solver's on the equations. They can differ: when a note is given although the solver
        // converged, the text calls the profile a solution beyond the limit; otherwise it calls it
        // the last trial.
        const core::List& v = sweep_values(entry);
        const std::string name = "Pile length " + cell_text(ctx.fd(v[0])) + ctx.uu("depth");
        // A length without a solution is told above its table, or its
        // numbers would read as an answer.
        if (auto note = core::model_check::unsolved_length_note(lc, core::truthy(v[4]), name, ctx.uu("length"),
                                                                ctx.units.suffix("length"), ctx.units.suffix("force"),
                                                                ctx.units.suffix("moment")))
            blocks.emplace_back(Paragraph{*note + (sv.converged ? " Its profile below is the solution at this length, "
                                                                  "beyond the limit."
                                                                : " Its profile below is the solver's last trial, not "
                                                                  "a solution.")});
        // The profile is added with or without a note, so a length that did not converge still
        // shows its numbers here, unlike a load case in the profiles section, which gets only a
        // sentence.
        blocks.emplace_back(profile_table(sv, name + " — response profile", ctx.print_increment, ctx.narrow,
                                          ctx.units, ctx.units.depth_factor()));
    }
}

// Either switch turns this part on. The configuration is printed whether or not there is a result,
// then the typed soil movements, then the results if they have rows.
void shear_demand_tables(const BuildContext& ctx, std::vector<Block>& blocks) {
    const SpecialAnalyses& sp = ctx.project.special;
    if (!sp.shear_demand_enabled && !ctx.project.options.compute_shear_demand) return;

    const std::string shear = "Shear force" + ctx.uu("force");
    const std::string deflection = "Pile-head deflection" + ctx.uu("length");
    const std::string moment = "Bending moment" + ctx.uu("moment");
    const std::string slope = "Pile-head slope (rad)";
    const std::string stiffness = "Rotational stiffness (" + ctx.units.suffix("moment") + "/rad)";

    // A stored 0 counts as unset and is read as type 1, shear and moment.
    const std::int64_t load_type = sp.sd_load_type == 0 ? 1 : sp.sd_load_type;
    Cell condition;
    // Both labels start as the pair for type 1, and a case replaces only what differs. Type 4
    // changes the first, types 2 and 3 the second, type 5 both. An unknown type such as 9 keeps
    // the starting pair and shows its number as the condition.
    std::string label1 = shear, label2 = moment;
    switch (load_type) {
        case 1: condition = std::string("shear and moment"); break;
        case 2: condition = std::string("shear and slope"), label2 = slope; break;
        case 3: condition = std::string("shear and rotational stiffness"), label2 = stiffness; break;
        case 4: condition = std::string("deflection and moment"), label1 = deflection; break;
        case 5: condition = std::string("deflection and slope"), label1 = deflection, label2 = slope; break;
        default: condition = load_type;
    }

    const bool manual_movement = sp.sd_move_mode == 1;
    // Read once and used for both the count in the configuration and the movement table, so the
    // two agree.
    const auto points = soil_movement_points(sp.sd_movements);
    // A maximum of 0 means the whole pile: with 0 stored and a pile of 20, the length is 20. It is
    // settled before the length rows because the default minimum is derived from it.
    const double max_length = static_cast<double>(sp.sd_max_len) != 0.0
                                  ? static_cast<double>(sp.sd_max_len)
                                  : static_cast<double>(ctx.project.pile_total_length);

    std::vector<Row> rows;
    rows.push_back({std::string("Pile-head condition"), condition});
    rows.push_back({label1, ctx.units.number(static_cast<double>(sp.sd_v1))});
    rows.push_back({label2, ctx.units.number(static_cast<double>(sp.sd_v2))});
    rows.push_back({"Axial load" + ctx.uu("force"), ctx.units.number(static_cast<double>(sp.sd_axial))});
    if (manual_movement) {
        rows.push_back({std::string("Soil movement input"), std::string("manual (soil movement vs. depth)")});
        rows.push_back({std::string("Soil movement points"), static_cast<std::int64_t>(points.size())});
    } else {
        rows.push_back({std::string("Soil movement input"), std::string("linear (ground surface to pile tip)")});
        rows.push_back({"Soil movement at ground" + ctx.uu("length_small"),
                        ctx.units.number(static_cast<double>(sp.sd_move_ground))});
        rows.push_back({"Soil movement at pile tip" + ctx.uu("length_small"),
                        ctx.units.number(static_cast<double>(sp.sd_move_tip))});
    }
    const std::string depth = ctx.uu("depth");
    // A value of 2 lists typed lengths and 1 steps by an increment; anything else is taken as a
    // number of lengths.
    if (sp.sd_length_method == 2) {
        rows.push_back({std::string("Length output"), std::string("manual pile lengths")});
        rows.push_back({"Pile lengths" + depth, manual_pile_lengths_text(sp.sd_lengths, ctx.units)});
    } else if (sp.sd_length_method == 1) {
        rows.push_back({std::string("Length output"), std::string("pile length increment")});
        rows.push_back({"Length increment" + depth, ctx.fd(static_cast<double>(sp.sd_increment))});
        // Printed as stored, even when it is 0; only the branch for a number of lengths works out
        // a minimum of its own.
        rows.push_back({"Minimum length" + depth, ctx.fd(static_cast<double>(sp.sd_min_len))});
        rows.push_back({"Maximum length" + depth, ctx.fd(max_length)});
    } else {
        // Zero and negative counts both become 1, which keeps the division below valid. The
        // template argument is spelled out so that the literal 1 and the stored count are compared
        // as one type.
        const std::int64_t count = std::max<std::int64_t>(1, sp.sd_n_lengths == 0 ? 1 : sp.sd_n_lengths);
        // With no minimum stored, it is the maximum divided by the count: 20 over 5 lengths starts
        // at 4, and a single length starts at the maximum itself.
        const double min_length = static_cast<double>(sp.sd_min_len) != 0.0
                                      ? static_cast<double>(sp.sd_min_len)
                                      : max_length / static_cast<double>(count);
        rows.push_back({std::string("Length output"), std::string("number of pile lengths")});
        rows.push_back({std::string("Number of lengths"), count});
        rows.push_back({"Minimum length" + depth, ctx.fd(min_length)});
        rows.push_back({"Maximum length" + depth, ctx.fd(max_length)});
    }
    blocks.emplace_back(Table{"Shear Demand Along Pile — Configuration", {"Item", "Value"}, std::move(rows)});

    // Manual input without points still shows a count of 0 in the configuration, but no empty
    // table here.
    if (manual_movement && !points.empty()) {
        Table movement{"Shear Demand Along Pile — Soil Movement vs. Depth",
                       {"Depth" + depth, "Soil movement" + ctx.uu("length_small")},
                       {}};
        for (const auto& [z, m] : points) movement.rows.push_back({ctx.fd(z), ctx.units.number(m)});
        blocks.emplace_back(std::move(movement));
    }

    const auto* outcome = find_outcome(ctx, "sheardemand");
    const auto* result = outcome ? std::get_if<core::special::ShearDemandResult>(outcome) : nullptr;
    if (result == nullptr || result->rows.empty()) return;
    Table t{"Shear Demand Along Pile — Results",
            {"Point", "Section length" + depth, "Pile-head deflection" + ctx.uu("length"), "Pile-head slope (rad)",
             "Pile-head shear" + ctx.uu("force"), "Pile-head moment" + ctx.uu("moment"),
             "Moment at section" + ctx.uu("moment"), "Shear at section" + ctx.uu("force"),
             "Max moment" + ctx.uu("moment"), "Converged"},
            {}};
    std::int64_t point = 0;
    for (const core::special::SpecialResultRow& r : result->rows) {
        // Checked before any indexing, so a row of the wrong length stops the build with its
        // actual count and cannot shift values into the wrong columns.
        if (r.size() != 8)
            throw core::ValueError("shear demand row: expected 8 values, got " + std::to_string(r.size()));
        Row row{++point, ctx.fd(r[0])};
        // The point number, the length, these seven values and the converged word make up the ten
        // columns of the header.
        for (std::size_t i = 1; i < 8; ++i) row.push_back(ctx.units.number(r[i]));
        const auto* converged = r.get_extra("converged");
        const auto* flag = converged ? std::get_if<Value>(converged) : nullptr;
        // A row without the flag, or with something other than a plain value under that name,
        // reads "yes"; "NO" needs a stored value that is false.
        row.push_back(std::string(flag == nullptr || core::truthy(*flag) ? "yes" : "NO"));
        t.rows.push_back(std::move(row));
    }
    blocks.emplace_back(std::move(t));
}

}  // namespace

// The order matters to the reader of the report: the load case tables come before the
// variable-length analysis. Blocks are appended, so what the caller already has in the list stays
// in place.
void topy_varlen_blocks(const BuildContext& ctx, std::vector<Block>& blocks) {
    top_deflection_tables(ctx, blocks);
    variable_length_blocks(ctx, blocks);
}

// Makes the function above callable from other source files, as its unnamed namespace hides it
// from them.
void shear_demand_blocks(const BuildContext& ctx, std::vector<Block>& blocks) { shear_demand_tables(ctx, blocks); }

}  // namespace kelvara::reports::detail
