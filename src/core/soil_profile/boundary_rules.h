// The rules that complete or override the material at a depth when a node or
// a printed curve lies on, or a hair above, a layer boundary; and the test of
// whether a pile section keeps its properties along its length.
//
// Boundary i (from 1) is the top of row i, where it meets row i - 1. A
// boundary whose lower row continues a split file layer is no real layer
// boundary, and every rule that meets one gives nothing.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/project/records.h"
#include "core/soil_profile/layer_table.h"

namespace kelvara::core::soil_profile {

// Whether a node exactly on a boundary gets no soil spring: small-strain
// sand below another model.
bool boundary_null_spring(const SoilLayers& layers, double z, double tol = 1e-09);

// The lower layer's material with the numeric parameters both layers share
// averaged, or none. In exact mode (exact) only a depth equal to the
// boundary depth is averaged.
MatRef boundary_avg_mat(const SoilLayers& layers, double z, double tol = 1e-09, bool exact = false);

namespace detail {
// The parameters of a model whose value 0 is a choice, not a value.
std::set<std::string> zero_choice_params(std::string_view model_key);
}  // namespace detail

// For a depth just above a boundary (by at most tol): the upper material
// with its cohesive strength averaged across the boundary, or the upper
// material itself when either side has none; none otherwise.
MatRef boundary_ulp_mat(const SoilLayers& layers, double z, double tol = 1e-09);

// For a curve printed exactly at a boundary with no printed depth below it:
// the upper material carrying the shared values of the boundary average,
// with the upper row's index; none otherwise.
std::optional<std::pair<MatRef, std::size_t>> printed_boundary_upper(const SoilLayers& layers, double z,
                                                                     const std::vector<double>& printed_depths,
                                                                     double tol = 1e-09);

// Whether no bottom-end value of the section differs from its top value.
bool is_prismatic_section(const Section& sec);

}  // namespace kelvara::core::soil_profile
