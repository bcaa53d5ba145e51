// Fields of the project records that follow other fields: a section's top
// and bottom follow the section lengths, a layer's bottom depth the layer
// thicknesses, and the six load-scope flags of the options the load tables
// that hold rows. A value typed for one of them would be replaced or
// ignored, so an edit that gives one refuses it, naming what it follows
// and what to change instead; a value equal to the derived one passes. The
// edit that changes what they follow brings them along in its own undo
// step, so that no run, check or save has to.
#pragma once

#include <vector>

#include "api/session_types.h"
#include "core/project/records.h"

namespace kelvara::api {

// Throws CommandError for the first derived field that the plan gives a
// value other than the one `candidate` (the validated project the plan
// would publish) derives for it. `current` is the project before the plan.
void refuse_typed_derived(const core::Project& current, const core::Project& candidate, const SetPlan& plan);

// Brings the derived fields of `changed` in step after an edit that found
// the layers `layers_before`: the load-scope flags follow the tables; a layer's bottom depth
// that agreed with the thicknesses before the edit and no longer does is
// dropped (the thicknesses alone place the layer). A bottom depth that
// never agreed (an imported file's) is left as it was read.
void keep_derived_in_step(const std::vector<core::Layer>& layers_before, core::Project& changed);

}  // namespace kelvara::api
