// Load-profile rule group of the pre-run check: separate profiles missing
// for some load cases, one-point soil-movement profiles, soil movement above
// the pile head, tables longer than the analysis takes, and the gated
// warning on dense profiles with changing elastic geometry.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/model_check/check_model_internal.h"
#include "core/model_check/predicates.h"
#include "core/model_check/soil_check_internal.h"
#include "core/units/units.h"

namespace kelvara::core::model_check::prerun {

namespace {

// A table of a load profile with the words naming where it comes from:
// empty for the shared table, " (load case N)" for a load case's own.
struct Profile {
    std::string origin;
    std::size_t row_count;
};

std::string load_case_suffix(std::size_t i) { return " (load case " + std::to_string(i + 1) + ")"; }

constexpr std::string_view MOVE_DEPTH_ADVICE =
    "Enter soil movement depths measured down from the pile head (0 at the head).";

template <class Row>
std::vector<Profile> profile_list(const CheckContext& k, bool single, const std::vector<Row>& shared, bool separate,
                                  std::vector<Row> PileHeadLoad::*rows_member) {
    std::vector<Profile> out;
    if (single) out.push_back({"", shared.size()});
    if (separate)
        for (std::size_t i = 0; i < k.lc().size(); ++i) out.push_back({load_case_suffix(i), (k.lc()[i].*rows_member).size()});
    return out;
}

template <class Row>
void separate_profiles(CheckContext& k, bool is_active, std::vector<Row> PileHeadLoad::*rows_member, const char* subject,
                     const char* name_prefix) {
    if (!is_active || k.lc().empty()) return;
    std::vector<std::size_t> missing_items;
    for (std::size_t i = 0; i < k.lc().size(); ++i)
        if ((k.lc()[i].*rows_member).empty()) missing_items.push_back(i + 1);
    if (missing_items.empty() || missing_items.size() == k.lc().size()) return;
    k.flag_error(std::string(name_prefix) + "-INCOMPLETE",
            "Separate " + std::string(subject) + " profiles per load case are used, but load case " +
                std::to_string(missing_items.front()) + " has no profile.",
            "Fill in a profile for every load case, or use one shared profile (\u201CApplies to \u2192 All load "
            "cases\u201D).");
}

// A movement profile with a point above the pile head. The run moves the
// nodes from the head down only, so such points act on no node: at most they
// shape the movement read at the head between them and the points below it.
void movement_above_head(CheckContext& k, const std::vector<SoilMovementPoint>& rows, const std::string& origin) {
    if (rows.empty()) return;
    double shallowest = rows.front().depth;
    double deepest = rows.front().depth;
    for (const SoilMovementPoint& r : rows) {
        shallowest = std::min(shallowest, static_cast<double>(r.depth));
        deepest = std::max(deepest, static_cast<double>(r.depth));
    }
    const std::string length = units::u(k.o.units == "SI" ? "SI" : "US", "length");
    // Depths count from the pile head: a profile that ends above the ground
    // moves no soil the pile meets, however far it reaches below the head.
    const double ground = k.proj.pile_head_above_ground;
    if (!(shallowest < -1e-9) && deepest < ground - 1e-9) {
        k.flag_warning("MOVE-ABOVE-GROUND",
                       "Every point of the soil movement profile" + origin + " lies above the ground (deepest " +
                           soil_rules::g(deepest) + " " + length + " below the pile head, the ground " +
                           soil_rules::g(ground) + " " + length + " below it); the analysis applies no soil movement "
                           "from it.",
                       std::string(MOVE_DEPTH_ADVICE));
        return;
    }
    // The run's own tolerance on the depth range of a profile.
    if (!(shallowest < -1e-9)) return;
    const std::string at = " (depth " + soil_rules::g(shallowest) + " " + length + ")";
    if (deepest < -1e-9)
        k.flag_warning("MOVE-ABOVE-HEAD",
                       "Every point of the soil movement profile" + origin + " lies above the pile head" + at +
                           "; the analysis applies no soil movement from it.",
                       std::string(MOVE_DEPTH_ADVICE));
    else
        k.flag_warning("MOVE-ABOVE-HEAD",
                       "The soil movement profile" + origin + " has a point above the pile head" + at +
                           "; the analysis applies the profile from the pile head down only, the movement at the head "
                           "interpolated between the points around it.",
                       std::string(MOVE_DEPTH_ADVICE));
}

// The movement profiles the run applies, whatever the stored scope flags
// say: each load case's own once any case has rows of its own, else the
// shared one.
void movement_depth_rule(CheckContext& k) {
    bool separate = false;
    for (const PileHeadLoad& lc : k.lc()) separate = separate || !lc.soil_move_points.empty();
    if (!separate) {
        movement_above_head(k, k.proj.soil_movements, "");
        return;
    }
    for (std::size_t i = 0; i < k.lc().size(); ++i)
        movement_above_head(k, k.lc()[i].soil_move_points, load_case_suffix(i));
}

}  // namespace

void load_profile_rule(CheckContext& k, bool show_interop) {
    const ProgramOptions& o = k.o;
    const Project& proj = k.proj;
    separate_profiles(k, o.use_dist_load_separate, &PileHeadLoad::dist_segments, "distributed lateral load", "SEP-DIST");
    separate_profiles(k, o.use_soil_move_separate, &PileHeadLoad::soil_move_points, "soil movement", "SEP-MOVE");
    separate_profiles(k, o.use_conc_load_separate, &PileHeadLoad::conc_loads, "concentrated load", "SEP-CONC");

    const std::vector<Profile> movement_list = profile_list(k, o.use_soil_move_single, proj.soil_movements,
                                                    o.use_soil_move_separate, &PileHeadLoad::soil_move_points);
    for (const Profile& pr : movement_list) {
        if (pr.row_count != 1) continue;
        k.flag_error("MOVE-ONE-POINT", "The soil movement profile" + pr.origin + " has only one point.",
                "Enter at least two points (depth and movement) to define the profile.");
        break;
    }
    movement_depth_rule(k);
    const std::vector<Profile> concentrated = profile_list(k, o.use_conc_load_single, proj.concentrated_loads,
                                                       o.use_conc_load_separate, &PileHeadLoad::conc_loads);

    const struct {
        const char* subject;
        const char* code;
        const std::vector<Profile>& value_list;
    } length_value[] = {{"soil movement", "MOVE-LINES-MAX", movement_list}, {"concentrated load", "CONC-LINES-MAX", concentrated}};
    for (const auto& t : length_value) {
        for (const Profile& pr : t.value_list) {
            if (pr.row_count <= 100) continue;
            k.flag_error(t.code,
                    "The " + std::string(t.subject) + " table" + pr.origin + " has " + std::to_string(pr.row_count) +
                        " lines; at most 100 lines can be analysed.",
                    "Reduce the " + std::string(t.subject) + " table to 100 lines or fewer.");
            break;
        }
    }

    // The warning is gated off; its conditions are still evaluated in
    // their order, as far as they are needed, so that switching it on
    // changes nothing else.
    const bool dense = proj.layers.size() >= 21;
    const bool cyclic_loading = soil_rules::is_cyclic(o);
    const bool movement_on = o.use_soil_move_single || o.use_soil_move_separate;
    const bool concentrated_on = o.use_conc_load_single || o.use_conc_load_separate;
    const bool at_risk =
        cyclic_loading || (movement_on && detail::has_soil_movement(proj)) || (concentrated_on && detail::has_concentrated_loads(proj));
    if (show_interop && dense && at_risk && o.include_shear_deformation && detail::elastic_geometry_changes(proj))
        k.flag_warning("ELASTIC-SHEAR-COMPLEX",
                     "Dense soil-layer profile combined with changing elastic-section geometry, shear deformation "
                     "and cyclic loading, soil movement or concentrated loading.",
                     "Results are computed normally.");
}

}  // namespace kelvara::core::model_check::prerun
