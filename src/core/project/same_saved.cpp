#include "core/project/same_saved.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "core/base/errors.h"

namespace kelvara::core::project {

namespace {

// The file writes a real by its shortest text that reads back to the same
// bits, so two reals are written alike exactly when their bits are the
// same; every NaN is written as NaN.
bool same_real(double x, double y) {
    return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y) || (std::isnan(x) && std::isnan(y));
}

bool numeric(const Value& v) { return v.is_bool() || v.is_number(); }

std::int64_t whole(const Value& v) { return v.is_bool() ? (v.as_bool() ? 1 : 0) : v.as_int(); }

// Two numbers (truth values counting 0 and 1) by value whatever their kind.
bool same_number(const Value& a, const Value& b) {
    if (a.is_bigint() || b.is_bigint()) {
        if (a.is_bigint() && b.is_bigint()) return a.as_bigint() == b.as_bigint();
        // A whole number beyond 64 bits equals no 64-bit number.
        const Value& other = a.is_bigint() ? b : a;
        if (!other.is_real()) return false;
        try {
            return a.to_double() == b.to_double();
        } catch (const Error&) {
            return false;
        }
    }
    if (a.is_real() || b.is_real()) {
        const double x = a.to_double();
        const double y = b.to_double();
        if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
        if (x != y) return false;
        // An integer equals a real only when the real is exactly it.
        const Value& i = a.is_real() ? b : a;
        if (i.is_real()) return true;
        return x >= -9223372036854775808.0 && x < 9223372036854775808.0 && static_cast<std::int64_t>(x) == whole(i);
    }
    return whole(a) == whole(b);
}

bool same_maps_in_order(const Map& a, const Map& b) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
        if (ia->first != ib->first || !same_saved(ia->second, ib->second, Alike::as_saved)) return false;
    return true;
}

bool same_entries(const Map& a, const Map& b) {
    if (a.size() != b.size()) return false;
    // A project's maps mostly keep one order: the entry at the same
    // position is looked at before the look-up.
    auto ib = b.begin();
    for (auto ia = a.begin(); ia != a.end(); ++ia, ++ib) {
        const Value* other = ia->first == ib->first ? &ib->second : b.get(ia->first);
        if (other == nullptr || !same_saved(ia->second, *other, Alike::by_value)) return false;
    }
    return true;
}

bool same_lists(const List& a, const List& b, Alike alike) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same_saved(a[i], b[i], alike)) return false;
    return true;
}

bool same_curve(const SharedList<CurvePoint>& a, const SharedList<CurvePoint>& b) {
    return a.alike(b, [](const CurvePoint& p, const CurvePoint& q) {
        return same_saved(p.x, q.x) && same_saved(p.y, q.y);
    });
}

// A field added to a level must be compared in same_saved of levels too.
static_assert(sizeof(CurvePoint) == 2 * sizeof(Real) &&
              sizeof(LoadTestLevel) == sizeof(CurvePoint) + 2 * sizeof(SharedList<CurvePoint>));

}  // namespace

bool same_saved(const Value& a, const Value& b, Alike alike) {
    if (alike == Alike::by_value && numeric(a) && numeric(b)) return same_number(a, b);
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Value::Kind::Real: return same_real(a.as_real(), b.as_real());
        case Value::Kind::List: return same_lists(a.as_list(), b.as_list(), alike);
        case Value::Kind::Map: return same_saved(a.as_map(), b.as_map(), alike);
        default: return a == b;
    }
}

bool same_saved(const Map& a, const Map& b, Alike alike) {
    return alike == Alike::as_saved ? same_maps_in_order(a, b) : same_entries(a, b);
}

bool same_saved(const Real& a, const Real& b) {
    if (a.holds_int() || b.holds_int()) return a.holds_int() && b.holds_int() && a.to_value() == b.to_value();
    return same_real(a.value(), b.value());
}

bool same_saved(const LoadTestLevel& a, const LoadTestLevel& b) {
    return same_saved(a.x, b.x) && same_saved(a.y, b.y) && same_curve(a.moment, b.moment) &&
           same_curve(a.deflection, b.deflection);
}

namespace {

// Two optional numbers: both absent, or both present and alike.
template <class T, class Same>
bool same_optional(const std::optional<T>& a, const std::optional<T>& b, Same same) {
    if (!a || !b) return !a && !b;
    return same(*a, *b);
}

// A plain field is compared where it is held, as its value would compare:
// making the value of every field (a text copied, a number boxed) was most
// of the comparison that finds a run's model kept.
bool same_field(const FieldInfo& f, ConstRecordRef a, ConstRecordRef b) {
    switch (f.type) {
        case FieldType::Text: return *f.plain_view<std::string>(a) == *f.plain_view<std::string>(b);
        case FieldType::Bool: return *f.plain_view<bool>(a) == *f.plain_view<bool>(b);
        case FieldType::Int: return *f.plain_view<std::int64_t>(a) == *f.plain_view<std::int64_t>(b);
        case FieldType::Real: return same_saved(*f.plain_view<Real>(a), *f.plain_view<Real>(b));
        case FieldType::OptInt:
            return same_optional(*f.plain_view<std::optional<std::int64_t>>(a),
                                 *f.plain_view<std::optional<std::int64_t>>(b),
                                 [](std::int64_t x, std::int64_t y) { return x == y; });
        case FieldType::OptReal:
            return same_optional(*f.plain_view<std::optional<Real>>(a), *f.plain_view<std::optional<Real>>(b),
                                 [](const Real& x, const Real& y) { return same_saved(x, y); });
        case FieldType::Record: return same_saved(f.sub(a), f.sub(b));
        case FieldType::RecordList: {
            if (f.shared(a, b)) return true;
            const std::size_t n = f.count(a);
            if (n != f.count(b)) return false;
            for (std::size_t i = 0; i < n; ++i)
                if (!same_saved(f.at(a, i), f.at(b, i))) return false;
            return true;
        }
        case FieldType::ValueList: return same_lists(*f.list_view(a), *f.list_view(b), Alike::as_saved);
        case FieldType::Map: return same_maps_in_order(*f.map_view(a), *f.map_view(b));
        case FieldType::Any: return same_saved(*f.value_view(a), *f.value_view(b));
        default: return same_saved(f.get(a), f.get(b));
    }
}

}  // namespace

bool same_saved_field(const FieldInfo& f, ConstRecordRef a, ConstRecordRef b) { return same_field(f, a, b); }

bool same_saved(ConstRecordRef a, ConstRecordRef b) {
    if (&a.info() != &b.info()) return false;
    for (const FieldInfo& f : a.info().fields) {
        if (f.is_private()) continue;
        if (!same_field(f, a, b)) return false;
    }
    return true;
}

bool same_saved(const Project& a, const Project& b) { return same_saved(ConstRecordRef(a), ConstRecordRef(b)); }

}  // namespace kelvara::core::project
