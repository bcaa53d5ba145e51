#include "core/soil_profile/memo_key.h"

#include <bit>

namespace kelvara::core::analysis {

PenyusunKunci& PenyusunKunci::real(double d) {
    tanda('r');
    auto u = std::bit_cast<std::uint64_t>(d);
    for (int i = 0; i < 8; ++i) b_.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
    return *this;
}

PenyusunKunci& PenyusunKunci::opt_real(std::optional<double> d) {
    if (!d) {
        tanda('n');
        return *this;
    }
    return real(*d);
}

PenyusunKunci& PenyusunKunci::bilangan(std::int64_t i) {
    tanda('i');
    auto u = static_cast<std::uint64_t>(i);
    for (int k = 0; k < 8; ++k) b_.push_back(static_cast<char>((u >> (8 * k)) & 0xff));
    return *this;
}

PenyusunKunci& PenyusunKunci::teks(std::string_view s) {
    tanda('s');
    bilangan(static_cast<std::int64_t>(s.size()));
    b_.append(s);
    return *this;
}

PenyusunKunci& PenyusunKunci::nilai(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::None: tanda('N'); break;
        case Value::Kind::Bool: tanda(v.as_bool() ? 'T' : 'F'); break;
        case Value::Kind::Int: tanda('I'); bilangan(v.as_int()); break;
        case Value::Kind::BigInt: tanda('B'); teks(v.as_bigint().digits); break;
        case Value::Kind::Real: tanda('R'); real(v.as_real()); break;
        case Value::Kind::Text: tanda('S'); teks(v.as_text()); break;
        case Value::Kind::List:
            tanda('L');
            bilangan(static_cast<std::int64_t>(v.as_list().size()));
            for (const Value& x : v.as_list()) nilai(x);
            break;
        case Value::Kind::Map: peta(v.as_map()); break;
    }
    return *this;
}

PenyusunKunci& PenyusunKunci::peta(const Map& m) {
    tanda('M');
    bilangan(static_cast<std::int64_t>(m.size()));
    for (const auto& [k, x] : m) {
        teks(k);
        nilai(x);
    }
    return *this;
}

PenyusunKunci& PenyusunKunci::material(const SoilMaterial* m) {
    if (!m) {
        tanda('0');
        return *this;
    }
    tanda('m');
    teks(m->name).teks(m->model_key).real(m->gamma_unsat).real(m->gamma_sat);
    peta(m->params).teks(m->color);
    tanda(m->split_continuation ? 'T' : 'F');
    return *this;
}

PenyusunKunci& PenyusunKunci::tabel(const TabelLapisan* t) {
    if (!t) {
        tanda('0');
        return *this;
    }
    tanda('t');
    bilangan(static_cast<std::int64_t>(t->size()));
    for (const BarisLapisan& r : *t) real(r.z_top).real(r.z_bot).material(r.material.get());
    bilangan(static_cast<std::int64_t>(t->zb_berkas.size()));
    for (const auto& f : t->zb_berkas) opt_real(f);
    return *this;
}

PenyusunKunci& PenyusunKunci::seksi(const Section& s) {
    tanda('x');
    teks(s.name).teks(s.type_key).real(s.top).real(s.bottom);
    peta(s.params);
    return *this;
}

}  // namespace kelvara::core::analysis
