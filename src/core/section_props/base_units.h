// Base units of section property evaluation, the concrete modulus and the
// p-y width of an elastic section.
//
// Section dimensions are stored in small units (mm, mm², mm⁴ in SI; in, in²,
// in⁴ in US); every section operation answers in base units (m, m², m⁴, kPa
// in SI; in, in², in⁴, psi in US). Only the text "SI" selects SI: any other
// unit text counts as US.
#pragma once

#include <functional>
#include <string_view>

namespace kelvara::core::section_props {

inline bool is_si(std::string_view units) { return units == "SI"; }

// A stored length in base units: in SI divided by 1000.0 (a division, so
// that every path computes the same bits).
double len_to_base(double v_mm_or_in, std::string_view units);
double area_to_base(double v, std::string_view units);

namespace detail {
double inertia_to_base(double v, std::string_view units);
// A moment of inertia from the rolled-shape table (in⁴ in both systems).
double in4_to_base(double v_in4, std::string_view units);
}  // namespace detail

// The elastic modulus of concrete in the units of fc; 0.0 for fc <= 0.
double concrete_Ec(double fc, std::string_view units);

// A section parameter read as a number (0.0 when missing, empty, zero or
// unreadable), supplied by the caller.
using ParamReader = std::function<double(std::string_view)>;

namespace detail {
// The p-y width of an elastic section in stored length units: a weak-axis
// shape with a depth meets the soil with its depth; otherwise the first
// non-zero of width, diameter and depth (0.0 when none).
double elastic_py_width(const ParamReader& g, std::string_view shape);
}  // namespace detail

}  // namespace kelvara::core::section_props
