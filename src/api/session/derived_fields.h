// Fields of the project records that follow other fields: a section's top
// and bottom follow the section lengths, a layer's bottom depth the layer
// thicknesses, and the six load-scope flags of the options the load tables
// that hold rows. A value typed for one of them would be replaced or
// ignored, so an edit that gives one refuses it, naming what it follows
// and what to change instead; a value equal to the derived one passes. The
// edit that changes what they follow brings them along in its own undo
// step (the load-scope flags), so that no run, check or save has to.
#pragma once

#include "api/session/session_types.h"
#include "core/project/records.h"

namespace kelvara::api {

// Throws CommandError for the first derived field that the plan gives a
// value other than the one `candidate` (the validated project the plan
// would publish) derives for it. `current` is the project before the plan.
void refuse_typed_derived(const core::Project& current, const core::Project& candidate, const SetPlan& plan);

// Brings the load-scope flags of `changed` in step with its tables after
// an edit, as part of that edit. (A layer's bottom depth is not touched: a
// file's value that disagrees with the thicknesses is left as read, and
// the analysis does not use it, so that the window and the commands store
// the same.)
void keep_derived_in_step(core::Project& changed);

}  // namespace kelvara::api
