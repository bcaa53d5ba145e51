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

std::string said_text(const Finished& f) { return f.out + f.err; }

std::string example_file(const char* name) { return (fs::path(KELVARA_EXAMPLES) / name).string(); }

std::string quoted_path(const fs::path& p) { return "\"" + p.string() + "\""; }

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
         return Said{said_text(run_cli({"exec", "open " + quoted_path(dir / "p.kelv")}, dir)), "line 2, column 28"};
     },
     "pile_total_length"},
    {"a combinations file",
     [](const fs::path& dir) {
         write_file(dir / "c.lrfdc",
                    "[{\"name\": \"A\", \"factors\": [1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1],\n  \"name\": \"B\"}]");
         return Said{said_text(run_cli({"exec", "open " + quoted_path(example_file("lrfd_pipe.kelv")),
                                   "combos load " + quoted_path(dir / "c.lrfdc")},
                                  dir)),
                     "line 2, column 3"};
     },
     "name"},
    {"the custom rebar catalogue",
     [](const fs::path& dir) {
         write_file(dir / "custom_rebar.json", "[{\"name\": \"T20\", \"area_in2\": 0.44, \"od_in\": 0.75,\n  \"od_in\": 7.5}]");
         ScopedEnv settings("KELVARA_SETTINGS_DIR", dir.c_str());
         return Said{said_text(run_cli({"exec", "rebar list"}, dir)), "line 2 column 3"};
     },
     "od_in"},
    {"an MCP message",
     [](const fs::path& dir) { return Said{said_text(run_cli({"mcp"}, dir, MCP_PING + "\n")), second_key_place(MCP_PING, "id")}; },
     "id"},
    {"an MCP tool call",
     [](const fs::path& dir) {
         return Said{said_text(run_cli({"mcp"}, dir, MCP_CALL + "\n")), second_key_place(MCP_CALL, "name")};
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

// A value past what the input rules take, at each door: `set`, `edit` and
// `add` refuse it with one sentence, and a project file that holds it opens
// (so that it can be mended) while the model check names it with the same
// sentence and the run stops.
struct ValueCase {
    const char* name;
    std::vector<std::string> commands;  // each refused
    const char* file_text;              // in the example's text ...
    const char* file_value;             // ... given instead
    std::string sentence;               // what every door says
};

const ValueCase VALUE_CASES[] = {
    {"a head shear of 1e308",
     {"set pile_head_loads[1].v1 1e308", "edit loads 1 v1=1e308", "add loads v1=1e308"},
     "\"v1\": 150.0", "\"v1\": 1e308",
     "lies past the physical limit of 1e+09 kN"},
    {"a ground slope of 90 degrees", {"set ground_slope_angle 90"}, "\"ground_slope_angle\": 0.0",
     "\"ground_slope_angle\": 90.0", "ground_slope_angle must be between -60 and 60 (got 90)."},
    {"a batter of 1e308 degrees", {"set pile_batter_angle 1e308"}, "\"pile_batter_angle\": 0.0",
     "\"pile_batter_angle\": 1e308", "pile_batter_angle must be between -60 and 60 (got 1e+308)."},
    {"a layer of thickness -5",
     {"set layers[2].thickness -5", "edit layers 2 thickness=-5", "add layers thickness=-5"},
     "\"thickness\": 9.0", "\"thickness\": -5.0", "Layer thickness must be greater than zero"},
};

TEST(InputDoors, AValuePastTheRulesIsRefusedByEveryCommandAndNamedByTheCheck) {
    const std::string original = read_file(example_file("layered_sand_clay.kelv"));
    for (const ValueCase& c : VALUE_CASES) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const std::string& command : c.commands) {
            const Finished edited = run_cli({"exec", "open " + quoted_path(example_file("layered_sand_clay.kelv")), command}, dir.path());
            EXPECT_EQ(edited.code, 1) << command << "\n" << said_text(edited);
            EXPECT_NE(edited.err.find(c.sentence), std::string::npos) << command << "\n" << said_text(edited);
        }
        std::string text = original;
        const std::size_t at = text.find(c.file_text);
        ASSERT_NE(at, std::string::npos);
        write_file(dir / "held.kelv", text.replace(at, std::string(c.file_text).size(), c.file_value));
        const Finished opened = run_cli({"exec", "open " + quoted_path(dir / "held.kelv")}, dir.path());
        EXPECT_EQ(opened.code, 0) << said_text(opened);
        const Finished checked = run_cli({"check", (dir / "held.kelv").string()}, dir.path());
        EXPECT_EQ(checked.code, 1) << said_text(checked);
        EXPECT_NE(said_text(checked).find(c.sentence), std::string::npos) << said_text(checked);
        EXPECT_NE(run_cli({"run", (dir / "held.kelv").string()}, dir.path()).code, 0);
    }
}

}  // namespace
}  // namespace kelvara::testing
