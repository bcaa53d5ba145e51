// The process-wide result caches of the section services and their content
// key. A key is built from what a section holds (type, parameters without
// `length` and `name`, unit system, thrust, the caller's discriminator, the
// user's custom bar catalogue and the generation of the switch registry),
// never from the identity of the record, so that equal sections of any
// project share one result and a switch written after a result was stored
// never receives it. Nothing of the key is memoised.
//
// Each cache is least recently used first, guarded by its own mutex, and
// holds shared immutable results. A computation that raises, or that ends
// while the user's cancel event is set, stores nothing.
#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/project/records.h"

namespace kelvara::core::section_services {

// The content key is the fibre builders' mphi_key, with the caller's
// discriminator (a slice count, "None", or a tuple of its own) in its tag.

// The discriminator text of an optional slice count ("None" when absent).
std::string nslices_text(std::optional<int> nslices);

// A least-recently-used map from key to shared immutable value.
template <class V>
class CacheLru {
public:
    explicit CacheLru(std::size_t max_of) : max_size_(max_of) {}

    // The stored value (moved to the back), or nullopt on a miss.
    std::optional<std::shared_ptr<const V>> search(const std::string& k) {
        std::lock_guard lock(mu_);
        auto it = index_.find(k);
        if (it == index_.end()) return std::nullopt;
        lru_.splice(lru_.end(), lru_, it->second);
        return it->second->second;
    }
    // Stores v under k (replacing an entry of the same key) and evicts the
    // oldest entries beyond the maximum.
    void store_entry(const std::string& k, std::shared_ptr<const V> v) {
        std::lock_guard lock(mu_);
        if (auto it = index_.find(k); it != index_.end()) {
            it->second->second = std::move(v);
            lru_.splice(lru_.end(), lru_, it->second);
        } else {
            lru_.emplace_back(k, std::move(v));
            index_.emplace(k, std::prev(lru_.end()));
        }
        while (lru_.size() > max_size_) {
            index_.erase(lru_.front().first);
            lru_.pop_front();
        }
    }
    std::size_t size() const {
        std::lock_guard lock(mu_);
        return lru_.size();
    }
    bool is_present(const std::string& k) const {
        std::lock_guard lock(mu_);
        return index_.count(k) != 0;
    }

private:
    using CacheEntry = std::pair<std::string, std::shared_ptr<const V>>;
    mutable std::mutex mu_;
    std::size_t max_size_;
    std::list<CacheEntry> lru_;
    std::map<std::string, typename std::list<CacheEntry>::iterator> index_;
};

// Entries held now by each cache (0 while a cache has not been created).
std::size_t mphi_cache_size();
std::size_t display_result_cache_size();

// True when the user's cancel event is set: a result finished now is not
// stored.
bool is_cancelled();

}  // namespace kelvara::core::section_services
