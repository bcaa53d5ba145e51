// Projects for the special-analysis tests, read from tests/data/runs.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "core/base/json.h"
#include "core/project/project_file.h"
#include "core/project/records.h"

namespace kelvara::core::special::test {

inline Project read_input(const std::string& file_name) {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/runs/" + file_name);
    std::stringstream ss;
    ss << in.rdbuf();
    return project::from_dict(from_json(ss.str()));
}

}  // namespace kelvara::core::special::test
