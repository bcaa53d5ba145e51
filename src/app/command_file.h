// The command file of `kelvara script`: UTF-8 text, one command per line.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/utf8.h"

namespace kelvara::app {

// The lines of a text, cut at every line break str.splitlines() knows (LF,
// CR LF, CR, VT, FF, U+001C..U+001E, NEL, U+2028, U+2029); the breaks are
// dropped, and a break at the end makes no empty last line.
std::vector<std::string> split_lines(std::string_view text);

// The lines of a command file's text; a leading byte-order mark is dropped.
std::vector<std::string> command_lines(std::string_view text);

// Whether the bytes are UTF-8 as a strict decoder reads them (no overlong
// forms, no surrogates, nothing above U+10FFFF).
using core::is_utf8;

// The lines of the file, or the reason it cannot be read: one sentence for
// a file that cannot be opened or read (a device, a pipe, a socket or a
// folder, one larger than COMMAND_FILE, a refusal of the system's), a
// clause of its own for one that is not UTF-8.
struct Unreadable {
    std::string reason;
};
std::variant<std::vector<std::string>, Unreadable> read_command_file(const std::string& path);

}  // namespace kelvara::app
