#include "core/pycurves/initial_line.h"

#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "core/base/lenient.h"

namespace kelvara::core::pycurves {

PyCurve detail::tag_initial_line(PyCurve cv, double pm, std::optional<double> ym) {
    // A curve that has been through the rule carries its scaled modulus.
    if (cv.es_line_scaled != 0.0) return cv;
    const double ymm = (ym && *ym != 0.0) ? *ym : 1.0;
    // Lines without an ultimate are their own initial line.
    if (cv.es_initial <= 0 || !(0.0 < cv.pu && cv.pu < std::numeric_limits<double>::infinity())) return cv;
    if (!truthy_at(solver_view(cv.info), "es_line_takskala")) return cv;
    if (std::fabs(pm - 1.0) <= 1e-12 && std::fabs(ymm - 1.0) <= 1e-12) return cv;
    if (pm == 0.0) throw ZeroDivisionError("float division by zero");
    const double scaled = cv.es_initial;
    cv.es_initial = (scaled * ymm) / pm;
    cv.es_line_scaled = scaled;
    return cv;
}

}  // namespace kelvara::core::pycurves
