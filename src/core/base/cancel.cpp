#include "core/base/cancel.h"

namespace kelvara::core {

CancelEvent CANCEL_EVENT;

}  // namespace kelvara::core
