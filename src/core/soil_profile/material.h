// Small readers and copies of soil materials shared by the soil queries.
#pragma once

#include <string_view>

#include "core/base/value.h"
#include "core/soil_profile/layer_table.h"

namespace kelvara::core::soil_profile {

// A parameter as a number: a missing key, None, zero, false or an empty
// text count as 0.0; anything else goes through the float() conversion,
// whose error reaches the caller.
double param_number(const Map& p, std::string_view key);

// A copy of mat with every field equal except params.
MatRef with_params(const SoilMaterial& mat, Map params);

// The model key of a material, empty for none.
inline std::string_view model_of(const MatRef& m) { return m ? std::string_view(m->model_key) : std::string_view(); }

// Whether a row's material continues the file layer of the row above.
inline bool continues_layer(const MatRef& m) { return m && m->is_split_continuation(); }

}  // namespace kelvara::core::soil_profile
