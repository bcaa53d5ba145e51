// The headless command line: run, check, exec, script and shell drive one
// scripting session through the text command language; mcp is the MCP
// server's door.
#pragma once

#include <string>
#include <vector>

#include "api/text/reply.h"

namespace kelvara::app {

// argv begins with the subcommand word. Returns the exit code: 0 success,
// 1 a command failed or the input is invalid, 2 wrong usage or an
// unreadable command file, 3 a run with a load case without solution.
int cli_main(const std::vector<std::string>& argv);

// Whether a successful run reply lists a load case without a solution:
// a map in its "summary" whose "converged" is false.
bool run_left_a_case_unsolved(const api::Reply& run_reply);

}  // namespace kelvara::app
