// The kernel loader and the packing of materials into parameter rows.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "core/moment_curvature/kernels.h"
#include "core/moment_curvature/switches.h"

namespace kelvara::core::moment_curvature {

namespace {

const NbModul modul{};
std::once_flag sekali;
std::atomic<const NbModul*> nb_modul{nullptr};
std::atomic<bool> dipilih{false};  // the environment has been read

}  // namespace

bool nb_dari_lingkungan(const char* text) { return !(text && std::strcmp(text, "0") == 0); }

const NbModul* _nb() {
    if (!_NB_AKTIF.get()) return nullptr;
    // The kernels are part of the engine, so choosing them cannot fail: the
    // environment alone decides, once per process.
    if (const NbModul* m = nb_modul.load(std::memory_order_acquire)) return m;
    if (dipilih.load(std::memory_order_acquire)) return nullptr;
    std::call_once(sekali, [] {
        if (nb_dari_lingkungan(std::getenv("FENMARK_NB"))) nb_modul.store(&modul, std::memory_order_release);
        dipilih.store(true, std::memory_order_release);
    });
    return nb_modul.load(std::memory_order_acquire);
}

std::shared_ptr<NbCache> FiberSection::_cache_nb() const {
    std::lock_guard lock(mu_);
    if (!nb_) nb_ = std::make_shared<NbCache>();
    return nb_;
}

BarisBeton _par_beton(const Concrete& conc) {
    return {conc.fc,
            conc.eps0,
            conc.eps_term,
            conc.fcc,
            conc.eps_cc,
            conc._r_man,
            conc.spall ? 1.0 : 0.0,
            conc.eps_r,
            _TEG_SISA_VORDA.get() ? conc.eps_cu : 0.0,
            _teg_sisa(conc.units)};
}

std::optional<BarisBaja> _par_baja(const BarMaterial& mat) {
    if (mat.jenis() != BarMaterial::Jenis::Steel) return std::nullopt;
    const auto& s = static_cast<const Steel&>(mat);
    return BarisBaja{s.fy, s.Es, s.eps_y, s.harden ? 1.0 : 0.0, s.fu_fy, s.esh, s.esu};
}

std::optional<std::vector<BarisBaja>> _larik_baja(std::span<const BarMaterial* const> mats) {
    std::vector<BarisBaja> out;
    out.reserve(mats.size());
    for (const BarMaterial* m : mats) {
        if (!m) return std::nullopt;
        auto row = _par_baja(*m);
        if (!row) return std::nullopt;
        out.push_back(*row);
    }
    return out;
}

std::optional<BarisBatang> _par_batang(const BarMaterial& mat, bool iris) {
    if (const auto s = _par_baja(mat)) return BarisBatang{0.0, (*s)[0], (*s)[1], (*s)[2], (*s)[3], (*s)[4], (*s)[5], (*s)[6]};
    const auto& st = static_cast<const Strand&>(mat);
    double kode;
    if (st.material == "strand") kode = 0.0;
    else if (st.material == "bar") kode = 1.0;
    else if (st.material == "cfcc" && iris) kode = 2.0;
    else return std::nullopt;
    return BarisBatang{1.0, kode, st.E_law_ksi, st.grade, st.knee, st.A, st.B, st.conv};
}

}  // namespace kelvara::core::moment_curvature
