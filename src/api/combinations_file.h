// The LRFD combinations file (.lrfdc): the project's load combinations on
// their own, so that they pass between projects. The window's Save and Load
// LRFD Combos and the combos command both use these, so files pass between
// the two in both directions.
//
// Written: a UTF-8 JSON object {"lrfd_combinations": [...]} indented by two
// blanks, non-ASCII characters as they are, each combination the stored
// form of its record. Read: a byte-order mark is allowed, and the top level
// may also be a bare list of combination objects.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/project/records.h"

namespace kelvara::api {

inline constexpr std::string_view INVALID_COMBINATIONS_FILE =
    "File does not contain a valid list of LRFD combinations.";

// The file's text; "\n" line ends (the writer turns them into the
// platform's own) and no line feed after the final brace.
std::string combinations_text(const std::vector<core::LRFDCase>& combinations);

// Writes the file through the atomic writer; its errors pass through and
// the old file stays.
void write_combinations_file(const std::string& path, const std::vector<core::LRFDCase>& combinations);

// The combinations of a file's bytes, in file order: keys that are no
// fields are dropped and missing fields keep their defaults. ValueError
// INVALID_COMBINATIONS_FILE for bytes that are not UTF-8 JSON text, for a
// top level that is not a list (after taking the member
// "lrfd_combinations" of an object that has one) and for a list holding
// anything but objects. An empty list gives no combinations.
std::vector<core::LRFDCase> read_combinations(std::string_view bytes);

// Keeps the first combinations the analysis takes (100; the run's check
// refuses more) and returns how many were read. Then the reply of a load:
// "Loaded N LRFD combinations: path", or, when some were left out, "Loaded
// 100 of the N LRFD combinations (up to 100 are allowed): path".
std::size_t keep_allowed_combinations(std::vector<core::LRFDCase>& combinations);
std::string loaded_combinations_text(std::size_t kept, std::size_t read, const std::string& path);

}  // namespace kelvara::api
