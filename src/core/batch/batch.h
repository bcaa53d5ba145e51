// The batch run's files: the list file that names the project files of a
// batch (one path per line) and the loading of one project file into a
// project of its own. Both front ends of the batch run (the Multi-File
// Analysis dialog and the batch command) use these.
//
// The paths of a list file are user input: they are returned as written and
// only ever opened as files to read; nothing here looks them up, runs them
// or lets them change what a caller does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/project/records.h"

namespace kelvara::core::batch {

inline constexpr std::string_view NOT_A_LIST =
    "The file is not a file list (a text file with one project path per line).";

// The text of a list file's bytes as UTF-8: UTF-16 after a UTF-16
// byte-order mark (undecodable code units become U+FFFD); else strict UTF-8
// without one leading byte-order mark; else, when that fails anywhere,
// Windows-1252 (its five undefined bytes become U+FFFD).
std::string decode(std::string_view raw_bytes);

namespace detail {
// One line without its outer white space and without one pair of double
// quotes that wraps it (and the white space inside that pair).
std::string strip_quotes(std::string_view s);
}  // namespace detail

// The paths of a list file, in file order: blank lines and lines starting
// with "#" are skipped, and a path may be wrapped in double quotes.
// ValueError NOT_A_LIST when a control character other than tab and the
// line ends occurs anywhere in the text.
std::vector<std::string> read_list(std::string_view raw_bytes);

// A new project from one project file of a batch, read and validated as
// opening the file would. TypeError "unsupported file type (Kelvara project
// files: *.kelv)" for a name that does not end in .kelv, .vdx or .json (any
// case), before anything is opened; the OSError kinds of a failed read;
// ValueError for text that is not UTF-8 or not JSON and for data that
// validation refuses ("Invalid project data:" ...).
Project load_project(const std::string& path);

}  // namespace kelvara::core::batch
