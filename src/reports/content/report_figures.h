// The figures of a report, apart from drawing them: which figures a project
// and its results offer, which of them a set of choices picks (the report
// builder's boxes, or the figure words of the command language), the
// figure sections with their captions and their places among the report's
// own sections, and the figure words a window export is recorded with.
// The report builder and the command language both assemble their figures
// here, so a report carries the same figures, captions and order whichever
// front end wrote it. Nothing here draws: the pictures come from the
// caller, by figure key.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/result_kinds.h"
#include "core/project/records.h"
#include "core/runs/load_case_result.h"
#include "reports/content/report_model.h"

namespace kelvara::reports {

// A picture: the bytes of one PNG file; empty means there is none.
using Picture = std::vector<std::uint8_t>;

// A result that can be charted against depth: the array's key, the chart
// title, the unit quantity (empty for the slope) and the colour.
using ResultFigureKind = config::ResultKind;

// The section that a figure key "section_<position>" names. ValueError
// naming the key when the position is no whole number, IndexError naming it
// and the project's positions when the project has no section there.
const core::Section& figure_section(const core::Project& project, std::string_view key);

// The nine kinds in chart order (the window's result diagram kinds).
const std::array<ResultFigureKind, 9>& result_figure_kinds();

// The kinds of which every load case of the results carries a non-empty
// array, in chart order; none without results.
std::vector<ResultFigureKind> available_result_kinds(const std::vector<core::runs::LoadCaseResult>* results);

// The project's output depths for the p-y figure: each read as a number
// (from its x; one that is no finite number is skipped), a depth within 1e-9 of
// an earlier one left out, then sorted ascending. Stored units.
std::vector<double> output_depth_choices(const core::Project& project);

// What can be chosen for a project and its results now.
struct FigureOffer {
    // Positions of the sections that have a dimension to draw, ascending.
    std::vector<int> section_indexes;
    // The result kinds that can be charted (available_result_kinds).
    std::vector<std::string> chart_kinds;
    // (chart key, title) of the special-analysis charts with data.
    std::vector<std::pair<std::string, std::string>> special_charts;
    // The depths of the p-y figure: the output depths, once there is a pile
    // model to build their curves on; none before a run.
    std::vector<double> py_depths;
};

// What is ticked. A choice the offer does not hold (a chart kind without
// values, a depth that is no item) picks nothing.
struct FigureChoice {
    bool model_2d = false;
    bool model_3d = false;
    bool sections = false;
    std::vector<std::string> charts;
    std::vector<std::string> specials;
    std::vector<double> py_depths;
};

// The figure keys picked, in report order: "model_2d", "model_3d", one
// "section_<i>" per drawable section, "chart_<kind>" in chart order,
// "special_chart_<key>" in the offer's order.
std::vector<std::string> selected_figure_keys(const FigureOffer& offer, const FigureChoice& choice);
// The ticked depths the offer holds, in the offer's order.
std::vector<double> selected_py_depths(const FigureOffer& offer, const FigureChoice& choice);

// The choice that the figure words of `export ... figures=` make: case and
// surrounding blanks do not count, empty words are dropped and a repeated
// word counts once. "all" picks everything offered, "model2d", "model3d",
// "sections", "charts" (every kind), a kind's key, "special" (every special
// chart), a special chart's key, and "py" (every depth). CommandError
// "Unknown figure '...'" naming the first unknown word in character order.
FigureChoice choice_from_words(const std::vector<std::string>& words, const FigureOffer& offer);

// The figure words that give the same figures again: "model2d", "model3d",
// "sections" once for any section drawing, a result kind's key, "special"
// when every offered special chart is picked (else each picked chart's
// key), then "py" when depths are picked.
std::vector<std::string> figure_words(const FigureOffer& offer, const std::vector<std::string>& keys, bool py);

// Inserts section before the first section whose key is in `before` (when
// `before` is not empty), else just behind the first section keyed `after`
// (when given), else at the end.
void insert_section(Report& report, Section section, std::string_view after = {},
                    std::initializer_list<std::string_view> before = {});

// The pictures of a report's figures, drawn (or taken from a cache) by the
// caller: one figure by its key, and the p-y figure of a list of depths.
struct FigureDrawing {
    std::function<Picture(const std::string& key)> figure;
    std::function<Picture(const std::vector<double>& depths)> py_curves;
};

// Inserts the picked figures into the report, each figure section at its
// place: "Model Overview" after the project, the section drawings at the
// end of "Pile Sections" (else before the first of the soils, loads,
// summary, profiles and p-y curves), "Analysis Charts" and then "Generated
// p-y Curve Figure" before the profiles or the p-y curves, "Special
// Analysis Charts" after the special analyses; a missing anchor puts the
// section at the end. Empty section drawings, special charts and p-y
// figures are left out; an empty model view or result chart keeps its
// block. Errors of the drawing reach the caller.
void add_figures(Report& report, const core::Project& project, const FigureOffer& offer, const FigureChoice& choice,
                 const FigureDrawing& drawing);

// The command a window export is recorded with: "export", the path as a
// command-line token, "sections=" with the keys sorted ("none" when there
// are none, so that a replay asks for no section rather than the default
// ones), "figures=" with the figure words when there are any,
// "print_increment=" when not 1 and "narrow=yes" when narrow.
std::string export_command_line(const std::string& path, std::vector<std::string> sections,
                                const std::vector<std::string>& words, std::int64_t print_increment, bool narrow);

}  // namespace kelvara::reports
