#include "core/base/value.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/base/errors.h"

namespace kelvara::core {

Value Value::from_uint(std::uint64_t u) {
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return Value(static_cast<long long>(u));
    return Value(BigInt{std::to_string(u)});
}

const char* Value::type_name() const {
    switch (kind()) {
        case Kind::None: return "NoneType";
        case Kind::Bool: return "bool";
        case Kind::Int:
        case Kind::BigInt: return "int";
        case Kind::Real: return "float";
        case Kind::Text: return "str";
        case Kind::List: return "list";
        case Kind::Map: return "dict";
    }
    return "object";
}

namespace {
[[noreturn]] void wrong_kind(const Value& v, const char* wanted) {
    throw TypeError(std::string("expected ") + wanted + ", got " + v.type_name());
}
}  // namespace

bool Value::as_bool() const {
    if (auto p = std::get_if<bool>(&v_)) return *p;
    wrong_kind(*this, "bool");
}

std::int64_t Value::as_int() const {
    if (auto p = std::get_if<std::int64_t>(&v_)) return *p;
    if (is_bigint()) throw OverflowError("int too large to convert to a 64-bit integer");
    wrong_kind(*this, "int");
}

const BigInt& Value::as_bigint() const {
    if (auto p = std::get_if<BigInt>(&v_)) return *p;
    wrong_kind(*this, "big int");
}

double Value::as_real() const {
    if (auto p = std::get_if<double>(&v_)) return *p;
    wrong_kind(*this, "float");
}

const std::string& Value::as_text() const {
    if (auto p = std::get_if<std::string>(&v_)) return *p;
    wrong_kind(*this, "str");
}

const List& Value::as_list() const {
    if (auto p = std::get_if<List>(&v_)) return *p;
    wrong_kind(*this, "list");
}

List& Value::as_list() {
    if (auto p = std::get_if<List>(&v_)) return *p;
    wrong_kind(*this, "list");
}

const Map& Value::as_map() const {
    if (auto p = std::get_if<Box<Map>>(&v_)) return p->get();
    wrong_kind(*this, "dict");
}

Map& Value::as_map() {
    if (auto p = std::get_if<Box<Map>>(&v_)) return p->get();
    wrong_kind(*this, "dict");
}

double Value::to_double() const {
    switch (kind()) {
        case Kind::Bool: return as_bool() ? 1.0 : 0.0;
        case Kind::Int: return static_cast<double>(as_int());
        case Kind::Real: return as_real();
        case Kind::BigInt: {
            // strtod rounds the exact decimal correctly, as Python's int->float does.
            double d = std::strtod(as_bigint().digits.c_str(), nullptr);
            if (std::isinf(d)) throw OverflowError("int too large to convert to float");
            return d;
        }
        default: wrong_kind(*this, "a number");
    }
}

Value value_list(const std::vector<double>& v) { return Value(List(v.begin(), v.end())); }

bool truthy(const Value& v) {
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

namespace {

[[noreturn]] void throw_no_item(std::size_t i, std::size_t size) {
    const std::string head = "the list has no item " + std::to_string(i);
    throw IndexError(size == 0 ? head + " (it is empty)"
                               : head + " (its items are 0 to " + std::to_string(size - 1) + ")");
}

}  // namespace

const Value& Value::operator[](std::size_t i) const {
    const List& l = as_list();
    if (i >= l.size()) throw_no_item(i, l.size());
    return l[i];
}

Value& Value::operator[](std::size_t i) {
    List& l = as_list();
    if (i >= l.size()) throw_no_item(i, l.size());
    return l[i];
}

// --- Copying, comparing and freeing deep values ----------------------------
//
// Values built in memory can nest without limit (only reading and writing
// JSON refuse deep nesting), so these walks must not recurse once per level
// all the way down. Through the first kRecurseDepth levels they recurse,
// which is as fast as the member-wise forms and allocates nothing; below
// that they keep their pending work in a vector on the heap.

namespace {

constexpr int kRecurseDepth = 64;
// How many levels of recursing walks this thread is inside.
thread_local int walk_depth = 0;

struct Deeper {
    Deeper() noexcept { ++walk_depth; }
    ~Deeper() { --walk_depth; }
    Deeper(const Deeper&) = delete;
    Deeper& operator=(const Deeper&) = delete;
};

}  // namespace

List* Value::nonempty_list() noexcept {
    auto* l = std::get_if<List>(&v_);
    return l && !l->empty() ? l : nullptr;
}

Map* Value::nonempty_map() noexcept {
    auto* b = std::get_if<Box<Map>>(&v_);
    Map* m = b ? b->peek() : nullptr;
    return m && !m->empty() ? m : nullptr;
}

bool Value::nests() const noexcept {
    if (auto* l = std::get_if<List>(&v_)) return !l->empty();
    if (auto* b = std::get_if<Box<Map>>(&v_)) return b->peek() && !b->peek()->empty();
    return false;
}

void Value::take_nested(std::vector<Value>& out) noexcept {
    if (List* l = nonempty_list()) {
        for (Value& item : *l)
            if (item.nests()) out.push_back(std::move(item));
    } else if (Map* m = nonempty_map()) {
        for (auto& e : *m)
            if (e.second.nests()) out.push_back(std::move(e.second));
    }
}

void Value::free_container() noexcept {
    if (!nests()) return;
    if (walk_depth < kRecurseDepth) {
        const Deeper deeper;
        v_.emplace<std::monostate>();
        return;
    }
    // Children that nest are moved out before this value's own containers
    // are freed, so that freeing never descends more than one level.
    std::vector<Value> pending;
    take_nested(pending);
    while (!pending.empty()) {
        Value v = std::move(pending.back());
        pending.pop_back();
        v.take_nested(pending);
    }
}

// Copies src into dst one level deep: a list or map with its direct
// children, where a child that nests is copied as an empty container and
// queued to be filled later. The container is complete before its children
// are queued, so the queued addresses stay valid.
void Value::copy_level(const Value& src, Value& dst, std::vector<std::pair<const Value*, Value*>>& todo) {
    // A child as it is, or an empty list or map standing in for it.
    const auto shallow = [](const Value& item) {
        Value out;
        if (!item.nests())
            out.v_ = item.v_;
        else if (item.is_list())
            out.v_.emplace<List>();
        else
            out.v_.emplace<Box<Map>>();
        return out;
    };
    if (const auto* l = std::get_if<List>(&src.v_)) {
        List out;
        out.reserve(l->size());
        for (const Value& item : *l) out.push_back(shallow(item));
        dst.v_ = std::move(out);
        List& made = std::get<List>(dst.v_);
        for (std::size_t i = 0; i < l->size(); ++i)
            if ((*l)[i].nests()) todo.emplace_back(&(*l)[i], &made[i]);
    } else if (const auto* b = std::get_if<Box<Map>>(&src.v_)) {
        const Map& m = b->get();
        Map out;
        out.entries_.reserve(m.size());
        for (const auto& [key, item] : m) out.entries_.emplace_back(key, shallow(item));
        out.slots_ = m.slots_;  // the same keys at the same positions
        dst.v_ = Box<Map>(std::move(out));
        Map& made = std::get<Box<Map>>(dst.v_).get();
        for (std::size_t i = 0; i < m.size(); ++i) {
            const Value& item = m.entries_[i].second;
            if (item.nests()) todo.emplace_back(&item, &made.entries_[i].second);
        }
    } else {
        dst.v_ = src.v_;
    }
}

Value::Variant Value::copy_container(const Value& o) {
    if (!o.nests()) return o.v_;
    if (walk_depth < kRecurseDepth) {
        const Deeper deeper;
        return o.v_;
    }
    // Moving the finished copy out keeps the addresses of its elements.
    Value top;
    std::vector<std::pair<const Value*, Value*>> todo;
    copy_level(o, top, todo);
    while (!todo.empty()) {
        const auto [src, dst] = todo.back();
        todo.pop_back();
        copy_level(*src, *dst, todo);
    }
    return std::move(top.v_);
}

Value& Value::operator=(const Value& o) {
    // Copied first, so that o may be a part of this value.
    if (this != &o) {
        Value fresh(o);
        v_.swap(fresh.v_);
    }
    return *this;
}

Value& Value::operator=(Value&& o) noexcept {
    // Taken first, so that o may be a part of this value; the old content
    // goes with `taken`.
    if (this != &o) {
        Value taken(std::move(o));
        v_.swap(taken.v_);
    }
    return *this;
}

namespace {

using Pairs = std::vector<std::pair<const Value*, const Value*>>;

// Compares a and b without descending: lists and maps of equal kind are
// queued; everything else is compared at once.
bool same_or_queue(const Value& a, const Value& b, Pairs& todo) {
    if (a.kind() != b.kind()) return false;
    if (a.is_list() || a.is_map()) {
        todo.emplace_back(&a, &b);
        return true;
    }
    return a == b;
}

bool same_map_level(const Map& a, const Map& b, Pairs& todo) {
    if (a.size() != b.size()) return false;
    for (const auto& [key, item] : a) {
        const Value* other = b.get(key);
        if (!other || !same_or_queue(item, *other, todo)) return false;
    }
    return true;
}

bool same_level(const Value& a, const Value& b, Pairs& todo) {
    if (a.is_map()) return same_map_level(a.as_map(), b.as_map(), todo);
    const List& la = a.as_list();
    const List& lb = b.as_list();
    if (la.size() != lb.size()) return false;
    for (std::size_t i = 0; i < la.size(); ++i)
        if (!same_or_queue(la[i], lb[i], todo)) return false;
    return true;
}

bool same_all(Pairs& todo) {
    while (!todo.empty()) {
        const auto [a, b] = todo.back();
        todo.pop_back();
        if (!same_level(*a, *b, todo)) return false;
    }
    return true;
}

}  // namespace

bool Value::equal(const Value& a, const Value& b) {
    if (a.kind() != b.kind()) return false;
    if (a.is_map()) return equal_maps(a.as_map(), b.as_map());
    if (!a.is_list()) return a.v_ == b.v_;
    if (walk_depth < kRecurseDepth) {
        const Deeper deeper;
        return a.v_ == b.v_;
    }
    Pairs todo{{&a, &b}};
    return same_all(todo);
}

bool Value::equal_maps(const Map& a, const Map& b) {
    if (a.size() != b.size()) return false;
    if (walk_depth < kRecurseDepth) {
        const Deeper deeper;
        for (const auto& [key, item] : a) {
            const Value* other = b.get(key);
            if (!other || !(item == *other)) return false;
        }
        return true;
    }
    Pairs todo;
    return same_map_level(a, b, todo) && same_all(todo);
}

bool Value::operator==(const Value& other) const { return equal(*this, other); }

}  // namespace kelvara::core
