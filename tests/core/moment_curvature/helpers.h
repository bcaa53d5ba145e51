// Shared by the moment-curvature tests: materials and sections in one line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/base/numtext.h"
#include "core/moment_curvature/records.h"

namespace kelvara::core::moment_curvature::test {

inline std::shared_ptr<const Steel> steel(double fy, std::string units = "US", bool harden = false) {
    return std::make_shared<const Steel>(SteelFields{.fy = fy, .units = std::move(units), .harden = harden});
}

inline std::shared_ptr<const Strand> strand(double grade, std::string material = "strand", std::string units = "US",
                                            double fpu = 0.0) {
    return std::make_shared<const Strand>(
        StrandFields{.grade = grade, .units = std::move(units), .material = std::move(material), .breaking_fpu_ksi = fpu});
}

inline Concrete concrete(double fc, std::string units = "US") {
    return Concrete(ConcreteFields{.fc = fc, .units = std::move(units)});
}

// The value written with `decimals` decimals, as a worked example prints it.
inline std::string fixed(double x, int decimals) { return format_float(x, "." + std::to_string(decimals) + "f"); }

}  // namespace kelvara::core::moment_curvature::test
