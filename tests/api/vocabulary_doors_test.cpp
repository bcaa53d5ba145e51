// One rule at every door, over every field the program lists: the console's
// set, edit, add and insert, and the assistant's editing tools, each tried
// with typed values of every kind on every editable field (field_vocabulary.h),
// each answer judged by the same rule (field_vocabulary_checks.h).
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "api/json_values.h"
#include "api/mcp_tools.h"
#include "api/session.h"
#include "history_test_folder.h"
#include "support/field_vocabulary.h"
#include "support/field_vocabulary_checks.h"
#include "support/field_vocabulary_sweep.h"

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
}

INSTANTIATE_TEST_SUITE_P(Doors, ConsoleDoor, ::testing::Values(Door::Set, Door::Edit, Door::Add, Door::Insert),
                         door_test_name);

// ---------------------------------------------------------------- MCP

// The tool's value for a typed text: a plain number or truth value as JSON
// gives it, anything else as the text a user wrote, which an assistant
// passes on.
core::Value tool_value(const Case& c) {
    const bool plain = c.kind == Kind::Valid || c.kind == Kind::Lowest || c.kind == Kind::Highest;
    if (plain && c.stores && (c.stores->is_number() || c.stores->is_bool()) && c.field->holds != Holds::SoilRef)
        return *c.stores;
    return core::Value(c.typed);
}

core::Map tool_arguments(const Case& c, Door d) {
    const Field& f = *c.field;
    const core::Value typed = tool_value(c);
    if (d == Door::Set) return core::Map{{"action", "set"}, {"values", core::Map{{f.path, typed}}}};
    core::Map values;
    if (d != Door::Edit && f.is_param())
        values.set(f.collection == "sections" ? "type" : "model", core::Value(f.owner_type));
    values.set(f.key, typed);
    if (!c.then_type.empty()) {
        const auto eq = c.then_type.find('=');
        values.set(c.then_type.substr(0, eq), core::Value(c.then_type.substr(eq + 1)));
    }
    core::Map args{{"action", door_name(d)}, {"target", f.collection}, {"values", values}};
    if (d != Door::Add) args.set("index", core::Value(1));
    return args;
}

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
        const core::Value reply = api::mcp::call_tool("kelvara_model", tool_arguments(c, d));
        Outcome out;
        out.ok = reply["ok"] == core::Value(true);
        if (!out.ok) {
            const core::Value* e = reply.get("error");
            out.text = e && e->is_text() ? e->as_text() : core::to_json(reply);
            return out;
        }
        out.text = core::to_json(reply);
        if (d == Door::Set) {
            if (const core::Value* v = reply["values"].get(c.field->path)) out.replied = *v;
        } else {
            out.replied = row_value(reply["item"], *c.field);
        }
        return out;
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
