#include "core/base/lenient.h"
#include "core/project/records.h"

namespace kelvara::core {

namespace {

// The truth value a dynamic value has: false for false, None, zero and
// empty texts or containers; true for everything else.
bool truth(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::None: return false;
        case Value::Kind::Bool: return v.as_bool();
        case Value::Kind::Int: return v.as_int() != 0;
        case Value::Kind::BigInt: return true;
        case Value::Kind::Real: return v.as_real() != 0.0;
        case Value::Kind::Text: return !v.as_text().empty();
        case Value::Kind::List: return !v.as_list().empty();
        case Value::Kind::Map: return !v.as_map().empty();
    }
    return true;
}

}  // namespace

void SoilMaterial::_set_split_continuation(const Value& v) { split_continuation = truth(v); }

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
    if (truth(v) && !v.is_list() && !v.is_map()) {
        auto d = as_double(v);
        stored = d ? *d : 0.0;
    }
    if (i < factors.size()) factors[i] = Value(stored);
}

}  // namespace kelvara::core
