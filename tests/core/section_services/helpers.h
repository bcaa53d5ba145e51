// Sections of the registry's defaults for the section services' tests.
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>

#include "core/base/value.h"
#include "core/project/records.h"
#include "core/sections/registry.h"

namespace kelvara::core::section_services::test {

// Builds a section named S1 from the registry's default parameters for the type and unit system,
// then writes the given pairs over them in order, so a test states only the values that differ.
inline Section make(std::string_view type, std::string_view units,
                    std::initializer_list<std::pair<const char*, Value>> kv = {}) {
    Section s;
    s.name = "S1";
    s.type_key = std::string(type);
    s.params = sections::default_params(type, units);
    for (const auto& [k, v] : kv) s.params[k] = v;
    return s;
}

}  // namespace kelvara::core::section_services::test
