// One rule at every door a value comes in by: the console's commands, a
// project file, a combinations file, the custom rebar catalogue and an MCP
// client's messages. Each table holds one rule, one row per door.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_runner.h"
#include "support/temp_dir.h"

namespace kelvara::testing {
namespace {

namespace fs = std::filesystem;

std::string both(const Finished& f) { return f.out + f.err; }

std::string example(const char* name) { return (fs::path(KELVARA_EXAMPLES) / name).string(); }

std::string in_quotes(const fs::path& p) { return "\"" + p.string() + "\""; }

// The place of the second `key` in a one-line text, as the JSON reader
// names it.
std::string second_key_place(const std::string& line, const std::string& key) {
    const std::size_t at = line.find("\"" + key + "\"", line.find("\"" + key + "\"") + 1);
    return "line 1 column " + std::to_string(at + 1);
}

struct Said {
    std::string text;   // what the program said
    std::string place;  // where the second key stands, as it should say
};

struct KeyDoor {
    const char* name;
    // Gives a value twice under `key` to the door.
    Said (*twice)(const fs::path& dir);
    const char* key;
};

const std::string MCP_PING = R"({"jsonrpc": "2.0", "id": 2, "method": "ping", "id": 3})";
const std::string MCP_CALL =
    R"({"jsonrpc": "2.0", "id": 2, "method": "tools/call", "params": {"name": "kelvara_status", "name": "kelvara_run", "arguments": {}}})";

const KeyDoor KEY_DOORS[] = {
    {"a project file",
     [](const fs::path& dir) {
         write_file(dir / "p.kelv", "{\"format_version\": 2,\n  \"pile_total_length\": 20, \"pile_total_length\": 30}");
         return Said{both(run_cli({"exec", "open " + in_quotes(dir / "p.kelv")}, dir)), "line 2, column 28"};
     },
     "pile_total_length"},
    {"a combinations file",
     [](const fs::path& dir) {
         write_file(dir / "c.lrfdc",
                    "[{\"name\": \"A\", \"factors\": [1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1],\n  \"name\": \"B\"}]");
         return Said{both(run_cli({"exec", "open " + in_quotes(example("lrfd_pipe.kelv")),
                                   "combos load " + in_quotes(dir / "c.lrfdc")},
                                  dir)),
                     "line 2, column 3"};
     },
     "name"},
    {"the custom rebar catalogue",
     [](const fs::path& dir) {
         write_file(dir / "custom_rebar.json", "[{\"name\": \"T20\", \"area_in2\": 0.44, \"od_in\": 0.75,\n  \"od_in\": 7.5}]");
         ScopedEnv settings("KELVARA_SETTINGS_DIR", dir.c_str());
         return Said{both(run_cli({"exec", "rebar list"}, dir)), "line 2 column 3"};
     },
     "od_in"},
    {"an MCP message",
     [](const fs::path& dir) { return Said{both(run_cli({"mcp"}, dir, MCP_PING + "\n")), second_key_place(MCP_PING, "id")}; },
     "id"},
    {"an MCP tool call",
     [](const fs::path& dir) {
         return Said{both(run_cli({"mcp"}, dir, MCP_CALL + "\n")), second_key_place(MCP_CALL, "name")};
     },
     "name"},
};

TEST(InputDoors, AKeyGivenTwiceIsRefusedNamingTheKeyAndItsPlace) {
    for (const KeyDoor& door : KEY_DOORS) {
        SCOPED_TRACE(door.name);
        TempDir dir;
        const Said said = door.twice(dir.path());
        SCOPED_TRACE(said.text);
        EXPECT_NE(said.text.find(std::string("Duplicate key '") + door.key + "'"), std::string::npos);
        EXPECT_NE(said.text.find(said.place), std::string::npos) << said.place;
    }
}

}  // namespace
}  // namespace kelvara::testing
