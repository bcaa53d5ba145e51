// The result sections: the load case summary with its diagnostics, the
// response profile of every case, and the p-y curves generated at the
// requested depths.
#include <cmath>
#include <string>
#include <vector>

#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/model_check/unsolved_text.h"
#include "core/runs/load_case_result.h"
#include "core/runs/py_report.h"
#include "reports/content/build_report.h"
#include "reports/content/profile_table.h"
#include "reports/content/result_rules.h"

namespace kelvara::reports {

namespace {

using core::runs::LoadCaseResult;
using core::solver::SolveResult;

// Why a case found no solution, in one line; none for a case that has
// nothing to explain.
std::optional<std::string> diagnostic_line(const BuildContext& ctx, const LoadCaseResult& lc,
                                           const std::string& name) {
    // The results pointer is dereferenced for the lookup, so a null one skips it and an empty
    // optional goes on to unsolved_reason instead.
    const std::optional<core::model_check::SolvedAxial> solved =
        ctx.results ? core::model_check::highest_solved_axial(*ctx.results, lc) : std::nullopt;
    return core::model_check::unsolved_reason(lc, name, ctx.uu("length"), ctx.units.suffix("length"),
                                              ctx.units.suffix("force"), ctx.units.suffix("moment"), solved);
}

}  // namespace

// Without results the answer is nullopt rather than an empty list. Otherwise the table comes
// first, followed by the diagnostics, the failure sentence and the sentence on left-out cases,
// each of these three only when there is something to say.
std::optional<std::vector<Block>> summary_section(const BuildContext& ctx) {
    if (!ctx.has_results()) return std::nullopt;
    const std::vector<LoadCaseResult>& results = *ctx.results;
    // The height serves twice: a positive value switches on the ground column, and the same number
    // is the depth at which the ground lies. With a head 1.5 above ground, the ground deflection
    // is read at depth 1.5.
    const double stick_up = ctx.project.pile_head_above_ground;
    const bool above_ground = stick_up > 0.0;

    Table table;
    table.title = "Load Case Summary";
    table.headers = {"Case / Combination",
                     "Status",
                     "Iter",
                     "y top" + ctx.uu("length"),
                     "Slope top (rad)",
                     "M max" + ctx.uu("moment"),
                     "Depth Mmax" + ctx.uu("depth"),
                     "V max" + ctx.uu("force"),
                     "Depth Vmax" + ctx.uu("depth"),
                     "Zero-defl. points"};
    // This makes an eleventh column, so both branches of the loop below test the same flag to keep
    // their rows as long as the header.
    if (above_ground) table.headers.push_back("y at ground" + ctx.uu("length"));

    std::vector<std::string> diagnostics;
    for (const LoadCaseResult& lc : results) {
        const SolveResult& sv = lc.solve;
        // A combination of an LRFD run goes by its name, a load case by its number.
        Row row{lc.display_name.empty() ? Cell(lc.index) : Cell(lc.display_name),
                core::model_check::solve_status_text(lc), sv.iterations};
        if (!sv.converged) {
            // The last iterate of a case without a solution is no result;
            // its status says why.
            const std::size_t values = above_ground ? 8 : 7;
            // Three cells are already in the row, so seven dashes fill the ten fixed columns and
            // eight fill eleven.
            for (std::size_t i = 0; i < values; ++i) row.emplace_back(std::string("—"));
        } else {
            // The cells must stay in the order of the headers above, since nothing else ties a
            // value to its column. The ground deflection has to be appended last for the same
            // reason.
            row.insert(row.end(), {ctx.units.number(lc.top_deflection), ctx.units.number(lc.top_slope),
                                   ctx.units.number(lc.max_moment), ctx.fd(core::Value(lc.depth_max_moment)),
                                   ctx.units.number(lc.max_shear), ctx.fd(core::Value(lc.depth_max_shear)),
                                   zero_deflection_points(sv.y)});
            if (above_ground) row.push_back(ctx.units.number(deflection_at_depth(sv, stick_up)));
        }
        table.rows.push_back(std::move(row));
        // An unnamed case goes into its diagnostic as the bare number, for example "3", matching
        // the first cell of its row. The profile headings use "Load Case 3" instead.
        const std::string case_name = lc.display_name.empty() ? std::to_string(lc.index) : lc.display_name;
        // This is asked for converged cases too; diagnostic_line decides whether there is a line.
        // Collecting inside the loop keeps the lines in row order.
        if (auto line = diagnostic_line(ctx, lc, case_name)) diagnostics.push_back(std::move(*line));
    }

    std::vector<Block> blocks{std::move(table)};
    if (!diagnostics.empty()) {
        // The lines share one paragraph, split by newlines: two of them give the heading followed
        // by two lines of text.
        std::string text = "Analysis diagnostics:";
        for (const std::string& line : diagnostics) text += "\n" + line;
        blocks.emplace_back(Paragraph{std::move(text)});
    }
    if (any_load_case_failed(results)) blocks.emplace_back(Paragraph{"One or more load cases have no solution."});
    // The cases a stopped run left out have no row: the stop names them.
    if (auto left_out = core::runs::left_out_sentence(ctx.project, results))
        blocks.emplace_back(Paragraph{std::move(*left_out)});
    return blocks;
}

// Each result contributes exactly one block, in result order: a sentence when there is no solution
// to draw, or else its profile table.
std::optional<std::vector<Block>> profiles_section(const BuildContext& ctx) {
    if (!ctx.has_results()) return std::nullopt;
    std::vector<Block> blocks;
    for (const LoadCaseResult& lc : *ctx.results) {
        const std::string name =
            lc.display_name.empty() ? "Load Case " + std::to_string(lc.index) : lc.display_name;
        // This test has to come before the one on convergence. A case that was switched off and so
        // has not converged would otherwise be described as one that failed to solve.
        if (lc.solve.abort_reason == "not_run")
            blocks.emplace_back(Paragraph{name + " was not analysed (Run Analysis = No)."});
        else if (!lc.solve.converged)
            blocks.emplace_back(
                Paragraph{name + ": " + core::model_check::solve_status_text(lc) + "; no response profile is given."});
        else
            blocks.emplace_back(profile_table(lc.solve, name + " — response profile", ctx.print_increment, ctx.narrow,
                                              ctx.units, ctx.units.depth_factor()));
    }
    return blocks;
}

// There are two ways to get nullopt: no model or no curves in it, tested first, and nothing left
// to print, tested at the end. Load case results are not required.
std::optional<std::vector<Block>> pycurves_section(const BuildContext& ctx) {
    if (ctx.model == nullptr || ctx.model->curves.empty()) return std::nullopt;
    // The printed curves keep their memo in the model they are given; the
    // run's model stays as the run left it.
    core::model::PileModel model = *ctx.model;
    // An empty list stands in when there are no results, so that the call gets a valid pointer. It
    // is a named local because its address must stay good until the call returns.
    const std::vector<LoadCaseResult> none;
    const core::runs::PrintedCurves curves =
        core::runs::py_curves_for_report(ctx.project, model, ctx.has_results() ? ctx.results : &none);

    std::vector<Block> blocks;
    // The numbered list appears only when the project asks for depths. It is filled from the
    // generated curves, not from the project's own list, and counts from 1. The curve tables below
    // do not depend on this test.
    if (!ctx.project.output_depths.empty()) {
        Table depths{"Requested p-y Curve Depths", {"No.", "Depth below pile head" + ctx.uu("depth")}, {}};
        for (std::size_t i = 0; i < curves.size(); ++i)
            depths.rows.push_back(Row{static_cast<std::int64_t>(i + 1), ctx.fd(core::Value(curves[i].first))});
        blocks.emplace_back(std::move(depths));
    }
    // A curve without points gets no table of its own but keeps its row in the depth list above.
    for (const auto& [z, points] : curves) {
        if (points.empty()) continue;
        // The depth is formatted by the same call as in the depth list, so a reader can match a
        // title to its row by the text.
        Table table{"p-y curve at depth " + cell_text(ctx.fd(core::Value(z))) + " " + ctx.units.suffix("depth"),
                    {"y" + ctx.uu("length"), "p" + ctx.uu("p")},
                    {}};
        for (const auto& [y, p] : points) table.rows.push_back(Row{ctx.units.number(y), ctx.units.number(p)});
        blocks.emplace_back(std::move(table));
    }
    // This is reached when no depths were requested and every generated curve is empty.
    if (blocks.empty()) return std::nullopt;
    return blocks;
}

}  // namespace kelvara::reports
