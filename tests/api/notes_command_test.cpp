// The notes command as users type it: the run notes of the session's last
// run as the reply, or written to a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "api/session/session.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "support/temp_dir.h"

namespace kelvara::api {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;

// A 30 m pipe in soft clay, SI, two shear load cases.
core::Project soft_clay() {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/runs/soft_clay.json");
    std::stringstream text;
    text << in.rdbuf();
    return core::project::from_dict(core::from_json(text.str()));
}

constexpr const char* NO_RESULTS =
    "No analysis results are available yet.\n"
    "\n"
    "Run an analysis (Analysis > Run Analysis, or press F9), then reopen\n"
    "this view to see per-load-case convergence notes.\n";

// A temporary folder that is also the current folder during the test.
class NotesCommand : public ::testing::Test {
protected:
    void SetUp() override {
        old_cwd_ = fs::current_path();
        fs::current_path(dir_.path());
    }
    void TearDown() override { fs::current_path(old_cwd_); }

    TempDir dir_;
    fs::path old_cwd_;
};

TEST_F(NotesCommand, BeforeAnyRunRepliesTheNotice) {
    Session s(soft_clay());
    const Reply r = s.command("notes");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, NO_RESULTS);
    EXPECT_TRUE(r.data.is_none());
}

TEST_F(NotesCommand, AfterARunDescribesEveryCaseAndTheRunsFindings) {
    Session s(soft_clay());
    ASSERT_TRUE(s.command("run").ok);
    // The findings of the last run are listed as findings on the results.
    s.results().findings = {FindingRecord{"warning", "X-1", "First note.", "Do this."},
                            FindingRecord{"error", "X-2", "Second note.", ""},
                            FindingRecord{"warning", "X-1", "First note.", "Again."}};
    const Reply r = s.command("notes");
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_EQ(r.text.rfind("Kelvara - Processor Run Notes\n========================================\n", 0), 0u);
    for (const char* piece : {"\nModel check (2 item(s)):\n----------------------------------------\n"
                              "  [WARNING] First note.\n      -> Do this.\n  [ERROR] Second note.\n\n",
                              "\n2 load case(s) processed:\n", "\nLoad Case 1:  converged\n",
                              "\nLoad Case 2:  converged\n", "\nDiscretization : "})
        EXPECT_NE(r.text.find(piece), std::string::npos) << piece;
    EXPECT_EQ(r.text.back(), '\n');
    EXPECT_EQ(r.text.find("One or more load cases have no solution."), std::string::npos);
}

TEST_F(NotesCommand, WritesTheSameTextToAFileInTheCurrentFolder) {
    Session s(soft_clay());
    ASSERT_TRUE(s.command("run").ok);
    const std::string text = s.command("notes").text;
    const Reply r = s.command("notes run_notes.txt ignored.txt");
    ASSERT_TRUE(r.ok) << r.text;
    const std::string path = (fs::current_path() / "run_notes.txt").string();
    EXPECT_EQ(r.text, "Run notes written to " + path);
    ASSERT_TRUE(r.data.is_map());
    EXPECT_EQ(r.data.as_map().size(), 1u);
    EXPECT_EQ(r.data["file"].as_text(), path);
    EXPECT_EQ(read_file(path), text);
    EXPECT_FALSE(fs::exists(dir_ / "ignored.txt"));
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
}

TEST_F(NotesCommand, AFolderThatDoesNotExistFailsAndChangesNothing) {
    Session s(soft_clay());
    ASSERT_TRUE(s.command("run").ok);
    const Reply r = s.command("notes missing/notes.txt");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.text.find("Error: "), std::string::npos) << r.text;
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    EXPECT_TRUE(s.results().load_cases.has_value());
}

}  // namespace
}  // namespace kelvara::api
