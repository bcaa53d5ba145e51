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

// A List converts implicitly to a Value, so braces around a single List are
// ambiguous: List{List{1, 2}} is [[1, 2]] with GCC and [1, 2] with clang,
// which copies. Say which one is meant: List{Value(inner)} nests,
// List(inner) copies. With two or more elements the braces always nest.
using List = std::vector<Value>;

class Map;

// Owns a heap object with value semantics (deep copy), so that Value can
// hold a Map before Map is a complete type. A Box without an object (fresh,
// or moved from) stands for an empty T: reading it gives a shared empty T,
// writing to it makes one, so a moved-from Value stays a valid, empty map.
template <class T>
class Box {
public:
    Box() noexcept : p_(nullptr) {}
    Box(T v);
    Box(const Box& o);
    Box(Box&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    Box& operator=(const Box& o);
    Box& operator=(Box&& o) noexcept;
    ~Box() { delete p_; }
    T& get();
    const T& get() const;
    // The object, or nullptr when the box stands for an empty T.
    T* peek() noexcept { return p_; }
    const T* peek() const noexcept { return p_; }
    bool operator==(const Box& o) const { return get() == o.get(); }

private:
    T* p_;
};

class Value {
public:
    enum class Kind { None, Bool, Int, BigInt, Real, Text, List, Map };

    Value() = default;
    // Copying, comparing and freeing recurse through the first levels of
    // nested lists and maps and continue deeper with a stack on the heap,
    // so that a value nested arbitrarily deep in memory never exhausts the
    // call stack.
    Value(const Value& o) : v_(o.kind() < Kind::List ? Variant(o.v_) : copy_container(o)) {}
    // A moved-from value keeps its kind and is empty (an empty list or map).
    Value(Value&& o) noexcept : v_(std::move(o.v_)) {}
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;
    ~Value() {
        if (kind() >= Kind::List) free_container();
    }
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
    // A list element; an index past the end throws IndexError.
    const Value& operator[](std::size_t i) const;
    Value& operator[](std::size_t i);
    const Value* get(std::string_view key) const;

    // Strict structural equality: kinds must match (1 != 1.0, true != 1);
    // reals compare by value, so NaN is unequal to itself.
    bool operator==(const Value& other) const;

private:
    using Variant = std::variant<std::monostate, bool, std::int64_t, BigInt, double, std::string, List, Box<Map>>;
    friend class Map;
    // The list or map in this value when it has entries, else nullptr.
    List* nonempty_list() noexcept;
    Map* nonempty_map() noexcept;
    bool nests() const noexcept;
    // Moves the non-empty lists and maps directly inside this value to `out`.
    void take_nested(std::vector<Value>& out) noexcept;
    static void copy_level(const Value& src, Value& dst, std::vector<std::pair<const Value*, Value*>>& todo);
    static bool equal(const Value& a, const Value& b);
    static bool equal_maps(const Map& a, const Map& b);

    // The content of a copy of the list or map o.
    static Variant copy_container(const Value& o);
    // Frees the content of a list or map.
    void free_container() noexcept;

    Variant v_;
};

// Insertion-ordered map with text keys. Parameter maps hold a few dozen
// entries, where a linear search is the cheapest look-up; a map that grows
// past kIndexFrom entries (a large JSON object) also keeps a hash index of
// positions, so that filling and reading it stay linear in its size.
// Keys must not be changed through iterators.
class Map {
public:
    using Entry = std::pair<std::string, Value>;
    using iterator = std::vector<Entry>::iterator;
    using const_iterator = std::vector<Entry>::const_iterator;

    Map() = default;
    Map(std::initializer_list<Entry> init);
    Map(const Map&) = default;
    Map& operator=(const Map&) = default;
    Map(Map&& o) noexcept;
    Map& operator=(Map&& o) noexcept;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    bool contains(std::string_view key) const { return locate(key) != npos; }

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
    void clear();

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    std::vector<std::string> keys() const;
    const std::vector<Entry>& entries() const { return entries_; }

    // Room for n entries in all, for a filler that knows how many come.
    void reserve(std::size_t n) { entries_.reserve(n); }
    // Gives back the room no entry uses. A project file holds hundreds of
    // thousands of small maps (curve points of two entries), each of which
    // would otherwise keep the room its filling started with.
    void shrink_to_fit() { entries_.shrink_to_fit(); }

    bool operator==(const Map& other) const;

private:
    friend class Value;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    static constexpr std::size_t kIndexFrom = 32;

    // One slot of the open-addressing index: the entry's position + 1
    // (0 for a free slot) and 32 bits of its key's hash.
    struct Slot {
        std::uint32_t pos1;
        std::uint32_t hash;
    };

    static std::uint32_t hash_of(std::string_view key);
    // The position of key in entries_, or npos.
    std::size_t locate(std::string_view key) const;
    std::size_t locate(std::string_view key, std::uint32_t hash) const;
    // Appends an entry known to be absent and indexes it.
    Value& append(std::string key, Value v, std::uint32_t hash);
    void place(std::uint32_t pos, std::uint32_t hash);
    void reindex();

    std::vector<Entry> entries_;
    // Empty until the map reaches kIndexFrom entries; then a power of two
    // at least twice the number of entries.
    std::vector<Slot> slots_;
};

template <class T>
Box<T>::Box(T v) : p_(new T(std::move(v))) {}
template <class T>
Box<T>::Box(const Box& o) : p_(o.p_ ? new T(*o.p_) : nullptr) {}
template <class T>
Box<T>& Box<T>::operator=(const Box& o) {
    if (this != &o) {
        T* fresh = o.p_ ? new T(*o.p_) : nullptr;
        delete p_;
        p_ = fresh;
    }
    return *this;
}
template <class T>
Box<T>& Box<T>::operator=(Box&& o) noexcept {
    if (this != &o) {
        T* old = p_;
        p_ = o.p_;
        o.p_ = nullptr;
        delete old;
    }
    return *this;
}
template <class T>
T& Box<T>::get() {
    if (!p_) p_ = new T();
    return *p_;
}
template <class T>
const T& Box<T>::get() const {
    static const T empty;
    return p_ ? *p_ : empty;
}

inline Value::Value(Map m) : v_(Box<Map>(std::move(m))) {}
inline const Value& Value::operator[](std::string_view key) const { return as_map().at(key); }
inline Value& Value::operator[](std::string_view key) { return as_map()[key]; }
inline const Value* Value::get(std::string_view key) const { return is_map() ? as_map().get(key) : nullptr; }

// The truth value of a dynamic value: false for None, false, zero and empty
// texts, lists and maps; true for everything else.
bool truthy(const Value& v);

// A list of reals, one element per entry, for the per-node arrays that
// results and info maps carry.
Value value_list(const std::vector<double>& v);

}  // namespace kelvara::core
