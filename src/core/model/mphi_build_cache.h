// The per-model store of built EI functions. The load-case runs fill it; the
// model holds it so that copies of a model share what was built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>

#include "core/soil_profile/analysis_records.h"

namespace kelvara::core::model {

// The store behind PileModel::mphi_build_cache. A section is known by its
// position in the project's section list (the model's node sections are
// copies, so their addresses say nothing) together with its content, so
// that a section edited after the model was built never meets a curve of
// its old data; the thrust is rounded to 9 decimals. Calls on one model may come from several threads: lookups and
// insertions are locked, and the first insertion of a key wins, so every
// holder of a key sees the same function.
struct CacheMphiModel {
    // (section position, section content, global series?, thrust rounded to
    // 9 decimals)
    using LookupKey = std::tuple<std::int64_t, std::string, bool, double>;

    // The entry (which may be null) and whether the key was present.
    std::pair<soil_profile::EiFunctionPtr, bool> search(const LookupKey& k) const;
    // Stores f unless the key is present; returns the entry kept.
    soil_profile::EiFunctionPtr store_entry(const LookupKey& k, soil_profile::EiFunctionPtr f);
    std::size_t size() const;

private:
    mutable std::mutex mu_;
    std::map<LookupKey, soil_profile::EiFunctionPtr> contents_;
};

}  // namespace kelvara::core::model
