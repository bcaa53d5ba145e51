// Reading a user's file whole, as bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelvara::core::file_safety {

// The most a file of one kind may hold, and the kind as the message names
// it ("a project file"). Far above any real file of the kind; it stops a
// mistaken or hostile choice (a disk image, /dev/zero through a link) from
// filling the memory.
struct ReadLimit {
    std::size_t bytes;
    std::string_view kind;
};

inline constexpr std::size_t MEGABYTE = std::size_t{1} << 20;
// Measured, at both ends, on the file as the program writes it (two blanks
// an indent, every member and element on its own line), which takes about
// three times the bytes of the same project written compactly: what a
// compact file of the largest load tests that a window holds becomes once
// the program saves it must still fit.
inline constexpr ReadLimit PROJECT_FILE{256 * MEGABYTE, "a project file"};
inline constexpr ReadLimit FILE_LIST{4 * MEGABYTE, "a file list"};
inline constexpr ReadLimit COMBINATIONS_FILE{4 * MEGABYTE, "a combinations file"};
inline constexpr ReadLimit CATALOGUE_FILE{4 * MEGABYTE, "a catalogue file"};
inline constexpr ReadLimit LOAD_TEST_FILE{16 * MEGABYTE, "a load-test data file"};
// A file of commands, one a line: even one that sets every level of the
// largest load test a window holds, point by point, fits many times over.
inline constexpr ReadLimit COMMAND_FILE{16 * MEGABYTE, "a command file"};

// The bytes a text written as a user's file takes on disk, where the writer
// turns each line feed into the platform's line end: what the limit of its
// kind is measured against when the file is read back.
std::size_t stored_size(std::string_view text);
// The same of a text of so many bytes holding so many line feeds.
std::size_t stored_size(std::size_t bytes, std::size_t line_feeds);

// The whole content of the user's file at path, read by the one road every
// command takes:
// - only an ordinary file is read: a pipe, a device or a socket is refused
//   at once (it could block for ever or never end) with an OSError whose
//   description is NOT_A_FILE (target_file.h), a folder with the system's
//   IsADirectoryError; opening never waits;
// - a file larger than limit.bytes is refused, OSError with the description
//   "it is larger than N MB, the most <kind> may hold";
// - the file is reached as a write reaches its target (TargetFile::find):
//   a link another user may have put or pointed on the way is refused in
//   the writers' words, and while the thread is confined (path_guard.h)
//   the file is shown to the guard by where its folder, as held, really
//   lies, before a byte is read.
// A failed open or read raises the OSError kind of its error number naming
// path (FileNotFoundError, PermissionError, ...). A path holding a NUL
// character is refused with ValueError "embedded null byte", as the system
// would read another file. The file is closed on every path out.
std::string read_user_file(const std::string& path, const ReadLimit& limit);

// The whole content of a file the program keeps for the user (its
// catalogue, wherever the settings put it), read through open_private_file:
// a link at the name, anything but an ordinary file and a file of another
// user are refused with an OSError whose text is the refusal's sentence;
// the open never waits. Other failures and the limit as read_user_file.
std::string read_private_file(const std::string& path, const ReadLimit& limit);

// The same for the program's own files (its resources): neither limited
// nor confined, and only the NUL test.
std::string read_whole_file(const std::string& path);

// Whether a file the program writes with this text would be refused when
// read back under the limit: nullopt when it fits, else the clause "would
// take X.X MB, more than the N MB that <kind> may hold" for a writer's
// refusal. The size counted is the size on disk: with the platform's line
// ends for a text the writer writes as text, the bytes as they are for one
// it writes as bytes.
std::optional<std::string> beyond_read_limit(std::string_view text, const ReadLimit& limit, bool as_text = true);

}  // namespace kelvara::core::file_safety
