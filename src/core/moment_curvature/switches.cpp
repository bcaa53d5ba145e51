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
struct Tertunda {
    std::atomic<bool> ada{false};
    std::string teks;
};
Tertunda& casing_tertunda() {
    static Tertunda t;
    return t;
}
Tertunda& gmax_tertunda() {
    static Tertunda t;
    return t;
}

double casing_env(const char* text, double /*dflt*/) {
    bool salah = false;
    const double v = casing_lanjut_dari_lingkungan(text, &salah);
    if (salah) {
        casing_tertunda().teks = text;
        casing_tertunda().ada.store(true);
    }
    return v;
}

long long gmax_env(const char* text, long long /*dflt*/) {
    bool salah = false;
    const long long v = ps_gmax_dari_lingkungan(text, &salah);
    if (salah) {
        gmax_tertunda().teks = text;
        gmax_tertunda().ada.store(true);
    }
    return v;
}

using B = settings::Switch<bool>;
constexpr auto FLAG = settings::env_is_not<"0">;

}  // namespace

B _AKAR_VORDA_UMUM{"_AKAR_VORDA_UMUM", true, {"FENMARK_AKAR_UMUM", FLAG}};
B _AKAR_UMUM_PS{"_AKAR_UMUM_PS", true, {"FENMARK_AKAR_UMUM_PS", FLAG}};
B _AKAR_GAGAL_BUANG{"_AKAR_GAGAL_BUANG", true, {"FENMARK_AKAR_GAGAL_BUANG", FLAG}};
B _TANGGA_RC{"_TANGGA_RC", true, {"FENMARK_TANGGA_RC", FLAG}};
B _RC_PHI_CR_OVERSHOOT_RETAK{"_RC_PHI_CR_OVERSHOOT_RETAK", true, {"FENMARK_RC_PHI_CR_OVERSHOOT_RETAK", FLAG}};
B _SUDUT_PLATEAU{"_SUDUT_PLATEAU", false, {"FENMARK_SUDUT_PLATEAU", FLAG}};
B _PS_ISI_SERAGAM{"_PS_ISI_SERAGAM", false, {"FENMARK_PS_ISI_SERAGAM", FLAG}};
B _PS_TERM_EPSPC{"_PS_TERM_EPSPC", true, {"FENMARK_PS_TERM_EPSPC", FLAG}};
B _PS_MN_EPSPC{"_PS_MN_EPSPC", true, {"FENMARK_PS_MN_EPSPC", FLAG}};
B _PS_PLATEAU_NEWTON{"_PS_PLATEAU_NEWTON", true, {"FENMARK_PS_PLATEAU_NEWTON", FLAG}};
B _RC_PANJANG{"_RC_PANJANG", true, {"FENMARK_RC_PANJANG", FLAG}};
B _TANGGA_TUNDA{"_TANGGA_TUNDA", true, {"FENMARK_TANGGA_TUNDA", FLAG}};
settings::Switch<double> _CASING_LANJUT_EY{"_CASING_LANJUT_EY", CASING_DEFAULT, {"FENMARK_CASING_LANJUT_EY", casing_env}};
settings::Switch<long long> _PS_G_NEWTON_MAKS{"_PS_G_NEWTON_MAKS", PS_GMAX_DEFAULT, {"FENMARK_PS_GMAX", gmax_env}};

B _TEG_SISA_VORDA{"_TEG_SISA_VORDA", true};
B _CFCC_PUTUS_TABEL{"_CFCC_PUTUS_TABEL", true};

B _LUAS_EKSAK{"_LUAS_EKSAK", true};
B _LUAS_LINGKARAN_EKSAK{"_LUAS_LINGKARAN_EKSAK", true};
B _LUAS_PATAH{"_LUAS_PATAH", true};
B _MANUAL_BAR_IRIS{"_MANUAL_BAR_IRIS", true};
B _REBAR_IRIS{"_REBAR_IRIS", true};
B _BATANG_PS_IRIS{"_BATANG_PS_IRIS", true};
B _STRAND_PS_IRIS{"_STRAND_PS_IRIS", true};
B _CFCC_PS_IRIS{"_CFCC_PS_IRIS", true};
B _CFCC_TARIK_IRIS_CETAK{"_CFCC_TARIK_IRIS_CETAK", true};
B _BATANG_LEBIH_POTONG{"_BATANG_LEBIH_POTONG", true};
B _BATANG_GESER_NOMINAL{"_BATANG_GESER_NOMINAL", true};

B _RECT_CONFINED_IRIS{"_RECT_CONFINED_IRIS", true};
B _ROUND_CONFINED_IRIS{"_ROUND_CONFINED_IRIS", true};
B _TERKEKANG_BATANG_GESER{"_TERKEKANG_BATANG_GESER", true};

B _SPALL_AKAR_NAIK{"_SPALL_AKAR_NAIK", true};
B _PLAIN_SPALL_NEWTON{"_PLAIN_SPALL_NEWTON", true};
B _RECT_CONFINED_NEWTON{"_RECT_CONFINED_NEWTON", true};
B _ROUND_CONFINED_NEWTON{"_ROUND_CONFINED_NEWTON", true};
B _CFCC_GUGUR_NEWTON{"_CFCC_GUGUR_NEWTON", true};
B _CFCC_TENSION_CRACK_PARTITION{"_CFCC_TENSION_CRACK_PARTITION", true};
B _LANTAI_IRIS_PERTAMA{"_LANTAI_IRIS_PERTAMA", true};
B _AKAR_VORDA{"_AKAR_VORDA", true};
B _AKAR_RC_TEPI{"_AKAR_RC_TEPI", true};
B _RC_TARIK_AKAR_UTUH{"_RC_TARIK_AKAR_UTUH", true};
B _RC_TARIK_AKAR_UTUH_TERKEKANG{"_RC_TARIK_AKAR_UTUH_TERKEKANG", true};
B _RC_TARIK_AKAR_UTUH_TABUNG{"_RC_TARIK_AKAR_UTUH_TABUNG", true};
B _PS_TARIK_DALAM{"_PS_TARIK_DALAM", true};
B _PS_TARIK_DALAM_CFCC{"_PS_TARIK_DALAM_CFCC", true};

B _KOL_BAJA_IRIS{"_KOL_BAJA_IRIS", true};
B _KOL_BAJA_TABUNG{"_KOL_BAJA_TABUNG", true};
B _KOL_NB{"_KOL_NB", true};

B _GRID_NINT_H24{"_GRID_NINT_H24", true};
B _TANGGA_PS{"_TANGGA_PS", true};
B _PS_MMAX_SEED_BARIS1{"_PS_MMAX_SEED_BARIS1", true};
B _PS_MN_TANPA_Z{"_PS_MN_TANPA_Z", true};
B _MN_SYARAT_Z{"_MN_SYARAT_Z", false};
B _CFCC_STOP_NONCONV_TAIL{"_CFCC_STOP_NONCONV_TAIL", true};
B _UNC_MAKS_BERJALAN{"_UNC_MAKS_BERJALAN", true};
B _RC_TARIK_EI0_UTUH{"_RC_TARIK_EI0_UTUH", true};
B _KNEE_KOMPOSIT_NEWTON_TABEL{"_KNEE_KOMPOSIT_NEWTON_TABEL", true};
B _RC_TARIK_RETAK_PENUH{"_RC_TARIK_RETAK_PENUH", true};
B _MPHI_M_NEG_STOP{"_MPHI_M_NEG_STOP", false};
B _PS_PLATEAU_MAKS_GRID{"_PS_PLATEAU_MAKS_GRID", false};
B _PS_CLAMP_MCR{"_PS_CLAMP_MCR", false};
B _PS_PAGAR_HANCUR{"_PS_PAGAR_HANCUR", false};
B _POLOS_PHI_CR_TEPAT{"_POLOS_PHI_CR_TEPAT", false};
B _CALTRANS_BISEKSI{"_CALTRANS_BISEKSI", true};

B _NB_AKTIF{"_NB_AKTIF", true};

const std::string& akar_umum_mode() {
    static const std::string mode = [] {
        const char* t = std::getenv("FENMARK_AKAR_UMUM");
        return std::string(t ? t : "atau");
    }();
    return mode;
}

// Read with the other switches at load, so that a later change of the
// variable is not seen.
[[maybe_unused]] static const std::string& akar_umum_mode_at_load = akar_umum_mode();

bool flag_dari_lingkungan(const char* text, bool dflt) { return text ? FLAG(text, dflt) : dflt; }

double casing_lanjut_dari_lingkungan(const char* text, bool* salah) {
    if (salah) *salah = false;
    if (text == nullptr) return CASING_DEFAULT;
    if (const auto v = parse_float(text)) return *v;
    if (salah) *salah = true;
    return CASING_DEFAULT;
}

long long ps_gmax_dari_lingkungan(const char* text, bool* salah) {
    if (salah) *salah = false;
    if (text == nullptr) return PS_GMAX_DEFAULT;
    if (const auto v = parse_int(text); v && v->is_small_int()) return v->as_int();
    // No whole number, or one beyond the 64-bit range.
    if (salah) *salah = true;
    return PS_GMAX_DEFAULT;
}

void lapor_lingkungan() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto logger = log::get("kelvara.core.moment_curvature");
        if (casing_tertunda().ada.load())
            logger->warn("FENMARK_CASING_LANJUT_EY={} bukan bilangan real; dipakai nilai bawaan {}",
                         repr_text(casing_tertunda().teks), repr_float(CASING_DEFAULT));
        if (gmax_tertunda().ada.load())
            logger->warn("FENMARK_PS_GMAX={} bukan bilangan bulat; dipakai nilai bawaan {}",
                         repr_text(gmax_tertunda().teks), PS_GMAX_DEFAULT);
    });
}

double casing_lanjut_ey() {
    lapor_lingkungan();
    return _CASING_LANJUT_EY.get();
}

long long ps_g_newton_maks() {
    lapor_lingkungan();
    return _PS_G_NEWTON_MAKS.get();
}

void _cek_batal() {
    if (BATAL.is_set()) throw Dibatalkan("Cancelled by the user.");
}

}  // namespace kelvara::core::moment_curvature
