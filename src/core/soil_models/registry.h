// The p-y soil models a soil material can use: for each model its key, its
// label in the model list, its category and the ordered input fields.
//
// The registry is the table of the soil laws (laws/, one class per law):
// one object of each, built once on first use, never changed afterwards.
// Every model holds its own FieldSpec records, so code may tell the owner
// of a field by its address.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/value.h"
#include "core/fieldspec/fieldspec.h"
#include "core/soil_models/soil_law.h"
#include "core/soil_models/traits.h"

namespace kelvara::core::soil_models {

using fieldspec::TypeSpec;

inline constexpr std::string_view CLAY = "Clay";
inline constexpr std::string_view SAND = "Sand";
inline constexpr std::string_view ROCK = "Rock";
inline constexpr std::string_view SPECIAL = "Special";

// The largest number of soil layers in one profile; published here, enforced
// elsewhere.
inline constexpr int MAX_LAYERS = 40;

// The 21 laws in the order of the model list.
const std::vector<const SoilLaw*>& laws();

// The law with that key; nullptr for a key that names no law, so a caller
// that must reject unknown keys tests the answer (get() instead falls back
// to the first model).
const SoilLaw* law(std::string_view key);

// The law whose traits say the layering stands in with it.
const SoilLaw& layering_proxy_law();

// The 21 models in the order of the model list: the laws' specs.
const std::vector<TypeSpec>& SOIL_MODELS();

// The model with that key; a key that names no model gives the first model
// (soft_clay). Callers that must reject unknown keys test the key themselves.
const TypeSpec& get(std::string_view key);

// (key, label) of every model, in list order.
std::vector<std::pair<std::string, std::string>> labels();

// A new map of every field key of get(key) to its default, in field order.
Map default_params(std::string_view key);

// The category of get(key): "Clay" for a key that names no model.
const std::string& category(std::string_view key);

}  // namespace kelvara::core::soil_models
