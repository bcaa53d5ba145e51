// Facts about the running process that other layers read.
#pragma once

#include <optional>
#include <string>

namespace kelvara::app {

// Set by the entry before anything else: this process is the shipped
// program (so that child processes are started as this same executable).
bool shipped_program();
void mark_shipped_program();

// The full path of the running executable, as the system reports it.
const std::string& own_executable_path();
void record_own_executable_path();

// The fewest open descriptors the program starts with. A console export of
// a report with figures holds some fifteen at once, the window more (its
// display, pipe and log, and a wake-up for each thread's event loop); a
// descriptor refused to Qt or GLib ends the process in an abort, so the
// start keeps a wide margin above that.
inline constexpr unsigned long LEAST_DESCRIPTORS = 128;

// Raises the soft limit of open descriptors to the hard one, as servers do
// at start; the line that refuses the start when even that is below
// LEAST_DESCRIPTORS (a descriptor that cannot be opened ends the program
// in a libraries' abort, not in words), else nothing.
std::optional<std::string> open_descriptor_room();

}  // namespace kelvara::app
