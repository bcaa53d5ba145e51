// What an analysis concluded is told at every door a user or an assistant
// reads it through: the console's run as text and as JSON, exec, a command
// file and the MCP server, each started as its user starts it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/project/project_file.h"
#include "core/special/capacity_check.h"
#include "core/special/lrfd_run.h"
#include "program_runner.h"
#include "support/temp_dir.h"

namespace kelvara::testing {
namespace {

namespace fs = std::filesystem;
using core::Value;

std::string read_text(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const fs::path SHAFT = fs::path(KELVARA_TEST_DATA) / "special" / "drilled_shaft_lrfd_over_capacity.json";

// What one door said of one combination's flexure check.
struct Told {
    std::string status;  // "OK", "FAIL", ...; empty when the door named no verdict
    std::optional<double> ratio;
    std::string ratio_text;  // as a text door shows it
};

// What a door said: the verdict of each combination by name, and the
// capacity finding's code and hint when it gave one.
struct DoorReport {
    int code = -1;
    std::vector<std::pair<std::string, Told>> combinations;
    std::string finding_code;
    std::string finding_hint;
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// A text door: the verdict table's row of each name (name, Mu, phiMn, M
// D/C, M, ...) and the finding's line with its hint below it.
DoorReport read_text_door(int code, const std::string& out, const std::vector<std::string>& names) {
    DoorReport r;
    r.code = code;
    const std::vector<std::string> lines = lines_of(out);
    for (const std::string& name : names) {
        Told told;
        for (const std::string& line : lines) {
            const std::vector<std::string> w = words_of(line);
            if (w.size() >= 5 && w[0] == name) {
                told.ratio_text = w[3];
                told.status = w[4];
            }
        }
        r.combinations.emplace_back(name, told);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto at = lines[i].find("LRFD-CAPACITY: ");
        if (at == std::string::npos) continue;
        r.finding_code = "LRFD-CAPACITY";
        if (i + 1 < lines.size()) {
            const auto arrow = lines[i + 1].find("\u2192 ");
            if (arrow != std::string::npos) r.finding_hint = lines[i + 1].substr(arrow + std::string("\u2192 ").size());
        }
    }
    return r;
}

// A JSON door: the "lrfd" verdicts and the "findings" of one reply map.
DoorReport read_json_door(int code, const Value& reply) {
    DoorReport r;
    r.code = code;
    if (const Value* verdicts = reply.get("lrfd"); verdicts != nullptr && verdicts->is_list())
        for (const Value& v : verdicts->as_list()) {
            const Value& moment = v["moment"];
            Told told;
            told.status = moment["status"].as_text();
            if (!moment["ratio"].is_none()) told.ratio = moment["ratio"].to_double();
            r.combinations.emplace_back(v["name"].as_text(), told);
        }
    if (const Value* findings = reply.get("findings"); findings != nullptr && findings->is_list())
        for (const Value& f : findings->as_list())
            if (f["code"] == Value("LRFD-CAPACITY")) {
                r.finding_code = f["code"].as_text();
                r.finding_hint = f["hint"].as_text();
            }
    return r;
}

// The tool replies of an MCP session, in the order of their ids.
std::vector<Value> mcp_replies(const std::string& out) {
    std::vector<Value> replies;
    for (const std::string& line : lines_of(out)) {
        if (line.empty()) continue;
        const Value message = core::from_json(line);
        const Value* result = message.get("result");
        if (result == nullptr || result->get("content") == nullptr) continue;
        replies.push_back(core::from_json((*result)["content"][0]["text"].as_text()));
    }
    return replies;
}

std::string mcp_call(int id, const std::string& tool, const std::string& arguments) {
    return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"tools/call","params":{"name":")" + tool +
           R"(","arguments":)" + arguments + "}}\n";
}

std::string mcp_session(const std::string& project, const std::string& run_arguments) {
    return std::string(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05",)"
                       R"("capabilities":{},"clientInfo":{"name":"test","version":"1"}}})") +
           "\n" + R"({"jsonrpc":"2.0","method":"notifications/initialized"})" + "\n" +
           mcp_call(2, "kelvara_project", R"({"action":"open","path":")" + project + R"("})") +
           mcp_call(3, "kelvara_run", run_arguments);
}

struct Door {
    const char* name;
    std::function<DoorReport(const fs::path& dir, const std::vector<std::string>& names)> read;
};

TEST(VerdictDoors, EveryDoorTellsEachLrfdCombinationsVerdictAndTheCapacityNote) {
    TempDir tmp;
    const fs::path project = tmp / "shaft.kelv";
    fs::copy_file(SHAFT, project);

    // What the engine found, which each door must tell.
    core::Project p = core::project::from_dict(core::from_json(read_text(SHAFT)));
    const std::vector<core::special::CombinationRecord> records = core::special::run_lrfd(p, false);
    ASSERT_EQ(records.size(), 2u);
    std::vector<std::string> names;
    std::vector<double> ratios;
    for (const auto& r : records) {
        const core::special::CapacityCheck c = core::special::capacity_check(core::special::record_map(r), "moment");
        ASSERT_TRUE(r.converged) << r.display_name;
        ASSERT_EQ(c.status, "FAIL") << "the fixture is over capacity";
        ASSERT_TRUE(c.ratio && *c.ratio > 1.0);
        names.push_back(r.display_name);
        ratios.push_back(*c.ratio);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"1.2D+1.6W", "0.9D+1.6W"}));
    write_file(tmp / "check.txt", "open shaft.kelv\nspecial lrfd\n");

    const std::vector<Door> doors{
        {"run",
         [](const fs::path& dir, const std::vector<std::string>& n) {
             const Finished f = run_cli({"run", "shaft.kelv"}, dir);
             return read_text_door(f.code, f.out, n);
         }},
        {"run --json",
         [](const fs::path& dir, const std::vector<std::string>&) {
             const Finished f = run_cli({"run", "--json", "shaft.kelv"}, dir);
             return read_json_door(f.code, core::from_json(f.out)["data"]);
         }},
        {"exec special lrfd",
         [](const fs::path& dir, const std::vector<std::string>& n) {
             const Finished f = run_cli({"exec", "open shaft.kelv", "special lrfd"}, dir);
             return read_text_door(f.code, f.out, n);
         }},
        {"script",
         [](const fs::path& dir, const std::vector<std::string>& n) {
             const Finished f = run_cli({"script", "check.txt"}, dir);
             return read_text_door(f.code, f.out, n);
         }},
        {"mcp run",
         [project](const fs::path& dir, const std::vector<std::string>&) {
             const Finished f = run_cli({"mcp"}, dir, mcp_session(project.string(), "{}"));
             const std::vector<Value> replies = mcp_replies(f.out);
             return read_json_door(f.code, replies.size() == 2 ? replies[1] : Value());
         }},
        {"mcp run lrfd",
         [project](const fs::path& dir, const std::vector<std::string>&) {
             const Finished f = run_cli({"mcp"}, dir, mcp_session(project.string(), R"({"kind":"lrfd"})"));
             const std::vector<Value> replies = mcp_replies(f.out);
             return read_json_door(f.code, replies.size() == 2 ? replies[1] : Value());
         }},
    };
    for (const Door& door : doors) {
        SCOPED_TRACE(door.name);
        const DoorReport told = door.read(tmp.path(), names);
        // The run itself succeeded: the verdict is its result, not its failure.
        EXPECT_EQ(told.code, 0);
        ASSERT_EQ(told.combinations.size(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i]);
            const Told& c = told.combinations[i].second;
            EXPECT_EQ(told.combinations[i].first, names[i]);
            EXPECT_EQ(c.status, "FAIL");
            if (c.ratio)
                EXPECT_EQ(*c.ratio, ratios[i]);
            else
                EXPECT_EQ(c.ratio_text, core::format_float(ratios[i], ".3f"));
        }
        EXPECT_EQ(told.finding_code, "LRFD-CAPACITY");
        EXPECT_EQ(told.finding_hint, "Review 1.2D+1.6W, 0.9D+1.6W.");
    }
}

}  // namespace
}  // namespace kelvara::testing
