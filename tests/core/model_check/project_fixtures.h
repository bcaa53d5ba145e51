// Sections and projects built for the model-check tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/project/records.h"

namespace kelvara::core::model_check::testkit {

// The name and the depths stay at the defaults of Section; the type and the parameters are what is
// set here.
inline Section pile_section(std::string type, Map params) {
    Section s;
    s.type_key = std::move(type);
    s.params = std::move(params);
    return s;
}

// Soils, layers and loads keep the defaults of Project.
inline Project make_project(std::vector<Section> sections, std::string units = "SI") {
    Project p;
    p.options.units = std::move(units);
    p.sections = std::move(sections);
    return p;
}

}  // namespace kelvara::core::model_check::testkit
