/*
 * Fills in the derived depths of a fibre section and manages the lazily created cache maps that
 * its copies share. The const getters and attach overloads go through one locked slot routine, so
 * a map, once in place, stays until it is released or the section is assigned over. The lock
 * covers the map pointers, not the section's fields.
 */
#include "core/moment_curvature/records.h"

#include <string>

#include "core/base/errors.h"
#include "core/base/settings.h"

namespace kelvara::core::moment_curvature {

// Zero means "not given": with h = 600 and the rest unset, centroid and c_tens become 300 and
// conc_tens_edge 600. A true depth of zero therefore cannot be passed in.
FiberSection::FiberSection(FiberSectionFields f) : FiberSectionFields(std::move(f)) {
    if (centroid == 0.0) centroid = h / 2.0;
    if (c_tens == 0.0) c_tens = h / 2.0;
    if (conc_tens_edge == 0.0) conc_tens_edge = h;
}

// The source is locked because another thread may be creating a map in it. The kernel arrays are
// left empty here.
FiberSection::FiberSection(const FiberSection& o) : FiberSectionFields(o), cfcc_cut_at_stored_depth(o.cfcc_cut_at_stored_depth) {
    std::lock_guard lock(o.mu_);
    caches_ = o.caches_;
}

FiberSection& FiberSection::operator=(const FiberSection& o) {
    if (this == &o) return *this;
    // Caches go through a local so that the two locks are never held together; two sections
    // assigned to each other at once would otherwise deadlock.
    Caches c;
    {
        std::lock_guard lock(o.mu_);
        c = o.caches_;
    }
    static_cast<FiberSectionFields&>(*this) = o;
    cfcc_cut_at_stored_depth = o.cfcc_cut_at_stored_depth;
    std::lock_guard lock(mu_);
    caches_ = std::move(c);
    // These arrays belong to the bars just replaced.
    nb_.reset();
    return *this;
}

template <class M>
std::shared_ptr<M> FiberSection::slot_(std::shared_ptr<M> Caches::*p, bool create, std::shared_ptr<M> install_guard) const {
    std::lock_guard lock(mu_);
    std::shared_ptr<M>& s = caches_.*p;
    if (!s) {
        // An offered map goes in only when the slot is empty; otherwise the caller gets the held
        // one back.
        if (install_guard) s = std::move(install_guard);
        else if (create) s = std::make_shared<M>();
    }
    return s;
}

std::shared_ptr<AreaCache> FiberSection::area_cache(bool create) const { return slot_(&Caches::section_areas, create, {}); }
std::shared_ptr<PsBarSliceCache> FiberSection::ps_bar_slice_cache(bool create) const {
    return slot_(&Caches::ps_bars, create, {});
}
std::shared_ptr<ConfinedCache> FiberSection::rect_confined_cache(bool create) const {
    return slot_(&Caches::rect_confined, create, {});
}
std::shared_ptr<ManualBarCache> FiberSection::manual_bar_area_cache(bool create) const {
    return slot_(&Caches::manual, create, {});
}
std::shared_ptr<AreaCache> FiberSection::attach(std::shared_ptr<AreaCache> m) const {
    return slot_(&Caches::section_areas, false, std::move(m));
}
std::shared_ptr<PsBarSliceCache> FiberSection::attach(std::shared_ptr<PsBarSliceCache> m) const {
    return slot_(&Caches::ps_bars, false, std::move(m));
}
std::shared_ptr<ConfinedCache> FiberSection::attach(std::shared_ptr<ConfinedCache> m) const {
    return slot_(&Caches::rect_confined, false, std::move(m));
}
std::shared_ptr<ManualBarCache> FiberSection::attach(std::shared_ptr<ManualBarCache> m) const {
    return slot_(&Caches::manual, false, std::move(m));
}

void FiberSection::release_manual_bar_area_cache() {
    std::lock_guard lock(mu_);
    caches_.manual.reset();
}

SliceKey slice_key(int nslices) { return {nslices, settings::generation()}; }

void check_nslices(long long nslices) {
    if (nslices < 1)
        throw ValueError("The number of slices of a fibre section must be a whole number of at least 1; got " +
                         std::to_string(nslices) + ".");
}

const BarMaterial& material_of(const BarEntry& b) {
    if (!b.mat) throw ValueError("A bar entry of the fibre section has no material.");
    return *b.mat;
}

}  // namespace kelvara::core::moment_curvature
