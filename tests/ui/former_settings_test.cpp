// The settings kept under the program's former names are taken over only
// from a file of the user's own, reached without a link: where Qt keeps
// stores may be open to others, who could put a link there to a file of
// hers (read as settings, then emptied) or a pipe the window would wait on.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "ui/main_window/settings_store.h"

namespace kelvara::ui::main_window {
namespace {

namespace fs = std::filesystem;
using kelvara::testing::read_file;
using kelvara::testing::ScopedEnv;
using kelvara::testing::write_file;

constexpr uid_t HIM = 4242;
const std::string NOTES = "[General]\nrecent_files=/home/anna/secret.kelv\n";

struct Planted {
    const char* what;
    bool needs_root;  // only root can make a file or folder another user owns
    std::function<void(const fs::path& stores, const fs::path& notes)> plant;
};

TEST(FormerSettingsTakeover, NothingIsTakenOverThroughALinkAPipeOrFromAnotherUser) {
    const Planted cases[] = {
        {"the former file a link to her notes", false,
         [](const fs::path& stores, const fs::path& notes) {
             fs::create_directories(stores / "Taverlinden");
             ASSERT_EQ(::chmod((stores / "Taverlinden").c_str(), 0777), 0);
             fs::create_symlink(notes, stores / "Taverlinden/Fenmark.conf");
         }},
        {"the organisation folder a link to a folder of hers", false,
         [](const fs::path& stores, const fs::path& notes) {
             fs::create_directories(stores / "elsewhere");
             fs::copy_file(notes, stores / "elsewhere/Fenmark.conf");
             fs::create_directory_symlink(stores / "elsewhere", stores / "Taverlinden");
         }},
        {"a pipe at the former file's name", false,
         [](const fs::path& stores, const fs::path&) {
             fs::create_directories(stores / "Taverlinden");
             ASSERT_EQ(::mkfifo((stores / "Taverlinden/Fenmark.conf").c_str(), 0666), 0);
         }},
        {"his folder holding his own file", true,
         [](const fs::path& stores, const fs::path&) {
             write_file(stores / "Taverlinden/Fenmark.conf", NOTES);
             ASSERT_EQ(::chown((stores / "Taverlinden").c_str(), HIM, HIM), 0);
             ASSERT_EQ(::chown((stores / "Taverlinden/Fenmark.conf").c_str(), HIM, HIM), 0);
             ASSERT_EQ(::chmod((stores / "Taverlinden").c_str(), 0777), 0);
             ASSERT_EQ(::chmod((stores / "Taverlinden/Fenmark.conf").c_str(), 0666), 0);
         }},
    };
    const ScopedEnv named("KELVARA_SETTINGS_DIR", nullptr);
    for (const Planted& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needs_root && ::geteuid() != 0) continue;  // a normal user cannot give a file away
        const QTemporaryDir home;
        const fs::path stores = home.filePath("stores").toStdString();
        fs::create_directories(stores);
        ASSERT_EQ(::chmod(stores.c_str(), 01777), 0);
        const fs::path notes = home.filePath("notes.txt").toStdString();
        write_file(notes, NOTES);
        c.plant(stores, notes);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(stores.string()));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(stores.string()));
        EXPECT_EQ(recent_files_from(*open_settings()), QStringList{});
        EXPECT_EQ(read_file(notes), NOTES);
        EXPECT_FALSE(fs::exists(stores / "Dravent/Kelvara.conf"));
        if (fs::exists(stores / "elsewhere")) {
            EXPECT_EQ(read_file(stores / "elsewhere/Fenmark.conf"), NOTES);
        }
        if (fs::is_regular_file(stores / "Taverlinden/Fenmark.conf")) {
            EXPECT_EQ(read_file(stores / "Taverlinden/Fenmark.conf"), NOTES);
        }
    }
}

// Qt's own settings (the file dialog's) while their private folder cannot
// be had, its name taken by a link or another user's folder in a folder
// open to all: a link he put beside it at Qt's own name is not written
// through, nor is anything of hers or his written there.
TEST(QtSettingsTakenPlace, AreNotWrittenThroughALinkBesideTheirFolder) {
    const Planted cases[] = {
        {"the program's level a link", false,
         [](const fs::path& stores, const fs::path&) {
             fs::create_directories(stores / "elsewhere");
             fs::create_directory_symlink(stores / "elsewhere", stores / "Dravent");
         }},
        {"the program's level his folder", true,
         [](const fs::path& stores, const fs::path&) {
             fs::create_directories(stores / "Dravent");
             ASSERT_EQ(::chown((stores / "Dravent").c_str(), HIM, HIM), 0);
             ASSERT_EQ(::chmod((stores / "Dravent").c_str(), 0777), 0);
         }},
    };
    const ScopedEnv named("KELVARA_SETTINGS_DIR", nullptr);
    for (const Planted& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needs_root && ::geteuid() != 0) continue;  // a normal user cannot give a folder away
        const QTemporaryDir home;
        const fs::path stores = home.filePath("stores").toStdString();
        fs::create_directories(stores);
        ASSERT_EQ(::chmod(stores.c_str(), 0777), 0);
        const fs::path mine = home.filePath("mine.ini").toStdString();
        write_file(mine, NOTES);
        c.plant(stores, mine);
        fs::create_symlink(mine, stores / "QtProject.conf");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(stores.string()));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(stores.string()));
        keep_qt_settings_private();
        {
            QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
            qt.setValue("FileDialog/history", QStringList{"file:///home/anna/sites"});
            qt.sync();
            EXPECT_EQ(qt.value("FileDialog/history").toStringList(), QStringList{"file:///home/anna/sites"});
        }
        EXPECT_EQ(read_file(mine), NOTES);
        for (const auto& entry : fs::recursive_directory_iterator(stores))
            EXPECT_FALSE(fs::is_regular_file(entry.symlink_status())) << entry.path();
    }
}

}  // namespace
}  // namespace kelvara::ui::main_window
