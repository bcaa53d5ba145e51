// The process-wide store of soil-modulus evaluators, so that repeated
// solves of one curve list (load cases, special analyses) build the
// evaluator once.
#include <bit>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/cache_registry.h"
#include "core/evaluators/switches.h"
#include "core/evaluators/vec_reaction.h"

namespace kelvara::core::evaluators {

namespace {

constexpr std::size_t STORE_CAPACITY = 64;

// A curve is "the same object" when it evaluates through the very same
// branch functions and carries the same values the evaluator reads: the
// stored evaluator holds its own copies of the curves (which share their
// branch functions and info maps with the originals), so those functions
// stay alive and no other curve can take their identity while the entry is
// stored.
// The info entries an evaluator reads: the seed, the caps, the hold and the
// vector descriptions.
constexpr std::string_view READ_KEYS[] = {"es_max",  "es_max_up", "es_hold_y", "es_hold_val", "es_hold_val_up",
                                       "loess",   "p03_cap",   "Sur",       "es_seed",     "pu",
                                       "y50",     "es_lantai", "_vec",      "_vec_up"};

bool identical_value(const Value* a, const Value* b) { return a == b || (a && b && *a == *b); }

// Equal in what the evaluator reads. Copies of one curve hold the same keys
// in the same order: one pass compares every plain value and passes over
// lists (the print grid, read by no rule) and maps (the vector
// descriptions, written with the branch functions whose identity is
// already established); that keeps a hit cheap beside a construction.
// Maps with other keys or another order are compared entry by read entry.
bool identical_info(const Map& a, const Map& b) {
    if (a.size() == b.size()) {
        bool same_order = true;
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
            if (ia->first != ib->first) {
                same_order = false;
                break;
            }
            const Value &va = ia->second, &vb = ib->second;
            if ((va.is_list() && vb.is_list()) || (va.is_map() && vb.is_map())) continue;
            if (!(va == vb)) return false;
        }
        if (same_order) return true;
    }
    for (std::string_view k : READ_KEYS)
        if (!identical_value(a.get(k), b.get(k))) return false;
    return true;
}

// A map compared with itself in what the evaluator reads: equal unless a
// read entry is a real unequal to itself (NaN). Copies of one curve share
// their info map, and a map that is shared is never changed (a change gives
// the changing copy a map of its own), so this decides without comparing
// keys. It reads the solver's view, so a deferred map is not built for it:
// building the maps of a whole model (and freeing them with the stored
// evaluator) cost the second load case of a run as much as a third of its
// solve. An entry outside the read ones cannot change what the evaluator
// computes, so it does not decide the match.
bool identical_to_itself(const SharedMap& info) {
    const Map& view = pycurves::solver_view(info);
    for (std::string_view k : READ_KEYS) {
        const Value* v = view.get(k);
        if (v && v->is_real() && !(*v == *v)) return false;
    }
    return true;
}

// Whether a stored curve's info map equals itself: settled the first time a
// candidate matches the curve on everything else.
enum class SelfIdentity : std::uint8_t { unknown, yes, no };

// Stored curve a against curve b of a later solve. A shared map is never
// changed, so whether the stored one equals itself is settled once (self)
// and a hit on shared maps costs no scan.
bool identical(const pycurves::PyCurve& a, SelfIdentity& self, const pycurves::PyCurve& b) {
    const bool same_rest = a.p_of_y == b.p_of_y && a.p_up_of_y == b.p_up_of_y &&
                           std::bit_cast<std::uint64_t>(a.es_initial) == std::bit_cast<std::uint64_t>(b.es_initial) &&
                           std::bit_cast<std::uint64_t>(a.pu) == std::bit_cast<std::uint64_t>(b.pu) &&
                           std::bit_cast<std::uint64_t>(a.es_line_scaled) == std::bit_cast<std::uint64_t>(b.es_line_scaled) &&
                           a.negative_allowed == b.negative_allowed;
    if (!same_rest) return false;
    if (!a.info.shares_with(b.info)) return identical_info(a.info.map(), b.info.map());
    if (self == SelfIdentity::unknown) self = identical_to_itself(a.info) ? SelfIdentity::yes : SelfIdentity::no;
    return self == SelfIdentity::yes;
}

struct CacheEntry {
    std::size_t hash;
    bool force_scalar;
    bool nb;
    std::shared_ptr<const SoilModulusEvaluator> ev;
    // The kept list last found to match, held so that its address names it.
    std::shared_ptr<const std::vector<pycurves::PyCurve>> list;
    // Per stored curve, settled under the store's lock.
    std::vector<SelfIdentity> self_identical;
};

struct EvaluatorStore {
    std::mutex mu;
    std::deque<CacheEntry> entry_list;  // oldest inserted first
};

EvaluatorStore& store_entry() {
    static EvaluatorStore s;
    static const auto registration = register_cache([] {
        std::lock_guard lock(s.mu);
        s.entry_list.clear();
    });
    (void)registration;
    return s;
}

std::size_t curves_hash(std::span<const pycurves::PyCurve> curves) {
    std::size_t h = curves.size();
    for (const pycurves::PyCurve& c : curves) {
        for (const void* p : {static_cast<const void*>(c.p_of_y.get()), static_cast<const void*>(c.p_up_of_y.get())})
            h = (h * 1099511628211ULL) ^ std::hash<const void*>{}(p);
    }
    return h;
}

}  // namespace

namespace {

std::shared_ptr<const SoilModulusEvaluator> find_or_build(std::span<const pycurves::PyCurve> curves,
                                                          std::shared_ptr<const std::vector<pycurves::PyCurve>> list) {
    const bool force_scalar = FORCE_SCALAR.get();
    const bool nb = snb_enabled();
    if (!VRX_CACHE) return std::make_shared<const SoilModulusEvaluator>(curves);
    EvaluatorStore& s = store_entry();
    // The evaluator that leaves the store is freed after the lock is
    // released (declared before it): freeing its curves takes as long as
    // building them, and other solves need not wait for it.
    std::shared_ptr<const SoilModulusEvaluator> evicted;
    std::shared_ptr<const std::vector<pycurves::PyCurve>> evicted_list;
    std::lock_guard lock(s.mu);
    // A kept list is never changed, and the entry holding it keeps its
    // address from being taken by another: the same list is the same curves.
    if (list)
        for (CacheEntry& e : s.entry_list)
            if (e.list == list && e.force_scalar == force_scalar && e.nb == nb) return e.ev;
    const std::size_t h = curves_hash(curves);
    for (CacheEntry& e : s.entry_list) {
        if (e.hash != h || e.force_scalar != force_scalar || e.nb != nb) continue;
        const auto& stored = e.ev->curves;
        if (stored.size() != curves.size()) continue;
        bool matched = true;
        for (std::size_t i = 0; matched && i < curves.size(); ++i)
            matched = identical(stored[i], e.self_identical[i], curves[i]);
        if (matched) {
            if (list) {
                evicted_list = std::move(e.list);
                e.list = std::move(list);
            }
            return e.ev;  // a hit keeps its place: eviction follows insertion
        }
    }
    // Built before anything is evicted: a construction that throws leaves
    // the store as it was.
    auto ev = std::make_shared<const SoilModulusEvaluator>(curves);
    std::vector<SelfIdentity> self_identical(ev->curves.size(), SelfIdentity::unknown);
    if (s.entry_list.size() >= STORE_CAPACITY) {
        evicted = std::move(s.entry_list.front().ev);
        evicted_list = std::move(s.entry_list.front().list);
        s.entry_list.pop_front();
    }
    s.entry_list.push_back({h, force_scalar, nb, ev, std::move(list), std::move(self_identical)});
    return ev;
}

}  // namespace

std::shared_ptr<const SoilModulusEvaluator> vrx_cache(std::span<const pycurves::PyCurve> curves) {
    return find_or_build(curves, nullptr);
}

std::shared_ptr<const SoilModulusEvaluator> vrx_cache(std::shared_ptr<const std::vector<pycurves::PyCurve>> list) {
    const std::span<const pycurves::PyCurve> curves = *list;
    return find_or_build(curves, std::move(list));
}

std::size_t detail::vrx_store_size() {
    EvaluatorStore& s = store_entry();
    std::lock_guard lock(s.mu);
    return s.entry_list.size();
}

}  // namespace kelvara::core::evaluators
