// What the generated p-y curves viewer decides without widgets: the depth
// list it keeps (stored units, rounded to 9 decimals, ascending, each once),
// the saved output depths it starts from, the range a typed depth may take,
// the texts of its rows and legend, and when the curves are computed on the
// background worker.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <QString>

#include "core/model/pile_model.h"
#include "core/project/records.h"

namespace kelvara::ui::dialogs::input_data {

// The depths as the list keeps them: each rounded to 9 decimals (ties to
// even), ascending, equal ones once. A depth that is no finite number is no
// depth and is dropped.
std::vector<double> listed_depths(const std::vector<double>& depths);

// The project's output depths (each entry's x), in stored order, unrounded,
// repeats included; entries that are no finite number are skipped, so they
// stay in the project unless a changed list replaces it.
std::vector<double> saved_depths(const core::Project& project);

// The output depths that the list stands for.
std::vector<core::CurvePoint> output_depths_of(const std::vector<double>& depths);

// The depths (stored units) of the model's nodes that carry a p-y curve.
std::vector<double> curve_node_depths(const core::model::PileModel& model);

// The allowed range of a typed depth, in display units: the shallowest and
// the deepest node with a curve times fz (0 and 0 without one).
struct DepthRange {
    double lo = 0.0;
    double hi = 0.0;
};
DepthRange typed_depth_range(const core::model::PileModel& model, double fz);

// A row of the list: the depth shown (stored × fz) and its unit suffix.
QString depth_row_text(double depth, double fz, const std::string& unit);
// A curve's legend name: "z = " and the row text.
QString curve_name(double depth, double fz, const std::string& unit);

// From this many listed depths on, the curves are computed on the
// background worker, so that the window keeps painting.
inline constexpr std::size_t BACKGROUND_FROM_DEPTHS = 8;
inline bool curves_in_background(std::size_t depth_count) { return depth_count >= BACKGROUND_FROM_DEPTHS; }

}  // namespace kelvara::ui::dialogs::input_data
