// What a vector tag means to the vectorised evaluation: the shape of each
// family (parameter count, sub-function count, the parameters it divides
// by, its code in the all-family kernel), the validation of a tag and its
// packed row.
//
// A curve function validates and packs its tag once, when the tag is set
// (CurveFn::set_tag), and keeps the outcome beside the tag; both are fixed
// from then on, so any thread may read them without a lock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/pycurves/curve_fn.h"

namespace kelvara::core::pycurves {

inline constexpr std::size_t N_TAG_FAMILY = 24;

struct FamilyTraits {
    std::uint8_t n_params;
    std::uint8_t n_sub;
    std::uint16_t divisors;      // bit k: parameter k is a divisor
    std::int8_t compiled_code;  // the all-family kernel's code; -1: none
};

namespace detail {
constexpr std::uint16_t div_bits(std::initializer_list<int> positions) {
    std::uint16_t m = 0;
    for (int k : positions) m = static_cast<std::uint16_t>(m | (1u << k));
    return m;
}
// In TagFamily order.
inline constexpr std::array<FamilyTraits, N_TAG_FAMILY> FAMILY_TRAITS{{
    {0, 0, 0, 0},                        // nol
    {4, 0, div_bits({0, 1}), 1},         // soft_s
    {5, 0, div_bits({0, 1}), 2},         // soft_c
    {6, 0, div_bits({0, 1}), 3},         // soft_ct
    {8, 0, div_bits({0, 3, 5}), 4},      // fw_s
    {8, 0, div_bits({0, 3, 6}), 5},      // fw_c
    {3, 0, div_bits({2}), 6},            // lin_fw
    {8, 0, div_bits({0, 3, 4}), 7},      // nfw
    {10, 0, div_bits({0, 4}), 8},        // sand
    {5, 0, div_bits({0, 2, 3}), 9},      // api
    {3, 0, div_bits({2}), 10},           // elastic
    {3, 0, div_bits({1}), 11},           // lin3
    {11, 0, div_bits({0, 4}), 12},       // silt1
    {9, 0, div_bits({0}), 13},           // silt2
    {5, 0, div_bits({0}), 14},           // silt3
    {4, 0, div_bits({0, 1}), 15},        // silt_lin
    {8, 0, div_bits({0}), 16},           // liq
    {6, 0, div_bits({0, 4}), 18},        // weak
    {9, 0, div_bits({0}), 19},           // strong
    {0, 2, 0, -1},                       // minp2
    {0, 1, 0, -1},                       // p1
    {9, 0, div_bits({0}), 17},           // grollins
    {2, 0, 0, 20},                       // line_only
    {1, 1, 0, -1},                       // minline
}};
}  // namespace detail

constexpr const FamilyTraits& family_traits(TagFamily f) {
    return detail::FAMILY_TRAITS[static_cast<std::size_t>(f)];
}

// The number of family codes of the all-family kernel (0 to 20).
inline constexpr std::int64_t N_COMPILED_CODE = 21;

// A tag is valid when it has its family's numbers of parameters and
// sub-functions, no NaN parameter and no zero (+0.0 or -0.0) at a divisor
// position; an infinite parameter is valid. Sub-functions are not looked at.
bool tag_is_valid(const VecTag& t);

// The packed row of a valid tag: its own family's row when that family has
// a compiled code, the row of its sub-function's family with wrap 1 and the
// slope es for a minline tag whose sub-function has a valid tag of such a
// family, else none (minp2, p1, other minline tags).
std::optional<PackedRow> pack_tag(const VecTag& t);

}  // namespace kelvara::core::pycurves
