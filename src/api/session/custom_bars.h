// Whether a project's results depend on the user's custom rebar catalogue:
// a section names a bar that is neither a standard US bar nor the sentinel
// of hand-entered dimensions, in its longitudinal or transverse bar size or
// in a row of its bar layout. The rebar command and the window's custom
// rebar editor both ask it before discarding results after a change of the
// catalogue.
#pragma once

#include "core/project/records.h"

namespace kelvara::api {

bool project_uses_custom_bars(const core::Project& project);

}  // namespace kelvara::api
