// The places only one user may reach (private_files.h), and the links that
// another user may plant where everybody writes (/tmp), which a save never
// follows.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/file_safety/file_safety.h"
#include "core/file_safety/fsync_seam.h"
#include "core/file_safety/private_files.h"
#include "core/file_safety/target_file.h"
#include "support/file_modes.h"
#include "support/temp_dir.h"

namespace kelvara::core::file_safety {
namespace {

namespace fs = std::filesystem;
using kelvara::testing::read_file;
using kelvara::testing::TempDir;
using kelvara::testing::write_file;

TEST(PrivateFolder, MadeOrNarrowedTo0700OrRefusedSayingWhy) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& level)> arrange;
        std::string refusal;  // after the level's path; empty: usable
    };
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, ""},
        {"the user's own, open to all", [](const fs::path& p) { fs::create_directory(p), ::chmod(p.c_str(), 0777); },
         ""},
        {"a link to a folder", [](const fs::path& p) { fs::create_directory_symlink(p.parent_path(), p); },
         " is a link"},
        {"a file", [](const fs::path& p) { write_file(p, ""); }, " is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        const fs::path level = dir / "base/Kelvara";
        fs::create_directories(dir / "base");
        c.arrange(level);
        PrivatePlace place;
        {
            const testing::ScopedUmask mask(0);
            place = private_folder((dir / "base").string(), {"Kelvara", "logs"});
        }
        if (c.refusal.empty()) {
            EXPECT_EQ(place.refusal, "");
            EXPECT_EQ(place.path, (level / "logs").string());
            EXPECT_EQ(testing::permission_bits(level), 0700u);
            EXPECT_EQ(testing::permission_bits(level / "logs"), 0700u);
        } else {
            EXPECT_EQ(place.refusal, level.string() + c.refusal);
        }
    }
}

TEST(PrivateFolder, MissingFoldersOfTheBaseAreMade0700) {
    const TempDir dir;
    const testing::ScopedUmask mask(0);
    const PrivatePlace place = private_folder((dir / "a/b").string(), {"c"});
    EXPECT_TRUE(place.usable()) << place.refusal;
    for (const char* made : {"a", "a/b", "a/b/c"}) EXPECT_EQ(testing::permission_bits(dir / made), 0700u) << made;
}

TEST(PrivateFolder, AFolderAnotherUserOwnsIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "a folder of another user can only be made as root";
    const TempDir dir;
    fs::create_directories(dir / "Kelvara");
    ASSERT_EQ(::chown((dir / "Kelvara").c_str(), 4242, 4242), 0);
    EXPECT_EQ(private_folder(dir.str(), {"Kelvara"}).refusal, (dir / "Kelvara").string() + " belongs to another user");
    EXPECT_EQ(private_folder((dir / "Kelvara").string(), {}).refusal,
              (dir / "Kelvara").string() + " belongs to another user");
}

TEST(PrivateFile, OpenedWithoutFollowingALinkAndNarrowedTo0600) {
    const TempDir dir;
    const fs::path file = dir / "history.jsonl";
    const fs::path other = dir / "project.kelv";
    write_file(other, "whole");
    std::string refusal;
    {
        const testing::ScopedUmask mask(0);
        const int fd = open_private_file(file.string(), O_WRONLY | O_CREAT | O_APPEND, &refusal);
        ASSERT_GE(fd, 0) << refusal;
        ::close(fd);
    }
    EXPECT_EQ(testing::permission_bits(file), 0600u);
    ::chmod(file.c_str(), 0644);
    const int fd = open_private_file(file.string(), O_RDONLY, &refusal);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(testing::permission_bits(file), 0600u) << "an earlier version's 0644 is narrowed";

    fs::remove(file);
    fs::create_symlink(other, file);
    EXPECT_EQ(open_private_file(file.string(), O_WRONLY | O_CREAT | O_APPEND, &refusal), -1);
    EXPECT_EQ(refusal, file.string() + " is a link");
    EXPECT_EQ(private_file_refusal(file.string()), file.string() + " is a link");
    EXPECT_EQ(read_file(other), "whole");
    EXPECT_EQ(private_file_refusal((dir / "absent").string()), "");
}

// Without /proc (a container, a chroot) a folder's bits are still narrowed,
// and what is reported private is private. Run in a child of its own whose
// /proc is hidden under an empty file system.
TEST(PrivateFolder, NarrowedWithoutProc) {
    if (::geteuid() != 0) GTEST_SKIP() << "hiding /proc needs root";
    const TempDir dir;
    fs::create_directories(dir / "base/Kelvara");
    ASSERT_EQ(::chmod((dir / "base/Kelvara").c_str(), 0777), 0);
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        std::string said;
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0) {
            said = "skip";
        } else {
            const PrivatePlace place = private_folder((dir / "base").string(), {"Kelvara"});
            said = place.refusal + "|" + std::to_string(testing::permission_bits(dir / "base/Kelvara"));
        }
        [[maybe_unused]] const ssize_t n = ::write(report[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(report[1]);
    std::string said;
    char buf[512];
    for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (said == "skip") GTEST_SKIP() << "this system lets no process hide /proc";
    EXPECT_EQ(said, "|" + std::to_string(0700)) << "refusal|bits";
}

// What stands at a private file's name is judged before the open may wait
// on it, truncate it or narrow its mode: a pipe is refused at once,
// whichever way it is opened, and another user's file, or the user's other
// file reached through a second name, keeps its bytes and its mode.
TEST(PrivateFile, JudgedBeforeItIsWaitedOnOrTruncated) {
    struct Case {
        const char* what;
        bool needs_root;
        std::function<void(const fs::path& file)> arrange;
        int flags;
        std::string refusal;  // after the file's path
    };
    const Case cases[] = {
        {"a pipe opened for reading", false, [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         O_RDONLY, " is not an ordinary file"},
        {"a pipe opened for writing", false, [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         O_WRONLY | O_CREAT | O_TRUNC, " is not an ordinary file"},
        {"another user's file opened to be rewritten", true,
         [](const fs::path& f) {
             write_file(f, "theirs");
             ASSERT_EQ(::chown(f.c_str(), 4242, 4242), 0);
         },
         O_WRONLY | O_CREAT | O_TRUNC, " belongs to another user"},
        {"a second name of the user's other file opened to be rewritten", false,
         [](const fs::path& f) {
             write_file(f.parent_path() / "project.kelv", "theirs");
             ASSERT_EQ(::chmod((f.parent_path() / "project.kelv").c_str(), 0644), 0);
             fs::create_hard_link(f.parent_path() / "project.kelv", f);
         },
         O_WRONLY | O_CREAT | O_TRUNC, " has other names (hard links), so it is not written through"},
        {"a second name of the user's other file opened to be read", false,
         [](const fs::path& f) {
             write_file(f.parent_path() / "project.kelv", "theirs");
             ASSERT_EQ(::chmod((f.parent_path() / "project.kelv").c_str(), 0644), 0);
             fs::create_hard_link(f.parent_path() / "project.kelv", f);
         },
         O_RDONLY, " has other names (hard links), so it is not written through"},
        {"the user's own file opened to be rewritten", false, [](const fs::path& f) { write_file(f, "old"); },
         O_WRONLY | O_TRUNC, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needs_root && ::geteuid() != 0) {
            std::cout << "[ SKIPPED  ] " << c.what << ": skipped: needs root to make a second user\n";
            continue;
        }
        const TempDir dir;
        const fs::path file = dir / "settings.ini";
        c.arrange(file);
        const mode_t bits = testing::permission_bits(file);
        std::string refusal;
        const int fd = open_private_file(file.string(), c.flags, &refusal);
        if (c.refusal.empty()) {
            EXPECT_GE(fd, 0) << refusal;
            ::close(fd);
            EXPECT_EQ(read_file(file), "") << "truncated once known to be the user's";
            continue;
        }
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(refusal, file.string() + c.refusal);
        if (fs::is_regular_file(file)) {
            EXPECT_EQ(read_file(file), "theirs");
        }
        EXPECT_EQ(testing::permission_bits(file), bits) << "a refused file keeps its mode";
    }
}

// What each flush of a private file's replacement flushed, in order: the
// new file, then its folder once the new file holds the name.
struct Flushes {
    static inline std::string path;
    static inline std::vector<std::string> seen;
    static int flush(int fd) {
        struct stat st {};
        ::fstat(fd, &st);
        seen.push_back(std::string(S_ISDIR(st.st_mode) ? "folder" : "file") + ", name holds " + read_file(path));
        return 0;
    }
};

TEST(PrivateFile, AReplacementForcesTheFileAndThenItsFolderToDisk) {
    const TempDir dir;
    Flushes::path = (dir / "Kelvara.ini").string();
    Flushes::seen.clear();
    write_file(Flushes::path, "old");
    set_fsync_for_tests(Flushes::flush);
    const Replaced replaced = replace_private_file(Flushes::path, "new");
    set_fsync_for_tests(nullptr);
    EXPECT_TRUE(replaced.done()) << replaced.refusal << replaced.error;
    EXPECT_EQ(Flushes::seen, (std::vector<std::string>{"file, name holds old", "folder, name holds new"}));
}

// The files in a folder, each with its bytes, by name.
std::vector<std::string> folder_entries(const fs::path& folder) {
    std::vector<std::string> out;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        out.push_back(e.path().filename().string() + ": " + (e.is_directory() ? "folder" : read_file(e.path())));
    std::sort(out.begin(), out.end());
    return out;
}

// What stands beside a private file is not the replacement's to remove: a
// file at the name a writer of this process id once used may be another
// host's or another PID namespace's temporary. Only a temporary of the
// program's own that no writer holds any more is swept away.
TEST(PrivateFile, AReplacementRemovesNothingBesideItButUnheldLeftovers) {
    const std::string pid = std::to_string(::getpid());
    struct Case {
        const char* what;
        std::string name;
        bool folder;
        bool kept;
    };
    const Case cases[] = {
        {"a file at the name of this process id", "Kelvara.ini." + pid + ".tmp", false, true},
        {"a folder at that name", "Kelvara.ini." + pid + ".tmp", true, true},
        {"a file of the user's own", "Kelvara.ini.bak", false, true},
        {"a temporary no writer holds", ".kelvara-0123456789ab.tmp", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        const fs::path file = dir / "Kelvara.ini";
        write_file(file, "old");
        if (c.folder) fs::create_directory(dir / c.name);
        else write_file(dir / c.name, "theirs");
        const Replaced replaced = replace_private_file(file.string(), "new");
        EXPECT_TRUE(replaced.done()) << replaced.refusal << replaced.error;
        std::vector<std::string> expected{"Kelvara.ini: new"};
        if (c.kept) expected.push_back(c.name + ": " + (c.folder ? "folder" : "theirs"));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(folder_entries(dir.path()), expected);
    }
}

// Two writers of the same file at once, the second while the first's
// temporary waits to reach the disk (two hosts, or two PID namespaces,
// sharing one folder): each writes a file of its own, neither removes the
// other's, and the name ends with the later rename's bytes.
struct SecondWriter {
    static inline std::string path;
    static inline bool started = false;
    static inline Replaced second;
    static int flush(int) {
        if (!started) {
            started = true;
            second = replace_private_file(path, "second");
        }
        return 0;
    }
};

TEST(PrivateFile, TwoWritersAtOnceNeitherRemovesTheOthersTemporary) {
    const TempDir dir;
    SecondWriter::path = (dir / "Kelvara.ini").string();
    SecondWriter::started = false;
    SecondWriter::second = {};
    write_file(SecondWriter::path, "old");
    set_fsync_for_tests(SecondWriter::flush);
    const Replaced first = replace_private_file(SecondWriter::path, "first");
    set_fsync_for_tests(nullptr);
    ASSERT_TRUE(SecondWriter::started);
    EXPECT_TRUE(SecondWriter::second.done()) << SecondWriter::second.refusal << SecondWriter::second.error;
    EXPECT_TRUE(first.done()) << first.refusal << first.error;
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"Kelvara.ini: first"});
}

// A temporary name is new each time, so nobody can take it first; were every
// name tried taken, the refusal says whose file stands in the way.
TEST(PlantedFiles, ATemporaryNameEveryAttemptFindsTakenSaysWhose) {
    const std::string first = random_tag(), second = random_tag();
    EXPECT_EQ(first.size(), 12u);
    EXPECT_NE(first, second);
    if (::geteuid() != 0) GTEST_SKIP() << "skipped: a file of another user can only be made as root";
    const TempDir dir;
    write_file(dir / ".r.docx.taken", "his");
    ASSERT_EQ(::chown((dir / ".r.docx.taken").c_str(), 4242, 4242), 0);
    const TargetFile target = TargetFile::open((dir / "r.docx").string(), "r.docx");
    std::string error;
    try {
        const Temporary temporary(target, [] { return std::string(".r.docx.taken"); });
    } catch (const FileExistsError& e) {
        error = e.what();
    }
    EXPECT_EQ(error,
              "r.docx could not be written: the temporary file .r.docx.taken beside it is in the way, a file of "
              "another user (uid 4242) that this user cannot remove.");
    EXPECT_EQ(read_file(dir / ".r.docx.taken"), "his");
}

// A link another user planted in a folder others may write in is not
// followed by a save, the folder's owner's included (in a folder of his,
// his link would hand him a file of hers); the link of this user's own in
// a sticky folder, where nobody else may put another at its name, is
// followed as everywhere else.
TEST(PlantedLinks, ASaveThroughAnotherUsersLinkInAStickyFolderIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user can only be made as root";
    struct Case {
        const char* what;
        uid_t link_owner;
        uid_t folder_owner;
        mode_t folder_mode;
        bool refused;
    };
    const Case cases[] = {
        {"another user's link in a sticky folder open to all", 4242, 0, 01777, true},
        {"this user's own link there", 0, 0, 01777, false},
        {"the folder owner's link", 4243, 4243, 01777, true},
        {"another user's link in a folder that is not sticky", 4242, 0, 0777, true},
        {"another user's link in a sticky folder only its owner writes", 4242, 0, 01755, false},
    };
    for (const Case& c : cases) {
        for (const bool exported : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (exported ? ", replace_file" : ", write_atomically"));
            const TempDir dir;
            const fs::path shared = dir / "tmp";
            fs::create_directory(shared);
            ASSERT_EQ(::chmod(shared.c_str(), c.folder_mode), 0);
            ASSERT_EQ(::chown(shared.c_str(), c.folder_owner, c.folder_owner), 0);
            const fs::path project = dir / "project.kelv";
            write_file(project, "the user's work");
            const fs::path link = shared / "out.kelv";
            fs::create_symlink(project, link);
            ASSERT_EQ(::lchown(link.c_str(), c.link_owner, c.link_owner), 0);

            std::string error;
            try {
                if (exported) {
                    write_file(dir / "finished.part", "new");
                    replace_file((dir / "finished.part").string(), link.string());
                } else {
                    write_atomically(link.string(), [](FileWriter& f) { f.write("new"); });
                }
            } catch (const OSError& e) {
                // A finished file put in place is worded by its caller, as
                // every failure of replace_file is.
                const std::optional<FileError> worded = exported ? write_error(link.string(), e) : std::nullopt;
                error = worded ? worded->text : e.message();
            }
            if (c.refused) {
                EXPECT_EQ(error, "out.kelv could not be written: it is a link that another user made in " +
                                     shared.string() +
                                     ", a folder anyone may write in, and such a link is not followed.");
                EXPECT_EQ(read_file(project), "the user's work");
                EXPECT_TRUE(fs::is_symlink(link));
            } else {
                EXPECT_EQ(error, "");
                EXPECT_EQ(read_file(project), "new");
            }
        }
    }
}

}  // namespace
}  // namespace kelvara::core::file_safety
