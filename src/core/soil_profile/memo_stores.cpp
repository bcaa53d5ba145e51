#include "core/soil_profile/memo_stores.h"

#include <bit>
#include <cmath>
#include <map>

#include "core/soil_profile/memo_key.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::analysis {

// --- PetaEq ------------------------------------------------------------------

std::optional<std::optional<double>> PetaEq::cari(const std::string& kunci) const {
    std::lock_guard lock(mu_);
    auto it = isi_.find(kunci);
    if (it == isi_.end()) return std::nullopt;
    return it->second;
}

void PetaEq::simpan(const std::string& kunci, std::optional<double> nilai) {
    std::lock_guard lock(mu_);
    isi_.emplace(kunci, nilai);
}

std::size_t PetaEq::size() const {
    std::lock_guard lock(mu_);
    return isi_.size();
}

void PetaEq::kosongkan() {
    std::lock_guard lock(mu_);
    isi_.clear();
}

SlotEqMemo& _eq_memo() {
    thread_local SlotEqMemo slot;
    return slot;
}

PasangPetaEq::PasangPetaEq(PetaEqPtr peta) : lama_(std::move(_eq_memo().peta)) { _eq_memo().peta = std::move(peta); }
PasangPetaEq::~PasangPetaEq() { _eq_memo().peta = std::move(lama_); }

PetaEqProyek::PetaEqProyek(const Project& proj, bool pasang) : lama_(_eq_memo().peta) {
    if (lama_ || !pasang) return;
    _eq_memo().peta = _EQ_MEMO_GLOBAL.get() ? _peta_eq_global(proj) : std::make_shared<PetaEq>();
}
PetaEqProyek::~PetaEqProyek() { _eq_memo().peta = std::move(lama_); }

std::optional<double> eq_memo_hitung(const std::string& kunci, const std::function<std::optional<double>()>& hitung) {
    PetaEqPtr peta = _eq_memo().peta;
    if (!peta) return hitung();
    if (auto ada = peta->cari(kunci)) return *ada;
    std::optional<double> hasil = hitung();
    peta->simpan(kunci, hasil);
    return hasil;
}

std::string kunci_eq_depth(const SoilMaterial* mat, double b, double target, double gamma_w, std::optional<double> wt,
                           std::string_view loading, const TabelLapisan* layers, std::string_view units) {
    PenyusunKunci k;
    k.teks("EQ").material(mat).real(b).real(target).real(gamma_w).opt_real(wt).teks(loading).tabel(layers).teks(units);
    return std::move(k).selesai();
}

namespace {

struct StoreGlobal {
    std::mutex mu;
    std::map<std::string, PetaEqPtr> peta;
};
StoreGlobal& _eq_global() {
    static StoreGlobal s;
    return s;
}

constexpr std::size_t EQ_GLOBAL_MAKS = 8;
constexpr std::size_t EQ_PETA_MAKS = 20000;

}  // namespace

PetaEqPtr _peta_eq_global(const Project& proj) {
    PenyusunKunci isi;
    isi.bilangan(static_cast<std::int64_t>(proj.sections.size()));
    for (const Section& s : proj.sections) isi.seksi(s);
    isi.real(proj.pile_head_above_ground).teks(proj.options.units);
    PenyusunKunci sidik;
    sidik.teks(sidik_saklar()).teks(std::move(isi).selesai());
    const std::string kunci = std::move(sidik).selesai();

    StoreGlobal& g = _eq_global();
    std::lock_guard lock(g.mu);
    if (auto it = g.peta.find(kunci); it != g.peta.end()) {
        if (it->second->size() > EQ_PETA_MAKS) it->second->kosongkan();
        return it->second;
    }
    if (g.peta.size() >= EQ_GLOBAL_MAKS) g.peta.clear();
    auto baru = std::make_shared<PetaEq>();
    g.peta.emplace(kunci, baru);
    return baru;
}

std::size_t eq_global_size() {
    StoreGlobal& g = _eq_global();
    std::lock_guard lock(g.mu);
    return g.peta.size();
}

// --- Effective-stress breakpoints ------------------------------------------

SvKunci sv_kunci(const TabelLapisan& layers, std::optional<double> wt, double gamma_w, double max_search) {
    SvKunci k;
    for (const BarisLapisan& r : layers) {
        SvKunci::Baris b{r.z_top, r.z_bot, std::nullopt};
        if (r.material) b.gamma = std::pair<double, double>{r.material->gamma_unsat, r.material->gamma_sat};
        k.baris.push_back(b);
    }
    k.wt = wt;
    k.gamma_w = gamma_w;
    k.max_search = max_search;
    return k;
}

namespace {
struct SvMemo {
    std::mutex mu;
    std::optional<SvKunci> kunci;
    SvProfil profil;
};
SvMemo& _SV_MEMO() {
    static SvMemo m;
    return m;
}
}  // namespace

SvProfil _sv_memo(const SvKunci& k, const std::function<SvBreakpoints()>& hitung) {
    SvMemo& m = _SV_MEMO();
    {
        std::lock_guard lock(m.mu);
        if (m.kunci && *m.kunci == k) return m.profil;
    }
    // Computed outside the lock: threads that miss together compute the same
    // arrays, and the entry is replaced as one (key, arrays) pair.
    auto baru = std::make_shared<const SvBreakpoints>(hitung());
    std::lock_guard lock(m.mu);
    m.kunci = k;
    m.profil = baru;
    return baru;
}

// --- API sand coefficients --------------------------------------------------

namespace {
struct ApiMemo {
    std::mutex mu;
    // By bit pattern, so that 0.0 and -0.0 are kept apart.
    std::unordered_map<std::uint64_t, py::ApiC> isi;
};
ApiMemo& _api_c_memo_isi() {
    static ApiMemo m;
    return m;
}
constexpr std::size_t API_C_MAKS = 256;
}  // namespace

py::ApiC _api_c_memo(double phi) {
    if (std::isnan(phi)) return py::_api_C(phi);
    const auto kunci = std::bit_cast<std::uint64_t>(phi);
    ApiMemo& m = _api_c_memo_isi();
    {
        std::lock_guard lock(m.mu);
        if (auto it = m.isi.find(kunci); it != m.isi.end()) return it->second;
    }
    const py::ApiC c = py::_api_C(phi);
    std::lock_guard lock(m.mu);
    if (m.isi.count(kunci)) return c;
    if (m.isi.size() > API_C_MAKS) m.isi.clear();
    m.isi.emplace(kunci, c);
    return c;
}

std::size_t api_c_memo_size() {
    ApiMemo& m = _api_c_memo_isi();
    std::lock_guard lock(m.mu);
    return m.isi.size();
}

}  // namespace kelvara::core::analysis
