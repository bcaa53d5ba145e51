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

namespace kelvara::core::analysis {

class PenyusunKunci {
public:
    PenyusunKunci& real(double d);
    PenyusunKunci& opt_real(std::optional<double> d);
    PenyusunKunci& bilangan(std::int64_t i);
    PenyusunKunci& teks(std::string_view s);
    PenyusunKunci& nilai(const Value& v);
    PenyusunKunci& peta(const Map& m);
    // Every field of the material; none is its own mark.
    PenyusunKunci& material(const SoilMaterial* m);
    // Rows and file values; a table's memo never enters the key.
    PenyusunKunci& tabel(const TabelLapisan* t);
    PenyusunKunci& seksi(const Section& s);
    std::string selesai() && { return std::move(b_); }

private:
    void tanda(char c) { b_.push_back(c); }
    std::string b_;
};

}  // namespace kelvara::core::analysis
