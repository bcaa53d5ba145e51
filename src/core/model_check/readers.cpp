#include "core/model_check/readers.h"

#include <limits>

#include "core/base/numtext.h"

namespace kelvara::core::model_check {

double angka_atau_nan(const Value* v) {
    if (!v) return std::numeric_limits<double>::quiet_NaN();
    return as_double(*v).value_or(std::numeric_limits<double>::quiet_NaN());
}

std::string sistem_satuan(const Project& proj) { return proj.options.units.empty() ? "SI" : proj.options.units; }

std::string teks_g(double x) { return printf_float("%g", x); }

}  // namespace kelvara::core::model_check
