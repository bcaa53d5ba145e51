// Rows of the special-analysis tables. A row is the plain sequence of its
// values (what every consumer unpacks by position) with a map of named extra
// columns beside it; the row type itself lives with the analysis records.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <variant>

#include "core/base/value.h"
#include "core/soil_profile/analysis_records.h"

namespace kelvara::core::special {

using analysis::_baris_khusus;
using analysis::BarisKhusus;
using analysis::Ekstra;
using analysis::EkstraNilai;

// An entry of a special-analysis table: a row, or a plain value sequence
// (as a sweep adds for a length that failed).
using EntriTabel = std::variant<BarisKhusus, List>;

// The extra column of that name, or null when the entry is a plain
// sequence or has no such column. Never fails.
const EkstraNilai* baca_ekstra(const EntriTabel& entri, std::string_view nama);

// The values of an entry in order, whatever its kind.
const List& nilai_entri(const EntriTabel& entri);

}  // namespace kelvara::core::special

namespace kelvara::core::special {

// The result of a special analysis: entries in the order they were set, each
// a table of rows (one per series or branch) or a plain value (stop records,
// warnings, context, notes).
class HasilKhusus {
public:
    using Isi = std::variant<std::vector<BarisKhusus>, Value>;

    // Sets an entry: replaces one of that name in place, else appends.
    void set(std::string nama, Isi isi);
    const Isi* get(std::string_view nama) const;
    const std::vector<BarisKhusus>* tabel(std::string_view nama) const;
    const Value* nilai(std::string_view nama) const;
    bool contains(std::string_view nama) const { return get(nama) != nullptr; }
    std::vector<std::string> keys() const;
    const std::vector<std::pair<std::string, Isi>>& entri() const { return entri_; }

private:
    std::vector<std::pair<std::string, Isi>> entri_;
};

}  // namespace kelvara::core::special
