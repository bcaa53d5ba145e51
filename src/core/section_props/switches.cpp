#include "core/section_props/switches.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <mutex>

#include "core/base/errors.h"
#include "core/moment_curvature/switches.h"
#include "core/soil_models/loading.h"

namespace kelvara::core::section_props {

using moment_curvature::_CASING_LANJUT_EY;
using moment_curvature::_MPHI_M_NEG_STOP;
using moment_curvature::_RC_TARIK_RETAK_PENUH;

namespace {

constexpr double OKTAGON_FAKTOR_2026 = 0.2929;
constexpr FaktorPhiCc PHI_CC_2026{0.75, 0.65};
constexpr FaktorPhiCc PHI_CC_2022{0.65, 0.75};

bool spall_env(const char* text, bool /*dflt*/) { return spall_dari_lingkungan(text); }

}  // namespace

settings::Switch<bool> _LEBAR_LEMAH_TINGGI{"_LEBAR_LEMAH_TINGGI", true};
settings::Switch<bool> _EC_SI_57000{"_EC_SI_57000", true};
settings::Switch<bool> _PRISMATIS_DIPAKAI{"_PRISMATIS_DIPAKAI", true};
settings::Switch<bool> _AISC_SI_METRIK{"_AISC_SI_METRIK", true};

settings::Switch<bool> _TEG_2026{"_TEG_2026", true};
settings::Switch<bool> _MCAP_LEBAR_2026{"_MCAP_LEBAR_2026", true};
settings::Switch<bool> _DEFORMED_FY_2026{"_DEFORMED_FY_2026", true};
settings::Switch<bool> _EQD_ELASTIS_2026{"_EQD_ELASTIS_2026", true};
settings::Switch<bool> _MANDER_N_2026{"_MANDER_N_2026", true};
settings::Switch<bool> _GESER_ACI_2026{"_GESER_ACI_2026", true};
settings::Switch<bool> _PHI_CC_2026{"_PHI_CC_2026", true};
settings::Switch<std::optional<double>> _OKTAGON_FAKTOR{"_OKTAGON_FAKTOR", OKTAGON_FAKTOR_2026};
settings::Switch<FaktorPhiCc> _PHI_CC{"_PHI_CC", PHI_CC_2026};

settings::Switch<bool> _UJUNG_GAYA_DALAM_2026{"_UJUNG_GAYA_DALAM_2026", true};

settings::Switch<bool> _SPALL_TAK_TERKEKANG{"_SPALL_TAK_TERKEKANG", true, {"FENMARK_SPALL_UNCONF", spall_env}};

namespace {

std::atomic<bool> g_shipped{false};
std::once_flag g_loaded;

// One write of a 2022 call.
struct Tulis {
    const settings::SwitchBase* sw;
    bool sudah;  // the switch already holds its 2022 value
};

// A 2022 call changes nothing once a computation has read the switches,
// rather than leaving some of them at the 2022 and some at the 2026 rules.
// Past this check the writes go through the registry, which still refuses
// each one that a concurrent first read overtakes.
void boleh_ubah(const char* panggilan, std::initializer_list<Tulis> tulis) {
    if (!settings::frozen()) return;
    for (const Tulis& t : tulis)
        if (!t.sudah)
            throw RuntimeError(std::string(panggilan) + " cannot change the behaviour switch " + t.sw->name() +
                               " after a computation has read the switches; call it before the first computation.");
}

// The 2022 calls without the load step, so that loading can make them.
void transversal_2022(const char* panggilan) {
    boleh_ubah(panggilan, {{&_PHI_CC_2026, !_PHI_CC_2026.peek()},
                           {&_MANDER_N_2026, !_MANDER_N_2026.peek()},
                           {&_GESER_ACI_2026, !_GESER_ACI_2026.peek()},
                           {&_PHI_CC, _PHI_CC.peek() == PHI_CC_2022}});
    _PHI_CC_2026.set(false);
    _MANDER_N_2026.set(false);
    _GESER_ACI_2026.set(false);
    _PHI_CC.set(PHI_CC_2022);
}

void eqd_elastis_2022(const char* panggilan) {
    boleh_ubah(panggilan, {{&_EQD_ELASTIS_2026, !_EQD_ELASTIS_2026.peek()}});
    _EQD_ELASTIS_2026.set(false);
}

void perilaku_2022() {
    const char* p = "pakai_perilaku_2022";
    boleh_ubah(p, {{&_PHI_CC_2026, !_PHI_CC_2026.peek()},
                   {&_MANDER_N_2026, !_MANDER_N_2026.peek()},
                   {&_GESER_ACI_2026, !_GESER_ACI_2026.peek()},
                   {&_PHI_CC, _PHI_CC.peek() == PHI_CC_2022},
                   {&_EQD_ELASTIS_2026, !_EQD_ELASTIS_2026.peek()},
                   {&_MCAP_LEBAR_2026, !_MCAP_LEBAR_2026.peek()},
                   {&_DEFORMED_FY_2026, !_DEFORMED_FY_2026.peek()},
                   {&_TEG_2026, !_TEG_2026.peek()},
                   {&_OKTAGON_FAKTOR, !_OKTAGON_FAKTOR.peek().has_value()},
                   {&_UJUNG_GAYA_DALAM_2026, !_UJUNG_GAYA_DALAM_2026.peek()},
                   {&_MPHI_M_NEG_STOP, _MPHI_M_NEG_STOP.peek()},
                   {&_RC_TARIK_RETAK_PENUH, !_RC_TARIK_RETAK_PENUH.peek()},
                   {&_CASING_LANJUT_EY, _CASING_LANJUT_EY.peek() == 0.0},
                   {&soil_models::_PY_2026, !soil_models::_PY_2026.peek()}});
    transversal_2022(p);
    eqd_elastis_2022(p);
    _MCAP_LEBAR_2026.set(false);
    _DEFORMED_FY_2026.set(false);
    _TEG_2026.set(false);
    _OKTAGON_FAKTOR.set(std::nullopt);
    _UJUNG_GAYA_DALAM_2026.set(false);
    _MPHI_M_NEG_STOP.set(true);
    _RC_TARIK_RETAK_PENUH.set(false);
    _CASING_LANJUT_EY.set(0.0);
    soil_models::pakai_py_2022();
    ::setenv("KELVARA_PERILAKU", "2022", 1);
}

void load_once() {
    if (!perilaku_2022_diminta(std::getenv("KELVARA_PERILAKU"), g_shipped.load())) return;
    try {
        perilaku_2022();
    } catch (const RuntimeError& e) {
        throw RuntimeError("KELVARA_PERILAKU=2022 asks for the 2022 generation, but section property evaluation "
                           "was first used after a computation had begun: " + e.message());
    }
}

// Completes the load once. A load refused because a computation came first
// throws, and the next call tries again, so that no computation ever runs
// on a generation other than the one the environment asked for.
void loaded() { std::call_once(g_loaded, load_once); }

template <class T>
T get(const settings::Switch<T>& s) {
    loaded();
    return s.get();
}

}  // namespace

bool lebar_lemah_tinggi() { return get(_LEBAR_LEMAH_TINGGI); }
bool ec_si_57000() { return get(_EC_SI_57000); }
bool prismatis_dipakai() { return get(_PRISMATIS_DIPAKAI); }
bool aisc_si_metrik() { return get(_AISC_SI_METRIK); }

bool teg_2026() { return get(_TEG_2026); }
bool mcap_lebar_2026() { return get(_MCAP_LEBAR_2026); }
bool deformed_fy_2026() { return get(_DEFORMED_FY_2026); }
bool eqd_elastis_2026() { return get(_EQD_ELASTIS_2026); }
bool mander_n_2026() { return get(_MANDER_N_2026); }
bool geser_aci_2026() { return get(_GESER_ACI_2026); }
bool phi_cc_2026() { return get(_PHI_CC_2026); }
std::optional<double> oktagon_faktor() { return get(_OKTAGON_FAKTOR); }

std::vector<std::pair<std::string, double>> phi_cc() {
    const FaktorPhiCc f = get(_PHI_CC);
    return {{"spiral", f.spiral}, {"hoop", f.hoop}};
}

bool ujung_gaya_dalam_2026() { return get(_UJUNG_GAYA_DALAM_2026); }
bool mphi_m_neg_stop() { return get(_MPHI_M_NEG_STOP); }
bool rc_tarik_retak_penuh() { return get(_RC_TARIK_RETAK_PENUH); }
double casing_lanjut_ey() {
    loaded();
    return moment_curvature::casing_lanjut_ey();
}
bool spall_tak_terkekang() { return get(_SPALL_TAK_TERKEKANG); }

void pakai_transversal_2022() {
    loaded();
    transversal_2022("pakai_transversal_2022");
}

void pakai_eqd_elastis_2022() {
    loaded();
    eqd_elastis_2022("pakai_eqd_elastis_2022");
}

void pakai_perilaku_2022() {
    loaded();
    perilaku_2022();
}

void mark_shipped_program() { g_shipped.store(true); }
bool shipped_program_marked() { return g_shipped.load(); }

bool perilaku_2022_diminta(const char* kelvara_perilaku, bool shipped) {
    return !shipped && kelvara_perilaku != nullptr && std::strcmp(kelvara_perilaku, "2022") == 0;
}

bool spall_dari_lingkungan(const char* fenmark_spall_unconf) {
    return fenmark_spall_unconf == nullptr || std::strcmp(fenmark_spall_unconf, "0") != 0;
}

}  // namespace kelvara::core::section_props
