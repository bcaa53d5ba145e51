// Builders that turn the dimensions of a steel section into a Profil.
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

#include "core/profil_baja/profil.h"

namespace kelvara::core::profil_baja {

// The primitives of a channel bent from one plate of thickness t around
// corners of outside radius r > 0, with lips when ls > 0; z = 0 is the outer
// face of the first flange. Straight parts of non-positive length are left
// out; the corners are always present.
std::vector<Primitif> _pelat_bengkok_c(double bf, double d, double t, double r, double ls);

// Channel about its strong axis, with or without lips. h = d, b_py = bf.
// With r > 0 it is a bent plate of thickness tf throughout (tw unused, and
// of ts only its sign counts).
Profil profil_c(double bf, double d, double tf, double tw, double r = 0.0, double ls = 0.0,
                double ts = 0.0);

// Tee about its weak axis: z runs across the flange. h = bf, b_py = d.
Profil profil_t_lemah(double bf, double d, double tf, double tw);

// Tee about its strong axis: z = 0 is the flange's outer face, z = d the tip
// of the stem. h = d, b_py = bf.
Profil profil_t_kuat(double bf, double d, double tf, double tw);

// Solid rectangle b wide and h high with rounded corners (r clamped to
// 0 .. min(b/2, h/2)): the outline of a box or rectangular tube.
Profil profil_kotak_pejal(double b, double h, double r = 0.0);

// Box or rectangular tube; bf parallel to the bending axis, d the bending
// depth. h = d, b_py = bf, pejal = profil_kotak_pejal(bf, d, r). With r > 0
// a bent plate of thickness tf throughout (tw unused); r is not clamped.
Profil profil_box(double bf, double d, double tf, double tw, double r = 0.0);

// Angle with its flat leg at z = 0 .. t and its upright leg up to tegak.
// h = tegak, b_py = datar.
Profil _siku(double tegak, double datar, double t);

// Single angle about a geometric axis (legs in either order): with kuat the
// long leg stands upright, otherwise the short one.
Profil profil_siku(double d, double b, double t, bool kuat = true);

// Circular tube of outer diameter D and inner diameter Di centred at D/2;
// h = b_py = D, pejal = the solid disc of diameter D.
Profil profil_cincin(double D, double Di);

}  // namespace kelvara::core::profil_baja
