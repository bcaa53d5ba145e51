/*
 * Sets up the law whose curve is the user's own table of p-y points. The curve passes the table to
 * its builder, and pu takes the size of p at the last point, whatever the depth. The material_pu
 * route reads that value once and reuses it for each input.
 */
#include "core/soil_models/laws/user_py.h"

#include <cmath>

#include "core/base/lenient.h"
#include "core/pycurves/user_py.h"
#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_models/laws/read_once.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

namespace {

const char* USER_PY_NOTE =
    "Enter at least two p-y points. Rows are evaluated in the entered order; starting at y = 0 with increasing y "
    "is recommended.";

}  // namespace

UserPyLaw::UserPyLaw()
    : SoilLaw(
          law_spec("user_py", "User-input p-y curves", SPECIAL, "soil",
                   {}, USER_PY_NOTE),
          LawTraits{.keeps_actual_top = true, .is_user_curve = true},
          StrengthRules{}) {}

pycurves::PyCurve UserPyLaw::curve(const Map& p, const pycurves::PyGeom& g) const {
    const Value* points = p.get("points");
    // A map without points still goes to the builder, with an empty list.
    return points ? pycurves::user_py(g, *points) : pycurves::user_py(g, pycurves::UserPoints{});
}

namespace {

// |p| of the last point, 0.0 without points.
double read_last_p(const Map& p) {
    const Value* v = p.get("points");
    if (is_blank(v)) return 0.0;
    const pycurves::UserPoints pts = pycurves::user_py_points(*v);
    if (pts.empty()) return 0.0;
    // The last point counts, not the largest: p values of 0, 60 and 45 give 45.
    return std::fabs(pts.back().second);
}

}  // namespace

double UserPyLaw::pu(const Map& p, const PuInput& in) const {
    // A width not above zero goes to the curve factory, which refuses it.
    if (!(in.b > 0)) return SoilLaw::pu(p, in);
    return read_last_p(p);
}

std::unique_ptr<const MaterialPu> UserPyLaw::material_pu(const Map& p, const PuInput&) const {
    // The lambda keeps the law and the map by reference for the refused widths, so both must
    // outlive the returned object.
    return read_once(*this, p, [&] { return read_last_p(p); }, [this, &p](const double& last, const PuInput& in) {
        return in.b > 0 ? last : SoilLaw::pu(p, in);
    });
}

}  // namespace kelvara::core::soil_models::law_classes
