// Shared by the load-case run tests: projects read from tests/data/runs,
// small meshes built by hand, and the equilibrium of a solved pile.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/project/project_file.h"
#include "core/project/records.h"
#include "core/model/pile_model.h"

namespace kelvara::core::runs::test {

inline Project read_input(const std::string& file_name) {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/runs/" + file_name);
    std::stringstream ss;
    ss << in.rdbuf();
    return project::from_dict(from_json(ss.str()));
}

// A mesh of n increments of length h, node i at i·h, without curves.
inline model::PileModel mesh(std::int64_t n, double h) {
    model::PileModel m;
    m.h = h;
    m.length = static_cast<double>(n) * h;
    m.n_nodes = n + 1;
    for (std::int64_t i = 0; i <= n; ++i) m.depth_below_head.push_back(static_cast<double>(i) * h);
    m.x_soil = m.depth_below_head;
    return m;
}

}  // namespace kelvara::core::runs::test
