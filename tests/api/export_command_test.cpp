// The export command: its words, its own refusals, and the session's export
// reached as users type it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "api/values/vocabulary.h"
#include "core/base/cancel.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "support/temp_dir.h"

namespace kelvara::api {
namespace {

namespace fs = std::filesystem;
using core::Value;
using testing::TempDir;

// Every call parses the run data afresh, so each test gets a project of its own and may change it
// freely.
core::Project export_command_soft_clay() {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/runs/soft_clay.json");
    std::stringstream text;
    text << in.rdbuf();
    return core::project::from_dict(core::from_json(text.str()));
}

// Each test runs with a fresh temporary folder as its working directory, so relative names such as
// out.json land there and can be checked through at(). The working directory belongs to the whole
// process, which is why tests of this fixture cannot share a process in parallel threads.
class ExportCommand : public ::testing::Test {
protected:
    void SetUp() override {
        old_cwd_ = fs::current_path();
        fs::current_path(dir_.path());
    }
    // The old directory is restored here, before dir_ is destroyed with the fixture; otherwise the
    // process would be left standing in a removed folder.
    void TearDown() override { fs::current_path(old_cwd_); }
    std::string at(const std::string& name) const { return (dir_.path() / name).string(); }
    // Any entry counts, so a leftover temporary file or an empty subfolder fails this as much as a
    // finished export.
    bool nothing_written() const { return fs::is_empty(dir_.path()); }

    TempDir dir_;
    fs::path old_cwd_;
};

// The session has not run an analysis, so the table also shows which refusal comes first. Only the
// last row, out.csv, gets as far as the missing results.
TEST_F(ExportCommand, RefusalsOfTheCommandAndOfTheSession) {
    Session s(export_command_soft_clay());
    const std::string usage =
        "export <file.xlsx|.docx|.pdf|.json|.csv|.kelv> [sections=a,b,...] [figures=all|...] [print_increment=n] "
        "[narrow=yes]";
    const std::string docx = "This build cannot write .docx reports yet.";
    const std::string sections =
        ". Sections: project, options, sections, soils, loads, special, validation, mcurves, summary, profiles, "
        "pycurves";
    // Rows that expect the docx text are those whose words and options were all accepted, leaving
    // only the format to refuse. So an empty sections= or print_increment= counts as not given,
    // while an empty narrow= is refused, and an empty name inside sections=summary,,profiles is an
    // unknown section. With zeta=1 alpha=2 the reply names alpha, the first by name and not by
    // position. Unquoted, load=100kN.docx reads as an option and leaves no file name; in quotes it
    // is the file.
    const struct {
        std::string line;
        std::string text;
    } cases[] = {
        {"export", usage},
        {"export print_increment=2", usage},
        {"export load=100kN.docx", usage + std::string(QUOTE_EQUALS_HINT)},
        {"export \"load=100kN.docx\"", docx},
        {"export out.docx font=big", "'font' is not an export option: figures, narrow, print_increment, sections, view."},
        {"export out.docx zeta=1 alpha=2", "'alpha' is not an export option: figures, narrow, print_increment, sections, view."},
        {"export out.docx sections=", docx},
        {"export out.docx sections=summary,,profiles", "Unknown report sections: " + sections},
        {"export out.docx figures=All,MODEL2D", docx},
        {"export out.xlsx figures=all", "Excel exports tables only: figures go to .docx or .pdf."},
        {"export out.docx print_increment=0", "print_increment must be 1 to 999 nodes."},
        {"export out.docx print_increment=", docx},
        {"export out.docx narrow=", "Expected yes/no, got ''."},
        {"export out.docx narrow=yes", docx},
        {"export pic.png view=moment", "This build cannot draw .png pictures yet."},
        {"export out.txt", "Export formats: .xlsx .docx .pdf .json .csv .kelv .png"},
        {"export out.csv", "No results: run the analysis first (run)."},
    };
    for (const auto& c : cases) {
        const Reply r = s.command(c.line);
        EXPECT_FALSE(r.ok) << c.line;
        EXPECT_EQ(r.text, c.text) << c.line;
    }
    EXPECT_TRUE(nothing_written());
}

TEST_F(ExportCommand, WritesTheFileAndNamesItsAbsolutePath) {
    Session s(export_command_soft_clay());
    ASSERT_TRUE(s.command("run").ok);
    // Taken after the run, so that the comparison at the end measures the exports alone.
    const std::size_t undo_before = s.undo_count();
    const struct {
        std::string line;
        std::string file;
    } cases[] = {
        {"export out.json extra words", "out.json"},
        {"export sub/../table.csv", "table.csv"},
        {"export copy.kelv", "copy.kelv"},
    };
    // The reply gives an absolute, normalised path: sub/../table.csv becomes table.csv in the
    // temporary folder, although sub does not exist. Further positional words after the file, as
    // in the first row, are ignored.
    for (const auto& c : cases) {
        const Reply r = s.command(c.line);
        ASSERT_TRUE(r.ok) << c.line << ": " << r.text;
        EXPECT_EQ(r.text, "Exported " + at(c.file));
        EXPECT_EQ(r.data, Value(core::Map{{"file", Value(at(c.file))}}));
        EXPECT_TRUE(fs::is_regular_file(at(c.file)));
    }
    // An export only reads the session: it adds no undo step and leaves the results of the run in
    // place, so the next export can use them.
    EXPECT_EQ(s.undo_count(), undo_before);
    EXPECT_TRUE(s.results().load_cases.has_value());
}

// The results files refuse what the reports refuse, with the same words,
// and write nothing: an option is never silently ignored.
TEST_F(ExportCommand, TheResultsFilesRefuseTheOptionsTheReportsRefuse) {
    // The run comes first so that missing results cannot be the reason for a refusal; what remains
    // is the option itself.
    Session s(export_command_soft_clay());
    ASSERT_TRUE(s.command("run").ok);
    const std::string range = "print_increment must be 1 to 999 nodes.";
    const struct {
        std::string options;
        std::string text;
    } cases[] = {
        {"print_increment=0", range},
        {"print_increment=-5", range},
        {"print_increment=1000", range},
        {"sections=bogus", "Unknown report sections: bogus. Sections: project, options, sections, soils, loads, "
                           "special, validation, mcurves, summary, profiles, pycurves"},
        {"narrow=", "Expected yes/no, got ''."},
        {"narrow=maybe", "Expected yes/no, got 'maybe'."},
    };
    // Six option sets against two formats give twelve lines, and both formats must use the same
    // words for the same mistake.
    for (const char* file : {"out.json", "out.csv"})
        for (const auto& c : cases) {
            const std::string line = std::string("export ") + file + " " + c.options;
            const Reply r = s.command(line);
            EXPECT_FALSE(r.ok) << line;
            EXPECT_EQ(r.text, c.text) << line;
        }
    EXPECT_TRUE(nothing_written());
    // Well-formed options are accepted for these formats, and so is view=y for the .csv file. This
    // comes after the check for an empty folder because these two lines do write.
    for (const char* line : {"export out.json print_increment=5 sections=summary narrow=yes", "export out.csv view=y"})
        EXPECT_TRUE(s.command(line).ok) << line;
}

}  // namespace
}  // namespace kelvara::api

namespace kelvara::api {
namespace {

// A project export cancelled before its file is put in place leaves the
// former file byte for byte; once the file is in place the export is done.
TEST_F(ExportCommand, ACancelledProjectExportKeepsTheFormerFile) {
    const std::string target = at("c.kelv");
    {
        // The inner block closes the stream, which flushes the bytes to disk before the export and
        // the later read look at the file.
        std::ofstream former(target);
        former << "former bytes";
    }
    Session s(export_command_soft_clay());
    // The event is set before the command starts, so the export meets the cancellation on its way.
    // Cancelled leaves command() as an exception, unlike a refusal, which comes back as a Reply
    // with ok false.
    core::CANCEL_EVENT.set();
    EXPECT_THROW(s.command("export \"" + target + "\""), core::Cancelled);
    // The event is global to the process, so it must be cleared or the second export below would
    // be cancelled too.
    core::CANCEL_EVENT.clear();
    EXPECT_EQ(testing::read_file(target), "former bytes");
    EXPECT_EQ(fs::directory_iterator(dir_.path())->path(), fs::path(target)) << "a temporary file was left";

    // The same line without a cancellation replaces the file, which shows that the former bytes
    // were kept because of the cancellation and not because the target could not be written. The
    // quotes keep the path one word.
    const Reply done = s.command("export \"" + target + "\"");
    EXPECT_TRUE(done.ok) << done.text;
    EXPECT_TRUE(core::CANCEL_EVENT.committed());
    // The committed state outlasts the command, so it is cleared here to give later tests a fresh
    // event.
    core::CANCEL_EVENT.clear();
    EXPECT_NE(testing::read_file(target), "former bytes");
}

}  // namespace
}  // namespace kelvara::api
