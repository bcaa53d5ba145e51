// The buckling and pile-head stiffness stretches of the special section:
// each analysis's configuration, then what its result holds.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/numtext.h"
#include "core/model_check/special_findings.h"
#include "reports/content/section_special_parts.h"
#include "reports/content/section_special_results.h"

namespace kelvara::reports::detail {

namespace {

using core::Value;
using core::special::SpecialResultRow;

// The position in this list is the head-condition code: code_label looks sp.buckling_fixity up
// here, and buckling_configuration tests the same codes 0 and 1 to choose the row after the
// control shear. Reordering the labels would put a wrong name beside a correct value.
const std::vector<std::string_view> HEAD_CONDITIONS = {
    "shear + moment / pin-head", "shear + slope / fixed-head", "shear + rotational stiffness / both as configured"};

Row row(std::string item, Cell value) { return {std::move(item), std::move(value)}; }

// Tests whether a value is present, not whether it is zero: a stored 0.0 stays a number, while an
// absent one becomes a none Value that ctx.units.number accepts like any other.
Value optional_value(const std::optional<double>& v) { return v ? Value(*v) : Value(); }

Table buckling_configuration(const BuildContext& ctx) {
    const core::project::SpecialAnalyses& sp = ctx.project.special;
    Table t{"Pile Buckling Analysis — Configuration", {"Item", "Value"}, {}};
    t.rows.push_back(row("Minimum axial thrust" + ctx.uu("force"), ctx.units.number(sp.buckling_min_thrust)));
    t.rows.push_back(row("Maximum axial thrust" + ctx.uu("force"), ctx.units.number(sp.buckling_max_thrust)));
    t.rows.push_back(row("Increments", sp.buckling_increments));
    t.rows.push_back(row("Head condition", code_label(sp.buckling_fixity, HEAD_CONDITIONS)));
    t.rows.push_back(row("Control shear" + ctx.uu("force"), ctx.units.number(sp.buckling_shear)));
    // Shows just the second control that belongs to the head condition. Code 0 lists the moment
    // and code 1 the slope; any other code falls through to the rotational stiffness, so a new
    // code would need its own branch here and its own label in HEAD_CONDITIONS.
    if (sp.buckling_fixity == 0)
        t.rows.push_back(row("Control moment" + ctx.uu("moment"), ctx.units.number(sp.buckling_moment)));
    else if (sp.buckling_fixity == 1)
        t.rows.push_back(row("Control slope (rad)", ctx.units.number(sp.buckling_slope)));
    else
        t.rows.push_back(row("Rotational stiffness (" + ctx.units.suffix("moment") + "/rad)",
                             ctx.units.number(sp.buckling_rot_stiffness)));
    return t;
}

// Appends two tables: the sweep row by row, then the capacity estimates drawn from it. The caller
// has already checked that the curve has rows.
void buckling_results(const BuildContext& ctx, const core::special::BucklingResult& buck,
                      std::vector<Block>& blocks) {
    Table t{"Pile Buckling Analysis — Results",
            {"Axial thrust" + ctx.uu("force"), "Top y" + ctx.uu("length"), "Max moment" + ctx.uu("moment"),
             "Max shear" + ctx.uu("force"), "Converged"},
            {}};
    // A curve row holds thrust, top deflection, maximum moment and the converged flag, in that
    // order. The maximum shear is not among the four values; it is read by name from the row's
    // extras.
    for (const SpecialResultRow& r : buck.curve) {
        // Checked before r[0] to r[3] are read, so a row of another size is reported rather than
        // shown under the wrong headers.
        expect_row_size(r.size(), 4);
        // Steps that did not converge stay in the table and are marked "NO" in capitals, so the
        // reader can see where the sweep failed.
        t.rows.push_back({ctx.units.number(r[0]), ctx.units.number(r[1]), ctx.units.number(r[2]),
                          ctx.units.number(extra_value(r, "vmax")),
                          std::string(core::truthy(r[3]) ? "yes" : "NO")});
    }
    blocks.emplace_back(std::move(t));

    // A result that could form no head condition holds no fit, so its
    // estimate and fit cells stay empty.
    const std::optional<core::special::HyperbolicFitResult>& fit =
        buck.is_complete ? buck.fit : std::optional<core::special::HyperbolicFitResult>();
    Table e{"Pile Buckling Capacity Estimates", {"Estimate", "Value"}, {}};
    // Read straight from the result, not through the fit, so this cell can be filled even when the
    // rows below it are empty.
    e.rows.push_back(row("Last converged thrust" + ctx.uu("force"), ctx.units.number(optional_value(buck.pcr))));
    // Empty in two cases: there is no fit, or the fit exists but gave no estimate. In the second
    // case R² and the point count below are still shown.
    e.rows.push_back(row("Hyperbolic estimate" + ctx.uu("force"),
                         ctx.units.number(fit ? optional_value(fit->pcr_hyp) : Value())));
    e.rows.push_back(row("Hyperbolic fit R²", ctx.units.number(fit ? Value(fit->r2) : Value())));
    // The count goes into the cell as a whole number, without the decimal formatting of the rows
    // above; without a fit the cell is an empty string.
    e.rows.push_back(row("Points used in fit", fit ? Cell(fit->n) : Cell(std::string())));
    // A row of the estimates rather than a paragraph: the workbook carries
    // only the tables.
    if (fit && core::special::yield_governs(buck))
        e.rows.push_back(row("Note", core::special::yield_governs_statement(ctx.units.value_text(
                                         Value(*buck.squash_load), ctx.units.suffix("force")))));
    blocks.emplace_back(std::move(e));
}

// Codes 0 and 1 have their own text and any other code gets the last one, so both 2 and an
// unexpected 7 read "maximum deflection / rotation".
std::string source_label(std::int64_t option) {
    if (option == 0) return "load case 1";
    if (option == 1) return "maximum displacements computed for load case 1";
    return "maximum deflection / rotation";
}

Table stiffness_configuration(const BuildContext& ctx) {
    const core::project::SpecialAnalyses& sp = ctx.project.special;
    Table t{"Pile-Head Stiffness — Configuration", {"Item", "Value"}, {}};
    t.rows.push_back(row("Source", source_label(sp.stiffness_option)));
    t.rows.push_back(row("Number of points", sp.stiffness_points));
    t.rows.push_back(row("Distribution", code_label(sp.stiffness_distribution, distribution_labels())));
    t.rows.push_back(row("Maximum deflection" + ctx.uu("length"), ctx.units.number(sp.stiffness_max_defl)));
    t.rows.push_back(row("Maximum rotation (rad)", ctx.units.number(sp.stiffness_max_rot)));
    return t;
}

// The i-th step of a series as its three values; three nones past its end.
std::vector<Value> step_values(const std::vector<SpecialResultRow>& series, std::size_t i) {
    // The two series may differ in length. Three nones let stiffness_results read positions 0 to 2
    // without a test of its own, and they end up as cells without a number.
    if (i >= series.size()) return {Value(), Value(), Value()};
    expect_row_size(series[i].size(), 3);
    return series[i].values();
}

// Rebuilds a head reaction as the size of stiffness times displacement, so the sign is dropped: a
// term of 2000 at a step of -0.01 gives 20. If either is none there is no product, and a none is
// formatted instead.
Cell reaction(const BuildContext& ctx, const Value& term, const Value& step) {
    const std::optional<double> r = head_reaction(term, step);
    return ctx.units.number(r ? Value(*r) : Value());
}

// Puts the deflection series and the rotation series side by side, one line per step number.
// Returns nothing when both are empty, so that the caller adds no table of headers alone.
std::optional<Table> stiffness_results(const BuildContext& ctx, const BranchResult& stiff) {
    const std::vector<SpecialResultRow>& k22 = stiff.rows("k22");
    const std::vector<SpecialResultRow>& k23 = stiff.rows("k23");
    const std::size_t n = std::max(k22.size(), k23.size());
    if (n == 0) return std::nullopt;
    const std::string uf = ctx.units.suffix("force");
    const std::string um = ctx.units.suffix("moment");
    const std::string ul = ctx.units.suffix("length");
    Table t{"Pile-Head Stiffness — Results",
            {"Step", "Deflection" + ctx.uu("length"), "Shear reac. y" + ctx.uu("force"),
             "Moment reac. y" + ctx.uu("moment"), "K22 (" + uf + "/" + ul + ")", "K32 (" + um + "/" + ul + ")",
             "Rotation (rad)", "Shear reac. θ" + ctx.uu("force"), "Moment reac. θ" + ctx.uu("moment"),
             "K23 (" + uf + "/rad)", "K33 (" + um + "/rad)"},
            {}};
    for (std::size_t i = 0; i < n; ++i) {
        const std::vector<Value> d = step_values(k22, i);  // y, K22, K32
        const std::vector<Value> r = step_values(k23, i);  // theta, K23, K33
        // The cells must follow the order of the headers above. Reactions are not stored but
        // worked out here from the same row: with y = 0.01, K22 = 2000 and K32 = 300, the line
        // shows a shear of 20 and a moment of 3. Steps are numbered from 1.
        t.rows.push_back({static_cast<std::int64_t>(i + 1), ctx.units.number(d[0]), reaction(ctx, d[1], d[0]),
                          reaction(ctx, d[2], d[0]), ctx.units.number(d[1]), ctx.units.number(d[2]),
                          ctx.units.number(r[0]), reaction(ctx, r[1], r[0]), reaction(ctx, r[2], r[0]),
                          ctx.units.number(r[1]), ctx.units.number(r[2])});
    }
    return t;
}

// A field missing from the record gives empty text, so the sentence around it can still be built.
std::string entry_text(const Value& record, std::string_view name) {
    const Value* v = record.get(name);
    return v != nullptr ? core::str(*v) : std::string();
}

}  // namespace

// Either switch is enough to bring the stretch in. The configuration comes first and does not
// depend on a result; the tables and the reason for a stop follow when there is something to show.
void buckling_blocks(const BuildContext& ctx, std::vector<Block>& blocks) {
    if (!ctx.project.special.buckling_enabled && !ctx.project.options.compute_buckling) return;
    blocks.emplace_back(buckling_configuration(ctx));
    const core::special::SpecialOutcome* outcome = special_outcome(ctx, "buckling");
    // Stays null both when no outcome is stored and when the stored one is of another type, and
    // then the configuration table stands alone.
    const auto* buck = outcome != nullptr ? std::get_if<core::special::BucklingResult>(outcome) : nullptr;
    if (buck != nullptr && !buck->curve.empty()) buckling_results(ctx, *buck, blocks);
    // A sweep without a single solution says why, not only its settings.
    if (buck != nullptr)
        if (const auto stop = core::model_check::buckling_stop(*buck))
            blocks.emplace_back(Paragraph{stop->message() + " " + stop->advice()});
}

// Adds, in order, the settings, the pile length used, the results table and the warnings. Each
// block after the settings appears only if the stored result has the matching entry.
void stiffness_blocks(const BuildContext& ctx, std::vector<Block>& blocks) {
    if (!ctx.project.special.stiffness_enabled && !ctx.project.options.compute_stiffness_matrix) return;
    Table settings = stiffness_configuration(ctx);
    // The basis rows must go in before the table is moved into blocks; afterwards settings no
    // longer holds it.
    add_basis_rows(ctx, "stiffness", settings);
    blocks.emplace_back(std::move(settings));
    const BranchResult stiff(ctx, "stiffness");
    if (const Value* length = stiff.value("_analysis_length")) {
        const Value* source = stiff.value("_load_source");
        // The type is tested before as_text is called. A missing source, one that is not text, or
        // any other text is reported as the first pile-head load case.
        const bool variable = source != nullptr && source->is_text() && source->as_text() == "variable_length";
        blocks.emplace_back(Paragraph{"Stiffness pile length after the variable-length sweep: " +
                                      cell_text(ctx.fd(*length)) + ctx.uu("depth") +
                                      (variable ? "; load source: variable-length control load."
                                                : "; load source: first pile-head load case.")});
    }
    if (std::optional<Table> t = stiffness_results(ctx, stiff)) blocks.emplace_back(std::move(*t));
    // Tested first because value returns a pointer that may be null, and the next line
    // dereferences it.
    if (stiff.has_true("catatan_pita"))
        blocks.emplace_back(Paragraph{"Stiffness convergence warning: " + core::str(*stiff.value("catatan_pita"))});
    if (stiff.has_true("_stop_iteration_limit")) {
        // This entry is a record rather than a plain flag: the loading step and the series name
        // are read out of it for the message.
        const Value& stop = *stiff.value("_stop_iteration_limit");
        blocks.emplace_back(Paragraph{"Pile-head stiffness computation stopped at the iteration limit (loading step " +
                                      entry_text(stop, "loading_step") + ", " + entry_text(stop, "series") +
                                      " series). Increase the maximum number of iterations and run again."});
    }
}

}  // namespace kelvara::reports::detail
