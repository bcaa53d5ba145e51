// The interactive prompt of `kelvara shell`.
#pragma once

#include <optional>
#include <string>

#include "app/console_commands.h"

namespace kelvara::app {

// Opens the project when one is given (already quoted for the command
// language), then reads and runs one line at a time until a word that
// leaves, the end of input or an interrupt while waiting. Returns 0.
int run_shell(ConsoleCommands& session, const std::optional<std::string>& quoted_project);

}  // namespace kelvara::app
