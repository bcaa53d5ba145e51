// The handlers of one family of commands, bound by name.
#include "api/handlers.h"

namespace kelvara::api {

std::span<const HandlerEntry> history_log_handlers() { return {}; }

}  // namespace kelvara::api
