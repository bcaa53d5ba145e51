/*
 * Runs write_atomically against real files in a temporary folder and checks both the target and
 * what else is left beside it. The callback receives a FileWriter, and the target changes once the
 * callback has returned; if it throws, the old bytes stay and the error reaches the caller.
 * Failures of the file system come back as reworded errors with the original nested inside, which
 * cause_is looks into. The later tests cover permissions, symbolic links, very long names and the
 * lower-level replace_file step. Most tests end by comparing the folder's listing, since a
 * forgotten temporary file would show up there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include <sys/stat.h>

#include "core/file_safety/file_safety.h"
#include "support/file_modes.h"
#include "support/temp_dir.h"

namespace kelvara::core::file_safety {
namespace {

namespace fs = std::filesystem;
using kelvara::testing::ScopedUmask;

// Each test gets a fresh fixture and so a folder of its own, which lets listing() be compared with
// an exact set of names.
class AtomicWrite : public ::testing::Test {
protected:
    void SetUp() override { dir_ = tmp_.str(); }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // Binary mode hands back the stored bytes untouched, which the line-end cases depend on.
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void put(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    // Files left in the folder, by name.
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted before they are compared
        // with a literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

    kelvara::testing::TempDir tmp_;
    std::string dir_;
};

// The cause kept inside a replacing error, rethrown and caught as a kind.
template <class Kind>
bool cause_is(const std::exception& e) {
    // rethrow_if_nested does nothing when the error carries no cause, so that case falls through
    // to false, as does a cause of another kind.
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
    write_atomically(p, [](FileWriter& f) {
        f.write("line 1\n");
        f << "line 2\n";
    });
    EXPECT_EQ(read(p), "line 1\nline 2\n");
    EXPECT_EQ(listing(), std::vector<std::string>{"a.txt"});

    // A big content goes out in several pieces.
    const std::string big(300000, 'x');
    write_atomically(path("new.txt"), [&](FileWriter& f) { f.write(big); });
    EXPECT_EQ(read(path("new.txt")), big);
}

TEST_F(AtomicWrite, LineEndsAndModes) {
    struct Case {
        const char* mode;
        std::optional<std::string> newline;
        std::string written;
        std::string stored;
    };
    // No newline setting and an empty one both store the text as given, while "\r\n" expands each
    // "\n": "a\nb\n" becomes "a\r\nb\r\n". In "wb" the setting has no effect and bytes that are
    // not UTF-8 pass through. That case gives its length, 3, because a plain literal would end at
    // the zero byte.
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
        write_atomically(p, [&](FileWriter& f) { f.write(c.written); }, c.mode, "utf-8", c.newline);
        EXPECT_EQ(read(p), c.stored) << c.mode;
    }
    // An encoding that is not supported is refused without creating x, as the listing below
    // confirms.
    EXPECT_THROW(write_atomically(path("x"), [](FileWriter&) {}, "w", "latin-1"), LookupError);
    EXPECT_EQ(listing(), std::vector<std::string>{"m.txt"});
}

TEST_F(AtomicWrite, AFailingWriterKeepsTheOldFile) {
    const std::string p = path("keep.txt");
    put(p, "previous");
    try {
        // The callback fails after part of the text was written. Its own exception must arrive
        // with type and message unchanged, not wrapped as a file error.
        write_atomically(p, [](FileWriter& f) {
            f.write("half of the new con");
            throw ValueError("bad value in row 3");
        });
        FAIL();
    } catch (const ValueError& e) {
        EXPECT_EQ(e.message(), "bad value in row 3");
    }
    EXPECT_EQ(read(p), "previous");
    EXPECT_EQ(listing(), std::vector<std::string>{"keep.txt"});

    // Text that UTF-8 cannot hold is refused the same way.
    EXPECT_THROW(write_atomically(p, [](FileWriter& f) { f.write("a\xed\xb0\x80"); }), UnicodeEncodeError);
    EXPECT_THROW(write_atomically(p, [](FileWriter& f) { f.write("a\xff"); }), ValueError);
    EXPECT_EQ(read(p), "previous");
    EXPECT_EQ(listing(), std::vector<std::string>{"keep.txt"});
}

TEST_F(AtomicWrite, MissingFolder) {
    const std::string folder = path("gone");
    try {
        // The ".." is folded away as text before the folder is named: gone/deep/../a.kelv is
        // reported as gone, although gone/deep does not exist either.
        write_atomically(folder + "/deep/../a.kelv", [](FileWriter& f) { f.write("x"); });
        FAIL();
    } catch (const FileNotFoundError& e) {
        EXPECT_EQ(e.message(), "The folder " + folder + " does not exist.");
        EXPECT_TRUE(cause_is<FileNotFoundError>(e));
        const auto info = os_error_info(e);
        ASSERT_TRUE(info.has_value());
        // The reworded error carries details but no errno; the system's error is the nested cause.
        EXPECT_FALSE(info->errno_value.has_value());
    }
    EXPECT_TRUE(listing().empty());
}

TEST_F(AtomicWrite, TargetIsAFolder) {
    const std::string p = path("target");
    fs::create_directory(p);
    try {
        write_atomically(p, [](FileWriter& f) { f.write("x"); });
        FAIL();
    } catch (const OSError& e) {
        EXPECT_EQ(e.message(), "target could not be written: Is a directory.");
        // The outer error is a plain OSError, while the more specific IsADirectoryError is kept as
        // its cause.
        EXPECT_STREQ(e.kind_name(), "OSError");
        EXPECT_EQ(os_error_info(e)->errno_value, EISDIR);
        EXPECT_TRUE(cause_is<IsADirectoryError>(e));
    }
    EXPECT_TRUE(fs::is_directory(p));
    EXPECT_EQ(listing(), std::vector<std::string>{"target"});
}

TEST_F(AtomicWrite, WhatSitsAtTheOldTemporaryNameIsLeftAlone) {
    // A link planted at the name a naive writer would use must not redirect
    // the save, and a user's own file of that name must survive it.
    struct Case {
        const char* what;
        bool link;
    };
    for (const Case c : {Case{"a link to another file", true}, Case{"the user's own file", false}}) {
        SCOPED_TRACE(c.what);
        const std::string p = path("x.kelv");
        put(p, "old");
        put(path("victim"), "precious");
        if (c.link) fs::create_symlink(path("victim"), p + ".tmp");
        else put(p + ".tmp", "mine");

        write_atomically(p, [](FileWriter& f) { f.write("new"); });
        EXPECT_EQ(read(p), "new");
        EXPECT_FALSE(fs::is_symlink(p));
        EXPECT_EQ(read(path("victim")), "precious");
        // Whatever lies at the .tmp name must keep its nature as well as its content: a link stays
        // a link, and reading through it still gives the victim's bytes.
        EXPECT_EQ(fs::is_symlink(p + ".tmp"), c.link);
        EXPECT_EQ(read(p + ".tmp"), c.link ? "precious" : "mine");
        EXPECT_EQ(listing(), (std::vector<std::string>{"victim", "x.kelv", "x.kelv.tmp"}));
        fs::remove(p + ".tmp");
    }
}

// stat follows links, so for a link this is the mode of the file it leads to. A failed stat gives
// 0, which matches none of the modes expected here.
mode_t mode_of(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST_F(AtomicWrite, TheSavedFileKeepsItsPermissions) {
    const ScopedUmask mask(022);
    // An existing file keeps its own bits, even those the mask would strip;
    // a new file gets the usual bits less the mask. (A read-only file is
    // not replaced at all: test_target_checks.cpp.)
    struct Case {
        std::optional<mode_t> before;
        mode_t after;
    };
    // With the mask 022 a new file gets 0666 less 022, which is 0644. An existing 0666 stays 0666,
    // so the mask must not be applied to a replaced file.
    const Case cases[] = {{0600, 0600}, {0640, 0640}, {0666, 0666}, {0664, 0664}, {std::nullopt, 0644}};
    for (const Case& c : cases) {
        const std::string p = path("m.kelv");
        std::error_code ec;
        // The path is reused, so the file of the previous case has to go; otherwise the last case
        // would find an existing file and not test a new one.
        fs::remove(p, ec);
        if (c.before) {
            put(p, "old");
            // put creates the file under the mask, so bits such as those of 0666 have to be set
            // explicitly afterwards.
            ASSERT_EQ(::chmod(p.c_str(), *c.before), 0);
        }
        write_atomically(p, [](FileWriter& f) { f.write("new"); });
        EXPECT_EQ(mode_of(p), c.after) << std::oct << (c.before ? *c.before : 0);
        EXPECT_EQ(read(p), "new");
    }
    const ScopedUmask strict(077);
    write_atomically(path("private.kelv"), [](FileWriter& f) { f.write("x"); });
    // Under the stricter mask 0666 less 077 leaves 0600.
    EXPECT_EQ(mode_of(path("private.kelv")), 0600u);
}

TEST_F(AtomicWrite, SavingThroughALinkReplacesTheFileItPointsTo) {
    fs::create_directory(path("real"));
    put(path("real/data.kelv"), "old");
    ASSERT_EQ(::chmod(path("real/data.kelv").c_str(), 0600), 0);
    // A relative link is resolved from the folder that holds the link, not from the working
    // directory of the test.
    fs::create_symlink("real/data.kelv", path("link.kelv"));    // relative
    fs::create_symlink(path("link.kelv"), path("chain.kelv"));  // a link to a link
    fs::create_symlink("real/fresh.kelv", path("dangling.kelv"));

    write_atomically(path("link.kelv"), [](FileWriter& f) { f.write("one"); });
    EXPECT_TRUE(fs::is_symlink(path("link.kelv")));
    EXPECT_EQ(read(path("real/data.kelv")), "one");
    EXPECT_EQ(mode_of(path("real/data.kelv")), 0600u);

    // Both links must survive: the write has to follow the chain to its end, not replace the first
    // link it meets.
    write_atomically(path("chain.kelv"), [](FileWriter& f) { f.write("two"); });
    EXPECT_TRUE(fs::is_symlink(path("chain.kelv")));
    EXPECT_TRUE(fs::is_symlink(path("link.kelv")));
    EXPECT_EQ(read(path("real/data.kelv")), "two");

    // A link to a file not yet there creates that file, as editors do.
    write_atomically(path("dangling.kelv"), [](FileWriter& f) { f.write("three"); });
    EXPECT_TRUE(fs::is_symlink(path("dangling.kelv")));
    EXPECT_EQ(read(path("real/fresh.kelv")), "three");

    // Links that point to each other lead to no file: refused, links kept.
    fs::create_symlink("loop_b.kelv", path("loop_a.kelv"));
    fs::create_symlink("loop_a.kelv", path("loop_b.kelv"));
    try {
        write_atomically(path("loop_a.kelv"), [](FileWriter& f) { f.write("four"); });
        FAIL() << "a loop of links was saved to";
    } catch (const OSError& e) {
        EXPECT_EQ(e.message(), "loop_a.kelv could not be written: Too many levels of symbolic links.");
    }
    EXPECT_TRUE(fs::is_symlink(path("loop_a.kelv")));
    // remove acts on the link itself, so the loop can be cleared although it leads nowhere.
    fs::remove(path("loop_a.kelv"));
    fs::remove(path("loop_b.kelv"));

    EXPECT_EQ(listing(), (std::vector<std::string>{"chain.kelv", "dangling.kelv", "link.kelv", "real"}));
    // The real folder is listed too, because a temporary file left next to the link's destination
    // would not show in the outer listing.
    std::vector<std::string> inside;
    for (const auto& e : fs::directory_iterator(path("real"))) inside.push_back(e.path().filename().string());
    std::sort(inside.begin(), inside.end());
    EXPECT_EQ(inside, (std::vector<std::string>{"data.kelv", "fresh.kelv"}));
}

TEST_F(AtomicWrite, NamesUpToTheSystemLimitCanBeSaved) {
    // The temporary name must fit even when the target's name alone fills
    // the limit of one name.
    for (std::size_t n : {252u, 253u, 254u, 255u}) {
        // The five characters of ".kelv" are part of n: for 255 the stem has 250. Adding ".tmp"
        // even to the shortest name, 252, would give 256, beyond the limit of 255.
        const std::string name = std::string(n - 5, 'n') + ".kelv";
        put(path(name), "old");
        write_atomically(path(name), [](FileWriter& f) { f.write("new"); });
        EXPECT_EQ(read(path(name)), "new") << n;
        EXPECT_EQ(listing(), std::vector<std::string>{name}) << n;
        fs::remove(path(name));
    }
}

TEST_F(AtomicWrite, ReplaceLeavesTheTemporaryFileToTheCaller) {
    const std::string tmp = path("done.tmp");
    put(tmp, "content");
    fs::create_directory(path("dir"));
    // A refused replace leaves the source in place, so the caller can still use or remove it; here
    // the same file is then moved successfully to another target.
    EXPECT_THROW(replace_file(tmp, path("dir")), IsADirectoryError);
    EXPECT_EQ(read(tmp), "content");
    replace_file(tmp, path("final"));
    EXPECT_EQ(read(path("final")), "content");
    EXPECT_FALSE(fs::exists(tmp));
    sync_to_disk(path("missing"));  // never fails
}

}  // namespace
}  // namespace kelvara::core::file_safety
