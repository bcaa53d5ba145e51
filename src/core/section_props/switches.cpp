/*
 * Holds one process-wide set of calculation rules and hands each value out behind a lazy load. A
 * read first calls loaded(), which consults KELVARA_PERILAKU and may write the 2022 values, and
 * only then takes the switch's value, so that a computation never starts on the wrong generation.
 * The public 2022 calls load first too, then use the same private apply functions as the loader.
 * Those check every planned write before making the first, so a late call is refused whole.
 */
#include "core/section_props/switches.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <mutex>

#include "core/base/errors.h"
#include "core/moment_curvature/switches.h"
#include "core/soil_physics/loading.h"

namespace kelvara::core::section_props {

using moment_curvature::CASING_CONTINUE_EY;
using moment_curvature::MPHI_M_NEG_STOP;
using moment_curvature::RC_TENSION_FULLY_CRACKED;

namespace {

constexpr double OCTAGON_FACTOR_2026 = 0.2929;
constexpr PhiCcFactors PHI_CC_2026{0.75, 0.65};
constexpr PhiCcFactors PHI_CC_2022{0.65, 0.75};

// Adapter to the reader signature that the switch expects. The default is ignored because
// spall_from_environment() settles the unset case itself: nullptr gives true.
bool spall_env(const char* text, bool /*dflt*/) { return spall_from_environment(text); }

}  // namespace

settings::Switch<bool> WEAK_WIDTH_IS_DEPTH{"_LEBAR_LEMAH_TINGGI", true};
settings::Switch<bool> EC_SI_57000{"_EC_SI_57000", true};
settings::Switch<bool> PRISMATIC_USED{"_PRISMATIS_DIPAKAI", true};
settings::Switch<bool> AISC_SI_METRIC{"_AISC_SI_METRIK", true};

settings::Switch<bool> STRESS_RULES_2026{"_TEG_2026", true};
settings::Switch<bool> MCAP_WIDTH_2026{"_MCAP_LEBAR_2026", true};
settings::Switch<bool> DEFORMED_FY_2026{"_DEFORMED_FY_2026", true};
settings::Switch<bool> ELASTIC_EQD_2026{"_EQD_ELASTIS_2026", true};
settings::Switch<bool> MANDER_N_2026{"_MANDER_N_2026", true};
settings::Switch<bool> ACI_SHEAR_2026{"_GESER_ACI_2026", true};
settings::Switch<bool> PHI_CC_RULES_2026{"_PHI_CC_2026", true};
settings::Switch<std::optional<double>> OCTAGON_FACTOR{"_OKTAGON_FAKTOR", OCTAGON_FACTOR_2026};
settings::Switch<PhiCcFactors> PHI_CC{"_PHI_CC", PHI_CC_2026};

settings::Switch<bool> TIP_INTERNAL_FORCE_2026{"_UJUNG_GAYA_DALAM_2026", true};

settings::Switch<bool> SPALL_UNCONFINED{"_SPALL_TAK_TERKEKANG", true, {"FENMARK_SPALL_UNCONF", spall_env}};

namespace {

std::atomic<bool> g_shipped{false};
// Not a std::once_flag: a load that throws must leave the next call free to
// try again, which call_once promises but ThreadSanitizer's runtime (and
// libstdc++ on some targets) turns into a wait for ever.
std::mutex g_loading;
std::atomic<bool> g_loaded{false};

// One write of a 2022 call.
struct SwitchWrite {
    // Not owned; it points at a namespace-scope switch, which outlives the call.
    const settings::SwitchBase* sw;
    bool already;  // the switch already holds its 2022 value
};

// A 2022 call changes nothing once a computation has read the switches,
// rather than leaving some of them at the 2022 and some at the 2026 rules.
// Past this check the writes go through the registry, which still refuses
// each one that a concurrent first read overtakes.
void check_may_change(const char* call_log, std::initializer_list<SwitchWrite> write_contents) {
    if (!settings::frozen()) return;
    // The list order decides which switch the message names. If use_transverse_2022() took effect
    // before the freeze, repeating it passes here, while use_behaviour_2022() throws and names
    // ELASTIC_EQD_2026, the first entry still at its 2026 value.
    for (const SwitchWrite& t : write_contents)
        if (!t.already)
            throw RuntimeError(std::string(call_log) + " cannot change the behaviour switch " + t.sw->name() +
                               " after a computation has read the switches; call it before the first computation.");
}

// The 2022 calls without the load step, so that loading can make them.
void apply_transverse_2022(const char* call_log) {
    check_may_change(call_log, {{&PHI_CC_RULES_2026, !PHI_CC_RULES_2026.peek()},
                           {&MANDER_N_2026, !MANDER_N_2026.peek()},
                           {&ACI_SHEAR_2026, !ACI_SHEAR_2026.peek()},
                           {&PHI_CC, PHI_CC.peek() == PHI_CC_2022}});
    PHI_CC_RULES_2026.set(false);
    MANDER_N_2026.set(false);
    ACI_SHEAR_2026.set(false);
    PHI_CC.set(PHI_CC_2022);
}

void apply_elastic_eqd_2022(const char* call_log) {
    check_may_change(call_log, {{&ELASTIC_EQD_2026, !ELASTIC_EQD_2026.peek()}});
    ELASTIC_EQD_2026.set(false);
}

// The loader runs this while it holds g_loading, so nothing in here may go through get() or a
// public 2022 call: their loaded() would lock the same non-recursive mutex again.
void apply_behaviour_2022() {
    const char* p = "pakai_perilaku_2022";
    // Includes the writes of the two nested apply calls, so that a refusal comes before any of
    // them. A write added below needs an entry here as well, or a late call gets past this check
    // and fails only at the write itself.
    check_may_change(p, {{&PHI_CC_RULES_2026, !PHI_CC_RULES_2026.peek()},
                   {&MANDER_N_2026, !MANDER_N_2026.peek()},
                   {&ACI_SHEAR_2026, !ACI_SHEAR_2026.peek()},
                   {&PHI_CC, PHI_CC.peek() == PHI_CC_2022},
                   {&ELASTIC_EQD_2026, !ELASTIC_EQD_2026.peek()},
                   {&MCAP_WIDTH_2026, !MCAP_WIDTH_2026.peek()},
                   {&DEFORMED_FY_2026, !DEFORMED_FY_2026.peek()},
                   {&STRESS_RULES_2026, !STRESS_RULES_2026.peek()},
                   {&OCTAGON_FACTOR, !OCTAGON_FACTOR.peek().has_value()},
                   {&TIP_INTERNAL_FORCE_2026, !TIP_INTERNAL_FORCE_2026.peek()},
                   {&MPHI_M_NEG_STOP, MPHI_M_NEG_STOP.peek()},
                   {&RC_TENSION_FULLY_CRACKED, !RC_TENSION_FULLY_CRACKED.peek()},
                   {&CASING_CONTINUE_EY, CASING_CONTINUE_EY.peek() == 0.0},
                   {&soil_physics::PY_2026, !soil_physics::PY_2026.peek()}});
    apply_transverse_2022(p);
    apply_elastic_eqd_2022(p);
    MCAP_WIDTH_2026.set(false);
    DEFORMED_FY_2026.set(false);
    STRESS_RULES_2026.set(false);
    // Absence, not zero, stands for the 2022 rule, so callers of octagon_factor() must handle an
    // empty optional.
    OCTAGON_FACTOR.set(std::nullopt);
    TIP_INTERNAL_FORCE_2026.set(false);
    MPHI_M_NEG_STOP.set(true);
    RC_TENSION_FULLY_CRACKED.set(false);
    CASING_CONTINUE_EY.set(0.0);
    // The environment variable is set only after the last switch write has returned, so a refused
    // call leaves it unchanged for child processes.
    soil_physics::use_py_2022();
    ::setenv("KELVARA_PERILAKU", "2022", 1);
}

void load_once() {
    // An unset variable, another value or a set mark leaves the switches as constructed, and the
    // load still counts as done.
    if (!behaviour_2022_requested(std::getenv("KELVARA_PERILAKU"), g_shipped.load())) return;
    try {
        apply_behaviour_2022();
    } catch (const RuntimeError& e) {
        // Rewrites the message around the variable, since the user set that and may never have
        // made a 2022 call.
        throw RuntimeError("KELVARA_PERILAKU=2022 asks for the 2022 generation, but section property evaluation "
                           "was first used after a computation had begun: " + e.message());
    }
}

// Completes the load once. A load refused because a computation came first
// throws, and the next call tries again, so that no computation ever runs
// on a generation other than the one the environment asked for.
void loaded() {
    // Fast path for reads after the load. The acquire pairs with the release store below, so a
    // thread that sees true also sees the writes the load made.
    if (g_loaded.load(std::memory_order_acquire)) return;
    const std::lock_guard lock(g_loading);
    // Another thread may have finished the load while this one waited. Relaxed is enough here
    // because the mutex already gives the ordering.
    if (g_loaded.load(std::memory_order_relaxed)) return;
    load_once();
    g_loaded.store(true, std::memory_order_release);
}

template <class T>
T get(const settings::Switch<T>& s) {
    // Must come before the read: a first read freezes the switches, and the load could then no
    // longer write the 2022 values.
    loaded();
    return s.get();
}

}  // namespace

bool weak_width_is_depth() { return get(WEAK_WIDTH_IS_DEPTH); }
bool ec_si_57000() { return get(EC_SI_57000); }
bool prismatic_used() { return get(PRISMATIC_USED); }
bool aisc_si_metric() { return get(AISC_SI_METRIC); }

bool stress_rules_2026() { return get(STRESS_RULES_2026); }
bool mcap_width_2026() { return get(MCAP_WIDTH_2026); }
bool deformed_fy_2026() { return get(DEFORMED_FY_2026); }
bool elastic_eqd_2026() { return get(ELASTIC_EQD_2026); }
bool mander_n_2026() { return get(MANDER_N_2026); }
bool aci_shear_2026() { return get(ACI_SHEAR_2026); }
bool phi_cc_2026() { return get(PHI_CC_RULES_2026); }
std::optional<double> octagon_factor() { return get(OCTAGON_FACTOR); }

std::vector<std::pair<std::string, double>> phi_cc() {
    const PhiCcFactors f = get(PHI_CC);
    return {{"spiral", f.spiral}, {"hoop", f.hoop}};
}

bool tip_internal_force_2026() { return get(TIP_INTERNAL_FORCE_2026); }
bool mphi_m_neg_stop() { return get(MPHI_M_NEG_STOP); }
bool rc_tension_fully_cracked() { return get(RC_TENSION_FULLY_CRACKED); }
double casing_continue_ey() {
    // The value comes from the engine's own accessor and not from get(), so the load has to be
    // completed here explicitly.
    loaded();
    return moment_curvature::casing_continue_ey();
}
bool spall_unconfined() { return get(SPALL_UNCONFINED); }

void use_transverse_2022() {
    loaded();
    apply_transverse_2022("pakai_transversal_2022");
}

void use_elastic_eqd_2022() {
    loaded();
    apply_elastic_eqd_2022("pakai_eqd_elastis_2022");
}

void use_behaviour_2022() {
    loaded();
    // If the load has just applied the 2022 rules from the environment, this repeats the same
    // values, which is accepted.
    apply_behaviour_2022();
}

void mark_shipped_program() { g_shipped.store(true); }
bool shipped_program_marked() { return g_shipped.load(); }

bool behaviour_2022_requested(const char* kelvara_behaviour_env, bool shipped) {
    // The null test must stand before strcmp. The match is exact, so "2022 " with a trailing blank
    // does not count.
    return !shipped && kelvara_behaviour_env != nullptr && std::strcmp(kelvara_behaviour_env, "2022") == 0;
}

bool spall_from_environment(const char* fenmark_spall_unconf) {
    return fenmark_spall_unconf == nullptr || std::strcmp(fenmark_spall_unconf, "0") != 0;
}

}  // namespace kelvara::core::section_props
