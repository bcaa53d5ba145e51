// The LRFD combinations file (.lrfdc): the project's load combinations on
// their own, so that they pass between projects. The window's Save and Load
// LRFD Combos and the combos command both use these, so files pass between
// the two in both directions.
//
// Written: a UTF-8 JSON object {"lrfd_combinations": [...]} indented by two
// blanks, non-ASCII characters as they are, each combination the stored
// form of its record. Read: a byte-order mark is allowed, and the top level
// may also be a bare list of combination objects. Reading is done here
// only, so that the window and the console accept and refuse the same files
// with the same words.
#pragma once

#include <exception>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/errors.h"
#include "core/project/records.h"

namespace kelvara::api {

inline constexpr std::string_view INVALID_COMBINATIONS_FILE =
    "File does not contain a valid list of LRFD combinations.";

// The file's text; "\n" line ends (the writer turns them into the
// platform's own) and no line feed after the final brace.
std::string combinations_text(const std::vector<core::LRFDCase>& combinations);

// Combinations that reading would not give back whole: more than loading
// keeps (keep_allowed_combinations), or a text beyond the read limit of a
// combinations file. The sentence names the limit and says nothing was
// saved.
class CombinationsBeyondLimit : public core::ValueError {
public:
    using core::ValueError::ValueError;
};

// Writes the file through the atomic writer; its errors pass through and
// the old file stays. Combinations that could not be read back whole raise
// CombinationsBeyondLimit before anything is written.
void write_combinations_file(const std::string& path, const std::vector<core::LRFDCase>& combinations);

// The combinations of a file's bytes, in file order: keys that are no
// fields are dropped and missing fields keep their defaults. Bytes that
// are not UTF-8 or not JSON raise CombinationsTextFault naming the place;
// a top level that is not a list (after taking the member
// "lrfd_combinations" of an object, which must have one), a list holding
// anything but objects, and nesting too deep raise ValueError
// INVALID_COMBINATIONS_FILE followed by a sentence naming what fails where.
// A field given a value its record cannot hold as it stands (a text or null
// for a factor, a number for the name) or a number that is not finite
// raises InvalidCombination naming every such member: taking a default
// instead would analyse factors the file does not hold, and a non-finite
// one would make the project unreadable once saved. Values a combination
// can hold are kept unchanged, even where the model check will refuse them
// (a number of load factors other than 0 or 13); refused_combinations names
// those. An empty list gives no combinations.
std::vector<core::LRFDCase> read_combinations(std::string_view bytes);

// Its text: one line "<member> (line L): <what is required>" per refused
// member, the member named by its path in the file.
class InvalidCombination : public core::ValueError {
public:
    using core::ValueError::ValueError;
};

// Bytes that are not UTF-8 or not JSON. Its text follows the file's name and
// says where: "is not UTF-8 text (byte 0xe9 at line 3, column 14, in
// lrfd_combinations[0].name)."
class CombinationsTextFault : public core::ValueError {
public:
    using core::ValueError::ValueError;
};

// What the input check refuses in combinations read from bytes, and a
// resistance factor outside (0, 1], which no design has, one line
// "<member> (line L): <reason>" per fault, the member named by its path in
// the file (the text of an InvalidCombination); empty when every one can be
// taken.
std::string refused_combinations(std::string_view bytes, const std::vector<core::LRFDCase>& combinations);

// What a load refuses beside what reading refuses: what a command's edit
// would refuse (refused_combinations: the console's load), or only the
// resistance factors no design has (the window's, whose table holds the
// other values as they are).
enum class Refusing { what_an_edit_refuses, factors_no_design_has };

// The combinations a load takes from the file at path: read within the
// limit of a combinations file, the first 100 kept (`read` tells how many
// the file holds), InvalidCombination naming, with the file's places, the
// faults `refusing` names among those kept.
std::vector<core::LRFDCase> load_combinations_file(const std::string& path, std::size_t& read, Refusing refusing);

// The combinations of the file at path, read within the limit of a
// combinations file (file_safety/read_whole.h); its errors are those of the
// reading and of read_combinations.
std::vector<core::LRFDCase> read_combinations_file(const std::string& path);

// The one sentence for an error of read_combinations_file, naming the
// file: the read-error text of file_safety for an operating-system or
// decoding error, the parser's message after the file name for text that
// is not JSON, and otherwise the error's own text.
std::string combinations_read_error(const std::exception& e, const std::string& path);

// Keeps the first combinations the analysis takes (100; the run's check
// refuses more) and returns how many were read. Then the reply of a load:
// "Loaded N LRFD combinations: path", or, when some were left out, "Loaded
// 100 of the N LRFD combinations (up to 100 are allowed): path".
std::size_t keep_allowed_combinations(std::vector<core::LRFDCase>& combinations);
std::string loaded_combinations_text(std::size_t kept, std::size_t read, const std::string& path);

}  // namespace kelvara::api
