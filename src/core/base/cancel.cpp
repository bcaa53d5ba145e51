#include "core/base/cancel.h"

namespace kelvara::core {

CancelEvent BATAL;

}  // namespace kelvara::core
