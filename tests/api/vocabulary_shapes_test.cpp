// The rule of every door over the shapes of input beyond a single field:
// a whole record at every depth of the project, a whole list of records, a
// section's or a soil's params given whole, and two spellings of one field
// in one edit. The records come from the project's own reflection and the
// shorter words from the program's own table, so that a record or a word
// added to them is tried without a new test. Each case runs at the console
// and at the assistant's editing tool, and the judge is strict: a valid
// value refused is a fault, a refusal must leave the saved file and the
// undo history alone and name what to type.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "api/mcp/mcp_tools.h"
#include "api/session/session.h"
#include "api/session/session_items.h"
#include "api/values/model_paths.h"
#include "api/values/vocabulary.h"
#include "core/base/json.h"
#include "history_test_folder.h"
#include "support/field_vocabulary.h"
#include "support/field_vocabulary_checks.h"
#include "support/field_vocabulary_shapes.h"

namespace kelvara::testing::vocabulary {
namespace {

using core::Map;
using core::Value;
using core::project::RecordInfo;

// A door: gives the whole value to the path, answers ok and the text.
using ShapeDoor = std::function<std::pair<bool, std::string>(api::Session&, const ShapeCase&)>;

std::pair<bool, std::string> shape_console_door(api::Session& s, const ShapeCase& c) {
    const api::Reply r = s.dispatch("set " + c.path + " " + word_of(core::to_json(c.given)));
    return {r.ok, r.text};
}

std::pair<bool, std::string> shape_tool_door(api::Session&, const ShapeCase& c) {
    const Value reply =
        api::mcp::call_tool("kelvara_model", Map{{"action", "set"}, {"values", Map{{c.path, c.given}}}});
    const bool ok = reply["ok"] == Value(true);
    const Value* e = reply.get("error");
    return {ok, ok ? core::to_json(reply) : (e && e->is_text() ? e->as_text() : core::to_json(reply))};
}

// The faults of one case at one door, on a fresh session of `p`.
std::vector<std::string> shape_tried(const core::Project& p, const ShapeCase& c, const ShapeDoor& door) {
    api::Session s{core::Project(p)};
    std::optional<api::mcp::SessionSwap> swap;
    swap.emplace(s);
    const std::string before = saved_text(s.project());
    const auto [ok, text] = door(s, c);
    return shape_faults(c, ok, text, s, before, 0);
}

class VocabularyShapes : public api::testing_support::HistoryFolderTest {
protected:
    void SetUp() override {
        HistoryFolderTest::SetUp();
        api::mcp::set_window_forwarding(false);
    }

    // Runs every case at both doors and reports each fault.
    void sweep(const core::Project& p, const std::vector<ShapeCase>& cases) {
        for (const ShapeCase& c : cases)
            for (const auto& [name, door] : {std::pair<const char*, ShapeDoor>{"console", shape_console_door},
                                             std::pair<const char*, ShapeDoor>{"mcp", shape_tool_door}})
                for (const std::string& fault : shape_tried(p, c, door))
                    ADD_FAILURE() << name << " set " << c.path << " " << core::to_json(c.given) << ": " << fault;
    }
};

TEST_F(VocabularyShapes, WholeRecordsAndListsAtEveryDepth) {
    const core::Project& p = base_project("");
    api::Session s{core::Project(p)};
    std::set<const RecordInfo*> reached;
    for (const ShapePlace& at : shape_places()) sweep(p, shape_cases_of(at, s, reached));
    // Every record type of the project, whole or as an element of a list
    // given whole, is tried (the project itself is no value of a path).
    std::set<const RecordInfo*> all;
    shape_reachable(core::project::Reflect<core::Project>::info(), all);
    all.erase(&core::project::Reflect<core::Project>::info());
    for (const RecordInfo* record : all) EXPECT_TRUE(reached.contains(record)) << record->name << " is never tried";
}

TEST_F(VocabularyShapes, ParamsGivenWholeForEveryTypeAndModel) {
    api::Session catalogue;
    for (const char* kind : {"section", "soil"})
        for (const Value& t : catalogue.types(Value(kind))) {
            const std::string record = std::string(kind) + "s:" + t["key"].as_text();
            const core::Project& p = base_project(record);
            api::Session s{core::Project(p)};
            sweep(p, shape_params_cases(record, s));
        }
}

// Every shorter word of the program's table against each field it sets, in
// one edit, at the console and the editing tool.
TEST_F(VocabularyShapes, TwoSpellingsOfOneFieldInOneEdit) {
    const core::Project& p = base_project("");
    std::size_t words = 0;
    for (const api::CollectionInfo& c : api::collections())
        for (const auto& [word, field] : api::shorthands(c.key)) {
            ++words;
            const std::string both = std::string(field) + " and " + std::string(word);
            for (bool console : {true, false}) {
                api::Session s{core::Project(p)};
                std::optional<api::mcp::SessionSwap> swap;
                swap.emplace(s);
                const std::string before = saved_text(s.project());
                std::string text;
                bool ok = false;
                if (console) {
                    const api::Reply r = s.dispatch("edit " + std::string(c.key) + " 1 " + std::string(field) + "=1 " +
                                                    std::string(word) + "=1");
                    ok = r.ok;
                    text = r.text;
                } else {
                    const Value reply = api::mcp::call_tool(
                        "kelvara_model", Map{{"action", "edit"},
                                             {"target", std::string(c.key)},
                                             {"index", 1},
                                             {"values", Map{{std::string(field), "1"}, {std::string(word), "1"}}}});
                    ok = reply["ok"] == Value(true);
                    text = reply.get("error") ? core::str(reply["error"]) : core::to_json(reply);
                }
                const char* door = console ? "console" : "mcp";
                EXPECT_FALSE(ok) << door << " " << c.key << " " << both;
                EXPECT_NE(text.find(both), std::string::npos) << door << ": " << text;
                EXPECT_EQ(saved_text(s.project()), before) << door << " " << both;
                EXPECT_EQ(s.undo_count(), 0u) << door << " " << both;
            }
        }
    EXPECT_GE(words, 7u);
}

}  // namespace
}  // namespace kelvara::testing::vocabulary
