// Value: the untyped data of the program (parameter maps, free-form extras,
// info maps, command replies, JSON documents).
//
// Kinds are kept apart exactly as the file formats and replies need them:
// a truth value is never an integer, an integer is never a real, and an
// integer too large for 64 bits is kept exactly as its decimal digits.
// Maps keep insertion order; assigning an existing key keeps its place.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kelvara::core {

class Value;

// An integer outside the 64-bit range, kept as its exact decimal text
// ("-" followed by digits, or digits; no leading zeros).
struct BigInt {
    std::string digits;
    bool negative() const { return !digits.empty() && digits[0] == '-'; }
    bool operator==(const BigInt&) const = default;
};

using List = std::vector<Value>;

class Map;

// Owns a heap object with value semantics (deep copy), so that Value can
// hold a Map before Map is a complete type.
template <class T>
class Box {
public:
    Box();
    Box(T v);
    Box(const Box& o);
    Box(Box&& o) noexcept;
    Box& operator=(const Box& o);
    Box& operator=(Box&& o) noexcept;
    ~Box();
    T& get() { return *p_; }
    const T& get() const { return *p_; }
    bool operator==(const Box& o) const;

private:
    T* p_;
};

class Value {
public:
    enum class Kind { None, Bool, Int, BigInt, Real, Text, List, Map };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(static_cast<std::int64_t>(i)) {}
    Value(long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(long long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(unsigned i) : v_(static_cast<std::int64_t>(i)) {}
    Value(BigInt b) : v_(std::move(b)) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(List l) : v_(std::move(l)) {}
    Value(Map m);
    // Values from unsigned 64-bit and size_t go through from_uint so that
    // large ones become BigInt instead of wrapping.
    static Value from_uint(std::uint64_t u);

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    // The Python-style type name of the kind: NoneType, bool, int, float, str, list, dict.
    const char* type_name() const;

    bool is_none() const { return kind() == Kind::None; }
    bool is_bool() const { return kind() == Kind::Bool; }
    // Any integer, 64-bit or big; never a truth value.
    bool is_int() const { return kind() == Kind::Int || kind() == Kind::BigInt; }
    bool is_small_int() const { return kind() == Kind::Int; }
    bool is_bigint() const { return kind() == Kind::BigInt; }
    bool is_real() const { return kind() == Kind::Real; }
    // An integer or a real, never a truth value.
    bool is_number() const { return is_int() || is_real(); }
    bool is_text() const { return kind() == Kind::Text; }
    bool is_list() const { return kind() == Kind::List; }
    bool is_map() const { return kind() == Kind::Map; }

    // Typed access; the wrong kind throws TypeError.
    bool as_bool() const;
    // A 64-bit integer; a BigInt throws OverflowError.
    std::int64_t as_int() const;
    const BigInt& as_bigint() const;
    double as_real() const;
    const std::string& as_text() const;
    const List& as_list() const;
    List& as_list();
    const Map& as_map() const;
    Map& as_map();

    // The value of an integer or real as a double (bool counts as 0/1),
    // following Python's float(): a BigInt beyond the double range throws
    // OverflowError; anything else throws TypeError.
    double to_double() const;

    // Map and list conveniences: throw TypeError on the wrong kind.
    const Value& operator[](std::string_view key) const;
    Value& operator[](std::string_view key);
    const Value& operator[](std::size_t i) const { return as_list().at(i); }
    Value& operator[](std::size_t i) { return as_list().at(i); }
    const Value* get(std::string_view key) const;

    // Strict structural equality: kinds must match (1 != 1.0, true != 1);
    // reals compare by value, so NaN is unequal to itself.
    bool operator==(const Value& other) const;

private:
    std::variant<std::monostate, bool, std::int64_t, BigInt, double, std::string, List, Box<Map>> v_;
};

// Insertion-ordered map with text keys. Parameter maps hold a few dozen
// entries, so a linear search beats any hashed structure and keeps order free.
class Map {
public:
    using Entry = std::pair<std::string, Value>;
    using iterator = std::vector<Entry>::iterator;
    using const_iterator = std::vector<Entry>::const_iterator;

    Map() = default;
    Map(std::initializer_list<Entry> init);

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    bool contains(std::string_view key) const { return find(key) != end(); }

    iterator find(std::string_view key);
    const_iterator find(std::string_view key) const;

    // Inserts at the end, or overwrites in place when the key exists.
    Value& set(std::string key, Value v);
    // The value under key, inserting None at the end when absent.
    Value& operator[](std::string_view key);
    // The value under key; throws KeyError when absent.
    const Value& at(std::string_view key) const;
    Value& at(std::string_view key);
    // The value under key, or nullptr.
    const Value* get(std::string_view key) const;
    Value* get(std::string_view key);
    bool erase(std::string_view key);
    void clear() { entries_.clear(); }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    std::vector<std::string> keys() const;
    const std::vector<Entry>& entries() const { return entries_; }

    bool operator==(const Map& other) const;

private:
    std::vector<Entry> entries_;
};

template <class T>
Box<T>::Box() : p_(new T()) {}
template <class T>
Box<T>::Box(T v) : p_(new T(std::move(v))) {}
template <class T>
Box<T>::Box(const Box& o) : p_(new T(*o.p_)) {}
template <class T>
Box<T>::Box(Box&& o) noexcept : p_(o.p_) {
    o.p_ = nullptr;
}
template <class T>
Box<T>& Box<T>::operator=(const Box& o) {
    if (this != &o) {
        T* fresh = new T(*o.p_);
        delete p_;
        p_ = fresh;
    }
    return *this;
}
template <class T>
Box<T>& Box<T>::operator=(Box&& o) noexcept {
    std::swap(p_, o.p_);
    return *this;
}
template <class T>
Box<T>::~Box() {
    delete p_;
}
template <class T>
bool Box<T>::operator==(const Box& o) const {
    return *p_ == *o.p_;
}

inline Value::Value(Map m) : v_(Box<Map>(std::move(m))) {}
inline const Value& Value::operator[](std::string_view key) const { return as_map().at(key); }
inline Value& Value::operator[](std::string_view key) { return as_map()[key]; }
inline const Value* Value::get(std::string_view key) const { return is_map() ? as_map().get(key) : nullptr; }

// The truth value of a dynamic value: false for None, false, zero and empty
// texts, lists and maps; true for everything else.
bool truthy(const Value& v);

}  // namespace kelvara::core
