// Rows of the special-analysis tables. A row is the plain sequence of its
// values (what every consumer unpacks by position) with a map of named extra
// columns beside it; the row type itself lives with the analysis records.
#pragma once

#include <string_view>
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
