// What the rule groups of the pre-run check share inside the module: the
// working values that the entry derives once, and the groups themselves in
// the order check_model runs them.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/model_check/check_model.h"
#include "core/model_check/tables.h"

namespace kelvara::core::model_check::prerun {

struct CheckContext {
    const Project& proj;
    const ProgramOptions& o;
    const SpecialAnalyses& sp;
    const SpecialService& specials;
    const MphiService& mphi;
    std::vector<CheckFinding>& out;
    double L_pile = 0.0;        // total pile length; negative and zero both mean none
    std::string_view mode;       // the analysis mode as stored
    bool kmat = false;           // pile-head stiffness requested
    std::set<double> distinct_axials;  // distinct axial loads of the analysis, to 6 decimals

    const std::vector<PileHeadLoad>& lc() const { return proj.pile_head_loads; }
    bool is_conventional() const { return mode == K::MODE_CONVENTIONAL; }
    bool lrfd() const { return mode == K::MODE_LRFD; }

    // The LRFD combinations, none where they cannot be formed (the LRFD
    // rules say why); a cancel passes through.
    std::optional<std::vector<Map>> combinations() const;

    void flag_error(std::string_view code, std::string message, std::string advice);
    void flag_warning(std::string_view code, std::string message, std::string advice);
};

// "Section " + n.
std::string section_label(std::size_t ordinal);

// Rule groups, in the order check_model runs them after its own rules.
void physical_limit_rule(CheckContext& k);  // VALUE-PHYSICAL
void entry_range_rule(CheckContext& k);     // VALUE-RANGE
void design_limit_rule(CheckContext& k);    // ROT-SPRING-NEGATIVE, LOADTEST-EMPTY (a warning)
void user_nonlinear_rule(CheckContext& k);  // USERMPHI-*
void section_data_rule(CheckContext& k);  // ELASTIC-PROPS, section findings, bars, confinement
void axial_capacity_rule(CheckContext& k);  // LC-AXIAL-CAPACITY
void stiffness_step_rule(CheckContext& k);  // KMAT-*, step counts, pushover and shear demand
void lrfd_rule(CheckContext& k);              // LRFD-*
void buckling_rule(CheckContext& k);             // BUCK-*
void variable_length_rule(CheckContext& k);  // VARLEN-*
// show_interop stands for SHOW_INTEROP_WARNING (off in the
// program; the tests turn it on).
void load_profile_rule(CheckContext& k, bool show_interop = SHOW_INTEROP_WARNING);
void load_row_rule(CheckContext& k);  // DIST-*, CONC-ABOVE-HEAD, CONC-BELOW-TIP
void reinforcement_rule(CheckContext& k);  // CONF-SPACING, limits, covers and fit
void topy_rule(CheckContext& k);      // TOPY-BC

}  // namespace kelvara::core::model_check::prerun
