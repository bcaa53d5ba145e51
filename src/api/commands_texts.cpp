// The handlers of one family of commands, bound by name.
#include "api/handlers.h"

namespace kelvara::api {

std::span<const HandlerEntry> text_handlers() { return {}; }

}  // namespace kelvara::api
