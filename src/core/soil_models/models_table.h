// Internal to the registry: the builders of the model list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/fieldspec/fieldspec.h"

namespace kelvara::core::soil_models::detail {

// The 21 models, each with fields of its own.
std::vector<TypeSpec> build_soil_models();

// Field builders that keep the model tables one line per field.
inline constexpr std::nullopt_t none = std::nullopt;

FieldSpec num(std::string key, std::string label, std::string unit, double dflt,
              std::optional<double> lo, std::optional<double> hi, std::string hint = {});
FieldSpec flag(std::string key, std::string label, bool dflt);
FieldSpec choice(std::string key, std::string label, std::string dflt,
                 std::vector<Choice> choices, std::string hint = {});

// Fields several models use; every call makes a new record, so no two
// models share one.
FieldSpec _cu();
FieldSpec _phi();
FieldSpec _eps50();
FieldSpec _k();
FieldSpec _qu();
FieldSpec _krm();
FieldSpec _erm();
FieldSpec _rqd();
// The five enhanced-sand option fields; n_bawaan is the default diameter
// exponent quoted in the hint of `n`.
std::vector<FieldSpec> _enhanced(double n_bawaan);

}  // namespace kelvara::core::soil_models::detail
