// The columns of the four Loading tables: the pile-head load cases (load
// type with unit-bearing labels, the two head values, the axial thrust and
// the two per-case switches) and the three load families along the pile.
#pragma once

#include <string_view>
#include <vector>

#include "ui/form_kit/table_columns.h"

namespace kelvara::ui::panels::loading {

std::vector<form_kit::Column> head_columns(std::string_view units);
std::vector<form_kit::Column> dist_columns();
std::vector<form_kit::Column> move_columns();
std::vector<form_kit::Column> conc_columns();

}  // namespace kelvara::ui::panels::loading
