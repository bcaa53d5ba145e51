// Another user who may write the target's folder (one open to all without
// the sticky bit, or his own) renames a file of his over a name of the
// write's at the last moment: over the temporary file just before it is
// put in place, or over the target just after. The write is refused,
// saying so, and never reported done for a file that is not the user's.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/file_safety/file_safety.h"
#include "core/file_safety/fsync_seam.h"
#include "core/file_safety/target_file.h"
#include "support/temp_dir.h"

namespace kelvara::core::file_safety {
namespace {

namespace fs = std::filesystem;
using kelvara::testing::read_file;
using kelvara::testing::TempDir;
using kelvara::testing::write_file;

constexpr uid_t HIM = 4242;

// His move, made from the flush that comes just before the rename (of the
// file) or just after it (of the folder); each is made once.
struct Move {
    bool after_rename = false;
    std::string his;     // his file, renamed
    std::string target;  // the target's path
};
Move g_move;

int moving_fsync(int fd) {
    struct stat st {};
    if (g_move.his.empty() || ::fstat(fd, &st) != 0) return 0;
    if (!g_move.after_rename && S_ISREG(st.st_mode)) {
        const fs::path temporary = fs::read_symlink("/proc/self/fd/" + std::to_string(fd));
        if (::rename(g_move.his.c_str(), temporary.c_str()) == 0) g_move.his.clear();
    } else if (g_move.after_rename && S_ISDIR(st.st_mode)) {
        if (::rename(g_move.his.c_str(), g_move.target.c_str()) == 0) g_move.his.clear();
    }
    return 0;
}

struct SeamReset {
    ~SeamReset() { set_fsync_for_tests(nullptr); }
};

TEST(ReplacedNames, AFileAnotherUserRenamesOverANameOfTheWriteIsNeverSaved) {
    if (::geteuid() != 0) GTEST_SKIP() << "skipped: a file of another user can only be made as root";
    const SeamReset reset;
    struct Door {
        const char* what;
        std::function<void(const std::string& path)> write;
    };
    const Door doors[] = {
        {"a save", [](const std::string& path) { write_atomically(path, [](FileWriter& f) { f.write("hers"); }); }},
        {"an export", [](const std::string& path) {
             replace_through_temporary(
                 path, [](const TargetFile& t) { return "." + t.name() + ".kelvara-export-" + random_tag() + ".docx"; },
                 [](Temporary& tmp) {
                     if (::write(tmp.fd(), "hers", 4) != 4) raise_os_error(errno, tmp.path());
                 });
         }},
    };
    struct Moment {
        bool after_rename;
        const char* said;
        const char* left;  // what the target holds after
    };
    const Moment moments[] = {
        {false, "another user (uid 4242) replaced its temporary file ", "old"},
        {true, "another user (uid 4242) put another file at its name in ", "his"},
    };
    for (const Door& door : doors) {
        for (const Moment& moment : moments) {
            SCOPED_TRACE(std::string(door.what) + (moment.after_rename ? ", after the rename" : ", before it"));
            const TempDir dir;
            ASSERT_EQ(::chmod(dir.str().c_str(), 0777), 0);
            const std::string target = (dir / "r1.docx").string();
            write_file(target, "old");
            const std::string his = (dir / "his").string();
            write_file(his, "his");
            ASSERT_EQ(::chown(his.c_str(), HIM, HIM), 0);
            g_move = {moment.after_rename, his, target};
            set_fsync_for_tests(moving_fsync);
            std::string said = "written";
            try {
                door.write(target);
            } catch (const Error& e) {
                said = e.message();
            }
            set_fsync_for_tests(nullptr);
            EXPECT_TRUE(g_move.his.empty()) << "he never moved";
            EXPECT_TRUE(said.starts_with("r1.docx could not be written: " + std::string(moment.said))) << said;
            EXPECT_EQ(read_file(target), moment.left);
        }
    }
}

// His file at the target's name in a folder where she may not replace it
// (his own folder open to all, sticky) is refused as his, not as a file
// open in another program. She is a second user of the test's own.
TEST(ReplacedNames, AnotherUsersTargetInHisFolderIsRefusedAsHis) {
    if (::geteuid() != 0) GTEST_SKIP() << "skipped: needs root to make two users";
    const TempDir dir;
    ASSERT_EQ(::chmod(dir.str().c_str(), 0711), 0);
    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chown(shared.c_str(), HIM, HIM), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string target = (shared / "r1.docx").string();
    write_file(target, "his");
    ASSERT_EQ(::chown(target.c_str(), HIM, HIM), 0);
    int said[2];
    ASSERT_EQ(::pipe(said), 0);
    const pid_t her = ::fork();
    ASSERT_GE(her, 0);
    if (her == 0) {
        ::close(said[0]);
        if (::setgid(4243) != 0 || ::setuid(4243) != 0) ::_exit(2);
        std::string message = "written";
        try {
            write_atomically(target, [](FileWriter& f) { f.write("hers"); });
        } catch (const FileLocked& e) {
            message = e.message();
        } catch (...) {
            message = "another error";
        }
        ::_exit(::write(said[1], message.data(), message.size()) == static_cast<ssize_t>(message.size()) ? 0 : 3);
    }
    ::close(said[1]);
    std::string message;
    char buf[512];
    for (ssize_t n; (n = ::read(said[0], buf, sizeof buf)) > 0;) message.append(buf, static_cast<std::size_t>(n));
    ::close(said[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(her, &status, 0), her);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(message, "r1.docx could not be replaced: it is a file of another user (uid 4242) in " + shared.string() +
                           ", a folder of that user's. Choose another folder.");
    EXPECT_EQ(read_file(target), "his");
}

}  // namespace
}  // namespace kelvara::core::file_safety

namespace kelvara::core::file_safety {
namespace {

// The folder removed, with all it holds, at the flush just before the
// rename: a save or an export says so, not that a temporary was replaced.
std::string g_removed_folder;

int removing_fsync(int fd) {
    struct stat st {};
    if (g_removed_folder.empty() || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    std::error_code ec;
    std::filesystem::remove_all(g_removed_folder, ec);
    g_removed_folder.clear();
    return 0;
}

TEST(ReplacedNames, AFolderRemovedBeforeThePlacingIsToldAsRemoved) {
    struct SeamReset {
        ~SeamReset() { set_fsync_for_tests(nullptr); }
    } reset;
    struct Door {
        const char* what;
        std::function<void(const std::string& path)> write;
    };
    const Door doors[] = {
        {"a save", [](const std::string& path) { write_atomically(path, [](FileWriter& f) { f.write("new"); }); }},
        {"an export", [](const std::string& path) {
             replace_through_temporary(
                 path, [](const TargetFile& t) { return "." + t.name() + ".kelvara-export-" + random_tag() + ".csv"; },
                 [](Temporary& tmp) {
                     if (::write(tmp.fd(), "new", 3) != 3) raise_os_error(errno, tmp.path());
                 });
         }},
    };
    for (const Door& door : doors) {
        SCOPED_TRACE(door.what);
        const TempDir dir;
        const std::filesystem::path folder = dir / "out";
        std::filesystem::create_directory(folder);
        const std::string target = (folder / "r1.csv").string();
        write_file(target, "old");
        g_removed_folder = folder.string();
        set_fsync_for_tests(removing_fsync);
        std::string said = "written";
        try {
            door.write(target);
        } catch (const Error& e) {
            said = e.message();
        }
        set_fsync_for_tests(nullptr);
        EXPECT_TRUE(g_removed_folder.empty()) << "the folder was never removed";
        EXPECT_TRUE(said.starts_with("r1.csv could not be written: the folder " + folder.string() +
                                     " was removed before the file was put in place, so nothing was written"))
            << said;
        EXPECT_FALSE(std::filesystem::exists(folder));
    }
}

}  // namespace
}  // namespace kelvara::core::file_safety
