// Writing load-test data files: the number format, the layout in both unit
// systems, values that cannot be written, failed saves, and reading back.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/load_test_file/ltdata.h"
#include "support/temp_dir.h"

namespace kelvara::core::load_test_file {
namespace {

namespace fs = std::filesystem;
using Levels = std::vector<LoadTestLevel>;
using kelvara::testing::read_file;
using kelvara::testing::TempDir;
using kelvara::testing::write_file;

LoadTestLevel writer_level(double shear, double deflection, std::vector<CurvePoint> moment = {},
                    std::vector<CurvePoint> defl = {}) {
    LoadTestLevel l;
    l.x = shear;
    l.y = deflection;
    l.moment = std::move(moment);
    l.deflection = std::move(defl);
    return l;
}

// Directory iteration has no guaranteed order, so the names are sorted before they are compared.
// The tests use the list to show that a save leaves no extra file behind, whether it succeeds or
// fails.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets or clears the immutable flag, which makes the replace of a file
// refused as a file held open elsewhere is; false when the system refuses.
bool set_immutable(const std::string& p, bool on) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    // The current flags are read first and just one bit is changed, so the file's other attributes
    // are written back as they were.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        // Linux grants this change only to a process with the matching privilege and only on file
        // systems that support the flag. A refusal is therefore an expected outcome and is
        // returned, not reported as a failure.
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

TEST(LtDataNumberFormat, FourteenDecimalsAndAFourDigitExponent) {
    // Fourteen decimals make fifteen significant digits, and the exponent has a sign and at least
    // four digits, as in E+0300. Negative zero keeps its sign. Rounding works on the stored binary
    // value: the double nearest to 9.999999999999995 is about 9.9999999999999947, so it goes down
    // to 9.99999999999999 and not up to 10. The smallest positive double is written with its real
    // digits, 4.94065645841247E-0324.
    const std::pair<double, const char*> cases[] = {
        {0.05437, "5.43700000000000E-0002"},  {10000.0, "1.00000000000000E+0004"},
        {-2.5, "-2.50000000000000E+0000"},    {0.0, "0.00000000000000E+0000"},
        {-0.0, "-0.00000000000000E+0000"},    {1e300, "1.00000000000000E+0300"},
        {1.0 / 3.0, "3.33333333333333E-0001"}, {5e-324, "4.94065645841247E-0324"},
        {0.5, "5.00000000000000E-0001"},      {9.999999999999995, "9.99999999999999E+0000"},
        {-1.7976931348623157e308, "-1.79769313486232E+0308"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(load_test_file::detail::format_e(v), text) << v;
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, const char*> refused[] = {{inf, "inf"}, {-inf, "-inf"}, {std::nan(""), "nan"}};
    for (const auto& [v, text] : refused) {
        try {
            load_test_file::detail::format_e(v);
            ADD_FAILURE() << text;
        } catch (const ValueError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("not a finite number: ") + text);
        }
    }
}

TEST(LtDataWrite, UsLayoutWritesDepthsInFeet) {
    const Levels levels{writer_level(10000.0, 0.5, {{0.0, 0.0}, {120.0, 120000.0}})};
    // The depth of 120 in is written as 120/12 = 10 ft, while moments, shear and deflection keep
    // their numbers.
    EXPECT_EQ(load_test_file::detail::file_contents(levels, "US"),
              "1  : US Customary Units\r\n"
              "1  : number of shear loads\r\n"
              " 5.00000000000000E-0001 1.00000000000000E+0004  : y(1), V(1)\r\n"
              "2  : number of M vs. X values for Load 1\r\n"
              " 0.00000000000000E+0000 0.00000000000000E+0000  : X(1) ft, M(1) in-lbs\r\n"
              " 1.00000000000000E+0001 1.20000000000000E+0005  : X(2) ft, M(2) in-lbs\r\n"
              "0  : No lateral deflection data\r\n");
}

TEST(LtDataWrite, SiLayoutWithBothBlocksAndAnEmptyLevel) {
    const Levels levels{writer_level(50.0, 0.001, {{3.0, 12.5}}, {{0.0, 0.001}, {3.0, 0.0}}), writer_level(100.0, 0.002)};
    // The comparison covers labels, spacing and line ends byte for byte. A level line gives
    // deflection before shear, and the label of the deflection count reads like that of the moment
    // count. An empty profile is written as a count of 0 and not left out, because the reader
    // tells the two blocks apart by their order.
    EXPECT_EQ(load_test_file::detail::file_contents(levels, "SI"),
              "2  : SI Units\r\n"
              "2  : number of shear loads\r\n"
              " 1.00000000000000E-0003 5.00000000000000E+0001  : y(1), V(1)\r\n"
              "1  : number of M vs. X values for Load 1\r\n"
              " 3.00000000000000E+0000 1.25000000000000E+0001  : X(1) m, M(1) kN-m\r\n"
              "2  : number of M vs. X values for Load 1\r\n"
              " 0.00000000000000E+0000 1.00000000000000E-0003  : X(1)m, y(1) m\r\n"
              " 3.00000000000000E+0000 0.00000000000000E+0000  : X(2)m, y(2) m\r\n"
              " 2.00000000000000E-0003 1.00000000000000E+0002  : y(2), V(2)\r\n"
              "0  : No bending moment data\r\n"
              "0  : No lateral deflection data\r\n");
    // US deflection rows carry their own unit pieces.
    EXPECT_NE(load_test_file::detail::file_contents({writer_level(1, 1, {}, {{12, 1}})}, "US").find(" 1.00000000000000E+0000 1.00000000000000E+0000  : "
                                                             "X(1) ft, y(1) inch\r\n"),
              std::string::npos);
    EXPECT_EQ(load_test_file::detail::file_contents({}, "SI"), "2  : SI Units\r\n0  : number of shear loads\r\n");
}

TEST(LtDataWrite, ValuesThatCannotBeWrittenNameTheirPlace) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    struct Case {
        Levels levels;
        std::string message;
    };
    // Levels and rows are counted from 1 in the messages. Where both numbers of a level are bad,
    // the first one in writing order is named, which is the deflection.
    const Case cases[] = {
        {{writer_level(1, 1), writer_level(1, 1), writer_level(inf, 1)}, "load level 3: shear: not a finite number: inf"},
        {{writer_level(1, -inf)}, "load level 1: deflection: not a finite number: -inf"},
        {{writer_level(nan, nan)}, "load level 1: deflection: not a finite number: nan"},  // deflection first
        {{writer_level(1, 1, {{0, 0}, {1, nan}})}, "load level 1, moment row 2: not a finite number: nan"},
        {{writer_level(1, 1), writer_level(1, 1, {}, {{0, 0}, {nan, 0}})}, "load level 2, deflection row 2: not a finite number: nan"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        try {
            write_contents((dir / "t.LTData").string(), c.levels, "SI");
            ADD_FAILURE() << c.message;
        } catch (const ValueError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    EXPECT_TRUE(names_in(dir.path()).empty());  // the folder is untouched
}

// The panel that saves the file handles invalid-value errors: a unit system
// the file format has no code for is one, not a lookup failure.
TEST(LtDataWrite, UnknownUnitSystemIsAnInvalidValue) {
    TempDir dir;
    // The older file makes damage visible: the refusal has to come before the target is touched,
    // or "old" would be gone.
    write_file(dir / "t.LTData", "old");
    // Names of systems are case-sensitive, so "si" is refused like an unknown word.
    for (const char* system_of_units : {"", "si", "Metric"}) {
        try {
            write_contents((dir / "t.LTData").string(), {writer_level(1, 1)}, system_of_units);
            ADD_FAILURE() << system_of_units;
        } catch (const ValueError& e) {
            EXPECT_EQ(std::string(e.what()), "unit system must be SI or US, got '" + std::string(system_of_units) + "'");
        }
    }
    EXPECT_EQ(read_file(dir / "t.LTData"), "old");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"t.LTData"});
}

TEST(LtDataWrite, FileIsAsciiWithCrLfAfterEveryLine) {
    TempDir dir;
    const std::string path = (dir / "t.LTData").string();
    write_contents(path, {writer_level(10000, 0.5, {{0, 0}, {120, 120000}}), writer_level(-3, 1.0 / 3.0, {}, {{24, -0.25}})}, "US");
    const std::string contents = read_file(path);
    EXPECT_EQ(contents, load_test_file::detail::file_contents({writer_level(10000, 0.5, {{0, 0}, {120, 120000}}), writer_level(-3, 1.0 / 3.0, {}, {{24, -0.25}})},
                        "US"));
    // Without this stop, the size minus 2 would wrap around for a shorter text and substr would
    // throw.
    ASSERT_GE(contents.size(), 2u);
    EXPECT_EQ(contents.substr(contents.size() - 2), "\r\n");
    for (std::size_t i = 0; i < contents.size(); ++i) {
        // Plain char may be signed, and a byte of 0x80 or more would then be negative and pass the
        // test for ASCII.
        const auto c = static_cast<unsigned char>(contents[i]);
        EXPECT_LT(c, 0x80);
        if (c == '\n') {
            EXPECT_EQ(contents[i - 1], '\r');
        }
        // A carriage return at the very end is covered as well: indexing a string at its size is
        // allowed and gives a null character, which is not a newline. Together with the check
        // above, neither character can stand alone.
        if (c == '\r') {
            EXPECT_EQ(contents[i + 1], '\n');
        }
    }
    EXPECT_EQ(contents.find("\r\n\r\n"), std::string::npos);  // no empty line
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"t.LTData"});
}

// Written and read back in the same system: the same levels, rows and empty
// profiles, and writing them again gives the same file byte for byte.
TEST(LtDataWrite, WrittenAndReadBackIsIdentical) {
    // The levels cover both profiles, neither, deflection only and moment only. Depths are chosen
    // so that the US conversion is exact: 246/12 = 20.5 and 6/12 = 0.5 are held without rounding,
    // and multiplying by 12 restores them. A depth whose twelfth needs more than fifteen digits
    // need not come back identical.
    const Levels levels{
        writer_level(10000.0, 0.5, {{0.0, 0.0}, {120.0, 120000.0}, {246.0, -3.5e6}}, {{0.0, 0.5}, {60.0, 0.125}}),
        writer_level(0.0, 0.0),
        writer_level(-2.5e-7, 1e300, {}, {{6.0, -0.0}}),
        writer_level(12.0, 7.0, {{36.0, 1.0}}, {}),
    };
    TempDir dir;
    for (const char* system_of_units : {"US", "SI"}) {
        const std::string path = (dir / (std::string(system_of_units) + ".LTData")).string();
        write_contents(path, levels, system_of_units);
        const auto [back, file_system] = read_input(path, system_of_units);
        EXPECT_EQ(file_system, system_of_units);
        EXPECT_EQ(back, levels) << system_of_units;
        const std::string again = (dir / "again.LTData").string();
        write_contents(again, back, system_of_units);
        // Comparing the files adds to comparing the levels: -0.0 and 0.0 are equal as numbers, but
        // their text differs in the sign.
        EXPECT_EQ(read_file(again), read_file(path)) << system_of_units;
    }
    // Fifteen significant digits are what a value keeps.
    const std::string path = (dir / "third.LTData").string();
    write_contents(path, {writer_level(1.0 / 3.0, 2.0 / 3.0)}, "SI");
    // Cut to fifteen digits, 1/3 ends in 3 and 2/3 is rounded up to end in 7. The values read back
    // are therefore close to the ones written, but not the same doubles.
    EXPECT_EQ(read_input(path).first, (Levels{writer_level(0.333333333333333, 0.666666666666667)}));
    EXPECT_EQ(read_input(path, "SI").first, read_contents(load_test_file::detail::file_contents({writer_level(1.0 / 3.0, 2.0 / 3.0)})).first);
    // An empty list reads back as no levels.
    write_contents(path, {}, "US");
    EXPECT_EQ(read_input(path, "US"), (std::pair<Levels, std::string>{{}, "US"}));
}

// A file is written only when reading takes it back: beyond the size a
// load-test data file may hold it is refused, naming the limit, and the
// older file stays.
TEST(LtDataWrite, AFileTooLargeToReadBackIsNotWritten) {
    const auto one_level = [](std::size_t rows) {
        std::vector<CurvePoint> moment;
        // Numbers in this format have a fixed width here, so a row's length varies only with the
        // digits of its row number. That makes the file size easy to steer through the number of
        // rows.
        for (std::size_t r = 0; r < rows; ++r) moment.push_back({static_cast<double>(r), 1.0 / 3.0});
        return Levels{writer_level(100.0, 0.01, std::move(moment))};
    };
    // Some 80 bytes a row: about 15 MB and 18 MB.
    const std::size_t limit = 16u * 1024 * 1024;
    const Levels within = one_level(190000);
    const Levels beyond = one_level(220000);
    // These two checks guard the premise of the test. If the row format grew or shrank enough to
    // move either file across the limit, the test would stop here and not blame the writer.
    ASSERT_LE(load_test_file::detail::file_contents(within).size(), limit);
    ASSERT_GT(load_test_file::detail::file_contents(beyond).size(), limit);

    TempDir dir;
    const std::string path = (dir / "t.LTData").string();
    write_file(path, "old");
    try {
        write_contents(path, beyond, "SI");
        ADD_FAILURE() << "written";
    } catch (const ValueError& e) {
        const std::string text = e.what();
        // The start and the end of the message are checked, and the computed size between them is
        // left open. With one level the wording is singular.
        EXPECT_TRUE(text.starts_with("The load-test data file of 1 load level would take ")) << text;
        EXPECT_TRUE(text.ends_with(" MB, more than the 16 MB that a load-test data file may hold, and could not be "
                                   "read back. Nothing was saved; remove data rows and try again."))
            << text;
    }
    EXPECT_EQ(read_file(path), "old");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"t.LTData"});

    // The smaller file goes to the same path, so a refused save must not prevent the next one.
    write_contents(path, within, "SI");
    EXPECT_EQ(read_input(path, "SI").first.front().moment.size(), within.front().moment.size());
}

TEST(LtDataWrite, FailedSavesKeepTheFolderAsItWas) {
    TempDir dir;
    const fs::path missing = dir / "no such folder";
    try {
        write_contents((missing / "t.LTData").string(), {writer_level(1, 1)}, "SI");
        ADD_FAILURE();
    } catch (const FileNotFoundError& e) {
        EXPECT_EQ(std::string(e.what()), "The folder " + missing.string() + " does not exist.");
    }
    // The missing folder is reported and not created on the way.
    EXPECT_TRUE(names_in(dir.path()).empty());

    // Saving over an older file replaces it whole.
    const std::string path = (dir / "t.LTData").string();
    // The older text is longer than the new one, so overwriting without cutting the file would
    // leave a visible tail.
    write_file(path, "older content that is longer than the new file will be, by quite a margin indeed\n");
    write_contents(path, {}, "SI");
    EXPECT_EQ(read_file(path), "2  : SI Units\r\n0  : number of shear loads\r\n");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"t.LTData"});
}

TEST(LtDataWrite, AHeldTargetKeepsItsContent) {
    TempDir dir;
    const std::string path = (dir / "held.LTData").string();
    write_file(path, "old content");
    // The skip comes before the save and with the flag not set, so the temporary folder can still
    // be removed.
    if (!set_immutable(path, true)) GTEST_SKIP() << "cannot make a file immutable here";
    try {
        write_contents(path, {writer_level(1, 1)}, "SI");
        ADD_FAILURE() << "the save went through";
    } catch (const FileLocked& e) {
        // The message gives the file name without its folder, unlike the one for a missing folder,
        // which gives the whole path.
        EXPECT_EQ(std::string(e.what()),
                  "held.LTData could not be replaced: it is open in another program or read-only. Close it and try "
                  "again.");
    }
    // The flag must be cleared before the test ends, because Linux does not let an immutable file
    // be deleted and the temporary folder could not be cleared away.
    set_immutable(path, false);
    EXPECT_EQ(read_file(path), "old content");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"held.LTData"});
}

}  // namespace
}  // namespace kelvara::core::load_test_file
