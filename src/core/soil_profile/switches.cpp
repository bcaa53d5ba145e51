#include "core/soil_profile/switches.h"

#include <bit>

#include "core/soil_models/loading.h"

namespace kelvara::core::analysis {

#define KELVARA_ANALISIS_DEFINISI(name, value) settings::Switch<bool> name{#name, value};
KELVARA_ANALISIS_SAKLAR(KELVARA_ANALISIS_DEFINISI)
#undef KELVARA_ANALISIS_DEFINISI
#define KELVARA_ANALISIS_DEFINISI(name, value) settings::Switch<double> name{#name, value};
KELVARA_ANALISIS_ANGKA(KELVARA_ANALISIS_DEFINISI)
#undef KELVARA_ANALISIS_DEFINISI
#define KELVARA_ANALISIS_DEFINISI(name, value) settings::Switch<std::int64_t> name{#name, value};
KELVARA_ANALISIS_BILANGAN(KELVARA_ANALISIS_DEFINISI)
#undef KELVARA_ANALISIS_DEFINISI

std::string sidik_saklar() {
    std::string s;
#define KELVARA_ANALISIS_SIDIK(name, value) \
    s += #name;                             \
    s += name.get() ? "=1;" : "=0;";
    KELVARA_ANALISIS_SAKLAR(KELVARA_ANALISIS_SIDIK)
#undef KELVARA_ANALISIS_SIDIK
    // Reals by their exact bit pattern, so that no two values share a text.
#define KELVARA_ANALISIS_SIDIK(name, value)                                 \
    s += #name;                                                             \
    s += '=';                                                               \
    s += std::to_string(std::bit_cast<std::uint64_t>(name.get())); \
    s += ';';
    KELVARA_ANALISIS_ANGKA(KELVARA_ANALISIS_SIDIK)
#undef KELVARA_ANALISIS_SIDIK
#define KELVARA_ANALISIS_SIDIK(name, value) \
    s += #name;                             \
    s += '=';                               \
    s += std::to_string(name.get());        \
    s += ';';
    KELVARA_ANALISIS_BILANGAN(KELVARA_ANALISIS_SIDIK)
#undef KELVARA_ANALISIS_SIDIK
    s += "_PY_2026=";
    s += soil_models::py_2026() ? "1" : "0";
    return s;
}

std::optional<std::string_view> kekuatan_batuan(std::string_view model_key) {
    for (const auto& [mk, key] : _KEKUATAN_BATUAN)
        if (mk == model_key) return key;
    return std::nullopt;
}

}  // namespace kelvara::core::analysis
