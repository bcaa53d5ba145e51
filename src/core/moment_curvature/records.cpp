#include "core/moment_curvature/records.h"

#include <string>

#include "core/base/errors.h"
#include "core/base/settings.h"

namespace kelvara::core::moment_curvature {

FiberSection::FiberSection(FiberSectionFields f) : FiberSectionFields(std::move(f)) {
    if (centroid == 0.0) centroid = h / 2.0;
    if (c_tens == 0.0) c_tens = h / 2.0;
    if (conc_tens_edge == 0.0) conc_tens_edge = h;
}

FiberSection::FiberSection(const FiberSection& o) : FiberSectionFields(o), _cfcc_iris_pusat_cetak(o._cfcc_iris_pusat_cetak) {
    std::lock_guard lock(o.mu_);
    caches_ = o.caches_;
}

FiberSection& FiberSection::operator=(const FiberSection& o) {
    if (this == &o) return *this;
    Caches c;
    {
        std::lock_guard lock(o.mu_);
        c = o.caches_;
    }
    static_cast<FiberSectionFields&>(*this) = o;
    _cfcc_iris_pusat_cetak = o._cfcc_iris_pusat_cetak;
    std::lock_guard lock(mu_);
    caches_ = std::move(c);
    nb_.reset();
    return *this;
}

template <class M>
std::shared_ptr<M> FiberSection::slot_(std::shared_ptr<M> Caches::*p, bool buat, std::shared_ptr<M> pasang) const {
    std::lock_guard lock(mu_);
    std::shared_ptr<M>& s = caches_.*p;
    if (!s) {
        if (pasang) s = std::move(pasang);
        else if (buat) s = std::make_shared<M>();
    }
    return s;
}

std::shared_ptr<LuasCache> FiberSection::_cache_luas(bool buat) const { return slot_(&Caches::luas, buat, {}); }
std::shared_ptr<BatangPsCache> FiberSection::_cache_batang_ps_iris(bool buat) const {
    return slot_(&Caches::batang_ps, buat, {});
}
std::shared_ptr<ConfinedCache> FiberSection::_cache_rect_confined(bool buat) const {
    return slot_(&Caches::rect_confined, buat, {});
}
std::shared_ptr<ManualBarCache> FiberSection::_cache_manual_bar_areas(bool buat) const {
    return slot_(&Caches::manual, buat, {});
}
std::shared_ptr<LuasCache> FiberSection::attach(std::shared_ptr<LuasCache> m) const {
    return slot_(&Caches::luas, false, std::move(m));
}
std::shared_ptr<BatangPsCache> FiberSection::attach(std::shared_ptr<BatangPsCache> m) const {
    return slot_(&Caches::batang_ps, false, std::move(m));
}
std::shared_ptr<ConfinedCache> FiberSection::attach(std::shared_ptr<ConfinedCache> m) const {
    return slot_(&Caches::rect_confined, false, std::move(m));
}
std::shared_ptr<ManualBarCache> FiberSection::attach(std::shared_ptr<ManualBarCache> m) const {
    return slot_(&Caches::manual, false, std::move(m));
}

void FiberSection::_lepas_cache_manual_bar_areas() {
    std::lock_guard lock(mu_);
    caches_.manual.reset();
}

KunciIris kunci_iris(int nslices) { return {nslices, settings::generation()}; }

void cek_nslices(long long nslices) {
    if (nslices < 1)
        throw ValueError("The number of slices of a fibre section must be a whole number of at least 1; got " +
                         std::to_string(nslices) + ".");
}

const BarMaterial& bahan_dari(const BarEntry& b) {
    if (!b.mat) throw ValueError("A bar entry of the fibre section has no material.");
    return *b.mat;
}

}  // namespace kelvara::core::moment_curvature
