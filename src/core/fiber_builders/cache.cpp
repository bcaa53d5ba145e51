// The shared slice cache: fibre sections of equal content share the maps in
// which the moment-curvature engine keeps its per-slice areas. The cache's
// lock covers every look-up and every change of an entry; the maps guard
// themselves.
#include <algorithm>

#include "core/base/json.h"
#include "core/base/lru_cache.h"
#include "core/base/numtext.h"
#include "core/base/settings.h"
#include "core/catalog/custom_rebar.h"
#include "core/fiber_builders/builder.h"
#include "core/moment_curvature/switches.h"
#include "core/section_props/constants.h"

namespace kelvara::core::fiber_builders {

using catalog::CustomBar;
using catalog::custom_bar_catalog;

namespace {

namespace mc = moment_curvature;

struct SharedSet {
    std::shared_ptr<mc::AreaCache> section_areas;
    std::shared_ptr<mc::ManualBarCache> manual;
    std::shared_ptr<mc::ConfinedCache> rect_confined;
    std::shared_ptr<mc::PsBarSliceCache> ps_bars;
};

using Key = std::pair<std::string, std::string>;  // (tag, content key)

using FiberCache = LruCache<Key, SharedSet>;

FiberCache& FIBER_CACHE() {
    static FiberCache cache(static_cast<std::size_t>(section_props::FIBER_CACHE_MAX));
    return cache;
}

// The map the section carries under a name when it is not empty, else a new one.
template <class M>
std::shared_ptr<M> own_or_new(std::shared_ptr<M> held) {
    if (held && held->size() > 0) return held;
    return std::make_shared<M>();
}

}  // namespace

std::string mphi_key(const Section& section, std::string_view units, double P, std::optional<int> nslices) {
    const std::string tag = nslices ? std::to_string(*nslices) : std::string("None");
    return mphi_key(section, units, P, std::string_view(tag));
}

std::string mphi_key(const Section& section, std::string_view units, double P, std::string_view tag) {
    Map params;
    for (const auto& [k, v] : section.params)
        if (k != "length" && k != "name") params[k] = v;
    JsonWriteOptions o;
    o.sort_keys = true;
    std::string key = section.type_key;
    key += '\x1f';
    key += to_json(Value(std::move(params)), o);
    key += '\x1f';
    key += units;
    key += '\x1f';
    key += repr_float(P);
    key += '\x1f';
    key += tag;
    std::vector<CustomBar> bars = custom_bar_catalog().bars();
    std::sort(bars.begin(), bars.end(), [](const CustomBar& a, const CustomBar& b) {
        return std::tie(a.name, a.area_in2, a.od_in) < std::tie(b.name, b.area_in2, b.od_in);
    });
    for (const CustomBar& b : bars) key += '\x1f' + b.name + '\x1e' + repr_float(b.area_in2) + '\x1e' + repr_float(b.od_in);
    key += "\x1fgen=" + std::to_string(settings::generation());
    return key;
}

std::shared_ptr<mc::FiberSection> detail::share_fiber_cache(std::shared_ptr<mc::FiberSection> sec, const Section& section,
                                                     std::string_view units, std::string_view tag) {
    if (!section_props::MPHI_CACHE_ACTIVE || !section_props::SHARED_FIBER_CACHE || !sec) return sec;
    Key key;
    try {
        key = {std::string(tag), mphi_key(section, units, 0.0, std::nullopt)};
    } catch (const std::exception&) {
        return sec;
    }
    // The ps-bar map joins an entry only while the switch that uses it is on.
    const SharedSet set = FIBER_CACHE().visit_or_insert(
        key,
        [&] {
            return SharedSet{own_or_new(sec->area_cache(false)), own_or_new(sec->manual_bar_area_cache(false)),
                             own_or_new(sec->rect_confined_cache(false)), nullptr};
        },
        [&](SharedSet& s) {
            if (mc::Y08_FIX && !s.ps_bars) s.ps_bars = own_or_new(sec->ps_bar_slice_cache(false));
            return s;
        });
    auto differs = [](const auto& held, const auto& shared) { return held && held != shared; };
    if (differs(sec->area_cache(false), set.section_areas) || differs(sec->manual_bar_area_cache(false), set.manual) ||
        differs(sec->rect_confined_cache(false), set.rect_confined) ||
        (mc::Y08_FIX && differs(sec->ps_bar_slice_cache(false), set.ps_bars))) {
        // The section carries maps of its own: the shared ones replace them.
        // A section takes maps only while it has none, so the same object
        // takes over the empty slots of a copy made from its fields.
        mc::FiberSection fresh(sec->fields());
        fresh.cfcc_cut_at_stored_depth = sec->cfcc_cut_at_stored_depth;
        if (!mc::Y08_FIX) {
            if (auto own = sec->ps_bar_slice_cache(false)) fresh.attach(own);
        }
        *sec = fresh;
    }
    sec->attach(set.section_areas);
    sec->attach(set.manual);
    sec->attach(set.rect_confined);
    if (mc::Y08_FIX) sec->attach(set.ps_bars);
    return sec;
}

std::size_t fiber_cache_size() { return FIBER_CACHE().size(); }

}  // namespace kelvara::core::fiber_builders
