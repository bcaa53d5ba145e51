// The display-result cache and the points of the moment-curvature charts.
#include <atomic>

#include "core/base/errors.h"
#include "core/fiber_builders/builder.h"
#include "core/section_props/constants.h"
#include "core/section_services/capacity.h"
#include "core/section_services/internal.h"
#include "core/section_services/section_mphi.h"
#include "core/section_services/tables.h"
#include "core/steel_fiber/steel_mphi.h"

namespace kelvara::core::section_services {

namespace {

namespace sp = section_props;

std::atomic<bool> hasil_dibuat{false};

int nslices_atau(std::optional<int> n, int dflt) { return (n && *n != 0) ? *n : dflt; }

mc::KurvaMPhi sapu(const Section& section, const fiber_builders::FiberModel& fib, double P,
                   std::optional<int> nslices, bool ei_only) {
    mc::OpsiKurva o;
    o.P = P;
    o.nslices = nslices_atau(nslices, sp::_NSLICE_BETON);
    o.n_points = 60;
    o.adjust_softening = adjust_softening(section);
    if (ei_only) o.p_henti = 0.0;
    return mc::mphi_curve(*fib.sec, *fib.conc, o);
}

}  // namespace

CacheLru<HasilTampil>& _hasil_cache() {
    static CacheLru<HasilTampil> c(sp::_HASIL_CACHE_MAKS);
    hasil_dibuat = true;
    return c;
}

std::size_t ukuran_hasil_cache() { return hasil_dibuat ? _hasil_cache().size() : 0; }

std::string tambahan_tampil(std::optional<int> nslices, bool ei_only) {
    return "(" + teks_nslices(nslices) + ", " + (ei_only ? "True" : "False") + ")";
}

template <class T>
T _dgn_cache_isi(std::string_view jenis, const Section& section, std::string_view units, double P,
                 std::string_view tambahan, const std::function<T()>& hitung) {
    if (!sp::_MPHI_CACHE_AKTIF) return hitung();
    std::string kunci;
    try {
        kunci = std::string(jenis) + '\x1c' + fiber_builders::_kunci_mphi(section, units, P, tambahan);
    } catch (const std::exception&) {
        return hitung();
    }
    if (auto hit = _hasil_cache().cari(kunci)) return std::get<T>(**hit);
    T r = hitung();
    if (!sedang_dibatalkan()) _hasil_cache().simpan(kunci, std::make_shared<const HasilTampil>(r));
    return r;
}

template std::optional<DaftarTitik> _dgn_cache_isi(std::string_view, const Section&, std::string_view, double,
                                                   std::string_view,
                                                   const std::function<std::optional<DaftarTitik>()>&);
template std::optional<TabelMphi> _dgn_cache_isi(std::string_view, const Section&, std::string_view, double,
                                                 std::string_view, const std::function<std::optional<TabelMphi>()>&);

std::optional<DaftarTitik> mphi_points(const Section& section, std::string_view units, double P,
                                       std::optional<int> nslices, bool ei_only) {
    return _dgn_cache_isi<std::optional<DaftarTitik>>(
        "titik", section, units, P, tambahan_tampil(nslices, ei_only),
        [&] { return _mphi_points_hitung(section, units, P, nslices, ei_only); });
}

std::optional<DaftarTitik> _mphi_points_hitung(const Section& section, std::string_view units, double P,
                                               std::optional<int> nslices, bool ei_only) {
    if (is_steel(section)) {
        std::optional<steel_fiber::TitikBaja> res;
        try {
            res = steel_fiber::_steel_mphi_pts(section, units, P, nslices_atau(nslices, sp::_NSLICE_BAJA), ei_only);
        } catch (const ValueError&) {
            return std::nullopt;
        }
        if (res) {
            DaftarTitik out;
            for (const mc::MPhiPoint& p : res->pts) out.push_back({p.phi, p.M, p.EI});
            return out;
        }
    }
    const auto fib = fiber_builders::section_to_fiber(section, units);
    if (!fib) return std::nullopt;
    if (_ps_tanpa_kapasitas(*fib->sec, *fib->conc, fib->fpu_nt)) return std::nullopt;
    mc::KurvaMPhi k;
    try {
        k = sapu(section, *fib, P, nslices, ei_only);
    } catch (const Dibatalkan&) {
        // A cancelled sweep is no answer about the section: it must not be
        // stored as "no curve".
        throw;
    } catch (const Error&) {
        return std::nullopt;
    }
    DaftarTitik out;
    for (const mc::MPhiPoint& p : k.pts)
        if (p.converged) out.push_back({p.phi, p.M, p.EI});
    return out;
}

std::optional<ProfilMphi> mphi_profile(const Section& section, std::string_view units, double P,
                                       std::optional<int> nslices, bool ei_only) {
    if (is_steel(section)) {
        if (const auto res =
                steel_fiber::_steel_mphi_pts(section, units, P, nslices_atau(nslices, sp::_NSLICE_BAJA), ei_only)) {
            ProfilMphi out{{}, res->eps_stop};
            for (const mc::MPhiPoint& p : res->pts) out.pts.push_back({p.phi, p.M, p.EI, p.c, p.eps_comp});
            return out;
        }
    }
    const auto fib = fiber_builders::section_to_fiber(section, units);
    if (!fib) return std::nullopt;
    if (_ps_tanpa_kapasitas(*fib->sec, *fib->conc, fib->fpu_nt)) return std::nullopt;
    const mc::KurvaMPhi k = sapu(section, *fib, P, nslices, ei_only);
    const double Ec = fib->conc->Ec;
    const double eps_pc = Ec == 0.0 ? 0.0 : std::max(0.0, fib->sec->f_pc / Ec);
    ProfilMphi out{{}, mc::_eps_term_eff(*fib->sec, *fib->conc)};
    for (const mc::MPhiPoint& p : k.pts)
        if (p.converged) out.pts.push_back({p.phi, p.M, p.EI, p.c, p.eps_comp + eps_pc});
    return out;
}

}  // namespace kelvara::core::section_services
