// Internal to the profile module: the lock of the process-wide property
// memo, which also guards each profile's own cached quadruple.
#pragma once

#include <mutex>

namespace kelvara::core::steel_profiles::detail {

std::mutex& memo_mutex();

}  // namespace kelvara::core::steel_profiles::detail
