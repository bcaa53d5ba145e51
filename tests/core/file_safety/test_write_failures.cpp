// Saves that the system refuses. Each message names the user's file or
// folder in words, never the temporary file or a raw error, and the folder
// is left exactly as it was.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/file_safety/file_safety.h"
#include "core/file_safety/fsync_seam.h"
#include "support/temp_dir.h"

namespace kelvara::core::file_safety {
namespace {

namespace fs = std::filesystem;
using kelvara::testing::read_file;
using kelvara::testing::TempDir;
using kelvara::testing::write_file;

// Everything in a folder as "name=content;" by name, folders as "name/".
std::string left_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names) {
        const std::string p = folder + "/" + n;
        out += fs::is_directory(p) ? n + "/;" : n + "=" + read_file(p) + ";";
    }
    return out;
}

// How a save ended and what it left in the target's folder.
struct Outcome {
    std::string kind;  // "saved" when the save went through
    int errno_value = 0;
    std::string message;
    std::string left;
};

// Saves content to path; left is for the caller to fill in.
Outcome write_failures_save(const std::string& path, const std::string& content = "new") {
    try {
        write_atomically(path, [&](FileWriter& f) { f.write(content); });
    } catch (const Error& e) {
        const auto info = os_error_info(e);
        return {e.kind_name(), info && info->errno_value ? *info->errno_value : 0, e.message(), ""};
    }
    return {"saved", 0, "", ""};
}

// Saves and reports what is left in the target's folder.
Outcome save_and_look(const std::string& folder, const std::string& name) {
    Outcome o = write_failures_save(folder + "/" + name);
    o.left = left_in(folder);
    return o;
}

// The flush-to-disk call fails with fail_errno for the file or its folder.
int fail_errno = 0;
bool fail_folder = false;

int failing_fsync(int fd) {
    struct stat st;
    const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    if (folder != fail_folder) return ::fsync(fd);
    errno = fail_errno;
    return -1;
}

// Runs f in a child process, so that the limits, identity and mounts a case
// changes never reach the rest of the suite; nullopt when the child could
// not arrange its case here.
std::optional<Outcome> write_failures_in_child(const std::function<std::optional<Outcome>()>& f) {
    constexpr int CANNOT_ARRANGE = 77;
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::optional<Outcome> o;
        try {
            o = f();
        } catch (...) {
            ::_exit(2);
        }
        if (!o) ::_exit(CANNOT_ARRANGE);
        const std::string text = o->kind + '\n' + std::to_string(o->errno_value) + '\n' + o->left + '\n' + o->message;
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
            if (n <= 0) ::_exit(3);
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == CANNOT_ARRANGE) return std::nullopt;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    Outcome o;
    std::size_t a = text.find('\n'), b = text.find('\n', a + 1), c = text.find('\n', b + 1);
    if (c == std::string::npos) return o;
    o.kind = text.substr(0, a);
    o.errno_value = std::stoi(text.substr(a + 1, b - a - 1));
    o.left = text.substr(b + 1, c - b - 1);
    o.message = text.substr(c + 1);
    return o;
}

void expect_outcome(const Outcome& got, const Outcome& want) {
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.errno_value, want.errno_value);
    EXPECT_EQ(got.message, want.message);
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.message.find(".tmp"), std::string::npos);
    EXPECT_EQ(got.message.find("Errno"), std::string::npos);
}

TEST(WriteFailures, PathsTheSystemRefuses) {
    const TempDir dir;
    const std::string d = dir.path().string();
    write_file(dir / "plain", "x");
    const std::string long_name(256, 'n');
    std::string deep = d;
    while (deep.size() < 4200) deep += "/" + std::string(250, 'd');
    struct Case {
        const char* what;
        std::string target;
        Outcome want;
    };
    const Case cases[] = {
        {"a name longer than the system allows", d + "/" + long_name,
         {"OSError", ENAMETOOLONG, long_name + " could not be written: File name too long.", ""}},
        {"a full path longer than the system allows", deep + "/a.kelv",
         {"OSError", ENAMETOOLONG, "a.kelv could not be written: File name too long.", ""}},
        {"a folder part that is a file", d + "/plain/a.kelv",
         {"FileNotFoundError", 0, "The folder " + d + "/plain does not exist.", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome got = write_failures_save(c.target);
        got.left = left_in(d);  // the folder the user chose, untouched
        Outcome want = c.want;
        want.left = "plain=x;";
        expect_outcome(got, want);
    }
}

TEST(WriteFailures, TooManyOpenFiles) {
    const TempDir dir;
    const std::string target = (dir / "a.kelv").string();
    write_file(target, "old");
    const auto got = write_failures_in_child([&]() -> std::optional<Outcome> {
        // The undefined-behaviour sanitizer checks an object of a type it has
        // not met before by reading it through a pipe, which a full table of
        // descriptors refuses, and then reports a valid error object as one
        // of no type. A save that fails with the same errors while descriptors
        // are free lets it meet their types first.
        fail_errno = EIO;
        fail_folder = false;
        set_fsync_for_tests(failing_fsync);
        write_failures_save(target);
        set_fsync_for_tests(nullptr);
        const rlimit low{64, 64};
        if (::setrlimit(RLIMIT_NOFILE, &low) != 0) return std::nullopt;
        std::vector<int> filler;
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) filler.push_back(fd);
        if (errno != EMFILE) return std::nullopt;
        Outcome o = write_failures_save(target);
        for (int fd : filler) ::close(fd);
        o.left = left_in(dir.path().string());
        return o;
    });
    if (!got) GTEST_SKIP() << "cannot exhaust the open-file limit here";
    expect_outcome(*got, {"OSError", EMFILE, "a.kelv could not be written: Too many open files.", "a.kelv=old;"});
}

TEST(WriteFailures, AFileLargerThanAllowed) {
    // The writing itself fails, part way through the content.
    const TempDir dir;
    const std::string target = (dir / "a.kelv").string();
    write_file(target, "old");
    const auto got = write_failures_in_child([&]() -> std::optional<Outcome> {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{1000, 1000};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return std::nullopt;
        Outcome o = write_failures_save(target, std::string(200000, 'x'));
        o.left = left_in(dir.path().string());
        return o;
    });
    if (!got) GTEST_SKIP() << "cannot limit the file size here";
    expect_outcome(*got, {"OSError", EFBIG, "a.kelv could not be written: File too large.", "a.kelv=old;"});
}

TEST(WriteFailures, AFolderThatRefusesWriting) {
    const TempDir dir;
    const std::string ro = (dir / "ro").string();
    write_file(dir / "ro" / "a.kelv", "old");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(ro.c_str(), 0555), 0);
    // Permission bits do not stop the superuser, so the child drops to an
    // ordinary identity first.
    const auto got = write_failures_in_child([&]() -> std::optional<Outcome> {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return std::nullopt;
        return save_and_look(ro, "a.kelv");
    });
    ::chmod(ro.c_str(), 0755);
    if (!got) GTEST_SKIP() << "cannot take an ordinary identity here";
    expect_outcome(*got, {"PermissionError", 0, "The folder " + ro + " cannot be written. Choose another folder.",
                          "a.kelv=old;"});
}

TEST(WriteFailures, AReadOnlyFileSystem) {
    const TempDir dir;
    const std::string ro = (dir / "ro").string();
    fs::create_directory(ro);
    // A read-only mount seen only by the child, in a mount namespace of its own.
    const auto got = write_failures_in_child([&]() -> std::optional<Outcome> {
        if (::unshare(CLONE_NEWNS) != 0) return std::nullopt;
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return std::nullopt;
        if (::mount("kelvara-test", ro.c_str(), "tmpfs", 0, "size=64k") != 0) return std::nullopt;
        write_file(ro + "/a.kelv", "old");
        if (::mount(nullptr, ro.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return std::nullopt;
        return save_and_look(ro, "a.kelv");
    });
    if (!got) GTEST_SKIP() << "cannot mount a read-only file system here";
    expect_outcome(*got, {"PermissionError", 0, "The folder " + ro + " cannot be written. Choose another folder.",
                          "a.kelv=old;"});
}

class FailingFlush : public ::testing::Test {
protected:
    void SetUp() override { set_fsync_for_tests(failing_fsync); }
    void TearDown() override { set_fsync_for_tests(nullptr); }
};

TEST_F(FailingFlush, TheSaveFailsAndKeepsTheOldFile) {
    struct Case {
        const char* what;
        bool folder;
        int err;
        Outcome want;
    };
    const Case cases[] = {
        {"the disk fails", false, EIO, {"OSError", EIO, "a.kelv could not be written: Input/output error.", "a.kelv=old;"}},
        {"the disk is full", false, ENOSPC,
         {"OSError", ENOSPC, "There is not enough free space on the disk to write a.kelv. Free some space and try again.",
          "a.kelv=old;"}},
        // A drive that cannot flush at all is saved to as it would be without the flush.
        {"the drive cannot flush", false, EINVAL, {"saved", 0, "", "a.kelv=new;"}},
        // The new file already has the name; the folder's flush only hastens it.
        {"the folder fails to flush", true, EIO, {"saved", 0, "", "a.kelv=new;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        write_file(dir / "a.kelv", "old");
        fail_errno = c.err;
        fail_folder = c.folder;
        expect_outcome(save_and_look(dir.path().string(), "a.kelv"), c.want);
    }
}

TEST_F(FailingFlush, ReplacingAFinishedFile) {
    const TempDir dir;
    const std::string tmp = (dir / "done.part").string(), target = (dir / "a.kelv").string();
    write_file(tmp, "new");
    write_file(target, "old");
    fail_errno = EIO;
    fail_folder = false;
    try {
        replace_file(tmp, target);
        FAIL() << "the replace went ahead";
    } catch (const OSError& e) {
        ASSERT_TRUE(write_error(target, e).has_value());
        EXPECT_EQ(write_error(target, e)->message(), "a.kelv could not be written: Input/output error.");
    }
    // Removing the finished file is the caller's part.
    EXPECT_EQ(left_in(dir.path().string()), "a.kelv=old;done.part=new;");
}

}  // namespace
}  // namespace kelvara::core::file_safety
