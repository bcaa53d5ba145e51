#include "config/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace kelvara::config {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::ScopedEnv;
using testing::TempDir;
using testing::write_file;

TEST(FolderData, BaseFolderChoice) {
    TempDir tmp;
    std::string home = (tmp / "home").string();
    ScopedEnv h("HOME", home.c_str());
    {
        ScopedEnv a("APPDATA", "");
        ScopedEnv x("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(data_folder(), home + "/.local/share/Dravent/Kelvara");
    }
    {
        ScopedEnv a("APPDATA", nullptr);
        ScopedEnv x("XDG_DATA_HOME", (tmp / "xdg").c_str());
        EXPECT_EQ(data_folder(), (tmp / "xdg").string() + "/Dravent/Kelvara");
    }
    {
        ScopedEnv a("APPDATA", (tmp / "appdata").c_str());
        ScopedEnv x("XDG_DATA_HOME", (tmp / "xdg").c_str());
        EXPECT_EQ(data_folder(), (tmp / "appdata").string() + "/Dravent/Kelvara");
    }
    // Without a former folder nothing is created.
    EXPECT_FALSE(fs::exists(tmp / "appdata"));
}

// The folders the move makes hold the user's data: 0700 whatever the umask.
TEST(FolderData, TheMoveMakesItsFolders0700UnderAnyUmask) {
    TempDir tmp;
    write_file(tmp / "Taverlinden/Fenmark/logs/kelvara.log", "log");
    const mode_t old = ::umask(0);
    move_old_data((tmp / "new/Dravent/Kelvara").string(), (tmp / "Taverlinden/Fenmark").string());
    ::umask(old);
    EXPECT_EQ(read_file(tmp / "new/Dravent/Kelvara/logs/kelvara.log"), "log");
    for (const char* level : {"new", "new/Dravent", "new/Dravent/Kelvara", "new/Dravent/Kelvara/logs"}) {
        struct stat st {};
        ASSERT_EQ(::lstat((tmp / level).c_str(), &st), 0) << level;
        EXPECT_EQ(st.st_mode & 07777, 0700u) << level;
    }
}

// Every test program runs with its own temporary per-user folders, so no
// test reads, creates or moves the data of whoever runs it.
TEST(FolderData, TestsUseTemporaryUserFolders) {
    const std::string tmp = fs::temp_directory_path().string();
    auto in_tmp = [&](const std::string& p) { return p.rfind(tmp, 0) == 0 && p.find("kelvara-test-") != std::string::npos; };
    for (const char* name : {"HOME", "APPDATA", "XDG_DATA_HOME", "KELVARA_SETTINGS_DIR"}) {
        const char* value = std::getenv(name);
        ASSERT_NE(value, nullptr) << name;
        EXPECT_TRUE(in_tmp(value)) << name << "=" << value;
    }
    EXPECT_TRUE(in_tmp(data_folder())) << data_folder();
}

class FormerFolder : public ::testing::Test {
protected:
    TempDir tmp;
    ScopedEnv appdata{"APPDATA", tmp.path().c_str()};
    fs::path newer = tmp / "Dravent/Kelvara";
    fs::path older = tmp / "Taverlinden/Fenmark";
};

TEST_F(FormerFolder, MovedInOnceAndRemoved) {
    write_file(older / "custom_rebar.json", "old-top");
    write_file(older / "logs/kelvara.log", "old-log");
    fs::create_directories(older / "empty");
    EXPECT_EQ(data_folder(), newer.string());
    EXPECT_EQ(read_file(newer / "custom_rebar.json"), "old-top");
    EXPECT_EQ(read_file(newer / "logs/kelvara.log"), "old-log");
    EXPECT_TRUE(fs::is_directory(newer / "empty"));
    EXPECT_FALSE(fs::exists(older));
    EXPECT_FALSE(fs::exists(tmp / "Taverlinden"));
}

TEST_F(FormerFolder, DataFolderEntriesWinAndOtherProductsStay) {
    write_file(older / "command_history.jsonl", "old");
    write_file(newer / "command_history.jsonl", "new");
    write_file(tmp / "Taverlinden/Other/keep.txt", "other");
    data_folder();
    EXPECT_EQ(read_file(newer / "command_history.jsonl"), "new");
    EXPECT_FALSE(fs::exists(older));
    EXPECT_EQ(read_file(tmp / "Taverlinden/Other/keep.txt"), "other");
}

TEST_F(FormerFolder, BlockedSubfolderStopsTheMoveUntilFreed) {
    write_file(older / "a.txt", "a");
    write_file(older / "logs/b.txt", "b");
    write_file(newer / "logs", "a file in the way");
    data_folder();
    EXPECT_EQ(read_file(newer / "a.txt"), "a");
    EXPECT_TRUE(fs::exists(older / "logs/b.txt"));
    data_folder();
    EXPECT_TRUE(fs::exists(older / "logs/b.txt"));
    fs::remove(newer / "logs");
    data_folder();
    EXPECT_EQ(read_file(newer / "logs/b.txt"), "b");
    EXPECT_FALSE(fs::exists(older));
}

// Errors that stop the move are provoked with names longer than the system
// takes in one path: a permission bit would not stop a test run as root.
// A folder path within the limit whose entries' paths are beyond it.
fs::path near_path_limit(const fs::path& base) {
    fs::path p = base;
    const std::size_t target = PATH_MAX - 100;
    while (p.string().size() + 1 < target) p /= std::string(std::min<std::size_t>(250, target - p.string().size() - 1), 'd');
    fs::create_directories(p);
    return p;
}

// A sub-folder the walk cannot open as the user's own: another user's
// when run as root (which opens any folder), else one without permissions.
TEST(FormerFolderErrors, UnlistableSubfolderKeepsTheFormerFolder) {
    TempDir tmp;
    fs::path older = tmp / "Taverlinden/Fenmark";
    write_file(older / "locked/settings.json", "kept");
    write_file(older / "top.txt", "top");
    const fs::path locked = older / "locked";
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(locked.c_str(), 4242, 4242), 0);
    } else {
        ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    }

    fs::path newer = tmp / "baru";
    move_old_data(newer.string(), older.string());
    ASSERT_EQ(::chmod(locked.c_str(), 0700), 0);
    // The file the walk could not reach is still there; what was reached moved.
    EXPECT_EQ(read_file(locked / "settings.json"), "kept");
    EXPECT_EQ(read_file(newer / "top.txt"), "top");
}

TEST(FormerFolderErrors, UnreadableTargetStatusStopsBeforeDeleting) {
    TempDir tmp;
    fs::path newer = near_path_limit(tmp / "baru");
    fs::path older = tmp / "Taverlinden/Fenmark";
    const std::string name(250, 'f');
    ASSERT_GT((newer / name).string().size(), PATH_MAX);
    write_file(older / name, "kept");
    move_old_data(newer.string(), older.string());
    EXPECT_EQ(read_file(older / name), "kept");
}

}  // namespace
}  // namespace kelvara::config
