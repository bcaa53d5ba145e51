// Small readers of curve info maps and tags shared by the clay tests.
#pragma once

#include <string>
#include <vector>

#include "core/base/value.h"
#include "core/pycurves/py_records.h"

namespace kelvara::core::pycurves::clay_test {

inline std::vector<std::string> keys_of(const Map& m) { return m.keys(); }

inline double real_at(const Map& m, std::string_view key) { return m.at(key).as_real(); }

inline std::vector<double> grid_of(const Map& info) {
    std::vector<double> out;
    for (const Value& v : info.at("grid_cetak").as_list()) out.push_back(v.as_real());
    return out;
}

inline std::string code_of(const CurveFnPtr& fn) {
    return fn->tag() ? std::string(tag_family_name(fn->tag()->family)) : std::string("<none>");
}

// Needs a curve that carries a tag, as there is no fallback here. Check code_of first for curves
// that may be untagged.
inline std::vector<double> prm_of(const CurveFnPtr& fn) { return fn->tag()->prm.to_vector(); }

}  // namespace kelvara::core::pycurves::clay_test
