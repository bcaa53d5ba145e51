// Reading a user's file whole, as bytes.
#pragma once

#include <string>

namespace kelvara::core::file_safety {

// The whole content of the file at path. A failed open or read raises the
// OSError kind of its error number naming path (FileNotFoundError,
// PermissionError, IsADirectoryError, ...); the file is closed on every
// path out. A path holding a NUL character is refused with ValueError
// "embedded null byte", as the system would read another file.
std::string read_whole_file(const std::string& path);

}  // namespace kelvara::core::file_safety
