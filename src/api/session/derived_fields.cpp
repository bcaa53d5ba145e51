/*
 * Compares a candidate project with values derived afresh from its own data, and throws a
 * CommandError for a mismatch only when the edit itself brought it in. That is judged from two
 * sources: what the plan names, searched by names_item_field and names_option, and how the
 * candidate differs from the project before the edit. refuse_typed_derived runs the checks for
 * sections, layers and load flags in that order, and the first throw ends it. The checks leave the
 * candidate as it is; keep_derived_in_step is the function that writes to the project it is given.
 */
#include "api/session/derived_fields.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/text/command_error.h"
#include "api/values/model_paths.h"
#include "core/base/numtext.h"
#include "core/project/same_saved.h"
#include "core/runs/load_scope.h"
#include "core/units/units.h"

namespace kelvara::api {

namespace {

using core::Value;

// Six significant digits, for the messages only; the comparisons use the unrounded doubles.
std::string number(double x) { return core::format_float(x, ".6g"); }

// Two depths the analysis takes for one: the layer table keeps a stored
// bottom depth within this much of the summed thicknesses.
bool same_depth(double a, double b) {
    // The tolerance is relative for depths above 1 and stays at 1e-12 below that: at 250 it is
    // 2.5e-10. A sum such as 0.1 + 0.2 therefore still matches 0.3. NaN on either side compares
    // false and so counts as a different depth.
    return std::fabs(a - b) <= std::max(1e-12 * std::max(std::fabs(a), std::fabs(b)), 1e-12);
}

// Whether the plan gives field `name` of item `i` (from 0) of the record
// list `list` (its attribute name) a value of its own: by its path, as a
// named value of an item edit, or in a whole list written as maps. In a
// whole list of as many items as the project held, a value equal to the
// one the item held (`held`) is the item's own, carried along.
bool names_item_field(const SetPlan& plan, std::string_view list, std::size_t i, std::size_t count,
                      std::string_view name, const std::optional<Value>& held) {
    for (const SetEntry& e : plan) {
        // The path form, such as sections[2].top for i = 1. A position that within cannot resolve
        // gives an empty optional, which equals no i.
        if (!e.parent_is_map && !e.index && e.name == name && e.parent.size() == 1 && e.parent[0].name == list &&
            e.parent[0].index && e.parent[0].index->within(count) == i)
            return true;
        if (!e.parent.empty() || e.name != list || e.index) continue;
        // An item edit lists the names it was given, so that list settles the entry and its value
        // is not searched as a whole list.
        if (e.named) {
            if (e.named->first == i &&
                std::find(e.named->second.begin(), e.named->second.end(), name) != e.named->second.end())
                return true;
            continue;
        }
        if (e.value.is_list() && i < e.value.as_list().size()) {
            const Value& item = e.value.as_list()[i];
            // An item that is not a map names no fields, so it counts as giving none.
            const Value* given = item.is_map() ? item.as_map().get(name) : nullptr;
            // With a held top of 10, a list item giving 10 is passed over and one giving 12 counts
            // as named. Without a held value the key's presence is enough.
            if (given && !(held && core::project::same_saved(*given, *held, core::project::Alike::by_value))) return true;
        }
    }
    return false;
}

// Matches a path to one option only. A whole options record given as one value is not found here;
// refuse_load_flags notices a flag changed that way by comparing it with the current options.
bool names_option(const SetPlan& plan, std::string_view name) {
    for (const SetEntry& e : plan)
        if (!e.parent_is_map && !e.index && e.name == name && e.parent.size() == 1 && e.parent[0].name == "options" &&
            !e.parent[0].index)
            return true;
    return false;
}

// --- Section ends ---------------------------------------------------------------

void refuse_section_ends(const core::Project& current, const core::Project& candidate, const SetPlan& plan) {
    // The ends are recomputed on a scratch project holding just the sections, so the candidate
    // keeps its typed ends for the comparison.
    core::Project ends;
    ends.sections = candidate.sections;
    recompute_sections(ends);
    const std::string unit = core::units::u(candidate.options.units, "length");
    const std::size_t n = candidate.sections.size();
    for (std::size_t i = 0; i < n; ++i) {
        const core::Section& typed = candidate.sections[i];
        const core::Section& derived = ends.sections[i];
        // Sections are paired by position only while their number is unchanged. Otherwise item i
        // may be another section, so there is no earlier value and only a value named in the plan
        // can be refused.
        const core::Section* before = n == current.sections.size() ? &current.sections[i] : nullptr;
        const struct {
            const char* name;
            double typed, derived, before;
        } fields[] = {
            {"top", typed.top, derived.top, before ? static_cast<double>(before->top) : 0.0},
            {"bottom", typed.bottom, derived.bottom, before ? static_cast<double>(before->bottom) : 0.0},
        };
        for (const auto& f : fields) {
            const std::optional<Value> held = before ? std::optional<Value>(Value(f.before)) : std::nullopt;
            // If section 1 grows from 10 to 12 while the stored top of section 2 is still 10, the
            // derived top is 12. That 10 equals the value before and the plan names no top, so the
            // edit passes.
            const bool given =
                names_item_field(plan, "sections", i, n, f.name, held) || (before && f.typed != f.before);
            if (!given || same_depth(f.typed, f.derived)) continue;
            throw CommandError(std::string(f.name) + " follows the sections' lengths (the " + f.name + " of section " +
                               std::to_string(i + 1) + " is " + number(f.derived) + " " + unit +
                               "): change length");
        }
    }
}

// --- Layer bottoms --------------------------------------------------------------

// The bottom depth of every layer as the thicknesses place it.
std::vector<double> layer_bottoms(const std::vector<core::Layer>& layers) {
    std::vector<double> out;
    out.reserve(layers.size());
    double z = 0.0;
    for (const core::Layer& layer : layers) {
        // Depths run from 0 at the top of the first layer: thicknesses 2, 3 and 5 give bottoms 2,
        // 5 and 10.
        z = z + static_cast<double>(layer.thickness);
        out.push_back(z);
    }
    return out;
}

void refuse_layer_bottoms(const core::Project& current, const core::Project& candidate, const SetPlan& plan) {
    const std::vector<double> bottoms = layer_bottoms(candidate.layers);
    const std::size_t n = candidate.layers.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::optional<core::Real>& typed = candidate.layers[i].z_bot;
        // A bottom depth is optional, and a layer without one has nothing to disagree with. A
        // depth that agrees passes whoever gave it.
        if (!typed || same_depth(*typed, bottoms[i])) continue;
        // Where layers were added or removed, only a value the plan names
        // is its own: the others moved with their layers.
        const bool changed = n == current.layers.size() &&
                             (!current.layers[i].z_bot ||
                              static_cast<double>(*current.layers[i].z_bot) != static_cast<double>(*typed));
        // Stays empty when the number of layers differs. Otherwise it holds the layer's earlier
        // depth, or a null Value where it had none, which keeps a layer without a depth apart from
        // no earlier layer to compare with.
        std::optional<Value> held;
        if (n == current.layers.size())
            held = current.layers[i].z_bot ? Value(static_cast<double>(*current.layers[i].z_bot)) : Value();
        if (!changed && !names_item_field(plan, "layers", i, n, "z_bot", held)) continue;
        throw CommandError("z_bot follows the layers' thicknesses (the bottom of layer " + std::to_string(i + 1) +
                           " is " + number(bottoms[i]) + " " + core::units::u(candidate.options.units, "length") +
                           "): change thickness");
    }
}

// --- Load-scope flags -------------------------------------------------------------

struct LoadFamily {
    const char* single;
    const char* separate;
    const char* shared;  // the collection of the project-wide table
    const char* own;     // a load case's own table
    // Pointers to members let one loop read the same flag from the candidate, the current and the
    // derived options.
    bool core::ProgramOptions::* single_flag;
    bool core::ProgramOptions::* separate_flag;
    std::size_t (*shared_rows)(const core::Project&);
    bool (*has_own)(const core::PileHeadLoad&);
};

// The flag names must be spelled as a plan spells them, since names_option compares the text. The
// order of the rows decides which mismatch is reported first.
const LoadFamily FAMILIES[] = {
    {"use_dist_load_single", "use_dist_load_separate", "dist", "dist_segments",
     &core::ProgramOptions::use_dist_load_single, &core::ProgramOptions::use_dist_load_separate,
     [](const core::Project& p) { return p.distributed_loads.size(); },
     [](const core::PileHeadLoad& l) { return !l.dist_segments.empty(); }},
    {"use_soil_move_single", "use_soil_move_separate", "movements", "soil_move_points",
     &core::ProgramOptions::use_soil_move_single, &core::ProgramOptions::use_soil_move_separate,
     [](const core::Project& p) { return p.soil_movements.size(); },
     [](const core::PileHeadLoad& l) { return !l.soil_move_points.empty(); }},
    {"use_conc_load_single", "use_conc_load_separate", "conc", "conc_loads",
     &core::ProgramOptions::use_conc_load_single, &core::ProgramOptions::use_conc_load_separate,
     [](const core::Project& p) { return p.concentrated_loads.size(); },
     [](const core::PileHeadLoad& l) { return !l.conc_loads.empty(); }},
};

// Why the tables call for the flags they do, as a refusal tells it.
std::string flag_reason(const core::Project& p, const LoadFamily& f, bool separate) {
    const std::string own(f.own);
    std::optional<std::size_t> with_own;
    // Stops at the first load case with a table of its own, counted from 1 for the message.
    for (std::size_t k = 0; k < p.pile_head_loads.size() && !with_own; ++k)
        if (f.has_own(p.pile_head_loads[k])) with_own = k + 1;
    const std::string case_text = with_own ? "load case " + std::to_string(*with_own) + " has " + own + " of its own"
                                           : "no load case has " + own + " of its own";
    // Own tables alone explain the separate flag. For the single flag they come first too, because
    // they apply instead of the shared table; the shared rows matter only when no load case has
    // its own.
    if (separate) return case_text;
    if (with_own) return case_text + ", which apply instead of " + f.shared;
    const std::size_t rows = f.shared_rows(p);
    if (rows == 0) return std::string(f.shared) + " is empty";
    return std::string(f.shared) + " has " + std::to_string(rows) + (rows == 1 ? " row and " : " rows and ") + case_text;
}

void refuse_load_flags(const core::Project& current, const core::Project& candidate, const SetPlan& plan) {
    // The flags are derived into a copy of the options, so the typed ones remain to be compared.
    core::ProgramOptions derived = candidate.options;
    core::runs::derive_load_flags(candidate, derived);
    for (const LoadFamily& f : FAMILIES) {
        for (const bool separate : {true, false}) {
            bool core::ProgramOptions::* flag = separate ? f.separate_flag : f.single_flag;
            const char* name = separate ? f.separate : f.single;
            const bool typed = candidate.options.*flag;
            if (typed == derived.*flag) continue;
            // A flag left behind by a change of the tables is not the user's doing. Adding the
            // first shared row can make the derived flag true while the stored one is still false;
            // this passes unless the plan names the flag.
            if (typed == current.options.*flag && !names_option(plan, name)) continue;
            throw CommandError(std::string(name) + " follows the load tables (it is " +
                               (derived.*flag ? "true" : "false") + ": " + flag_reason(candidate, f, separate) +
                               "): change the rows of " + f.shared + " or of a load case's " + f.own);
        }
    }
}

}  // namespace

void refuse_typed_derived(const core::Project& current, const core::Project& candidate, const SetPlan& plan) {
    refuse_section_ends(current, candidate, plan);
    refuse_layer_bottoms(current, candidate, plan);
    refuse_load_flags(current, candidate, plan);
}

// Belongs after refuse_typed_derived: once the flags are in step, a wrongly typed one can no
// longer be told from the derived one.
void keep_derived_in_step(core::Project& changed) { core::runs::sync_load_flags(changed); }

}  // namespace kelvara::api
