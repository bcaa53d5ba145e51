// Internal to the profile module: the lock of the process-wide property
// memo, which also guards each profile's own cached quadruple.
#pragma once

#include <mutex>

namespace kelvara::core::profil_baja::detail {

std::mutex& kunci_memo();

}  // namespace kelvara::core::profil_baja::detail
