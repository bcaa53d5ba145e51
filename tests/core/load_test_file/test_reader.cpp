// Reading load-test data files: numbers of a line, counts, unit factors,
// the layout with its optional blocks, and every fault of a file's content.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/load_test_file/ltdata.h"
#include "core/units/units.h"
#include "support/temp_dir.h"

namespace kelvara::core::load_test_file {
namespace {

using Levels = std::vector<LoadTestLevel>;

// Takes shear first and deflection second, the reverse of a level line in the file. The file line
// "1 10" therefore corresponds to level(10, 1).
LoadTestLevel level(double shear, double deflection, std::vector<CurvePoint> moment = {},
                    std::vector<CurvePoint> defl = {}) {
    LoadTestLevel l;
    l.x = shear;
    l.y = deflection;
    l.moment = std::move(moment);
    l.deflection = std::move(defl);
    return l;
}

// Turns the outcome of a read into text, so that a table can compare messages. A read that
// succeeds gives a sentence no case expects, and an exception other than ValueError escapes and
// fails the test.
std::string fault(const std::string& contents, std::string_view system_of_units = "SI") {
    try {
        read_contents(contents, system_of_units);
    } catch (const ValueError& e) {
        return e.what();
    }
    return "(read without a fault)";
}

TEST(LtDataNumbers, OnlyDecimalTokensBeforeTheColonCount) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::string line;
        std::vector<double> numbers;
    };
    // A token counts whole or not at all: of "1_000 0x10 1e . e5 --1 1.2.3 12" only 12 is left,
    // with no leading part of a bad token rescued. Overflow to infinity and NaN are accepted at
    // this stage; read_contents refuses them later, where it can name the level. The white-space
    // literal is split because a hex escape would otherwise swallow the digits 7 and 9 that follow
    // it.
    const Case cases[] = {
        {" 5.43700000000000E-0002 1.00000000000000E+0004  : y(1), V(1)", {0.05437, 10000.0}},
        {"3  : number of M vs. X values for Load 7", {3.0}},
        {"0,5 1000", {0.0, 5.0, 1000.0}},  // a comma always separates
        {"y= 0.5 V= 1000", {0.5, 1000.0}},
        {"+.5 5. -3e+2 2E-1", {0.5, 5.0, -300.0, 0.2}},
        {"inf -Infinity NaN", {inf, -inf, std::nan("")}},
        {"1e999 -1e999 1e-999", {inf, -inf, 0.0}},
        {"1_000 0x10 1e . e5 --1 1.2.3 12", {12.0}},
        {"\xA0" "7\t8\x1F" "9", {7.0, 8.0, 9.0}},  // Latin-1 white space
        {"no numbers here", {}},
        {"4 : 5 6 : 7", {4.0}},
    };
    for (const auto& c : cases) {
        const std::vector<double> got = load_test_file::detail::parse_numbers(c.line);
        // The sizes must agree before the loop runs, since it indexes the expected numbers by the
        // position in the result.
        ASSERT_EQ(got.size(), c.numbers.size()) << c.line;
        for (std::size_t k = 0; k < got.size(); ++k) {
            // NaN is unequal to itself, so it needs its own check.
            if (std::isnan(c.numbers[k])) EXPECT_TRUE(std::isnan(got[k])) << c.line;
            else EXPECT_EQ(got[k], c.numbers[k]) << c.line;
        }
    }
}

TEST(LtDataNumbers, CountsAreWholeNumbersOfZeroOrMore) {
    EXPECT_EQ(count_value(3.0, "n"), 3.0);
    EXPECT_EQ(count_value(0.0, "n"), 0.0);
    // This count is beyond the range of a 64-bit integer, so the value has to stay a double on its
    // way through.
    EXPECT_EQ(count_value(1e20, "n"), 1e20);
    // A fraction is refused however small: 1e-7 is not rounded to zero. The second member is the
    // number as the message prints it, for example -1 without a decimal part.
    const std::pair<double, std::string> refused[] = {
        {2.5, "2.5"}, {-1.0, "-1"}, {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"}, {std::nan(""), "nan"}, {1e-7, "1e-07"},
    };
    for (const auto& [v, text] : refused) {
        try {
            count_value(v, "the number of shear loads");
            ADD_FAILURE() << text;
        } catch (const ValueError& e) {
            EXPECT_EQ(std::string(e.what()), "the number of shear loads must be a whole number >= 0, got " + text);
        }
    }
}

TEST(LtDataFactors, FollowTheTwoSystems) {
    const double L = *units::si_to_us("length");
    const double F = *units::si_to_us("force");
    const double M = *units::si_to_us("moment");
    struct Case {
        const char* file;
        const char* project;
        double length, depth, force, moment;
    };
    // Depth has its own factor because US files give it in feet while a US project works in
    // inches. Ten feet become 10·12 = 120 even when file and project are both US and the other
    // factors are 1. From SI to US a depth is scaled like a length.
    const Case cases[] = {
        {"US", "US", 1.0, 12.0, 1.0, 1.0},
        {"SI", "SI", 1.0, 1.0, 1.0, 1.0},
        {"SI", "US", L, 1.0 * L, F, M},
        {"US", "SI", 1.0 / L, 12.0 * (1.0 / L), 1.0 / F, 1.0 / M},
    };
    for (const auto& c : cases) {
        const ConversionFactors f = load_test_file::detail::conversion_factors(c.file, c.project);
        // These comparisons are exact, so the expected values are spelled out with the same
        // operations in the same order.
        EXPECT_EQ(f.length, c.length) << c.file << c.project;
        EXPECT_EQ(f.depth, c.depth) << c.file << c.project;
        EXPECT_EQ(f.force, c.force) << c.file << c.project;
        EXPECT_EQ(f.moment, c.moment) << c.file << c.project;
    }
    // Not the double nearest to 0.3048: the order of the operations binds.
    EXPECT_EQ(load_test_file::detail::conversion_factors("US", "SI").depth, 0.30479999999999996);
    EXPECT_NE(load_test_file::detail::conversion_factors("US", "SI").depth, 0.3048);
}

// One level with two moment rows and no deflection rows; the count line of 0 stands in for the
// empty block. Several tests below derive their input or their expected levels from this text, so
// a change here reaches them too.
const std::string US_EXAMPLE =
    "1  : US Customary Units\r\n"
    "1  : number of shear loads\r\n"
    " 5.00000000000000E-0001 1.00000000000000E+0004  : y(1), V(1)\r\n"
    "2  : number of M vs. X values for Load 1\r\n"
    " 0.00000000000000E+0000 0.00000000000000E+0000  : X(1) ft, M(1) in-lbs\r\n"
    " 1.00000000000000E+0001 1.20000000000000E+0005  : X(2) ft, M(2) in-lbs\r\n"
    "0  : No lateral deflection data\r\n";

TEST(LtDataRead, UsFileIntoUsProjectTurnsFeetIntoInches) {
    const auto [levels, system_of_units] = read_contents(US_EXAMPLE, "US");
    EXPECT_EQ(system_of_units, "US");
    // Only the depth changes: 10 ft becomes 120 in. Shear, deflection and moment already have the
    // project's units.
    EXPECT_EQ(levels, (Levels{level(10000.0, 0.5, {{0.0, 0.0}, {120.0, 120000.0}})}));
}

TEST(LtDataRead, UsFileIntoSiProjectConvertsEveryQuantity) {
    const auto [levels, system_of_units] = read_contents(US_EXAMPLE, "SI");
    // The second member of the result names the system of the file, not the one the values were
    // converted to.
    EXPECT_EQ(system_of_units, "US");
    const ConversionFactors f = load_test_file::detail::conversion_factors("US", "SI");
    EXPECT_EQ(levels, (Levels{level(10000.0 * f.force, 0.5 * f.length,
                                    {{0.0, 0.0}, {10.0 * f.depth, 120000.0 * f.moment}})}));
}

TEST(LtDataRead, SiFileWithBothProfiles) {
    const std::string contents =
        "2  : SI Units\r\n2  : number of shear loads\r\n"
        " 1.0E-3 50  : y(1), V(1)\r\n1  : rows\r\n 3 12.5  : X(1) m, M(1) kN-m\r\n"
        "2  : rows\r\n 0 1e-3  : X(1)m, y(1) m\r\n 3 0  : X(2)m, y(2) m\r\n"
        " 2.0E-3 100  : y(2), V(2)\r\n0  : No bending moment data\r\n0  : No lateral deflection data\r\n";
    const auto [levels, system_of_units] = read_contents(contents, "SI");
    EXPECT_EQ(system_of_units, "SI");
    // The second level has two zero counts, so both its profiles come back empty.
    EXPECT_EQ(levels, (Levels{level(50.0, 1e-3, {{3.0, 12.5}}, {{0.0, 1e-3}, {3.0, 0.0}}), level(100.0, 2e-3)}));
}

TEST(LtDataRead, UnitLineAndEmptyFiles) {
    EXPECT_EQ(read_contents("2\n0\n").first, Levels{});
    EXPECT_EQ(read_contents("2\n0\n").second, "SI");
    EXPECT_EQ(read_contents("1\n0\n").second, "US");
    // The unit code is the first number on the line, compared by value. Other notations of 1 are
    // therefore accepted, and further numbers such as the 7 in "1, 7" are ignored.
    for (const char* first : {"1.0", "1e0", "+1", "1 2 : comment", "1, 7"})
        EXPECT_EQ(read_contents(std::string(first) + "\n0\n").second, "US") << first;
    EXPECT_EQ(read_contents("2.0e0\n0.0\n").second, "SI");
}

// The layout's optional parts: a level ends where its next line is no
// count line.
TEST(LtDataRead, MissingBlocksAndStrayLines) {
    struct Case {
        const char* what;
        std::string contents;
        Levels levels;
    };
    // After a level line, a line with exactly one number is a count and a line with two starts the
    // next level. So "3 5" is read as deflection 3 and shear 5, not as a block of three rows.
    // Blocks go by position, not by label: a lone block is the moment profile even when its label
    // speaks of y. Once the announced number of levels is complete, the remaining lines are not
    // looked at.
    const Case cases[] = {
        {"level line after level line", "2\n2\n 1 10\n 2 20\n", {level(10, 1), level(20, 2)}},
        {"moment block then next level", "2\n2\n 1 10\n1\n 0 5\n 2 20\n",
         {level(10, 1, {{0, 5}}), level(20, 2)}},
        {"a lone block is the moment profile", "2\n1\n 1 10\n1 : X(1)m, y(1) m\n 4 0.01\n",
         {level(10, 1, {{4, 0.01}})}},
        {"two numbers make no count line", "2\n2\n 1 10\n3 5\n", {level(10, 1), level(5, 3)}},
        {"lines after the last level", "2\n1\n 1 10\n0\n0\n 9 9\nanything\n", {level(10, 1)}},
        {"counts in other notations", "2\n1e0\n 1 10\n3.0\n 1 1\n 2 2\n 3 3\n1E0\n 5 5\n",
         {level(10, 1, {{1, 1}, {2, 2}, {3, 3}}, {{5, 5}})}},
        {"extra numbers on level and row lines", "2\n1\n 1 10 99\n1\n 2 3 4 5\n", {level(10, 1, {{2, 3}})}},
    };
    for (const auto& c : cases) EXPECT_EQ(read_contents(c.contents).first, c.levels) << c.what;
}

// Blank lines anywhere and any of the line ends give the same levels.
TEST(LtDataRead, BlankLinesAndLineEndsDoNotMatter) {
    const Levels expected = read_contents(US_EXAMPLE, "US").first;
    std::string lf, cr, mixed, blanks;
    for (char c : US_EXAMPLE) {
        // Dropping the carriage returns first leaves one newline per line, which the variants then
        // replace with other line ends.
        if (c == '\r') continue;
        lf += c;
        cr += c == '\n' ? '\r' : c;
    }
    int n = 0;
    for (char c : lf) {
        const bool end = c == '\n';
        if (!end) {
            mixed += c;
            blanks += c;
            continue;
        }
        static const char* const ends[] = {"\n", "\r", "\r\n", "\v", "\f", "\x1c", "\x1d", "\x1e", "\x85"};
        mixed += ends[n++ % 9];
        // One line end turns into three: the real one, a line holding only a space, a tab and a
        // Latin-1 no-break space, and an entirely empty line. Blank must therefore mean white
        // space only, not just zero length.
        blanks += "\r\n \t\xA0\r\n\n";
    }
    for (const std::string& contents : {lf, cr, mixed, "\n\n" + blanks}) EXPECT_EQ(read_contents(contents, "US").first, expected);
}

TEST(LtDataRead, FaultsNameTheirLineLevelOrRow) {
    struct Case {
        std::string contents;
        std::string message;
        const char* system_of_units = "SI";
    };
    // Messages quote the line as it stood in the file, before conversion, and number levels and
    // rows from 1. The huge counts 1e30 and 1e20 must end as ordinary faults about missing lines,
    // so a count may not be used to reserve memory up front. Its digits are written out in full,
    // and one row takes the singular. The 1e305 case needs the US project: the same moment stays
    // finite in an SI one.
    const Case cases[] = {
        {"", "load test data file is empty"},
        {" \r\n\t\n\n", "load test data file is empty"},
        {"1  : US Customary Units\r\n", "load test data file is empty"},
        {"US Customary Units\n0\n",
         "first line must give the unit system (1 = US, 2 = SI): 'US Customary Units'"},
        {"3  : metric\n0\n", "first line must give the unit system (1 = US, 2 = SI): '3  : metric'"},
        {"2\nnone : number of shear loads\n",
         "second line must give the number of shear loads: 'none : number of shear loads'"},
        {"2\n2.5\n", "the number of shear loads must be a whole number >= 0, got 2.5"},
        {"2\n-1\n", "the number of shear loads must be a whole number >= 0, got -1"},
        {"2\ninf\n", "the number of shear loads must be a whole number >= 0, got inf"},
        {"2\nnan\n", "the number of shear loads must be a whole number >= 0, got nan"},
        {"2\n2\n 1 2\n", "file ends before load level 2"},
        {"2\n1e30\n", "file ends before load level 1"},
        {"2\n1\n 5  : y(1), V(1)\n", "load level 1: expected deflection and shear, got ' 5  : y(1), V(1)'"},
        {"2\n1\n nan 5\n", "load level 1: values must be finite numbers, got ' nan 5'"},
        {"2\n1\n 1 1e999\n", "load level 1: values must be finite numbers, got ' 1 1e999'"},
        {"2\n1\n 1 2\n2.5\n", "load level 1: the number of moment rows must be a whole number >= 0, got 2.5"},
        {"2\n1\n 1 2\n0\n-1\n", "load level 1: the number of deflection rows must be a whole number >= 0, got -1"},
        {"2\n2\n 1 2\n0\n0\n 1 2\n5\n 1 1\n 2 2\n 3 3\n", "load level 2: the moment data ends after 3 of 5 rows"},
        {"2\n1\n 1 2\n0\n1\n", "load level 1: the deflection data ends after 0 of 1 row"},
        {"2\n1\n 1 2\n1e20\n 1 1\n", "load level 1: the moment data ends after 1 of 100000000000000000000 rows"},
        {"2\n1\n 1 2\n2\n 1 1\n 7 : X(2)\n", "load level 1: bad moment row ' 7 : X(2)'"},
        {"2\n1\n 1 2\n0\n1\n 1 inf\n", "load level 1, deflection row 1: values must be finite numbers, got ' 1 inf'"},
        // Finite in the file, beyond the double range once converted.
        {"2\n1\n 1 2\n1\n 1 1e305\n", "load level 1, moment row 1: values must be finite numbers, got ' 1 1e305'",
         "US"},
        // The quoted form: double quotes around a single quote, escapes for
        // tab and the characters that do not print.
        {"2\n1\n it's 1\n", "load level 1: expected deflection and shear, got \" it's 1\""},
        {"2\n1\n\xE9\t5\xAD\x7F\\\n", "load level 1: expected deflection and shear, got 'é\\t5\\xad\\x7f\\\\'"},
    };
    for (const auto& c : cases) EXPECT_EQ(fault(c.contents, c.system_of_units), c.message) << c.contents;
}

// Editors that save as UTF-8 put a byte-order mark first; such a file reads
// as the same file without it.
TEST(LtDataRead, LeadingUtf8ByteOrderMarkIsDropped) {
    const auto [levels, system_of_units] = read_contents("\xEF\xBB\xBF" + US_EXAMPLE, "US");
    EXPECT_EQ(system_of_units, "US");
    EXPECT_EQ(levels, read_contents(US_EXAMPLE, "US").first);
    // Only at the very start: elsewhere its bytes are Latin-1 characters.
    EXPECT_EQ(fault("\n\xEF\xBB\xBF" "x\n0\n"),
              "first line must give the unit system (1 = US, 2 = SI): '\xC3\xAF\xC2\xBB\xC2\xBFx'");
}

TEST(LtDataRead, FileFaultsAreTheSystemsErrors) {
    kelvara::testing::TempDir dir;
    // Problems with opening the path have their own exception types, apart from the ValueError
    // used for a file's content, so a caller can tell them apart.
    EXPECT_THROW(read_input((dir / "missing.LTData").string()), FileNotFoundError);
    EXPECT_THROW(read_input(dir.str()), IsADirectoryError);
    kelvara::testing::write_file(dir / "ok.LTData", US_EXAMPLE);
    EXPECT_EQ(read_input((dir / "ok.LTData").string(), "US").first, read_contents(US_EXAMPLE, "US").first);
}

}  // namespace
}  // namespace kelvara::core::load_test_file
