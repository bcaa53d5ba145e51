// The temporaries of writes ended outright (SIGKILL): the next write into
// the folder removes those that no process holds any more, and never the
// file of a write still running, nor a file of another program.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/file_safety/file_safety.h"
#include "core/file_safety/leftovers.h"
#include "support/signal_child.h"
#include "support/temp_dir.h"

namespace kelvara::core::file_safety {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Sorting gives a fixed order in which names with a leading dot come before those starting with a
// letter; one test relies on this to find the temporary first.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Another process that holds a file locked, as a running writer does, until
// this object ends.
class LockHolder {
public:
    // Forks a child that takes the lock and reports through one pipe, then waits on the other. The
    // constructor does not return before the child has either locked the file or ended, so a test
    // may check locked() at once. If a pipe cannot be made, the object stays unlocked and there is
    // no child.
    explicit LockHolder(const fs::path& file) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            // A folder can be opened only for reading, and its lock is taken on that descriptor. A
            // file that does not exist yet is created here, so the test need not write it first.
            const int fd = fs::is_directory(file) ? ::open(file.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                                  : ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            // The lock lasts as long as the child's descriptor is open, so the child has to stay
            // alive while the file should count as held.
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
            char c = 'x';
            if (::write(ready[1], &c, 1) != 1) ::_exit(1);
            (void)::read(release[0], &c, 1);  // until the parent lets go
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        char c;
        // One byte means the lock is held. If the child ended early, read returns 0 and locked_
        // stays false; that end of file arrives because the parent has closed its own copy of the
        // write end.
        locked_ = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
        release_ = release[1];
    }
    ~LockHolder() {
        // Closing the pipe must come before waitpid: it ends the child's blocking read. In the
        // other order parent and child would wait for each other for good.
        if (release_ >= 0) ::close(release_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    bool locked() const { return locked_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool locked_ = false;
};

TEST(Leftovers, TheProgramsOwnTemporaryNames) {
    // Two forms are accepted: ".kelvara-" with twelve lower-case hexadecimal digits, and a dot, a
    // file name, ".kelvara-" and six letters or digits, both ending in ".tmp". The file name may
    // itself contain ".kelvara-", as the third case shows, so the first such marker need not be
    // the last. It may not be empty, which rules out "..kelvara-Ab12Cd.tmp".
    const struct {
        const char* name;
        bool own;
    } cases[] = {
        {".kelvara-0123456789ab.tmp", true},
        {".report.pdf.kelvara-Ab12Cd.tmp", true},
        {"..pile.pdf.kelvara-export.pdf.kelvara-zzzzzz.tmp", true},
        // Another program's, or not quite the pattern.
        {".report.pdf.Ab12Cd.tmp", false},
        {".kelvara-0123456789AB.tmp", false},
        {".kelvara-0123456789a.tmp", false},
        {".kelvara-Ab12Cd.tmp", false},
        {"..kelvara-Ab12Cd.tmp", false},
        {"report.pdf.kelvara-Ab12Cd.tmp", false},
        {".report.pdf.kelvara-Ab1-Cd.tmp", false},
        {".report.pdf.kelvara-Ab12Cd.tmp~", false},
        {"kelvara-0123456789ab.tmp", false},
        {".kelvara-0123456789ab.tm", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_temporary_name(c.name), c.own) << c.name;
}

TEST(Leftovers, AWriteRemovesTheLeftoversOfDeadWritersAndKeepsTheRest) {
    const TempDir dir;
    // Nobody holds these two, which is what marks them as leftovers.
    for (const char* dead : {".kelvara-0123456789ab.tmp", ".report.pdf.kelvara-Ab12Cd.tmp"})
        write_file(dir / dead, "");
    // Declared after dir, so the child is released before the temporary folder is cleaned up.
    const LockHolder running(dir / ".kelvara-00000000beef.tmp");
    ASSERT_TRUE(running.locked());
    write_file(dir / ".report.pdf.Ab12Cd.tmp", "another program's");
    // The name fits the pattern, but this is a folder; the link below fits it too. A matching name
    // alone is therefore not enough: the sweep must leave both, and the file the link points to.
    fs::create_directory(dir / ".kelvara-aaaaaaaaaaaa.tmp");
    write_file(dir / "kept.txt", "mine");
    fs::create_symlink(dir / "kept.txt", dir / ".notes.kelvara-Link00.tmp");

    write_atomically((dir / "a.kelv").string(), [](FileWriter& w) { w.write("new"); });

    // Of the eight names present after the write, the two unheld temporaries are gone and six
    // remain.
    EXPECT_EQ(names_in(dir.path()),
              (std::vector<std::string>{".kelvara-00000000beef.tmp", ".kelvara-aaaaaaaaaaaa.tmp",
                                        ".notes.kelvara-Link00.tmp", ".report.pdf.Ab12Cd.tmp", "a.kelv", "kept.txt"}));
    EXPECT_EQ(read_file(dir / "kept.txt"), "mine");
}

TEST(Leftovers, AWriteStillRunningKeepsItsTemporary) {
    const TempDir dir;
    write_file(dir / "a.kelv", "old");
    // A second write into the folder while the first is between writing and
    // its replace.
    write_atomically((dir / "a.kelv").string(), [&](FileWriter& w) {
        w.write("first");
        write_atomically((dir / "b.kelv").string(), [](FileWriter& inner) { inner.write("second"); });
    });
    EXPECT_EQ(read_file(dir / "a.kelv"), "first");
    EXPECT_EQ(read_file(dir / "b.kelv"), "second");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"a.kelv", "b.kelv"}));
}

TEST(Leftovers, AWriterKilledOutrightLeavesATemporaryThatTheNextWriteRemoves) {
    const TempDir dir;
    write_file(dir / "a.kelv", "old");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        // The child stops inside the callback, after writing and before the replace. The byte
        // tells the parent that this point is reached, and pause keeps the child there until the
        // signal.
        write_atomically((dir / "a.kelv").string(), [&](FileWriter& w) {
            w.write("half");
            char c = 'x';
            if (::write(ready[1], &c, 1) != 1) ::_exit(1);
            ::pause();
        });
        ::_exit(0);
    }
    ::close(ready[1]);
    char c;
    // Waiting for the byte makes the test repeatable: the kill cannot come before the temporary
    // exists.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    // SIGKILL cannot be caught, so no cleanup runs in the child. Waiting for its end afterwards
    // ensures that its descriptors are closed, and its lock with them, before the next write looks
    // at the file.
    kelvara::testing::signal_child(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    const std::vector<std::string> left = names_in(dir.path());
    ASSERT_EQ(left.size(), 2u);
    // The temporary sorts before a.kelv because of its leading dot, so it is the front element.
    EXPECT_TRUE(is_temporary_name(left.front())) << left.front();

    write_atomically((dir / "b.kelv").string(), [](FileWriter& w) { w.write("b"); });
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"a.kelv", "b.kelv"}));
    // The killed write never reached its replace, so the target still has its old content.
    EXPECT_EQ(read_file(dir / "a.kelv"), "old");
}


// The scratch folders of processes ended outright (a window's copies of
// its settings, an export's snapshot) go with the next one that makes its
// own, and nothing else: not a folder of the user's that merely bears such
// a name (renamed there by another user, or laid there by a person), nor
// anything in a folder where someone else may rename the user's entries.
TEST(Leftovers, TheSweepRemovesOnlyScratchFoldersTheProgramProvablyMade) {
    // The sweep gets both rules from its caller: which folder names are candidates, and which file
    // names inside a candidate are the program's own. A folder holding a file of another name is
    // left alone.
    const auto own_name = [](std::string_view name) { return name == "store.ini" || name == "store.ini.lock"; };
    const auto scratch_name = [](std::string_view name) { return name.starts_with("scratch-"); };
    // Giving files to another user takes root, so those entries and that parent are skipped in an
    // ordinary run.
    const bool root = ::geteuid() == 0;
    constexpr uid_t HIM = 4242;
    // What lies at each name, and whether the sweep may remove it.
    struct Entry {
        const char* name;
        const char* what;
        bool goes;  // in a folder where nobody else may rename her entries
    };
    // Only the first two may go. The others each break one condition: name, mode, owner, contents,
    // or not being held by a live process.
    const Entry entries[] = {
        {"scratch-made01", "made as the program makes it: 0700, its own files", true},
        {"scratch-empty1", "made as the program makes it, nothing in it yet", true},
        {"scratch-notes1", "her notes, 0755, two files of hers", false},
        {"scratch-other1", "0700, holding a file of another name", false},
        {"scratch-inner1", "0700, holding a folder", false},
        {"scratch-link01", "0700, holding a link at an own name", false},
        {"scratch-live01", "0700, its own files, held by a live process", false},
        {"scratch-his001", "0700, his (as root only)", false},
        {"scratch-hisfil", "0700, hers, holding a file of his (as root only)", false},
        {"unrelated-0001", "0700, its own files, a name of another form", false},
    };
    // Builds the entries anew under each parent. It returns nothing because the ASSERT macros need
    // a void function.
    const auto lay = [&](const fs::path& parent) {
        for (const Entry& e : entries) {
            const fs::path f = parent / e.name;
            const std::string name = e.name;
            if (!root && (name == "scratch-his001" || name == "scratch-hisfil")) continue;
            ASSERT_EQ(::mkdir(f.c_str(), name == "scratch-notes1" ? 0755 : 0700), 0) << name;
            // mkdir applies the process's mask, so the mode is set again to be exact; the sweep
            // judges by it.
            ASSERT_EQ(::chmod(f.c_str(), name == "scratch-notes1" ? 0755 : 0700), 0) << name;
            if (name == "scratch-empty1") continue;
            if (name == "scratch-notes1") {
                write_file(f / "notes.txt", "mine");
                write_file(f / "todo.txt", "mine too");
            } else if (name == "scratch-other1") {
                write_file(f / "store.ini", "x");
                write_file(f / "letter.txt", "mine");
            } else if (name == "scratch-inner1") {
                write_file(f / "store.ini", "x");
                fs::create_directory(f / "store.ini.lock");
            } else if (name == "scratch-link01") {
                // The name is one of the program's own, but the entry is a link and not a regular
                // file, which must be enough to keep the folder.
                fs::create_symlink("/etc/hostname", f / "store.ini");
            } else {
                write_file(f / "store.ini", "x");
                write_file(f / "store.ini.lock", "");
            }
            if (name == "scratch-his001") {
                ASSERT_EQ(::chown((f / "store.ini").c_str(), HIM, HIM), 0);
                ASSERT_EQ(::chown((f / "store.ini.lock").c_str(), HIM, HIM), 0);
                ASSERT_EQ(::chown(f.c_str(), HIM, HIM), 0);
            }
            // The folder and its store.ini stay the user's; a single file of another owner has to
            // protect the whole folder.
            if (name == "scratch-hisfil") {
                ASSERT_EQ(::chown((f / "store.ini.lock").c_str(), HIM, HIM), 0);
            }
        }
    };
    // The folder the scratch folders lie in, and whether someone else may
    // rename the user's entries there.
    struct Parent {
        const char* what;
        mode_t mode;
        uid_t owner;  // 0: the user's own
        bool others_rename;
    };
    // With the sticky bit, an entry can be renamed by its owner, the folder's owner or root. So
    // 01777 is harmless in her own folder, but in his folder he may still rename her entries.
    // Without the bit, write permission for group or others is enough.
    const Parent parents[] = {
        {"a folder of hers alone", 0700, 0, false},
        {"a folder of hers open to all with the sticky bit", 01777, 0, false},
        {"a folder of hers open to all without the sticky bit", 0777, 0, true},
        {"a folder of hers open to her group without the sticky bit", 0770, 0, true},
        {"his folder open to all with the sticky bit (as root only)", 01777, HIM, true},
    };
    for (const Parent& p : parents) {
        SCOPED_TRACE(p.what);
        if (p.owner != 0 && !root) continue;  // another user's folder can only be made as root
        const TempDir dir;
        const fs::path parent = dir / "tmp";
        ASSERT_EQ(::mkdir(parent.c_str(), 0700), 0);
        lay(parent);
        const fs::path live = parent / "scratch-live01";
        // The lock is on the folder itself, not on a file in it, and lasts until the end of this
        // loop pass, so it covers the sweep below.
        const LockHolder running(live);
        ASSERT_TRUE(running.locked());
        if (p.owner != 0) {
            ASSERT_EQ(::chown(parent.c_str(), p.owner, p.owner), 0);
        }
        // The mode is opened up last, after the entries are laid and the owner is set.
        ASSERT_EQ(::chmod(parent.c_str(), p.mode), 0);
        // Both calls work on this one open descriptor, so the folder that was judged is also the
        // folder that is swept.
        const int parent_fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(parent_fd, 0);
        EXPECT_EQ(others_may_rename_in(parent_fd), p.others_rename);

        remove_scratch_folders(parent_fd, scratch_name, own_name);
        ::close(parent_fd);

        for (const Entry& e : entries) {
            const std::string name = e.name;
            if (!root && (name == "scratch-his001" || name == "scratch-hisfil")) continue;
            // Under the first two parents scratch-made01 and scratch-empty1 go; under the other
            // three nothing does, however clearly the program made it.
            const bool goes = e.goes && !p.others_rename;
            EXPECT_EQ(fs::exists(fs::symlink_status(parent / e.name)), !goes) << e.name << ": " << e.what;
        }
        // The folder's survival is not enough: the sweep must not have emptied it before deciding
        // to keep it.
        EXPECT_EQ(read_file(parent / "scratch-notes1/notes.txt"), "mine");
        EXPECT_EQ(read_file(parent / "scratch-other1/letter.txt"), "mine");
        ::chmod(parent.c_str(), 0700);
    }
}

}  // namespace
}  // namespace kelvara::core::file_safety
