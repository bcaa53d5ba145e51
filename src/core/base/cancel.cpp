#include "core/base/cancel.h"

namespace kelvara::core {

std::atomic<bool> BATAL{false};

}  // namespace kelvara::core
