// The session's output files: the results file, the load-case summary, the
// project copy, and the checks every target passes before anything is
// written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "api/text/command_error.h"
#include "api/text/json_values.h"
#include "api_test_support.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/project/project_file.h"
#include "support/temp_dir.h"

namespace kelvara::api {
namespace {

using testing::fixture;
using testing::refusal;

namespace fs = std::filesystem;
using core::Value;
using testing::read_file;
using testing::TempDir;

// A 30 m pipe in soft clay; its two load cases and a third like the first.
core::Project three_cases() {
    core::Project p = fixture("runs/soft_clay.json");
    // front() needs at least one load case in the fixture. The tests below count on two, so that
    // this copy makes three: three profiles in the JSON file, and four lines in the CSV file with
    // its heading.
    p.pile_head_loads.push_back(p.pile_head_loads.front());
    // With v1 doubled, the third case is no plain duplicate of the first: its input differs in
    // this one value.
    p.pile_head_loads.back().v1 = 2.0 * p.pile_head_loads.back().v1;
    return p;
}

// The keys come out in the order the map yields them, so comparing the result with a vector checks
// their order as well as their names. The value must hold a map.
std::vector<std::string> session_export_keys_of(const Value& v) {
    std::vector<std::string> out;
    for (const auto& [k, x] : v.as_map()) out.push_back(k);
    return out;
}

// Only text closed by a line feed counts as a line: "a\nb\nc" gives a and b, and the tail c is
// dropped. A caller that must not lose a last line has to check first that the text ends in a line
// feed.
std::vector<std::string> session_export_lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        out.push_back(text.substr(start, nl - start));
    return out;
}

// Files in a folder, for "nothing was written".
std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    // directory_iterator gives the entries in no specified order, so they are sorted to make
    // comparisons repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// Each test runs with a fresh temporary folder as the current folder, so a bare name such as
// "copy.vdx" lands there and at() gives the full path expected for it. The current folder belongs
// to the whole process, so tests of this kind cannot share one process in parallel threads.
class SessionExport : public ::testing::Test {
protected:
    void SetUp() override {
        // The former folder has to be read before the change, or TearDown would have nothing to
        // return to.
        old_cwd_ = fs::current_path();
        fs::current_path(dir_.path());
    }
    // TearDown runs before the fixture's members are destroyed, so the process has left the
    // temporary folder by the time dir_ goes.
    void TearDown() override { fs::current_path(old_cwd_); }
    std::string at(const std::string& name) const { return (dir_.path() / name).string(); }

    TempDir dir_;
    fs::path old_cwd_;
};

TEST_F(SessionExport, ResultsFileBeforeAnyRun) {
    Session s(three_cases());
    s.project_for_change().info.title = "Tiang \u00e9t\u00e9";
    EXPECT_EQ(s.export_file(at("r.json")), at("r.json"));
    const std::string text = read_file(at("r.json"));
    const Value data = core::from_json(text);
    EXPECT_EQ(session_export_keys_of(data), (std::vector<std::string>{"status", "units", "summary", "profiles", "special", "findings"}));
    const core::Map& m = data.as_map();
    EXPECT_EQ(m.at("status"), jsonable(Value(s.status())));
    EXPECT_EQ(m.at("units"), Value(s.result_units()));
    // Without a run these three keys are still present and hold null, while findings is an empty
    // list; a reader of the file can rely on all six keys.
    EXPECT_TRUE(m.at("summary").is_none());
    EXPECT_TRUE(m.at("profiles").is_none());
    EXPECT_TRUE(m.at("special").is_none());
    EXPECT_EQ(m.at("findings"), Value(core::List{}));
    // One blank per level, non-ASCII as itself, no line break at the end.
    EXPECT_EQ(text.rfind("{\n \"status\": {\n  \"", 0), 0u) << text.substr(0, 40);
    EXPECT_EQ(text.back(), '}');
    EXPECT_NE(text.find("\"title\": \"Tiang \u00e9t\u00e9\""), std::string::npos);
}

TEST_F(SessionExport, ResultsFileAfterARunHoldsEveryCaseInOrder) {
    Session s(three_cases());
    s.run();
    // A non-finite result is written as null, not refused by the writer.
    (*s.results().load_cases)[1].top_deflection = std::numeric_limits<double>::quiet_NaN();
    s.export_file(at("r.json"));
    const Value data = core::from_json(read_file(at("r.json")));
    const core::Map& m = data.as_map();
    const core::List& profiles = m.at("profiles").as_list();
    ASSERT_EQ(profiles.size(), 3u);
    // Load cases are numbered from 1 and the list from 0: lc = 3 is compared with profiles[2].
    for (std::int64_t lc = 1; lc <= 3; ++lc)
        EXPECT_EQ(profiles[static_cast<std::size_t>(lc - 1)], jsonable(Value(s.profile(Value(lc))))) << lc;
    // The expected side goes through jsonable too, because the session still holds NaN where the
    // file holds null.
    EXPECT_EQ(m.at("summary"), jsonable(Value(s.summary())));
    EXPECT_TRUE(m.at("summary").as_list()[1].as_map().at("y_top").is_none());
    EXPECT_EQ(m.at("findings"), Value(finding_list(s.results().findings)));
}

TEST_F(SessionExport, ResultsFileCarriesTheSpecialResults) {
    Session s(three_cases());
    s.run();
    using core::special::SpecialResultRow;
    using core::special::TableEntry;
    // The two entries cover both kinds a table may hold: a plain list of cells, and a row that
    // carries a named extra value beside its cells.
    const std::vector<TableEntry> varlen{TableEntry(core::List{Value(20.0), Value(0.5)}),
                                         TableEntry(SpecialResultRow(core::List{Value(25.0), Value(0.4)},
                                                                     {{"slope", Value(0.01)}}))};
    s.results().special = {
        {"varlen", SpecialOutcome(varlen)},
        {"pushover", SpecialOutcome(core::Map{{"error", Value("stopped")}})},
    };
    s.export_file(at("r.json"));
    const Value data = core::from_json(read_file(at("r.json")));
    const Value& special = data.as_map().at("special");
    // A table's extra columns follow every ordinary entry.
    EXPECT_EQ(session_export_keys_of(special), (std::vector<std::string>{"varlen", "pushover", "varlen_extra"}));
    const core::Map& m = special.as_map();
    EXPECT_EQ(m.at("varlen"), jsonable(varlen));
    EXPECT_EQ(m.at("varlen_extra"), parallel_extras(varlen));
    EXPECT_EQ(m.at("pushover"), Value(core::Map{{"error", Value("stopped")}}));
}

TEST_F(SessionExport, SummaryFileNeedsResults) {
    Session s(three_cases());
    // The CSV file holds nothing but load cases, so it is refused before a run, whereas the JSON
    // file above is written with nulls.
    EXPECT_EQ(refusal([&] { s.export_file(at("r.csv")); }), "No results: run the analysis first (run).");
    EXPECT_TRUE(entries(dir_.path()).empty());
}

TEST_F(SessionExport, SummaryFileCells) {
    Session s(three_cases());
    s.run();
    auto& cases = *s.results().load_cases;
    cases[1].top_deflection = std::numeric_limits<double>::quiet_NaN();
    cases[2].solve.converged = false;
    cases[2].solve.abort_reason = "diverged";
    cases[0].top_slope = 1e-05;
    cases[0].max_moment = 12.0;
    s.export_file(at("r.csv"));
    const std::string text = read_file(at("r.csv"));
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // This has to hold before the text is split, since the splitter drops an unclosed last line.
    ASSERT_EQ(text.back(), '\n');
    const std::vector<std::string> lines = session_export_lines_of(text);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "lc,load_type,v1,v2,axial,converged,y_top,slope_top,M_max,z_M_max,V_max,z_V_max,abort_reason");
    const auto cells = [&](std::size_t i) {
        std::vector<std::string> out;
        // getline reports no empty field after a final comma, so a row ending in an empty
        // abort_reason would come out one cell short. With the added comma "a," becomes "a,," and
        // gives two cells, a and an empty one. The split knows no quoting, so it suits only cells
        // without commas.
        std::stringstream in(lines[i] + ",");
        for (std::string c; std::getline(in, c, ',');) out.push_back(c);
        return out;
    };
    const std::vector<std::string> first = cells(1), second = cells(2), third = cells(3);
    ASSERT_EQ(first.size(), 13u);
    EXPECT_EQ(first[0], "1");
    EXPECT_EQ(first[5], "True");
    EXPECT_EQ(first[7], "1e-05");
    // A whole number keeps its decimal point, so 12.0 is not shortened to 12.
    EXPECT_EQ(first[8], "12.0");
    EXPECT_EQ(first[12], "");   // no abort reason
    EXPECT_EQ(second[6], "");   // NaN deflection
    EXPECT_EQ(third[5], "False");
    EXPECT_EQ(third[12], "diverged");
}

TEST_F(SessionExport, ProjectCopyLeavesTheSessionAlone) {
    // The upper-case ending shows that the extension is matched without regard to case, while the
    // file keeps the name as given.
    for (const std::string name : {"copy.vdx", "copy.KELV"}) {
        Session s(three_cases());
        // The session's own file, its modified mark, its results and its empty undo history are
        // all set up before the export, so that a copy that acted like a save or an open would
        // show in one of the checks.
        s.set_file(at("own.kelv"));
        s.set_modified(true);
        s.run();
        EXPECT_EQ(s.export_file(name), at(name));
        EXPECT_EQ(core::from_json(read_file(at(name))), Value(core::project::to_dict(s.project()))) << name;
        EXPECT_EQ(s.file(), at("own.kelv"));
        EXPECT_TRUE(s.modified());
        EXPECT_TRUE(s.results().load_cases.has_value());
        EXPECT_EQ(s.undo_count(), 0u);
    }
}

TEST_F(SessionExport, RefusalsBeforeAnythingIsWritten) {
    Session s(three_cases());
    const std::string formats = "Export formats: .xlsx .docx .pdf .json .csv .kelv .png";
    const struct {
        std::string target;
        std::string message;
    } cases[] = {
        {"report.PDF", "This build cannot write .pdf reports yet."},
        {"report.docx", "This build cannot write .docx reports yet."},
        {"book.xlsx", "This build cannot write .xlsx reports yet."},
        {"pic.Png", "This build cannot draw .png pictures yet."},
        {"noext", formats},
        {"notes.txt", formats},
        {".json", formats},
        {"..csv", formats},
        {"missing/../gone/r.json", "Folder does not exist: " + at("gone")},
    };
    // The names .json and ..csv count as having no extension. In the last case the path is
    // normalised before the folder is looked for: missing/../gone becomes gone, and only that is
    // reported.
    for (const auto& c : cases) EXPECT_EQ(refusal([&] { s.export_file(c.target); }), c.message) << c.target;
    EXPECT_TRUE(entries(dir_.path()).empty());
}

TEST_F(SessionExport, ReportArgumentsAreCheckedForReportsAndResultsFiles) {
    Session s(three_cases());
    // Where a report target yields this message, its arguments have passed their checks, so in the
    // table below it marks accepted values.
    const std::string cannot = "This build cannot write .docx reports yet.";
    const std::string range = "print_increment must be 1 to 999 nodes.";
    const std::string all_sections =
        ". Sections: project, options, sections, soils, loads, special, validation, mcurves, summary, profiles, "
        "pycurves";
    using Sections = std::optional<std::vector<std::string>>;
    const struct {
        std::string target;
        // Empty braces mean the argument is not given, and an empty list means it is given but
        // names nothing. For figures, the empty list is no request, so .xlsx does not refuse it as
        // it refuses "all".
        Sections sections;
        Sections figures;
        // Numbers also come as text. "999" passes and "0", "1000" and "-1" are out of range, but
        // the number 0 and the empty text are accepted.
        Value pi;
        Value narrow;
        std::string message;
    } cases[] = {
        {"r.xlsx", {}, Sections(std::vector<std::string>{"all"}), Value(1), Value(false), "Excel exports tables only: figures go to .docx or .pdf."},
        {"r.xlsx", {}, Sections(std::vector<std::string>()), Value(1), Value(false), "This build cannot write .xlsx reports yet."},
        {"r.docx", {}, Sections(std::vector<std::string>{"all"}), Value(1), Value(false), cannot},
        {"r.docx", {}, {}, Value("0"), Value(false), range},
        {"r.docx", {}, {}, Value("1000"), Value(false), range},
        {"r.docx", {}, {}, Value("-1"), Value(false), range},
        {"r.docx", {}, {}, Value("2.5"), Value(false), "Expected a whole number, got '2.5'."},
        {"r.docx", {}, {}, Value(0), Value(false), cannot},
        {"r.docx", {}, {}, Value(""), Value(false), cannot},
        {"r.docx", {}, {}, Value("999"), Value(false), cannot},
        {"r.docx", Sections(std::vector<std::string>{"summary", "profiles"}), {}, Value(1), Value(false), cannot},
        {"r.docx", Sections(std::vector<std::string>()), {}, Value(1), Value(false), cannot},
        {"r.docx", Sections(std::vector<std::string>{"Summary", "loads", " soils"}), {}, Value(1), Value(false),
         "Unknown report sections: Summary,  soils" + all_sections},
        {"r.docx", {}, {}, Value(1), Value("maybe"), "Expected yes/no, got 'maybe'."},
        {"r.pdf", {}, {}, Value(1), Value("yes"), "This build cannot write .pdf reports yet."},
    };
    // Section names must match exactly: "Summary" fails for its capital and " soils" for its
    // blank. The message lists just the unknown names, in the order given and with the blank kept,
    // hence the two blanks before soils.
    for (const auto& c : cases)
        EXPECT_EQ(refusal([&] { s.export_file(c.target, c.sections, c.figures, c.pi, c.narrow); }), c.message)
            << c.target << " " << core::str(c.pi) << " " << core::str(c.narrow);
    // The results files refuse what the reports refuse; a project copy
    // reads none of them.
    s.run();
    for (const std::string target : {"r.json", "r.csv"}) {
        EXPECT_EQ(refusal([&] { s.export_file(target, {}, {}, Value("0"), Value(false)); }), range) << target;
        EXPECT_EQ(refusal([&] { s.export_file(target, Sections(std::vector<std::string>{"bad"}), {}, Value(1), Value(false)); }),
                  "Unknown report sections: bad" + all_sections)
            << target;
        EXPECT_EQ(refusal([&] { s.export_file(target, {}, {}, Value(1), Value("maybe")); }), "Expected yes/no, got 'maybe'.")
            << target;
        // Figures asked of a results file are refused as Excel refuses them,
        // never dropped without a word.
        EXPECT_EQ(refusal([&] { s.export_file(target, {}, Sections(std::vector<std::string>{"all"}), Value(1), Value(false)); }),
                  target == "r.json" ? "JSON exports the results only: figures go to .docx or .pdf."
                                     : "CSV exports the load-case summary only: figures go to .docx or .pdf.")
            << target;
        EXPECT_FALSE(std::filesystem::exists(at(target))) << target;
    }
    EXPECT_EQ(s.export_file("r.kelv", Sections(std::vector<std::string>{"bad"}), Sections(std::vector<std::string>{"all"}), Value("0"), Value("maybe")), at("r.kelv"));
}

TEST_F(SessionExport, WriteFailureKeepsTheFormerTarget) {
    Session s(three_cases());
    // A folder that already has the target's name makes the write fail without depending on file
    // permissions, which would not stop a privileged user.
    fs::create_directory(at("taken.json"));
    const std::string message = refusal([&] { s.export_file("taken.json"); });
    // Only the start is compared, as the rest gives the cause of the failure. The relative name
    // given is reported as a full path.
    EXPECT_EQ(message.rfind("Cannot write " + at("taken.json") + ": ", 0), 0u) << message;
    EXPECT_TRUE(fs::is_directory(at("taken.json")));
    // The folder is the sole entry left, so the failed write leaves no temporary file beside it.
    EXPECT_EQ(entries(dir_.path()), std::vector<std::string>{"taken.json"});
}

}  // namespace
}  // namespace kelvara::api
