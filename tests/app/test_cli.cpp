// kelvara-cli's headless subcommands, run as a script or an assistant runs
// them: exit codes, what reaches each stream, and the commands sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "program_runner.h"
#include "support/temp_dir.h"

namespace kelvara::testing {
namespace {

namespace fs = std::filesystem;

const std::string BANNER = "Kelvara 1.0.4 command shell \u2014 'help' lists the commands, 'quit' leaves.\n";

// A 30 m pipe in soft clay with two load cases that both converge.
core::Project clean_project() {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/runs/soft_clay.json");
    std::stringstream text;
    text << in.rdbuf();
    return core::project::from_dict(core::from_json(text.str()));
}

void save(core::Project project, const fs::path& path) {
    api::Session session(std::move(project));
    session.save(path.string());
}

// The projects the tests open, written once into the folder.
class Projects {
public:
    explicit Projects(const fs::path& dir) {
        save(clean_project(), dir / "clean.kelv");
        core::Project p = clean_project();
        p.pile_head_loads[1].v1 = 1e7;  // beyond what the clay can hold
        save(p, dir / "unsolved.kelv");
        p = clean_project();
        p.pile_head_loads[1].run_analysis = false;
        save(p, dir / "switched_off.kelv");
        p = clean_project();
        core::Layer deep;  // below the tip and without soil: LAYER-NO-MATERIAL
        deep.name = "Deep";
        deep.thickness = 5.0;
        deep.soil_idx = std::nullopt;
        p.layers.push_back(deep);
        save(p, dir / "errors.kelv");
        p = clean_project();
        p.sections[0].params.set("elastic_mod", core::Value(0.0));  // ELASTIC-PROPS, and no run can go past it
        save(p, dir / "stops.kelv");
        p = clean_project();
        p.pile_head_loads[1].load_type = 4;  // TOPY-BC, a warning only
        p.pile_head_loads[1].v1 = 0.005;
        p.pile_head_loads[1].compute_top_y_vs_l = true;
        save(p, dir / "warnings.kelv");
        p = clean_project();
        p.special.pushover_enabled = true;  // PUSH-MAX-DEFL: it would not run
        p.special.pushover_max_defl = -1.0;
        save(p, dir / "no_pushover.kelv");
        fs::copy_file(dir / "clean.kelv", dir / "a b=c.kelv");
        fs::copy_file(dir / "clean.kelv", dir / "say \"hi\".kelv");
        // Quoted in double quotes, this name reads as the words x, y and
        // .kelv joined: the other project, xy.kelv.
        fs::copy_file(dir / "clean.kelv", dir / "x\"'y'\".kelv");
        fs::copy_file(dir / "stops.kelv", dir / "xy.kelv");
    }
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The lines a run of exec or script echoed, in order.
std::vector<std::string> echoed(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("> ", 0) == 0) lines.push_back(line.substr(2));
    return lines;
}

using Check = std::function<void(const Finished&, const fs::path&)>;

struct Case {
    std::vector<std::string> args;
    int code;
    std::string out;  // expected in standard output ("" for nothing asked)
    std::string err;  // expected in standard error
    Check more = nullptr;
};

void expect_cases(const std::vector<Case>& cases) {
    TempDir tmp;
    Projects projects(tmp.path());
    for (const Case& c : cases) {
        const Finished r = run_cli(c.args, tmp.path());
        SCOPED_TRACE(::testing::PrintToString(c.args) + "\nstdout:\n" + r.out + "\nstderr:\n" + r.err);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(has(r.out, c.out));
        EXPECT_TRUE(has(r.err, c.err));
        // Redirected streams never carry colour sequences.
        EXPECT_FALSE(has(r.out + r.err, "\x1b"));
        if (c.more) c.more(r, tmp.path());
    }
}

const auto nothing_out = [](const Finished& r, const fs::path&) { EXPECT_EQ(r.out, ""); };
const auto nothing_err = [](const Finished& r, const fs::path&) { EXPECT_EQ(r.err, ""); };

TEST(Cli, RunAndCheckExitCodes) {
    expect_cases({
        {{"run", "clean.kelv"}, 0, "Results (y m, M kN\u00b7m, V kN, z m)", "", nothing_err},
        {{"run", "unsolved.kelv"}, 3, "Results", ""},
        {{"run", "--out", "unsolved.csv", "unsolved.kelv"}, 3, "Exported ", "",
         [](const Finished&, const fs::path& dir) { EXPECT_TRUE(fs::exists(dir / "unsolved.csv")); }},
        {{"run", "--out", "unsolved.xlsx", "unsolved.kelv"}, 3, "Exported ", "",
         [](const Finished&, const fs::path& dir) { EXPECT_TRUE(fs::exists(dir / "unsolved.xlsx")); }},
#ifdef KELVARA_HAVE_FIGURES
        {{"run", "--out", "unsolved.png", "unsolved.kelv"}, 3, "Exported ", "",
         [](const Finished&, const fs::path& dir) { EXPECT_GT(fs::file_size(dir / "unsolved.png"), 1000u); }},
#else
        {{"run", "--out", "unsolved.png", "unsolved.kelv"}, 1, "", "Cannot load the off-screen drawing module",
         [](const Finished&, const fs::path& dir) { EXPECT_FALSE(fs::exists(dir / "unsolved.png")); }},
#endif
        {{"run", "switched_off.kelv"}, 3, "not run", ""},
        {{"run", "errors.kelv"}, 1, "", "Input errors \u2014 the analysis was not run:\n  LAYER-NO-MATERIAL:",
         nothing_out},
        {{"run", "--out", "errors.csv", "errors.kelv"}, 1, "", "Input errors",
         [](const Finished&, const fs::path& dir) { EXPECT_FALSE(fs::exists(dir / "errors.csv")); }},
        {{"run", "--force", "errors.kelv"}, 0, "Results", "", nothing_err},
        {{"run", "--force", "stops.kelv"}, 1, "", "The analysis stopped: Elastic section", nothing_out},
        // A special analysis asked for and not run is no success.
        {{"check", "no_pushover.kelv"}, 1, "", "ERROR PUSH-MAX-DEFL: Pushover analysis: the maximum deflection",
         nothing_out},
        {{"run", "no_pushover.kelv"}, 1, "", "Input errors \u2014 the analysis was not run:\n  PUSH-MAX-DEFL:",
         nothing_out},
        {{"run", "--force", "no_pushover.kelv"}, 1, "",
         "  pushover stopped: Set a positive special.pushover_max_defl first.", nothing_out},
        {{"check", "clean.kelv"}, 0, "Model check: no problems found.\n", "", nothing_err},
        {{"check", "warnings.kelv"}, 0, "Model check: 0 error(s), 1 warning(s).", ""},
        {{"check", "errors.kelv"}, 1, "", "Model check: 1 error(s), 0 warning(s).", nothing_out},
        {{"run", "missing.kelv"}, 1, "", "File not found: ", nothing_out},
        {{"check", "missing.kelv"}, 1, "", "File not found: ", nothing_out},
        {{"check", "--json", "missing.kelv"}, 1, "\"ok\": false,\n \"text\": \"File not found: ", "", nothing_err},
        // Blanks and "=" stay inside one quoted word; so does a double quote.
        {{"run", "a b=c.kelv"}, 0, "Results", ""},
        {{"check", "say \"hi\".kelv"}, 0, "Model check: no problems found.", ""},
    });
}

// A path with both kinds of quote cannot be one word of the command
// language; it is refused before anything is opened, run or written,
// instead of reaching another file.
// Every example project a new user finds beside the program runs through
// `kelvara-cli run` with every load case solved: run exits with 3 when a
// case has no solution.
TEST(Cli, EveryExampleProjectRuns) {
    const fs::path examples = fs::path(KELVARA_TEST_DATA) / ".." / ".." / "examples";
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(examples)) {
        if (entry.path().extension() != ".kelv") continue;
        ++seen;
        TempDir tmp;
        const Finished r = run_cli({"run", entry.path().string()}, tmp.path());
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find("Results ("), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
    }
    EXPECT_GT(seen, 0);
}

TEST(Cli, PathWithBothQuotesIsRefused) {
    const std::string both = "x\"'y'\".kelv";
    const std::string refusal = ": the path holds both a single (') and a double (\") quote, which the command "
                                "language cannot pass as one word; rename the file or its folder: ";
    const auto nothing_written = [](const Finished& r, const fs::path& dir) {
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(fs::exists(dir / "rs.csv"));
        EXPECT_FALSE(fs::exists(dir / "r\"'s'\".csv"));
    };
    expect_cases({
        {{"run", both}, 2, "", "kelvara run: error: argument project" + refusal + both + "\n", nothing_out},
        {{"check", both}, 2, "", "kelvara check: error: argument project" + refusal + both + "\n", nothing_out},
        {{"shell", both}, 2, "", "kelvara shell: error: argument project" + refusal + both + "\n", nothing_out},
        {{"run", "--out", "r\"'s'\".csv", "clean.kelv"}, 2, "", "kelvara run: error: argument --out" + refusal,
         nothing_written},
    });
}

TEST(Cli, ExecAndScriptExitCodes) {
    TempDir files;
    write_file(files / "commands.txt",
               "\xEF\xBB\xBFopen clean.kelv\r\n\r\n# a comment\r\n   \r\n  units  \r\n#run\r\nstatus\r\n");
    write_file(files / "latin1.txt", "open caf\xE9.kelv\n");
    const std::string commands = (files / "commands.txt").string();
    const std::string latin1 = (files / "latin1.txt").string();
    expect_cases({
        {{"exec", "open clean.kelv", "bogus", "run"}, 1, "", "Unknown command 'bogus'. Type 'help'.",
         [](const Finished& r, const fs::path&) {
             EXPECT_EQ(echoed(r.out), (std::vector<std::string>{"open clean.kelv", "bogus"}));
         }},
        {{"exec", "--keep-going", "open clean.kelv", "bogus", "run"}, 1, "Results", "Unknown command 'bogus'.",
         [](const Finished& r, const fs::path&) {
             EXPECT_EQ(echoed(r.out), (std::vector<std::string>{"open clean.kelv", "bogus", "run"}));
         }},
        {{"exec", "", "# nothing"}, 0, "", "", [](const Finished& r, const fs::path&) {
             EXPECT_EQ(r.out, "");
             EXPECT_EQ(r.err, "");
         }},
        {{"exec", "  open clean.kelv  ", "run"}, 0, "> open clean.kelv\nOpened clean.kelv", ""},
        // The report layer's commands reach the console's session too.
        {{"exec", "open clean.kelv", "inputtext echo.txt"}, 0, "> inputtext echo.txt\nInput text written to ", "",
         [](const Finished&, const fs::path& dir) { EXPECT_TRUE(fs::exists(dir / "echo.txt")); }},
        {{"script", commands}, 0, "", "", [](const Finished& r, const fs::path&) {
             EXPECT_EQ(echoed(r.out), (std::vector<std::string>{"open clean.kelv", "units", "status"}));
         }},
        {{"script", "missing.txt"}, 2, "", "Cannot read missing.txt: No such file or directory.\n",
         nothing_out},
        {{"script", latin1}, 2, "",
         "Cannot read " + latin1 + ": the file is not UTF-8 text (byte 0xe9 at line 1, column 9)\n", nothing_out},
    });
}

TEST(Cli, JsonRepliesGoToStandardOutputWithoutEcho) {
    TempDir tmp;
    Projects projects(tmp.path());
    const Finished r = run_cli({"exec", "--json", "--keep-going", "bogus", "open clean.kelv", "# skipped"}, tmp.path());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("{\n \"ok\": false,\n \"text\": \"Unknown command 'bogus'. Type 'help'.\",\n \"data\": null\n}\n"
                          "{\n \"ok\": true,\n \"text\": \"Opened clean.kelv (SI, 2 load case(s)).\",\n \"data\": {\n",
                          0),
              0u)
        << r.out;
    EXPECT_FALSE(has(r.out, "> "));
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n') > 3, true);
    std::size_t documents = 0;
    for (std::size_t at = 0; (at = r.out.find("\n}\n", at)) != std::string::npos; ++at) ++documents;
    EXPECT_EQ(documents, 2u);
}

TEST(Cli, UsageErrorsAndHelp) {
    expect_cases({
        {{"run"}, 2, "", "usage: kelvara run [-h] [--out OUT] [--json] [--force] project\n"
                         "kelvara run: error: the following arguments are required: project\n", nothing_out},
        {{"run", "a.kelv", "b.kelv"}, 2, "", "kelvara run: error: unrecognized arguments: b.kelv\n"},
        {{"run", "--bogus", "a.kelv"}, 2, "", "kelvara run: error: unrecognized arguments: --bogus\n"},
        {{"run", "a.kelv", "--out"}, 2, "", "kelvara run: error: argument --out: expected one argument\n"},
        {{"check", "--json=1", "a.kelv"}, 2, "", "kelvara check: error: argument --json: ignored explicit argument '1'\n"},
        {{"check", "--force", "a.kelv"}, 2, "", "kelvara check: error: unrecognized arguments: --force\n"},
        {{"exec"}, 2, "", "kelvara exec: error: the following arguments are required: commands\n"},
        {{"exec", "--j", "--k", "new"}, 0, "\"text\": \"New SI project.\"", ""},
        {{"script"}, 2, "", "kelvara script: error: the following arguments are required: file\n"},
        {{"shell", "a.kelv", "b.kelv"}, 2, "", "kelvara shell: error: unrecognized arguments: b.kelv\n", nothing_out},
        {{"mcp", "extra"}, 2, "", "kelvara mcp: error: unrecognized arguments: extra\n"},
        {{"run", "-h"}, 0, "usage: kelvara run [-h] [--out OUT] [--json] [--force] project\n", "", nothing_err},
        {{"run", "missing.kelv", "--help"}, 0,
         "  --out OUT   also export: .xlsx/.docx/.pdf report, .json/.csv results, .kelv copy\n", ""},
        {{"exec", "-h"}, 0, "run the given commands in order (one argument per command)", ""},
        // A client that ends at once ends the server: status 0, nothing written.
        {{"mcp"}, 0, "", "", nothing_out},
    });
}

TEST(Cli, ShellReadsPipedLines) {
    TempDir tmp;
    Projects projects(tmp.path());
    struct ShellCase {
        std::vector<std::string> args;
        std::string input;
        std::string out;  // the whole standard output
        std::string err;
    };
    const std::string prompt = "kelvara> ";
    const ShellCase cases[] = {
        {{"shell"}, "", BANNER + prompt + "\n", ""},
        // An edit that was not saved: "quit" in capitals between blanks
        // leaves with the note; the end of input leaves without it.
        {{"shell", "clean.kelv"}, "set loads[1].v1=20\n  QUIT  \nstatus\n",
         "Opened clean.kelv (SI, 2 load case(s)).\n" + BANNER + prompt + "loads[1].v1 = 20.0\n" + prompt +
             "(unsaved changes discarded)\n",
         ""},
        {{"shell", "clean.kelv"}, "set loads[1].v1=20\n",
         "Opened clean.kelv (SI, 2 load case(s)).\n" + BANNER + prompt + "loads[1].v1 = 20.0\n" + prompt + "\n", ""},
        {{"shell"}, "q\n", BANNER + prompt, ""},
        // A failed open and a failed command do not end the shell; an empty
        // line prints nothing; the last line needs no line break.
        {{"shell", "missing.kelv"}, "bogus\n\nexit",
         BANNER + prompt + prompt + prompt, "File not found: "},
    };
    for (const ShellCase& c : cases) {
        const Finished r = run_cli(c.args, tmp.path(), c.input);
        SCOPED_TRACE(::testing::PrintToString(c.args) + " input " + ::testing::PrintToString(c.input));
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, c.out);
        EXPECT_TRUE(has(r.err, c.err)) << r.err;
    }
}

}  // namespace
}  // namespace kelvara::testing
