// The views of the stored special-analysis results, without widgets: each
// turns one stored result (none when nothing is stored) and the project's
// unit system into the table, note and charts of the result dialog, or into
// the information box that comes instead. Results are in the project's base
// units; depths are shown in the display depth unit, everything else as
// stored.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/value.h"
#include "core/project/records.h"
#include "core/special/buckling.h"
#include "core/special/rows.h"
#include "core/special/shear_demand.h"
#include "ui/dialogs/special_results/result_view.h"

namespace kelvara::ui::dialogs::special_results {

using TopyResult = std::map<std::int64_t, std::vector<core::special::TableEntry>>;
using LengthRows = std::vector<core::special::TableEntry>;

// Top deflection against pile length, every swept load case.
ViewPlan topy_lc_view(const TopyResult* res, const core::Project& project);

// The critical pile length sweep; when some length has no solution, its
// warning box comes before the dialog on every showing.
ViewPlan varlen_view(const LengthRows* res, const core::Project& project);
// Whether some length of the sweep has no solution.
bool has_unsolved_length(const LengthRows& res);
// The box ("Error") that tells of lengths without a solution.
Message unsolved_length_warning();

// The pile-head stiffness matrix: the table of both branches and six charts.
ViewPlan stiffness_view(const core::special::SpecialResult* res, const core::Project& project);

// The eight single stiffness curves: key, title, branch ('y' reads k22, 'r'
// k23), the stiffness term (1 or 2) and the abscissa ('a' the deflection or
// rotation, 'V' or 'M' the head reaction).
struct StiffnessCurve {
    const char* key;
    const char* title;
    char branch;
    int term;
    char abscissa;
};
const std::vector<StiffnessCurve>& stiffness_curves();
// One curve; an unknown key gives the information box of an empty curve.
ViewPlan stiffness_curve_view(std::string_view key, const core::special::SpecialResult* res,
                              const core::Project& project);

// The pushover steps of every head fixity: shear (or, with moment, the
// maximum moment) against head deflection.
ViewPlan pushover_view(const core::special::SpecialResult* res, bool moment, const core::Project& project);

// The buckling sweep against axial thrust with its estimates.
ViewPlan buckling_view(const core::special::BucklingResult* res, const core::Project& project);

// The shear demand per trial slip depth.
ViewPlan shear_demand_view(const core::special::ShearDemandResult* res, const core::Project& project);

// The developed moment (or shear) of each LRFD combination against its
// factored capacity; records are the maps of the LRFD run.
ViewPlan lrfd_view(const core::List* records, bool moment, const core::Project& project);

namespace detail {
// A stored depth as its table cell: display depth units, general format;
// empty for the blank start-up project and for a value that is no number.
QString depth_text(const core::Value& v, const core::Project& project);
// The unit suffix of a quantity in the project's unit system.
QString unit(const core::Project& project, std::string_view quantity);
// The number of a result value; NaN for none or anything that is no number.
double number(const core::Value& v);
// The palette colour of series position k.
QString series_colour(std::size_t k);
}  // namespace detail

}  // namespace kelvara::ui::dialogs::special_results
