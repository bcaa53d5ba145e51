// The temporaries of writes ended outright (SIGKILL): the next write into
// the folder removes those that no process holds any more, and never the
// file of a write still running, nor a file of another program.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/file_safety/file_safety.h"
#include "core/file_safety/leftovers.h"
#include "support/temp_dir.h"

namespace kelvara::core::file_safety {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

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
    explicit LockHolder(const fs::path& file) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
            char c = 'x';
            if (::write(ready[1], &c, 1) != 1) ::_exit(1);
            (void)::read(release[0], &c, 1);  // until the parent lets go
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        char c;
        locked_ = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
        release_ = release[1];
    }
    ~LockHolder() {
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
    for (const char* dead : {".kelvara-0123456789ab.tmp", ".report.pdf.kelvara-Ab12Cd.tmp"})
        write_file(dir / dead, "");
    const LockHolder running(dir / ".kelvara-00000000beef.tmp");
    ASSERT_TRUE(running.locked());
    write_file(dir / ".report.pdf.Ab12Cd.tmp", "another program's");
    fs::create_directory(dir / ".kelvara-aaaaaaaaaaaa.tmp");
    write_file(dir / "kept.txt", "mine");
    fs::create_symlink(dir / "kept.txt", dir / ".notes.kelvara-Link00.tmp");

    write_atomically((dir / "a.kelv").string(), [](FileWriter& w) { w.write("new"); });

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
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    const std::vector<std::string> left = names_in(dir.path());
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(is_temporary_name(left.front())) << left.front();

    write_atomically((dir / "b.kelv").string(), [](FileWriter& w) { w.write("b"); });
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"a.kelv", "b.kelv"}));
    EXPECT_EQ(read_file(dir / "a.kelv"), "old");
}

}  // namespace
}  // namespace kelvara::core::file_safety
