/*
 * Checks where the window's settings are kept, how its list of recent files is read and updated,
 * and which files, folders and owners the store refuses, with real files, links, pipes and
 * processes. The tests steer the store by KELVARA_SETTINGS_DIR or, with that unset, by QSettings'
 * own search path, write mostly with push_recent_file and read back with open_settings and
 * recent_files_from. The environment, the umask, the log set-up and the folder hook belong to the
 * whole process, so they are changed through scoped objects or set back before the test ends.
 * Cases that need a second user run only as root.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "core/base/log.h"
#include "support/file_modes.h"
#include "support/folder_swapper.h"
#include "support/temp_dir.h"
#include "ui/main_window/settings_store.h"

namespace kelvara::ui::main_window {
namespace {

using kelvara::testing::ScopedEnv;

// Every test gets a settings folder of its own in KELVARA_SETTINGS_DIR.
class SettingsStoreTest : public ::testing::Test {
protected:
    // env takes the path from dir, so dir has to be declared, and so constructed, before it; on
    // the way out the folder is deleted only after env is gone.
    SettingsStoreTest() : env("KELVARA_SETTINGS_DIR", dir.path().toLocal8Bit().constData()) {}
    QString ini() const { return dir.filePath("Kelvara.ini"); }
    QStringList stored() const { return recent_files_from(*open_settings()); }
    void write_ini(const std::string& text) const { std::ofstream(ini().toStdString()) << text; }

    QTemporaryDir dir;
    ScopedEnv env;
};

TEST_F(SettingsStoreTest, TheStoreIsTheIniFileInTheNamedFolder) {
    push_recent_file(dir.filePath("a.kelv"));
    EXPECT_EQ(settings_file(*open_settings()), ini());
    QSettings direct(ini(), QSettings::IniFormat);
    // QSettings reads a list of one entry back as a plain string, so toString gives the whole list
    // here.
    EXPECT_EQ(direct.value("recent_files").toString(), dir.filePath("a.kelv"));
}

TEST_F(SettingsStoreTest, DamagedRecentListsReadAsTheirValidPaths) {
    // Values that are not strings are dropped, a byte array included, and so are blank strings;
    // the fifth case mixes these. Its first path keeps the leading space, which is a legal part of
    // a path.
    const struct {
        QVariant value;
        QStringList expected;
    } cases[] = {
        {QVariant(5), {}},
        {QVariant(QByteArray("/p/a.kelv")), {}},
        {QVariant(QStringLiteral("/p/a.kelv")), {"/p/a.kelv"}},
        {QVariant(QStringLiteral("   ")), {}},
        {QVariant(QVariantList{1, QString(), QStringLiteral(" \t"), QStringLiteral(" /p/b.kelv"), 2.5,
                               QStringLiteral("/p/c.kelv")}),
         {" /p/b.kelv", "/p/c.kelv"}},
        {QVariant(QStringList{"/p/d.kelv", "", "/p/e.kelv"}), {"/p/d.kelv", "/p/e.kelv"}},
    };
    for (const auto& c : cases) {
        QSettings s(ini(), QSettings::IniFormat);
        s.setValue("recent_files", c.value);
        EXPECT_EQ(recent_files_from(s), c.expected) << c.value.toString().toStdString();
    }
}

TEST_F(SettingsStoreTest, HandEditedIniValuesReadAsTheirValidPaths) {
    // An unquoted comma makes QSettings read a list, so the second line gives three entries, of
    // which the blank middle one is dropped. @Invalid() is how QSettings writes a value that is
    // not set.
    const struct {
        const char* line;
        QStringList expected;
    } cases[] = {
        {"recent_files=/p/a.kelv", {"/p/a.kelv"}},
        {"recent_files=/p/a.kelv, , /p/b.kelv", {"/p/a.kelv", "/p/b.kelv"}},
        {"recent_files=@Invalid()", {}},
        {"recent_files=", {}},
        {"other=1", {}},
    };
    for (const auto& c : cases) {
        write_ini(std::string("[General]\n") + c.line + "\n");
        QSettings s(ini(), QSettings::IniFormat);
        EXPECT_EQ(recent_files_from(s), c.expected) << c.line;
    }
}

TEST_F(SettingsStoreTest, PushedPathsAreAbsoluteNormalisedUniqueAndAtMostEight) {
    // Relative paths are made absolute against the working directory, which the whole process
    // shares, so it is put back before the list is checked.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    push_recent_file("sub/../one.kelv");
    push_recent_file("./two.kelv");
    push_recent_file(dir.filePath("one.kelv"));
    push_recent_file(dir.filePath("ONE.kelv"));  // another spelling is another entry
    QDir::setCurrent(previous);
    // Four pushes leave three entries: sub/../one.kelv and the later full path are the same file,
    // and pushing it again moves it to the front instead of adding a second entry.
    EXPECT_EQ(stored(), (QStringList{dir.filePath("ONE.kelv"), dir.filePath("one.kelv"), dir.filePath("two.kelv")}));

    for (int i = 1; i <= 9; ++i) push_recent_file(dir.filePath(QString("f%1.kelv").arg(i)));
    QStringList expected;
    // Nine more pushes against a limit of eight leave f9 down to f2; f1 and the three entries from
    // before have dropped off the end.
    for (int i = 9; i >= 2; --i) expected << dir.filePath(QString("f%1.kelv").arg(i));
    EXPECT_EQ(stored(), expected);
}

TEST_F(SettingsStoreTest, APushKeepsTheOtherKeysOfTheStore) {
    open_settings()->setValue("win/geometry", QByteArray("geo"));
    push_recent_file(dir.filePath("a.kelv"));
    EXPECT_EQ(open_settings()->value("win/geometry").toByteArray(), QByteArray("geo"));
}

// Entries of one writer that survive must be its latest ones, newest first.
void expect_latest_of(const QStringList& list, const QString& prefix, int pushed) {
    QStringList mine;
    for (const QString& p : list)
        if (QFileInfo(p).fileName().startsWith(prefix)) mine << p;
    // The newest comes first: after 12 pushes entry 0 has to end in a12.kelv and entry 1 in
    // a11.kelv, so a gap in the sequence fails as well.
    for (int i = 0; i < mine.size(); ++i)
        EXPECT_TRUE(mine[i].endsWith(QString("%1%2.kelv").arg(prefix).arg(pushed - i, 2, 10, QChar('0'))))
            << mine.join(' ').toStdString();
}

TEST_F(SettingsStoreTest, TwoProcessesPushingAtOnceKeepEveryEntry) {
    struct Round {
        int per_writer;
    } rounds[] = {{4}, {12}};  // below the cap: all kept; above it: the latest kept
    for (const Round& round : rounds) {
        QFile::remove(ini());
        // The pipe is a starting gate: both children block in read until the parent has forked
        // them and writes one byte for each, so that their pushes overlap as far as possible.
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        std::vector<pid_t> children;
        for (const char* prefix : {"a", "b"}) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                char go;
                ::close(start[1]);
                // With the child's own write end closed, a parent that ends early gives end of
                // file here, and the child quits with 2 instead of waiting for ever.
                if (::read(start[0], &go, 1) != 1) ::_exit(2);
                // The loop is followed by _exit, which runs no destructors, so a child cannot
                // delete the test's temporary folder while the others still use it.
                for (int i = 1; i <= round.per_writer; ++i)
                    push_recent_file(dir.filePath(QString("%1%2.kelv").arg(prefix).arg(i, 2, 10, QChar('0'))));
                ::_exit(0);
            }
            children.push_back(pid);
        }
        ::close(start[0]);
        ASSERT_EQ(::write(start[1], "gg", 2), 2);
        ::close(start[1]);
        for (pid_t pid : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const QStringList list = stored();
        // 2 x 4 = 8 pushes all fit the limit of eight; of 2 x 12 = 24 only eight stay. A push that
        // overwrote the other writer's would show as a shorter list in the first round.
        ASSERT_EQ(list.size(), std::min(2 * round.per_writer, RECENT_FILES_KEPT)) << list.join(' ').toStdString();
        EXPECT_EQ(QSet<QString>(list.begin(), list.end()).size(), list.size());
        expect_latest_of(list, "a", round.per_writer);
        expect_latest_of(list, "b", round.per_writer);
    }
}

// The recent files say what the user worked on: the store is theirs alone.
TEST_F(SettingsStoreTest, TheStoreIs0600InFoldersMade0700WhateverTheMask) {
    const QString named = dir.filePath("a/b");
    const ScopedEnv folder("KELVARA_SETTINGS_DIR", named.toLocal8Bit().constData());
    {
        // A mask of 0 takes no permission bits away, so the modes found below come from the store
        // itself and not from the environment's mask.
        const kelvara::testing::ScopedUmask mask(0);
        push_recent_file(dir.filePath("site.kelv"));
    }
    EXPECT_EQ(kelvara::testing::permission_bits(dir.filePath("a").toStdString()), 0700u);
    EXPECT_EQ(kelvara::testing::permission_bits(named.toStdString()), 0700u);
    EXPECT_EQ(kelvara::testing::permission_bits((named + "/Kelvara.ini").toStdString()), 0600u);
    EXPECT_EQ(recent_files_from(*open_settings()), QStringList{dir.filePath("site.kelv")});
}

TEST_F(SettingsStoreTest, AStoreThatIsALinkOrAnotherUsersIsNeitherReadNorWritten) {
    const QString elsewhere = dir.filePath("notes.txt");
    const struct {
        const char* what;
        bool needs_root;
        std::function<void()> arrange;
    } cases[] = {
        {"a link to another file", false, [&] { ASSERT_TRUE(QFile::link(elsewhere, ini())); }},
        {"a second name of another file (a hard link)", false,
         [&] {
             ::chmod(elsewhere.toLocal8Bit().constData(), 0644);
             // Both names now stand for one inode, which a check for a symbolic link cannot
             // notice; the link count of 2 is what tells it apart.
             ASSERT_EQ(::link(elsewhere.toLocal8Bit().constData(), ini().toLocal8Bit().constData()), 0);
         }},
        {"another user's file", true,
         [&] {
             write_ini("[General]\nrecent_files=/home/them/bait.kelv\n");
             ASSERT_EQ(::chown(ini().toLocal8Bit().constData(), 4242, 4242), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The loop goes on instead of using GTEST_SKIP, which would end the test and report the
        // cases already run as skipped too.
        if (c.needs_root && ::geteuid() != 0) {
            std::cout << "[ SKIPPED  ] " << c.what << ": a file of another user can only be made as root\n";
            continue;
        }
        // Removes only the name: the target of a link from the previous case stays, and is written
        // afresh in the next line.
        QFile::remove(ini());
        std::ofstream(elsewhere.toStdString()) << "[General]\nrecent_files=/bait.kelv\n";
        c.arrange();
        EXPECT_EQ(stored(), QStringList{});
        push_recent_file(dir.filePath("site.kelv"));
        EXPECT_EQ(stored(), QStringList{});
        EXPECT_EQ(kelvara::testing::read_file(elsewhere.toStdString()), "[General]\nrecent_files=/bait.kelv\n");
        if (std::string(c.what).starts_with("a second name")) {
            // The two names share one inode, so tightening the store to 0600 would have changed
            // the other file's mode too.
            EXPECT_EQ(kelvara::testing::permission_bits(elsewhere.toStdString()), 0644u) << "its mode is kept";
        }
    }
}

// A settings folder others may write in: a pipe another user made at the
// store's name is refused at once, before Qt would wait on it for a writer,
// with a notice in English naming it; the store then lasts as long as the
// window. Once the name is free again, the store is kept there, 0600, as
// in a folder of the user's own.
TEST_F(SettingsStoreTest, APipeAtTheStoresNameInASharedFolderIsRefusedAtOnce) {
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 01777), 0);
    ASSERT_EQ(::mkfifo(ini().toLocal8Bit().constData(), 0666), 0);
    const auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
    // No time in the pattern, so the log line can be compared whole.
    sink->set_pattern("%l %n: %v");
    const spdlog::level::level_enum previous = core::log::threshold();
    core::log::configure_root({sink}, spdlog::level::info);
    EXPECT_EQ(stored(), QStringList{});
    push_recent_file(dir.filePath("site.kelv"));
    EXPECT_EQ(stored(), QStringList{});
    core::log::configure_root({}, previous);
    struct stat st {};
    ASSERT_EQ(::lstat(ini().toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe is left as it was";
    // Exactly one line: the two reads and the push on the refused pipe give a single notice
    // between them.
    EXPECT_EQ(sink->last_formatted(),
              std::vector<std::string>{"warning kelvara.ui.main_window: The window's settings are not kept: " +
                                       ini().toStdString() + " is not an ordinary file\n"});

    QFile::remove(ini());
    push_recent_file(dir.filePath("a.kelv"));
    push_recent_file(dir.filePath("b.kelv"));
    // site.kelv, pushed while the pipe was there, is not among them: what was held in the meantime
    // is not carried into the store.
    EXPECT_EQ(stored(), (QStringList{dir.filePath("b.kelv"), dir.filePath("a.kelv")}));
    EXPECT_EQ(kelvara::testing::permission_bits(ini().toStdString()), 0600u);
}

// The store's folder is judged through the descriptor the access then
// uses: a folder put at the folder's name once it was judged, or a link to
// one there, is neither read nor written, whoever owns it. What the access
// reads and writes stays in the folder that was judged, wherever that now
// lies.
TEST(SettingsFolderSwapTest, AFolderPutAtTheNameAfterTheJudgementIsNeitherReadNorWritten) {
    namespace fs = std::filesystem;
    const kelvara::testing::TempDir dir;
    const fs::path named = dir / "settings";
    const fs::path judged = dir / "judged";
    const fs::path other = dir / "other";
    const ScopedEnv env("KELVARA_SETTINGS_DIR", named.c_str());
    const std::string bait = "[General]\nrecent_files=/bait.kelv\n";
    const QString first = QString::fromStdString((dir / "a.kelv").string());
    const QString second = QString::fromStdString((dir / "b.kelv").string());
    const auto make_bait_folder = [&](const fs::path& folder, uid_t owner) {
        fs::create_directory(folder);
        kelvara::testing::write_file(folder / "Kelvara.ini", bait);
        if (owner != 0) {
            ASSERT_EQ(::chown(folder.c_str(), owner, owner), 0);
            ASSERT_EQ(::chown((folder / "Kelvara.ini").c_str(), owner, owner), 0);
        }
    };
    // Each swap returns the real folder that holds the bait, so for the link that is other and not
    // the name it was put at.
    const struct {
        const char* what;
        bool needs_root;
        std::function<fs::path()> put_at_name;  // returns the folder put there
    } swaps[] = {
        {"a folder of this user's", false, [&] {
             make_bait_folder(named, 0);
             return named;
         }},
        {"a link to another folder", false, [&] {
             make_bait_folder(other, 0);
             fs::create_directory_symlink(other, named);
             return other;
         }},
        {"another user's folder", true, [&] {
             make_bait_folder(named, 4242);
             return named;
         }},
    };
    const struct {
        const char* what;
        bool writes;
    } accesses[] = {{"a read", false}, {"a write", true}};
    // Clears the hook also when an ASSERT leaves the test early. The hook refers to local
    // variables of this test, which later accesses would otherwise reach after their end.
    struct HookReset {
        ~HookReset() { detail::set_folder_held_hook({}); }
    } reset;
    for (const auto& swap : swaps) {
        if (swap.needs_root && ::geteuid() != 0) {
            std::cout << "[ SKIPPED  ] " << swap.what << ": a folder of another user can only be made as root\n";
            continue;
        }
        for (const auto& access : accesses) {
            SCOPED_TRACE(std::string(access.what) + " after " + swap.what + " was put at the folder's name");
            for (const fs::path& p : {named, judged, other}) fs::remove_all(p);
            // Makes the folder and its first entry while no hook is set, so this access does not
            // trigger the swap.
            push_recent_file(first);
            fs::path swapped_in;
            // Called while the access holds the folder. The swap happens on the first call only,
            // since a later call would find the bait at the name and move that.
            detail::set_folder_held_hook([&, done = false]() mutable {
                if (std::exchange(done, true)) return;
                // A rename leaves an open descriptor on the same folder, so the access can go on
                // in it under its new name.
                fs::rename(named, judged);
                swapped_in = swap.put_at_name();
            });
            if (access.writes) {
                push_recent_file(second);
            } else {
                EXPECT_EQ(recent_files_from(*open_settings()), QStringList{first});
            }
            detail::set_folder_held_hook({});
            // Without a swap the checks below would prove nothing, so the test ends here if the
            // hook was never called.
            ASSERT_FALSE(swapped_in.empty()) << "the folder was never held";
            EXPECT_EQ(kelvara::testing::read_file(swapped_in / "Kelvara.ini"), bait);
            std::vector<std::string> entries;
            for (const fs::directory_entry& e : fs::directory_iterator(swapped_in))
                entries.push_back(e.path().filename().string());
            EXPECT_EQ(entries, std::vector<std::string>{"Kelvara.ini"}) << "nothing else is made there";
            // The judged folder is read with plain QSettings, past the program's own checks, to
            // see where a write landed: b.kelv before a.kelv after a write, a.kelv alone after a
            // read.
            QSettings kept(QString::fromStdString((judged / "Kelvara.ini").string()), QSettings::IniFormat);
            const QStringList expected = access.writes ? QStringList{second, first} : QStringList{first};
            EXPECT_EQ(recent_files_from(kept), expected);
        }
    }
}

// The store's private copy is made in the temporary folder. Another user
// who may rename entries there (his own folder open to all) swaps each
// new folder for one of his, holding a link to her project at the copy's
// name: her project is never written, and the store keeps only what she
// pushed.
TEST(SettingsScratchSwapTest, ACopyFolderAnotherUserSwapsIsNeitherWrittenThroughNorRead) {
    namespace fs = std::filesystem;
    if (::geteuid() != 0) GTEST_SKIP() << "skipped: needs root to make a second user";
    constexpr uid_t HIM = 4242;
    const kelvara::testing::TempDir dir;
    ASSERT_EQ(::chmod(dir.str().c_str(), 0711), 0);  // he reaches his folder through the test's
    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chown(shared.c_str(), HIM, HIM), 0);
    // The sticky bit keeps others from renaming entries that are not theirs, but not the folder's
    // owner, so he can move away whatever is made here.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const fs::path named = dir / "settings";
    const ScopedEnv env("KELVARA_SETTINGS_DIR", named.c_str());
    const ScopedEnv temporary("TMPDIR", shared.c_str());
    const fs::path project = dir / "project.kelv";
    const std::string mine = "{\"format\": 1}\n";
    kelvara::testing::write_file(project, mine);
    // For a folder he puts in place, the callback plants a link named store.ini that leads to the
    // project, so a write through that name would overwrite it.
    kelvara::testing::FolderSwapper him(shared.string(), HIM, "", [&](const std::string& folder) {
        (void)::symlink(project.c_str(), (folder + "/store.ini").c_str());
    });
    if (!him.unavailable().empty()) GTEST_SKIP() << him.unavailable();
    ASSERT_TRUE(him.running());
    QStringList pushed;
    for (int i = 1; i <= 5; ++i) {
        const QString file = QString::fromStdString((dir / ("f" + std::to_string(i) + ".kelv")).string());
        push_recent_file(file);
        pushed.prepend(file);
        EXPECT_EQ(kelvara::testing::read_file(project), mine) << i;
    }
    EXPECT_TRUE(him.stopped());
    // The check allows for a push lost to a swap: the list may be shorter than five, but holds
    // nothing she did not push.
    for (const QString& kept : recent_files_from(*open_settings())) EXPECT_TRUE(pushed.contains(kept)) << kept.toStdString();
    for (const auto& entry : fs::recursive_directory_iterator(shared)) {
        struct stat st {};
        ASSERT_EQ(::lstat(entry.path().c_str(), &st), 0);
        // What does not belong to him was made by the pushes. An empty folder may be left over,
        // but a file would be a copy of her settings lying in his folder.
        if (st.st_uid != HIM) {
            EXPECT_TRUE(S_ISDIR(st.st_mode) && fs::is_empty(entry.path())) << entry.path();
        }
    }
}

// The native store, moved into a temporary folder, with KELVARA_SETTINGS_DIR unset.
class NativeSettingsTest : public ::testing::Test {
protected:
    // setPath counts only for QSettings objects made after it, so it runs before a test opens a
    // store.
    NativeSettingsTest() : env("KELVARA_SETTINGS_DIR", nullptr) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
    }
    QString former_file() const { return home.filePath("Taverlinden/Fenmark.conf"); }
    QString new_file() const { return home.filePath("Dravent/Kelvara.conf"); }
    void keep_in_former_store(const QString& key, const QVariant& value) const {
        // The local object writes its file when it goes out of scope, so the former store is on
        // disk once this returns.
        QSettings former(QSettings::NativeFormat, QSettings::UserScope, "Taverlinden", "Fenmark");
        former.setValue(key, value);
    }

    QTemporaryDir home;
    ScopedEnv env;
};

// Qt's own settings (the file dialog's) go to a folder of the user's alone,
// whatever folder Qt keeps stores in: in one open to all, another user's
// stale lock there no longer holds the window at File > Open, nor can he
// read her last folders. The program's own store, and the former one it
// takes over, stay where they were.
TEST_F(NativeSettingsTest, QtsOwnSettingsAreKeptInAPrivateFolder) {
    ASSERT_EQ(::chmod(home.path().toLocal8Bit().constData(), 01777), 0);
    // QSettings guards a store by a lock file of this name beside it; left behind by someone else,
    // it would block a store kept in this folder.
    const QString stale = home.filePath("QtProject.conf.lock");
    QFile(stale).open(QIODevice::WriteOnly);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(stale.toLocal8Bit().constData(), 4242, 4242), 0);
    }
    keep_in_former_store("recent_files", QStringList{"/p/a.kelv"});
    // Has to run before the first QSettings for QtProject, whose path is settled when it is made.
    keep_qt_settings_private();
    const QString own = home.filePath("Dravent/qt");
    {
        QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
        ASSERT_EQ(qt.fileName(), own + "/QtProject.conf");
        qt.setValue("FileDialog/lastVisited", "file:///home/anna/sites");
        qt.sync();
        EXPECT_EQ(qt.status(), QSettings::NoError);
    }
    EXPECT_EQ(kelvara::testing::permission_bits(own.toStdString()), 0700u);
    EXPECT_EQ(kelvara::testing::permission_bits(home.filePath("Dravent").toStdString()), 0700u);
    EXPECT_FALSE(QFile::exists(home.filePath("QtProject.conf")));
    std::unique_ptr<QSettings> s = open_settings();
    EXPECT_EQ(settings_file(*s), new_file());
    EXPECT_EQ(recent_files_from(*s), QStringList{"/p/a.kelv"});
    EXPECT_FALSE(QFile::exists(former_file()));
}

TEST_F(NativeSettingsTest, FormerSettingsAreCarriedOverOnceAndTheFormerStoreRemoved) {
    keep_in_former_store("recent_files", QStringList{"/p/a.kelv", "/p/b.kelv"});
    keep_in_former_store("win/geometry", QByteArray("geo"));
    ASSERT_TRUE(QFile::exists(former_file()));

    std::unique_ptr<QSettings> s = open_settings();
    EXPECT_EQ(settings_file(*s), new_file());
    EXPECT_EQ(recent_files_from(*s), (QStringList{"/p/a.kelv", "/p/b.kelv"}));
    EXPECT_EQ(s->value("win/geometry").toByteArray(), QByteArray("geo"));
    EXPECT_FALSE(QFile::exists(former_file()));
    EXPECT_FALSE(QDir(home.filePath("Taverlinden")).exists());

    // Former settings that reappear are not carried over again.
    keep_in_former_store("recent_files", QStringLiteral("/p/late.kelv"));
    EXPECT_EQ(recent_files_from(*open_settings()), (QStringList{"/p/a.kelv", "/p/b.kelv"}));
}

// A new store that cannot be kept (a link at its name is neither read nor
// written) takes nothing over: the former store stays for a later start.
TEST_F(NativeSettingsTest, TheFormerStoreStaysWhileTheNewOneCannotBeKept) {
    keep_in_former_store("recent_files", QStringLiteral("/p/a.kelv"));
    ASSERT_TRUE(QDir().mkpath(home.filePath("Dravent")));
    // The link points at a file that does not exist: had anything been written through it,
    // elsewhere.conf would appear, which the last check rules out.
    ASSERT_TRUE(QFile::link(home.filePath("elsewhere.conf"), new_file()));
    EXPECT_EQ(recent_files_from(*open_settings()), QStringList{});
    QSettings former(QSettings::NativeFormat, QSettings::UserScope, "Taverlinden", "Fenmark");
    EXPECT_EQ(recent_files_from(former), QStringList{"/p/a.kelv"});
    EXPECT_FALSE(QFile::exists(home.filePath("elsewhere.conf")));
}

TEST_F(NativeSettingsTest, TheFormerOrganisationFolderStaysWhileItHoldsAnotherProduct) {
    keep_in_former_store("recent_files", QStringLiteral("/p/a.kelv"));
    { QSettings(QSettings::NativeFormat, QSettings::UserScope, "Taverlinden", "Other").setValue("k", 1); }
    EXPECT_EQ(recent_files_from(*open_settings()), QStringList{"/p/a.kelv"});
    EXPECT_FALSE(QFile::exists(former_file()));
    // Other.conf still lies in it, so the folder has to stay though the program's own former file
    // is gone.
    EXPECT_TRUE(QFile::exists(home.filePath("Taverlinden/Other.conf")));
}

TEST_F(NativeSettingsTest, TheProgramsFolderIs0700AndTheFile0600) {
    {
        const kelvara::testing::ScopedUmask mask(0);
        push_recent_file(home.filePath("site.kelv"));
    }
    EXPECT_EQ(kelvara::testing::permission_bits(home.filePath("Dravent").toStdString()), 0700u);
    EXPECT_EQ(kelvara::testing::permission_bits(new_file().toStdString()), 0600u);
}

TEST_F(NativeSettingsTest, WithoutFormerSettingsNothingIsCreated) {
    EXPECT_TRUE(open_settings()->allKeys().isEmpty());
    EXPECT_FALSE(QFile::exists(new_file()));
    EXPECT_FALSE(QDir(home.filePath("Taverlinden")).exists());
}

TEST_F(NativeSettingsTest, AnIniStoreNeitherReadsNorRemovesTheFormerStore) {
    keep_in_former_store("recent_files", QStringLiteral("/p/a.kelv"));
    QTemporaryDir folder;
    // Overrides the unset variable of the fixture for the rest of this test, so the store is the
    // INI file in folder and the native one is not looked at.
    ScopedEnv ini("KELVARA_SETTINGS_DIR", folder.path().toLocal8Bit().constData());
    push_recent_file(folder.filePath("x.kelv"));
    EXPECT_EQ(recent_files_from(*open_settings()), QStringList{folder.filePath("x.kelv")});
    EXPECT_TRUE(QFile::exists(former_file()));
    EXPECT_FALSE(QFile::exists(new_file()));
}

// Where Qt's own settings cannot be kept, they last as long as the process
// in a scratch folder of its own in the temporary folder: gone with it
// however it ends, also by the quick end of a window closed while the
// kernels still warm up (which runs no destructor) and by SIGTERM.
TEST(QtSettingsScratch, TheFolderGoesHoweverTheProcessEnds) {
    namespace fs = std::filesystem;
    const kelvara::testing::TempDir dir;
    fs::create_directories(dir / "tmp");
    fs::create_directories(dir / "settings");
    // A plain file at the name qt keeps the folder for Qt's settings from being made there, which
    // forces the fallback to TMPDIR.
    kelvara::testing::write_file(dir / "settings/qt", "not a folder\n");
    const ScopedEnv tmp("TMPDIR", (dir / "tmp").c_str());
    const ScopedEnv settings("KELVARA_SETTINGS_DIR", (dir / "settings").c_str());
    struct Case {
        const char* how;
        int signal;  // 0: ends with status 0
        void (*end)();
    };
    const Case cases[] = {
        {"quick_exit", 0, [] { std::quick_exit(0); }},
        {"SIGTERM", SIGTERM, [] { ::raise(SIGTERM); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            keep_qt_settings_private();
            {
                QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
                qt.setValue("FileDialog/lastVisited", "file:///home/anna/sites");
                qt.sync();
            }
            // The copy is there before the end.
            bool copied = false;
            for (const auto& entry : fs::directory_iterator(dir / "tmp"))
                copied = copied || fs::exists(entry.path() / "QtProject.conf");
            // 5 means no copy was made, 6 that the ending returned; either fails the status check
            // below. Without this step an empty tmp at the end would prove nothing.
            if (!copied) ::_exit(5);
            c.end();
            ::_exit(6);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        if (c.signal != 0) {
            // The child has to die of the signal itself: clearing up on SIGTERM must not turn it
            // into an ordinary exit.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(dir / "tmp")) left.push_back(entry.path().filename());
        EXPECT_EQ(left, std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace kelvara::ui::main_window
