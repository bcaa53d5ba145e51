/*
 * Tolerant access to a case's load factors: reading gives 0.0 for an index past the end or an
 * entry that is no number, and writing pads the list with zeros first.
 */
#include "core/base/lenient.h"
#include "core/project/records.h"

namespace kelvara::core::project {

void SoilMaterial::set_split_continuation(const Value& v) { split_continuation = truthy(v); }

double LRFDCase::factor_at(std::size_t i) const {
    if (i >= factors.size()) return 0.0;
    const Value& v = factors[i];
    if (v.is_none() || v.is_list() || v.is_map()) return 0.0;
    auto d = as_double(v);
    return d ? *d : 0.0;
}

void LRFDCase::set_factor_at(std::size_t i, const Value& v) {
    while (factors.size() < LRFD_LOAD_TYPES.size()) factors.emplace_back(0.0);
    double stored = 0.0;
    if (truthy(v) && !v.is_list() && !v.is_map()) {
        auto d = as_double(v);
        stored = d ? *d : 0.0;
    }
    // Past both the load types and the existing entries, the write is dropped.
    if (i < factors.size()) factors[i] = Value(stored);
}

}  // namespace kelvara::core::project
