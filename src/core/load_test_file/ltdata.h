// The lateral load-test data file (.LTData): per load level the measured
// pile-head deflection and shear and, optionally, measured profiles of
// bending moment and of deflection against depth.
//
// A small Latin-1 text file. Line 1 names the unit system by its code, line
// 2 the number of levels; each level is a level line followed by a moment
// block and a deflection block, each a count line and that many rows. The
// numbers of a line stand before its first colon; the rest is comment.
// The file is written in the project's unit system; reading converts it
// into the project's, feet to inches for US depths included.
//
// The values only accompany the computed results in drawings; they take no
// part in any computation. Nothing here keeps state.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/project/records.h"

namespace kelvara::core::load_test_file {

// Inches per foot.
inline constexpr double IN_PER_FT = 12.0;

namespace detail {
// The code of line 1 for a unit system ("US" 1, "SI" 2), or nullopt for a
// system the file format has no code for.
std::optional<int> system_code(std::string_view system_of_units);
}  // namespace detail

// The factors by which a value of a file in file_units is multiplied to
// give the value in a project of project_units: "length" (deflections),
// "depth", "force" (shear) and "moment".
struct ConversionFactors {
    double length = 1.0;
    double depth = 1.0;
    double force = 1.0;
    double moment = 1.0;
};

namespace detail {
ConversionFactors conversion_factors(std::string_view file_units, std::string_view project_units);
}  // namespace detail

// --- Reading ----------------------------------------------------------------

namespace detail {
// The numbers of one line (Latin-1 bytes): those before its first colon,
// separated by white space or commas; tokens that are no decimal number are
// skipped. A number beyond the range of a double reads as an infinity.
std::vector<double> parse_numbers(std::string_view line);
}  // namespace detail

// A count read from the file: v when it is a finite whole number of 0 or
// more, else ValueError "<subject> must be a whole number >= 0, got <v:g>".
// The count stays a double, so a count too large for any integer type is
// still exact and can be printed in full.
double count_value(double v, const std::string& subject);

// Reads a load-test data file into the levels of a project in project_units
// and the file's own unit system ("US" or "SI"). A failed open or read
// raises its OSError kind unchanged; every fault of the content is a
// ValueError naming the line, level or row concerned.
std::pair<std::vector<LoadTestLevel>, std::string> read_input(const std::string& path,
                                                       std::string_view project_units = "SI");

// The same for the file's content in memory.
std::pair<std::vector<LoadTestLevel>, std::string> read_contents(std::string_view contents,
                                                           std::string_view project_units = "SI");

// --- Writing ----------------------------------------------------------------

namespace detail {
// v in scientific notation with fourteen decimals and a signed four-digit
// exponent: 5.43700000000000E-0002. ValueError "not a finite number: <v>"
// for an infinity or nan.
std::string format_e(double v);

// The file's text for levels in project_units: every line built and ended
// by CR LF. ValueError for a value that cannot be written (naming its level
// or row) and for a unit system other than "SI" and "US".
std::string file_contents(const std::vector<LoadTestLevel>& levels, std::string_view project_units = "SI");
}  // namespace detail

// Writes levels, stored in the base units of project_units, as a load-test
// data file at path. Every line is built before the disk is touched, so a
// value that cannot be written leaves the folder as it was; the file is
// then put in place atomically with the file error texts of write_atomically.
// A file larger than reading takes (file_safety::LOAD_TEST_FILE) raises
// ValueError naming the limit, and nothing is written.
void write_contents(const std::string& path, const std::vector<LoadTestLevel>& levels, std::string_view project_units = "SI");

}  // namespace kelvara::core::load_test_file
