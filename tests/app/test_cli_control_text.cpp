// What a user, a file or an MCP client gave reaches the terminal with its
// control characters escaped, as the literal form writes them, at every
// door the console prints it from: no title set, no screen cleared, no
// line forged. The history file keeps the text as it was given.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_runner.h"
#include "support/temp_dir.h"

namespace kelvara::testing {
namespace {

namespace fs = std::filesystem;

// Sets the terminal's title and clears its screen when printed raw.
const std::string EVIL = "\x1b]0;TITLE\x07\x1b[2J";
const std::string EVIL_SHOWN = R"(\x1b]0;TITLE\x07\x1b[2J)";
const std::string EVIL_JSON = R"(\u001b]0;TITLE\u0007\u001b[2J)";

std::string mcp_call(const std::string& command_json) {
    return R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05","capabilities":{},"clientInfo":{"name":"t","version":"1"}}})"
           "\n"
           R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
           "\n"
           R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"kelvara_command","arguments":{"command":")" +
           command_json + "\"}}}\n";
}

// The example with its first soil named `name_json` (a JSON text's inside).
std::string project_with_soil_name(const std::string& name_json) {
    std::string text = read_file(fs::path(KELVARA_EXAMPLES) / "layered_sand_clay.kelv");
    const std::string old_name = "\"name\": \"Soft clay\"";
    const std::size_t at = text.find(old_name, text.find("\"soils\": ["));
    if (at == std::string::npos) return {};
    return text.replace(at, old_name.size(), "\"name\": \"" + name_json + "\"");
}

struct Door {
    const char* name;
    // Runs the door in dir; what the console printed, both streams.
    std::string (*printed)(const fs::path& dir);
    // The escaped text it must show.
    std::string shown;
};

std::string both(const Finished& f) { return f.out + f.err; }

const Door DOORS[] = {
    {"an unknown command word", [](const fs::path& dir) { return both(run_cli({"exec", EVIL + "x"}, dir)); },
     "Unknown command '" + EVIL_SHOWN + "x'"},
    {"a bad path of get", [](const fs::path& dir) { return both(run_cli({"exec", "get " + EVIL}, dir)); },
     "Bad path '" + EVIL_SHOWN + "'"},
    {"a command file's line, echoed",
     [](const fs::path& dir) {
         write_file(dir / "commands.txt", "get " + EVIL + "\n");
         return both(run_cli({"script", (dir / "commands.txt").string()}, dir));
     },
     "> get " + EVIL_SHOWN},
    {"an MCP client's command in the shared history",
     [](const fs::path& dir) {
         const Finished served = run_cli({"mcp"}, dir, mcp_call("get " + EVIL_JSON + "\\nforged line"));
         EXPECT_EQ(served.code, 0) << both(served);
         // The history keeps what the client sent.
         return both(run_cli({"exec", "history"}, dir));
     },
     "get " + EVIL_SHOWN + "\\nforged line  (failed)"},
    {"a soil's name from a project file in a listing",
     [](const fs::path& dir) {
         write_file(dir / "named.kelv", project_with_soil_name(EVIL_JSON + "\\nforged line"));
         return both(run_cli({"exec", "open \"" + (dir / "named.kelv").string() + "\"", "list soils"}, dir));
     },
     EVIL_SHOWN + "\\nforged line"},
};

TEST(CliControlText, EveryDoorShowsControlCharactersEscaped) {
    for (const Door& door : DOORS) {
        SCOPED_TRACE(door.name);
        TempDir dir;
        const std::string printed = door.printed(dir.path());
        SCOPED_TRACE(printed);
        EXPECT_NE(printed.find(door.shown), std::string::npos);
        std::string controls;
        for (const char c : printed) {
            const auto u = static_cast<unsigned char>(c);
            if ((u < 0x20 && c != '\n') || u == 0x7f) controls += std::to_string(u) + " ";
        }
        EXPECT_EQ(controls, "");
        EXPECT_EQ(printed.find("\nforged line"), std::string::npos);
    }
}

TEST(CliControlText, TheHistoryFileKeepsTheTextAsGiven) {
    TempDir dir;
    ASSERT_EQ(run_cli({"mcp"}, dir.path(), mcp_call("get " + EVIL_JSON)).code, 0);
    const Finished listed = run_cli({"exec", "--json", "history"}, dir.path());
    EXPECT_NE(listed.out.find("get " + EVIL_JSON), std::string::npos) << listed.out;
}

}  // namespace
}  // namespace kelvara::testing
