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
#include "core/model_check/special_findings.h"
#include "core/project/project_file.h"
#include "core/special/buckling.h"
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

// A document's text: the Word body, the workbook's strings, the PDF's text
// with its lines joined; the results file as written.
std::string document_text(const fs::path& file) {
    const std::string ext = file.extension().string();
    const std::string q = "'" + file.string() + "'";
    if (ext == ".docx") return shell("unzip -p " + q + " word/document.xml | sed 's/<[^>]*>//g'").out;
    if (ext == ".xlsx") return shell("unzip -p " + q + " xl/sharedStrings.xml | sed 's/<[^>]*>//g'").out;
    if (ext == ".pdf") return shell("pdftotext " + q + " - | tr -s '\\n ' '  '").out;
    return read_text(file);
}

TEST(VerdictDoors, EveryDoorNamesTheStopOfABucklingSweepWithoutASolution) {
    if (!have("unzip") || !have("pdftotext")) GTEST_SKIP() << "unzip and pdftotext read the documents";
    TempDir tmp;
    const fs::path fixture = fs::path(KELVARA_TEST_DATA) / "special" / "hp14_weak_buckling_no_first_solution.json";
    const fs::path project = tmp / "hp14.kelv";
    fs::copy_file(fixture, project);

    core::Project p = core::project::from_dict(core::from_json(read_text(fixture)));
    const core::special::BucklingResult sweep = core::special::pile_buckling(p);
    ASSERT_TRUE(sweep.curve.empty()) << "the fixture has no solution at its first thrust";
    const std::optional<core::model_check::CheckFinding> stop = core::model_check::buckling_stop(sweep);
    ASSERT_TRUE(stop);
    const std::string message = stop->message();
    const Value stop_record(*sweep.stop_no_solution);
    write_file(tmp / "buckling.txt", "open hp14.kelv\nspecial buckling\n");

    // A text door tells the message; a JSON door the stop record and the
    // finding with the message.
    struct Told {
        int code = -1;
        std::string text;
        Value stop;
        Value findings;
    };
    const auto from_json_reply = [](int code, const Value& data) {
        Told t{code, {}, Value(), Value()};
        if (const Value* s = data.get("stop")) t.stop = *s;
        if (const Value* f = data.get("findings")) t.findings = *f;
        return t;
    };
    struct Door {
        const char* name;
        std::function<Told()> read;
    };
    const fs::path dir = tmp.path();
    const std::vector<Door> doors{
        {"run",
         [&] {
             const Finished f = run_cli({"run", "hp14.kelv"}, dir);
             return Told{f.code, f.out, Value(), Value()};
         }},
        {"exec special buckling",
         [&] {
             const Finished f = run_cli({"exec", "open hp14.kelv", "special buckling"}, dir);
             return Told{f.code, f.out, Value(), Value()};
         }},
        {"script",
         [&] {
             const Finished f = run_cli({"script", "buckling.txt"}, dir);
             return Told{f.code, f.out, Value(), Value()};
         }},
        {"exec --json special buckling",
         [&] {
             const Finished f = run_cli({"exec", "--json", "open hp14.kelv", "special buckling"}, dir);
             // The second of the two documents is the reply of special.
             const auto second = f.out.find("\n{");
             if (second == std::string::npos) return Told{f.code, f.out, Value(), Value()};
             return from_json_reply(f.code, core::from_json(f.out.substr(second + 1))["data"]);
         }},
        {"mcp run buckling",
         [&] {
             const Finished f = run_cli({"mcp"}, dir, mcp_session(project.string(), R"({"kind":"buckling"})"));
             const std::vector<Value> replies = mcp_replies(f.out);
             return from_json_reply(f.code, replies.size() == 2 ? replies[1]["result"] : Value());
         }},
        {"mcp run",
         [&] {
             const Finished f = run_cli({"mcp"}, dir, mcp_session(project.string(), "{}"));
             const std::vector<Value> replies = mcp_replies(f.out);
             // The run's reply holds the kinds of its special results, not
             // the results: their findings name the stop.
             return from_json_reply(f.code, replies.size() == 2 ? replies[1] : Value());
         }},
    };
    for (const Door& door : doors) {
        SCOPED_TRACE(door.name);
        const Told told = door.read();
        EXPECT_EQ(told.code, 0);
        if (told.stop.is_none() && told.findings.is_none()) {
            EXPECT_NE(told.text.find("  buckling stopped: " + message), std::string::npos) << told.text;
            continue;
        }
        if (std::string(door.name) != "mcp run") {
            EXPECT_EQ(told.stop, stop_record);
        }
        bool named = false;
        if (told.findings.is_list())
            for (const Value& f : told.findings.as_list())
                named = named || (f["code"] == Value("BUCKLING-NOSOL") && f["message"] == Value(message));
        EXPECT_TRUE(named) << core::to_json(told.findings);
    }

    // The documents: the buckling section of each report says why it holds
    // no results, as its validation section does; the results file keeps
    // the stop.
    const Finished made = run_cli({"exec", "open hp14.kelv", "run", "export r.docx", "export r.xlsx",
                                   "export r.pdf", "export r.json"},
                                  dir);
    ASSERT_EQ(made.code, 0) << made.out << made.err;
    const std::string head = message.substr(0, message.find(" because"));
    for (const char* name : {"r.docx", "r.pdf"}) {
        SCOPED_TRACE(name);
        const std::string text = document_text(tmp / name);
        const auto section = text.rfind("Pile Buckling Analysis \u2014 Configuration");
        ASSERT_NE(section, std::string::npos);
        const auto validation = text.find("Validation", section);
        const auto said = text.find(head, section);
        EXPECT_LT(said, validation) << "the buckling section names the stop";
        EXPECT_NE(text.find(head, validation), std::string::npos) << "the validation section names it too";
    }
    EXPECT_NE(document_text(tmp / "r.xlsx").find(message), std::string::npos);
    EXPECT_EQ(core::from_json(document_text(tmp / "r.json"))["special"]["buckling"]["stop"], stop_record);
}

// The H-pile past its critical load has no solution: its passes find no
// state to settle on. Every door says it is no solution, none shows it
// solved, and none takes it for a state off the curves. It guards against a
// node held at its band's modulus far past the band, a state off the soil's
// curves that the passes would settle on.
TEST(VerdictDoors, EveryDoorTellsThePilePastItsCriticalLoadAsNoSolution) {
    TempDir tmp;
    const fs::path project = tmp / "hpile.kelv";
    fs::copy_file(fs::path(KELVARA_TEST_DATA) / "runs" / "critical" / "hpile_soft_clay.json", project);
    const fs::path dir = tmp.path();
    write_file(tmp / "run.txt", "open hpile.kelv\nrun\nnotes\n");

    // The text doors: the summary says no, the notes say why.
    struct TextDoor {
        const char* name;
        std::vector<std::string> args;
        int code;
    };
    for (const TextDoor& door : {TextDoor{"run", {"run", "hpile.kelv"}, 3},
                                 TextDoor{"exec run notes", {"exec", "open hpile.kelv", "run", "notes"}, 0},
                                 TextDoor{"script", {"script", "run.txt"}, 0}}) {
        SCOPED_TRACE(door.name);
        const Finished f = run_cli(door.args, dir);
        EXPECT_EQ(f.code, door.code) << f.out << f.err;
        EXPECT_NE(f.out.find(" NO "), std::string::npos) << f.out;
        EXPECT_EQ(f.out.find(" yes "), std::string::npos) << "shown solved: " << f.out;
        EXPECT_EQ(f.out.find("off_curve"), std::string::npos) << f.out;
        if (std::string(door.name) != "run") {
            EXPECT_NE(f.out.find("no solution"), std::string::npos) << f.out;
        }
    }

    // The JSON doors: not converged, for another reason than the curves,
    // with the run's finding.
    const auto told_in = [&](const Value& data) {
        const Value& row = data["summary"][0];
        EXPECT_EQ(row["converged"], Value(false));
        EXPECT_NE(row["abort_reason"], Value("off_curve"));
        bool named = false;
        if (const Value* findings = data.get("findings"); findings != nullptr && findings->is_list())
            for (const Value& f : findings->as_list())
                named = named || f["message"].as_text().find("Load case 1: no solution") != std::string::npos;
        EXPECT_TRUE(named) << core::to_json(data);
    };
    {
        SCOPED_TRACE("run --json");
        const Finished f = run_cli({"run", "--json", "hpile.kelv"}, dir);
        told_in(core::from_json(f.out)["data"]);
    }
    {
        SCOPED_TRACE("mcp run");
        const Finished f = run_cli({"mcp"}, dir, mcp_session(project.string(), "{}"));
        const std::vector<Value> replies = mcp_replies(f.out);
        ASSERT_EQ(replies.size(), 2u) << f.out;
        told_in(replies[1]);
    }

    // The documents: the report's summary and the results file.
    if (!have("unzip")) GTEST_SKIP() << "unzip reads the Word report";
    const Finished made = run_cli({"exec", "open hpile.kelv", "run", "export r.docx", "export r.json"}, dir);
    ASSERT_EQ(made.code, 0) << made.out << made.err;
    const std::string report = document_text(tmp / "r.docx");
    EXPECT_NE(report.find("no solution"), std::string::npos);
    EXPECT_EQ(report.find("off the soil's p-y curves"), std::string::npos);
    const Value results = core::from_json(document_text(tmp / "r.json"));
    EXPECT_EQ(core::to_json(results).find("off_curve"), std::string::npos);
}

// A case without a solution is told by its cause at every door: the 16 in
// pipe standing 20 ft out of soft clay solves at 200 kips of axial load and
// buckles at 300 kips, and a shear of 100 kips without axial load overloads
// it in bending. The run's findings (run --json, MCP), the notes, the Word
// and PDF reports' reasons and the workbook's status each say which. It
// guards against the cause read from a diverged iterate's moment, which
// tells the buckled case "overloaded in bending", and against a workbook
// that says only "deflection limit exceeded".
TEST(VerdictDoors, EveryDoorTellsACaseWithoutASolutionByItsCause) {
    TempDir tmp;
    core::Project p = core::project::from_dict(
        core::from_json(read_text(fs::path(KELVARA_TEST_DATA) / "runs" / "critical" / "pipe16_soft_clay.json")));
    p.pile_head_above_ground = 240.0;
    const core::PileHeadLoad base = p.pile_head_loads.front();
    p.pile_head_loads.clear();
    for (const auto& [shear, axial] : {std::pair{5000.0, 0.0}, {5000.0, 200000.0}, {5000.0, 300000.0}, {100000.0, 0.0}}) {
        core::PileHeadLoad lc = base;
        lc.v1 = shear;
        lc.axial = axial;
        p.pile_head_loads.push_back(lc);
    }
    write_file(tmp / "pipe.kelv", core::to_json(core::project::to_dict(p)));
    const fs::path dir = tmp.path();
    struct Cause {
        std::string head;     // "Load case 3", as a finding begins
        std::string told;     // the sentence every reason carries
        std::string status;   // the workbook's status
        std::string refused;  // what no door says of it
    };
    const Cause causes[] = {
        {"Load case 3", "The pile buckled: its axial load (300000 lbs) is more than the pile can carry",
         "deflection limit exceeded; the pile buckled", "overloaded in bending"},
        {"Load case 4", "The pile is overloaded in bending: the moment of its last iteration (",
         "deflection limit exceeded; overloaded in bending", "buckl"},
    };
    // What each door said of each case.
    const auto from_findings = [](const Value& data, const std::string& head) {
        std::string text;
        if (const Value* findings = data.get("findings"); findings != nullptr && findings->is_list())
            for (const Value& f : findings->as_list())
                if (f["message"].as_text().rfind(head + ":", 0) == 0)
                    text += f["message"].as_text() + " " + f["hint"].as_text();
        return text;
    };
    std::vector<std::pair<std::string, std::function<std::string(const Cause&)>>> doors;
    const Finished json = run_cli({"run", "--json", "pipe.kelv"}, dir);
    const Value run_data = core::from_json(json.out)["data"];
    doors.emplace_back("run --json", [&](const Cause& c) { return from_findings(run_data, c.head); });
    const Finished mcp = run_cli({"mcp"}, dir, mcp_session((tmp / "pipe.kelv").string(), "{}"));
    const std::vector<Value> replies = mcp_replies(mcp.out);
    ASSERT_EQ(replies.size(), 2u) << mcp.out;
    doors.emplace_back("mcp run", [&](const Cause& c) { return from_findings(replies[1], c.head); });
    const Finished notes = run_cli({"exec", "open pipe.kelv", "run", "notes"}, dir);
    doors.emplace_back("notes", [&](const Cause& c) {
        const std::string head = "Load Case " + c.head.substr(c.head.rfind(' ') + 1) + ":";
        const std::size_t from = notes.out.find(head);
        return from == std::string::npos ? std::string() : notes.out.substr(from, notes.out.find("\nLoad Case ", from + 1) - from);
    });
    if (have("unzip") && have("pdftotext")) {
        const Finished made = run_cli({"exec", "open pipe.kelv", "run", "export r.docx sections=summary",
                                       "export r.xlsx sections=summary", "export r.pdf sections=summary"},
                                      dir);
        ASSERT_EQ(made.code, 0) << made.out << made.err;
        const std::string word = document_text(tmp / "r.docx"), pdf = document_text(tmp / "r.pdf"),
                          workbook = document_text(tmp / "r.xlsx");
        doors.emplace_back("Word", [word](const Cause& c) { return word.find(c.told) != std::string::npos ? c.told : word; });
        doors.emplace_back("PDF", [pdf](const Cause& c) { return pdf.find(c.told) != std::string::npos ? c.told : pdf; });
        doors.emplace_back("Excel", [workbook](const Cause& c) {
            return workbook.find(c.status) != std::string::npos ? c.told : workbook;
        });
    }
    for (const auto& [door, read] : doors) {
        for (const Cause& c : causes) {
            SCOPED_TRACE(door + ", " + c.head);
            const std::string text = read(c);
            EXPECT_NE(text.find(c.told), std::string::npos) << text;
            if (door != "Word" && door != "PDF" && door != "Excel") {
                EXPECT_EQ(text.find(c.refused), std::string::npos) << text;
            }
        }
    }
}

}  // namespace
}  // namespace kelvara::testing
