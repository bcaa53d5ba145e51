/*
 * Moves values between stored form and typed record fields through the reflection tables. Writing
 * starts at build_record, which picks fields by name or position and hands each value to
 * FieldInfo::set; that converts plain kinds through their FieldOps and calls build_record again
 * for each element of a record list. Reading runs the other way, from record_to_map through each
 * field's get. Access through a FieldInfo first checks that the field belongs to the record's own
 * table, because the operations work on untyped pointers.
 */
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
            // Both the exact integer and its double go into the Real, so the digits a double would
            // round away are still available to it.
            if (d) return Real::from_bigint(v.as_bigint(), *d);
            return std::nullopt;
        }
        default: return std::nullopt;
    }
}

std::optional<std::int64_t> as_int(const Value& v) {
    if (v.is_small_int()) return v.as_int();
    if (v.is_real()) {
        // The bound sits just under 2^63 (about 9.223e18), so the cast cannot overflow. 3.0
        // becomes 3, while 3.5, NaN and infinity give no value.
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
    // NaN differs from 0.0 and so reads as true; -0.0 equals it and reads as false.
    if (v.is_real()) return v.as_real() != 0.0;
    return std::nullopt;
}

}  // namespace field_value

namespace detail {

namespace {

// The cast is unchecked: T must be exactly the type of the member behind the pointer. That holds
// as long as plain_field_type in the header and plain_field_ops below pair the same C++ type with
// each FieldType.
template <class T>
const T& field(const void* f) {
    return *static_cast<const T*>(f);
}
template <class T>
T& field(void* f) {
    return *static_cast<T*>(f);
}

constexpr FieldOps text_ops = {
    .get = [](const void* f) { return Value(field<std::string>(f)); },
    .set =
        [](void* f, const Value& v) {
            if (v.is_text()) field<std::string>(f) = v.as_text();
        },
};

constexpr FieldOps bool_ops = {
    .get = [](const void* f) { return Value(field<bool>(f)); },
    .set =
        [](void* f, const Value& v) {
            if (auto b = field_value::as_bool(v)) field<bool>(f) = *b;
        },
};

constexpr FieldOps int_ops = {
    .get = [](const void* f) { return Value(static_cast<long long>(field<std::int64_t>(f))); },
    .set =
        [](void* f, const Value& v) {
            if (auto i = field_value::as_int(v)) field<std::int64_t>(f) = *i;
        },
};

constexpr FieldOps real_ops = {
    .get = [](const void* f) { return field<Real>(f).to_value(); },
    .set =
        [](void* f, const Value& v) {
            if (auto r = field_value::as_real(v)) field<Real>(f) = *r;
        },
};

constexpr FieldOps opt_int_ops = {
    .get =
        [](const void* f) {
            const auto& o = field<std::optional<std::int64_t>>(f);
            return o ? Value(static_cast<long long>(*o)) : Value();
        },
    .set =
        [](void* f, const Value& v) {
            auto& o = field<std::optional<std::int64_t>>(f);
            // None empties the field, but a value that as_int refuses, such as 2.5 or a text,
            // keeps the number already there.
            if (v.is_none()) o.reset();
            else if (auto i = field_value::as_int(v)) o = *i;
        },
};

constexpr FieldOps opt_real_ops = {
    .get =
        [](const void* f) {
            const auto& o = field<std::optional<Real>>(f);
            return o ? o->to_value() : Value();
        },
    .set =
        [](void* f, const Value& v) {
            auto& o = field<std::optional<Real>>(f);
            if (v.is_none()) o.reset();
            else if (auto r = field_value::as_real(v)) o = *r;
        },
};

constexpr FieldOps value_list_ops = {
    .get = [](const void* f) { return Value(copy_list(field<List>(f))); },
    .set =
        [](void* f, const Value& v) {
            if (v.is_list()) field<List>(f) = copy_list(v.as_list());
        },
};

constexpr FieldOps map_ops = {
    .get = [](const void* f) { return Value(copy_map(field<Map>(f))); },
    .set =
        [](void* f, const Value& v) {
            if (v.is_map()) field<Map>(f) = copy_map(v.as_map());
        },
};

// Every kind is accepted here, None included, so this setter has no case that leaves the field as
// it was.
constexpr FieldOps any_ops = {
    .get = [](const void* f) { return copy_value(field<Value>(f)); },
    .set = [](void* f, const Value& v) { field<Value>(f) = copy_value(v); },
};

}  // namespace

// The returned tables are constants with static lifetime, which lets each FieldInfo keep a bare
// pointer to one.
const FieldOps& plain_field_ops(FieldType type) {
    switch (type) {
        case FieldType::Text: return text_ops;
        case FieldType::Bool: return bool_ops;
        case FieldType::Int: return int_ops;
        case FieldType::Real: return real_ops;
        case FieldType::OptInt: return opt_int_ops;
        case FieldType::OptReal: return opt_real_ops;
        case FieldType::ValueList: return value_list_ops;
        case FieldType::Map: return map_ops;
        case FieldType::Any: return any_ops;
        // Operations for records depend on the element's C++ type, which the enum value alone does
        // not tell; RecordBuilder::field takes them from templates instead.
        default: throw TypeError("records and record lists have operations of their own");
    }
}

}  // namespace detail

void FieldInfo::add(RecordInfo& info, std::string_view name, FieldType type, const RecordInfo* element,
                    const detail::FieldOps& ops, const detail::MemberAccess* access) {
    // Ownership is taken before emplace_back, which may throw while growing the vector; the access
    // object would leak otherwise.
    std::shared_ptr<const detail::MemberAccess> owned(access);
    FieldInfo& f = info.fields.emplace_back();
    f.name = std::string(name);
    f.type = type;
    f.element = element;
    f.ops_ = &ops;
    f.access_ = std::move(owned);
}

void FieldInfo::add_rebased(RecordInfo& info, const detail::MemberAccess* access) const {
    std::shared_ptr<const detail::MemberAccess> owned(access);
    // Copies name, kind, element table and operations from the base's field; only the way to
    // locate the member differs, since it must first convert the derived record to its base.
    FieldInfo& f = info.fields.emplace_back(*this);
    f.access_ = std::move(owned);
}

void FieldInfo::set(RecordRef r, const Value& v) const {
    void* f = field_of(r);
    // Record lists have a null set in their operations, so they are filled here element by
    // element.
    if (type != FieldType::RecordList) {
        ops_->set(f, v);
        return;
    }
    // Exactly as many records as the list holds: a project keeps its lists
    // for as long as it is open, and growing by doubling would leave up to
    // half of a large load test's profiles unused.
    ops_->clear(f);
    // The list is already cleared at this point, so a value that is not a list empties the field,
    // unlike the plain kinds, which keep their old content.
    if (!v.is_list() || v.as_list().empty()) return;
    // An empty list holds no room at all: a large load test's levels have
    // millions of profiles, many of them empty.
    ops_->reserve(f, v.as_list().size());
    // Each element starts with its defaults and is built before the next append, so its pointer is
    // never used after the list changes again. For a list holding a map and the number 5, the
    // field gets two records, the second all defaults.
    for (const Value& item : v.as_list()) build_record(RecordRef(element, ops_->append(f)), item);
}

void FieldInfo::check_kind(FieldType kind) const {
    if (type != kind) throw TypeError("the field '" + name + "' has no operation of this kind");
}

void FieldInfo::check_owner(const RecordInfo& info) const {
    // Membership goes by address, not by name: a FieldInfo copied out of its table is refused, and
    // so is a base type's own field used on a derived record, which needs the copy that
    // add_rebased made.
    const FieldInfo* first = info.fields.data();
    if (this < first || this >= first + info.fields.size())
        throw TypeError("the field '" + name + "' is not a field of " + info.name);
}

std::size_t FieldInfo::checked(ConstRecordRef r, std::size_t i) const {
    // count also checks owner and kind, so a field that is no record list raises TypeError before
    // any index is judged. With three items, index 3 reports items 0 to 2; the empty case has its
    // own wording because n - 1 would wrap around.
    const std::size_t n = count(r);
    if (i >= n) {
        const std::string head = "'" + name + "' has no item " + std::to_string(i);
        throw IndexError(n == 0 ? head + " (it is empty)"
                                : head + " (its items are 0 to " + std::to_string(n - 1) + ")");
    }
    return i;
}

Map record_to_map(ConstRecordRef rec) {
    Map out;
    out.reserve(rec.info().fields.size());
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
            // The search covers private fields too, so a key with a leading underscore is set if
            // it is declared, although record_to_map leaves it out.
            const FieldInfo* f = info.field(key);
            if (f) f->set(rec, value);
        }
    } else if (d.is_list()) {
        const List& items = d.as_list();
        // Checked before anything is written, so an overlong list changes no field. With four
        // fields, two items fill the first two and five items fill none. Positions count inherited
        // and private fields.
        if (items.size() > info.fields.size()) return;
        for (std::size_t i = 0; i < items.size(); ++i) info.fields[i].set(rec, items[i]);
    }
}

void build_record_list(const FieldInfo& list_field, RecordRef owner, const Value* items) {
    // Clearing comes first so that a blank or unsuitable value still leaves the list empty rather
    // than holding earlier records.
    list_field.clear(owner);
    if (is_blank(items) || !items->is_list()) return;
    list_field.set(owner, *items);
}

}  // namespace kelvara::core::project
