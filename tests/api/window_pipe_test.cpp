#include "api/pipe/window_pipe.h"
#include "fake_window.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/base/json.h"
#include "support/read_only_folder.h"
#include "support/file_modes.h"
#include "support/temp_dir.h"
#include "support/time_bounds.h"

namespace kelvara::api {
namespace {

using core::Map;
using core::Value;
using testing::ScopedEnv;
using testing::TempDir;
using namespace std::chrono_literals;
using testing_support::FakeWindow;
using testing_support::write_text;

// ---------------------------------------------------------------- names

struct NameCase {
    const char* pipe_env;
    const char* login;
    std::string expected;
};

TEST(WindowPipeName, FollowsTheVariableOrTheCleanedLoginName) {
    const std::vector<NameCase> cases = {
        {"abc-1", "anna.k", "abc-1"},
        {"", "anna.k", "kelvara-live-anna.k"},
        {nullptr, "J\xC3\xB6rg \xC3\x96", "kelvara-live-J_rg__"},
        {nullptr, "\xC3\xA9", "kelvara-live-_"},
        {nullptr, "\xF0\x9F\x98\x80x/y", "kelvara-live-_x_y"},
    };
    for (const NameCase& c : cases) {
        ScopedEnv pipe("KELVARA_MCP_PIPE", c.pipe_env);
        ScopedEnv logname("LOGNAME", c.login);
        EXPECT_EQ(pipe_name(), c.expected) << c.login;
    }
}

TEST(WindowPipeName, LoginTakenFromTheFirstNonEmptyVariable) {
    ScopedEnv pipe("KELVARA_MCP_PIPE", nullptr);
    ScopedEnv logname("LOGNAME", "");
    ScopedEnv user("USER", "bob");
    EXPECT_EQ(pipe_name(), "kelvara-live-bob");
}

TEST(WindowPipeName, EmptyLoginBecomesUser) {
    EXPECT_EQ(detail::pipe_name_for_login(""), "kelvara-live-user");
}

TEST(WindowPipeName, PathAndMarkerCarryTheName) {
    TempDir dir;
    ScopedEnv pipe("KELVARA_MCP_PIPE", "abc-1");
    ScopedEnv xdg("XDG_RUNTIME_DIR", dir.str().c_str());
    EXPECT_EQ(pipe_path(), "\\\\.\\pipe\\abc-1");
    EXPECT_EQ(marker_path(), dir.str() + "/abc-1.jendela");
    EXPECT_EQ(socket_path(), dir.str() + "/abc-1");
}

// ---------------------------------------------------------------- private folder

// Where a window listens when the places before are not this user's alone:
// each such place is passed over, saying why, for the next.
class WindowPipeFolder : public ::testing::Test {
protected:
    TempDir dir;
    const std::string xdg_dir = (dir / "xdg").string();
    const std::string tmp_dir = (dir / "tmp").string();
    const std::string in_tmp = tmp_dir + "/kelvara-" + std::to_string(::geteuid());
    const std::string in_data = dir.str() + "/appdata/Dravent/Kelvara/run";
    ScopedEnv xdg{"XDG_RUNTIME_DIR", xdg_dir.c_str()};
    ScopedEnv tmp{"TMPDIR", tmp_dir.c_str()};
    ScopedEnv appdata{"APPDATA", (dir / "appdata").c_str()};

    WindowPipeFolder() {
        std::filesystem::create_directories(xdg_dir);
        std::filesystem::create_directories(tmp_dir);
        ::chmod(xdg_dir.c_str(), 0755);  // open to others: not used
    }
    static std::string joined(const std::vector<std::string>& refusals) {
        std::string out;
        for (const std::string& r : refusals) out += r + "\n";
        return out;
    }
};

// A pipe name from KELVARA_MCP_PIPE that is not a name in the pipe's
// folder would put the socket, its marker and its lock wherever it leads
// ("../" into a folder of another user's, who could replace them): neither
// the window nor a client uses it, and each says why; nothing is made.
TEST_F(WindowPipeFolder, APipeNameThatLeavesThePipesFolderIsRefusedByWindowAndClient) {
    std::filesystem::create_directories(dir / "his");
    for (const std::string name : {"../his/pipe", "sub/pipe", "/abs/pipe", "..", "."}) {
        SCOPED_TRACE(name);
        ScopedEnv pipe("KELVARA_MCP_PIPE", name.c_str());
        const std::string why = "KELVARA_MCP_PIPE=" + name +
                                " is not a name in the pipe's folder (it may hold no slash), so the pipe would lie "
                                "outside the folder judged";
        const RuntimeFolder window = ensure_runtime_folder();
        EXPECT_FALSE(window.folder.has_value());
        EXPECT_EQ(window.refusals, std::vector<std::string>{why});
        const RuntimeLookup client = runtime_lookup();
        EXPECT_FALSE(client.usable);
        EXPECT_EQ(client.refusal, "The window's pipe cannot be reached safely: " + why + ", so nothing was sent to it.");
        const ClientLimits limits{.marker_wait = 0.1s, .retry_pause = 0.05s, .idle_timeout = 5s};
        EXPECT_EQ(client_call("kelvara_status", Map{}, limits),
                  Value(Map{{"ok", false}, {"error", client.refusal}}));
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir / "his"));
    EXPECT_FALSE(std::filesystem::exists(in_tmp));
    EXPECT_FALSE(std::filesystem::exists(in_data));
}

// A place whose socket path the system does not take is passed over by
// the window, so a client looks past it too: where the window listens, or,
// with no place left, at no place, saying why.
TEST_F(WindowPipeFolder, APlaceTooLongForTheSocketIsPassedOverByWindowAndClient) {
    const std::string long_runtime = (dir / std::string(100, 'x')).string();
    ::mkdir(long_runtime.c_str(), 0700);
    ScopedEnv runtime("XDG_RUNTIME_DIR", long_runtime.c_str());
    {
        ScopedEnv pipe("KELVARA_MCP_PIPE", "kelvara-short");
        const RuntimeFolder window = ensure_runtime_folder();
        ASSERT_TRUE(window.folder.has_value()) << joined(window.refusals);
        EXPECT_EQ(*window.folder, in_tmp);
        const RuntimeLookup client = runtime_lookup();
        EXPECT_EQ(client.folder, in_tmp);
        EXPECT_TRUE(client.usable) << client.refusal;
        FakeWindow listening([](int fd) { write_text(fd, "{\"ok\": true}\n"); });
        const ClientLimits limits{.marker_wait = 0.1s, .retry_pause = 0.05s, .idle_timeout = 5s};
        EXPECT_EQ(client_call("kelvara_status", Map{}, limits), Value(Map{{"ok", true}}));
    }
    const std::string name(150, 'p');
    ScopedEnv pipe("KELVARA_MCP_PIPE", name.c_str());
    const RuntimeFolder window = ensure_runtime_folder();
    EXPECT_FALSE(window.folder.has_value());
    const RuntimeLookup client = runtime_lookup();
    EXPECT_FALSE(client.usable);
    EXPECT_EQ(client.refusal, "The window's pipe cannot be reached: " + long_runtime + "/" + name +
                                  " is too long a path for a socket (107 characters at most), so no window can "
                                  "serve it and nothing was sent to one; set KELVARA_MCP_PIPE to a shorter name.");
}

TEST_F(WindowPipeFolder, EachPlaceNotTheUsersAloneIsPassedOverSayingWhy) {
    struct Case {
        const char* what;
        std::function<void(const std::string& place)> arrange;
        bool in_temporary_folder;  // else in the data folder
        std::string refusal;       // of the temporary place; empty when used
    };
    const Case cases[] = {
        {"no folder yet", [](const std::string&) {}, true, ""},
        {"a folder of this user's opened to all by a mask of 000",
         [](const std::string& place) {
             ::mkdir(place.c_str(), 0700);
             ::chmod(place.c_str(), 0777);
         },
         true, ""},
        {"a link at the name",
         [this](const std::string& place) { std::filesystem::create_directory_symlink(xdg_dir, place); }, false,
         in_tmp + " is a link"},
        {"a file at the name", [](const std::string& place) { testing::write_file(place, "x"); }, false,
         in_tmp + " is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(in_tmp);
        std::filesystem::remove_all(dir / "appdata");
        c.arrange(in_tmp);
        const RuntimeFolder got = ensure_runtime_folder();
        const std::string expected = c.in_temporary_folder ? in_tmp : in_data;
        ASSERT_EQ(got.folder, expected) << joined(got.refusals);
        EXPECT_EQ(testing::permission_bits(expected), 0700u);
        ASSERT_FALSE(got.refusals.empty());
        EXPECT_EQ(got.refusals.front(), xdg_dir + " may be entered by other users");
        if (!c.refusal.empty()) {
            ASSERT_EQ(got.refusals.size(), 2u);
            EXPECT_EQ(got.refusals[1], c.refusal);
        }
        // The client looks where the window listens.
        EXPECT_EQ(runtime_folder(), expected);
    }
}

// The window and the client judge the runtime folder by one rule: a link
// the environment gives to a folder of the user's alone is used by both,
// and a relative path, which names another folder with every working
// folder, by neither.
TEST_F(WindowPipeFolder, TheClientJudgesTheRuntimeFolderAsTheWindowDoes) {
    const std::string own = (dir / "own-runtime").string();
    ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
    const std::string link = (dir / "runtime-link").string();
    std::filesystem::create_directory_symlink(own, link);
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    struct Case {
        const char* what;
        std::string xdg;
        std::string folder;   // where both look
        std::string refusal;  // of the runtime folder; empty when used
    };
    const Case cases[] = {
        {"a link to a folder of the user's alone", link, link, ""},
        {"a relative path", "relative-runtime", in_tmp, "relative-runtime is not an absolute path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv runtime("XDG_RUNTIME_DIR", c.xdg.c_str());
        ScopedEnv pipe("KELVARA_MCP_PIPE", "kelvara-test-pipe");
        const RuntimeFolder got = ensure_runtime_folder();
        ASSERT_EQ(got.folder, c.folder) << joined(got.refusals);
        if (!c.refusal.empty()) {
            ASSERT_FALSE(got.refusals.empty());
            EXPECT_EQ(got.refusals.front(), c.refusal);
        }
        FakeWindow window([](int fd) { write_text(fd, "{\"ok\": true}\n"); });
        EXPECT_EQ(runtime_folder(), c.folder);
        const ClientLimits limits{.marker_wait = 0.3s, .retry_pause = 0.05s, .idle_timeout = 10s};
        EXPECT_EQ(client_call("kelvara_status", Map{}, limits), Value(Map{{"ok", true}}));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "relative-runtime")) << "nothing is made where a relative path leads";
    std::filesystem::current_path(was);
}

TEST_F(WindowPipeFolder, AFolderAnotherUserMadeFirstIsPassedOverAndTheClientFollows) {
    if (::geteuid() != 0) GTEST_SKIP() << "a folder of another user can only be made as root";
    ASSERT_EQ(::mkdir(in_tmp.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(in_tmp.c_str(), 0777), 0);
    ASSERT_EQ(::chown(in_tmp.c_str(), 4242, 4242), 0);
    ScopedEnv pipe("KELVARA_MCP_PIPE", "kelvara-test-pipe");
    const RuntimeFolder got = ensure_runtime_folder();
    ASSERT_EQ(got.folder, in_data);
    ASSERT_EQ(got.refusals.size(), 2u);
    EXPECT_EQ(got.refusals[1], in_tmp + " belongs to another user");
    EXPECT_EQ(testing::permission_bits(in_tmp), 0777u) << "another user's folder is left as it is";

    // A window listening there is found: the client passes over the folder
    // it may not trust.
    FakeWindow window([](int fd) { write_text(fd, "{\"ok\": true}\n"); });
    EXPECT_EQ(socket_path(), in_data + "/kelvara-test-pipe");
    const ClientLimits limits{.marker_wait = 0.3s, .retry_pause = 0.05s, .idle_timeout = 10s};
    EXPECT_EQ(client_call("kelvara_status", Map{}, limits), Value(Map{{"ok", true}}));
}

// A temporary folder inside another user's folder open to all: he may
// rename what it holds, so the window makes nothing there and listens in the
// data folder. Her folder left there from before, which he swaps for an
// empty one of his over and over (a rename exchange), makes every call an
// error that names the folder and why, never a blank project's answer.
TEST_F(WindowPipeFolder, AFolderAnotherUserMayRenameInHoldsNoPipeAndEveryCallSaysSo) {
    if (::geteuid() != 0) GTEST_SKIP() << "skipped: needs root to make a second user";
    const std::string shared = (dir / "shared").string();
    const std::string place = shared + "/kelvara-" + std::to_string(::geteuid());
    const std::string his = shared + "/his";
    std::filesystem::create_directories(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    ASSERT_EQ(::chown(shared.c_str(), 4242, 4242), 0);
    ASSERT_EQ(::chmod(dir.str().c_str(), 0711), 0);  // he reaches his folder through the test's
    const ScopedEnv temporary("TMPDIR", shared.c_str());
    ScopedEnv pipe("KELVARA_MCP_PIPE", "kelvara-test-pipe");
    const std::string why = shared + " belongs to another user, who may rename " + place + " in it";

    const RuntimeFolder got = ensure_runtime_folder();
    ASSERT_EQ(got.folder, in_data) << joined(got.refusals);
    ASSERT_EQ(got.refusals.size(), 2u);
    EXPECT_EQ(got.refusals[1], why);
    EXPECT_FALSE(std::filesystem::exists(place)) << "nothing of hers is made in his folder";

    ASSERT_EQ(::mkdir(place.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(his.c_str(), 0700), 0);
    ASSERT_EQ(::chown(his.c_str(), 4242, 4242), 0);
    int stop[2], started[2];
    ASSERT_EQ(::pipe(stop), 0);
    ASSERT_EQ(::pipe(started), 0);
    const pid_t swapper = ::fork();
    ASSERT_GE(swapper, 0);
    if (swapper == 0) {
        ::close(stop[1]);
        ::close(started[0]);
        if (::setgid(4242) != 0 || ::setuid(4242) != 0) ::_exit(2);
        const char said = ::renameat2(AT_FDCWD, place.c_str(), AT_FDCWD, his.c_str(), RENAME_EXCHANGE) == 0 ? 'y' : 'n';
        if (::write(started[1], &said, 1) != 1 || said != 'y') ::_exit(3);
        ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
        char c;
        while (::read(stop[0], &c, 1) < 0 && errno == EAGAIN)
            ::renameat2(AT_FDCWD, place.c_str(), AT_FDCWD, his.c_str(), RENAME_EXCHANGE);
        ::_exit(0);
    }
    ::close(stop[0]);
    ::close(started[1]);
    char said = 0;
    ASSERT_EQ(::read(started[0], &said, 1), 1);
    ::close(started[0]);
    if (said != 'y') {
        ::close(stop[1]);
        ::waitpid(swapper, nullptr, 0);
        GTEST_SKIP() << "this file system exchanges no folders (renameat2 RENAME_EXCHANGE)";
    }
    const ClientLimits limits{.marker_wait = 0.3s, .retry_pause = 0.05s, .idle_timeout = 10s};
    const Value refused(Map{{"ok", false},
                            {"error", "The window's pipe " + place + "/kelvara-test-pipe cannot be reached safely: " +
                                          why + ", so nothing was sent to it."}});
    int answered = 0;
    for (int call = 1; call <= 200; ++call) answered += client_call("kelvara_status", Map{}, limits) == refused;
    ::close(stop[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(swapper, &status, 0), swapper);
    EXPECT_EQ(answered, 200) << "calls answered with the error";
}

TEST_F(WindowPipeFolder, ATemporaryFolderThisUserMayNotWriteLeadsToTheDataFolder) {
    const testing::ReadOnlyFolder read_only(tmp_dir);
    if (!read_only.unavailable().empty()) GTEST_SKIP() << read_only.unavailable();
    const RuntimeFolder got = ensure_runtime_folder();
    ASSERT_EQ(got.folder, in_data) << joined(got.refusals);
    ASSERT_EQ(got.refusals.size(), 2u);
    EXPECT_EQ(got.refusals[1], in_tmp + " could not be made: Permission denied");
}

TEST_F(WindowPipeFolder, NoPlaceAtAllSaysWhyForEach) {
    testing::write_file(dir / "appdata", "a file where the data folder's base would be");
    std::filesystem::create_directory_symlink(xdg_dir, in_tmp);
    const RuntimeFolder got = ensure_runtime_folder();
    EXPECT_EQ(got.folder, std::nullopt);
    ASSERT_EQ(got.refusals.size(), 3u);
    EXPECT_EQ(got.refusals[1], in_tmp + " is a link");
    EXPECT_NE(got.refusals[2].find((dir / "appdata").string()), std::string::npos) << got.refusals[2];
}

// ---------------------------------------------------------------- arguments

const std::vector<ToolParam> kProjectParams = {
    {"action", std::nullopt}, {"path", Value("")}, {"units", Value("")}};

struct BindCase {
    Map given;
    std::vector<std::pair<std::string, Value>> expected;
};

TEST(WindowPipeArgs, BoundArgsCompleteDefaultsInDeclarationOrder) {
    const std::vector<BindCase> cases = {
        {Map{{"action", "save"}}, {{"action", "save"}, {"path", ""}, {"units", ""}}},
        {Map{{"path", "a.kel"}}, {{"path", "a.kel"}, {"units", ""}}},
        {Map{{"units", "SI"}, {"action", "open"}}, {{"action", "open"}, {"path", ""}, {"units", "SI"}}},
    };
    for (const BindCase& c : cases) {
        const Map bound = bound_args(kProjectParams, c.given);
        ASSERT_EQ(bound.size(), c.expected.size());
        std::size_t i = 0;
        for (const auto& [key, value] : bound) {
            EXPECT_EQ(key, c.expected[i].first);
            EXPECT_EQ(value, c.expected[i].second) << key;
            ++i;
        }
    }
}

TEST(WindowPipeArgs, BoundArgsRefuseAnUnknownName) {
    try {
        bound_args(kProjectParams, Map{{"action", "save"}, {"x", 1}});
        FAIL() << "no error";
    } catch (const core::TypeError& e) {
        EXPECT_STREQ(e.what(), "got an unexpected keyword argument 'x'");
    }
}

struct WordCase {
    const char* tool;
    Map args;
    const char* expected;
};

TEST(WindowPipeArgs, CommandWord) {
    const std::vector<WordCase> cases = {
        {"kelvara_project", Map{{"action", " Save "}}, "save"},
        {"kelvara_project", Map{}, ""},
        {"kelvara_run", Map{}, "run"},
        {"kelvara_command", Map{{"command", "  Run all"}}, "run"},
        {"kelvara_command", Map{{"command", "Load\tcase 1"}}, "load"},
        {"kelvara_command", Map{{"command", ""}}, ""},
        {"kelvara_command", Map{{"command", "   "}}, ""},
        {"kelvara_status", Map{{"command", "run"}}, ""},
    };
    for (const WordCase& c : cases) EXPECT_EQ(command_word(c.tool, c.args), c.expected) << c.tool;
}

TEST(WindowPipeArgs, RequestIsOneAsciiLineInMemberOrder) {
    const std::string line =
        pipe_request("kelvara_run", Map{{"name", "J\xC3\xB6rg"}, {"x", 1.5}}, 42, {"/srv/J\xC3\xB6rg", "/tmp"});
    EXPECT_EQ(line, "{\"tool\": \"kelvara_run\", \"args\": {\"name\": \"J\\u00f6rg\", \"x\": 1.5}, \"pid\": 42, "
                    "\"roots\": [\"/srv/J\\u00f6rg\", \"/tmp\"]}\n");
    // With what the server holds as each root, which the window then takes.
    EXPECT_EQ(pipe_request("kelvara_run", Map{}, 42, {"/srv/a", "/tmp"}, {"2049:131", ""}),
              "{\"tool\": \"kelvara_run\", \"args\": {}, \"pid\": 42, \"roots\": [\"/srv/a\", \"/tmp\"], "
              "\"root_ids\": [\"2049:131\", \"\"]}\n");
}

// ---------------------------------------------------------------- client

class WindowPipeClient : public ::testing::Test {
protected:
    TempDir dir;
    ScopedEnv xdg{"XDG_RUNTIME_DIR", dir.str().c_str()};
    ScopedEnv tmp{"TMPDIR", dir.str().c_str()};
    ScopedEnv appdata{"APPDATA", (dir / "appdata").c_str()};
    ScopedEnv pipe{"KELVARA_MCP_PIPE", "kelvara-test-pipe"};
    ClientLimits limits{.marker_wait = 0.3s, .retry_pause = 0.05s, .idle_timeout = 10s};
    int lock_fd = -1;

    ~WindowPipeClient() override {
        if (lock_fd >= 0) ::close(lock_fd);
    }
    // The marker of a window that is still there: like a window, this
    // process holds the pipe's lock and names itself in the marker.
    void make_marker() {
        lock_fd = ::open(lock_path().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_EQ(::flock(lock_fd, LOCK_EX | LOCK_NB), 0);
        testing::write_file(marker_path(), std::to_string(::getpid()));
    }
    static Value closed_reply() { return Value(Map{{"ok", false}, {"error", std::string(kWindowClosedText)}}); }
};

// Without a marker there is no window to wait for: the call gives up
// without the marker's wait, which here outlasts the hang bound twice, so
// that only a call that waited can reach that bound, however loaded the
// machine.
TEST_F(WindowPipeClient, NoMarkerNoWindowGivesUpAtOnce) {
    limits.marker_wait = 2 * kelvara::testing::HANG_BOUND;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client_call("kelvara_status", Map{}, limits), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kelvara::testing::HANG_BOUND);
}

TEST_F(WindowPipeClient, StaleMarkerIsDeletedAfterTheWait) {
    make_marker();
    EXPECT_EQ(client_call("kelvara_status", Map{}, limits), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(marker_path()));
}

TEST_F(WindowPipeClient, MarkerWaitsForAWindowThatStartsLate) {
    make_marker();
    limits.marker_wait = 30s;
    std::optional<FakeWindow> window;
    std::thread late([&] {
        std::this_thread::sleep_for(200ms);
        window.emplace([](int fd) { write_text(fd, "{\"ok\": true}\n"); });
    });
    const auto reply = client_call("kelvara_status", Map{}, limits);
    late.join();
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, Value(Map{{"ok", true}}));
    EXPECT_TRUE(std::filesystem::exists(marker_path()));
}

TEST_F(WindowPipeClient, SendsTheRequestAndReadsTheReply) {
    FakeWindow window([](int fd) { write_text(fd, "{\"ok\": true, \"text\": \"J\xC3\xB6rg\", \"v\": NaN}\n"); });
    const auto reply = client_call("kelvara_project", Map{{"action", "save"}}, limits);
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["text"], Value("J\xC3\xB6rg"));
    EXPECT_TRUE(std::isnan((*reply)["v"].as_real()));
    EXPECT_EQ(window.request(), "{\"tool\": \"kelvara_project\", \"args\": {\"action\": \"save\"}, \"pid\": " +
                                    std::to_string(::getpid()) + ", \"roots\": []}");
}

struct ReplyCase {
    const char* name;
    std::function<void(int)> answer;
    std::function<Value()> expected;
};

TEST_F(WindowPipeClient, RepliesAssembledOrRefused) {
    const std::string big(200000, 'a');
    const std::vector<ReplyCase> cases = {
        {"closes without writing", [](int) {}, closed_reply},
        {"only whitespace", [](int fd) { write_text(fd, " \t\r\n"); }, closed_reply},
        {"many small pieces",
         [](int fd) {
             for (char c : std::string("{\"ok\": true, \"n\": 12}\n")) {
                 write_text(fd, std::string(1, c));
                 std::this_thread::sleep_for(2ms);
             }
         },
         [] { return Value(Map{{"ok", true}, {"n", 12}}); }},
        {"larger than one read", [&](int fd) { write_text(fd, "{\"text\": \"" + big + "\"}\n"); },
         [&] { return Value(Map{{"text", big}}); }},
    };
    for (const ReplyCase& c : cases) {
        FakeWindow window(c.answer);
        const auto reply = client_call("kelvara_status", Map{}, limits);
        ASSERT_TRUE(reply) << c.name;
        EXPECT_EQ(*reply, c.expected()) << c.name;
    }
}

// A silent window ends the call as a closed one; a reply past the limit
// ends it too, saying so with the limit and how to ask for less, never
// that the window closed.
TEST_F(WindowPipeClient, SilentOrOversizedWindowEndsTheCall) {
    limits.idle_timeout = 0.2s;
    limits.max_reply_bytes = std::size_t{1} << 20;
    {
        FakeWindow window([](int fd) {
            write_text(fd, "{\"ok\":");
            std::this_thread::sleep_for(1s);
        });
        EXPECT_EQ(client_call("kelvara_status", Map{}, limits), closed_reply());
    }
    const auto too_large = [](const std::string& collection) {
        return Value(Map{{"ok", false},
                         {"error", "The window's answer is larger than the 1 MB that a reply through its pipe may "
                                   "take, so none of it is shown. Ask for less: one row with action \"get\" and a "
                                   "target such as \"" + collection + "[1]\", or one field of a row such as \"" +
                                       collection + "[1].x\"."}});
    };
    const struct {
        Map args;
        std::string collection;
    } cases[] = {
        {Map{{"action", "list"}, {"target", "loadtest"}}, "loadtest"},
        {Map{{"action", "list"}, {"target", "loads"}}, "loads"},
        {Map{{"action", "get"}, {"target", "loadtest[1].moment"}}, "loadtest"},
    };
    for (const auto& c : cases) {
        FakeWindow window([](int fd) { write_text(fd, "{\"text\": \"" + std::string(1500000, 'a') + "\"}\n"); });
        EXPECT_EQ(client_call("kelvara_model", c.args, limits), too_large(c.collection));
    }
}

TEST_F(WindowPipeClient, BrokenReplyFailsWithTheParseError) {
    const std::vector<std::string> replies = {"{\"ok\": tru\n", "{\"ok\": \"\xFF\"}\n", "{\"ok\": true"};
    for (const std::string& text : replies) {
        FakeWindow window([&](int fd) { write_text(fd, text); });
        EXPECT_THROW(client_call("kelvara_status", Map{}, limits), core::JsonError) << text;
    }
}

TEST_F(WindowPipeClient, ForeignSocketOrMarkerIsNotTrusted) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of another user can only be made as root";
    make_marker();
    ASSERT_EQ(::chown(marker_path().c_str(), 4242, 4242), 0);
    limits.marker_wait = 60s;
    EXPECT_EQ(client_call("kelvara_status", Map{}, limits), std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(marker_path()));

    FakeWindow window([](int fd) { write_text(fd, "{\"ok\": true}\n"); });
    ASSERT_EQ(::chown(socket_path().c_str(), 4242, 4242), 0);
    EXPECT_EQ(client_call("kelvara_status", Map{}, limits),
              Value(Map{{"ok", false},
                        {"error", "The window's pipe " + socket_path() +
                                      " belongs to another user, so nothing was sent to it."}}));
}

// A pipe in a folder another user could have put it in is not trusted, and
// the call says so rather than work on a blank project of its own.
TEST_F(WindowPipeClient, APipeInAnOpenRuntimeFolderIsAnErrorOnEveryCall) {
    FakeWindow window([](int fd) { write_text(fd, "{\"ok\": true}\n"); });
    ::chmod(dir.str().c_str(), 0777);
    const Value refused(Map{{"ok", false},
                            {"error", "The window's pipe " + socket_path_in(dir.str()) + " cannot be reached safely: " +
                                          dir.str() + " may be entered by other users, so nothing was sent to it."}});
    for (int call = 1; call <= 2; ++call) EXPECT_EQ(client_call("kelvara_status", Map{}, limits), refused) << call;
}

// Another user's process listening where the user's window would: on a
// socket of the user's own folder (the folder swapped for a moment, as a
// rename exchange does), or in a folder of his own at the user's place in a
// temporary folder he owns. The client asks the system who listens before
// it sends anything; the other user receives nothing, and the call is an
// error, never his reply nor a blank project's.
TEST_F(WindowPipeClient, AnotherUsersListenerReceivesNothing) {
    if (::geteuid() != 0) GTEST_SKIP() << "skipped: needs root to make a second user";
    const std::string shared = (dir / "shared").string();
    const std::string place = shared + "/kelvara-" + std::to_string(::geteuid());
    struct Case {
        const char* what;
        bool owns_folder;  // the listener made the socket's folder
        std::string socket;
        std::string error;
    };
    const Case cases[] = {
        {"a process of his on the user's socket", false, socket_path_in(dir.str()),
         "The window's pipe " + socket_path_in(dir.str()) + " is served by a process of another user (uid 4242), "
         "so nothing was sent to it."},
        {"his folder at the user's place", true, place + "/kelvara-test-pipe",
         "The window's pipe " + place + "/kelvara-test-pipe cannot be reached safely: " + shared +
             " belongs to another user, who may rename " + place + " in it, so nothing was sent to it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<ScopedEnv> temporary;
        if (c.owns_folder) {
            std::filesystem::create_directories(shared);
            ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
            ASSERT_EQ(::chown(shared.c_str(), 4242, 4242), 0);
            temporary.emplace("TMPDIR", shared.c_str());
            // He must reach his folder through the test's own.
            ASSERT_EQ(::chmod(dir.str().c_str(), 0711), 0);
        }
        testing_support::ForeignListener listener(c.socket, c.owns_folder);
        const auto reply = client_call("kelvara_status", Map{}, limits, {"/home/her/work"});
        EXPECT_EQ(reply, Value(Map{{"ok", false}, {"error", c.error}}));
        EXPECT_EQ(listener.received(), "");
    }
}

}  // namespace
}  // namespace kelvara::api
