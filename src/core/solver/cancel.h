// The solver answers the process-wide cancel request of the base layer.
#pragma once

#include "core/base/cancel.h"

namespace kelvara::core::solver {

using core::CANCEL_EVENT;
using core::CancelEvent;
using core::CANCEL_MESSAGE;

}  // namespace kelvara::core::solver
