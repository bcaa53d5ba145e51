/*
 * Defines the switches that the solvers and the sweep consult, with their defaults and, for some,
 * the environment variable that overrides them. Text from the environment is parsed while the
 * globals are initialised. A number that cannot be read falls back to its default and is only
 * noted at that point; report_environment logs the note once, when a computation or one of the two
 * numeric getters first calls it.
 */
#include "core/moment_curvature/switches.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/base/log.h"
#include "core/base/numtext.h"
#include "core/base/value.h"

namespace kelvara::core::moment_curvature {

namespace {

constexpr double CASING_DEFAULT = 5.0;
constexpr long long PS_GMAX_DEFAULT = 1000;

// An unreadable variable seen at load, reported at the first read.
struct PendingWarning {
    // Set only after variable_text is written, so a thread that sees the flag also sees the
    // complete text.
    std::atomic<bool> is_present{false};
    std::string variable_text;
};
// A function-local static is built on first use, so the parsers can write to it while the global
// switches are still being initialised.
PendingWarning& pending_casing_warning() {
    static PendingWarning t;
    return t;
}
PendingWarning& pending_gmax_warning() {
    static PendingWarning t;
    return t;
}

// The passed default is ignored because the parser falls back to CASING_DEFAULT itself; the switch
// must therefore keep that same constant as its default. Unset text is never marked invalid, so
// the string is not assigned from null.
double casing_env(const char* text, double /*dflt*/) {
    bool is_invalid = false;
    const double v = casing_continue_from_environment(text, &is_invalid);
    if (is_invalid) {
        pending_casing_warning().variable_text = text;
        pending_casing_warning().is_present.store(true);
    }
    return v;
}

// Works like casing_env, with PS_GMAX_DEFAULT as the shared fallback.
long long gmax_env(const char* text, long long /*dflt*/) {
    bool is_invalid = false;
    const long long v = ps_gmax_from_environment(text, &is_invalid);
    if (is_invalid) {
        pending_gmax_warning().variable_text = text;
        pending_gmax_warning().is_present.store(true);
    }
    return v;
}

using B = settings::Switch<bool>;
constexpr auto FLAG = settings::env_is_not<"0">;

}  // namespace

// FENMARK_AKAR_UMUM is read twice: as a flag here and as text by general_root_mode. A new value
// for one changes the other too.
B GENERAL_VORDA_ROOT{"_AKAR_VORDA_UMUM", true, {"FENMARK_AKAR_UMUM", FLAG}};
B GENERAL_ROOT_PS{"_AKAR_UMUM_PS", true, {"FENMARK_AKAR_UMUM_PS", FLAG}};
B DISCARD_FAILED_ROOT{"_AKAR_GAGAL_BUANG", true, {"FENMARK_AKAR_GAGAL_BUANG", FLAG}};
B RC_LADDER{"_TANGGA_RC", true, {"FENMARK_TANGGA_RC", FLAG}};
B RC_PHI_CR_OVERSHOOT_CRACK{"_RC_PHI_CR_OVERSHOOT_RETAK", true, {"FENMARK_RC_PHI_CR_OVERSHOOT_RETAK", FLAG}};
B PLATEAU_CORNER{"_SUDUT_PLATEAU", false, {"FENMARK_SUDUT_PLATEAU", FLAG}};
B PS_UNIFORM_FILL{"_PS_ISI_SERAGAM", false, {"FENMARK_PS_ISI_SERAGAM", FLAG}};
B PS_TERM_EPSPC{"_PS_TERM_EPSPC", true, {"FENMARK_PS_TERM_EPSPC", FLAG}};
B PS_MN_EPSPC{"_PS_MN_EPSPC", true, {"FENMARK_PS_MN_EPSPC", FLAG}};
B PS_PLATEAU_NEWTON{"_PS_PLATEAU_NEWTON", true, {"FENMARK_PS_PLATEAU_NEWTON", FLAG}};
B RC_LONG_SWEEP{"_RC_PANJANG", true, {"FENMARK_RC_PANJANG", FLAG}};
B DELAYED_LADDER{"_TANGGA_TUNDA", true, {"FENMARK_TANGGA_TUNDA", FLAG}};
// The two numeric switches go through the wrappers above, not the bare parsers, so that unreadable
// text is remembered for the log.
settings::Switch<double> CASING_CONTINUE_EY{"_CASING_LANJUT_EY", CASING_DEFAULT, {"FENMARK_CASING_LANJUT_EY", casing_env}};
settings::Switch<long long> PS_G_NEWTON_MAX{"_PS_G_NEWTON_MAKS", PS_GMAX_DEFAULT, {"FENMARK_PS_GMAX", gmax_env}};

// From here to NB_ACTIVE the switches name no environment variable, so their starting values are
// set in this list alone.
B VORDA_RESIDUAL_STRESS{"_TEG_SISA_VORDA", true};
B CFCC_BREAKING_TABLE{"_CFCC_PUTUS_TABEL", true};

// When off, the general integration takes each slice's concrete area as its mid-depth width times
// the slice thickness.
B EXACT_AREAS{"_LUAS_EKSAK", true};
B EXACT_CIRCLE_AREAS{"_LUAS_LINGKARAN_EKSAK", true};
B BREAK_DEPTH_AREAS{"_LUAS_PATAH", true};
B MANUAL_BAR_SLICING{"_MANUAL_BAR_IRIS", true};
B REBAR_SLICING{"_REBAR_IRIS", true};
B PS_BAR_SLICING{"_BATANG_PS_IRIS", true};
B PS_STRAND_SLICING{"_STRAND_PS_IRIS", true};
B PS_CFCC_SLICING{"_CFCC_PS_IRIS", true};
B CFCC_TENSION_STORED_DEPTH{"_CFCC_TARIK_IRIS_CETAK", true};
B BAR_OVERHANG_CUT{"_BATANG_LEBIH_POTONG", true};
B NOMINAL_BAR_SHIFT{"_BATANG_GESER_NOMINAL", true};

B RECT_CONFINED_SLICING{"_RECT_CONFINED_IRIS", true};
B ROUND_CONFINED_SLICING{"_ROUND_CONFINED_IRIS", true};
B CONFINED_BAR_SHIFT{"_TERKEKANG_BATANG_GESER", true};

B SPALL_RISING_ROOT{"_SPALL_AKAR_NAIK", true};
// This and the next three let spalled_root try Newton before it scans the teeth. The two confined
// ones work only while the matching slicing switch is on and the section is set up for that
// slicing.
B PLAIN_SPALL_NEWTON{"_PLAIN_SPALL_NEWTON", true};
B RECT_CONFINED_NEWTON{"_RECT_CONFINED_NEWTON", true};
B ROUND_CONFINED_NEWTON{"_ROUND_CONFINED_NEWTON", true};
B CFCC_SPALL_NEWTON{"_CFCC_GUGUR_NEWTON", true};
B CFCC_TENSION_CRACK_PARTITION{"_CFCC_TENSION_CRACK_PARTITION", true};
B FIRST_SLICE_FLOOR{"_LANTAI_IRIS_PERTAMA", true};
B VORDA_ROOT{"_AKAR_VORDA", true};
B RC_EDGE_ROOT{"_AKAR_RC_TEPI", true};
B RC_TENSION_UNCRACKED_ROOT{"_RC_TARIK_AKAR_UTUH", true};
B RC_TENSION_UNCRACKED_ROOT_CONFINED{"_RC_TARIK_AKAR_UTUH_TERKEKANG", true};
B RC_TENSION_UNCRACKED_ROOT_TUBE{"_RC_TARIK_AKAR_UTUH_TABUNG", true};
B PS_DEEP_TENSION{"_PS_TARIK_DALAM", true};
B PS_DEEP_TENSION_CFCC{"_PS_TARIK_DALAM_CFCC", true};

// When off, steel_stresses gives one stress per candidate instead of one at each edge slice of a
// bar.
B STEEL_COLUMN_SLICES{"_KOL_BAJA_IRIS", true};
B STEEL_COLUMN_TUBES{"_KOL_BAJA_TABUNG", true};
B NB_COLUMNS{"_KOL_NB", true};

B GRID_NINT_H24{"_GRID_NINT_H24", true};
B PS_LADDER{"_TANGGA_PS", true};
B PS_MMAX_SEED_ROW1{"_PS_MMAX_SEED_BARIS1", true};
B PS_MN_WITHOUT_Z{"_PS_MN_TANPA_Z", true};
B MN_Z_CONDITION{"_MN_SYARAT_Z", false};
B CFCC_STOP_NONCONV_TAIL{"_CFCC_STOP_NONCONV_TAIL", true};
B UNC_RUNNING_MAX{"_UNC_MAKS_BERJALAN", true};
B RC_TENSION_UNCRACKED_EI0{"_RC_TARIK_EI0_UTUH", true};
B COMPOSITE_KNEE_NEWTON_TABLE{"_KNEE_KOMPOSIT_NEWTON_TABEL", true};
B RC_TENSION_FULLY_CRACKED{"_RC_TARIK_RETAK_PENUH", true};
B MPHI_M_NEG_STOP{"_MPHI_M_NEG_STOP", false};
B PS_PLATEAU_MAX_GRID{"_PS_PLATEAU_MAKS_GRID", false};
B PS_CLAMP_MCR{"_PS_CLAMP_MCR", false};
B PS_CRUSH_GUARD{"_PS_PAGAR_HANCUR", false};
B PLAIN_EXACT_PHI_CR{"_POLOS_PHI_CR_TEPAT", false};
B CALTRANS_BISECTION{"_CALTRANS_BISEKSI", true};

B NB_ACTIVE{"_NB_AKTIF", true};

const std::string& general_root_mode() {
    // The text is copied on the first call and kept for the whole run. An unset variable gives
    // "atau", while one set to nothing stays an empty text.
    static const std::string mode = [] {
        const char* t = std::getenv("FENMARK_AKAR_UMUM");
        return std::string(t ? t : "atau");
    }();
    return mode;
}

// Read with the other switches at load, so that a later change of the
// variable is not seen.
[[maybe_unused]] static const std::string& general_root_mode_at_load = general_root_mode();

// An unset variable keeps the caller's default without reaching the parser.
bool flag_from_environment(const char* text, bool dflt) { return text ? FLAG(text, dflt) : dflt; }

// Unset text gives the default and is not invalid; unreadable text gives the default and sets
// is_invalid. So "7.5" gives 7.5 and "abc" gives 5.0 with the mark. is_invalid may be null when
// the caller does not need to tell the two apart.
double casing_continue_from_environment(const char* text, bool* is_invalid) {
    if (is_invalid) *is_invalid = false;
    if (text == nullptr) return CASING_DEFAULT;
    if (const auto v = parse_float(text)) return *v;
    if (is_invalid) *is_invalid = true;
    return CASING_DEFAULT;
}

long long ps_gmax_from_environment(const char* text, bool* is_invalid) {
    if (is_invalid) *is_invalid = false;
    if (text == nullptr) return PS_GMAX_DEFAULT;
    // The range is tested before the conversion, so a whole number too large for 64 bits falls
    // back to 1000 instead of being cut short.
    if (const auto v = parse_int(text); v && v->is_small_int()) return v->as_int();
    // No whole number, or one beyond the 64-bit range.
    if (is_invalid) *is_invalid = true;
    return PS_GMAX_DEFAULT;
}

void report_environment() {
    static std::once_flag once;
    // section_forces comes through here on every evaluation, so the messages must not repeat.
    // Threads arriving together wait for the first to finish, and if logging throws, the next call
    // tries again.
    std::call_once(once, [] {
        auto logger = log::get("kelvara.core.moment_curvature");
        if (pending_casing_warning().is_present.load())
            logger->warn("FENMARK_CASING_LANJUT_EY={} is not a real number; the default {} is used",
                         repr_text(pending_casing_warning().variable_text), repr_float(CASING_DEFAULT));
        if (pending_gmax_warning().is_present.load())
            logger->warn("FENMARK_PS_GMAX={} is not a whole number; the default {} is used",
                         repr_text(pending_gmax_warning().variable_text), PS_GMAX_DEFAULT);
    });
}

// Reading the switch directly gives the same value but skips the warning about unreadable text.
double casing_continue_ey() {
    report_environment();
    return CASING_CONTINUE_EY.get();
}

long long ps_g_newton_max() {
    report_environment();
    return PS_G_NEWTON_MAX.get();
}

// Cancellation is polled: a running computation stops only where it calls this, and the exception
// then unwinds through its callers.
void detail::check_cancelled() {
    if (CANCEL_EVENT.is_set()) throw Cancelled("Cancelled by the user.");
}

}  // namespace kelvara::core::moment_curvature
