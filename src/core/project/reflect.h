// One reflection table per record type: the declared fields in declaration
// order (inherited ones first), each with its name, declared kind and
// access by name. The stored form (to_value/build), unit conversion, input
// checking, the command language's field access and undo snapshots all walk
// these tables instead of repeating field lists.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/base/value.h"
#include "core/project/real.h"
#include "core/project/shared_list.h"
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

namespace detail {

// How the fields of one C++ type are read and written, given the field's
// own object. One constant table per field type, shared by every field of
// that type: plain function pointers cost little to compile and nothing to
// copy. The list operations are set for record lists only.
struct FieldOps {
    Value (*get)(const void* field);
    void (*set)(void* field, const Value& v);
    std::size_t (*count)(const void* field);
    void* (*at)(void* field, std::size_t i);
    void (*clear)(void* field);
    void* (*append)(void* field);
    // Room for n elements of a record list; null for other kinds.
    void (*reserve)(void* field, std::size_t n) = nullptr;
    // The element at i for reading: a list that copies share stays shared.
    const void* (*const_at)(const void* field, std::size_t i) = nullptr;
    // Whether two record lists are one list that copies share.
    bool (*shared)(const void* a, const void* b) = nullptr;
};

// Where a field lies inside its record: the member pointer, kept with its
// record type so that inherited fields can first convert to their base.
struct MemberAccess {
    virtual ~MemberAccess() = default;
    virtual void* locate(void* record) const = 0;
};

}  // namespace detail

struct FieldInfo {
    std::string name;
    FieldType type;
    // The element's table for Record and RecordList fields.
    const RecordInfo* element = nullptr;

    bool is_private() const { return !name.empty() && name[0] == '_'; }

    // The field's value in its stored form (records become maps).
    Value get(ConstRecordRef r) const { return ops_->get(field_of(r)); }
    // Takes a stored value over into the field, converting between the
    // number kinds the field allows; a value of a kind the field cannot
    // hold leaves the field unchanged (input checking refuses such values
    // before anything is built).
    void set(RecordRef r, const Value& v) const;

    // Record: the nested record.
    RecordRef sub(RecordRef r) const { return {element, field_of(r, FieldType::Record)}; }
    ConstRecordRef sub(ConstRecordRef r) const { return {element, field_of(r, FieldType::Record)}; }
    // RecordList: the count, the element at i (IndexError beyond the end),
    // emptying, and a new default element appended (returned).
    std::size_t count(ConstRecordRef r) const { return ops_->count(field_of(r, FieldType::RecordList)); }
    RecordRef at(RecordRef r, std::size_t i) const {
        return {element, ops_->at(field_of(r, FieldType::RecordList), checked(r, i))};
    }
    ConstRecordRef at(ConstRecordRef r, std::size_t i) const {
        return {element, ops_->const_at(field_of(r, FieldType::RecordList), checked(r, i))};
    }
    void clear(RecordRef r) const { ops_->clear(field_of(r, FieldType::RecordList)); }
    // Whether the record lists of a and b are one list their copies share
    // (and so hold the same records); false for lists that are not shared.
    bool shared(ConstRecordRef a, ConstRecordRef b) const {
        return ops_->shared(field_of(a, FieldType::RecordList), field_of(b, FieldType::RecordList));
    }
    RecordRef append(RecordRef r) const { return {element, ops_->append(field_of(r, FieldType::RecordList))}; }

    // The data of a ValueList, Map or Any field where it is held, without
    // a copy; nullptr for a field of another kind.
    const List* list_view(ConstRecordRef r) const {
        return type == FieldType::ValueList ? static_cast<const List*>(field_of(r)) : nullptr;
    }
    const Map* map_view(ConstRecordRef r) const {
        return type == FieldType::Map ? static_cast<const Map*>(field_of(r)) : nullptr;
    }
    const Value* value_view(ConstRecordRef r) const {
        return type == FieldType::Any ? static_cast<const Value*>(field_of(r)) : nullptr;
    }
    // The data of a plain field (text, truth value, number, optional number)
    // where it is held, for a comparison that needs no value made of it;
    // nullptr unless T is the field's own type.
    template <class T>
    const T* plain_view(ConstRecordRef r) const;
    // The same data of a record that may be written, for callers that edit
    // it in place (the command language's paths).
    List* list_view(RecordRef r) const {
        return type == FieldType::ValueList ? static_cast<List*>(field_of(r)) : nullptr;
    }
    Map* map_view(RecordRef r) const { return type == FieldType::Map ? static_cast<Map*>(field_of(r)) : nullptr; }
    Value* value_view(RecordRef r) const { return type == FieldType::Any ? static_cast<Value*>(field_of(r)) : nullptr; }

private:
    template <class>
    friend class RecordBuilder;

    // The field's object in the record, after making sure this field is one
    // of the record's table's (and, where given, of the kind asked for).
    void* field_of(RecordRef r) const {
        check_owner(*r.info_);
        return access_->locate(r.p_);
    }
    const void* field_of(ConstRecordRef r) const {
        check_owner(*r.info_);
        // Locating a member does not write to the record.
        return access_->locate(const_cast<void*>(r.p_));
    }
    void* field_of(RecordRef r, FieldType kind) const {
        check_kind(kind);
        return field_of(r);
    }
    const void* field_of(ConstRecordRef r, FieldType kind) const {
        check_kind(kind);
        return field_of(r);
    }
    // Out of line, so that each declared field costs one call in the table.
    // Each takes over `access` before anything can throw.
    static void add(RecordInfo& info, std::string_view name, FieldType type, const RecordInfo* element,
                    const detail::FieldOps& ops, const detail::MemberAccess* access);
    void add_rebased(RecordInfo& info, const detail::MemberAccess* access) const;

    void check_owner(const RecordInfo& info) const;
    void check_kind(FieldType kind) const;
    std::size_t checked(ConstRecordRef r, std::size_t i) const;

    const detail::FieldOps* ops_ = nullptr;
    std::shared_ptr<const detail::MemberAccess> access_;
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

namespace detail {

// The operations of the field types that are not records, and their kinds.
const FieldOps& plain_field_ops(FieldType type);

template <class T>
constexpr FieldType plain_field_type() {
    if constexpr (std::is_same_v<T, std::string>) return FieldType::Text;
    else if constexpr (std::is_same_v<T, bool>) return FieldType::Bool;
    else if constexpr (std::is_same_v<T, std::int64_t>) return FieldType::Int;
    else if constexpr (std::is_same_v<T, Real>) return FieldType::Real;
    else if constexpr (std::is_same_v<T, std::optional<std::int64_t>>) return FieldType::OptInt;
    else if constexpr (std::is_same_v<T, std::optional<Real>>) return FieldType::OptReal;
    else if constexpr (std::is_same_v<T, List>) return FieldType::ValueList;
    else if constexpr (std::is_same_v<T, Map>) return FieldType::Map;
    else if constexpr (std::is_same_v<T, Value>) return FieldType::Any;
    else return FieldType::Record;  // not a plain type
}

}  // namespace detail

template <class T>
const T* FieldInfo::plain_view(ConstRecordRef r) const {
    return type == detail::plain_field_type<T>() ? static_cast<const T*>(field_of(r)) : nullptr;
}

namespace detail {

template <class T>
inline constexpr FieldOps record_field_ops = {
    .get = [](const void* f) { return Value(record_to_map(ConstRecordRef(*static_cast<const T*>(f)))); },
    .set =
        [](void* f, const Value& v) {
            T fresh{};
            build_record(RecordRef(fresh), v);
            *static_cast<T*>(f) = std::move(fresh);
        },
};

// How a record list field is read and written: a plain vector, or a list
// that copies share (each record written through edit(i), which makes its
// chunk this copy's own).
template <class C>
struct ListAccess;
template <class E>
struct ListAccess<std::vector<E>> {
    static const std::vector<E>& read(const void* f) { return *static_cast<const std::vector<E>*>(f); }
    static std::vector<E>& write(void* f) { return *static_cast<std::vector<E>*>(f); }
    static E& at(void* f, std::size_t i) { return write(f)[i]; }
    static void clear(void* f) { write(f).clear(); }
    static bool shared(const void*, const void*) { return false; }
};
template <class E, std::size_t N>
struct ListAccess<SharedList<E, N>> {
    static const SharedList<E, N>& read(const void* f) { return *static_cast<const SharedList<E, N>*>(f); }
    static SharedList<E, N>& write(void* f) { return *static_cast<SharedList<E, N>*>(f); }
    static E& at(void* f, std::size_t i) { return write(f).edit(i); }
    static void clear(void* f) { write(f).clear(); }
    static bool shared(const void* a, const void* b) { return read(a).shares_with(read(b)); }
};

// A record list's elements are records; setting the list is built on
// clear and append by FieldInfo::set.
template <class C, class E = typename C::value_type>
inline constexpr FieldOps record_list_field_ops = {
    .get =
        [](const void* f) {
            const C& records = ListAccess<C>::read(f);
            List out;
            out.reserve(records.size());
            for (const E& e : records) out.emplace_back(record_to_map(ConstRecordRef(e)));
            return Value(std::move(out));
        },
    .set = nullptr,
    .count = [](const void* f) { return ListAccess<C>::read(f).size(); },
    .at = [](void* f, std::size_t i) -> void* { return &ListAccess<C>::at(f, i); },
    .clear = [](void* f) { ListAccess<C>::clear(f); },
    .append = [](void* f) -> void* { return &ListAccess<C>::write(f).emplace_back(); },
    .reserve = [](void* f, std::size_t n) { ListAccess<C>::write(f).reserve(n); },
    .const_at = [](const void* f, std::size_t i) -> const void* { return &ListAccess<C>::read(f)[i]; },
    .shared = [](const void* a, const void* b) { return ListAccess<C>::shared(a, b); },
};

template <class R, class T>
struct Member final : MemberAccess {
    explicit Member(T R::*member) : member(member) {}
    void* locate(void* record) const override { return &(static_cast<R*>(record)->*member); }
    T R::*member;
};

// A field of Base, reached from a record of type R derived from it.
template <class R, class Base>
struct InBase final : MemberAccess {
    explicit InBase(std::shared_ptr<const MemberAccess> in_base) : in_base(std::move(in_base)) {}
    void* locate(void* record) const override {
        return in_base->locate(static_cast<Base*>(static_cast<R*>(record)));
    }
    std::shared_ptr<const MemberAccess> in_base;
};

}  // namespace detail

template <class R>
class RecordBuilder {
public:
    explicit RecordBuilder(std::string name) { info_.name = std::move(name); }

    // Fields of a base record type, first.
    template <class Base>
    RecordBuilder& inherit() {
        static_assert(std::is_base_of_v<Base, R>);
        for (const FieldInfo& f : Reflect<Base>::info().fields)
            f.add_rebased(info_, new detail::InBase<R, Base>(f.access_));
        return *this;
    }

    template <class T>
    RecordBuilder& field(std::string_view name, T R::*member);

    RecordInfo build() { return std::move(info_); }

private:
    RecordInfo info_;
};

template <class R>
template <class T>
RecordBuilder<R>& RecordBuilder<R>::field(std::string_view name, T R::*m) {
    constexpr FieldType plain = detail::plain_field_type<T>();
    if constexpr (plain != FieldType::Record) {
        const detail::FieldOps& ops = detail::plain_field_ops(plain);
        FieldInfo::add(info_, name, plain, nullptr, ops, new detail::Member<R, T>(m));
    } else if constexpr (is_record<T>::value) {
        const RecordInfo* element = &Reflect<T>::info();
        FieldInfo::add(info_, name, FieldType::Record, element, detail::record_field_ops<T>,
                       new detail::Member<R, T>(m));
    } else {
        using E = typename T::value_type;
        static_assert((std::is_same_v<T, std::vector<E>> || std::is_same_v<T, SharedList<E>>) && is_record<E>::value,
                      "unsupported field type");
        const RecordInfo* element = &Reflect<E>::info();
        FieldInfo::add(info_, name, FieldType::RecordList, element, detail::record_list_field_ops<T>,
                       new detail::Member<R, T>(m));
    }
    return *this;
}

}  // namespace kelvara::core::project
