// An MCP tool call written as the text command that does the same thing, so
// that the shared command history and the window's command log read as one
// script whatever the front end. A call that has no command of its own is
// written as a comment line beginning with "# ".
#pragma once

#include <string>
#include <string_view>

#include "core/base/value.h"

namespace kelvara::api::mcp {

// The equivalent command of one call of the tool `tool` with its arguments
// (normally every parameter, completed with the defaults).
std::string equivalent_command(std::string_view tool, const core::Map& arguments);

// A text as one command-line word that reads back as the same text (see
// quoted_runs).
std::string quoted_word(std::string_view text);

// The entries of a map as name=value words joined by blanks, each value as
// the token the command reader reads back, or its JSON text where it has
// none; empty for none or an empty map.
std::string named_words(const core::Value& values);

// A value as a command word without quotes: a text unchanged, an integer in
// decimal, a real in shortest round-trip form with ".0" on whole values and
// the exponent form below 1e-4 and from 1e16 on ("1e-05", "1e+16").
std::string plain_word(const core::Value& value);

}  // namespace kelvara::api::mcp
