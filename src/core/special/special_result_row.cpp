/*
 * Supplies the out-of-line parts of a result row: copying, lookup of an extra by name, ordering
 * and hashing. Ordering and hashing both walk values_ alone, as equality does in the header, so
 * extras can change without moving a row within a sorted table or a hash map. The helpers in the
 * unnamed namespace treat one value at a time, and the row methods fold their results over the
 * sequence.
 */
#include "core/special/special_result_row.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "core/base/errors.h"

namespace kelvara::core::special {

SpecialResultRow::SpecialResultRow(const SpecialResultRow&) = default;
SpecialResultRow::SpecialResultRow(SpecialResultRow&&) noexcept = default;
SpecialResultRow& SpecialResultRow::operator=(const SpecialResultRow&) = default;
SpecialResultRow& SpecialResultRow::operator=(SpecialResultRow&&) noexcept = default;
SpecialResultRow::~SpecialResultRow() = default;

// Linear search; if a name occurs twice the first entry is returned. The pointer refers into
// extras_, so it must not outlive the row or an assignment to it.
const ExtraValue* SpecialResultRow::get_extra(std::string_view column) const {
    for (const auto& [k, v] : extras_)
        if (k == column) return &v;
    return nullptr;
}

namespace {

bool numeric_value(const Value& v) { return v.is_number() || v.is_bool(); }

// -1, 0 or 1; TypeError for pairs that have no order.
int compare_values(const Value& a, const Value& b) {
    if (numeric_value(a) && numeric_value(b)) {
        const double x = a.to_double(), y = b.to_double();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (a.is_text() && b.is_text()) return a.as_text().compare(b.as_text()) < 0 ? -1 : (a.as_text() == b.as_text() ? 0 : 1);
    throw TypeError(std::string("'<' not supported between instances of '") + a.type_name() + "' and '" +
                    b.type_name() + "'");
}

// The running hash is shifted before it is folded in, so the result depends on the order of the
// values and not just on which ones occur.
std::size_t mix_hash(std::size_t h, std::size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }

std::size_t hash_value(const Value& v) {
    std::size_t h = static_cast<std::size_t>(v.kind());
    switch (v.kind()) {
        case Value::Kind::Bool: return mix_hash(h, v.as_bool());
        case Value::Kind::Int: return mix_hash(h, std::hash<std::int64_t>{}(v.as_int()));
        case Value::Kind::BigInt: return mix_hash(h, std::hash<std::string>{}(v.as_bigint().digits));
        case Value::Kind::Real: {
            const double d = v.as_real();
            // 0.0 and -0.0 are equal, so they hash alike.
            return mix_hash(h, d == 0.0 ? 0 : std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(d)));
        }
        case Value::Kind::Text: return mix_hash(h, std::hash<std::string>{}(v.as_text()));
        case Value::Kind::List:
            for (const Value& x : v.as_list()) h = mix_hash(h, hash_value(x));
            return h;
        case Value::Kind::Map:
            for (const auto& [k, x] : v.as_map()) h = mix_hash(mix_hash(h, std::hash<std::string>{}(k)), hash_value(x));
            return h;
        default: return h;
    }
}

}  // namespace

// The first differing pair decides: (1, 2) is below (1, 3) because 2 < 3. Equal pairs are skipped
// before compare_values, so two equal lists raise no TypeError. When one row is a prefix of the
// other, the shorter comes first.
bool SpecialResultRow::operator<(const SpecialResultRow& o) const {
    const std::size_t n = std::min(values_.size(), o.values_.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (values_[i] == o.values_[i]) continue;
        return compare_values(values_[i], o.values_[i]) < 0;
    }
    return values_.size() < o.values_.size();
}

std::size_t SpecialResultRow::hash() const {
    std::size_t h = values_.size();
    for (const Value& v : values_) h = mix_hash(h, hash_value(v));
    return h;
}

SpecialResultRow detail::make_special_row(List values, Extras extras) { return SpecialResultRow(std::move(values), std::move(extras)); }

}  // namespace kelvara::core::special
