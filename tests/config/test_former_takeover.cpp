// The former data folder is taken over only from folders of the user's own
// reached without a link: another user who may write where the former
// names lie (a shared XDG_DATA_HOME) must not make her program move a
// folder of hers from anywhere into her data folder, nor his files in.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "config/paths.h"
#include "support/temp_dir.h"

namespace kelvara::config {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::ScopedEnv;
using testing::TempDir;
using testing::write_file;

constexpr uid_t HIM = 4242;

struct Planted {
    const char* what;
    bool needs_root;  // only root can make a folder another user owns
    std::function<void(const fs::path& base, const fs::path& hers)> plant;
};

// Her folder with files she would lose; the former names hold what he put
// there. The data folder must receive nothing and her folder keep all.
TEST(FormerDataTakeover, NothingIsMovedFromAFolderReachedThroughALinkOrNotHers) {
    const Planted cases[] = {
        {"the former folder a link to her folder", false,
         [](const fs::path& base, const fs::path& hers) {
             fs::create_directories(base / "Taverlinden");
             fs::create_directory_symlink(hers, base / "Taverlinden/Fenmark");
         }},
        {"the maker level a link to a folder holding hers", false,
         [](const fs::path& base, const fs::path& hers) {
             fs::create_directory_symlink(hers.parent_path(), base / "Taverlinden");
             fs::rename(hers, hers.parent_path() / "Fenmark");
             fs::create_directory_symlink(hers.parent_path() / "Fenmark", hers);
         }},
        {"a pipe at the former folder's name", false,
         [](const fs::path& base, const fs::path&) {
             fs::create_directories(base / "Taverlinden");
             ASSERT_EQ(::mkfifo((base / "Taverlinden/Fenmark").c_str(), 0666), 0);
         }},
        {"his maker level holding his former folder", true,
         [](const fs::path& base, const fs::path&) {
             write_file(base / "Taverlinden/Fenmark/command_history.jsonl", "his\n");
             write_file(base / "Taverlinden/Fenmark/custom_rebar.json", "his");
             for (const char* level : {"Taverlinden", "Taverlinden/Fenmark", "Taverlinden/Fenmark/command_history.jsonl",
                                       "Taverlinden/Fenmark/custom_rebar.json"})
                 ASSERT_EQ(::chown((base / level).c_str(), HIM, HIM), 0) << level;
             ASSERT_EQ(::chmod((base / "Taverlinden").c_str(), 0777), 0);
         }},
        {"his former folder in her maker level", true,
         [](const fs::path& base, const fs::path&) {
             write_file(base / "Taverlinden/Fenmark/custom_rebar.json", "his");
             ASSERT_EQ(::chown((base / "Taverlinden/Fenmark").c_str(), HIM, HIM), 0);
             ASSERT_EQ(::chown((base / "Taverlinden/Fenmark/custom_rebar.json").c_str(), HIM, HIM), 0);
         }},
    };
    for (const Planted& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needs_root && ::geteuid() != 0) continue;  // a normal user cannot give a folder away
        TempDir tmp;
        const fs::path base = tmp / "shared";
        fs::create_directories(base);
        ASSERT_EQ(::chmod(base.c_str(), 01777), 0);
        const fs::path hers = tmp / "home";
        write_file(hers / ".ssh/id_rsa", "key");
        write_file(hers / ".bashrc", "rc");
        write_file(hers / "work/pile.kelv", "pile");
        c.plant(base, hers);
        const ScopedEnv appdata("APPDATA", base.c_str());
        EXPECT_EQ(data_folder(), (base / "Dravent/Kelvara").string());
        const fs::path home = fs::is_symlink(hers) ? hers.parent_path() / "Fenmark" : hers;
        EXPECT_EQ(read_file(home / ".ssh/id_rsa"), "key");
        EXPECT_EQ(read_file(home / ".bashrc"), "rc");
        EXPECT_EQ(read_file(home / "work/pile.kelv"), "pile");
        EXPECT_FALSE(fs::exists(base / "Dravent/Kelvara/command_history.jsonl"));
        EXPECT_FALSE(fs::exists(base / "Dravent/Kelvara/custom_rebar.json"));
        EXPECT_FALSE(fs::exists(base / "Dravent/Kelvara/.bashrc"));
    }
}

// In her own former folder, what another user put there is neither moved
// into her data folder nor removed; her own files move, and the former
// folder stays while his are in it.
TEST(FormerDataTakeover, HisEntriesInHerFormerFolderStayAndKeepIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "skipped: needs root to make another user's file";
    TempDir tmp;
    const fs::path older = tmp / "Taverlinden/Fenmark";
    write_file(older / "custom_rebar.json", "hers");
    write_file(older / "logs/kelvara.log", "his");
    ASSERT_EQ(::chown((older / "logs").c_str(), HIM, HIM), 0);
    write_file(older / "command_history.jsonl", "his");
    ASSERT_EQ(::chown((older / "command_history.jsonl").c_str(), HIM, HIM), 0);
    const ScopedEnv appdata("APPDATA", tmp.path().c_str());
    const fs::path newer = data_folder();
    EXPECT_EQ(read_file(newer / "custom_rebar.json"), "hers");
    EXPECT_FALSE(fs::exists(newer / "command_history.jsonl"));
    EXPECT_FALSE(fs::exists(newer / "logs/kelvara.log"));
    EXPECT_EQ(read_file(older / "command_history.jsonl"), "his");
    EXPECT_EQ(read_file(older / "logs/kelvara.log"), "his");
}

// A data folder's level of another user's receives none of her files.
TEST(FormerDataTakeover, HerFilesGoIntoNoFolderOfHis) {
    if (::geteuid() != 0) GTEST_SKIP() << "skipped: needs root to make another user's folder";
    TempDir tmp;
    write_file(tmp / "Taverlinden/Fenmark/custom_rebar.json", "hers");
    fs::create_directories(tmp / "Dravent");
    ASSERT_EQ(::chown((tmp / "Dravent").c_str(), HIM, HIM), 0);
    ASSERT_EQ(::chmod((tmp / "Dravent").c_str(), 0777), 0);
    const ScopedEnv appdata("APPDATA", tmp.path().c_str());
    data_folder();
    EXPECT_FALSE(fs::exists(tmp / "Dravent/Kelvara/custom_rebar.json"));
    EXPECT_EQ(read_file(tmp / "Taverlinden/Fenmark/custom_rebar.json"), "hers");
}

}  // namespace
}  // namespace kelvara::config
