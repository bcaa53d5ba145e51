// What the Results / Graphics browser lists, without widgets: the entries
// of "Graphics of Input Data" and "Graphics of Computational Results" that
// the analysis mode, the project and the stored results allow, and the hint
// under them. Every condition is decided from facts that are cheap to read:
// nothing here builds a moment-curvature relation or runs the engine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/value.h"
#include "core/project/records.h"
#include "core/runs/load_case_result.h"

namespace kelvara::ui::dialogs::results_browser {

inline constexpr const char* BROWSER_TITLE = "Results / Graphics";

// Input entries the browser compares on a double-click.
inline constexpr const char* ITEM_GEOMETRY = "Pile-Soil Geometry";
inline constexpr const char* ITEM_SOIL_PROPERTIES = "Summary Charts of Soil Properties";
inline constexpr const char* ITEM_PY_CURVES = "p-y Curves";
inline constexpr const char* ITEM_DIST_LOADS = "Distributed Lateral Loads vs. Depth";
inline constexpr const char* ITEM_MODIFIERS = "p and y Modifiers vs. Depth";
inline constexpr const char* ITEM_SOIL_MOVEMENT = "Lateral Soil Movement vs. Depth";
inline constexpr const char* ITEM_USER_PY = "User-input p-y Curves";
inline constexpr const char* ITEM_MPHI = "Nonlinear Moment vs. Curvature";
inline constexpr const char* ITEM_EI_M = "Nonlinear EI vs. Moment";
inline constexpr const char* ITEM_INTERACTION = "Unfactored Interaction Diagram";
inline constexpr const char* ITEM_INTERACTION_FACTORED = "Factored Interaction Diagram";
inline constexpr const char* ITEM_INTERACTION_LRFD = "LRFD Demand Interaction Diagram";
inline constexpr const char* ITEM_INTERACTION_LC = "Load Case Demand Interaction Diagram";

// What the browser knows of the window: the project, the last run's load
// cases (null before a run), whether a pile model is stored and the stored
// special-analysis results by key ("lrfd" holds the combination records).
struct BrowserFacts {
    const core::Project* project = nullptr;
    const std::vector<core::runs::LoadCaseResult>* results = nullptr;
    bool has_model = false;
    const core::Map* special = nullptr;

    bool has_results() const { return results != nullptr && !results->empty(); }
};

// A computed entry: its title and its chart key, either the result kinds of
// a depth chart ("y", "moment", ...) or a text key: "SUMMARY",
// "SUMMARY:<single chart>", "MOVECMP", "KHUSUS:<special entry>" or
// "KHUSUS:K:<stiffness curve>".
struct ComputedEntry {
    std::string title;
    std::vector<std::string> kinds;
    std::string key;
    bool operator==(const ComputedEntry&) const = default;
};

// The pile-head stiffness curves by key and title, in order.
struct KeyTitle {
    const char* key;
    const char* title;
};
const std::vector<KeyTitle>& stiffness_curves();

std::vector<std::string> input_entries(const BrowserFacts& facts);
std::vector<ComputedEntry> computed_entries(const BrowserFacts& facts);
std::string hint_text(const BrowserFacts& facts);

// The conditions, each on its own.
bool section_only(const core::Project& proj);
// The summary charts need two distinct head loads (to 12 decimals): the head
// shears of the stored results in LRFD mode, the first head values of the
// load cases otherwise. Values that are not finite numbers do not count.
bool response_applies(const core::Project& proj, const std::vector<core::runs::LoadCaseResult>* results);
bool has_nonlinear_section(const core::Project& proj);
bool interaction_applies(const core::Project& proj);
// The special entries with a stored result: (entry key, title), then the
// stiffness curves as ("K:<key>", title) when a stiffness result is stored.
std::vector<std::pair<std::string, std::string>> special_entries(const core::Map* special);

}  // namespace kelvara::ui::dialogs::results_browser
