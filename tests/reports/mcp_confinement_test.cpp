// An assistant confined to one folder, through the MCP tools as the server
// runs them (report layer attached, paths relative to the server's folder):
// no tool, link, name completion, race or file kind lets it create, replace
// or read a file outside, and no reply names what lies there.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api/files/path_confinement.h"
#include "api/mcp_test_support.h"
#include "core/base/json.h"
#include "reports/export/session_report.h"
#include "support/temp_dir.h"

namespace kelvara::api::mcp {
namespace {

using core::Map;
using core::Value;
namespace fs = std::filesystem;
using kelvara::testing::read_file;
using kelvara::testing::TempDir;
using kelvara::testing::write_file;

const fs::path EXAMPLES = fs::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";

bool ok(const Value& reply) { return reply.is_map() && reply["ok"] == Value(true); }

// The whole reply as the client reads it.
std::string text_of(const Value& reply) { return core::to_json(reply); }

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

mode_t mode_of(const fs::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode : 0;
}

// One tool call, as a row of a table.
struct Call {
    std::string tool;
    Map args;
};

Call command(const std::string& text) { return {"kelvara_command", Map{{"command", Value(text)}}}; }
Call project(const std::string& action, const std::string& path) {
    return {"kelvara_project", Map{{"action", Value(action)}, {"path", Value(path)}}};
}
Call export_to(const std::string& path) { return {"kelvara_export", Map{{"path", Value(path)}}}; }

class ConfinedTools : public testing_support::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        reports::attach_report_layer(session_);
        confinement_.set_roots({root_.str()});
        session_.set_path_check([this](const std::string& p) { confinement_.check(p); });
        char here[4096];
        ASSERT_NE(::getcwd(here, sizeof here), nullptr);
        former_cwd_ = here;
        ASSERT_EQ(::chdir(root_.path().c_str()), 0);
        // A project with LRFD combinations, so that every writer has
        // something to write.
        fs::copy_file(EXAMPLES / "lrfd_pipe.kelv", root_ / "x.kelv");
        ASSERT_TRUE(ok(call("kelvara_project", Map{{"action", Value("open")}, {"path", Value("x.kelv")}})));
    }
    void TearDown() override {
        (void)::chdir(former_cwd_.c_str());
        ToolTest::TearDown();
    }
    Value run(const Call& c) { return call(c.tool, c.args); }

    // Runs the call; should it wait on a pipe, a writer lets it go and the
    // case fails instead of hanging the suite. (The call runs on this
    // thread, which holds the tools' lock.)
    Value run_promptly(const Call& c) {
        std::mutex m;
        std::condition_variable finished;
        bool done = false, waited = false;
        std::thread watchdog([&] {
            std::unique_lock lock(m);
            if (finished.wait_for(lock, std::chrono::seconds(20), [&] { return done; })) return;
            waited = true;
            for (const auto& e : fs::directory_iterator(root_.path()))
                if (S_ISFIFO(mode_of(e.path()))) {
                    const int w = ::open(e.path().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (w >= 0) ::close(w);
                }
        });
        const Value reply = run(c);
        {
            const std::lock_guard lock(m);
            done = true;
        }
        finished.notify_all();
        watchdog.join();
        EXPECT_FALSE(waited) << "the call waited";
        return reply;
    }

    TempDir root_, outside_;
    PathConfinement confinement_;
    std::string former_cwd_;
};

constexpr const char* OUTSIDE = "is outside the folders this MCP server may use";

TEST_F(ConfinedTools, ADanglingLinkLeadingOutIsRefusedByEveryWriter) {
    // The link's target does not exist yet: a check that takes such a link
    // for a new name inside, followed by a writer that follows the link,
    // would create the file outside.
    // Results, so that the summary has rows to write.
    ASSERT_TRUE(ok(call("kelvara_run"))) << text_of(call("kelvara_run"));
    const struct {
        const char* link;
        Call call;
    } cases[] = {
        {"d.json", export_to("d.json")},
        {"d.csv", export_to("d.csv")},
        {"d.docx", export_to("d.docx")},
        {"e.kelv", export_to("e.kelv")},
        {"d.kelv", project("save", "d.kelv")},
        {"t.txt", command("inputtext t.txt")},
        {"n.txt", command("notes n.txt")},
        {"c.lrfdc", command("combos save c.lrfdc")},
        {"b.csv", command("batch x.kelv csv=b.csv")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        fs::create_symlink(outside_ / c.link, root_ / c.link);
        const Value reply = run(c.call);
        EXPECT_FALSE(ok(reply)) << text_of(reply);
        EXPECT_NE(text_of(reply).find(OUTSIDE), std::string::npos) << text_of(reply);
        EXPECT_TRUE(fs::is_symlink(root_ / c.link));
        EXPECT_EQ(names_in(outside_.path()), std::vector<std::string>{});
    }
}

TEST_F(ConfinedTools, ANameIsCheckedAsItIsWrittenAfterItsCompletion) {
    write_file(outside_ / "victim", "precious");
    const struct {
        const char* link;
        const char* line;
    } cases[] = {
        {"e2.lrfdc", "combos save e2"},
        {"e2.lrfdc", "combos save e2.lrfdc"},
        {"s.kelv", "save s"},
        {"b.csv", "batch x.kelv csv=b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::error_code ec;
        fs::remove(root_ / c.link, ec);
        fs::create_symlink(outside_ / "victim", root_ / c.link);
        const Value reply = run(command(c.line));
        EXPECT_FALSE(ok(reply)) << text_of(reply);
        EXPECT_NE(text_of(reply).find(OUTSIDE), std::string::npos) << text_of(reply);
        EXPECT_EQ(read_file(outside_ / "victim"), "precious");
    }
}

TEST_F(ConfinedTools, ABatchNeitherReadsNorNamesWhatLiesOutside) {
    // lnk/../secret.txt is, for the system, the secret beside the linked
    // folder; read as written while judged as the words say, it was read.
    fs::create_directory(outside_ / "sub");
    write_file(outside_ / "secret.txt", "SECRET-LINE.kelv\n");
    fs::copy_file(root_ / "x.kelv", outside_ / "sub" / "hidden.kelv");
    fs::create_directory_symlink(outside_ / "sub", root_ / "lnk");
    fs::create_directory(root_ / "in");
    fs::copy_file(root_ / "x.kelv", root_ / "in" / "ok.kelv");
    const struct {
        const char* line;
        const char* shown;  // what the reply must name ("" for nothing)
    } cases[] = {
        {"batch x.kelv list=lnk/../secret.txt", ""},
        {"batch */*.kelv", "ok.kelv"},
        {"batch lnk/*.kelv", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string reply = text_of(run(command(c.line)));
        EXPECT_EQ(reply.find("SECRET"), std::string::npos) << reply;
        EXPECT_EQ(reply.find("hidden"), std::string::npos) << reply;
        if (*c.shown != '\0') {
            EXPECT_NE(reply.find(c.shown), std::string::npos) << reply;
        }
    }
}

TEST_F(ConfinedTools, SwappingAFolderForALinkDuringSavesNeverWritesOutside) {
    // Between the check of racedir/x.kelv and the write, racedir becomes a
    // link to the outside and back, again and again.
    fs::create_directory(root_ / "racedir");
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        const fs::path dir = root_ / "racedir", kept = root_ / "kept";
        while (!stop) {
            std::error_code ec;
            fs::rename(dir, kept, ec);
            fs::create_directory_symlink(outside_.path(), dir, ec);
            std::this_thread::yield();
            fs::remove(dir, ec);
            fs::rename(kept, dir, ec);
            std::this_thread::yield();
        }
    });
    int saved = 0;
    for (int i = 0; i < 300 && names_in(outside_.path()).empty(); ++i)
        saved += ok(run(project("save", "racedir/x.kelv"))) ? 1 : 0;
    stop = true;
    swapper.join();
    EXPECT_EQ(names_in(outside_.path()), std::vector<std::string>{});
    EXPECT_GT(saved, 0);
}

TEST_F(ConfinedTools, APathWithANulIsRefusedByEveryFileTakingCommand) {
    // The system takes the name up to the NUL: "abc" would be written while
    // the reply named another file.
    const std::string nul = std::string("abc\0def", 7);
    const Call cases[] = {
        command("inputtext \"" + nul + ".txt\""),
        command("notes \"" + nul + ".txt\""),
        command("save \"" + nul + ".kelv\""),
        command("export \"" + nul + ".json\""),
        command("combos save \"" + nul + ".lrfdc\""),
        command("combos load \"" + nul + ".lrfdc\""),
        command("batch x.kelv csv=\"" + nul + ".csv\""),
        command("batch \"" + nul + ".kelv\""),
        project("save", nul + ".kelv"),
        project("open", nul + ".kelv"),
        export_to(nul + ".json"),
    };
    const std::vector<std::string> before = names_in(root_.path());
    for (const Call& c : cases) {
        SCOPED_TRACE(text_of(Value(c.args)));
        const Value reply = run(c);
        EXPECT_FALSE(ok(reply)) << text_of(reply);
        EXPECT_NE(text_of(reply).find("contains a NUL character"), std::string::npos) << text_of(reply);
    }
    // The console and the window's command line, which confine nothing,
    // refuse it as well.
    Session console;
    reports::attach_report_layer(console);
    const Reply r = console.command("inputtext \"" + nul + ".txt\"");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.text.find("contains a NUL character"), std::string::npos) << r.text;
    EXPECT_EQ(names_in(root_.path()), before);
}

TEST_F(ConfinedTools, ATargetThatIsNoFileIsRefusedAndKept) {
    // Never the real /dev/null itself: a link to it stands for a path that
    // reaches a device.
    for (const char* name : {"fifo.txt", "fifo.kelv", "fifo.json", "fifo.docx", "fifo.lrfdc"})
        ASSERT_EQ(::mkfifo((root_ / name).c_str(), 0644), 0);
    fs::create_symlink("/dev/null", root_ / "null.txt");
    // As with a server whose root holds the system's devices.
    confinement_.set_roots({root_.str(), "/dev"});
    const Call cases[] = {
        command("inputtext fifo.txt"), command("inputtext null.txt"), project("save", "fifo.kelv"),
        export_to("fifo.json"),        export_to("fifo.docx"),        command("combos save fifo.lrfdc"),
    };
    const std::vector<std::string> before = names_in(root_.path());
    for (const Call& c : cases) {
        SCOPED_TRACE(text_of(Value(c.args)));
        const Value reply = run_promptly(c);
        EXPECT_FALSE(ok(reply)) << text_of(reply);
        EXPECT_NE(text_of(reply).find("it is not an ordinary file but a device, a pipe or a socket"), std::string::npos)
            << text_of(reply);
    }
    for (const char* name : {"fifo.txt", "fifo.kelv", "fifo.json", "fifo.docx", "fifo.lrfdc"})
        EXPECT_TRUE(S_ISFIFO(mode_of(root_ / name))) << name;
    EXPECT_TRUE(S_ISCHR(mode_of("/dev/null")));
    EXPECT_EQ(names_in(root_.path()), before);
}

TEST_F(ConfinedTools, ReadingAPipeADeviceOrAHugeFileEndsAtOnce) {
    for (const char* name : {"fifo.lrfdc", "fifo.txt", "fifo.kelv"}) ASSERT_EQ(::mkfifo((root_ / name).c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", root_ / "zero.lrfdc");
    confinement_.set_roots({root_.str(), "/dev"});
    // Sparse files just over each kind's limit.
    for (const auto& [name, size] : {std::pair{"big.lrfdc", (4u << 20) + 1}, std::pair{"big.txt", (4u << 20) + 1},
                                     std::pair{"big.kelv", (256u << 20) + 1}}) {
        write_file(root_ / name, "");
        fs::resize_file(root_ / name, size);
    }
    const std::string not_a_file = "it is not an ordinary file but a device, a pipe or a socket";
    const struct {
        Call call;
        std::string said;
    } cases[] = {
        {command("combos load fifo.lrfdc"), not_a_file},
        {command("batch x.kelv list=fifo.txt"), not_a_file},
        {command("batch fifo.kelv"), not_a_file},
        {command("combos load zero.lrfdc"), not_a_file},
        {command("combos load big.lrfdc"), "it is larger than 4 MB, the most a combinations file may hold"},
        {command("batch x.kelv list=big.txt"), "it is larger than 4 MB, the most a file list may hold"},
        {command("batch big.kelv"), "it is larger than 256 MB, the most a project file may hold"},
        {project("open", "big.kelv"), "it is larger than 256 MB, the most a project file may hold"},
        {project("open", "fifo.kelv"), not_a_file},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text_of(Value(c.call.args)));
        const std::string reply = text_of(run_promptly(c.call));
        EXPECT_NE(reply.find(c.said), std::string::npos) << reply;
    }
}

}  // namespace
}  // namespace kelvara::api::mcp
