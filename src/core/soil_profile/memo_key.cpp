/*
 * Builds a byte string by appending fields, each opened by a one-character tag, and returns the
 * builder so that calls chain. Variable-length content carries its length or count in front, and
 * nested values recurse through value and mapping. The order of calls is part of the key: the same
 * fields in another order give other bytes.
 */
#include "core/soil_profile/memo_key.h"

#include <bit>

namespace kelvara::core::soil_profile {

KeyBuilder& KeyBuilder::real(double d) {
    tag('r');
    // Bits rather than numeric value: 0.0 and -0.0 get different keys. Shifting fixes the byte
    // order, lowest byte first, on every platform.
    auto u = std::bit_cast<std::uint64_t>(d);
    for (int i = 0; i < 8; ++i) b_.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
    return *this;
}

KeyBuilder& KeyBuilder::opt_real(std::optional<double> d) {
    // An absent value is the single byte n, which cannot be taken for a real 0.0, whose bytes
    // begin with r.
    if (!d) {
        tag('n');
        return *this;
    }
    return real(*d);
}

KeyBuilder& KeyBuilder::int64_value(std::int64_t i) {
    tag('i');
    auto u = static_cast<std::uint64_t>(i);
    for (int k = 0; k < 8; ++k) b_.push_back(static_cast<char>((u >> (8 * k)) & 0xff));
    return *this;
}

KeyBuilder& KeyBuilder::text(std::string_view s) {
    tag('s');
    // Without the length, the texts ab, c and a, bc would run together into the same bytes.
    int64_value(static_cast<std::int64_t>(s.size()));
    b_.append(s);
    return *this;
}

KeyBuilder& KeyBuilder::value(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::None: tag('N'); break;
        // The kind is part of the key, so true, the integer 1 and the real 1.0 stay apart.
        case Value::Kind::Bool: tag(v.as_bool() ? 'T' : 'F'); break;
        case Value::Kind::Int: tag('I'); int64_value(v.as_int()); break;
        case Value::Kind::BigInt: tag('B'); text(v.as_bigint().digits); break;
        case Value::Kind::Real: tag('R'); real(v.as_real()); break;
        case Value::Kind::Text: tag('S'); text(v.as_text()); break;
        case Value::Kind::List:
            tag('L');
            int64_value(static_cast<std::int64_t>(v.as_list().size()));
            for (const Value& x : v.as_list()) value(x);
            break;
        case Value::Kind::Map: mapping(v.as_map()); break;
    }
    return *this;
}

KeyBuilder& KeyBuilder::mapping(const Map& m) {
    tag('M');
    int64_value(static_cast<std::int64_t>(m.size()));
    // Entries are written in the order in which the map iterates them.
    for (const auto& [k, x] : m) {
        text(k);
        value(x);
    }
    return *this;
}

KeyBuilder& KeyBuilder::material(const SoilMaterial* m) {
    if (!m) {
        tag('0');
        return *this;
    }
    tag('m');
    text(m->name).text(m->model_key).real(m->gamma_unsat).real(m->gamma_sat);
    mapping(m->params).text(m->color);
    tag(m->split_continuation ? 'T' : 'F');
    return *this;
}

KeyBuilder& KeyBuilder::layers(const SoilLayers* t) {
    if (!t) {
        tag('0');
        return *this;
    }
    tag('t');
    int64_value(static_cast<std::int64_t>(t->size()));
    // Materials go in by content, not by address, so equal tables held in different objects give
    // equal keys.
    for (const LayerRow& r : *t) real(r.z_top).real(r.z_bot).material(r.material.get());
    int64_value(static_cast<std::int64_t>(t->zb_file.size()));
    for (const auto& f : t->zb_file) opt_real(f);
    return *this;
}

KeyBuilder& KeyBuilder::table_mark(std::int64_t mark) {
    // The tag g differs from the t and 0 that layers writes. A mark means something only within
    // the map that issued it.
    tag('g');
    return int64_value(mark);
}

KeyBuilder& KeyBuilder::pile_section(const Section& s) {
    tag('x');
    text(s.name).text(s.type_key).real(s.top).real(s.bottom);
    mapping(s.params);
    return *this;
}

}  // namespace kelvara::core::soil_profile
