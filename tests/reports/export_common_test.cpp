// The writers' shared pieces: text cleaning, number test and alignment,
// picture sizes, the logo file, the cancel test and the replacing write.
#include "reports/common/export_common.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/base/os_error.h"
#include "support/temp_dir.h"

namespace kelvara::reports {
namespace {

namespace fs = std::filesystem;
using kelvara::testing::read_file;
using kelvara::testing::TempDir;
using kelvara::testing::write_file;

// A PNG header of the given size: signature, IHDR length and name, size.
std::vector<std::uint8_t> png_header(std::uint32_t w, std::uint32_t h) {
    // Sixteen bytes stand here and the two sizes add 8, which makes 24; nothing of the header
    // after the height is given.
    std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // Width comes before height, each with its high byte first as PNG stores them: 1500 is 0x05DC
    // and gives 00 00 05 DC.
    for (std::uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
    return b;
}

TEST(XmlSafe, RemovesWhatXmlCannotHoldAndKeepsTheRest) {
    struct Case {
        std::string in, out;
    };
    // Literals are split after a hex escape because \x takes every hex digit that follows, so a
    // letter b or c would become part of the number. The length 4 keeps the leading NUL from
    // ending the string. Vertical tab and form feed turn into line feeds, while \x01 is dropped.
    const std::vector<Case> cases = {
        {std::string("a\x0b" "b\x0c" "c\x01" "d", 7), "a\nb\nc" "d"},
        {"tab\t lf\n cr\r", "tab\t lf\n cr\r"},
        {std::string("\x00\x08\x0e\x1f", 4) + "x", "x"},
        {"del \x7f c1 \u0080 \u009f", "del \x7f c1 \u0080 \u009f"},
        {"a\uFFFEb\uFFFFc\uFFFDd", "ab" "c\uFFFDd"},
        // Encoded surrogates, first and last, go; the neighbours stay.
        {"x\xED\xA0\x80y\xED\xBF\xBFz\uD7FF\uE000", "xyz\uD7FF\uE000"},
        // Bytes that are no UTF-8 stay as they are, cut sequences too.
        {"bad \xFF\xFE ok", "bad \xFF\xFE ok"},
        {"cut \xED\xA0", "cut \xED\xA0"},
        {"\U0001F600 é ∞ —", "\U0001F600 é ∞ —"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(xml_safe(c.in), c.out);
    }
}

TEST(XmlSafe, CleansEveryTextOfAReportAndLeavesNumbersAndPictures) {
    // 0x01 and 0x0B are bytes that text cleaning drops or turns into a line feed, so a picture run
    // through it would come out changed.
    const std::vector<std::uint8_t> png = {0x89, 'P', 0x01, 0x0B, 0xFF};
    const std::string dirty = "t\x01" "x\x0b";
    Report report = {{dirty, dirty,
                      {Paragraph{dirty}, Heading{dirty},
                       Table{dirty, {dirty, "h"}, {{Num{1.5, dirty}, std::string(dirty), std::int64_t{3}, 2.5, {}}}},
                       Image{dirty, png}}}};
    const Report clean = xml_safe(report);
    const std::string want = "tx\n";
    ASSERT_EQ(clean.size(), 1u);
    const Section& s = clean[0];
    EXPECT_EQ(s.key, want);
    EXPECT_EQ(s.title, want);
    EXPECT_EQ(std::get<Paragraph>(s.blocks[0]).text, want);
    EXPECT_EQ(std::get<Heading>(s.blocks[1]).text, want);
    const Table& t = std::get<Table>(s.blocks[2]);
    EXPECT_EQ(t.title, want);
    EXPECT_EQ(t.headers, (std::vector<std::string>{want, "h"}));
    const Row& row = t.rows[0];
    // std::get throws when a cell holds another kind, so these reads also show that each cell
    // keeps its kind; a Num has its text cleaned and its raw value kept.
    EXPECT_EQ(std::get<Num>(row[0]).text, want);
    EXPECT_EQ(std::get<Num>(row[0]).raw, 1.5);
    EXPECT_EQ(std::get<std::string>(row[1]), want);
    EXPECT_EQ(std::get<std::int64_t>(row[2]), 3);
    EXPECT_EQ(std::get<double>(row[3]), 2.5);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(row[4]));
    EXPECT_EQ(std::get<Image>(s.blocks[3]).caption, want);
    EXPECT_EQ(std::get<Image>(s.blocks[3]).png, png);
    // The report handed in is not changed.
    EXPECT_EQ(report[0].key, dirty);
}

TEST(IsNumber, OnlyNumberKindsCount) {
    EXPECT_TRUE(is_number(Num{1.0, "1"}));
    EXPECT_TRUE(is_number(std::int64_t{3}));
    EXPECT_TRUE(is_number(2.5));
    EXPECT_FALSE(is_number(std::string("3")));
    EXPECT_FALSE(is_number(std::monostate{}));
}

TEST(ColumnAlignment, NumericColumnsByTableWidth) {
    // The dash is text, yet it does not spoil a numeric column as a word does. Alone or among
    // blanks it does not make a column numeric either.
    const Cell dash = std::string("\u2014");
    const Cell word = std::string("pile");
    const Cell one = Num{1.0, "1"};
    // Eight and seven headers stand on the two sides of the width at which numeric columns change
    // from centred to right-aligned. Columns that no row reaches stay left.
    const std::vector<std::string> eight(8, "h");
    const std::vector<std::string> seven(7, "h");
    struct Case {
        const char* what;
        std::vector<std::string> headers;
        std::vector<Row> rows;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases = {
        {"numbers and dashes, 8 headers", eight,
         {{word, one}, {word, dash}},
         {"left", "right", "left", "left", "left", "left", "left", "left"}},
        {"numbers and dashes, 7 headers", seven,
         {{word, one}, {word, dash}},
         {"left", "center", "left", "left", "left", "left", "left"}},
        {"only blanks and dashes", {"a"}, {{std::monostate{}}, {std::string()}, {dash}}, {"left"}},
        {"a number and a word", {"a"}, {{one}, {word}}, {"left"}},
        {"text that looks like a number", {"a"}, {{std::string("3")}}, {"left"}},
        {"whole numbers, reals and blanks", {"a", "b"}, {{std::int64_t{2}, 2.5}, {std::monostate{}}}, {"center", "center"}},
        {"short rows reach no column", {"a", "b", "c"}, {{one}, {one, one}}, {"center", "center", "left"}},
        {"cells past the headers ignored", {"a"}, {{one, word}}, {"center"}},
        {"no rows", {"a"}, {}, {"left"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(column_alignment(c.headers, c.rows), c.want);
    }
}

TEST(PngSize, ReadsTheHeaderOrGivesZero) {
    const std::vector<std::uint8_t> good = png_header(1500, 1020);
    // The height ends at byte 24 (8 signature, 4 length, 4 name, 4 width, 4 height), so 23 bytes
    // are one too few and must give zero.
    std::vector<std::uint8_t> short_one(good.begin(), good.begin() + 23);
    std::vector<std::uint8_t> foreign = good;
    foreign[1] = 'J';
    // Only the first four bytes and the size are read.
    std::vector<std::uint8_t> loose = good;
    loose[5] = 0;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        std::pair<std::uint32_t, std::uint32_t> want;
    };
    const std::vector<Case> cases = {
        {"PNG", good, {1500, 1020}},
        {"empty", {}, {0, 0}},
        {"23 bytes", short_one, {0, 0}},
        {"foreign", foreign, {0, 0}},
        {"rest unchecked", loose, {1500, 1020}},
        {"largest", png_header(0xFFFFFFFFu, 1), {0xFFFFFFFFu, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(png_size(c.data), c.want);
    }
}

TEST(FitPicture, ShrinksNeverEnlargesAndRoundsHalvesToEven) {
    struct Case {
        std::uint32_t w, h;
        double box_w, box_h;
        std::pair<long long, long long> want;
    };
    // One scale serves both sides: the smallest of 1, box width over width and box height over
    // height. For 1000 x 2000 in 1000 x 680 that is 680 / 2000 = 0.34, giving 340 x 680; for 100 x
    // 50 it is 1 and the size stays. In the last case the scale is 0.01, and the width would round
    // to 0 without the lower limit of 1.
    const std::vector<Case> cases = {
        {2000, 1000, 760, 680, {760, 380}},
        {100, 50, 760, 680, {100, 50}},
        {2000, 1000, 1000, 680, {1000, 500}},
        {1000, 2000, 1000, 680, {340, 680}},
        {4, 5, 2, 100, {2, 2}},    // 2.5 goes down to 2
        {4, 7, 2, 100, {2, 4}},    // 3.5 goes up to 4
        {1, 1000, 100, 10, {1, 10}},  // never thinner than 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(fit_picture(png_header(c.w, c.h), c.box_w, c.box_h), c.want);
    }
}

TEST(FitPicture, BytesThatAreNoPngGiveTheBoxWidthAndNoHeight) {
    const std::vector<std::uint8_t> junk = {1, 2, 3};
    EXPECT_EQ(fit_picture(junk, 760, 680), (std::pair<long long, long long>{760, 0}));
    // The box width is cut, not rounded: 760.9 gives 760 and not 761.
    EXPECT_EQ(fit_picture(junk, 760.9, 680), (std::pair<long long, long long>{760, 0}));
    // A readable header with a width of 0 counts as no picture, since a scale from the box width
    // would divide by zero.
    EXPECT_EQ(fit_picture(png_header(0, 10), 500, 680), (std::pair<long long, long long>{500, 0}));
}

// CANCEL_EVENT is shared by the whole process, so a test that left it set would disturb later
// ones. The destructor clears it however the scope is left, by an exception too.
struct CancelSet {
    CancelSet() { core::CANCEL_EVENT.set(); }
    ~CancelSet() { core::CANCEL_EVENT.clear(); }
};

TEST(CheckCancel, RaisesEveryTimeWhileSetAndNeverClears) {
    EXPECT_NO_THROW(check_cancel());
    {
        CancelSet cancel;
        // The second round shows that raising does not use up the request.
        for (int i = 0; i < 2; ++i) {
            try {
                check_cancel();
                ADD_FAILURE() << "no error";
            } catch (const core::ExportCancelled& e) {
                EXPECT_STREQ(e.what(), "The export was cancelled.");
                EXPECT_FALSE(e.is_kind("Dibatalkan"));
            }
        }
        EXPECT_TRUE(core::CANCEL_EVENT.is_set());
    }
    EXPECT_NO_THROW(check_cancel());
}

TEST(LogoPath, BesideTheProgramUnlessSet) {
    const fs::path program = fs::read_symlink("/proc/self/exe");
    // The first parent_path drops the program's name and the second its folder: /x/bin/tests leads
    // to /x/resources/images/logo.png.
    const std::string beside = (program.parent_path().parent_path() / "resources" / "images" / "logo.png").string();
    set_logo_path("");
    EXPECT_EQ(logo_path(), beside);
    set_logo_path("/somewhere/else.png");
    EXPECT_EQ(logo_path(), "/somewhere/else.png");
    // The path set is kept between calls, so it is put back here for tests that run later in the
    // same process.
    set_logo_path("");
    EXPECT_EQ(logo_path(), beside);
}

class WriteReplacing : public ::testing::Test {
protected:
    TempDir dir;
    std::vector<std::string> folder_names() const {
        std::vector<std::string> out;
        // Directory order is unspecified, hence the sort below. Names with a leading dot are
        // listed too, which matters because the temporary files start with one.
        for (const auto& e : fs::directory_iterator(dir.path())) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(WriteReplacing, WritesThroughANewTemporaryBesideTheTarget) {
    const std::string target = (dir / "report.pdf").string();
    write_file(target, "old");
    std::string seen;
    write_replacing(target, [&](const std::string& temp) {
        // The writer reaches the file through its open descriptor; the file
        // itself lies beside the target.
        seen = fs::is_symlink(temp) ? fs::read_symlink(temp).string() : temp;
        // The temporary already exists, empty, when the writer is called; exists follows the link
        // if temp is one.
        EXPECT_TRUE(fs::exists(temp));
        EXPECT_EQ(read_file(temp), "");
        write_file(temp, "new");
    });
    EXPECT_EQ(fs::path(seen).parent_path(), dir.path());
    const std::string name = fs::path(seen).filename().string();
    EXPECT_EQ(name.rfind(".report.pdf.", 0), 0u) << name;
    EXPECT_EQ(name.size(), std::string(".report.pdf.kelvara-XXXXXX.tmp").size()) << name;
    EXPECT_TRUE(name.ends_with(".tmp")) << name;
    EXPECT_EQ(read_file(target), "new");
    EXPECT_EQ(folder_names(), std::vector<std::string>{"report.pdf"});
}

TEST_F(WriteReplacing, EachWriteHasItsOwnTemporaryName) {
    const std::string target = (dir / "a.docx").string();
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i)
        write_replacing(target, [&](const std::string& temp) {
            names.push_back(fs::is_symlink(temp) ? fs::read_symlink(temp).string() : temp);
            write_file(temp, std::to_string(i));
        });
    // unique drops only equal neighbours, so the names are sorted first; it returns the end when
    // it dropped nothing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
    EXPECT_EQ(read_file(target), "2");
}

TEST_F(WriteReplacing, AFailedWriteLeavesTheOldFileWholeAndNoTemporary) {
    const std::string target = (dir / "book.xlsx").string();
    write_file(target, "old");
    EXPECT_THROW(write_replacing(target,
                                 [](const std::string& temp) {
                                     // Part of the content is in the temporary before the throw,
                                     // so its removal and the untouched target are both put to the
                                     // test. The exception must come out with its own type.
                                     write_file(temp, "half");
                                     throw core::ExportCancelled("The export was cancelled.");
                                 }),
                 core::ExportCancelled);
    EXPECT_EQ(read_file(target), "old");
    EXPECT_EQ(folder_names(), std::vector<std::string>{"book.xlsx"});
}

TEST_F(WriteReplacing, AnOsErrorOfTheWriterNamesTheTargetNotTheTemporary) {
    const std::string target = (dir / "book.xlsx").string();
    try {
        write_replacing(target, [](const std::string& temp) { core::raise_os_error(EIO, temp); });
        ADD_FAILURE() << "no error";
    } catch (const core::OSError& e) {
        EXPECT_EQ(std::string(e.what()), "book.xlsx could not be written: Input/output error.");
    }
    EXPECT_TRUE(folder_names().empty());
}

TEST_F(WriteReplacing, FolderFaultsAreWordedForTheUser) {
    write_file(dir / "plain", "x");
    struct Case {
        std::string target;
        std::string message;
    };
    // In the second case the parent is a regular file; it gets the same error type and wording as
    // a missing folder.
    const std::vector<Case> cases = {
        {(dir / "missing" / "r.pdf").string(), "The folder " + (dir / "missing").string() + " does not exist."},
        {(dir / "plain" / "r.pdf").string(), "The folder " + (dir / "plain").string() + " does not exist."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Stays false only if the folder fault is found before the writer runs, so that no report
        // is made for a place that cannot take it.
        bool called = false;
        try {
            write_replacing(c.target, [&](const std::string&) { called = true; });
            ADD_FAILURE() << "no error";
        } catch (const core::FileNotFoundError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_FALSE(called);
    }
}

TEST_F(WriteReplacing, ATargetThatCannotBeReplacedKeepsItsPlaceAndLeavesNoTemporary) {
    fs::create_directory(dir / "report.pdf");
    EXPECT_THROW(write_replacing((dir / "report.pdf").string(), [](const std::string& t) { write_file(t, "x"); }),
                 core::OSError);
    EXPECT_TRUE(fs::is_directory(dir / "report.pdf"));
    EXPECT_EQ(folder_names(), std::vector<std::string>{"report.pdf"});
}

TEST_F(WriteReplacing, KeepsAnExistingTargetsPermissionBits) {
    const std::string target = (dir / "shared.pdf").string();
    write_file(target, "old");
    // Owner read and write plus group read is 0640. A new file takes the old one's place and would
    // bring its own mode, so the bits have to be carried over.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    write_replacing(target, [](const std::string& t) { write_file(t, "new"); });
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(WriteReplacing, ANameThatFillsTheSystemLimitStillGetsATemporary) {
    // The name has 254 bytes, one below the 255 that common Linux file systems allow. The usual
    // temporary name adds 20 (a dot before, .kelvara-XXXXXX.tmp after) and would reach 274, so a
    // shorter one is needed.
    const std::string name = std::string(250, 'r') + ".pdf";
    write_replacing((dir / name).string(), [](const std::string& t) { write_file(t, "x"); });
    EXPECT_EQ(read_file(dir / name), "x");
    EXPECT_EQ(folder_names(), std::vector<std::string>{name});
}

}  // namespace
}  // namespace kelvara::reports
