// Saves to a name in a folder someone else may write in: a link there is
// followed only when it is this user's (or the superuser's) in a folder
// where nobody else may put another at its name, and a file of another
// user's there is refused as his, whatever its bits let this user do.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/file_safety/file_safety.h"
#include "core/file_safety/read_whole.h"
#include "support/temp_dir.h"

namespace kelvara::core::file_safety {
namespace {

namespace fs = std::filesystem;
using kelvara::testing::read_file;
using kelvara::testing::TempDir;
using kelvara::testing::write_file;

constexpr uid_t HIS_UID = 4242;
constexpr uid_t ME = static_cast<uid_t>(-1);  // this user: no chown

struct Case {
    const char* what;
    uid_t folder_owner;
    mode_t folder_mode;
    bool link;         // a link to her file at the target, else a file at the target
    uid_t at_target;   // who owns the link or the file there
    std::string said;  // the refusal's sentence, with FOLDER for the folder; empty: written
};

// Both writers: the one that writes the file afresh and the one that puts
// a finished file in place.
std::string saved(const fs::path& dir, const fs::path& target, bool finished) {
    try {
        if (finished) {
            write_file(dir / "finished.part", "new");
            replace_file((dir / "finished.part").string(), target.string());
        } else {
            write_atomically(target.string(), [](FileWriter& f) { f.write("new"); });
        }
    } catch (const FileLocked& e) {
        return e.message();
    } catch (const OSError& e) {
        const std::optional<FileError> worded = finished ? write_error(target.string(), e) : std::nullopt;
        return worded ? worded->text : e.message();
    }
    return {};
}

TEST(SharedTargets, ALinkOrAnotherUsersFileWhereOthersWriteIsRefused) {
    const std::string planted = "out.kelv could not be written: it is a link that another user made in FOLDER, a "
                                "folder anyone may write in, and such a link is not followed.";
    const std::string his_file =
        "out.kelv could not be replaced: it is a file of another user (uid 4242) in FOLDER, a folder ";
    const Case cases[] = {
        {"her own link in her folder open to all", ME, 0777, true, ME,
         "out.kelv could not be written: it is a link in FOLDER, a folder anyone may write in, where another user "
         "may put his own at its name, and such a link is not followed."},
        {"her own link in her sticky folder open to all", ME, 01777, true, ME, ""},
        {"her own link in her folder", ME, 0755, true, ME, ""},
        {"his link in his sticky folder open to all", HIS_UID, 01777, true, HIS_UID, planted},
        {"his link in his folder open to all", HIS_UID, 0777, true, HIS_UID, planted},
        {"her link in his folder", HIS_UID, 0755, true, ME,
         "out.kelv could not be written: it is a link in FOLDER, a folder another user (uid 4242) owns, where "
         "another user may put his own at its name, and such a link is not followed."},
        {"his file open to all in his folder open to all", HIS_UID, 0777, false, HIS_UID,
         his_file + "of that user's. Choose another folder."},
        {"his file open to all in the superuser's folder open to all", 0, 0777, false, HIS_UID,
         his_file + "other users may write in. Choose another folder."},
        {"her file in her folder open to all", ME, 0777, false, ME, ""},
    };
    for (const Case& c : cases) {
        const bool needs_root = c.folder_owner != ME || c.at_target != ME;
        if (needs_root && ::geteuid() != 0) continue;  // only root can give a file or folder away
        for (const bool finished : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (finished ? ", replace_file" : ", write_atomically"));
            const TempDir dir;
            const fs::path folder = dir / "shared";
            fs::create_directory(folder);
            const fs::path hers = dir / "mine.kelv";
            write_file(hers, "the user's work");
            const fs::path target = folder / "out.kelv";
            if (c.link) {
                fs::create_symlink(hers, target);
            } else {
                write_file(target, "in the way");
                ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
            }
            if (c.at_target != ME) {
                ASSERT_EQ(::lchown(target.c_str(), c.at_target, c.at_target), 0);
            }
            if (c.folder_owner != ME) {
                ASSERT_EQ(::chown(folder.c_str(), c.folder_owner, c.folder_owner), 0);
            }
            ASSERT_EQ(::chmod(folder.c_str(), c.folder_mode), 0);
            std::string said = c.said;
            if (const std::size_t at = said.find("FOLDER"); at != std::string::npos)
                said.replace(at, 6, folder.string());
            EXPECT_EQ(saved(dir.path(), target, finished), said);
            if (said.empty()) {
                EXPECT_EQ(read_file(c.link ? hers : target), "new");
            } else {
                EXPECT_EQ(read_file(hers), "the user's work");
                EXPECT_EQ(fs::is_symlink(target), c.link);
                if (!c.link) {
                    EXPECT_EQ(read_file(target), "in the way");
                }
            }
        }
    }
}

// He, in a child process (of the same user when the test is not root),
// swaps the folder `level` for a link to his folder and back in a tight
// loop, until this ends; stopped() tells whether he ended as he should.
class LinkSwapper {
public:
    LinkSwapper(const fs::path& level, const fs::path& his) {
        if (::pipe(stop_) != 0) return;
        const fs::path aside = level.string() + ".aside";
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(stop_[1]);
            if (::geteuid() == 0 && (::setgid(HIS_UID) != 0 || ::setuid(HIS_UID) != 0)) ::_exit(2);
            for (;;) {
                pollfd wait{stop_[0], POLLIN, 0};
                if (::poll(&wait, 1, 0) > 0) ::_exit(0);
                if (::rename(level.c_str(), aside.c_str()) != 0) continue;
                (void)::symlink(his.c_str(), level.c_str());
                (void)::unlink(level.c_str());
                (void)::rename(aside.c_str(), level.c_str());
            }
        }
        ::close(stop_[0]);
    }
    ~LinkSwapper() { stopped(); }
    LinkSwapper(const LinkSwapper&) = delete;
    LinkSwapper& operator=(const LinkSwapper&) = delete;
    bool running() const { return pid_ > 0; }
    bool stopped() {
        if (pid_ <= 0) return false;
        ::close(stop_[1]);
        int status = 0;
        const bool ended = ::waitpid(pid_, &status, 0) == pid_;
        pid_ = -1;
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_ = -1;
    int stop_[2] = {-1, -1};
};

// Her folder `sub` in a folder others may write in (his, or open to all):
// he may put a link to a folder of his at its name at any moment. A save
// through such a link is refused, and while he swaps the folder for the
// link and back, every file told written lies in her folder, none in his.
// He is a child process, of the same user when the test is not root: the
// folder open to all lets him rename her folder all the same.
TEST(SharedTargets, AFolderOnTheWaySwappedForALinkReceivesNothingToldWritten) {
    const TempDir dir;
    ASSERT_EQ(::chmod(dir.str().c_str(), 0711), 0);  // he reaches his folders through the test's
    const fs::path shared = dir / "D";
    fs::create_directories(shared / "sub");
    const fs::path his = dir / "his";
    fs::create_directory(his);
    ASSERT_EQ(::chmod(his.c_str(), 0777), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(shared.c_str(), HIS_UID, HIS_UID), 0);
        ASSERT_EQ(::chown(his.c_str(), HIS_UID, HIS_UID), 0);
    }
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    const fs::path sub = shared / "sub";
    const fs::path aside = shared / "sub.aside";

    fs::rename(sub, aside);
    fs::create_directory_symlink(his, sub);
    EXPECT_EQ(saved(dir.path(), sub / "f.kelv", false),
              "f.kelv could not be written: the folder " + sub.string() + " is a link in " + shared.string() +
                  ", where another user may change it, and such a link is not followed.");
    EXPECT_FALSE(fs::exists(his / "f.kelv"));
    fs::remove(sub);
    fs::rename(aside, sub);

    const int hers = ::open(sub.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(hers, 0);
    LinkSwapper swapper(sub, his);
    ASSERT_TRUE(swapper.running());
    std::vector<std::string> told;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "f" + std::to_string(i) + ".kelv";
        try {
            write_atomically((sub / name).string(), [](FileWriter& f) { f.write("hers"); });
            told.push_back(name);
        } catch (const std::exception& e) {
            // Refused, or the folder was not there at that moment: either
            // way the sentence names the folder.
            const std::string said = e.what();
            EXPECT_NE(said.find(sub.string()), std::string::npos) << said;
        }
    }
    EXPECT_TRUE(swapper.stopped());
    for (const std::string& name : told) {
        struct stat st {};
        EXPECT_EQ(::fstatat(hers, name.c_str(), &st, AT_SYMLINK_NOFOLLOW), 0) << name;
    }
    ::close(hers);
    for (const auto& entry : fs::directory_iterator(his)) ADD_FAILURE() << "in his folder: " << entry.path();
}


// Reading takes the same road: her project lies in D/A/B, D his (or open
// to all), and he may put a link to a copy of his at A's name at any
// moment. A read through such a link is refused in the writers' words,
// and while he swaps A for the link and back, every read that succeeds
// gives her bytes, never his.
TEST(SharedTargets, AFolderOnTheWaySwappedForALinkGivesNoReadOfHisFile) {
    const TempDir dir;
    ASSERT_EQ(::chmod(dir.str().c_str(), 0711), 0);  // he reaches his folders through the test's
    const fs::path shared = dir / "D";
    fs::create_directories(shared / "A" / "B");
    write_file(shared / "A" / "B" / "p.kelv", "hers");
    const fs::path his = dir / "his";
    fs::create_directories(his / "B");
    write_file(his / "B" / "p.kelv", "his");
    ASSERT_EQ(::chmod(his.c_str(), 0777), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(shared.c_str(), HIS_UID, HIS_UID), 0);
        for (const fs::path& p : {his, his / "B", his / "B" / "p.kelv"}) ASSERT_EQ(::chown(p.c_str(), HIS_UID, HIS_UID), 0);
    }
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    const fs::path a = shared / "A";
    const fs::path aside = shared / "A.aside";
    const std::string file = (a / "B" / "p.kelv").string();
    const auto read_sentence = [&]() -> std::string {
        try {
            return "read " + read_user_file(file, PROJECT_FILE);
        } catch (const std::exception& e) {
            return read_error(e, file);
        }
    };

    fs::rename(a, aside);
    fs::create_directory_symlink(his, a);
    EXPECT_EQ(read_sentence(), "p.kelv could not be read: the folder " + a.string() + " is a link in " + shared.string() +
                                   ", where another user may change it, and such a link is not followed.");
    fs::remove(a);
    fs::rename(aside, a);
    EXPECT_EQ(read_sentence(), "read hers");

    LinkSwapper swapper(a, his);
    ASSERT_TRUE(swapper.running());
    int read = 0;
    for (int i = 0; i < 300; ++i) {
        const std::string got = read_sentence();
        if (got.starts_with("read ")) {
            ++read;
            EXPECT_EQ(got, "read hers") << "read " << i;
        }
    }
    EXPECT_TRUE(swapper.stopped());
    EXPECT_EQ(read_file(his / "B" / "p.kelv"), "his");
    RecordProperty("reads", read);
}

}  // namespace
}  // namespace kelvara::core::file_safety
