#include "core/model_check/mphi_diagnostics.h"

#include <cmath>
#include <exception>
#include <list>
#include <mutex>
#include <unordered_map>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/model_check/readers.h"
#include "core/model_check/tables.h"
#include "core/section_props/dimension_checks.h"

namespace kelvara::core::model_check {

namespace {

// A curve of this many points is one the sweep stopped at its limit.
constexpr std::int64_t BATAS_TITIK_SAPUAN = 150;

// The diagnostic cache: least recently used entries leave first. Shared by
// every thread that runs a model check; computations run outside the lock.
class CacheDiagnostik {
public:
    std::optional<PasanganDiagnostik> ambil(const std::string& key) {
        const std::lock_guard lock(mutex_);
        const auto it = index_.find(key);
        if (it == index_.end()) return std::nullopt;
        urutan_.splice(urutan_.end(), urutan_, it->second);
        return it->second->second;
    }

    void simpan(const std::string& key, const PasanganDiagnostik& pair) {
        const std::lock_guard lock(mutex_);
        if (const auto it = index_.find(key); it != index_.end()) {
            it->second->second = pair;
            urutan_.splice(urutan_.end(), urutan_, it->second);
        } else {
            urutan_.emplace_back(key, pair);
            index_.emplace(key, std::prev(urutan_.end()));
        }
        while (urutan_.size() > _MPHI_DIAG_MAKS) {
            index_.erase(urutan_.front().first);
            urutan_.pop_front();
        }
    }

private:
    std::mutex mutex_;
    // Oldest first.
    std::list<std::pair<std::string, PasanganDiagnostik>> urutan_;
    std::unordered_map<std::string, std::list<std::pair<std::string, PasanganDiagnostik>>::iterator> index_;
};

CacheDiagnostik& _MPHI_DIAG_CACHE() {
    static CacheDiagnostik cache;
    return cache;
}

// The thrusts of the load cases in order of first appearance, equal
// numbers once (0 and -0.0 are one), at most four; 0.0 when there are none.
std::vector<double> daftar_thrust(const Project& proj) {
    std::vector<double> out;
    for (const PileHeadLoad& lc : proj.pile_head_loads) {
        const double P = lc.axial.value();
        bool ada = false;
        for (double q : out) ada = ada || q == P;
        if (!ada) out.push_back(P);
    }
    if (out.empty()) out.push_back(0.0);
    if (out.size() > static_cast<std::size_t>(_MAKS_THRUST_DIPERIKSA)) out.resize(_MAKS_THRUST_DIPERIKSA);
    return out;
}

}  // namespace

std::vector<const Section*> _sections_beton_nonlinear(const Project& proj, const LayananMphi& layanan) {
    std::vector<const Section*> out;
    for (const Section& sec : proj.sections)
        if (layanan.is_nonlinear_section(sec)) out.push_back(&sec);
    return out;
}

PasanganDiagnostik _mphi_diag_satu(const Section& sec, std::string_view units, const ModelSerat& fib, double P,
                                   const LayananMphi& layanan) {
    std::optional<std::string> key;
    try {
        key = layanan._kunci_mphi(sec, units, P, "diagnostik");
    } catch (const std::exception&) {
        // Computed but not kept.
    }
    if (key)
        if (auto hit = _MPHI_DIAG_CACHE().ambil(*key)) return *hit;

    const std::vector<TitikKurva> titik = layanan.mphi_titik_beton(sec, units, P, fib);
    PasanganDiagnostik pair;
    if (!titik.empty()) {
        std::size_t k = 0;
        for (std::size_t i = 1; i < titik.size(); ++i)
            if (std::fabs(titik[i].M) > std::fabs(titik[k].M)) k = i;
        pair = {static_cast<std::int64_t>(titik.size()), titik[k].eps_comp};
    }
    if (key) _MPHI_DIAG_CACHE().simpan(*key, pair);
    return pair;
}

HasilDiagnostik _mphi_diagnostik(const Project& proj, const LayananMphi& layanan) {
    HasilDiagnostik out;
    const std::vector<const Section*> seksi = _sections_beton_nonlinear(proj, layanan);
    if (seksi.empty()) return out;
    const std::string units = sistem_satuan(proj);
    const std::vector<double> thrust = daftar_thrust(proj);

    for (const Section* sec : seksi) {
        const std::string nama = section_props::nama_penampang(*sec);
        try {
            const auto fib = layanan.section_to_fiber(*sec, units);
            if (!fib) continue;
            // A prestress that takes the whole compression capacity leaves
            // no physical curve; searching for one would take millions of steps.
            if (layanan._ps_tanpa_kapasitas(*fib)) continue;
            std::optional<double> terendah;
            for (double P : thrust) {
                if (layanan.batal()) throw Dibatalkan("Model check cancelled by the user.");
                const PasanganDiagnostik d = _mphi_diag_satu(*sec, units, *fib, P, layanan);
                if (d.n == 0) continue;
                if (d.n >= BATAS_TITIK_SAPUAN && !truthy_at(sec->params, "confined"))
                    out.batas_titik.push_back({nama, P, d.n});
                if (d.e && *d.e > 0.0 && *d.e < _EPS_ACI && (!terendah || *d.e < *terendah)) terendah = d.e;
            }
            if (terendah) out.puncak_dini.push_back({nama, *terendah});
        } catch (const Dibatalkan&) {
            throw;
        } catch (const std::exception&) {
            // The section cannot be examined; its point-limit entries so
            // far stay, and it gets no early-peak entry.
        }
    }
    return out;
}

std::vector<PuncakDini> _mphi_puncak_dini(const Project& proj, const LayananMphi& layanan) {
    return _mphi_diagnostik(proj, layanan).puncak_dini;
}

std::optional<double> _kapasitas_tekan(const Project& proj, const LayananMphi& layanan) {
    try {
        return layanan.kapasitas_tekan_nominal(proj);
    } catch (const Dibatalkan&) {
        throw;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace kelvara::core::model_check
