// The inputtext command as users type it, in a session given the report
// layer's handlers: the input echo as the reply, or written to a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "api/session/session.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "reports/export/report_commands.h"
#include "reports/text/plain_text.h"
#include "support/temp_dir.h"

namespace kelvara::reports {
namespace {

namespace fs = std::filesystem;
using api::Reply;
using api::Session;
using kelvara::testing::read_file;
using kelvara::testing::TempDir;

// A 30 m pipe in soft clay, SI, two shear load cases.
core::Project soft_clay() {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/runs/soft_clay.json");
    std::stringstream text;
    text << in.rdbuf();
    return core::project::from_dict(core::from_json(text.str()));
}

// The echo carries the time it was made; one of the texts built just before
// and just after the command is the command's.
void expect_echo_of(const Session& s, const std::string& before, const std::string& reply_text) {
    const std::string after = input_text(s.project());
    EXPECT_TRUE(reply_text == before || reply_text == after) << reply_text;
}

// A temporary folder that is also the current folder during the test.
class InputTextCommand : public ::testing::Test {
protected:
    void SetUp() override {
        old_cwd_ = fs::current_path();
        fs::current_path(dir_.path());
        session_.set_extra_handlers(report_handlers());
    }
    void TearDown() override { fs::current_path(old_cwd_); }

    TempDir dir_;
    fs::path old_cwd_;
    Session session_{soft_clay()};
};

TEST_F(InputTextCommand, BeforeAnyRunRepliesTheInputText) {
    const std::string before = input_text(session_.project());
    const Reply r = session_.command("inputtext");
    ASSERT_TRUE(r.ok) << r.text;
    expect_echo_of(session_, before, r.text);
    EXPECT_EQ(r.text.back(), '\n');
    EXPECT_TRUE(r.data.is_none());
    EXPECT_FALSE(session_.modified());
}

TEST_F(InputTextCommand, AfterARunIsStillTheInputOnlyAndKeepsTheResults) {
    ASSERT_TRUE(session_.command("run").ok);
    const std::string before = input_text(session_.project());
    const Reply r = session_.command("INPUTTEXT");
    ASSERT_TRUE(r.ok) << r.text;
    expect_echo_of(session_, before, r.text);
    EXPECT_TRUE(session_.results().load_cases.has_value());
}

TEST_F(InputTextCommand, WritesTheTextToAFileInTheCurrentFolder) {
    const std::string before = input_text(session_.project());
    const Reply r = session_.command("inputtext input.txt ignored.txt");
    ASSERT_TRUE(r.ok) << r.text;
    const std::string path = (fs::current_path() / "input.txt").string();
    EXPECT_EQ(r.text, "Input text written to " + path);
    ASSERT_TRUE(r.data.is_map());
    EXPECT_EQ(r.data.as_map().size(), 1u);
    EXPECT_EQ(r.data["file"].as_text(), path);
    expect_echo_of(session_, before, read_file(path));
    EXPECT_FALSE(fs::exists(dir_ / "ignored.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
}

// A file of the user's is replaced only when the command says so, for
// either text view; a command that refuses leaves the file as it was.
TEST_F(InputTextCommand, AnExistingFileIsReplacedOnlyWithForce) {
    const std::string path = (fs::current_path() / "notes.txt").string();
    for (const char* command : {"inputtext", "notes"}) {
        SCOPED_TRACE(command);
        std::ofstream(path) << "mine";
        const Reply refused = session_.command(std::string(command) + " notes.txt");
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.text, path + " already exists. Add force=yes to replace it.");
        EXPECT_EQ(read_file(path), "mine");
        EXPECT_FALSE(session_.command(std::string(command) + " notes.txt force=no").ok);
        EXPECT_EQ(read_file(path), "mine");
        const Reply bad = session_.command(std::string(command) + " notes.txt force=maybe");
        EXPECT_FALSE(bad.ok);
        EXPECT_EQ(bad.text, "Expected yes/no, got 'maybe'.");
        const Reply forced = session_.command(std::string(command) + " notes.txt force=yes");
        ASSERT_TRUE(forced.ok) << forced.text;
        EXPECT_NE(read_file(path), "mine");
        fs::remove(path);
    }
    // A link to a file counts as the file.
    std::ofstream(dir_ / "target.txt") << "mine";
    fs::create_symlink(dir_ / "target.txt", dir_ / "link.txt");
    EXPECT_FALSE(session_.command("inputtext link.txt").ok);
    EXPECT_EQ(read_file(dir_ / "target.txt"), "mine");
}

TEST_F(InputTextCommand, AFolderThatDoesNotExistFails) {
    const Reply r = session_.command("inputtext missing/input.txt");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.text.find("Error: "), std::string::npos) << r.text;
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

}  // namespace
}  // namespace kelvara::reports
