#include "core/project/reflect.h"

#include <cmath>

#include "core/base/errors.h"
#include "core/base/lenient.h"

namespace kelvara::core::project {

namespace field_value {

std::optional<Real> as_real(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Int: return Real::from_int(v.as_int());
        case Value::Kind::Real: return Real(v.as_real());
        case Value::Kind::BigInt: {
            // Beyond the double range the field cannot hold it at all.
            auto d = as_double(v);
            if (d) return Real::from_bigint(v.as_bigint(), *d);
            return std::nullopt;
        }
        default: return std::nullopt;
    }
}

std::optional<std::int64_t> as_int(const Value& v) {
    if (v.is_small_int()) return v.as_int();
    if (v.is_real()) {
        double d = v.as_real();
        // A whole real in an integer field becomes that integer.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18) return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

std::optional<bool> as_bool(const Value& v) {
    if (v.is_bool()) return v.as_bool();
    // Integers 0 and 1 (and other numbers) in a boolean field read as truth values.
    if (v.is_small_int()) return v.as_int() != 0;
    if (v.is_real()) return v.as_real() != 0.0;
    return std::nullopt;
}

}  // namespace field_value

void FieldInfo::check_owner(const RecordInfo& info) const {
    const FieldInfo* first = info.fields.data();
    if (this < first || this >= first + info.fields.size())
        throw TypeError("the field '" + name + "' is not a field of " + info.name);
}

std::size_t FieldInfo::checked(ConstRecordRef r, std::size_t i) const {
    if (i >= count(r)) throw IndexError("list index out of range");
    return i;
}

Map record_to_map(ConstRecordRef rec) {
    Map out;
    for (const FieldInfo& f : rec.info().fields) {
        if (f.is_private()) continue;
        out.set(f.name, f.get(rec));
    }
    return out;
}

void build_record(RecordRef rec, const Value& d) {
    const RecordInfo& info = rec.info();
    if (d.is_map()) {
        for (const auto& [key, value] : d.as_map()) {
            const FieldInfo* f = info.field(key);
            if (f) f->set(rec, value);
        }
    } else if (d.is_list()) {
        const List& items = d.as_list();
        if (items.size() > info.fields.size()) return;
        for (std::size_t i = 0; i < items.size(); ++i) info.fields[i].set(rec, items[i]);
    }
}

void build_record_list(const FieldInfo& list_field, RecordRef owner, const Value* items) {
    list_field.clear(owner);
    if (is_blank(items) || !items->is_list()) return;
    for (const Value& item : items->as_list()) build_record(list_field.append(owner), item);
}

}  // namespace kelvara::core::project
