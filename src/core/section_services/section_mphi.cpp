// The section EI function of the analysis and the cached concrete curve.
#include "core/section_services/section_mphi.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/fiber_builders/builder.h"
#include "core/moment_curvature/neutral_axis.h"
#include "core/moment_curvature/sweep.h"
#include "core/section_props/base_units.h"
#include "core/section_props/constants.h"
#include "core/section_props/depth_queries.h"
#include "core/section_services/capacity.h"
#include "core/section_services/internal.h"
#include "core/section_services/mphi_cache.h"
#include "core/section_services/warmup.h"
#include "core/steel_fiber/steel_ei.h"

namespace kelvara::core::section_services {

namespace {

namespace sp = section_props;

CacheLru<std::optional<HasilSeksiPtr>>& mphi_cache() {
    static CacheLru<std::optional<HasilSeksiPtr>> c(sp::_MPHI_CACHE_MAKS);
    return c;
}
std::atomic<bool> mphi_dibuat{false};

int nslices_atau(std::optional<int> n, int dflt) { return (n && *n != 0) ? *n : dflt; }

}  // namespace

std::optional<model::HasilMphi> section_ei_for_model(const Section& section, std::string_view units, double P) {
    const HasilSeksiPtr r = build_section_mphi(section, units, P);
    if (!r) return std::nullopt;
    return model::HasilMphi{r->ei, r->Mn, r->ei_gross};
}

std::size_t ukuran_mphi_cache() { return mphi_dibuat ? mphi_cache().size() : 0; }

double eps_y_model(const fiber_builders::FiberModel& fib) {
    if (fib.steel && fib.steel->eps_y != 0.0) return fib.steel->eps_y;
    return 0.002;
}

std::pair<double, std::optional<std::size_t>> _mn_casing(const Section& section, const std::vector<mc::MPhiPoint>& pts,
                                                         double nomM) {
    const Value* v = section.params.get("casing_wall");
    double wall = 0.0;
    if (v) wall = as_double(*v).value_or(0.0);
    if (!sp::contains(sp::_MN_MAKS_CASING, section.type_key) || !(wall > 0.0) || pts.empty()) return {nomM, std::nullopt};
    std::optional<std::size_t> pilih;
    for (std::size_t i = 0; i < pts.size(); ++i)
        if (pts[i].converged) pilih = i;
    if (!pilih) pilih = pts.size() - 1;
    const double M = std::fabs(pts[*pilih].M);
    if (pts[*pilih].M == 0.0) return {nomM, pilih};
    return {M, pilih};
}

HasilSeksiPtr _build_section_mphi_hitung(const Section& section, std::string_view units, double P,
                                         std::optional<int> nslices) {
    std::shared_lock gerbang(gerbang_panaskan());
    if (is_steel(section)) {
        if (auto r = steel_fiber::_steel_fiber_mphi(section, units, P, nslices_atau(nslices, sp::_NSLICE_BAJA)))
            return std::make_shared<const HasilSeksi>(HasilSeksi{r->ei, r->Mp, r->EI});
    }
    const auto fib = fiber_builders::section_to_fiber(section, units);
    if (!fib) return nullptr;
    const mc::FiberSection& sec = *fib->sec;
    const mc::Concrete& conc = *fib->conc;
    _check_axial_capacity(P, sec, conc, section, fib->fpu_nt);
    mc::KurvaMPhi t = mphi_titik_beton(section, units, P, nslices, &*fib);
    const double nomM = _mn_casing(section, t.pts, t.nominal_M).first;
    if (truthy_at(section.params, "caltrans_eq")) {
        const std::vector<mc::MPhiPoint> cut = _pts_caltrans(t.pts, sec, conc);
        const std::optional<double> ovr = ei_el_caltrans(sec, conc, cut, section, units);
        if (const auto ideal = mc::caltrans_idealize(cut, eps_y_model(*fib), ovr)) {
            const std::vector<mc::MPhiPoint> dua = {{ideal->phi_yi, ideal->M_p, ideal->EI_el, 0.0, 0.0, 0.0},
                                                    {ideal->phi_u, ideal->M_p, ideal->M_p / ideal->phi_u, 0.0, 0.0, 0.0}};
            return std::make_shared<const HasilSeksi>(
                HasilSeksi{mc::ei_of_curvature(dua, ideal->EI_el), nomM != 0.0 ? nomM : ideal->M_p, ideal->EI_el});
        }
    }
    const bool ps = sec.prestressed && !t.pts.empty();
    double ei_uncr;
    if (ps) {
        double maks_ei = t.pts[0].EI;
        for (const mc::MPhiPoint& p : t.pts) maks_ei = std::max(maks_ei, p.EI);
        ei_uncr = std::max(_ei_transformasi_takretak(sec, section, units), maks_ei);
    } else {
        ei_uncr = t.pts.empty() ? sp::ei_b_at_depth_section(section, units) : t.pts[0].EI;
    }
    const double ei_lantai = ps ? t.pts[0].EI : ei_uncr;
    return std::make_shared<const HasilSeksi>(HasilSeksi{mc::ei_of_curvature(t.pts, ei_lantai), nomM, ei_uncr});
}

HasilSeksiPtr build_section_mphi(const Section& section, std::string_view units, double P,
                                 std::optional<int> nslices) {
    if (!sp::_MPHI_CACHE_AKTIF) return _build_section_mphi_hitung(section, units, P, nslices);
    std::string kunci;
    try {
        kunci = fiber_builders::_kunci_mphi(section, units, P, nslices);
    } catch (const std::exception&) {
        return _build_section_mphi_hitung(section, units, P, nslices);
    }
    mphi_dibuat = true;
    if (auto hit = mphi_cache().cari(kunci)) return **hit ? ***hit : nullptr;
    HasilSeksiPtr r = _build_section_mphi_hitung(section, units, P, nslices);
    if (!sedang_dibatalkan()) mphi_cache().simpan(kunci, std::make_shared<const std::optional<HasilSeksiPtr>>(r));
    return r;
}

}  // namespace kelvara::core::section_services
