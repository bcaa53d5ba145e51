// One reflection table per record type: the declared fields in declaration
// order (inherited ones first), each with its name, declared kind and
// access by name. The stored form (to_value/build), unit conversion, input
// checking, the command language's field access and undo snapshots all walk
// these tables instead of repeating field lists.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/base/value.h"
#include "core/project/real.h"
#include "core/project/value_copy.h"

namespace kelvara::core::project {

enum class FieldType {
    Text,
    Bool,
    Int,
    Real,
    OptInt,
    OptReal,
    // A plain list of values kept as read (numbers, pairs, ...).
    ValueList,
    // A map of named values kept as read (params, extra).
    Map,
    // Any value (true, false or none in practice).
    Any,
    Record,
    RecordList,
};

struct RecordInfo;
struct FieldInfo;

template <class T>
struct Reflect;  // specialised per record type: static const RecordInfo& info();

template <class T, class = void>
struct is_record : std::false_type {};
template <class T>
struct is_record<T, std::void_t<decltype(Reflect<T>::info())>> : std::true_type {};

// A record together with its own table. Made from a typed record only, so
// that no table is ever paired with an object of another type; the field
// accessors hand out references to nested records the same way.
class RecordRef {
public:
    template <class T>
        requires is_record<T>::value
    explicit RecordRef(T& rec) : info_(&Reflect<T>::info()), p_(&rec) {}

    const RecordInfo& info() const { return *info_; }

private:
    friend struct FieldInfo;
    friend class ConstRecordRef;
    template <class>
    friend class RecordBuilder;
    RecordRef(const RecordInfo* info, void* p) : info_(info), p_(p) {}
    const RecordInfo* info_;
    void* p_;
};

class ConstRecordRef {
public:
    template <class T>
        requires is_record<T>::value
    explicit ConstRecordRef(const T& rec) : info_(&Reflect<T>::info()), p_(&rec) {}
    ConstRecordRef(RecordRef r) : info_(r.info_), p_(r.p_) {}

    const RecordInfo& info() const { return *info_; }

private:
    friend struct FieldInfo;
    template <class>
    friend class RecordBuilder;
    ConstRecordRef(const RecordInfo* info, const void* p) : info_(info), p_(p) {}
    const RecordInfo* info_;
    const void* p_;
};

struct FieldInfo {
    std::string name;
    FieldType type;
    // The element's table for Record and RecordList fields.
    const RecordInfo* element = nullptr;

    bool is_private() const { return !name.empty() && name[0] == '_'; }

    // The field's value in its stored form (records become maps).
    Value get(ConstRecordRef r) const { return get_(own(r)); }
    // Takes a stored value over into the field, converting between the
    // number kinds the field allows; a value of a kind the field cannot
    // hold leaves the field unchanged (input checking refuses such values
    // before anything is built).
    void set(RecordRef r, const Value& v) const { set_(own(r), v); }

    // Record: the nested record.
    RecordRef sub(RecordRef r) const { return {element, sub_(own(r))}; }
    ConstRecordRef sub(ConstRecordRef r) const { return {element, csub_(own(r))}; }
    // RecordList: the count, the element at i (IndexError beyond the end),
    // emptying, and a new default element appended (returned).
    std::size_t count(ConstRecordRef r) const { return count_(own(r)); }
    RecordRef at(RecordRef r, std::size_t i) const { return {element, at_(own(r), checked(r, i))}; }
    ConstRecordRef at(ConstRecordRef r, std::size_t i) const { return {element, cat_(own(r), checked(r, i))}; }
    void clear(RecordRef r) const { clear_(own(r)); }
    RecordRef append(RecordRef r) const { return {element, append_(own(r))}; }

    // The data of a ValueList, Map or Any field where it is held, without
    // a copy; nullptr for a field of another kind.
    const List* list_view(ConstRecordRef r) const { return list_ ? list_(own(r)) : nullptr; }
    const Map* map_view(ConstRecordRef r) const { return map_ ? map_(own(r)) : nullptr; }
    const Value* value_view(ConstRecordRef r) const { return value_ ? value_(own(r)) : nullptr; }

private:
    template <class>
    friend class RecordBuilder;

    // The record's object, after making sure this field is one of its table's.
    void* own(RecordRef r) const {
        check_owner(*r.info_);
        return r.p_;
    }
    const void* own(ConstRecordRef r) const {
        check_owner(*r.info_);
        return r.p_;
    }
    void check_owner(const RecordInfo& info) const;
    std::size_t checked(ConstRecordRef r, std::size_t i) const;

    std::function<Value(const void*)> get_;
    std::function<void(void*, const Value&)> set_;
    std::function<void*(void*)> sub_;
    std::function<const void*(const void*)> csub_;
    std::function<std::size_t(const void*)> count_;
    std::function<void*(void*, std::size_t)> at_;
    std::function<const void*(const void*, std::size_t)> cat_;
    std::function<void(void*)> clear_;
    std::function<void*(void*)> append_;
    std::function<const List*(const void*)> list_;
    std::function<const Map*(const void*)> map_;
    std::function<const Value*(const void*)> value_;
};

struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;

    const FieldInfo* field(std::string_view n) const {
        for (const auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

// The stored form of a record: a map of its declared fields in order,
// leaving out private fields (names beginning with an underscore).
Map record_to_map(ConstRecordRef rec);

// The tolerant building of a record from a stored value, in place on a
// record that holds its defaults: a map fills the fields it names (other
// keys are dropped); a list fills the fields in declaration order (a list
// longer than the field count leaves all defaults); anything else leaves
// the defaults. Nested records and record lists are built the same way.
void build_record(RecordRef rec, const Value& d);

// A record list from a stored value: empty when the value is absent or
// counts as empty (null, false, 0, empty list/text/map); one built element
// per list element otherwise. A value that is neither leaves the list empty.
void build_record_list(const FieldInfo& list_field, RecordRef owner, const Value* items);

// Conversion of a stored value into the typed field kinds.
namespace field_value {
std::optional<Real> as_real(const Value& v);
std::optional<std::int64_t> as_int(const Value& v);
std::optional<bool> as_bool(const Value& v);
}  // namespace field_value

// --- Declaring tables -------------------------------------------------------

template <class R>
class RecordBuilder {
public:
    explicit RecordBuilder(std::string name) { info_.name = std::move(name); }

    // Fields of a base record type, first.
    template <class Base>
    RecordBuilder& inherit() {
        static_assert(std::is_base_of_v<Base, R>);
        for (const FieldInfo& f : Reflect<Base>::info().fields) info_.fields.push_back(rebase<Base>(f));
        return *this;
    }

    template <class T>
    RecordBuilder& field(std::string name, T R::*member);

    RecordInfo build() { return std::move(info_); }

private:
    template <class Base>
    static FieldInfo rebase(const FieldInfo& f) {
        // Base pointers of single inheritance: the record pointer converts.
        FieldInfo out = f;
        auto up = [](void* p) -> void* { return static_cast<Base*>(static_cast<R*>(p)); };
        auto cup = [](const void* p) -> const void* { return static_cast<const Base*>(static_cast<const R*>(p)); };
        if (f.get_) out.get_ = [g = f.get_, cup](const void* p) { return g(cup(p)); };
        if (f.set_) out.set_ = [s = f.set_, up](void* p, const Value& v) { s(up(p), v); };
        if (f.sub_) out.sub_ = [s = f.sub_, up](void* p) { return s(up(p)); };
        if (f.csub_) out.csub_ = [s = f.csub_, cup](const void* p) { return s(cup(p)); };
        if (f.count_) out.count_ = [s = f.count_, cup](const void* p) { return s(cup(p)); };
        if (f.at_) out.at_ = [s = f.at_, up](void* p, std::size_t i) { return s(up(p), i); };
        if (f.cat_) out.cat_ = [s = f.cat_, cup](const void* p, std::size_t i) { return s(cup(p), i); };
        if (f.clear_) out.clear_ = [s = f.clear_, up](void* p) { s(up(p)); };
        if (f.append_) out.append_ = [s = f.append_, up](void* p) { return s(up(p)); };
        if (f.list_) out.list_ = [s = f.list_, cup](const void* p) { return s(cup(p)); };
        if (f.map_) out.map_ = [s = f.map_, cup](const void* p) { return s(cup(p)); };
        if (f.value_) out.value_ = [s = f.value_, cup](const void* p) { return s(cup(p)); };
        return out;
    }

    RecordInfo info_;
};

template <class R>
template <class T>
RecordBuilder<R>& RecordBuilder<R>::field(std::string name, T R::*m) {
    FieldInfo f;
    f.name = std::move(name);
    auto self = [m](void* p) -> T& { return static_cast<R*>(p)->*m; };
    auto cself = [m](const void* p) -> const T& { return static_cast<const R*>(p)->*m; };

    if constexpr (std::is_same_v<T, std::string>) {
        f.type = FieldType::Text;
        f.get_ = [cself](const void* p) { return Value(cself(p)); };
        f.set_ = [self](void* p, const Value& v) {
            if (v.is_text()) self(p) = v.as_text();
        };
    } else if constexpr (std::is_same_v<T, bool>) {
        f.type = FieldType::Bool;
        f.get_ = [cself](const void* p) { return Value(cself(p)); };
        f.set_ = [self](void* p, const Value& v) {
            if (auto b = field_value::as_bool(v)) self(p) = *b;
        };
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        f.type = FieldType::Int;
        f.get_ = [cself](const void* p) { return Value(static_cast<long long>(cself(p))); };
        f.set_ = [self](void* p, const Value& v) {
            if (auto i = field_value::as_int(v)) self(p) = *i;
        };
    } else if constexpr (std::is_same_v<T, Real>) {
        f.type = FieldType::Real;
        f.get_ = [cself](const void* p) { return cself(p).to_value(); };
        f.set_ = [self](void* p, const Value& v) {
            if (auto r = field_value::as_real(v)) self(p) = *r;
        };
    } else if constexpr (std::is_same_v<T, std::optional<std::int64_t>>) {
        f.type = FieldType::OptInt;
        f.get_ = [cself](const void* p) {
            const auto& o = cself(p);
            return o ? Value(static_cast<long long>(*o)) : Value();
        };
        f.set_ = [self](void* p, const Value& v) {
            if (v.is_none()) self(p).reset();
            else if (auto i = field_value::as_int(v)) self(p) = *i;
        };
    } else if constexpr (std::is_same_v<T, std::optional<Real>>) {
        f.type = FieldType::OptReal;
        f.get_ = [cself](const void* p) {
            const auto& o = cself(p);
            return o ? o->to_value() : Value();
        };
        f.set_ = [self](void* p, const Value& v) {
            if (v.is_none()) self(p).reset();
            else if (auto r = field_value::as_real(v)) self(p) = *r;
        };
    } else if constexpr (std::is_same_v<T, List>) {
        f.type = FieldType::ValueList;
        f.get_ = [cself](const void* p) { return Value(copy_list(cself(p))); };
        f.set_ = [self](void* p, const Value& v) {
            if (v.is_list()) self(p) = copy_list(v.as_list());
        };
        f.list_ = [cself](const void* p) { return &cself(p); };
    } else if constexpr (std::is_same_v<T, Map>) {
        f.type = FieldType::Map;
        f.get_ = [cself](const void* p) { return Value(copy_map(cself(p))); };
        f.set_ = [self](void* p, const Value& v) {
            if (v.is_map()) self(p) = copy_map(v.as_map());
        };
        f.map_ = [cself](const void* p) { return &cself(p); };
    } else if constexpr (std::is_same_v<T, Value>) {
        f.type = FieldType::Any;
        f.get_ = [cself](const void* p) { return copy_value(cself(p)); };
        f.set_ = [self](void* p, const Value& v) { self(p) = copy_value(v); };
        f.value_ = [cself](const void* p) { return &cself(p); };
    } else if constexpr (is_record<T>::value) {
        f.type = FieldType::Record;
        f.element = &Reflect<T>::info();
        f.get_ = [cself](const void* p) { return Value(record_to_map(ConstRecordRef(cself(p)))); };
        f.set_ = [self](void* p, const Value& v) {
            T fresh{};
            build_record(RecordRef(fresh), v);
            self(p) = std::move(fresh);
        };
        f.sub_ = [self](void* p) -> void* { return &self(p); };
        f.csub_ = [cself](const void* p) -> const void* { return &cself(p); };
    } else {
        using E = typename T::value_type;
        static_assert(std::is_same_v<T, std::vector<E>> && is_record<E>::value, "unsupported field type");
        f.type = FieldType::RecordList;
        f.element = &Reflect<E>::info();
        f.get_ = [cself](const void* p) {
            List out;
            for (const E& e : cself(p)) out.emplace_back(record_to_map(ConstRecordRef(e)));
            return Value(std::move(out));
        };
        f.count_ = [cself](const void* p) { return cself(p).size(); };
        f.at_ = [self](void* p, std::size_t i) -> void* { return &self(p)[i]; };
        f.cat_ = [cself](const void* p, std::size_t i) -> const void* { return &cself(p)[i]; };
        f.clear_ = [self](void* p) { self(p).clear(); };
        f.append_ = [self](void* p) -> void* { return &self(p).emplace_back(); };
        f.set_ = [](void*, const Value&) {};  // replaced below, needs the finished FieldInfo
    }
    info_.fields.push_back(std::move(f));
    if (info_.fields.back().type == FieldType::RecordList) {
        FieldInfo* fi = &info_.fields.back();
        fi->set_ = [clear = fi->clear_, append = fi->append_, element = fi->element](void* p, const Value& v) {
            clear(p);
            if (!v.is_list()) return;
            for (const Value& item : v.as_list()) build_record(RecordRef(element, append(p)), item);
        };
    }
    return *this;
}

}  // namespace kelvara::core::project
