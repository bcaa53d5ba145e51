/*
 * Builds the column descriptions for the four Loading tables. Two local builders each fill in a
 * Column, one for a bounded number and one for a yes/no choice, and the public functions list
 * these in display order. The attr text names the record field that a cell's value is stored in,
 * and the unit text names the quantity by which that value is converted for display. Nothing is
 * kept between calls: each call returns columns of its own.
 */
#include "ui/panels/loading/loading_columns.h"

#include <string>

#include "ui/panels/loading/loading_tables.h"

namespace kelvara::ui::panels::loading {

using form_kit::Column;
using form_kit::ColumnKind;

namespace {

// No load, depth or head value comes near this; a typed number beyond it
// is refused, so that no entry turns into an infinity on its way into the
// stored units (a depth in feet is stored in inches).
constexpr double HUGE_ENTRY = 1e15;

// The bounds apply to the number as shown, not as stored: LoadingPanel's paste converts a stored
// value back to the shown unit before it compares. Leave unit empty where no single quantity fits
// the column, as with the two conditions, whose meaning changes with the row's load type.
Column number(std::string header, std::string attr, std::string unit = {}, int width = 0, std::string tooltip = {}) {
    Column c;
    c.lo = -HUGE_ENTRY;
    c.hi = HUGE_ENTRY;
    c.header = std::move(header);
    c.attr = std::move(attr);
    c.unit = std::move(unit);
    c.width = width;
    c.tooltip = std::move(tooltip);
    return c;
}

// The cell stores a real boolean, whichever order is picked; yes_first decides just which answer
// heads the list.
Column yes_no(std::string header, std::string attr, bool yes_first, std::string tooltip) {
    Column c;
    c.header = std::move(header);
    c.attr = std::move(attr);
    c.kind = ColumnKind::Choice;
    c.width = 100;
    c.tooltip = std::move(tooltip);
    const core::fieldspec::Choice no{core::Value(false), "No"};
    const core::fieldspec::Choice yes{core::Value(true), "Yes"};
    c.choices = yes_first ? std::vector{yes, no} : std::vector{no, yes};
    return c;
}

}  // namespace

std::vector<Column> head_columns(std::string_view units) {
    Column type;
    type.header = "Load Type";
    type.attr = "load_type";
    type.kind = ColumnKind::Choice;
    type.width = 190;
    type.choices = load_type_choices(units);
    // The choices above carry labels for the present unit system; this function makes them again
    // for another one. It captures nothing, so it stays valid after this call returns.
    type.choices_fn = [](const std::string& system) { return load_type_choices(system); };
    type.tooltip =
        "Pile-head boundary condition. V = shear \u00b7 M = bending moment \u00b7 y = lateral deflection \u00b7 S = pile "
        "slope (radians) \u00b7 k\u03b8 = rotational stiffness. Units follow the active unit system; the meaning of "
        "Condition 1/2 follows the type picked here.";
    // Order matters here: the panel looks for the load type's combo box in column 0, and pasted
    // cells are matched to columns by position.
    return {
        type,
        number("Condition 1", "v1", {}, 0,
               "Boundary condition 1 \u2014 first value of the selected load type: shear force (force units) for "
               "Shear+Moment / Shear+Slope / Shear+Rot.stiffness; pile-head displacement (length units) for "
               "Deflection+Moment / Deflection+Slope. Units follow the row's load type and convert automatically."),
        number("Condition 2", "v2", {}, 0,
               "Boundary condition 2 \u2014 second value of the selected load type: moment (force\u00b7length) for "
               "Shear+Moment / Deflection+Moment; slope (radians) for Shear+Slope / Deflection+Slope; rotational "
               "stiffness (moment per radian) for Shear+Rot.stiffness."),
        number("Axial Thrust", "axial", "force", 110),
        yes_no("Top y vs. L?", "compute_top_y_vs_l", false,
               "Compute the pile-head deflection vs. pile length sweep for THIS load case, using this case's own "
               "loads. It is set per load case and is allowed only for load types with a specified shear (V + M, V "
               "+ S, V + k\u03b8)."),
        yes_no("Run Analysis", "run_analysis", true,
               "Yes = analyse this load case. No = skip it in the run; its loads are still used where another "
               "analysis takes them from this load case (e.g. the pile-head stiffness matrix from load case 1)."),
    };
}

// A row is one point, a depth with its intensity, whereas the project stores segments with a top
// and a bottom; the panel converts between the two.
std::vector<Column> dist_columns() {
    return {number("Depth Below Head", "depth", "depth"), number("Lateral Load Intensity", "w", "p")};
}

// Depth and movement name different quantities, so each is converted by its own unit.
std::vector<Column> move_columns() {
    return {number("Depth", "depth", "depth"), number("Soil Movement", "movement", "length_small")};
}

std::vector<Column> conc_columns() {
    return {number("Depth", "depth", "depth"), number("Lateral (Shear)", "lateral", "force"),
            number("Moment", "moment", "moment")};
}

}  // namespace kelvara::ui::panels::loading
