// One rule at every door a user's file is read by: the console's `open`,
// `run` and `check`, `combos load`, `batch` of a list and of a project file,
// and `script`'s command file. A pipe, a device, a folder, a file larger
// than its kind may be, and a file reached through a link at a level that
// another user may change are each refused at once in one sentence, the
// same at every door, without waiting and without filling the memory.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/process_limits.h"
#include "support/sanitizer.h"
#include "support/temp_dir.h"

namespace kelvara::testing {
namespace {

namespace fs = std::filesystem;

const std::string CLI = std::string(KELVARA_BIN_DIR) + "/kelvara-cli";
const std::string EXAMPLE = std::string(KELVARA_EXAMPLES) + "/lrfd_pipe.kelv";

// Far below what reading /dev/zero whole would take, far above what any
// door needs.
constexpr rlim_t MEMORY = rlim_t{3} << 30;

// A door: the arguments that read `path` with it, the exit status it ends
// with, and what it says of the file for the cause of its refusal (the
// system's description or the program's clause, without a full stop).
struct ReaderDoor {
    const char* name;
    std::vector<std::string> (*args)(const std::string& path);
    int code;
    std::string (*said)(const std::string& path, const std::string& cause);
};

std::string in_quotes(const std::string& path) { return "\"" + path + "\""; }
std::string name_of(const std::string& path) { return fs::path(path).filename().string(); }

// How `open` tells it, and the console's `run` and `check`, which open first.
std::string as_open_tells(const std::string& path, const std::string& cause) {
    if (cause == "No such file or directory") return "File not found: " + path;
    return "Cannot read " + path + ": " + cause;
}
// How the other readers tell it, as a failed read of a user's file reads.
std::string as_a_read_tells(const std::string& path, const std::string& cause) {
    return name_of(path) + " could not be read: " + cause + ".";
}

const ReaderDoor READER_DOORS[] = {
    {"open", [](const std::string& p) { return std::vector<std::string>{"exec", "open " + in_quotes(p)}; }, 1,
     as_open_tells},
    {"run", [](const std::string& p) { return std::vector<std::string>{"run", p}; }, 1, as_open_tells},
    {"check", [](const std::string& p) { return std::vector<std::string>{"check", p}; }, 1, as_open_tells},
    {"combos load",
     [](const std::string& p) {
         return std::vector<std::string>{"exec", "open " + in_quotes(EXAMPLE), "combos load " + in_quotes(p)};
     },
     1, as_a_read_tells},
    {"batch list=", [](const std::string& p) { return std::vector<std::string>{"exec", "batch list=" + in_quotes(p)}; },
     1, as_a_read_tells},
    // The status of the file's row: its kind, then the cause's first 60
    // characters (its first 40 asked here), as the row names the file; a
    // batch none of whose files could be analysed fails.
    {"batch of the file", [](const std::string& p) { return std::vector<std::string>{"exec", "batch " + in_quotes(p)}; },
     1, [](const std::string&, const std::string& cause) { return ": " + cause.substr(0, 40); }},
    {"script", [](const std::string& p) { return std::vector<std::string>{"script", p}; }, 2,
     [](const std::string& p, const std::string& cause) { return "Cannot read " + p + ": " + cause + ".\n"; }},
};

// A file of a kind no door reads, made in dir, and the cause of its
// refusal (for the door's kind of file where that matters).
struct UnreadKind {
    const char* name;
    std::string (*make)(const fs::path& dir);  // the path to read
    std::string (*cause)(const fs::path& dir, const char* door);
};

const std::string NOT_A_FILE = "it is not an ordinary file but a device, a pipe or a socket";

// The most each door's kind of file may hold, as its refusal names it.
std::string limit_of(const char* door) {
    const std::string d = door;
    if (d == "open" || d == "run" || d == "check" || d == "batch of the file") return "256 MB, the most a project file may hold";
    if (d == "combos load") return "4 MB, the most a combinations file may hold";
    if (d == "batch list=") return "4 MB, the most a file list may hold";
    return "16 MB, the most a command file may hold";
}

const UnreadKind UNREAD_KINDS[] = {
    {"a pipe",
     [](const fs::path& dir) {
         const fs::path p = dir / "pipe.kelv";
         ::mkfifo(p.c_str(), 0600);
         return p.string();
     },
     [](const fs::path&, const char*) { return NOT_A_FILE; }},
    {"a link to a device",
     [](const fs::path& dir) {
         const fs::path p = dir / "zero.kelv";
         fs::create_symlink("/dev/zero", p);
         return p.string();
     },
     [](const fs::path&, const char*) { return NOT_A_FILE; }},
    {"a folder",
     [](const fs::path& dir) {
         fs::create_directory(dir / "folder.kelv");
         return (dir / "folder.kelv").string();
     },
     [](const fs::path&, const char*) { return std::string("Is a directory"); }},
    {"a file larger than its kind may be",
     [](const fs::path& dir) {
         // Sparse: no disk space is used.
         write_file(dir / "big.kelv", "");
         fs::resize_file(dir / "big.kelv", std::uintmax_t{300} << 20);
         return (dir / "big.kelv").string();
     },
     [](const fs::path&, const char* door) { return "it is larger than " + limit_of(door); }},
    {"a file through a link at a level others may change",
     [](const fs::path& dir) {
         // His copy, at the name of a level in a folder open to all.
         fs::create_directories(dir / "his" / "B");
         write_file(dir / "his" / "B" / "p.kelv", read_file(EXAMPLE));
         fs::create_directory(dir / "D");
         ::chmod((dir / "D").c_str(), 0777);
         fs::create_directory_symlink(dir / "his", dir / "D" / "A");
         return (dir / "D" / "A" / "B" / "p.kelv").string();
     },
     [](const fs::path& dir, const char*) {
         return "the folder " + (dir / "D" / "A").string() + " is a link in " + (dir / "D").string() +
                ", where another user may change it, and such a link is not followed";
     }},
    {"a file that is not there", [](const fs::path& dir) { return (dir / "missing.kelv").string(); },
     [](const fs::path&, const char*) { return std::string("No such file or directory"); }},
};

TEST(ReaderDoors, WhatNoDoorReadsIsRefusedAtOnceInOneSentence) {
    for (const UnreadKind& kind : UNREAD_KINDS) {
        for (const ReaderDoor& door : READER_DOORS) {
            SCOPED_TRACE(std::string(kind.name) + " at " + door.name);
            const TempDir dir;
            const std::string path = kind.make(dir.path());
            // A sanitizer's shadow memory takes no address-space cap; there the
            // refusal is still judged, the cap alone left off.
            ChildLimits limits;
            if (!UNDER_SANITIZER) limits.address_space = MEMORY;
            const LimitedRun ran = run_limited(CLI, door.args(path), dir.path(), limits);
            ASSERT_FALSE(ran.hung) << "the door waits";
            const std::string expected = door.said(path, kind.cause(dir.path(), door.name));
            EXPECT_EQ(ran.code, door.code) << ran.out << ran.err;
            const std::string said = ran.out + ran.err;
            EXPECT_NE(said.find(expected), std::string::npos) << "expected: " << expected << "\nsaid: " << said;
            // One sentence: never the system's own form of an error.
            EXPECT_EQ(said.find("[Errno"), std::string::npos) << said;
            EXPECT_EQ(said.find("bad_alloc"), std::string::npos) << said;
        }
    }
}

// A file the user may not read is told in the same words at every door.
// The permission bits bind every user but the superuser: as root the test
// reads in a child that has given up its power over them.
TEST(ReaderDoors, AFileTheUserMayNotReadIsToldInOneSentence) {
    const TempDir dir;
    write_file(dir / "closed.kelv", read_file(EXAMPLE));
    ASSERT_EQ(::chmod((dir / "closed.kelv").c_str(), 0), 0);
    const std::string path = (dir / "closed.kelv").string();
    ChildLimits bound;
    bound.bound_by_file_modes = ::geteuid() == 0;
    for (const ReaderDoor& door : READER_DOORS) {
        SCOPED_TRACE(door.name);
        const fs::path work = dir / (std::string("work-") + std::to_string(&door - READER_DOORS));
        fs::create_directory(work);
        const LimitedRun ran = run_limited(CLI, door.args(path), work, bound);
        ASSERT_FALSE(ran.hung);
        EXPECT_EQ(ran.code, door.code) << ran.out << ran.err;
        const std::string said = ran.out + ran.err;
        const std::string expected = door.said(path, "Permission denied");
        EXPECT_NE(said.find(expected), std::string::npos) << "expected: " << expected << "\nsaid: " << said;
        EXPECT_EQ(said.find("[Errno"), std::string::npos) << said;
    }
}

}  // namespace
}  // namespace kelvara::testing
