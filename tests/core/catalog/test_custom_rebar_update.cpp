// Changes of the custom rebar catalogue: read, change and write under the
// catalogue's lock, and never over a file that could not be read.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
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

// A change waits while another holder has the lock, then reads what that
// holder wrote.
TEST_F(CustomRebarUpdate, WaitsForTheLockHolder) {
    save_custom_rebar({named("A")});
    const int fd = ::open((file() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    std::atomic<bool> done = false;
    std::thread changer([&] {
        update_custom_rebar([](List rows) { return appending(std::move(rows), "C"); });
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(done);
    // The holder's own write lands before the waiting change reads.
    write_file("[{\"name\": \"B\", \"area_in2\": 1.0}]");
    ::close(fd);
    changer.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(load_custom_rebar(), (List{named("B"), named("C")}));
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
