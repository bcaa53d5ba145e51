// The pile stiffness a massive-rock p-y curve is built with, and the carrying
// over of a built massive-rock curve to another EI by stretching its y axis
// (Ki is proportional to EI^0.284 and the curve depends on y only through
// Ki·y), never by building it again.
//
// The EI maps are keyed by the section's content: a model is built from one
// project, and two sections of equal content give equal EI.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/value.h"
#include "core/model/mphi_service.h"
#include "core/model/py_multipliers.h"
#include "core/project/records.h"
#include "core/model/pile_model.h"

namespace kelvara::core::model {

// The key of a section in the EI maps.
std::string section_key(const Section& section);

namespace detail {
// The EI entering PyGeom.ep_ip: for a nonlinear section its EI at zero
// thrust from section_ei (remembered in cache); for an elastic one gross_ei,
// or, for printed curves, the section's gross EI at its top when that is
// positive.
double massive_rock_initial_ei(const Section* section, std::string_view units, double gross_ei, EiMemo& cache,
                               bool printed = false, const MphiBuilder& section_ei = {});
}  // namespace detail

// A massive-rock curve of a nonlinear section carried over to the EI at
// thrust Px that section_ei gives; none when nothing applies (the curve
// itself stays).
std::optional<pycurves::PyCurve> scale_massive_thrust(const pycurves::PyCurve& cv, const Section* section,
                                                 std::string_view units, double ei_gross, double Px,
                                                 EiMemo& base_cache, EiMemo& thr_cache,
                                                 const MphiBuilder& section_ei = {});

// Whether the thrust Px may scale a load case's curves: the scaling is on,
// the thrust is not zero and the model may hold massive rock.
bool massive_thrust_applies(const PileModel& model, double Px);

// The scaling over a load case's node curves, with the model's memos, in
// place: only the entries that change are replaced, and nothing is copied
// when none does. Returns curves.
CurveList& massive_thrust_curves(const Project& proj, PileModel& model, CurveList& curves, double Px,
                                 const MphiBuilder& section_ei = {});

// The thrust of printed curves: the first load case's axial load, 0.0 when
// there is none.
double printed_py_thrust(const Project& proj);

// The printed curve at node i: for an elastic section, carried over to the
// section's EI at its top.
OptionalCurve printed_node_curve(const Project& proj, const PileModel& model, std::size_t i);

}  // namespace kelvara::core::model
