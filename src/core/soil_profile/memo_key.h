// Byte keys of the memo stores: a canonical, by-value encoding in which
// every difference a computation depends on gives a different key. Reals
// are written by their bit pattern, texts with their length, values with
// their kind, so no two different inputs can share a key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/value.h"
#include "core/project/records.h"
#include "core/soil_profile/layer_table.h"

namespace kelvara::core::soil_profile {

class KeyBuilder {
public:
    KeyBuilder& real(double d);
    KeyBuilder& opt_real(std::optional<double> d);
    KeyBuilder& int64_value(std::int64_t i);
    KeyBuilder& text(std::string_view s);
    KeyBuilder& value(const Value& v);
    KeyBuilder& mapping(const Map& m);
    // Every field of the material; none is its own mark.
    KeyBuilder& material(const SoilMaterial* m);
    // Rows and file values; a table's memo never enters the key.
    KeyBuilder& layers(const SoilLayers* t);
    // A table named by a memo map's mark of it (never the same bytes as a
    // table written row by row).
    KeyBuilder& table_mark(std::int64_t mark);
    KeyBuilder& pile_section(const Section& s);
    std::string finished() && { return std::move(b_); }

private:
    void tag(char c) { b_.push_back(c); }
    std::string b_;
};

}  // namespace kelvara::core::soil_profile
