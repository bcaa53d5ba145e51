// One rule at every door, over every field the program lists: the console's
// set, edit, add and insert, and the assistant's editing tools, each tried
// with typed values of every kind on every editable field (field_vocabulary.h),
// each answer judged by the same rule (field_vocabulary_checks.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "api/mcp/mcp_tools.h"
#include "api/session/session.h"
#include "api/text/json_values.h"
#include "api/values/vocabulary.h"
#include "core/base/json.h"
#include "core/project/reflect.h"
#include "history_test_folder.h"
#include "support/field_vocabulary.h"
#include "support/field_vocabulary_checks.h"
#include "support/field_vocabulary_sweep.h"
#include "support/field_vocabulary_tool.h"

// In the namespace of the shared cases, so that nothing of theirs reaches
// the other sources of a unity batch.
namespace kelvara::testing::vocabulary {
namespace {


// ---------------------------------------------------------------- console

// Each door is a test of its own, so that the doors run side by side.
class VocabularyDoors : public api::testing_support::HistoryFolderTest, public ::testing::WithParamInterface<Door> {
protected:
    std::optional<api::Session> session_;

    api::Session& fresh(const core::Project& p) {
        session_.emplace(core::Project(p));
        return *session_;
    }
};
using ConsoleDoor = VocabularyDoors;
using ToolDoor = VocabularyDoors;

std::string door_test_name(const ::testing::TestParamInfo<Door>& info) { return door_name(info.param); }

TEST_P(ConsoleDoor, EveryFieldAtThisDoor) {
    Sweep sweep;
    sweep.front = "console";
    sweep.only = GetParam();
    sweep.prepare = [&](const core::Project& p) -> api::Session& { return fresh(p); };
    sweep.describe = [](const Case& c, Door d) { return command_line(c, d); };
    sweep.attempt = [](const Case& c, Door d, api::Session& s) { return console_outcome(c, d, s.dispatch(command_line(c, d))); };
    sweep.run();
    sweep.report();

    // Every section type, soil model, collection and single record is tried.
    // Every section type and soil model with parameters, every collection
    // and every single record reaches the doors it has.
    const std::set<std::string> covered = sweep.covered();
    const std::string door = std::string(" ") + door_name(GetParam());
    api::Session catalogue;
    for (const char* kind : {"section", "soil"})
        for (const core::Value& t : catalogue.types(core::Value(kind))) {
            const std::string key = t["key"].as_text();
            if (!catalogue.fields(core::Value(kind), core::Value(key)).empty()) {
                EXPECT_TRUE(covered.contains(std::string(kind) + "s:" + key + door)) << key << door;
            }
        }
    for (const core::Value& c : catalogue.types(core::Value("collections")))
        EXPECT_TRUE(covered.contains(c["key"].as_text() + door)) << c["key"].as_text() << door;
    if (GetParam() == Door::Set) {
        for (const char* record : {"options", "special", "info", "load_test", "nonlinear_ei", "project"})
            EXPECT_TRUE(covered.contains(std::string(record) + door)) << record;
    }
    // Every field of the project's records and of every collection's items,
    // by the reflection, is tried here, lists and values of any kind too,
    // or is of a shape the shapes sweep gives whole (a record, a list of
    // records, a map); the units have a command of their own, which converts.
    using core::project::FieldType;
    const auto swept = [&](const std::string& record, const std::string& name) {
        return std::any_of(sweep.fields().begin(), sweep.fields().end(), [&](const Field& f) {
            return f.record == record && (f.key == name || std::find(f.sets.begin(), f.sets.end(), name) != f.sets.end());
        });
    };
    std::vector<std::pair<std::string, const core::project::RecordInfo*>> records = {
        {"project", &core::project::Reflect<core::Project>::info()}};
    for (const core::project::FieldInfo& fi : records.front().second->fields)
        if (fi.type == FieldType::Record && !fi.is_private()) records.emplace_back(fi.name, fi.element);
    for (const api::CollectionInfo& c : api::collections()) records.emplace_back(std::string(c.key), c.item);
    for (const auto& [record, info] : records)
        for (const core::project::FieldInfo& fi : info->fields) {
            if (fi.is_private() || fi.type == FieldType::Record || fi.type == FieldType::RecordList ||
                fi.type == FieldType::Map || (record == "options" && fi.name == "units"))
                continue;
            EXPECT_TRUE(swept(record, fi.name)) << record << "." << fi.name << " is never tried";
        }
}

INSTANTIATE_TEST_SUITE_P(Doors, ConsoleDoor, ::testing::Values(Door::Set, Door::Edit, Door::Add, Door::Insert),
                         door_test_name);

// ---------------------------------------------------------------- MCP

TEST_P(ToolDoor, EveryFieldAtThisDoor) {
    api::mcp::set_window_forwarding(false);
    std::optional<api::mcp::SessionSwap> swap;
    Sweep sweep;
    sweep.front = "mcp";
    sweep.only = GetParam();
    sweep.prepare = [&](const core::Project& p) -> api::Session& {
        swap.reset();
        api::Session& s = fresh(p);
        swap.emplace(s);
        return s;
    };
    sweep.describe = [](const Case& c, Door d) { return "kelvara_model " + core::to_json(core::Value(tool_arguments(c, d))); };
    sweep.attempt = [](const Case& c, Door d, api::Session&) {
        return tool_outcome(c, d, api::mcp::call_tool("kelvara_model", tool_arguments(c, d)));
    };
    sweep.run();
    swap.reset();
    sweep.report();
    EXPECT_GT(sweep.attempts, 1000u);
}

INSTANTIATE_TEST_SUITE_P(Doors, ToolDoor, ::testing::Values(Door::Set, Door::Edit, Door::Add, Door::Insert),
                         door_test_name);

}  // namespace
}  // namespace kelvara::testing::vocabulary
