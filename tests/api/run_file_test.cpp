// The one-call run of a project file: open, run, optional export.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "api/session/run_file.h"
#include "api/session/session.h"
#include "api/text/command_error.h"
#include "api_test_support.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "support/temp_dir.h"

namespace kelvara::api {
namespace {

using testing::refusal;

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

std::string soft_clay_text() {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/runs/soft_clay.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets its own temporary directory holding one project file, so the presence or absence
// of an export can be checked by looking there.
class RunFile : public ::testing::Test {
protected:
    void SetUp() override { write_file(project_, soft_clay_text()); }
    std::string at(const std::string& name) const { return (dir_.path() / name).string(); }

    TempDir dir_;
    // Declared after dir_ on purpose: at() reads dir_, and members are initialised in the order of
    // declaration.
    std::string project_ = at("pile.kelv");
};

// An absent output path and an empty one both mean no export. The directory must still hold just
// the project file, and that file must be unchanged.
TEST_F(RunFile, ReturnsTheSummaryOfTheSessionRun) {
    const std::string before = read_file(project_);
    Session s;
    s.open(project_);
    const core::List expected = s.run();
    for (const std::optional<std::string_view> out : {std::optional<std::string_view>(), std::optional<std::string_view>("")}) {
        EXPECT_EQ(run_file(project_, out), expected);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
    }
    EXPECT_EQ(read_file(project_), before);
}

// The session's own export serves as the reference, and the two files must match exactly.
TEST_F(RunFile, ExportsAsTheSessionDoes) {
    Session s;
    s.open(project_);
    s.run();
    s.export_file(at("session.csv"));
    EXPECT_EQ(run_file(project_, at("one_call.csv")), s.summary());
    EXPECT_EQ(read_file(at("one_call.csv")), read_file(at("session.csv")));
}

TEST_F(RunFile, AStoppedRunWritesNothing) {
    // A layer below the tip that names no soil: an input error of the
    // model check, which stops a run that is not forced.
    core::Project p = core::project::from_dict(core::from_json(soft_clay_text()));
    core::Layer deep;
    deep.name = "Deep";
    deep.thickness = 5.0;
    // No soil index is what makes the layer an input error.
    deep.soil_idx = std::nullopt;
    p.layers.push_back(deep);
    write_file(project_, core::to_json(core::Value(core::project::to_dict(p))));
    const std::string message = refusal([&] { run_file(project_, at("out.json")); });
    EXPECT_EQ(message.rfind("Input errors \u2014 the analysis was not run:", 0), 0u) << message;
    EXPECT_FALSE(fs::exists(at("out.json")));
    // A project that cannot be opened is refused before any output appears, with the missing path
    // in the message.
    EXPECT_EQ(refusal([&] { run_file(at("absent.kelv"), at("out.json")); }), "File not found: " + at("absent.kelv"));
    EXPECT_FALSE(fs::exists(at("out.json")));
}

}  // namespace
}  // namespace kelvara::api
