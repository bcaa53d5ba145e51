// Facts about the running process that other layers read.
#pragma once

#include <string>

namespace kelvara::app {

// Set by the entry before anything else: this process is the shipped
// program (so that child processes are started as this same executable).
bool shipped_program();
void mark_shipped_program();

// The full path of the running executable, as the system reports it.
const std::string& own_executable_path();
void record_own_executable_path();

}  // namespace kelvara::app
