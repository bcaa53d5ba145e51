// The commands of the command language that the report layer serves. The
// command layer lies below this one, so a front end passes these handlers
// to each session it makes (api::Session::set_extra_handlers).
#pragma once

#include <span>

#include "api/commands/handler_families.h"

namespace kelvara::reports {

// inputtext
std::span<const api::HandlerEntry> report_handlers();

}  // namespace kelvara::reports
