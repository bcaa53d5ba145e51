// Internal to the soil laws: the builders of their fields and specs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fieldspec/fieldspec.h"

namespace kelvara::core::soil_models::detail {

using fieldspec::Choice;
using fieldspec::FieldSpec;
using fieldspec::TypeSpec;

// A law's entry in the model list.
TypeSpec law_spec(std::string key, std::string label, std::string_view category, std::string shape,
                  std::vector<FieldSpec> fields, std::string note = {});

// head followed by tail.
std::vector<FieldSpec> join(std::vector<FieldSpec> head, std::vector<FieldSpec> tail);

// Field builders that keep the model tables one line per field.
inline constexpr std::nullopt_t none = std::nullopt;

FieldSpec num(std::string key, std::string label, std::string unit, double dflt,
              std::optional<double> lo, std::optional<double> hi, std::string hint = {});
FieldSpec flag(std::string key, std::string label, bool dflt);
FieldSpec choice(std::string key, std::string label, std::string dflt,
                 std::vector<Choice> choices, std::string hint = {});

// Fields several models use; every call makes a new record, so no two
// models share one.
FieldSpec cu_field();
FieldSpec phi_field();
FieldSpec eps50_field();
FieldSpec k_field();
FieldSpec qu_field();
FieldSpec krm_field();
FieldSpec erm_field();
FieldSpec rqd_field();
FieldSpec cpt_qc();
// The five enhanced-sand option fields; default_n is the default diameter
// exponent quoted in the hint of `n`.
std::vector<FieldSpec> enhanced_fields(double default_n);

}  // namespace kelvara::core::soil_models::detail
