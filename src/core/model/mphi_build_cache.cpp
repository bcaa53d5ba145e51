/*
 * Guards one map of EI functions with a mutex, so a search and a store from different threads
 * cannot overlap.
 */
#include "core/model/mphi_build_cache.h"

namespace kelvara::core::model {

std::pair<soil_profile::EiFunctionPtr, bool> CacheMphiModel::search(const LookupKey& k) const {
    std::lock_guard lock(mu_);
    auto it = contents_.find(k);
    if (it == contents_.end()) return {nullptr, false};
    return {it->second, true};
}

soil_profile::EiFunctionPtr CacheMphiModel::store_entry(const LookupKey& k, soil_profile::EiFunctionPtr f) {
    std::lock_guard lock(mu_);
    // A null entry also counts as present: a later f for that key is dropped and null is returned.
    return contents_.try_emplace(k, std::move(f)).first->second;
}

std::size_t CacheMphiModel::size() const {
    std::lock_guard lock(mu_);
    return contents_.size();
}

}  // namespace kelvara::core::model
