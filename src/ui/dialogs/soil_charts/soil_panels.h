// The data of the soil property summary charts, without widgets: one panel
// per soil property that some layer has, each layer piece a vertical line at
// its value over its depth range below the pile head, in display units. The
// effective unit weight follows the water table, which splits the layer it
// crosses.
//
// A value that is not a finite number (a thickness, a unit weight, a
// parameter, the water table or the pile head's height) never breaks the
// charts: what it would draw is left out and a note says what and why.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/project/records.h"

namespace kelvara::ui::dialogs::soil_charts {

// One layer piece: (value, depth of its top) then (value, depth of its bottom).
using PiecePoints = std::pair<std::pair<double, double>, std::pair<double, double>>;

struct SoilPanel {
    std::string title;
    // A quantity key of the unit tables, or the fixed texts "°" and "".
    std::string unit;
    std::vector<PiecePoints> pieces;
    bool operator==(const SoilPanel&) const = default;
};

struct SoilPanels {
    std::vector<SoilPanel> panels;  // only panels with a piece, in chart order
    std::vector<std::string> notes;  // what was left out, one sentence each
    bool empty() const { return panels.empty() && notes.empty(); }
};

// The panels of the project's layers. Never throws for stored data.
SoilPanels soil_property_panels(const core::Project& proj);

// The eight charts in order: title, unit field and parameter keys by preference
// (none for the effective unit weight, which is computed).
struct PanelSpec {
    const char* title;
    const char* unit;
    std::vector<const char*> keys;
};
const std::vector<PanelSpec>& panel_specs();

}  // namespace kelvara::ui::dialogs::soil_charts
