#include "core/soil_profile/switches.h"

#include <bit>

#include "core/soil_models/traits.h"
#include "core/soil_physics/loading.h"
#include "core/soil_physics/pu_switches.h"

namespace kelvara::core::soil_profile {

#define KELVARA_ANALYSIS_DEFINITION(name, text, value) settings::Switch<bool> name{text, value};
KELVARA_ANALYSIS_SWITCHES(KELVARA_ANALYSIS_DEFINITION)
#undef KELVARA_ANALYSIS_DEFINITION
#define KELVARA_ANALYSIS_DEFINITION(name, text, value) settings::Switch<double> name{text, value};
KELVARA_ANALYSIS_REALS(KELVARA_ANALYSIS_DEFINITION)
#undef KELVARA_ANALYSIS_DEFINITION
#define KELVARA_ANALYSIS_DEFINITION(name, text, value) settings::Switch<std::int64_t> name{text, value};
KELVARA_ANALYSIS_INTEGERS(KELVARA_ANALYSIS_DEFINITION)
#undef KELVARA_ANALYSIS_DEFINITION

namespace {

std::string fingerprint_now() {
    std::string s;
#define KELVARA_ANALYSIS_FINGERPRINT(name, text, value) \
    s += text;                             \
    s += name.get() ? "=1;" : "=0;";
    KELVARA_ANALYSIS_SWITCHES(KELVARA_ANALYSIS_FINGERPRINT)
#undef KELVARA_ANALYSIS_FINGERPRINT
    // Reals by their exact bit pattern, so that no two values share a text.
#define KELVARA_ANALYSIS_FINGERPRINT(name, text, value)                                 \
    s += text;                                                             \
    s += '=';                                                               \
    s += std::to_string(std::bit_cast<std::uint64_t>(name.get())); \
    s += ';';
    KELVARA_ANALYSIS_REALS(KELVARA_ANALYSIS_FINGERPRINT)
#undef KELVARA_ANALYSIS_FINGERPRINT
#define KELVARA_ANALYSIS_FINGERPRINT(name, text, value) \
    s += text;                             \
    s += '=';                               \
    s += std::to_string(name.get());        \
    s += ';';
    KELVARA_ANALYSIS_INTEGERS(KELVARA_ANALYSIS_FINGERPRINT)
#undef KELVARA_ANALYSIS_FINGERPRINT
    s += soil_physics::API_PU_FAST.name();
    s += soil_physics::API_PU_FAST.get() ? "=1;" : "=0;";
    for (const settings::Switch<double>* r : {&soil_physics::PSF_KPA, &soil_physics::PSF_PSI}) {
        s += r->name();
        s += '=';
        s += std::to_string(std::bit_cast<std::uint64_t>(r->get()));
        s += ';';
    }
    s += "_PY_2026=";
    s += soil_physics::py_2026() ? "1" : "0";
    return s;
}

}  // namespace

const std::string& switches_fingerprint() {
    // Every model's build asks for it: each thread keeps the text it made
    // last with the switches' generation it was made under, read before the
    // switches, so that a write racing the reads leaves a generation that
    // makes the text again.
    thread_local std::string made;
    thread_local std::uint64_t made_under = 0;
    thread_local bool have = false;
    const std::uint64_t generation = settings::generation();
    if (!have || generation != made_under) {
        made = fingerprint_now();
        made_under = generation;
        have = true;
    }
    return made;
}

std::optional<std::string_view> rock_strength_key(std::string_view model_key) {
    const std::string_view key = soil_models::traits(model_key).rock_boundary_strength;
    if (key.empty()) return std::nullopt;
    return key;
}

}  // namespace kelvara::core::soil_profile
