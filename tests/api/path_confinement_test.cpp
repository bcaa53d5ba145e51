// The folders an MCP client may name files in: the check itself, and every
// file-taking command of a session that carries it.
#include "api/files/path_confinement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>
#include <string>

#include "api/session/session.h"
#include "api/text/command_error.h"
#include "core/file_safety/file_safety.h"
#include "core/file_safety/path_guard.h"
#include "core/file_safety/read_whole.h"
#include "support/temp_dir.h"

namespace kelvara::api {
namespace {

namespace fs = std::filesystem;
using kelvara::testing::TempDir;
using kelvara::testing::write_file;

const fs::path EXAMPLES = fs::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";

bool allowed(const PathConfinement& c, const fs::path& p) {
    try {
        c.check(p.string());
        return true;
    } catch (const CommandError&) {
        return false;
    }
}

TEST(PathConfinement, InsideARootOnlyPartByPartAndThroughLinks) {
    TempDir dir;
    fs::create_directories(dir / "work/sub");
    fs::create_directories(dir / "work2");
    fs::create_directories(dir / "other");
    fs::create_directory_symlink(dir / "other", dir / "work/escape");
    fs::create_directories(dir / "other/deeper");
    fs::create_directory_symlink(dir / "other/deeper", dir / "work/down");
    fs::create_symlink(dir / "other/not-yet.kelv", dir / "work/dangling.kelv");
    fs::create_symlink("sub/not-yet.kelv", dir / "work/dangling-inside.kelv");
    PathConfinement c;
    c.set_roots({(dir / "work").string(), (dir / "extra").string()});

    const struct {
        const char* path;
        bool allowed;
    } cases[] = {
        {"work", true},
        {"work/a.kelv", true},
        {"work/sub/deeper/new.json", true},  // folders that do not exist yet
        {"work/sub/../a.kelv", true},
        {"extra/b.kelv", true},               // a second root, not yet made
        {"work2/a.kelv", false},              // shares the root's first letters
        {"work/../other/a.kelv", false},
        {"work/escape/a.kelv", false},        // a link inside that leads out
        {"work/dangling.kelv", false},        // ... to a file not there yet
        {"work/dangling-inside.kelv", true},  // ... or not, if it stays inside
        {"work/down/../a.kelv", false},       // ".." goes up from where the link leads
        {"a.kelv", false},
    };
    for (const auto& k : cases) EXPECT_EQ(allowed(c, dir / k.path), k.allowed) << k.path;
}

TEST(PathConfinement, NoRootsRefusesEverythingAndTheMessageNamesTheRoots) {
    PathConfinement none;
    EXPECT_FALSE(allowed(none, "/tmp/a.kelv"));
    TempDir dir;
    PathConfinement c;
    c.set_roots({dir.str(), dir.str() + "/"});
    ASSERT_EQ(c.roots().size(), 1u);  // one folder given twice is one root
    try {
        c.check("/elsewhere/a.kelv");
        FAIL() << "not refused";
    } catch (const CommandError& e) {
        EXPECT_EQ(std::string(e.what()), "The path /elsewhere/a.kelv is outside the folders this MCP server may use (" +
                                             c.roots().front() + "); give a path inside one of them.");
    }
}

TEST(PathConfinement, WorkingFolderIsTheSettingOrTheCurrentFolder) {
    {
        kelvara::testing::ScopedEnv env("KELVARA_MCP_ROOT", "/srv/projects/");
        EXPECT_EQ(mcp_working_folder(), "/srv/projects");
    }
    kelvara::testing::ScopedEnv env("KELVARA_MCP_ROOT", "");
    EXPECT_EQ(mcp_working_folder(), fs::current_path().string());
}

// Every command that reads or writes a file the user names asks the
// session's check first, so a refused path neither reads nor writes.
TEST(SessionPathCheck, EveryFileTakingCommandIsRefusedOutsideAndWorksInside) {
    TempDir inside, outside;
    fs::copy_file(EXAMPLES / "lrfd_pipe.kelv", outside / "p.kelv");
    fs::copy_file(EXAMPLES / "lrfd_pipe.kelv", inside / "p.kelv");
    write_file(outside / "list.txt", (outside / "p.kelv").string() + "\n");

    Session s;
    ASSERT_TRUE(s.command("open \"" + (inside / "p.kelv").string() + "\"").ok);
    ASSERT_TRUE(s.command("run").ok);
    PathConfinement confinement;
    confinement.set_roots({inside.str()});
    s.set_path_check([&](const std::string& p) { confinement.check(p); });

    const std::string out = outside.str();
    const std::string refused[] = {
        "open \"" + out + "/p.kelv\"",
        "save \"" + out + "/copy.kelv\"",
        "export \"" + out + "/r.json\"",
        "notes \"" + out + "/notes.txt\"",
        "batch \"" + out + "/p.kelv\"",
        "batch \"" + inside.str() + "/p.kelv\" csv=\"" + out + "/b.csv\"",
        "batch list=\"" + out + "/list.txt\"",
        "batch \"" + out + "/*.kelv\"",
        "combos save \"" + out + "/c.lrfdc\"",
        "combos load \"" + out + "/c.lrfdc\"",
    };
    for (const std::string& line : refused) {
        const Reply r = s.command(line);
        EXPECT_FALSE(r.ok) << line;
        EXPECT_NE(r.text.find("is outside the folders this MCP server may use"), std::string::npos) << line << "\n" << r.text;
    }
    std::size_t written = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(outside.path())) ++written;
    EXPECT_EQ(written, 2u) << "a refused command wrote a file";

    const std::string in = inside.str();
    const std::string accepted[] = {
        "save \"" + in + "/copy.kelv\"",
        "export \"" + in + "/r.json\"",
        "combos save \"" + in + "/c.lrfdc\"",
        "batch \"" + in + "/p.kelv\" csv=\"" + in + "/b.csv\"",
        "open \"" + in + "/copy.kelv\"",
    };
    for (const std::string& line : accepted) EXPECT_TRUE(s.command(line).ok) << line << "\n" << s.command(line).text;
    EXPECT_TRUE(fs::exists(inside / "b.csv"));
}


// The root is the folder it was when given: once another user moves it
// aside and puts a folder of his at its name, a path there is refused
// naming the root, whether judged by its words (before a command opens
// anything) or by the folder a write or read holds; a confinement given the
// hold forwarded (as the window is) refuses it alike, and the folder put
// back at its name is the root again.
TEST(PathConfinement, ARootSwappedForAnotherFolderIsRefusedNamingIt) {
    TempDir dir;
    const fs::path root = dir / "mine";
    fs::create_directories(root / "sub");
    write_file(root / "sub" / "a.kelv", "hers");
    PathConfinement server;
    server.set_roots({root.string()});
    const std::vector<std::string> held = server.root_ids();
    ASSERT_EQ(held.size(), 1u);
    ASSERT_TRUE(FolderId::from_text(held.front())) << held.front();

    const auto said = [](const PathConfinement& c, const std::function<void()>& step) -> std::string {
        const core::file_safety::PathGuard guard = [&c](const std::string& p) { c.check(p); };
        const core::file_safety::GuardScope scope(guard);
        try {
            step();
        } catch (const CommandError& e) {
            return e.what();
        }
        return "done";
    };
    const auto doors = [&](const PathConfinement& c) {
        return std::vector<std::string>{
            said(c, [&] { c.check((root / "r2.json").string()); }),
            said(c, [&] {
                core::file_safety::write_atomically((root / "r3.kelv").string(),
                                                    [](core::file_safety::FileWriter& w) { w.write("new"); });
            }),
            said(c, [&] { (void)core::file_safety::read_user_file((root / "sub" / "a.kelv").string(),
                                                                  core::file_safety::PROJECT_FILE); }),
        };
    };
    EXPECT_EQ(doors(server), (std::vector<std::string>{"done", "done", "done"}));
    fs::remove(root / "r3.kelv");

    fs::rename(root, dir / "mine.aside");
    fs::create_directories(root / "sub");
    fs::permissions(root, fs::perms::all);
    write_file(root / "sub" / "a.kelv", "his");
    PathConfinement window;
    window.set_roots({root.string()}, held);
    const std::string why = " is not used: " + root.string() +
                            " is no longer the folder this MCP server was given, as it was moved or replaced since; "
                            "start the server again with a folder of yours alone.";
    for (const PathConfinement* c : {&server, &window}) {
        EXPECT_EQ(doors(*c), (std::vector<std::string>{"The path " + (root / "r2.json").string() + why,
                                                       "The path " + (root / "r3.kelv").string() + why,
                                                       "The path " + (root / "sub" / "a.kelv").string() + why}));
    }
    EXPECT_FALSE(fs::exists(root / "r3.kelv"));
    // A later declaration of the same folders keeps the hold.
    server.set_roots({root.string(), (dir / "other").string()});
    EXPECT_EQ(server.root_ids().front(), held.front());
    EXPECT_NE(doors(server).front(), "done");

    fs::remove_all(root);
    fs::rename(dir / "mine.aside", root);
    for (const PathConfinement* c : {&server, &window})
        EXPECT_EQ(doors(*c), (std::vector<std::string>{"done", "done", "done"}));
}

TEST(PathConfinement, AFolderIdReadsBackAsWritten) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {{"2049:131", true}, {"0:1", true}, {"2049", false}, {":131", false}, {"2049:", false},
                 {"2049:13x", false}, {"-1:5", false}, {"", false}};
    for (const auto& c : cases) {
        const std::optional<FolderId> id = FolderId::from_text(c.text);
        EXPECT_EQ(id.has_value(), c.valid) << c.text;
        if (id) {
            EXPECT_EQ(id->text(), c.text);
        }
    }
}

}  // namespace
}  // namespace kelvara::api
