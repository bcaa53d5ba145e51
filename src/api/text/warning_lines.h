// Which lines of command output are warning or error lines: the console
// prints them red, the window's command log paints them in the warning
// colour. A line that begins with a blank continues the line before it and
// takes its colour; that rule is the caller's, since it needs the line
// before.
#pragma once

#include <string_view>

namespace kelvara::api {

// After any white space, one of "! ", the words Warning, Error, WARNING or
// ERROR (not followed by a letter, digit or underscore of any script),
// "[WARNING]", "[ERROR]", "warning:" or "error:".
bool is_warning_line(std::string_view line);

}  // namespace kelvara::api
