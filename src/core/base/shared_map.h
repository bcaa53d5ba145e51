// SharedMap: a Map held by a copy-on-write handle. Copies of the handle
// share one map, so a record that carries one (a p-y curve's info) copies in
// constant time; the first change through a handle whose map is shared gives
// that handle a map of its own, and the other copies keep what they had.
//
// A deferred handle (SharedMap::deferred) holds a small view of the map and
// the code that builds the whole of it; the first read of the whole map
// through any copy builds it, once, and every copy then reads that map. The
// view stays beside it until a change, which builds the map and gives the
// changing handle a plain map of its own.
//
// Reading works as on a Map, and a handle converts to `const Map&`. Every
// non-const member that can change the map (set, erase, operator[], edit and
// the non-const get and at) first makes the map the handle's own. A
// reference obtained that way stays the handle's only until the handle is
// next copied: change the map before copying the handle, not after.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/value.h"

namespace kelvara::core {

class SharedMap {
public:
    using Entry = Map::Entry;
    using const_iterator = Map::const_iterator;

    // An empty map; nothing is allocated until the first entry.
    SharedMap() noexcept = default;
    SharedMap(Map m);
    SharedMap(std::initializer_list<Entry> init) : SharedMap(Map(init)) {}
    SharedMap& operator=(Map m);

    // A map built on its first read, by `build` (a callable returning a
    // Map), with `view` at hand before that (see view()). The builder runs at
    // most once for all copies; when it throws, the read that ran it throws
    // and the next read runs it again. The handle's state, the view and the
    // builder take one allocation: a model makes one such map per node.
    template <class Build>
    static SharedMap deferred(Map view, Build build);
    // The same with a view that other deferred maps may share: the nodes of
    // one soil at depth have the same view, which is made once for them.
    template <class Build>
    static SharedMap deferred_with_shared_view(std::shared_ptr<const Map> view, Build build);

    // --- Reading: never copies. A deferred map is built first. ---
    const Map& map() const { return p_ ? p_->whole() : empty_map(); }
    operator const Map&() const { return map(); }

    std::size_t size() const { return map().size(); }
    bool empty() const { return map().empty(); }
    bool contains(std::string_view key) const { return p_ && p_->whole().contains(key); }
    const Value* get(std::string_view key) const { return p_ ? p_->whole().get(key) : nullptr; }
    // Throws KeyError when absent.
    const Value& at(std::string_view key) const { return map().at(key); }
    const_iterator find(std::string_view key) const { return map().find(key); }
    const_iterator begin() const { return map().begin(); }
    const_iterator end() const { return map().end(); }
    std::vector<std::string> keys() const { return map().keys(); }
    const std::vector<Entry>& entries() const { return map().entries(); }

    // The view of a deferred handle not changed since, without building the
    // map; nullptr for any other handle.
    const Map* view() const noexcept { return p_ && p_->lazy ? p_->lazy->view : nullptr; }

    // Whether both handles hold the very same map object (not merely equal
    // contents); two empty handles without a map share nothing.
    bool shares_with(const SharedMap& o) const noexcept { return p_ && p_ == o.p_; }
    // The same, or both handles empty without a map.
    bool same_map(const SharedMap& o) const noexcept { return p_ == o.p_; }

    // Equality of contents, exactly as Map's (a NaN entry is unequal to
    // itself, so a handle holding one is unequal even to its own copy).
    bool operator==(const SharedMap& o) const { return map() == o.map(); }
    bool operator==(const Map& o) const { return map() == o; }

    // --- Changing: the map becomes this handle's own first. ---
    Map& edit();
    Value& set(std::string key, Value v) { return edit().set(std::move(key), std::move(v)); }
    Value& operator[](std::string_view key) { return edit()[key]; }
    // Nothing is copied when the key is absent.
    Value* get(std::string_view key) { return contains(key) ? edit().get(key) : nullptr; }
    Value& at(std::string_view key);
    bool erase(std::string_view key) { return contains(key) && edit().erase(key); }
    void clear() noexcept { p_.reset(); }

private:
    // Not std::call_once: a builder that throws must leave the next read
    // free to run it again, which call_once promises but ThreadSanitizer's
    // runtime (and libstdc++ on some targets) turns into a wait for ever.
    struct State;
    struct Lazy {
        // The view: own_view, or the one shared_view holds.
        const Map* view = nullptr;
        Map own_view;
        std::shared_ptr<const Map> shared_view;
        std::mutex building;
        std::atomic<bool> ready{false};
        // Builds the map of the state that holds this Lazy.
        Map (*build)(State&) = nullptr;
    };
    // The map all copies share; `lazy` is set while it is deferred. A
    // deferred state holds its Lazy and builder (see Deferred) in the same
    // block, so dropping the deferral only clears the view.
    struct State {
        Map map;
        Lazy* lazy = nullptr;

        const Map& whole() {
            if (lazy && !lazy->ready.load(std::memory_order_acquire)) build_once();
            return map;
        }
        void build_once();
    };

    template <class Build>
    struct Deferred : State {
        Lazy lazy_part;
        Build builder;
        explicit Deferred(Build b) : builder(std::move(b)) {}
    };
    void drop_deferral() noexcept;

    static const Map& empty_map() noexcept;
    std::shared_ptr<State> p_;
};

template <class Build>
SharedMap SharedMap::deferred(Map view, Build build) {
    auto d = std::make_shared<Deferred<Build>>(std::move(build));
    d->lazy_part.own_view = std::move(view);
    d->lazy_part.view = &d->lazy_part.own_view;
    d->lazy_part.build = [](State& s) -> Map { return static_cast<Deferred<Build>&>(s).builder(); };
    d->lazy = &d->lazy_part;
    SharedMap h;
    h.p_ = std::move(d);
    return h;
}

template <class Build>
SharedMap SharedMap::deferred_with_shared_view(std::shared_ptr<const Map> view, Build build) {
    auto d = std::make_shared<Deferred<Build>>(std::move(build));
    d->lazy_part.shared_view = std::move(view);
    d->lazy_part.view = d->lazy_part.shared_view ? d->lazy_part.shared_view.get() : &d->lazy_part.own_view;
    d->lazy_part.build = [](State& s) -> Map { return static_cast<Deferred<Build>&>(s).builder(); };
    d->lazy = &d->lazy_part;
    SharedMap h;
    h.p_ = std::move(d);
    return h;
}

}  // namespace kelvara::core
