// Map: entries in insertion order, with a hash index of their positions
// once the map is large enough for a linear search to cost more.
#include <functional>
#include <limits>
#include <string>

#include "core/base/errors.h"
#include "core/base/value.h"

namespace kelvara::core {

Map::Map(std::initializer_list<Entry> init) {
    entries_.reserve(init.size());
    for (const auto& e : init) set(e.first, e.second);
}

Map::Map(Map&& o) noexcept : entries_(std::move(o.entries_)), slots_(std::move(o.slots_)) {
    o.clear();
}

Map& Map::operator=(Map&& o) noexcept {
    if (this != &o) {
        entries_ = std::move(o.entries_);
        slots_ = std::move(o.slots_);
        o.clear();
    }
    return *this;
}

void Map::clear() {
    entries_.clear();
    slots_.clear();
}

std::uint32_t Map::hash_of(std::string_view key) {
    const std::size_t h = std::hash<std::string_view>{}(key);
    return static_cast<std::uint32_t>(h ^ (static_cast<std::uint64_t>(h) >> 32));
}

namespace {

// Whether a stored key is key. Keys are mostly a few letters and differ
// early: compared here byte by byte, the linear search of a small map makes
// no library call for each entry it passes.
inline bool same_key(const std::string& stored, std::string_view key) {
    const std::size_t n = key.size();
    if (stored.size() != n) return false;
    const char* a = stored.data();
    const char* b = key.data();
    if (n > 24) return std::char_traits<char>::compare(a, b, n) == 0;
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

std::size_t Map::locate(std::string_view key) const {
    if (slots_.empty()) {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (same_key(entries_[i].first, key)) return i;
        return npos;
    }
    return locate(key, hash_of(key));
}

std::size_t Map::locate(std::string_view key, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
        const Slot& slot = slots_[s];
        if (slot.pos1 == 0) return npos;
        if (slot.hash == hash && same_key(entries_[slot.pos1 - 1].first, key)) return slot.pos1 - 1;
    }
}

// Linear probing; the table is never more than half full, so a free slot
// always ends the probe.
void Map::place(std::uint32_t pos, std::uint32_t hash) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = hash & mask;
    while (slots_[s].pos1 != 0) s = (s + 1) & mask;
    slots_[s] = Slot{pos + 1, hash};
}

// Builds the index afresh for the current entries, or drops it when the
// map is small again.
void Map::reindex() {
    slots_.clear();
    if (entries_.size() < kIndexFrom) return;
    if (entries_.size() >= std::numeric_limits<std::uint32_t>::max() / 2)
        throw OverflowError("too many keys in one map");
    std::size_t cap = 2 * kIndexFrom;
    while (cap < 2 * entries_.size() + 2) cap *= 2;
    slots_.assign(cap, Slot{0, 0});
    for (std::size_t i = 0; i < entries_.size(); ++i)
        place(static_cast<std::uint32_t>(i), hash_of(entries_[i].first));
}

Value& Map::append(std::string key, Value v, std::uint32_t hash) {
    if (slots_.empty()) {
        // Maps are filled entry by entry, most of them (curve and section
        // records) to about a dozen entries: starting at eight spares the
        // reallocations of growing from one.
        if (entries_.capacity() == 0) entries_.reserve(8);
        entries_.emplace_back(std::move(key), std::move(v));
        if (entries_.size() >= kIndexFrom) reindex();
        return entries_.back().second;
    }
    if (2 * entries_.size() + 4 > slots_.size()) {
        // Growing: twice as large, placed again from the stored hashes.
        if (entries_.size() >= std::numeric_limits<std::uint32_t>::max() / 2)
            throw OverflowError("too many keys in one map");
        std::vector<Slot> old(slots_.size() * 2, Slot{0, 0});
        old.swap(slots_);
        for (const Slot& s : old)
            if (s.pos1 != 0) place(s.pos1 - 1, s.hash);
    }
    entries_.emplace_back(std::move(key), std::move(v));
    place(static_cast<std::uint32_t>(entries_.size() - 1), hash);
    return entries_.back().second;
}

Map::iterator Map::find(std::string_view key) {
    const std::size_t i = locate(key);
    return i == npos ? entries_.end() : entries_.begin() + static_cast<std::ptrdiff_t>(i);
}

Map::const_iterator Map::find(std::string_view key) const {
    const std::size_t i = locate(key);
    return i == npos ? entries_.end() : entries_.begin() + static_cast<std::ptrdiff_t>(i);
}

Value& Map::set(std::string key, Value v) {
    const std::uint32_t hash = slots_.empty() ? 0 : hash_of(key);
    const std::size_t i = slots_.empty() ? locate(key) : locate(key, hash);
    if (i != npos) {
        entries_[i].second = std::move(v);
        return entries_[i].second;
    }
    if (slots_.empty() && entries_.capacity() > entries_.size() && entries_.size() + 1 < kIndexFrom) {
        // Room at the end of a map below the index: the entry is made in
        // place from the arguments, which a call of append would move once
        // more. Curve records fill a map of each node this way.
        entries_.emplace_back(std::move(key), std::move(v));
        return entries_.back().second;
    }
    return append(std::move(key), std::move(v), hash);
}

Value& Map::operator[](std::string_view key) {
    const std::uint32_t hash = slots_.empty() ? 0 : hash_of(key);
    const std::size_t i = slots_.empty() ? locate(key) : locate(key, hash);
    if (i != npos) return entries_[i].second;
    return append(std::string(key), Value(), hash);
}

const Value& Map::at(std::string_view key) const {
    const std::size_t i = locate(key);
    if (i == npos) throw KeyError("'" + std::string(key) + "'");
    return entries_[i].second;
}

Value& Map::at(std::string_view key) {
    const std::size_t i = locate(key);
    if (i == npos) throw KeyError("'" + std::string(key) + "'");
    return entries_[i].second;
}

const Value* Map::get(std::string_view key) const {
    const std::size_t i = locate(key);
    return i == npos ? nullptr : &entries_[i].second;
}

Value* Map::get(std::string_view key) {
    const std::size_t i = locate(key);
    return i == npos ? nullptr : &entries_[i].second;
}

bool Map::erase(std::string_view key) {
    const std::size_t i = locate(key);
    if (i == npos) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    if (slots_.empty()) return true;
    if (entries_.size() < kIndexFrom) {
        slots_.clear();
        return true;
    }
    // The entries after it moved up one place: index them again, from the
    // stored hashes.
    std::vector<Slot> old(slots_.size(), Slot{0, 0});
    old.swap(slots_);
    const auto gone = static_cast<std::uint32_t>(i + 1);
    for (const Slot& s : old) {
        if (s.pos1 == 0 || s.pos1 == gone) continue;
        place(s.pos1 > gone ? s.pos1 - 2 : s.pos1 - 1, s.hash);
    }
    return true;
}

std::vector<std::string> Map::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
}

// Order does not matter for equality, as with JSON objects.
bool Map::operator==(const Map& other) const { return Value::equal_maps(*this, other); }

}  // namespace kelvara::core
