// The road from process start to one front end.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvara::app {

// The six words that select the headless command line, as first argument only.
inline constexpr const char* SUBCOMMANDS[] = {"run", "check", "exec", "script", "shell", "mcp"};

// The process's arguments after the program name.
std::vector<std::string> process_arguments(int argc, char** argv);

// Dispatches on the first argument and returns the exit code: 0 success,
// 1 failure, 2 wrong usage, 3 a run with an unsolved load case.
int main_entry(std::optional<std::vector<std::string>> argv = std::nullopt);

// Standard streams that are pipes or files carry UTF-8.
void utf8_if_piped();

}  // namespace kelvara::app
