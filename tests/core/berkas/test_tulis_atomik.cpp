/*
 * Checks that tulis_atomik lets a callback write through a BerkasTulis and puts the result in the
 * target's place only when the whole write succeeds. Each test works in the fixture's own folder,
 * compares the target's bytes, and usually compares the folder's sorted listing too, where a
 * leftover temporary file would show as an extra name. For some failures the cause nested inside
 * the outer error is checked as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <fstream>

#include "core/berkas/berkas.h"
#include "support/temp_dir.h"

namespace kelvara::core {
namespace {

namespace fs = std::filesystem;

// The leading colons matter: inside kelvara, a plain testing would find kelvara::testing first.
class AtomicWrite : public ::testing::Test {
protected:
    void SetUp() override { dir_ = tmp_.str(); }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // Binary mode keeps line ends as stored. A file that cannot be opened reads as "", so it looks
    // the same as an empty one.
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The stream is a temporary object, so the file is closed when this statement ends and the
    // next line can read it.
    static void put(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    // Files left in the folder, by name.
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    kelvara::testing::TempDir tmp_;
    std::string dir_;
};

// The cause kept inside a replacing error, rethrown and caught as a kind.
template <class Kind>
bool cause_is(const std::exception& e) {
    // When e carries no nested exception nothing is thrown, and a cause of another kind is
    // swallowed; both end in false. A kind derived from Kind counts as a match.
    try {
        std::rethrow_if_nested(e);
    } catch (const Kind&) {
        return true;
    } catch (...) {
    }
    return false;
}

TEST_F(AtomicWrite, ReplacesTheTargetAndLeavesNoTemporaryFile) {
    const std::string p = path("a.txt");
    put(p, "old");
    tulis_atomik(p, [](BerkasTulis& f) {
        f.write("line 1\n");
        f << "line 2\n";
    });
    EXPECT_EQ(read(p), "line 1\nline 2\n");
    EXPECT_EQ(listing(), std::vector<std::string>{"a.txt"});

    // A big content goes out in several pieces.
    const std::string big(300000, 'x');
    tulis_atomik(path("new.txt"), [&](BerkasTulis& f) { f.write(big); });
    EXPECT_EQ(read(path("new.txt")), big);
}

TEST_F(AtomicWrite, LineEndsAndModes) {
    struct Case {
        const char* mode;
        std::optional<std::string> newline;
        std::string written;
        std::string stored;
    };
    // No newline and "" both leave the text alone, while "\r\n" turns each "\n" into two bytes:
    // "a\nb\n" grows from 4 bytes to 6. Mode "wb" ignores the newline argument. Its strings need
    // the explicit length 3, or they would end at the zero byte.
    const Case cases[] = {
        {"w", std::nullopt, "a\nb\r\n", "a\nb\r\n"},
        {"w", "", "a\nb\r\n", "a\nb\r\n"},
        {"w", "\r\n", "a\nb\n", "a\r\nb\r\n"},
        {"w", "\n", "a\nb\n", "a\nb\n"},
        {"wb", "\r\n", std::string("\xff\x00\n", 3), std::string("\xff\x00\n", 3)},
        {"w", std::nullopt, "caf\u00e9 \u2300", "caf\u00e9 \u2300"},
    };
    for (const auto& c : cases) {
        const std::string p = path("m.txt");
        tulis_atomik(p, [&](BerkasTulis& f) { f.write(c.written); }, c.mode, "utf-8", c.newline);
        EXPECT_EQ(read(p), c.stored) << c.mode;
    }
    EXPECT_THROW(tulis_atomik(path("x"), [](BerkasTulis&) {}, "w", "latin-1"), LookupError);
    EXPECT_EQ(listing(), std::vector<std::string>{"m.txt"});
}

TEST_F(AtomicWrite, AFailingWriterKeepsTheOldFile) {
    const std::string p = path("keep.txt");
    put(p, "previous");
    try {
        tulis_atomik(p, [](BerkasTulis& f) {
            f.write("half of the new con");
            throw ValueError("bad value in row 3");
        });
        FAIL();
    } catch (const ValueError& e) {
        // The callback's own exception arrives with its kind and message unchanged, not wrapped in
        // a write error.
        EXPECT_EQ(e.message(), "bad value in row 3");
    }
    EXPECT_EQ(read(p), "previous");
    EXPECT_EQ(listing(), std::vector<std::string>{"keep.txt"});

    // Text that UTF-8 cannot hold is refused the same way.
    EXPECT_THROW(tulis_atomik(p, [](BerkasTulis& f) { f.write("a\xed\xb0\x80"); }), UnicodeEncodeError);
    // The byte 0xFF never occurs in UTF-8, whereas the bytes refused above spell the lone
    // surrogate U+DC00.
    EXPECT_THROW(tulis_atomik(p, [](BerkasTulis& f) { f.write("a\xff"); }), ValueError);
    EXPECT_EQ(read(p), "previous");
    EXPECT_EQ(listing(), std::vector<std::string>{"keep.txt"});
}

TEST_F(AtomicWrite, MissingFolder) {
    const std::string folder = path("gone");
    try {
        // "deep/.." cancels out, so the message below names the folder "gone" and not
        // "gone/deep/..".
        tulis_atomik(folder + "/deep/../a.kelv", [](BerkasTulis& f) { f.write("x"); });
        FAIL();
    } catch (const FileNotFoundError& e) {
        EXPECT_EQ(e.message(), "The folder " + folder + " does not exist.");
        EXPECT_TRUE(cause_is<FileNotFoundError>(e));
        const auto info = os_error_info(e);
        ASSERT_TRUE(info.has_value());
        // The outer error has error details but no errno.
        EXPECT_FALSE(info->errno_value.has_value());
    }
    EXPECT_TRUE(listing().empty());
}

TEST_F(AtomicWrite, TargetIsAFolder) {
    const std::string p = path("target");
    fs::create_directory(p);
    try {
        tulis_atomik(p, [](BerkasTulis& f) { f.write("x"); });
        FAIL();
    } catch (const OSError& e) {
        EXPECT_EQ(e.message(), "target could not be written: Is a directory.");
        // The outer error is a plain OSError; the narrower IsADirectoryError is only its cause.
        EXPECT_STREQ(e.kind_name(), "OSError");
        EXPECT_EQ(os_error_info(e)->errno_value, EISDIR);
        EXPECT_TRUE(cause_is<IsADirectoryError>(e));
    }
    EXPECT_TRUE(fs::is_directory(p));
    EXPECT_EQ(listing(), std::vector<std::string>{"target"});
}

TEST_F(AtomicWrite, FullDisk) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // The temporary file of this target is a device that is always full.
    const std::string p = path("report.csv");
    put(p, "old");
    // The temporary file's name is the target's name plus ".tmp", so this link sends the write to
    // the device, where it fails with ENOSPC. The listing below shows that the link is removed
    // afterwards.
    fs::create_symlink("/dev/full", p + ".tmp");
    try {
        tulis_atomik(p, [](BerkasTulis& f) { f.write("a,b\n"); });
        FAIL();
    } catch (const OSError& e) {
        EXPECT_EQ(e.message(), "There is not enough free space on the disk to write report.csv. Free some space and try again.");
        EXPECT_EQ(os_error_info(e)->errno_value, ENOSPC);
    }
    EXPECT_EQ(read(p), "old");
    EXPECT_EQ(listing(), std::vector<std::string>{"report.csv"});
}

TEST_F(AtomicWrite, ReplaceLeavesTheTemporaryFileToTheCaller) {
    const std::string tmp = path("done.tmp");
    put(tmp, "content");
    fs::create_directory(path("dir"));
    // Unlike tulis_atomik, this call throws IsADirectoryError itself and keeps tmp, which the next
    // call can then move.
    EXPECT_THROW(ganti_berkas(tmp, path("dir")), IsADirectoryError);
    EXPECT_EQ(read(tmp), "content");
    ganti_berkas(tmp, path("final"));
    EXPECT_EQ(read(path("final")), "content");
    EXPECT_FALSE(fs::exists(tmp));
    paksa_ke_disk(path("missing"));  // never fails
}

}  // namespace
}  // namespace kelvara::core
