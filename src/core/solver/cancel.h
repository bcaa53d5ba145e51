// The solver answers the process-wide cancel request of the base layer.
#pragma once

#include "core/base/cancel.h"

namespace kelvara::core::solver {

using core::BATAL;
using core::CancelEvent;
using core::PESAN_BATAL;

}  // namespace kelvara::core::solver
