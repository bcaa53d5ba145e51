// The process-wide switches of section property evaluation.
//
// Two kinds live here. Behaviour switches are on when the module loads and
// nothing in the program turns them off; their setters exist for tests and
// for the settings registry that will take them over. Generation switches
// (names ending in 2026) hold the 2026 rules at load; pakai_perilaku_2022()
// and the two calls it makes move them to the 2022 rules, once and for the
// whole process, before any computation. Every reader asks the accessor at
// the moment of use.
//
// Loading happens at the first call of any accessor here: the environment
// variables FENMARK_SPALL_UNCONF and KELVARA_PERILAKU are read then, so the
// program entry must mark the shipped executable before any section is
// evaluated.
//
// Until the solver and the moment-curvature engine exist, the generation
// switches of theirs that pakai_perilaku_2022() sets are held here too.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvara::core::section_props {

// --- Behaviour switches (on at load) ----------------------------------------
// A weak-axis elastic shape meets the soil with its depth (_LEBAR_LEMAH_TINGGI).
bool lebar_lemah_tinggi();
void set_lebar_lemah_tinggi(bool on);
// The SI concrete modulus follows the psi law (_EC_SI_57000).
bool ec_si_57000();
void set_ec_si_57000(bool on);
// The elastic shapes of _ELASTIS_PRISMATIS never taper (_PRISMATIS_DIPAKAI).
bool prismatis_dipakai();
void set_prismatis_dipakai(bool on);
// In SI an AISC section takes the table's metric inertia (_AISC_SI_METRIK).
bool aisc_si_metrik();
void set_aisc_si_metrik(bool on);

// --- Generation switches -----------------------------------------------------
bool teg_2026();            // _TEG_2026
bool mcap_lebar_2026();     // _MCAP_LEBAR_2026
bool deformed_fy_2026();    // _DEFORMED_FY_2026
bool eqd_elastis_2026();    // _EQD_ELASTIS_2026
bool mander_n_2026();       // _MANDER_N_2026
bool geser_aci_2026();      // _GESER_ACI_2026
bool phi_cc_2026();         // _PHI_CC_2026
// _OKTAGON_FAKTOR: 0.2929, absent in the 2022 generation.
std::optional<double> oktagon_faktor();
// _PHI_CC: "spiral" then "hoop" with their factors.
std::vector<std::pair<std::string, double>> phi_cc();

// Held for the solver and the moment-curvature engine.
bool ujung_gaya_dalam_2026();  // _UJUNG_GAYA_DALAM_2026, solver
bool mphi_m_neg_stop();        // _MPHI_M_NEG_STOP, off at load
bool rc_tarik_retak_penuh();   // _RC_TARIK_RETAK_PENUH
// _CASING_LANJUT_EY: FENMARK_CASING_LANJUT_EY when it holds a number, else 5.0.
double casing_lanjut_ey();

// _SPALL_TAK_TERKEKANG, from FENMARK_SPALL_UNCONF at load.
bool spall_tak_terkekang();

// --- The 2022 generation ----------------------------------------------------
// _PHI_CC_2026, _MANDER_N_2026 and _GESER_ACI_2026 off; _PHI_CC swapped.
void pakai_transversal_2022();
// _EQD_ELASTIS_2026 off.
void pakai_eqd_elastis_2022();
// The whole 2022 generation: the two calls above, this module's generation
// switches, the solver and moment-curvature switches, the p-y rules, and
// KELVARA_PERILAKU=2022 in the process environment for later child processes.
void pakai_perilaku_2022();

// --- Loading ------------------------------------------------------------------
// The program entry marks the shipped executable; while marked, the module
// ignores KELVARA_PERILAKU when it loads.
void mark_shipped_program();
bool shipped_program_marked();

// The load rules, given the variables' values (nullptr = unset): the 2022
// generation only for exactly "2022" outside the shipped executable; spalling
// stays on unless the variable is exactly "0".
bool perilaku_2022_diminta(const char* kelvara_perilaku, bool shipped);
bool spall_dari_lingkungan(const char* fenmark_spall_unconf);
double casing_lanjut_dari_lingkungan(const char* fenmark_casing_lanjut_ey);

namespace detail {
// Tests only: every switch back to its load value, the module counted as loaded.
void reset_switches_for_tests();
}  // namespace detail

}  // namespace kelvara::core::section_props
