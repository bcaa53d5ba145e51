// Builders that turn the dimensions of a steel section into a Profile.
//
// Pure functions: they read only their arguments, validate nothing and
// convert no units (all lengths of one call in one unit). Zero or negative
// dimensions still give a profile, whose properties follow from the widths
// as they are; callers guarantee positive dimensions. Every call returns a
// new profile; equal arguments give equal primitive lists, bit for bit, in
// the same order, which the property memo relies on.
//
// Parameter names: bf flange width (parallel to the bending axis for strong
// axis bending), d overall depth, tf flange thickness, tw web (stem)
// thickness, r outside corner radius (0 = square corners), ls lip length
// measured from the flange's outer face, ts lip thickness (0 = no lip).
#pragma once

#include <vector>

#include "core/steel_profiles/profile.h"

namespace kelvara::core::steel_profiles {

namespace detail {
// The primitives of a channel bent from one plate of thickness t around
// corners of outside radius r > 0, with lips when ls > 0; z = 0 is the outer
// face of the first flange. Straight parts of non-positive length are left
// out; the corners are always present.
std::vector<Primitive> bent_channel_prims(double bf, double d, double t, double r, double ls);
}  // namespace detail

// Channel about its strong axis, with or without lips. h = d, b_py = bf.
// With r > 0 it is a bent plate of thickness tf throughout (tw unused, and
// of ts only its sign counts).
Profile channel_profile(double bf, double d, double tf, double tw, double r = 0.0, double ls = 0.0,
                double ts = 0.0);

// Tee about its weak axis: z runs across the flange. h = bf, b_py = d.
Profile tee_weak_profile(double bf, double d, double tf, double tw);

// Tee about its strong axis: z = 0 is the flange's outer face, z = d the tip
// of the stem. h = d, b_py = bf.
Profile tee_strong_profile(double bf, double d, double tf, double tw);

// Solid rectangle b wide and h high with rounded corners (r clamped to
// 0 .. min(b/2, h/2)): the outline of a box or rectangular tube.
Profile solid_box_profile(double b, double h, double r = 0.0);

// Box or rectangular tube; bf parallel to the bending axis, d the bending
// depth. h = d, b_py = bf, solid_outline = solid_box_profile(bf, d, r). With r > 0
// a bent plate of thickness tf throughout (tw unused); r is not clamped.
Profile box_profile(double bf, double d, double tf, double tw, double r = 0.0);

namespace detail {
// Angle with its flat leg at z = 0 .. t and its upright leg up to upright.
// h = upright, b_py = flat_leg.
Profile upright_angle_profile(double upright, double flat_leg, double t);
}  // namespace detail

// Single angle about a geometric axis (legs in either order): with strong_axis the
// long leg stands upright, otherwise the short one.
Profile angle_profile(double d, double b, double t, bool strong_axis = true);

// Circular tube of outer diameter D and inner diameter D_inner centred at D/2;
// h = b_py = D, solid_outline = the solid disc of diameter D.
Profile round_tube_profile(double D, double D_inner);

}  // namespace kelvara::core::steel_profiles
