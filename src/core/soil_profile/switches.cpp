#include "core/soil_profile/switches.h"

#include <bit>

#include "core/soil_models/loading.h"

namespace kelvara::core::analysis {

namespace {

#define KELVARA_ANALISIS_NILAI(name, value) value,
#define KELVARA_ANALISIS_NAMA(name, value) #name,

constexpr bool SAKLAR_AWAL[] = {KELVARA_ANALISIS_SAKLAR(KELVARA_ANALISIS_NILAI)};
constexpr double ANGKA_AWAL[] = {KELVARA_ANALISIS_ANGKA(KELVARA_ANALISIS_NILAI)};
constexpr std::int64_t BILANGAN_AWAL[] = {KELVARA_ANALISIS_BILANGAN(KELVARA_ANALISIS_NILAI)};
constexpr const char* SAKLAR_NAMA[] = {KELVARA_ANALISIS_SAKLAR(KELVARA_ANALISIS_NAMA)};
constexpr const char* ANGKA_NAMA[] = {KELVARA_ANALISIS_ANGKA(KELVARA_ANALISIS_NAMA)};
constexpr const char* BILANGAN_NAMA[] = {KELVARA_ANALISIS_BILANGAN(KELVARA_ANALISIS_NAMA)};

#undef KELVARA_ANALISIS_NILAI
#undef KELVARA_ANALISIS_NAMA

constexpr int N_SAKLAR = static_cast<int>(Saklar::Count);
constexpr int N_ANGKA = static_cast<int>(Angka::Count);
constexpr int N_BILANGAN = static_cast<int>(Bilangan::Count);

// Built on first use, so that no reader can see the values before their
// initial state is in place, whatever the order of static initialisation.
struct Nilai {
    std::atomic<bool> saklar[N_SAKLAR];
    std::atomic<double> angka[N_ANGKA];
    std::atomic<std::int64_t> bilangan[N_BILANGAN];
    Nilai() {
        for (int i = 0; i < N_SAKLAR; ++i) saklar[i].store(SAKLAR_AWAL[i]);
        for (int i = 0; i < N_ANGKA; ++i) angka[i].store(ANGKA_AWAL[i]);
        for (int i = 0; i < N_BILANGAN; ++i) bilangan[i].store(BILANGAN_AWAL[i]);
    }
};

Nilai& nilai() {
    static Nilai n;
    return n;
}

}  // namespace

bool saklar(Saklar s) { return nilai().saklar[static_cast<int>(s)].load(std::memory_order_relaxed); }
double angka(Angka a) { return nilai().angka[static_cast<int>(a)].load(std::memory_order_relaxed); }
std::int64_t bilangan(Bilangan b) {
    return nilai().bilangan[static_cast<int>(b)].load(std::memory_order_relaxed);
}
const char* nama(Saklar s) { return SAKLAR_NAMA[static_cast<int>(s)]; }
const char* nama(Angka a) { return ANGKA_NAMA[static_cast<int>(a)]; }
const char* nama(Bilangan b) { return BILANGAN_NAMA[static_cast<int>(b)]; }

std::string sidik_saklar() {
    std::string s;
    for (int i = 0; i < N_SAKLAR; ++i) {
        s += SAKLAR_NAMA[i];
        s += saklar(static_cast<Saklar>(i)) ? "=1;" : "=0;";
    }
    // Reals by their exact bit pattern, so that no two values share a text.
    for (int i = 0; i < N_ANGKA; ++i) {
        s += ANGKA_NAMA[i];
        s += '=';
        s += std::to_string(std::bit_cast<std::uint64_t>(angka(static_cast<Angka>(i))));
        s += ';';
    }
    for (int i = 0; i < N_BILANGAN; ++i) {
        s += BILANGAN_NAMA[i];
        s += '=';
        s += std::to_string(bilangan(static_cast<Bilangan>(i)));
        s += ';';
    }
    s += "_PY_2026=";
    s += soil_models::py_2026() ? "1" : "0";
    return s;
}

GantiSaklar::GantiSaklar(Saklar s, bool v) : jenis_(Jenis::Saklar), idx_(static_cast<int>(s)) {
    lama_ = nilai().saklar[idx_].exchange(v) ? 1.0 : 0.0;
}
GantiSaklar::GantiSaklar(Angka a, double v) : jenis_(Jenis::Angka), idx_(static_cast<int>(a)) {
    lama_ = nilai().angka[idx_].exchange(v);
}
GantiSaklar::GantiSaklar(Bilangan b, std::int64_t v) : jenis_(Jenis::Bilangan), idx_(static_cast<int>(b)) {
    lama_ = static_cast<double>(nilai().bilangan[idx_].exchange(v));
}
GantiSaklar::~GantiSaklar() {
    switch (jenis_) {
        case Jenis::Saklar: nilai().saklar[idx_].store(lama_ != 0.0); break;
        case Jenis::Angka: nilai().angka[idx_].store(lama_); break;
        case Jenis::Bilangan: nilai().bilangan[idx_].store(static_cast<std::int64_t>(lama_)); break;
    }
}

std::optional<std::string_view> kekuatan_batuan(std::string_view model_key) {
    for (const auto& [mk, key] : _KEKUATAN_BATUAN)
        if (mk == model_key) return key;
    return std::nullopt;
}

}  // namespace kelvara::core::analysis
