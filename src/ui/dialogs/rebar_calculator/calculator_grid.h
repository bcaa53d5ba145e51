// The work behind the rebar calculator's widgets: the section's lengths in
// millimetres, the band of steel ratio of the two ways of stating it, the
// grid of candidates (numbers of bar positions down, bar sizes across) and
// the texts of its rows, its caption and its summary. Window-free.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>

#include "core/base/value.h"
#include "core/catalog/rebar_calculator.h"

namespace kelvara::ui::dialogs::rebar_calculator {

using core::catalog::RebarOption;

// diameter, cover and agg_max of the section in millimetres: each read as a
// number times 25.4 for any system other than "SI"; a key that is missing,
// blank, unreadable or not finite counts as 0.
struct SectionLengths {
    double diameter_mm = 0.0;
    double cover_mm = 0.0;
    double aggregate_mm = 0.0;
};
SectionLengths section_lengths_mm(const core::Map& params, std::string_view units);
double length_factor(std::string_view units);  // 1 for "SI", else 25.4

// "⌀ 1000 mm   ·   cover 75 mm   ·   aggregate 19.05 mm" in the section's unit.
QString caption_text(const SectionLengths& mm, std::string_view units);

// The ratio band in percent: (a, b) in Range mode, (a − b, a + b) in Target
// mode; neither clipped nor ordered.
std::pair<double, double> ratio_bounds(bool target_mode, double a, double b);

// The bundle radio id of a section: "b2" 2, "b3" 3, anything else 1; and back.
int bundle_id(const core::Map& params);
std::string bundle_kind(int id);

// The criteria of one computation.
struct Criteria {
    std::string family = "CAN";
    int bundle = 1;
    double k_bar = 2.0;
    double k_agg = 5.0;
    double absolute_in = 5.0;
    double rho_min = 0.5;
    double rho_max = 4.0;
};

// The candidates laid out: the distinct numbers of positions ascending, the
// family's sizes that have a candidate in catalogue order, and the
// candidate of each (count, size) pair that has one.
struct CandidateGrid {
    std::vector<int> rows;
    std::vector<std::string> columns;
    std::map<std::pair<int, std::string>, RebarOption> cells;
};
CandidateGrid candidate_grid(const SectionLengths& mm, const Criteria& c);

// "12" for single bars, "12×2" for bundles.
QString row_label(int n, int bundle);
// "12 × #8   ·   ρ 1.23 %   ·   clear 150 mm" (inches with two decimals
// outside SI).
QString summary_text(const RebarOption& option, int bundle, std::string_view units);
// The grid's height for its header, frame and rows: at least 60, at most 440.
int grid_height(int header_height, int frame_width, int rows_height);

}  // namespace kelvara::ui::dialogs::rebar_calculator
