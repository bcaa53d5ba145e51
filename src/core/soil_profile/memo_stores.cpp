/*
 * Keeps computed equivalent depths and stress breakpoints for reuse. A ScopedEqMap or ProjectEqMap
 * puts an EqMap in the calling thread's slot, and eq_memo_compute then looks up keys there or
 * computes and stores. A ScopedTableMark takes its mark from the installed map, so it has to be
 * created after that map. Maps from the global store can serve several threads at once, hence the
 * mutex inside each one. The breakpoints use a separate store with a single entry.
 */
#include "core/soil_profile/memo_stores.h"

#include <bit>
#include <cmath>
#include <map>

#include "core/base/cache_registry.h"
#include "core/soil_profile/memo_key.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::soil_profile {

// --- EqMap ------------------------------------------------------------------

std::optional<std::optional<double>> EqMap::search(const std::string& key) const {
    std::lock_guard lock(mu_);
    auto it = contents_.find(key);
    if (it == contents_.end()) return std::nullopt;
    // A stored none comes back as an outer value holding an inner none, so a search that found
    // nothing is remembered too.
    return it->second;
}

void EqMap::store_entry(const std::string& key, std::optional<double> value) {
    std::lock_guard lock(mu_);
    contents_.emplace(key, value);
}

std::size_t EqMap::size() const {
    std::lock_guard lock(mu_);
    return contents_.size();
}

void EqMap::clear_entries() {
    std::lock_guard lock(mu_);
    contents_.clear();
    // next_mark_ is left alone: if marks 0 and 1 were handed out, the next new table gets 2, and
    // old keys cannot match it.
    tables_.clear();
}

std::int64_t EqMap::table_mark(std::string table_bytes) {
    std::lock_guard lock(mu_);
    auto [it, added] = tables_.try_emplace(std::move(table_bytes), next_mark_);
    if (added) ++next_mark_;
    return it->second;
}

namespace {
ScopedTableMark::Marked& marked_table() {
    thread_local ScopedTableMark::Marked m;
    return m;
}
}  // namespace

ScopedTableMark::ScopedTableMark(const SoilLayers& layers) : previous_(marked_table()) {
    const EqMapPtr& mapping = eq_memo().mapping;
    if (!mapping) {
        // A blank entry makes key_layers write the rows in full while no map is installed.
        marked_table() = Marked{};
        return;
    }
    KeyBuilder bytes;
    bytes.layers(&layers);
    // The whole table is encoded once here; afterwards each key spends 10 bytes on it: the tag g,
    // the tag i and eight bytes of mark.
    const std::int64_t mark = mapping->table_mark(std::move(bytes).finished());
    marked_table() = Marked{&layers, mapping, mark};
}
ScopedTableMark::~ScopedTableMark() { marked_table() = std::move(previous_); }

void key_layers(KeyBuilder& k, const SoilLayers* layers) {
    const ScopedTableMark::Marked& m = marked_table();
    // The table is recognised by address, and the map must still be the installed one, since
    // another map may have given the same number to a different table.
    if (layers && layers == m.layers && m.mapping && eq_memo().mapping == m.mapping)
        k.table_mark(m.mark);
    else
        k.layers(layers);
}

SlotEqMemo& eq_memo() {
    thread_local SlotEqMemo slot;
    return slot;
}

ScopedEqMap::ScopedEqMap(EqMapPtr mapping) : previous_(std::move(eq_memo().mapping)) { eq_memo().mapping = std::move(mapping); }
ScopedEqMap::~ScopedEqMap() { eq_memo().mapping = std::move(previous_); }

ProjectEqMap::ProjectEqMap(const Project& proj, bool install_guard) : previous_(eq_memo().mapping) {
    // previous_ is a copy, not a move, so an outer map stays in the slot when this returns early.
    if (previous_ || !install_guard) return;
    eq_memo().mapping = EQ_MEMO_GLOBAL.get() ? detail::global_eq_map(proj) : std::make_shared<EqMap>();
}
ProjectEqMap::~ProjectEqMap() { eq_memo().mapping = std::move(previous_); }

std::optional<double> eq_memo_compute(const std::string& key, const std::function<std::optional<double>()>& compute) {
    // Holding its own pointer keeps the map alive and sends the result to the same map even if
    // compute changes the slot.
    EqMapPtr mapping = eq_memo().mapping;
    if (!mapping) return compute();
    if (auto is_present = mapping->search(key)) return *is_present;
    // Runs without the map's lock, so compute may use the memo itself. Two threads can compute the
    // same key at once; the first value stored stays.
    std::optional<double> value = compute();
    mapping->store_entry(key, value);
    return value;
}

std::string eq_depth_key(const SoilMaterial* mat, double b, double target, double gamma_w, std::optional<double> wt,
                           std::string_view loading, const SoilLayers* layers, std::string_view units) {
    KeyBuilder k;
    // The leading text keeps these keys apart from keys of other computations in the same map.
    k.text("EQ").material(mat).real(b).real(target).real(gamma_w).opt_real(wt).text(loading);
    key_layers(k, layers);
    k.text(units);
    return std::move(k).finished();
}

namespace {

struct StoreGlobal {
    std::mutex mu;
    std::map<std::string, EqMapPtr> mapping;
};
StoreGlobal& eq_global_store() {
    static StoreGlobal s;
    // Registered once, on first use. Clearing drops only the store's own references; a thread with
    // a map installed keeps it alive.
    static const auto registration = register_cache([] {
        std::lock_guard lock(s.mu);
        s.mapping.clear();
    });
    (void)registration;
    return s;
}

constexpr std::size_t EQ_GLOBAL_MAX = 8;
constexpr std::size_t EQ_MAP_MAX = 20000;

}  // namespace

EqMapPtr detail::global_eq_map(const Project& proj) {
    KeyBuilder contents;
    // Soil layers and water level are left out because eq_depth_key puts them in each entry's key,
    // so projects that differ only there share a map.
    contents.int64_value(static_cast<std::int64_t>(proj.sections.size()));
    for (const Section& s : proj.sections) contents.pile_section(s);
    contents.real(proj.pile_head_above_ground).text(proj.options.units);
    KeyBuilder fingerprint;
    fingerprint.text(switches_fingerprint()).text(std::move(contents).finished());
    const std::string key = std::move(fingerprint).finished();

    StoreGlobal& g = eq_global_store();
    // Held from lookup to insertion, so two threads cannot create separate maps for one key. The
    // map's own mutex is taken inside this one, never the other way round.
    std::lock_guard lock(g.mu);
    if (auto it = g.mapping.find(key); it != g.mapping.end()) {
        // Checked only on hand-out: a map in use may grow past the limit until it is next
        // requested.
        if (it->second->size() > EQ_MAP_MAX) it->second->clear_entries();
        return it->second;
    }
    // A ninth content empties the store, which then holds one map.
    if (g.mapping.size() >= EQ_GLOBAL_MAX) g.mapping.clear();
    auto newer = std::make_shared<EqMap>();
    g.mapping.emplace(key, newer);
    return newer;
}

std::size_t eq_global_size() {
    StoreGlobal& g = eq_global_store();
    std::lock_guard lock(g.mu);
    return g.mapping.size();
}

// --- Effective-stress breakpoints ------------------------------------------

SvKey sv_key(const SoilLayers& layers, std::optional<double> wt, double gamma_w, double max_search) {
    SvKey k;
    for (const LayerRow& r : layers) {
        SvKey::TableRow b{r.z_top, r.z_bot, std::nullopt};
        // Only the unit weights enter, so materials that differ in strength or model share a
        // profile.
        if (r.material) b.gamma = std::pair<double, double>{r.material->gamma_unsat, r.material->gamma_sat};
        k.layers.push_back(b);
    }
    k.wt = wt;
    k.gamma_w = gamma_w;
    k.max_search = max_search;
    return k;
}

namespace {
struct SvMemo {
    std::mutex mu;
    std::optional<SvKey> key;
    SvProfile profile;
};
SvMemo& SV_MEMO_STORE() {
    static SvMemo m;
    static const auto registration = register_cache([] {
        std::lock_guard lock(m.mu);
        m.key.reset();
        m.profile.reset();
    });
    (void)registration;
    return m;
}
}  // namespace

SvProfile sv_memo(const SvKey& k, const std::function<SvBreakpoints()>& compute) {
    SvMemo& m = SV_MEMO_STORE();
    {
        std::lock_guard lock(m.mu);
        // A key holding NaN never equals itself, so it is computed anew on each call.
        if (m.key && *m.key == k) return m.profile;
    }
    // Computed outside the lock: threads that miss together compute the same
    // arrays, and the entry is replaced as one (key, arrays) pair.
    auto newer = std::make_shared<const SvBreakpoints>(compute());
    std::lock_guard lock(m.mu);
    // Key and profile change under one lock; the last thread to finish wins, and callers keep the
    // older arrays through their own pointers.
    m.key = k;
    m.profile = newer;
    return newer;
}

}  // namespace kelvara::core::soil_profile
