// Builders of the registry's field records, used only while the registry is
// built. Every call returns new records, so no two types share a field.
#pragma once

#include <vector>

#include "core/fieldspec/fieldspec.h"

namespace kelvara::core::sections::detail {

using fieldspec::Choice;
using fieldspec::FieldSpec;

// Choice lists that come from the bar and strand catalogues.
const std::vector<Choice>& bar_sizes_choices();
const std::vector<Choice>& bar_sizes_catalog_choices();
const std::vector<Choice>& strand_types_choices();
const std::vector<Choice>& strand_sizes_choices();

// --- Shared field groups ---------------------------------------------------
std::vector<FieldSpec> length_fields();
std::vector<FieldSpec> concrete_group();
std::vector<FieldSpec> rebar_group(bool allow_rect = true);
std::vector<FieldSpec> trans_group(bool legs = false);
std::vector<FieldSpec> prestress_group();
std::vector<FieldSpec> elastic_fields(bool with_mcap);
std::vector<FieldSpec> aisc_fields();

// --- Fields a single type declares itself, the run after its length --------
std::vector<FieldSpec> rect_concrete_own();
std::vector<FieldSpec> round_concrete_own();
std::vector<FieldSpec> round_casing_own();
std::vector<FieldSpec> round_casing_core_own();
std::vector<FieldSpec> steel_pipe_own();
std::vector<FieldSpec> steel_h_own();
std::vector<FieldSpec> steel_c_own();
std::vector<FieldSpec> steel_t_own();
std::vector<FieldSpec> steel_box_own();
std::vector<FieldSpec> round_ps_own(bool with_void);
std::vector<FieldSpec> square_ps_own(bool with_void);
std::vector<FieldSpec> oct_ps_own(bool with_void);
std::vector<FieldSpec> user_nonlinear_own();

// The hints of the shear capacity field; the older wording stays on two types.
inline constexpr const char* HINT_SHEAR_LRFD = "used for the LRFD shear check (φVn); applies in LRFD mode";
inline constexpr const char* HINT_SHEAR_PLAIN = "used for LRFD shear check (phi Vn)";

}  // namespace kelvara::core::sections::detail
