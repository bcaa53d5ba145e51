// The engine's one least-recently-used cache. A mutex inside guards every
// look-up, store, eviction and re-ordering, so one cache may serve many
// threads; values are computed outside the lock by the callers. Each cache
// registers itself for clear_caches() when it is built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "core/base/cache_registry.h"

namespace kelvara::core {

template <class Key, class Value>
class LruCache {
public:
    explicit LruCache(std::size_t capacity)
        : capacity_(capacity), registration_(register_cache([this] { clear(); })) {}
    ~LruCache() { unregister_cache(registration_); }
    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;

    // The stored value, now the most recently used, or nullopt on a miss.
    std::optional<Value> get(const Key& key) {
        const std::lock_guard lock(mu_);
        const auto it = index_.find(key);
        if (it == index_.end()) return std::nullopt;
        refresh(it->second);
        return it->second->second;
    }

    // Stores value under key as the most recently used (replacing an entry of
    // the same key) and drops the least recently used beyond the capacity.
    void put(const Key& key, Value value) {
        const std::lock_guard lock(mu_);
        if (const auto it = index_.find(key); it != index_.end()) {
            it->second->second = std::move(value);
            refresh(it->second);
            return;
        }
        insert(key, std::move(value));
    }

    // The stored value on a hit; else compute() runs outside the lock and its
    // value is stored unless another thread stored one for the key meanwhile
    // (that entry then stays as it is). An exception from compute() stores
    // nothing.
    template <class Compute>
    Value get_or_compute(const Key& key, Compute compute) {
        if (auto hit = get(key)) return std::move(*hit);
        Value value = compute();
        const std::lock_guard lock(mu_);
        if (!index_.contains(key)) insert(key, value);
        return value;
    }

    // Under the lock: the entry of key (made by make() when absent, with the
    // eviction that follows an insertion) becomes the most recently used and
    // is handed to visit, whose result is returned. For entries that grow in
    // place while shared. A cache of capacity zero keeps nothing, so visit
    // then sees the made value only.
    template <class Make, class Visit>
    auto visit_or_insert(const Key& key, Make make, Visit visit) {
        const std::lock_guard lock(mu_);
        auto it = index_.find(key);
        if (it != index_.end()) {
            refresh(it->second);
            return visit(it->second->second);
        }
        if (capacity_ == 0) {
            Value made = make();
            return visit(made);
        }
        insert(key, make());
        return visit(order_.back().second);
    }

    bool contains(const Key& key) const {
        const std::lock_guard lock(mu_);
        return index_.contains(key);
    }

    std::size_t size() const {
        const std::lock_guard lock(mu_);
        return order_.size();
    }

    std::size_t capacity() const { return capacity_; }

    void clear() {
        const std::lock_guard lock(mu_);
        index_.clear();
        order_.clear();
    }

private:
    using Entry = std::pair<Key, Value>;
    using Position = typename std::list<Entry>::iterator;

    void refresh(Position pos) { order_.splice(order_.end(), order_, pos); }

    void insert(const Key& key, Value value) {
        order_.emplace_back(key, std::move(value));
        index_.emplace(key, std::prev(order_.end()));
        while (order_.size() > capacity_) {
            index_.erase(order_.front().first);
            order_.pop_front();
        }
    }

    mutable std::mutex mu_;
    const std::size_t capacity_;
    std::list<Entry> order_;  // least recently used first
    std::map<Key, Position> index_;
    const std::uint64_t registration_;
};

}  // namespace kelvara::core
