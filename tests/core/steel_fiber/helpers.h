// Shared by the steel fibre tests: sections in one line and the shipped
// shape table.
#pragma once

#include <string>
#include <utility>

#include "core/project/records.h"
#include "core/section_props/shape_table.h"
#include "core/steel_shapes/shape_table.h"

namespace kelvara::core::steel_fiber::test {

inline Section sec(std::string type_key, Map params = {}, std::string name = "S1") {
    Section s;
    s.name = std::move(name);
    s.type_key = std::move(type_key);
    s.params = std::move(params);
    return s;
}

// Reads the shipped shape table for the test's scope.
class ShippedTable {
public:
    ShippedTable() {
        section_props::set_aisc_lookup(nullptr);
        steel_shapes::set_table_file(std::string(KELVARA_RESOURCES) + "/aisc_shapes.csv");
    }
};

}  // namespace kelvara::core::steel_fiber::test
