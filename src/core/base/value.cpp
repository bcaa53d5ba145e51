#include "core/base/value.h"

#include <cmath>
#include <limits>

#include "core/base/errors.h"

namespace kelvara::core {

Map::Map(std::initializer_list<Entry> init) {
    for (const auto& e : init) set(e.first, e.second);
}

Map::iterator Map::find(std::string_view key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->first == key) return it;
    return entries_.end();
}

Map::const_iterator Map::find(std::string_view key) const {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->first == key) return it;
    return entries_.end();
}

Value& Map::set(std::string key, Value v) {
    auto it = find(key);
    if (it != entries_.end()) {
        it->second = std::move(v);
        return it->second;
    }
    entries_.emplace_back(std::move(key), std::move(v));
    return entries_.back().second;
}

Value& Map::operator[](std::string_view key) {
    auto it = find(key);
    if (it != entries_.end()) return it->second;
    entries_.emplace_back(std::string(key), Value());
    return entries_.back().second;
}

const Value& Map::at(std::string_view key) const {
    auto it = find(key);
    if (it == entries_.end()) throw KeyError("'" + std::string(key) + "'");
    return it->second;
}

Value& Map::at(std::string_view key) {
    auto it = find(key);
    if (it == entries_.end()) throw KeyError("'" + std::string(key) + "'");
    return it->second;
}

const Value* Map::get(std::string_view key) const {
    auto it = find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

Value* Map::get(std::string_view key) {
    auto it = find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

bool Map::erase(std::string_view key) {
    auto it = find(key);
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

std::vector<std::string> Map::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
}

// Order does not matter for equality, as with JSON objects.
bool Map::operator==(const Map& other) const {
    if (size() != other.size()) return false;
    for (const auto& e : entries_) {
        const Value* o = other.get(e.first);
        if (!o || !(*o == e.second)) return false;
    }
    return true;
}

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

bool Value::operator==(const Value& other) const {
    if (kind() != other.kind()) return false;
    return v_ == other.v_;
}

}  // namespace kelvara::core
