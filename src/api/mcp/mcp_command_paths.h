// The file words of an assistant's text command, read where the assistant
// works: the same line then names the same files whether this server runs
// it or hands it to a window whose working folder is another.
#pragma once

#include <string>
#include <string_view>

namespace kelvara::api::mcp {

// The line with each relative file word of its command made absolute
// against this process's working folder, by the reading the command gives
// it (a leading "~" stays for the commands that expand it: it means the
// same file in both places), and quoted as one word. The file words: the
// path of open, save, export and notes, the file of combos save and load,
// the files, patterns, list= and csv= of batch. Every other word, and a
// line that does not scan, is left as it is.
std::string command_with_absolute_paths(std::string_view line);

}  // namespace kelvara::api::mcp
