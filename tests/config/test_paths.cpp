#include "config/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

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
        EXPECT_EQ(folder_data(), home + "/.local/share/Dravent/Kelvara");
    }
    {
        ScopedEnv a("APPDATA", nullptr);
        ScopedEnv x("XDG_DATA_HOME", (tmp / "xdg").c_str());
        EXPECT_EQ(folder_data(), (tmp / "xdg").string() + "/Dravent/Kelvara");
    }
    {
        ScopedEnv a("APPDATA", (tmp / "appdata").c_str());
        ScopedEnv x("XDG_DATA_HOME", (tmp / "xdg").c_str());
        EXPECT_EQ(folder_data(), (tmp / "appdata").string() + "/Dravent/Kelvara");
    }
    // Without a former folder nothing is created.
    EXPECT_FALSE(fs::exists(tmp / "appdata"));
}

class FormerFolder : public ::testing::Test {
protected:
    TempDir tmp;
    ScopedEnv appdata{"APPDATA", tmp.path().c_str()};
    fs::path baru = tmp / "Dravent/Kelvara";
    fs::path lama = tmp / "Taverlinden/Fenmark";
};

TEST_F(FormerFolder, MovedInOnceAndRemoved) {
    write_file(lama / "custom_rebar.json", "old-top");
    write_file(lama / "logs/kelvara.log", "old-log");
    fs::create_directories(lama / "empty");
    EXPECT_EQ(folder_data(), baru.string());
    EXPECT_EQ(read_file(baru / "custom_rebar.json"), "old-top");
    EXPECT_EQ(read_file(baru / "logs/kelvara.log"), "old-log");
    EXPECT_TRUE(fs::is_directory(baru / "empty"));
    EXPECT_FALSE(fs::exists(lama));
    EXPECT_FALSE(fs::exists(tmp / "Taverlinden"));
}

TEST_F(FormerFolder, DataFolderEntriesWinAndOtherProductsStay) {
    write_file(lama / "command_history.jsonl", "old");
    write_file(baru / "command_history.jsonl", "new");
    write_file(tmp / "Taverlinden/Other/keep.txt", "other");
    folder_data();
    EXPECT_EQ(read_file(baru / "command_history.jsonl"), "new");
    EXPECT_FALSE(fs::exists(lama));
    EXPECT_EQ(read_file(tmp / "Taverlinden/Other/keep.txt"), "other");
}

TEST_F(FormerFolder, BlockedSubfolderStopsTheMoveUntilFreed) {
    write_file(lama / "a.txt", "a");
    write_file(lama / "logs/b.txt", "b");
    write_file(baru / "logs", "a file in the way");
    folder_data();
    EXPECT_EQ(read_file(baru / "a.txt"), "a");
    EXPECT_TRUE(fs::exists(lama / "logs/b.txt"));
    folder_data();
    EXPECT_TRUE(fs::exists(lama / "logs/b.txt"));
    fs::remove(baru / "logs");
    folder_data();
    EXPECT_EQ(read_file(baru / "logs/b.txt"), "b");
    EXPECT_FALSE(fs::exists(lama));
}

}  // namespace
}  // namespace kelvara::config
