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
// _OKTAGON_FAKTOR, _PHI_CC) hold the 2026 rules at load; pakai_perilaku_2022()
// and the two calls it makes move them to the 2022 rules, once and for the
// whole process, before any computation.
//
// Reading: code reads a switch through its accessor below (teg_2026(), ...),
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
// pakai_perilaku_2022() sets is held here too. The moment-curvature
// engine's generation switches (_MPHI_M_NEG_STOP, _RC_TARIK_RETAK_PENUH,
// _CASING_LANJUT_EY) live in core/moment_curvature/switches.h; the
// accessors below read them after this module's load.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/settings.h"

namespace kelvara::core::section_props {

// _PHI_CC: the strength-reduction factors of spirally and hoop-confined
// sections, in this order when listed.
struct FaktorPhiCc {
    double spiral;
    double hoop;
    bool operator==(const FaktorPhiCc&) const = default;
};

// --- Behaviour switches (on at load) ----------------------------------------
// A weak-axis elastic shape meets the soil with its depth.
extern settings::Switch<bool> _LEBAR_LEMAH_TINGGI;
// The SI concrete modulus follows the psi law.
extern settings::Switch<bool> _EC_SI_57000;
// The elastic shapes of _ELASTIS_PRISMATIS never taper.
extern settings::Switch<bool> _PRISMATIS_DIPAKAI;
// In SI an AISC section takes the table's metric inertia.
extern settings::Switch<bool> _AISC_SI_METRIK;

// --- Generation switches -----------------------------------------------------
extern settings::Switch<bool> _TEG_2026;
extern settings::Switch<bool> _MCAP_LEBAR_2026;
extern settings::Switch<bool> _DEFORMED_FY_2026;
extern settings::Switch<bool> _EQD_ELASTIS_2026;
extern settings::Switch<bool> _MANDER_N_2026;
extern settings::Switch<bool> _GESER_ACI_2026;
extern settings::Switch<bool> _PHI_CC_2026;
// 0.2929; absent in the 2022 generation.
extern settings::Switch<std::optional<double>> _OKTAGON_FAKTOR;
// spiral 0.75, hoop 0.65; swapped in the 2022 generation.
extern settings::Switch<FaktorPhiCc> _PHI_CC;

// Held for the solver.
extern settings::Switch<bool> _UJUNG_GAYA_DALAM_2026;  // solver, on at load

// From FENMARK_SPALL_UNCONF: on unless it is exactly "0".
extern settings::Switch<bool> _SPALL_TAK_TERKEKANG;

// --- Accessors: the value a computation uses ---------------------------------
bool lebar_lemah_tinggi();
bool ec_si_57000();
bool prismatis_dipakai();
bool aisc_si_metrik();
bool teg_2026();
bool mcap_lebar_2026();
bool deformed_fy_2026();
bool eqd_elastis_2026();
bool mander_n_2026();
bool geser_aci_2026();
bool phi_cc_2026();
std::optional<double> oktagon_faktor();
// _PHI_CC as its list: "spiral" then "hoop" with their factors.
std::vector<std::pair<std::string, double>> phi_cc();
bool ujung_gaya_dalam_2026();
bool mphi_m_neg_stop();
bool rc_tarik_retak_penuh();
double casing_lanjut_ey();
bool spall_tak_terkekang();

// --- The 2022 generation ----------------------------------------------------
// Each call is all or nothing: after the first computation it changes no
// switch and throws a RuntimeError naming itself and the first switch it
// would have changed; repeating a call that already took effect is accepted.
//
// _PHI_CC_2026, _MANDER_N_2026 and _GESER_ACI_2026 off; _PHI_CC swapped.
void pakai_transversal_2022();
// _EQD_ELASTIS_2026 off.
void pakai_eqd_elastis_2022();
// The whole 2022 generation: the two calls above, this module's generation
// switches, the solver and moment-curvature switches, the p-y rules, and
// KELVARA_PERILAKU=2022 in the process environment for later child processes.
void pakai_perilaku_2022();

// --- Loading ------------------------------------------------------------------
// The program entry marks the shipped executable before any computation;
// while marked, the module ignores KELVARA_PERILAKU when it loads. A mark
// set after the load has no effect on the generation.
void mark_shipped_program();
bool shipped_program_marked();

// The load rules, given the variables' values (nullptr = unset): the 2022
// generation only for exactly "2022" outside the shipped executable; spalling
// stays on unless the variable is exactly "0".
bool perilaku_2022_diminta(const char* kelvara_perilaku, bool shipped);
bool spall_dari_lingkungan(const char* fenmark_spall_unconf);

}  // namespace kelvara::core::section_props
