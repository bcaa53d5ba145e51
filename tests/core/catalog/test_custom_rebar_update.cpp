// Changes of the custom rebar catalogue: read, change and write under the
// catalogue's lock, and never over a file that could not be read.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "core/catalog/custom_rebar.h"
#include "core/catalog/settings_dir.h"

namespace kelvara::core::catalog {
namespace {

class CustomRebarUpdate : public testing::SettingsDirTest {};

Value named(const std::string& name) { return Value(Map{{"name", name}, {"area_in2", 1.0}}); }

List appending(List rows, const std::string& name) {
    rows.push_back(named(name));
    return rows;
}

TEST_F(CustomRebarUpdate, ChangesTheRowsAsRead) {
    // No file: the change starts from no rows.
    EXPECT_EQ(update_custom_rebar([](List rows) { return appending(std::move(rows), "A"); }), List{named("A")});
    EXPECT_EQ(update_custom_rebar([](List rows) { return appending(std::move(rows), "B"); }),
              (List{named("A"), named("B")}));
    EXPECT_EQ(load_custom_rebar(), (List{named("A"), named("B")}));
    EXPECT_TRUE(std::filesystem::exists(file() + ".lock"));

    // A change that fails writes nothing.
    const std::string before = read_file();
    EXPECT_THROW(update_custom_rebar([](List) -> List { throw ValueError("refused"); }), ValueError);
    EXPECT_EQ(read_file(), before);
}

TEST_F(CustomRebarUpdate, RefusesToWriteOverAFileThatCannotBeRead) {
    const struct {
        const char* bytes;
        const char* reason;
    } cases[] = {
        {"[{\"name\": \"Mine\",, }]", "Expecting"},
        {"{\"name\": \"Mine\"}", "katalog bukan list JSON (got dict)"},
        {"\xEF\xBB\xBF[]", "Unexpected UTF-8 BOM"},
    };
    for (const auto& c : cases) {
        write_file(c.bytes);
        bool called = false;
        try {
            update_custom_rebar([&](List rows) {
                called = true;
                return appending(std::move(rows), "A");
            });
            ADD_FAILURE() << c.bytes << ": no refusal";
        } catch (const CustomRebarUnreadable& e) {
            const std::string text = e.what();
            EXPECT_TRUE(text.starts_with("Custom rebar catalog could not be read (" + file() + "): " + c.reason))
                << text;
            EXPECT_TRUE(text.ends_with(". Nothing was changed; repair or remove the file, then try again.")) << text;
        }
        EXPECT_FALSE(called) << c.bytes;
        EXPECT_EQ(read_file(), c.bytes);
    }
}

// The catalogue may lie in a folder others write in: a link at the
// catalogue's name or at its lock's is refused, saying so, and nothing is
// written through it or made where it leads.
TEST_F(CustomRebarUpdate, ALinkAtTheCatalogueOrItsLockIsRefusedAndNothingWritten) {
    namespace fs = std::filesystem;
    const std::string own_list = dir_ + "/list.json";
    const std::string chosen = dir_ + "/chosen-by-another";
    const struct {
        const char* what;
        std::string link;
        std::string target;
        std::string refusal;       // of a change
        std::string save_refusal;  // of a save of whole rows
    } cases[] = {
        {"the catalogue, to the user's own file", file(), own_list,
         "Custom rebar catalog could not be read (" + file() + "): " + file() + " is a link",
         "The custom rebar catalog was not saved: " + file() + " is a link"},
        {"the lock, to a path another user chose", file() + ".lock", chosen,
         "The custom rebar catalog was not changed: its lock " + file() + ".lock is a link",
         "The custom rebar catalog was not changed: its lock " + file() + ".lock is a link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(file());
        fs::remove(file() + ".lock");
        fs::remove(chosen);
        std::ofstream(own_list) << "the user's list";
        fs::create_symlink(c.target, c.link);
        for (const bool replace : {false, true}) {
            try {
                if (replace) {
                    save_custom_rebar({named("X1")});
                } else {
                    update_custom_rebar([](List rows) { return appending(std::move(rows), "X1"); });
                }
                ADD_FAILURE() << "no refusal";
            } catch (const CustomRebarUnreadable& e) {
                EXPECT_TRUE(std::string(e.what()).starts_with(replace ? c.save_refusal : c.refusal)) << e.what();
            }
        }
        std::ifstream in(own_list);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's list");
        EXPECT_FALSE(fs::exists(fs::symlink_status(chosen)));
        EXPECT_TRUE(fs::is_symlink(c.link));
    }
}

// Whether a lock of the file is waited for: /proc/locks lists each waiter
// as "N: -> FLOCK ... <pid> <major>:<minor>:<inode> ...", the numbers of the
// device in hex.
bool lock_waited_for(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    char id[64];
    std::snprintf(id, sizeof id, " %02x:%02x:%llu ", ::major(st.st_dev), ::minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);)
        if (line.find("-> FLOCK") != std::string::npos && line.find(id) != std::string::npos) return true;
    return false;
}

// A change waits while another holder has the lock, then reads what that
// holder wrote. The holder writes only once the change is seen waiting at
// the lock, so that a change that read first would miss the holder's row.
TEST_F(CustomRebarUpdate, WaitsForTheLockHolder) {
    save_custom_rebar({named("A")});
    const std::string lock = file() + ".lock";
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    ASSERT_TRUE(std::ifstream("/proc/locks").good()) << "the kernel's table of locks cannot be read";

    std::atomic<bool> done = false;
    std::thread changer([&] {
        update_custom_rebar([](List rows) { return appending(std::move(rows), "C"); });
        done = true;
    });
    bool waited = false;
    while (!done && !(waited = lock_waited_for(lock))) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(waited) << "the change did not wait for the lock";
    // The holder's own write lands before the waiting change reads.
    write_file("[{\"name\": \"B\", \"area_in2\": 1.0}]");
    ::close(fd);
    changer.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(load_custom_rebar(), (List{named("B"), named("C")}));
}

// Another folder may be put at the settings folder's name while a change
// runs: the rows go to the folder whose lock the change holds and whose
// catalogue it read, never into the one at the name now.
TEST_F(CustomRebarUpdate, AChangeWritesInTheFolderWhoseLockItHolds) {
    namespace fs = std::filesystem;
    const std::string settings = dir_ + "/settings", moved = dir_ + "/moved";
    fs::create_directory(settings);
    const kelvara::testing::ScopedEnv env("KELVARA_SETTINGS_DIR", settings.c_str());
    save_custom_rebar({named("A")});
    update_custom_rebar([&](List rows) {
        fs::rename(settings, moved);
        fs::create_directory(settings);
        return appending(std::move(rows), "B");
    });
    EXPECT_FALSE(fs::exists(settings + "/custom_rebar.json")) << "written in the folder put at the name";
    const kelvara::testing::ScopedEnv before_the_move("KELVARA_SETTINGS_DIR", moved.c_str());
    EXPECT_EQ(load_custom_rebar(), (List{named("A"), named("B")}));
}

TEST_F(CustomRebarUpdate, ProcessesChangingAtOnceLoseNoRows) {
    constexpr int processes = 2;
    constexpr int rows_each = 40;
    pid_t children[processes];
    for (int p = 0; p < processes; ++p) {
        children[p] = ::fork();
        ASSERT_GE(children[p], 0);
        if (children[p] == 0) {
            try {
                for (int i = 0; i < rows_each; ++i)
                    update_custom_rebar([&](List rows) {
                        return appending(std::move(rows), std::to_string(p) + "_" + std::to_string(i));
                    });
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(load_custom_rebar().size(), static_cast<std::size_t>(processes * rows_each));
}

}  // namespace
}  // namespace kelvara::core::catalog
