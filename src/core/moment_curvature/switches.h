// The switches and constants of the moment-curvature engine.
//
// Flags and the values the environment or the 2022 generation can change are
// behaviour switches of the settings registry (core/base/settings.h): set
// before the first computation, frozen afterwards, held at other values by
// tests with settings::ScopedOverride. Numeric constants and tables that
// nothing changes are constexpr.
//
// Environment: the FENMARK_* variables are read once, when their switches are
// constructed at program load. A flag is on unless its text is exactly "0".
// FENMARK_CASING_LANJUT_EY is a real number and FENMARK_PS_GMAX a whole
// number (blanks around either are accepted); a text that does not read as
// one keeps the default and leaves one warning in the log naming the variable
// and its text, so that a typo in one variable never stops every
// moment-curvature computation of the process. The warning is written at the
// first section force evaluation or read through casing_lanjut_ey(),
// ps_g_newton_maks() or lapor_lingkungan(), since at load the log has no
// destination yet.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "core/base/settings.h"

namespace kelvara::core::moment_curvature {

// --- Switches set from the environment --------------------------------------
extern settings::Switch<bool> _AKAR_VORDA_UMUM;        // FENMARK_AKAR_UMUM, on
extern settings::Switch<bool> _AKAR_UMUM_PS;           // FENMARK_AKAR_UMUM_PS, on
extern settings::Switch<bool> _AKAR_GAGAL_BUANG;       // FENMARK_AKAR_GAGAL_BUANG, on
extern settings::Switch<bool> _TANGGA_RC;              // FENMARK_TANGGA_RC, on
extern settings::Switch<bool> _RC_PHI_CR_OVERSHOOT_RETAK;  // FENMARK_RC_PHI_CR_OVERSHOOT_RETAK, on
extern settings::Switch<bool> _SUDUT_PLATEAU;          // FENMARK_SUDUT_PLATEAU, off
extern settings::Switch<bool> _PS_ISI_SERAGAM;         // FENMARK_PS_ISI_SERAGAM, off
extern settings::Switch<bool> _PS_TERM_EPSPC;          // FENMARK_PS_TERM_EPSPC, on
extern settings::Switch<bool> _PS_MN_EPSPC;            // FENMARK_PS_MN_EPSPC, on
extern settings::Switch<bool> _PS_PLATEAU_NEWTON;      // FENMARK_PS_PLATEAU_NEWTON, on
extern settings::Switch<bool> _RC_PANJANG;             // FENMARK_RC_PANJANG, on
extern settings::Switch<bool> _TANGGA_TUNDA;           // FENMARK_TANGGA_TUNDA, on
// FENMARK_CASING_LANJUT_EY, 5.0; the 2022 generation sets 0.0.
extern settings::Switch<double> _CASING_LANJUT_EY;
// FENMARK_PS_GMAX, 1000.
extern settings::Switch<long long> _PS_G_NEWTON_MAKS;

// _AKAR_UMUM_MODE: the raw text of FENMARK_AKAR_UMUM, "atau" when unset.
// Only "murni" selects a rule of its own.
const std::string& akar_umum_mode();

// --- Material laws ----------------------------------------------------------
inline constexpr double _EPS_CO_MANDER = 0.002;
extern settings::Switch<bool> _TEG_SISA_VORDA;
struct BarisPci {
    double grade;
    double knee;
    double A;
    double B;
};
// In this order: the first of two equally near grades wins.
inline constexpr std::array<BarisPci, 3> _PCI{{{250.0, 0.0076, 0.04, 0.0064},
                                              {270.0, 0.0086, 0.04, 0.007},
                                              {300.0, 0.0088846, 0.0835, 0.0071}}};
extern settings::Switch<bool> _CFCC_PUTUS_TABEL;
inline constexpr double _EPS_SU_TRANS = 0.09;

// --- Slice areas, bars and strands -----------------------------------------
extern settings::Switch<bool> _LUAS_EKSAK;
inline constexpr int _KSUB_LUAS = 256;
inline constexpr int _KSUB_LUAS_BAJA = 4096;
extern settings::Switch<bool> _LUAS_LINGKARAN_EKSAK;
extern settings::Switch<bool> _LUAS_PATAH;
extern settings::Switch<bool> _MANUAL_BAR_IRIS;
extern settings::Switch<bool> _REBAR_IRIS;
extern settings::Switch<bool> _BATANG_PS_IRIS;
extern settings::Switch<bool> _STRAND_PS_IRIS;
extern settings::Switch<bool> _CFCC_PS_IRIS;
// The slice pieces of spread bars always come from the exact circle bands
// (_PS_IRIS_ANALITIK, _MANUAL_IRIS_ANALITIK), and every call of the
// spread-bar routine answers for the entry asked (_Y08_PERBAIKAN).
inline constexpr bool _PS_IRIS_ANALITIK = true;
inline constexpr bool _Y08_PERBAIKAN = true;
inline constexpr int _STRAND_IRIS_SLICES = 100;
extern settings::Switch<bool> _CFCC_TARIK_IRIS_CETAK;
inline constexpr bool _MANUAL_IRIS_ANALITIK = true;
extern settings::Switch<bool> _BATANG_LEBIH_POTONG;
extern settings::Switch<bool> _BATANG_GESER_NOMINAL;

// --- Confined core ----------------------------------------------------------
extern settings::Switch<bool> _RECT_CONFINED_IRIS;
extern settings::Switch<bool> _ROUND_CONFINED_IRIS;
// The residual-strip rules of the rectangular core have no other form.
inline constexpr bool _SISA_INTI_TITIK_BERAT = true;
inline constexpr bool _SISA_INTI_FLOAT_PERSIS = true;
inline constexpr bool _SISA_INTI_IRIS_TITIK_BERAT = true;
extern settings::Switch<bool> _TERKEKANG_BATANG_GESER;

// --- Root searches of a point -----------------------------------------------
extern settings::Switch<bool> _SPALL_AKAR_NAIK;
inline constexpr int _SPALL_GIGI_MAKS = 12;
extern settings::Switch<bool> _PLAIN_SPALL_NEWTON;
extern settings::Switch<bool> _RECT_CONFINED_NEWTON;
extern settings::Switch<bool> _ROUND_CONFINED_NEWTON;
extern settings::Switch<bool> _CFCC_GUGUR_NEWTON;
inline constexpr double _C0_NEWTON = 0.5;
inline constexpr double _DC_NEWTON = 1e-05;
extern settings::Switch<bool> _CFCC_TENSION_CRACK_PARTITION;
extern settings::Switch<bool> _LANTAI_IRIS_PERTAMA;
extern settings::Switch<bool> _AKAR_VORDA;
extern settings::Switch<bool> _AKAR_RC_TEPI;
extern settings::Switch<bool> _RC_TARIK_AKAR_UTUH;
extern settings::Switch<bool> _RC_TARIK_AKAR_UTUH_TERKEKANG;
extern settings::Switch<bool> _RC_TARIK_AKAR_UTUH_TABUNG;
extern settings::Switch<bool> _PS_TARIK_DALAM;
extern settings::Switch<bool> _PS_TARIK_DALAM_CFCC;

// --- Printed stress columns -------------------------------------------------
extern settings::Switch<bool> _KOL_BAJA_IRIS;
extern settings::Switch<bool> _KOL_BAJA_TABUNG;
inline constexpr int _NSLICE_CETAK = 100;
inline constexpr double _KOL_SERI_REL = 0.0001;
extern settings::Switch<bool> _KOL_NB;

// --- Curvature sweep and grids ------------------------------------------------
inline constexpr int MPHI_MAX_TABLE_POINTS = 150;
extern settings::Switch<bool> _GRID_NINT_H24;
extern settings::Switch<bool> _TANGGA_PS;
inline constexpr std::array<std::pair<int, int>, 3> _TANGGA{{{1, 39}, {2, 40}, {8, 40}}};
inline constexpr int _TANGGA_EKOR = 48;
inline constexpr std::array<std::pair<int, int>, 5> _TANGGA_CONFINED{{{1, 14}, {2, 15}, {4, 10}, {8, 40}, {32, 40}}};
inline constexpr int _TANGGA_CONFINED_EKOR = 192;
inline constexpr double _RC_PANJANG_FAKTOR = 8.0;
inline constexpr double _PS_C_MIN_PER_H = 0.1;
extern settings::Switch<bool> _PS_MMAX_SEED_BARIS1;
extern settings::Switch<bool> _PS_MN_TANPA_Z;
extern settings::Switch<bool> _MN_SYARAT_Z;
extern settings::Switch<bool> _CFCC_STOP_NONCONV_TAIL;
extern settings::Switch<bool> _UNC_MAKS_BERJALAN;
extern settings::Switch<bool> _RC_TARIK_EI0_UTUH;
extern settings::Switch<bool> _KNEE_KOMPOSIT_NEWTON_TABEL;
// Generation switches: on (off) at load; the 2022 generation turns
// _RC_TARIK_RETAK_PENUH off and _MPHI_M_NEG_STOP on.
extern settings::Switch<bool> _RC_TARIK_RETAK_PENUH;
extern settings::Switch<bool> _MPHI_M_NEG_STOP;
extern settings::Switch<bool> _PS_PLATEAU_MAKS_GRID;
extern settings::Switch<bool> _PS_CLAMP_MCR;
extern settings::Switch<bool> _PS_PAGAR_HANCUR;
extern settings::Switch<bool> _POLOS_PHI_CR_TEPAT;
extern settings::Switch<bool> _CALTRANS_BISEKSI;

// --- Accelerated kernels ------------------------------------------------------
// Master switch of the kernel route (kernels.h), on; FENMARK_NB=0 also
// turns the route off for the whole process.
extern settings::Switch<bool> _NB_AKTIF;

// --- Readers of the environment values --------------------------------------
// The value a computation uses; the first call also writes the warning of an
// unreadable variable, if any.
double casing_lanjut_ey();
long long ps_g_newton_maks();
// Writes the pending warnings of unreadable variables, once per process.
void lapor_lingkungan();

// The parse rules, given a variable's text (nullptr = unset). On an
// unreadable text the default comes back and `salah` (when given) receives
// true.
bool flag_dari_lingkungan(const char* text, bool dflt);
double casing_lanjut_dari_lingkungan(const char* text, bool* salah = nullptr);
long long ps_gmax_dari_lingkungan(const char* text, bool* salah = nullptr);

// --- Cancellation -----------------------------------------------------------
// Raises Dibatalkan ("Cancelled by the user.") when the cancel event BATAL
// (core/base/cancel.h) is set; returns otherwise.
void _cek_batal();

}  // namespace kelvara::core::moment_curvature
