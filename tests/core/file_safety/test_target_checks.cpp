// What a write or a read refuses before it touches anything: targets the
// user may not write, things that are no file, paths holding a NUL, files
// over the size of their kind, and, on a confined thread, files that lie
// outside its folders however the path reaches them.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "core/file_safety/file_safety.h"
#include "core/file_safety/fsync_seam.h"
#include "core/file_safety/path_guard.h"
#include "core/file_safety/read_whole.h"
#include "support/temp_dir.h"

namespace kelvara::core::file_safety {
namespace {

namespace fs = std::filesystem;
using kelvara::testing::read_file;
using kelvara::testing::TempDir;
using kelvara::testing::write_file;

// The names in a folder, sorted.
std::vector<std::string> target_checks_names_in(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

mode_t target_checks_mode_of(const fs::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode : 0;
}

void save(const std::string& path, const std::string& content = "new") {
    write_atomically(path, [&](FileWriter& f) { f.write(content); });
}

// The message of the error that f raises, or "" when it raises none.
template <class Kind>
std::string message_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const Kind& e) {
        return e.message();
    }
    return "";
}

TEST(ReadOnlyTargets, AreRefusedBeforeAnythingIsWritten) {
    // The rename over a file ignores the file's own permission bits, so a
    // file the user protected would be silently replaced; the superuser may
    // write any file, so for it the write bits all off stand for read-only.
    struct Case {
        const char* what;
        std::optional<mode_t> mode;  // none: no file there yet
        bool through_link;
        bool refused;
    };
    const Case cases[] = {
        {"every write bit off", 0444, false, true},
        {"no permission bits at all", 0000, false, true},
        {"a read-only file reached through a link", 0444, true, true},
        {"a writable file", 0644, false, false},
        {"a file only its owner may write", 0600, false, false},
        {"no file yet", std::nullopt, false, false},
    };
    const std::string locked =
        "a.kelv could not be replaced: it is open in another program or read-only. Close it and try again.";
    for (const Case& c : cases) {
        for (const bool by_replace : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (by_replace ? ", put in place by replace_file" : ", written"));
            const TempDir dir;
            const fs::path file = dir / "a.kelv";
            if (c.mode) {
                write_file(file, "old");
                ASSERT_EQ(::chmod(file.c_str(), *c.mode), 0);
            }
            std::string target = file.string();
            if (c.through_link) {
                fs::create_directory(dir / "links");
                fs::create_symlink(file, dir / "links" / "a.kelv");
                target = (dir / "links" / "a.kelv").string();
            }
            const std::string finished = (dir / "finished.part").string();
            if (by_replace) write_file(finished, "new");
            const std::vector<std::string> before = target_checks_names_in(dir.path());

            const std::string got = message_of<FileLocked>([&] {
                if (by_replace) replace_file(finished, target);
                else save(target);
            });
            if (c.refused) {
                EXPECT_EQ(got, locked);
                EXPECT_EQ(target_checks_mode_of(file) & 07777, *c.mode);
                EXPECT_EQ(target_checks_names_in(dir.path()), before);
                // Only the superuser reads a file without permission bits:
                // the bits are checked above, the content with them given back.
                ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
                EXPECT_EQ(read_file(file), "old");
            } else {
                EXPECT_EQ(got, "");
                EXPECT_EQ(read_file(file), "new");
                if (c.mode && !by_replace) {  // the finished file keeps its own bits
                    EXPECT_EQ(target_checks_mode_of(file) & 07777, *c.mode);
                }
            }
        }
    }
}

// Runs f in a child process; its exit status, or -1 when it was killed.
int in_child(const std::function<int()>& f) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(f());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ReadOnlyTargets, AFileOfAnotherUserInAFolderOpenToAllIsRefused) {
    const TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    write_file(dir / "theirs.kelv", "old");
    ASSERT_EQ(::chmod((dir / "theirs.kelv").c_str(), 0644), 0);
    // The file is this identity's; the save is made as an ordinary other one.
    constexpr int CANNOT_ARRANGE = 77, REFUSED = 10, WRITTEN = 11;
    const int status = in_child([&] {
        if (::geteuid() != 0) return CANNOT_ARRANGE;
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) return CANNOT_ARRANGE;
        try {
            save((dir / "theirs.kelv").string());
        } catch (const FileLocked&) {
            return REFUSED;
        } catch (...) {
            return 2;
        }
        return WRITTEN;
    });
    if (status == CANNOT_ARRANGE) GTEST_SKIP() << "cannot take another identity here";
    EXPECT_EQ(status, REFUSED);
    EXPECT_EQ(read_file(dir / "theirs.kelv"), "old");
    EXPECT_EQ(target_checks_names_in(dir.path()), std::vector<std::string>{"theirs.kelv"});
}

TEST(TargetsThatAreNoFile, AreRefusedAndLeftAsTheyAre) {
    // Never the real /dev/null itself: a link to it stands for a path that
    // reaches a device.
    struct Case {
        const char* what;
        const char* name;
        std::function<void(const fs::path& dir)> make;
        std::function<void(const fs::path& dir)> expect_kept;
    };
    const auto fifo = [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "pipe").c_str(), 0644), 0); };
    const auto fifo_kept = [](const fs::path& d) { EXPECT_TRUE(S_ISFIFO(target_checks_mode_of(d / "pipe"))); };
    const Case cases[] = {
        {"a pipe", "pipe", fifo, fifo_kept},
        {"a link to a pipe", "to_pipe",
         [&](const fs::path& d) {
             fifo(d);
             fs::create_symlink("pipe", d / "to_pipe");
         },
         [&](const fs::path& d) {
             fifo_kept(d);
             EXPECT_TRUE(fs::is_symlink(d / "to_pipe"));
         }},
        {"a link to a device", "null", [](const fs::path& d) { fs::create_symlink("/dev/null", d / "null"); },
         [](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "null"));
             EXPECT_TRUE(S_ISCHR(target_checks_mode_of("/dev/null")));
         }},
    };
    for (const Case& c : cases) {
        for (const bool by_replace : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (by_replace ? ", put in place by replace_file" : ", written"));
            const TempDir dir;
            c.make(dir.path());
            const std::string finished = (dir / "finished.part").string();
            if (by_replace) write_file(finished, "new");
            const std::vector<std::string> before = target_checks_names_in(dir.path());
            const std::string target = (dir / c.name).string();
            std::string got;
            try {
                if (by_replace) replace_file(finished, target);
                else save(target);
            } catch (const OSError& e) {
                got = by_replace ? os_error_info(e)->strerror.value_or("") : e.message();
            }
            const std::string sentence = "it is not an ordinary file but a device, a pipe or a socket";
            EXPECT_EQ(got, by_replace ? sentence : std::string(c.name) + " could not be written: " + sentence + ".");
            c.expect_kept(dir.path());
            EXPECT_EQ(target_checks_names_in(dir.path()), before);
        }
    }
}

TEST(PathsWithANul, AreRefusedByEveryReadAndWrite) {
    // The system would take only the part before the NUL: another file.
    const TempDir dir;
    const std::string path = dir.str() + std::string("/abc\0def.txt", 12);
    write_file(dir / "done.part", "new");
    const std::function<void()> operations[] = {
        [&] { save(path); },
        [&] { replace_file((dir / "done.part").string(), path); },
        [&] { replace_file(path, (dir / "abc").string()); },
        [&] { read_user_file(path, FILE_LIST); },
    };
    for (const auto& op : operations) EXPECT_EQ(message_of<ValueError>(op), "embedded null byte");
    EXPECT_EQ(target_checks_names_in(dir.path()), std::vector<std::string>{"done.part"});
}

// A thread confined to one folder, as the MCP tools confine their calls.
class Confined : public ::testing::Test {
protected:
    Confined() {
        fs::create_directories(root.path() / "sub");
        write_file(outside / "secret.txt", "outside");
        write_file(root / "mine.txt", "inside");
    }
    // Refuses what does not lie in root (the real folder, links resolved).
    PathGuard guard = [this](const std::string& real) {
        const std::string r = fs::canonical(root.path()).string();
        if (real != r && real.rfind(r + "/", 0) != 0) throw LookupError("outside: " + real);
    };
    TempDir root, outside;
};

TEST_F(Confined, WritesAndReadsAreJudgedByWhereTheFileLies) {
    fs::create_symlink(outside / "new.txt", root / "dangling.txt");  // a file not there yet
    fs::create_symlink(outside / "secret.txt", root / "to_secret.txt");
    fs::create_symlink(outside.path(), root / "out");
    fs::create_symlink(outside / "sub", root / "deep");  // deep/.. is outside itself
    fs::create_symlink("mine.txt", root / "to_mine.txt");
    struct Case {
        const char* path;
        bool allowed;
    };
    const Case cases[] = {
        {"dangling.txt", false}, {"to_secret.txt", false}, {"out/secret.txt", false},
        {"out/fresh.txt", false}, {"deep/../secret.txt", false}, {"to_mine.txt", true},
        {"sub/../mine.txt", true}, {"sub/fresh.txt", true},
    };
    fs::create_directory(outside / "sub");
    const GuardScope scope(guard);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string p = (root / c.path).string();
        const bool exists = fs::exists(p);
        const std::string written = message_of<LookupError>([&] { save(p, "changed"); });
        EXPECT_EQ(written.empty(), c.allowed) << written;
        if (exists) {
            std::string read;
            try {
                read = read_user_file(p, FILE_LIST);
            } catch (const LookupError&) {
                read = "refused";
            }
            EXPECT_EQ(read, c.allowed ? "changed" : "refused");
        }
    }
    EXPECT_EQ(read_file(outside / "secret.txt"), "outside");
    EXPECT_EQ(target_checks_names_in(outside.path()), (std::vector<std::string>{"secret.txt", "sub"}));
    EXPECT_TRUE(fs::is_symlink(root / "dangling.txt"));
    EXPECT_EQ(read_file(root / "mine.txt"), "changed");
    {
        // The program's own files are no one's choice of path.
        const Unconfined own;
        save((outside / "settings.json").string(), "{}");
    }
    EXPECT_TRUE(fs::exists(outside / "settings.json"));
}

// The flush of the temporary file, just before its rename: the folder it
// was made in is swapped for a link to another folder there.
std::function<void()> g_on_flush;

int swapping_fsync(int fd) {
    struct stat st;
    if (g_on_flush && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        g_on_flush();
        g_on_flush = nullptr;
    }
    return ::fsync(fd);
}

TEST_F(Confined, AFolderSwappedWhileTheFileIsWrittenMovesNothingOutside) {
    fs::create_directory(root / "racedir");
    g_on_flush = [&] {
        fs::rename(root / "racedir", root / "moved");
        fs::create_directory_symlink(outside.path(), root / "racedir");
    };
    set_fsync_for_tests(swapping_fsync);
    const GuardScope scope(guard);
    save((root / "racedir" / "x.kelv").string(), "saved");
    set_fsync_for_tests(nullptr);
    // The file went where the folder was judged, now called "moved".
    EXPECT_EQ(read_file(root / "moved" / "x.kelv"), "saved");
    EXPECT_EQ(target_checks_names_in(root / "moved"), std::vector<std::string>{"x.kelv"});
    EXPECT_EQ(target_checks_names_in(outside.path()), std::vector<std::string>{"secret.txt"});
}

TEST(ReadUserFile, ReadsOnlyOrdinaryFilesUpToTheirKindsLimit) {
    const TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", dir / "zero");
    fs::create_directory(dir / "folder");
    write_file(dir / "small.txt", "a.kelv\n");
    // Sparse: no disk space is used.
    for (const auto& [name, size] : {std::pair{"big.txt", FILE_LIST.bytes + 1}, std::pair{"full.txt", FILE_LIST.bytes}}) {
        write_file(dir / name, "");
        fs::resize_file(dir / name, size);
    }
    struct Case {
        const char* name;
        std::string sentence;  // read_error of the failure; "" for a file read
    };
    const std::string not_a_file = " could not be read: it is not an ordinary file but a device, a pipe or a socket.";
    const Case cases[] = {
        {"pipe", "pipe" + not_a_file},
        {"zero", "zero" + not_a_file},
        {"folder", "folder could not be read: Is a directory."},
        {"big.txt", "big.txt could not be read: it is larger than 4 MB, the most a file list may hold."},
        {"full.txt", ""},
        {"small.txt", ""},
        {"missing.txt", "missing.txt could not be read: No such file or directory."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = (dir / c.name).string();
        // A pipe must not wait for a writer; should it, a writer lets it go
        // and the case fails instead of hanging the suite.
        auto reading = std::async(std::launch::async, [&]() -> std::string {
            try {
                return "read " + std::to_string(read_user_file(p, FILE_LIST).size());
            } catch (const std::exception& e) {
                return read_error(e, p);
            }
        });
        if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the read waits";
            const int w = ::open((dir / "pipe").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (w >= 0) ::close(w);
        }
        const std::string got = reading.get();
        if (c.sentence.empty()) {
            EXPECT_EQ(got.rfind("read ", 0), 0u) << got;
        } else {
            EXPECT_EQ(got, c.sentence);
        }
    }
    EXPECT_EQ(read_user_file((dir / "full.txt").string(), FILE_LIST).size(), FILE_LIST.bytes);
    EXPECT_EQ(read_user_file((dir / "big.txt").string(), PROJECT_FILE).size(), FILE_LIST.bytes + 1);
}

}  // namespace
}  // namespace kelvara::core::file_safety
