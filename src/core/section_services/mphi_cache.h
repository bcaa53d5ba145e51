// The process-wide result caches of the section services and their content
// key. A key is built from what a section holds (type, parameters without
// `length` and `name`, unit system, thrust, the caller's discriminator, the
// user's custom bar catalogue and the generation of the switch registry),
// never from the identity of the record, so that equal sections of any
// project share one result and a switch written after a result was stored
// never receives it. Nothing of the key is memoised.
//
// Each cache holds shared immutable results. A computation that raises, or that ends
// while the user's cancel event is set, stores nothing.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/lru_cache.h"
#include "core/project/records.h"

namespace kelvara::core::section_services {

// The content key is the fibre builders' mphi_key, with the caller's
// discriminator (a slice count, "None", or a tuple of its own) in its tag.

// The discriminator text of an optional slice count ("None" when absent).
std::string nslices_text(std::optional<int> nslices);

// A least-recently-used map from content key to shared immutable value,
// under the names the section services use.
template <class V>
class CacheLru : public LruCache<std::string, std::shared_ptr<const V>> {
public:
    using LruCache<std::string, std::shared_ptr<const V>>::LruCache;

    std::optional<std::shared_ptr<const V>> search(const std::string& k) { return this->get(k); }
    void store_entry(const std::string& k, std::shared_ptr<const V> v) { this->put(k, std::move(v)); }
    bool is_present(const std::string& k) const { return this->contains(k); }
};

// Entries held now by each cache (0 while a cache has not been created).
std::size_t mphi_cache_size();
std::size_t display_result_cache_size();

// True when the user's cancel event is set: a result finished now is not
// stored.
bool is_cancelled();

}  // namespace kelvara::core::section_services
