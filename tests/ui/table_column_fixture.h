// A table column made in one line, for the data table and clipboard tests.
#pragma once

#include <string>
#include <utility>

#include "ui/form_kit/table_columns.h"

namespace kelvara::ui::form_kit::test {

inline Column column(std::string header, std::string attr, ColumnKind kind = ColumnKind::Float,
                     std::string unit = "") {
    Column c;
    c.header = std::move(header);
    c.attr = std::move(attr);
    c.kind = kind;
    c.unit = std::move(unit);
    return c;
}

}  // namespace kelvara::ui::form_kit::test
