// The process-wide switches of section property evaluation.
//
// Every switch here is a behaviour switch of the settings registry
// (core/base/settings.h): atomic, set before the first computation, then
// frozen; a later changing write is refused with a RuntimeError. Tests hold
// a switch at another value with settings::ScopedOverride, or act as a fresh
// process with settings::ScopedThaw.
//
// Two kinds live here. Behaviour switches are on at load and nothing in the
// program turns them off. Generation switches (names ending in 2026, and
// OCTAGON_FACTOR, PHI_CC) hold the 2026 rules at load; use_behaviour_2022()
// and the two calls it makes move them to the 2022 rules, once and for the
// whole process, before any computation.
//
// Reading: code reads a switch through its accessor below (stress_rules_2026(), ...),
// never through the Switch object directly, because the first accessor call
// completes the module's load (see Loading) before the value is read.
//
// Loading: FENMARK_SPALL_UNCONF is read when its switch is constructed, at
// program load (FENMARK_CASING_LANJUT_EY likewise, by the moment-curvature
// engine, which owns that switch). KELVARA_PERILAKU cannot
// be: the shipped program marks itself in main(), after construction, and it
// must ignore the variable. So the variable is read at the first call of an
// accessor or of a 2022 call here, by then the program entry has set the mark.
//
// Until the solver exists, the generation switch of its that
// use_behaviour_2022() sets is held here too. The moment-curvature
// engine's generation switches (MPHI_M_NEG_STOP, RC_TENSION_FULLY_CRACKED,
// CASING_CONTINUE_EY) live in core/moment_curvature/switches.h; the
// accessors below read them after this module's load.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/settings.h"

namespace kelvara::core::section_props {

// PHI_CC: the strength-reduction factors of spirally and hoop-confined
// sections, in this order when listed.
struct PhiCcFactors {
    double spiral;
    double hoop;
    bool operator==(const PhiCcFactors&) const = default;
};

// --- Behaviour switches (on at load) ----------------------------------------
// A weak-axis elastic shape meets the soil with its depth.
extern settings::Switch<bool> WEAK_WIDTH_IS_DEPTH;
// The SI concrete modulus follows the psi law.
extern settings::Switch<bool> EC_SI_57000;
// The elastic shapes of PRISMATIC_ELASTIC_SHAPES never taper.
extern settings::Switch<bool> PRISMATIC_USED;
// In SI an AISC section takes the table's metric inertia.
extern settings::Switch<bool> AISC_SI_METRIC;

// --- Generation switches -----------------------------------------------------
extern settings::Switch<bool> STRESS_RULES_2026;
extern settings::Switch<bool> MCAP_WIDTH_2026;
extern settings::Switch<bool> DEFORMED_FY_2026;
extern settings::Switch<bool> ELASTIC_EQD_2026;
extern settings::Switch<bool> MANDER_N_2026;
extern settings::Switch<bool> ACI_SHEAR_2026;
extern settings::Switch<bool> PHI_CC_RULES_2026;
// 0.2929; absent in the 2022 generation.
extern settings::Switch<std::optional<double>> OCTAGON_FACTOR;
// spiral 0.75, hoop 0.65; swapped in the 2022 generation.
extern settings::Switch<PhiCcFactors> PHI_CC;

// Held for the solver.
extern settings::Switch<bool> TIP_INTERNAL_FORCE_2026;  // solver, on at load

// From FENMARK_SPALL_UNCONF: on unless it is exactly "0".
extern settings::Switch<bool> SPALL_UNCONFINED;

// --- Accessors: the value a computation uses ---------------------------------
bool weak_width_is_depth();
bool ec_si_57000();
bool prismatic_used();
bool aisc_si_metric();
bool stress_rules_2026();
bool mcap_width_2026();
bool deformed_fy_2026();
bool elastic_eqd_2026();
bool mander_n_2026();
bool aci_shear_2026();
bool phi_cc_2026();
std::optional<double> octagon_factor();
// PHI_CC as its list: "spiral" then "hoop" with their factors.
std::vector<std::pair<std::string, double>> phi_cc();
bool tip_internal_force_2026();
bool mphi_m_neg_stop();
bool rc_tension_fully_cracked();
double casing_continue_ey();
bool spall_unconfined();

// --- The 2022 generation ----------------------------------------------------
// Each call is all or nothing: after the first computation it changes no
// switch and throws a RuntimeError naming itself and the first switch it
// would have changed; repeating a call that already took effect is accepted.
//
// PHI_CC_RULES_2026, MANDER_N_2026 and ACI_SHEAR_2026 off; PHI_CC swapped.
void use_transverse_2022();
// ELASTIC_EQD_2026 off.
void use_elastic_eqd_2022();
// The whole 2022 generation: the two calls above, this module's generation
// switches, the solver and moment-curvature switches, the p-y rules, and
// KELVARA_PERILAKU=2022 in the process environment for later child processes.
void use_behaviour_2022();

// --- Loading ------------------------------------------------------------------
// The program entry marks the shipped executable before any computation;
// while marked, the module ignores KELVARA_PERILAKU when it loads. A mark
// set after the load has no effect on the generation.
void mark_shipped_program();
bool shipped_program_marked();

// The load rules, given the variables' values (nullptr = unset): the 2022
// generation only for exactly "2022" outside the shipped executable; spalling
// stays on unless the variable is exactly "0".
bool behaviour_2022_requested(const char* kelvara_behaviour_env, bool shipped);
bool spall_from_environment(const char* fenmark_spall_unconf);

}  // namespace kelvara::core::section_props
