/*
 * Pins down the messages and kinds that failed file operations are turned into. write_error and
 * folder_error take the target's path and a caught error and return either a reworded FileError or
 * nothing, which leaves the original error to stand. read_error returns plain text instead. A
 * FileError can be inspected as a value or thrown, with the error being handled kept as its cause.
 * The Windows path limit is tested through functions that take the setting as an argument, so the
 * rule can run on another platform.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <system_error>

#include "core/base/json.h"
#include "core/file_safety/file_safety.h"
#include "core/file_safety/counted_nouns.h"
#include "support/temp_dir.h"

namespace kelvara::core::file_safety {
namespace {

// An operating-system error as a failed file operation raises it.
OsErrorWith<OSError> os_error(int err, std::optional<std::string> strerror,
                              std::optional<std::string> filename = std::nullopt) {
    // The message "os error" is a marker: where it appears in a result, the code fell back to the
    // error's own message instead of its strerror text.
    return OsErrorWith<OSError>("os error", OsErrorInfo{err, std::move(strerror), std::move(filename)});
}

TEST(LongPaths, TheWindowsRule) {
    const std::string base = "/" + std::string(200, 'a') + "/";
    // The base has 202 characters and the rest is filled up, so 259 adds 57. n must not be below
    // 202, as the unsigned subtraction would wrap around.
    auto of_length = [&](std::size_t n) { return base + std::string(n - base.size(), 'b'); };
    struct Case {
        std::optional<std::string> path;
        int extra_chars;
        bool longpaths;
        int result;
    };
    // The result is the counted length when it reaches 260, otherwise 0. Extra characters are
    // added first: 255 + 4 = 259 passes, 256 + 4 = 260 does not. Enabled long paths, the "\\?\"
    // prefix, and a null or empty path all give 0. The last case has 1 + 255 + 1 + 3 = 260
    // characters but 263 bytes, so counting bytes would give 263.
    const Case cases[] = {
        {of_length(259), 0, false, 0},
        {of_length(260), 0, false, 260},
        {of_length(255), 4, false, 0},
        {of_length(256), 4, false, 260},
        {of_length(300), 0, true, 0},
        {"\\\\?\\" + std::string(400, 'c'), 0, false, 0},
        {std::nullopt, 0, false, 0},
        {"", 4, false, 0},
        // Characters are counted, not bytes.
        {"/" + std::string(255, 'a') + "/\u00e9\u00e9\u00e9", 0, false, 260},
    };
    for (const auto& c : cases)
        EXPECT_EQ(file_safety::detail::path_too_long_impl(c.path, c.extra_chars, c.longpaths), c.result)
            << (c.path ? c.path->size() : 0);
    // Only Windows limits paths this way.
    EXPECT_EQ(path_too_long(of_length(400), 4), 0);
    EXPECT_FALSE(path_error(of_length(400), 4).has_value());
}

TEST(LongPaths, Message) {
    EXPECT_EQ(file_safety::detail::path_length_error(261, 4).message(),
              "The path is too long for Windows (261 characters including the temporary copy made while saving; "
              "Windows allows 259 unless long paths are enabled). Choose a folder with a shorter path.");
    // With 4 extra characters the third argument picks the advice: left out it says to choose a
    // folder, false says to move the file. Without extra characters the remark about the temporary
    // copy disappears too.
    EXPECT_EQ(file_safety::detail::path_length_error(261, 4, false).message(),
              "The path is too long for Windows (261 characters including the temporary copy made while saving; "
              "Windows allows 259 unless long paths are enabled). Move the file to a folder with a shorter path.");
    EXPECT_EQ(file_safety::detail::path_length_error(300, 0).message(),
              "The path is too long for Windows (300 characters; Windows allows 259 unless long paths are enabled). "
              "Move the file to a folder with a shorter path.");
    EXPECT_EQ(file_safety::detail::path_length_error(300, 0).kind_code, FileError::ErrorKind::OSError);
}

TEST(FileErrors, WriteFailures) {
    // Nothing is returned where there is nothing better to say: a FileLocked already has its own
    // wording, a ValueError is not a file failure, and the last two carry no system text to quote.
    EXPECT_FALSE(write_error("/x/a.kelv", FileLocked("a.kelv could not be replaced")).has_value());
    EXPECT_FALSE(write_error("/x/a.kelv", ValueError("bad")).has_value());
    EXPECT_FALSE(write_error("/x/a.kelv", OSError("no details")).has_value());
    EXPECT_FALSE(write_error("/x/a.kelv", os_error(EIO, "")).has_value());

    const auto full = write_error("/x/a.kelv", os_error(ENOSPC, "No space left on device"));
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->message(), "There is not enough free space on the disk to write a.kelv. Free some space and try again.");
    // 28 is ENOSPC on Linux; the number is kept so that callers can still tell a full disk from
    // other failures.
    EXPECT_EQ(full->errno_value, 28);
    // The target's own folder is full: the message above. Another folder,
    // where the file is prepared first, is full: that folder is named.
    struct Full {
        std::optional<std::string> failed;
        std::string message;
    };
    // The folder of the failed path is compared with the target's after "..' is folded, so
    // /x/y/../.a.kelv.tmp counts as lying in /x. A path under /proc/self/fd names an open
    // descriptor and no folder a user could look for, so it gets the plain message as well.
    const Full fulls[] = {
        {"/x/.a.kelv.tmp", "There is not enough free space on the disk to write a.kelv. Free some space and try again."},
        {"/x/y/../.a.kelv.tmp",
         "There is not enough free space on the disk to write a.kelv. Free some space and try again."},
        {"/proc/self/fd/7", "There is not enough free space on the disk to write a.kelv. Free some space and try again."},
        {"/tmp/full/kelvara-pdf-Ab12Cd/report.snapshot",
         "There is not enough free space in /tmp/full/kelvara-pdf-Ab12Cd to write a.kelv, which is prepared there "
         "first. Free some space there and try again."},
    };
    for (const Full& f : fulls) {
        const auto got = write_error("/x/a.kelv", os_error(ENOSPC, "No space left on device", f.failed));
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->message(), f.message) << *f.failed;
    }

    // Another folder, where the file is prepared first, refuses it: that
    // folder is named, not the target's.
    const auto refused = write_error("/x/w.pdf", os_error(EACCES, "Permission denied", "/ro/kelvara-pdf-XXXXXX"));
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->message(), "w.pdf could not be written in /ro, where it is prepared first: Permission denied.");
    const auto own = write_error("/x/w.pdf", os_error(EACCES, "Permission denied", "/x/.w.pdf.tmp"));
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->message(), "w.pdf could not be written: Permission denied.");

    // The folder went between the check of the write and its file (moved
    // or swapped meanwhile): named, as the user will look for it.
    const auto gone = write_error("/x/y/r.json", os_error(ENOENT, "No such file or directory"));
    ASSERT_TRUE(gone.has_value());
    EXPECT_EQ(gone->message(), "r.json could not be written: the folder /x/y was missing as it was written (it may "
                               "have been moved or replaced meanwhile).");
    EXPECT_EQ(gone->errno_value, ENOENT);

    const auto io = write_error("/x/a.kelv", os_error(EIO, "Input/output error"));
    ASSERT_TRUE(io.has_value());
    EXPECT_EQ(io->message(), "a.kelv could not be written: Input/output error.");
    EXPECT_EQ(io->errno_value, EIO);
    try {
        // Raised outside a handler, the error still carries its errno, but the system's text is
        // not repeated in the details because the message already contains it.
        io->raise();
    } catch (const OSError& e) {
        EXPECT_STREQ(e.kind_name(), "OSError");
        EXPECT_EQ(os_error_info(e)->errno_value, EIO);
        EXPECT_FALSE(os_error_info(e)->strerror.has_value());
    }

    // std::filesystem errors count as operating-system errors too.
    const std::filesystem::filesystem_error fe("rename", std::error_code(EIO, std::generic_category()));
    ASSERT_TRUE(write_error("/x/b.csv", fe).has_value());
    EXPECT_EQ(write_error("/x/b.csv", fe)->message(), "b.csv could not be written: Input/output error.");
}

TEST(FileErrors, OpenFailures) {
    // A real folder is needed because the answer depends on the disk as well as on the error: the
    // same missing-file error yields nothing when the folder exists and a folder message when it
    // does not.
    const kelvara::testing::TempDir tmp;
    const std::string dir = tmp.str();
    // The folder exists: the missing file is no folder problem.
    EXPECT_FALSE(folder_error(dir + "/a.kelv", os_error(ENOENT, "No such file or directory")).has_value());
    const auto missing = folder_error(dir + "/sub/a.kelv", FileNotFoundError("x"));
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->kind_code, FileError::ErrorKind::FileNotFoundError);
    EXPECT_EQ(missing->message(), "The folder " + dir + "/sub does not exist.");

    // The "/./" is folded away before the folder is named, so the message shows the plain path.
    const auto denied = folder_error(dir + "/./a.kelv", os_error(EACCES, "Permission denied"));
    ASSERT_TRUE(denied.has_value());
    EXPECT_EQ(denied->kind_code, FileError::ErrorKind::PermissionError);
    EXPECT_EQ(denied->message(), "The folder " + dir + " cannot be written. Choose another folder.");
    // A FileLocked is about the file and an EIO about the device, so neither may be blamed on the
    // folder.
    EXPECT_FALSE(folder_error(dir + "/a.kelv", FileLocked("held")).has_value());
    EXPECT_FALSE(folder_error(dir + "/a.kelv", os_error(EIO, "Input/output error")).has_value());

    // A read-only file system refuses like a read-only folder, and a folder
    // part that is a file is no folder at all.
    const auto rofs = folder_error(dir + "/a.kelv", os_error(EROFS, "Read-only file system"));
    ASSERT_TRUE(rofs.has_value());
    EXPECT_EQ(rofs->kind_code, FileError::ErrorKind::PermissionError);
    EXPECT_EQ(rofs->message(), "The folder " + dir + " cannot be written. Choose another folder.");
    // A regular file stands where the path needs a folder, which is the situation ENOTDIR reports.
    std::ofstream(dir + "/plain") << "x";
    const auto notdir = folder_error(dir + "/plain/a.kelv", os_error(ENOTDIR, "Not a directory"));
    ASSERT_TRUE(notdir.has_value());
    EXPECT_EQ(notdir->kind_code, FileError::ErrorKind::FileNotFoundError);
    EXPECT_EQ(notdir->message(), "The folder " + dir + "/plain does not exist.");

    // A relative path is reported as the absolute folder.
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(folder_error("nowhere_kelvara/a.kelv", FileNotFoundError("x"))->message(),
              "The folder " + std::string(cwd) + "/nowhere_kelvara does not exist.");
}

TEST(FileErrors, ReadFailures) {
    // The fault code selects the sentence, and the parser's message about the byte is dropped. An
    // empty path counts as no path, so the text then says "The file".
    const JsonError not_utf8("Invalid UTF-8 byte 0xff", 1, 1, 0, JsonError::Fault::NotUtf8);
    EXPECT_EQ(read_error(not_utf8), "The file is not UTF-8 text.");
    EXPECT_EQ(read_error(not_utf8, ""), "The file is not UTF-8 text.");
    EXPECT_EQ(read_error(not_utf8, "/any/where/a.kelv"), "a.kelv is not UTF-8 text.");

    const auto denied = os_error(EACCES, "Permission denied", "/any/where/a.kelv");
    // With a path the reason follows the file's name; without one the reason stands alone, even
    // though the error itself holds a file name. Trailing dots shrink to one, so "Denied..." ends
    // as "Denied.". With no system text, the error's own message is used unchanged.
    EXPECT_EQ(read_error(denied, "/any/where/a.kelv"), "a.kelv could not be read: Permission denied.");
    EXPECT_EQ(read_error(os_error(EACCES, "Denied..."), "a.kelv"), "a.kelv could not be read: Denied.");
    EXPECT_EQ(read_error(denied), "Permission denied.");
    EXPECT_EQ(read_error(os_error(EIO, std::nullopt), "a.kelv"), "os error");
    EXPECT_EQ(read_error(ValueError("Expecting value: line 1 column 1 (char 0)"), "a.kelv"),
              "Expecting value: line 1 column 1 (char 0)");
    // Memory that ran out is said in words, naming the file.
    EXPECT_EQ(read_error(std::bad_alloc(), "/any/where/a.kelv"), "Not enough memory to open a.kelv.");
    // A container asked for an impossible size throws length_error, which is reported just like a
    // failed allocation.
    EXPECT_EQ(read_error(std::length_error("vector::reserve"), "a.kelv"), "Not enough memory to open a.kelv.");
    EXPECT_EQ(read_error(std::bad_alloc()), "Not enough memory to read the file.");
}

TEST(FileErrors, RaisedErrorsKeepTheirCause) {
    const FileError g{FileError::ErrorKind::PermissionError, "The folder /x cannot be written. Choose another folder.",
                        std::nullopt};
    try {
        try {
            raise_os_error(EACCES, "/x/a.tmp");
        } catch (const OSError&) {
            // The cause is taken from the exception being handled, so this call belongs inside the
            // catch block. The handler catches the base type OSError, yet the cause keeps its real
            // type, PermissionError.
            g.raise_from_current();
        }
    } catch (const PermissionError& e) {
        EXPECT_EQ(e.message(), g.text);
        try {
            std::rethrow_if_nested(e);
            // Reached only if no cause was attached, because rethrow_if_nested then returns
            // normally.
            FAIL();
        } catch (const PermissionError& cause) {
            EXPECT_EQ(cause.message(), "[Errno 13] Permission denied: '/x/a.tmp'");
            EXPECT_EQ(os_error_info(cause)->filename, "/x/a.tmp");
        }
    }
}

TEST(CountedNouns, CountWithNoun) {
    struct Case {
        long long n;
        const char* noun;
        const char* plural;
        const char* text;
    };
    // Just 1 takes the singular; 0 and -1 take the plural. An empty plural means the noun plus
    // "s", while a given one is used as it stands, as in "3 analyses". Numbers are written without
    // a thousands separator.
    const Case cases[] = {
        {1, "cycle", "", "1 cycle"},           {2, "cycle", "", "2 cycles"},
        {0, "cycle", "", "0 cycles"},          {-1, "cycle", "", "-1 cycles"},
        {1, "analysis", "analyses", "1 analysis"}, {3, "analysis", "analyses", "3 analyses"},
        {2, "row", "", "2 rows"},              {1000, "row", "", "1000 rows"},
        {7, "pt", "", "7 pts"},
    };
    for (const auto& c : cases) EXPECT_EQ(count_with_noun(c.n, c.noun, c.plural), c.text);
    EXPECT_EQ(counted_noun(2, "pile length"), "2 pile lengths");
}

}  // namespace
}  // namespace kelvara::core::file_safety
