#include "core/section_props/switches.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "core/base/numtext.h"
#include "core/soil_models/loading.h"

namespace kelvara::core::section_props {

namespace {

constexpr double OKTAGON_FAKTOR_2026 = 0.2929;

struct Switches {
    std::atomic<bool> lebar_lemah_tinggi{true};
    std::atomic<bool> ec_si_57000{true};
    std::atomic<bool> prismatis_dipakai{true};
    std::atomic<bool> aisc_si_metrik{true};

    std::atomic<bool> teg_2026{true};
    std::atomic<bool> mcap_lebar_2026{true};
    std::atomic<bool> deformed_fy_2026{true};
    std::atomic<bool> eqd_elastis_2026{true};
    std::atomic<bool> mander_n_2026{true};
    std::atomic<bool> geser_aci_2026{true};
    std::atomic<bool> phi_cc_2026{true};
    std::atomic<bool> oktagon_ada{true};
    std::atomic<bool> phi_cc_tukar{false};

    std::atomic<bool> ujung_gaya_dalam_2026{true};
    std::atomic<bool> mphi_m_neg_stop{false};
    std::atomic<bool> rc_tarik_retak_penuh{true};
    std::atomic<double> casing_lanjut_ey{5.0};

    std::atomic<bool> spall_tak_terkekang{true};
};

Switches& sw() {
    static Switches s;
    return s;
}

std::atomic<bool> g_shipped{false};
std::once_flag g_loaded;

void set(std::atomic<bool>& a, bool v) { a.store(v, std::memory_order_relaxed); }

// The 2022 calls without the load guard, so that loading can make them.
void transversal_2022() {
    Switches& s = sw();
    set(s.phi_cc_2026, false);
    set(s.mander_n_2026, false);
    set(s.geser_aci_2026, false);
    set(s.phi_cc_tukar, true);
}

void eqd_elastis_2022() { set(sw().eqd_elastis_2026, false); }

void perilaku_2022() {
    Switches& s = sw();
    transversal_2022();
    eqd_elastis_2022();
    set(s.mcap_lebar_2026, false);
    set(s.deformed_fy_2026, false);
    set(s.teg_2026, false);
    set(s.oktagon_ada, false);
    set(s.ujung_gaya_dalam_2026, false);
    set(s.mphi_m_neg_stop, true);
    set(s.rc_tarik_retak_penuh, false);
    s.casing_lanjut_ey.store(0.0, std::memory_order_relaxed);
    soil_models::pakai_py_2022();
    ::setenv("KELVARA_PERILAKU", "2022", 1);
}

void load_once() {
    Switches& s = sw();
    set(s.spall_tak_terkekang, spall_dari_lingkungan(std::getenv("FENMARK_SPALL_UNCONF")));
    s.casing_lanjut_ey.store(casing_lanjut_dari_lingkungan(std::getenv("FENMARK_CASING_LANJUT_EY")),
                             std::memory_order_relaxed);
    if (perilaku_2022_diminta(std::getenv("KELVARA_PERILAKU"), g_shipped.load())) perilaku_2022();
}

Switches& loaded() {
    std::call_once(g_loaded, load_once);
    return sw();
}

bool get(std::atomic<bool> Switches::*m) { return (loaded().*m).load(std::memory_order_relaxed); }

}  // namespace

bool lebar_lemah_tinggi() { return get(&Switches::lebar_lemah_tinggi); }
void set_lebar_lemah_tinggi(bool on) { set(loaded().lebar_lemah_tinggi, on); }
bool ec_si_57000() { return get(&Switches::ec_si_57000); }
void set_ec_si_57000(bool on) { set(loaded().ec_si_57000, on); }
bool prismatis_dipakai() { return get(&Switches::prismatis_dipakai); }
void set_prismatis_dipakai(bool on) { set(loaded().prismatis_dipakai, on); }
bool aisc_si_metrik() { return get(&Switches::aisc_si_metrik); }
void set_aisc_si_metrik(bool on) { set(loaded().aisc_si_metrik, on); }

bool teg_2026() { return get(&Switches::teg_2026); }
bool mcap_lebar_2026() { return get(&Switches::mcap_lebar_2026); }
bool deformed_fy_2026() { return get(&Switches::deformed_fy_2026); }
bool eqd_elastis_2026() { return get(&Switches::eqd_elastis_2026); }
bool mander_n_2026() { return get(&Switches::mander_n_2026); }
bool geser_aci_2026() { return get(&Switches::geser_aci_2026); }
bool phi_cc_2026() { return get(&Switches::phi_cc_2026); }

std::optional<double> oktagon_faktor() {
    if (!get(&Switches::oktagon_ada)) return std::nullopt;
    return OKTAGON_FAKTOR_2026;
}

std::vector<std::pair<std::string, double>> phi_cc() {
    if (get(&Switches::phi_cc_tukar)) return {{"spiral", 0.65}, {"hoop", 0.75}};
    return {{"spiral", 0.75}, {"hoop", 0.65}};
}

bool ujung_gaya_dalam_2026() { return get(&Switches::ujung_gaya_dalam_2026); }
bool mphi_m_neg_stop() { return get(&Switches::mphi_m_neg_stop); }
bool rc_tarik_retak_penuh() { return get(&Switches::rc_tarik_retak_penuh); }
double casing_lanjut_ey() { return loaded().casing_lanjut_ey.load(std::memory_order_relaxed); }
bool spall_tak_terkekang() { return get(&Switches::spall_tak_terkekang); }

void pakai_transversal_2022() {
    loaded();
    transversal_2022();
}

void pakai_eqd_elastis_2022() {
    loaded();
    eqd_elastis_2022();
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

double casing_lanjut_dari_lingkungan(const char* fenmark_casing_lanjut_ey) {
    if (fenmark_casing_lanjut_ey == nullptr) return 5.0;
    // A value that is no number keeps the default rather than stopping every
    // section evaluation of the process.
    const auto v = parse_float(fenmark_casing_lanjut_ey);
    return v ? *v : 5.0;
}

namespace detail {

void reset_switches_for_tests() {
    Switches& s = loaded();
    for (auto* a : {&s.lebar_lemah_tinggi, &s.ec_si_57000, &s.prismatis_dipakai, &s.aisc_si_metrik,
                    &s.teg_2026, &s.mcap_lebar_2026, &s.deformed_fy_2026, &s.eqd_elastis_2026,
                    &s.mander_n_2026, &s.geser_aci_2026, &s.phi_cc_2026, &s.oktagon_ada,
                    &s.ujung_gaya_dalam_2026, &s.rc_tarik_retak_penuh, &s.spall_tak_terkekang})
        set(*a, true);
    set(s.phi_cc_tukar, false);
    set(s.mphi_m_neg_stop, false);
    s.casing_lanjut_ey.store(5.0, std::memory_order_relaxed);
}

}  // namespace detail

}  // namespace kelvara::core::section_props
